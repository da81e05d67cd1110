#!/bin/bash
# Rewrites the engines' reference outputs (tests/engine/references/ and
# tests/engine_legacy/references/) from the code as it is now, with the baseline x86-64
# build of the hot code, then checks both builds against them. Run it only when the sound
# is meant to move, and say in the commit why it moved. Beside each binary .ref it writes
# a .txt summary of the same render (latency, level, peak and octave bands per channel,
# meters, largest squash): `git diff` on those says which part of the sound moved.
#   tests/engine/regenerer-references.sh [build dir]      (default: build)
# For a change that must keep every bit of both builds (a refactoring), the same tests
# compare exactly with outputs saved before it, in a folder of your choice:
#   before: KORVANE_REFERENCES_EXACTES=/tmp/avant KORVANE_REGENERER_REFERENCES=1 \
#               build/tests/tests_engine --gtest_filter='*SortiesReference*'   (and tests_engine_legacy)
#   after:  KORVANE_REFERENCES_EXACTES=/tmp/avant build/tests/tests_engine --gtest_filter='*SortiesReference*'
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target tests_engine tests_engine_legacy --parallel 4
for programme in tests_engine tests_engine_legacy; do
    KORVANE_REGENERER_REFERENCES=1 "$build/tests/$programme" --gtest_filter='*SortiesReference*' --gtest_brief=1
    "$build/tests/$programme" --gtest_filter='*SortiesReference*' --gtest_brief=1
done
du -ch tests/engine/references tests/engine_legacy/references | tail -1
git status --short -- tests/engine/references tests/engine_legacy/references
git --no-pager diff -- 'tests/engine/references/*.txt' 'tests/engine_legacy/references/*.txt'
