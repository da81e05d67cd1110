#!/usr/bin/env bash
# Screenshots of the installer's and the uninstaller's pages, to look at: runs the built
# installer with its pages in a Wine prefix of its own on a private Xvfb display, pressing
# Enter through them (welcome, licence, destination, progress, finish), then the uninstaller
# (confirmation, done). Needs xdotool and xwd (x11-apps).
#   tools/installateur/captures-pages.sh <installer.exe> <folder for the PNGs>
set -euo pipefail
if [ "${1:-}" != "--sous-xvfb" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 <installer.exe> <folder>" >&2; exit 2; }
    mkdir -p "$2"
    exec sh "$(dirname "$0")/../hote/sous-xvfb.sh" "$0" --sous-xvfb "$(realpath "$1")" "$(realpath "$2")"
fi
installateur=$2 sortie=$3
vin=/usr/lib/wine/wine64
export WINEPREFIX="$sortie/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || { "$vin" wineboot --init > /dev/null 2>&1; /usr/lib/wine/wineserver -w; }
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT

# The screen cropped to what is drawn (Xvfb's background is black), as a PNG.
capturer()
{
    xwd -root -silent | python3 -c '
import struct, sys, zlib
d = sys.stdin.buffer.read()
h = struct.unpack(">25I", d[:100])
w, n, ligne, ordre = h[4], h[5], h[12], h[7]
debut = h[0] + h[19] * 12
lignes = []
for y in range(n):
    brut = d[debut + y * ligne: debut + y * ligne + 4 * w]
    valeurs = struct.unpack(("<" if ordre == 0 else ">") + "%dI" % w, brut)
    lignes.append(b"".join(bytes(((v >> 16) & 255, (v >> 8) & 255, v & 255)) for v in valeurs))
pleines = [y for y, l in enumerate(lignes) if l.strip(b"\0")]
y0, y1 = pleines[0], pleines[-1] + 1
x0 = min((len(l) - len(l.lstrip(b"\0"))) // 3 for l in lignes[y0:y1])
x1 = max((len(l.rstrip(b"\0")) + 2) // 3 for l in lignes[y0:y1])
donnees = b"".join(b"\0" + l[3 * x0:3 * x1] for l in lignes[y0:y1])
def morceau(t, b):
    return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))
sys.stdout.buffer.write(b"\x89PNG\r\n\x1a\n" + morceau(b"IHDR", struct.pack(">IIBBBBB", x1 - x0, y1 - y0, 8, 2, 0, 0, 0))
                        + morceau(b"IDAT", zlib.compress(donnees)) + morceau(b"IEND", b""))
' > "$sortie/$1.png"
    echo "$sortie/$1.png"
}

"$vin" "$installateur" &
sleep 8
capturer 1-bienvenue
xdotool key Return; sleep 2; capturer 2-licence
xdotool key Return; sleep 2; capturer 3-destination
xdotool key Return; sleep 0.3; capturer 4-progression
sleep 5; capturer 5-fin
xdotool key Return
wait
"$vin" 'C:\Program Files\Korvane\Ferrite\Uninstall.exe' &
sleep 8
capturer 6-desinstallation
xdotool key Return; sleep 4; capturer 7-desinstalle
xdotool key Return
/usr/lib/wine/wineserver -w
