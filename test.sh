#!/usr/bin/env bash
# Builds everything (installing what is missing) and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
./build.sh
cd build
ctest --output-on-failure --timeout 600 --parallel "$(nproc)"
../tests/sanitizers.sh
