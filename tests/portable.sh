#!/usr/bin/env bash
# Builds the engine tests with the portable forms of the SIMD code (-DKORVANE_PORTABLE=ON:
# what arm64 and every non-x86 processor compile) in build-portable/, runs them, then holds
# their renders to those of the SIMD build in build/ (baseline and detected instruction set)
# within one float step, and says how many are bit for bit the same.
# Run after build/ is configured (test.sh does it). Jobs: KORVANE_TACHES, else nproc.
set -euo pipefail
cd "$(dirname "$0")/.."
taches=${KORVANE_TACHES:-$(nproc)}
# Both trees then share the compiler cache: paths are hashed relative to the tree.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
cmake -S . -B build-portable -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_PORTABLE=ON \
      -DKORVANE_AVERTISSEMENTS_ERREURS=ON > /dev/null
cmake --build build-portable --parallel "$taches" --target tests_engine tests_engine_legacy
(cd build-portable && ctest -L '^engine(_legacy)?$' --output-on-failure --timeout 600 --parallel "$taches")

cmake --build build --parallel "$taches" --target tests_engine
rendus=$(mktemp -d)
trap 'rm -rf "$rendus"' EXIT
mkdir "$rendus/simd" "$rendus/portable"
filtre=--gtest_filter=JeuInstructions.LesRendusDUneAutreConstructionSAccordentAUnPasDeFloatPres
KORVANE_RENDUS_ECRIRE="$rendus/simd" build/tests/tests_engine "$filtre" > /dev/null
KORVANE_RENDUS_ECRIRE="$rendus/portable" KORVANE_RENDUS_COMPARER="$rendus/simd" \
    build-portable/tests/tests_engine "$filtre" | grep -E 'samples differ|FAILED|PASSED'
pareils=0 total=0
for f in "$rendus"/simd/*.base.f32; do
    total=$((total + 1))
    cmp -s "$f" "$rendus/portable/$(basename "$f")" && pareils=$((pareils + 1))
done
echo "Portable forms: $pareils of $total renders bit for bit those of the SIMD build's baseline x86-64 code."
