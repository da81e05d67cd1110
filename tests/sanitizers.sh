#!/usr/bin/env bash
# Builds the tests that read outside input (saved state, network frames, engine input), those
# of the editor's code that reads and writes pixel memory itself, and the regression replays
# of hostile inputs with AddressSanitizer and UndefinedBehaviorSanitizer under clang
# (build-asan), and runs them; the first sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz/configurer.sh build-asan
cmake --build build-asan --parallel "$(nproc)" --target sanitiseurs_core sanitiseurs_network sanitiseurs_engine sanitiseurs_editor
cd build-asan
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest -L sanitiseurs --output-on-failure --timeout 600 --parallel "$(nproc)"
