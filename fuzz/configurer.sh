#!/usr/bin/env bash
# Configures a clang build of JUCE, the product and the sanitizer programs with AddressSanitizer
# and UndefinedBehaviorSanitizer, halting on the first report. Installs clang if it is missing.
#   fuzz/configurer.sh <build dir> [extra -fsanitize= checks, e.g. fuzzer-no-link]
set -euo pipefail
cd "$(dirname "$0")/.."
dossier="$1"
supplement="${2:-}"

source tools/preparer.sh
korvane_installer clang-14 libclang-rt-14-dev

controles="address,undefined${supplement:+,$supplement}"
drapeaux="-fsanitize=$controles -fno-sanitize-recover=all -fno-omit-frame-pointer -gline-tables-only"
mkdir -p "$dossier"
cmake -S . -B "$dossier" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS="$drapeaux" -DCMAKE_CXX_FLAGS="$drapeaux" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DKORVANE_TESTS=OFF -DKORVANE_SANITISEURS=ON > "$dossier/configuration.log" 2>&1 \
    || { cat "$dossier/configuration.log"; exit 1; }
