#!/usr/bin/env bash
# Sets up, configures and builds exactly as build.sh does, but installs nothing, then runs
# the whole test suite, the format check and clang-tidy, and last the Windows build under Wine.
# Arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")"
source tools/preparer.sh
korvane_preparer "$@"
(cd build && ctest --output-on-failure --timeout 600 --parallel "$(nproc)")
tools/verifier-format.sh
tools/verifier-clang-tidy.sh build
tests/sanitizers.sh
tests/portable.sh
tests/windows.sh
