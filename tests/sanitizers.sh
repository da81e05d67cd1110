#!/usr/bin/env bash
# Builds the tests that read outside input (saved state, network frames, engine input), those
# of the editor's code that reads and writes pixel memory itself, and the regression replays
# of hostile inputs with AddressSanitizer and UndefinedBehaviorSanitizer under clang
# (build-asan), and runs them; the first sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz/configurer.sh build-asan
# Clang sees warnings gcc does not: in CI (KORVANE_AVERTISSEMENTS_ERREURS=ON, or CI set) they
# are errors here too.
case "${KORVANE_AVERTISSEMENTS_ERREURS:-}" in
    ON | on | 1 | TRUE | true | YES | yes) erreurs=ON ;;
    "") if [ -n "${CI:-}" ]; then erreurs=ON; else erreurs=OFF; fi ;;
    *) erreurs=OFF ;;
esac
cmake -S . -B build-asan -DKORVANE_AVERTISSEMENTS_ERREURS=$erreurs >> build-asan/configuration.log 2>&1 \
    || { cat build-asan/configuration.log; exit 1; }
cmake --build build-asan --parallel "$(nproc)" --target sanitiseurs_core sanitiseurs_network sanitiseurs_engine sanitiseurs_editor
cd build-asan
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest -L sanitiseurs --output-on-failure --timeout 600 --parallel "$(nproc)"

# Threads: the state, sound-switch and parameter paths, random host sequences and AUTO's
# capture from several threads at once, with ThreadSanitizer (build-tsan); the first data race
# fails the run.
cd ..
drapeauxTsan="-fsanitize=thread -fno-omit-frame-pointer -gline-tables-only"
mkdir -p build-tsan
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$drapeauxTsan" -DCMAKE_CXX_FLAGS="$drapeauxTsan" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
    -DKORVANE_TESTS=OFF -DKORVANE_SANITISEURS=ON > build-tsan/configuration.log 2>&1 \
    || { cat build-tsan/configuration.log; exit 1; }
cmake --build build-tsan --parallel "$(nproc)" --target sanitiseurs_concurrence
cd build-tsan
TSAN_OPTIONS=halt_on_error=1:abort_on_error=1:second_deadlock_stack=1 \
    ctest -L concurrence --output-on-failure --timeout 300
