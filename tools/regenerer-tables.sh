#!/bin/bash
# Rewrites the process-wide tables kept as data (engine/TablesBandeDonnees.cpp,
# engine_legacy/CompensationNiveau11Donnees.cpp, engine_legacy/TableGainPolarisation11Donnees.cpp)
# from their computation as the code is now, with the baseline x86-64 build, then checks
# every instruction set against them. Run it only when a table is meant to move (a
# hysteresis model, the pre-shaper, the legacy tape core or a test signal changed), and
# say in the commit why: the sound moves with it, so the reference outputs are
# regenerated after it (tests/engine/regenerer-references.sh).
#   tools/regenerer-tables.sh [build dir]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
donnees=(engine/TablesBandeDonnees.cpp engine_legacy/CompensationNiveau11Donnees.cpp
         engine_legacy/TableGainPolarisation11Donnees.cpp)
# Twice when the bias-gain table moves: the level compensation is computed on the one built in.
for passe in 1 2; do
    cmake --build "$build" --target korvane_tables --parallel 4
    code=0
    "$build/tools/tables/korvane_tables" . || code=$?
    [ "$code" -eq 3 ] && [ "$passe" -eq 1 ] && continue
    [ "$code" -eq 0 ] || exit "$code"
    break
done
clang-format -i "${donnees[@]}"
cmake --build "$build" --target tests_engine tests_engine_legacy --parallel 4
"$build/tests/tests_engine" --gtest_filter='TablesBande*:RemplissageTablesBande*' --gtest_brief=1
"$build/tests/tests_engine_legacy" --gtest_filter='CompensationNiveau11*:RemplissageCompensation11*:TableGainPolarisation11*' --gtest_brief=1
git status --short -- "${donnees[@]}"
