#!/bin/bash
# Today's and this tree's benchmarks back to back on one pinned core, three rounds:
# processBlock real-time factors (44.1/48/96 kHz, default and heaviest settings, the
# detected build and the baseline x86-64 one), the legacy engine, the auto-calibration
# analysis and the hysteresis step alone.
# Run: bench/comparer.sh <reference build dir> [this build dir] [core]
reference=${1:?reference build directory, e.g. the starting point build}
ici=${2:-build}
coeur=${3:-7}
lancer() { taskset -c "$coeur" "$@"; }
for tour in 1 2 3; do
    echo "== round $tour"
    echo "-- reference"; lancer "$reference/bench/bench_moteur11" | tail -1
    echo "-- this tree"; lancer "$ici/bench/bench_moteur11" | tail -1
    echo "-- this tree, baseline x86-64"; lancer "$ici/bench/bench_moteur11" --base | tail -1
    echo "-- reference"; lancer "$reference/bench/bench_processeur" 3 | tail -4
    echo "-- this tree"; lancer "$ici/bench/bench_processeur" 3 | tail -4
    echo "-- this tree, baseline x86-64"; KORVANE_BASE=1 lancer "$ici/bench/bench_processeur" 3 | tail -4
    echo "-- reference"; lancer "$reference/bench/bench_autoreglage" | grep analysis
    echo "-- this tree"; lancer "$ici/bench/bench_autoreglage" | grep analysis
done
echo "== hysteresis, reference"; lancer "$reference/bench/bench_hysteresis" --benchmark_filter=Hysteresis 2>&1 | grep BM_
echo "== hysteresis, this tree"; lancer "$ici/bench/bench_hysteresis" --benchmark_filter=Hysteresis 2>&1 | grep BM_
