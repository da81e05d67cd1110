#!/bin/sh
# Runs a command on a private Xvfb display (no window manager), then stops that server.
set -eu
numero=${KORVANE_AFFICHAGE:-$(( 90 + $$ % 400 ))}
Xvfb ":$numero" -screen 0 1920x1800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
serveur=$!
trap 'kill "$serveur" 2>/dev/null || true; wait "$serveur" 2>/dev/null || true' EXIT INT TERM
i=0
while [ ! -e "/tmp/.X11-unix/X$numero" ] && [ $i -lt 100 ]; do
    sleep 0.05
    i=$((i + 1))
done
DISPLAY=":$numero" "$@"
