#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy, every finding an error) over the product's own
# sources and headers, as compiled in a build tree's compile_commands.json; JUCE, the tests,
# the benchmarks and the tools are left out. One clang-tidy per core.
#   tools/verifier-clang-tidy.sh [build folder (build)] [jobs (nproc)]
# Prints the findings and their count per check; fails when there is any.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/preparer.sh
korvane_installer clang-tidy

construction="${1:-build}"
taches="${2:-$(nproc)}"
racine="$PWD"
if [ ! -f "$construction/compile_commands.json" ]; then
    echo "No $construction/compile_commands.json: configure $construction first." >&2
    exit 1
fi

dossiers='(commun|core|engine|engine_legacy|autocalibration|network|editor)'
sortie="$construction/clang-tidy.txt"
debut=$(date +%s)
etat=0
# -w: the compiler's own warnings are the compile's business (GCC with -Werror, and clang in
# the sanitizer build); here only the checks speak. GCC's flags unknown to clang are dropped.
run-clang-tidy -quiet -j "$taches" -p "$construction" \
    -header-filter="^$racine/$dossiers/" \
    -extra-arg=-w -extra-arg=-Wno-unknown-warning-option \
    "^$racine/$dossiers/.*\.cpp$" > "$sortie" 2>&1 || etat=$?
fin=$(date +%s)

# run-clang-tidy colours its output: the colours go before it is read. A header's finding is
# reported once for every file that includes it, hence the sort -u.
sed -i 's/\x1b\[[0-9;]*m//g' "$sortie"
grep -E '^/.*: (warning|error): ' "$sortie" | sort -u > "$sortie.trouvailles" || true
n=$(wc -l < "$sortie.trouvailles")
if [ "$n" -gt 0 ]; then
    cat "$sortie.trouvailles"
    echo "clang-tidy findings per check:"
    grep -oE '\[[a-z0-9.-]+(,-warnings-as-errors)?\]$' "$sortie.trouvailles" |
        sed -E 's/^\[//; s/(,-warnings-as-errors)?\]$//' | sort | uniq -c | sort -rn
fi
echo "clang-tidy: $n findings, $((fin - debut)) s on $taches jobs (full output: $sortie)."
if [ "$n" -gt 0 ] || [ "$etat" -ne 0 ]; then
    [ "$n" -eq 0 ] && tail -40 "$sortie" >&2
    exit 1
fi
