#!/bin/sh
# Saves a user preset of the built plug-in in Debian's Ardour 7.3, headless, and loads it back,
# as Ardour's plug-in menu does (tools/ardour-preset.lua). Usage:
#     tools/ardour-preset.sh [bundle.vst3] [seconds]
# Needs Debian's `ardour` package (ardour7-lua); not run by the tests (too heavy for CI).
# Ardour's settings, caches and the session go to a temporary folder; a load that does not
# return within the bound (30 s) is reported as a freeze, status 2. Needs Xvfb, as the tests do.
set -eu
bundle=$(realpath "${1:-build/Ferrite_artefacts/Release/VST3/Ferrite.vst3}")
limite=${2:-30}
ici=$(dirname "$(realpath "$0")")
command -v ardour7-lua >/dev/null || { echo "ardour7-lua missing: apt-get install ardour" >&2; exit 1; }

essai=$(mktemp -d)
trap 'rm -rf "$essai"' EXIT INT TERM
# Not below a folder named "vst3": Ardour 7.3 passed over the bundle there.
mkdir -p "$essai/greffons" "$essai/cache" "$essai/config"
cp -r "$bundle" "$essai/greffons/"
export XDG_CACHE_HOME="$essai/cache" XDG_CONFIG_HOME="$essai/config" VST3_PATH="$essai/greffons"
export HOME="$essai" # Ardour writes user presets under ~/.vst3/presets
mkdir -p "$essai/.vst3"

# Ardour only lists VST3 plug-ins its scanner has indexed, in a cache it takes only when it is
# newer than the module, to the second.
sleep 1
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$essai/greffons/$(basename "$bundle")"
id=$(sed -n 's/.*<VST3Info[^>]* uid="\([0-9A-F]*\)".*/\1/p' "$essai"/cache/ardour7/vst/*.v3i | head -n 1)

# On a private display (tools/hote/sous-xvfb.sh), never on the caller's.
statut=0
timeout -k 5 "$limite" sh "$ici/hote/sous-xvfb.sh" ardour7-lua "$ici/ardour-preset.lua" "$id" "$essai/session" \
    >"$essai/sortie" 2>&1 || statut=$?
grep -E "^(drive|preset|loading|done)" "$essai/sortie" || true
if grep -q '^loading' "$essai/sortie" && ! grep -q '^preset loaded' "$essai/sortie"; then
    echo "FROZEN: the preset load did not return within $limite s (status $statut)"
    exit 2
fi
grep -q '^done' "$essai/sortie" || { tail -n 20 "$essai/sortie"; exit 1; }
