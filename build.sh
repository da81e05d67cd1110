#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the plug-in and installs it into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")"

paquets=(juce-modules-source cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev
         xvfb xauth libfontconfig1-dev libxcursor-dev fonts-dejavu-core)
manquants=()
for p in "${paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
    echo "Installing: ${manquants[*]}"
    sudo_=""; [ "$(id -u)" -ne 0 ] && sudo_="sudo"
    $sudo_ apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends "${manquants[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
cmake --install build
