#!/usr/bin/env bash
# Coverage report: builds the product's folders instrumented (build-couverture/, JUCE as in
# any build), runs every test program of CTest there, then prints the line and branch
# coverage of each product folder and of the whole, from gcovr. A report to read: no
# threshold, and not part of test.sh (the unoptimised build and its run take a while).
#   tools/couverture.sh [jobs (4)]
# Also writes build-couverture/couverture.html (file by file, line by line).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/preparer.sh
korvane_installer gcovr

taches="${1:-4}"
racine="$PWD"
construction=build-couverture
cmake -S . -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVANE_COUVERTURE=ON > /dev/null
cmake --build "$construction" --parallel "$taches"

find "$construction" -name '*.gcda' -delete
# A test that fails is still counted (and named here): the report is what ran.
(cd "$construction" && ctest --timeout 1800 --parallel "$taches" > ctest.txt 2>&1) ||
    grep -E 'tests passed|\(Failed\)|\(Timeout\)|Not Run' "$construction/ctest.txt" >&2 || true

dossiers='(commun|core|engine|engine_legacy|autocalibration|network|editor)'
# Branches the compiler adds for exceptions, and those it proves dead, are not the source's.
gcovr --root "$racine" --object-directory "$construction" --filter "$racine/$dossiers/" \
      --exclude-throw-branches --exclude-unreachable-branches -j "$taches" \
      --json-summary "$construction/couverture.json" --html-details "$construction/couverture.html"

python3 - "$construction/couverture.json" <<'PY'
import collections, json, sys
somme = collections.defaultdict(lambda: [0, 0, 0, 0])
for f in json.load(open(sys.argv[1]))["files"]:
    parties = f["filename"].split("/")
    dossier = "/".join(parties[:2]) if parties[:2] == ["editor", "pixels"] else parties[0]
    for cle in (dossier, "total"):
        s = somme[cle]
        s[0] += f["line_covered"]; s[1] += f["line_total"]
        s[2] += f["branch_covered"]; s[3] += f["branch_total"]
def pc(a, b):
    return f"{100.0 * a / b:5.1f} %" if b else "    —  "
print(f"{'folder':<16} {'lines':>20} {'branches':>20}")
for cle in sorted(k for k in somme if k != "total") + ["total"]:
    l, lt, b, bt = somme[cle]
    print(f"{cle + '/' if cle != 'total' else cle:<16} {pc(l, lt)} {l:>6}/{lt:<6} {pc(b, bt)} {b:>6}/{bt:<6}")
PY
