#!/bin/sh
# Runs a command on a private Xvfb display (no window manager), then stops that server.
# Xvfb picks a free display number itself and writes it to the file given on fd 3.
set -eu
numero_fichier=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1800x24 -nolisten tcp -noreset 3>"$numero_fichier" >/dev/null 2>&1 &
serveur=$!
trap 'kill "$serveur" 2>/dev/null || true; wait "$serveur" 2>/dev/null || true; rm -f "$numero_fichier"' EXIT INT TERM
i=0
while [ ! -s "$numero_fichier" ]; do
    if ! kill -0 "$serveur" 2>/dev/null || [ $i -ge 200 ]; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.05
    i=$((i + 1))
done
DISPLAY=":$(head -n 1 "$numero_fichier")" "$@"
