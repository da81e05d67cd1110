#!/usr/bin/env bash
# Builds one fuzz target (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer, in
# build-fuzz) and runs it for a given time on its seed corpus.
#   fuzz/lancer.sh <etat|trame|audio|hote> <seconds> [parallel jobs, default 2]
# New inputs go to build-fuzz/corpus-<target>, logs to build-fuzz/journaux-<target>/<date>/; a finding is written to build-fuzz/trouvailles-<target>/
# and the run stops. Replay one with: build-fuzz/fuzz/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."
cible="${1:?target: etat, trame, audio or hote}"
secondes="${2:?seconds}"
travaux="${3:-2}"
delai=20
case "$cible" in
    etat)  longueurMax=40000 ;;  # above the 16 KiB text bound, so the bound itself is fuzzed
    trame) longueurMax=140000 ;; # above the 64 KiB payload bound
    audio) longueurMax=4096; delai=600 ;; # dozens of blocks of 8192 at 384 kHz under the sanitizers
    hote)  longueurMax=4096; delai=300 ;; # an AUTO analysis of 6 s under the sanitizers now and then
    *) echo "unknown target: $cible" >&2; exit 2 ;;
esac

[ -f build-fuzz/build.ninja ] || fuzz/configurer.sh build-fuzz fuzzer-no-link
nice cmake --build build-fuzz --parallel "$travaux" --target "fuzz_$cible"

racine="$PWD/build-fuzz"
corpus="$racine/corpus-$cible"
trouvailles="$racine/trouvailles-$cible"
journaux="$racine/journaux-$cible/$(date +%Y%m%d-%H%M%S)"
mkdir -p "$corpus" "$trouvailles" "$journaux"

# No fill of new blocks and a smaller quarantine: a third faster, the same checks.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=0:max_malloc_fill_size=0:quarantine_size_mb=64
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$journaux"
set +e
nice -n 10 "$racine/fuzz/fuzz_$cible" -max_total_time="$secondes" -jobs="$travaux" -workers="$travaux" \
    -max_len="$longueurMax" -timeout="$delai" -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$trouvailles/" "$corpus" "$racine/../fuzz/corpus/$cible"
statut=$?
set -e

# libFuzzer's own counts, summed over the jobs.
total=$( (grep -h "^Done [0-9]* runs" ./*.log 2>/dev/null || true) | awk '{ s += $2 } END { print s + 0 }')
echo "fuzz_$cible: $total inputs in ${secondes} s x $travaux jobs"
grep -h "blocks of fuzzed samples" ./*.log 2>/dev/null | awk '{ s += $2 } END { if (NR) print "fuzz_audio: " s " blocks of fuzzed samples" }' || true
grep -h "host sequences" ./*.log 2>/dev/null | awk '{ s += $2; t += $5 } END { if (NR) print "fuzz_hote: " s " host sequences, " t " member frames read" }' || true
# The parent of -jobs reports its own status; a finding is a crash, timeout, out-of-memory or
# leak artefact, or a sanitizer's report (slow-unit files are only slow inputs).
trouve=0
for genre in crash timeout oom leak; do
    compgen -G "$trouvailles/$genre-*" > /dev/null && trouve=1
done
grep -q "ERROR: " ./*.log 2>/dev/null && trouve=1
if [ $trouve -ne 0 ]; then
    echo "findings in $trouvailles (logs in $journaux):"; ls "$trouvailles"
    exit 1
fi
echo "no finding (exit status $statut)"
