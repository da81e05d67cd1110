#!/usr/bin/env bash
# Builds the image libraries Debian's JUCE leaves to the system (libpng, libjpeg) for 64-bit
# Windows, static, from Debian's own source packages, with the cross compiler of
# cmake/x86_64-w64-mingw32.cmake, into PREFIX (include/, lib/). zlib is Debian's
# libz-mingw-w64-dev. Does nothing when PREFIX already holds this script's build of them.
#   tools/bibliotheques-windows.sh PREFIX
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
prefixe=$(mkdir -p "$1" && cd "$1" && pwd)
source "$racine/tools/preparer.sh"

empreinte=$(sha256sum "$0" | cut -d' ' -f1)
if [ -f "$prefixe/.fait" ] && [ "$(cat "$prefixe/.fait")" = "$empreinte" ]; then
    exit 0
fi

korvane_installer dpkg-dev cmake ninja-build g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    libz-mingw-w64-dev

# apt-get source reads deb-src entries; Debian's images ship none, and the security suite
# serves no sources: the main suite's is added once.
sudo_=""
[ "$(id -u)" -ne 0 ] && sudo_="sudo"
sources=/etc/apt/sources.list.d/korvane-sources.sources
if [ ! -f "$sources" ]; then
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' 'Components: main' \
        'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | $sudo_ tee "$sources" > /dev/null
    $sudo_ apt-get update -qq
fi

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT
(cd "$travail" && apt-get source -qq libpng1.6/bookworm libjpeg-turbo/bookworm > /dev/null 2>&1 ||
    (cd "$travail" && apt-get source libpng1.6/bookworm libjpeg-turbo/bookworm))

chaine="$racine/cmake/x86_64-w64-mingw32.cmake"
construire()
{
    local dossier=$1
    shift
    cmake -S "$dossier" -B "$dossier/construction" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$chaine" -DCMAKE_INSTALL_PREFIX="$prefixe" "$@" > /dev/null
    cmake --build "$dossier/construction" --parallel "${KORVANE_TACHES:-$(nproc)}" > /dev/null
    cmake --install "$dossier/construction" > /dev/null
}

rm -rf "$prefixe"/include "$prefixe"/lib
# JUCE defines JPEG_INTERNALS, so it also needs jpegint.h, which Debian's package installs.
jpeg=$(echo "$travail"/libjpeg-turbo-*/)
construire "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF
install -m 644 "$jpeg/jpegint.h" "$prefixe/include/"
# JUCE includes jpeglib.h after <windows.h>, which defines no `boolean` of its own: the
# header declares it whatever the compiler.
sed -i 's/^#ifndef HAVE_BOOLEAN$/#if 1/' "$prefixe/include/jmorecfg.h"

construire "$(echo "$travail"/libpng1.6-*/)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include

echo "$empreinte" > "$prefixe/.fait"
