#!/usr/bin/env bash
# Cross-builds the bundle and the engine tests for arm64 Linux on an x86-64 Debian 12 machine
# (build-arm64/, cmake/aarch64-linux-gnu.cmake), then runs the engine tests under qemu-user.
# Installs what is missing: the arm64 architecture, Debian's cross compiler, qemu-user and the
# arm64 development packages JUCE's modules and the tests need. Jobs: KORVANE_TACHES, else nproc.
# Note: arm64 packages of multiarch must match the versions of their amd64 twins, so apt may
# upgrade those (libc6, zlib, libpng…) to the archive's latest.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/preparer.sh
taches=${KORVANE_TACHES:-$(nproc)}

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    sudo_=""
    [ "$(id -u)" -ne 0 ] && sudo_="sudo"
    $sudo_ dpkg --add-architecture arm64
    $sudo_ apt-get update -qq
fi
korvane_installer g++-aarch64-linux-gnu qemu-user juce-modules-source cmake ninja-build pkg-config \
    libfreetype-dev:arm64 libfontconfig1-dev:arm64 libx11-dev:arm64 libxext-dev:arm64 libxrandr-dev:arm64 \
    libxinerama-dev:arm64 libxcursor-dev:arm64 libflac-dev:arm64 libvorbis-dev:arm64 libogg-dev:arm64 \
    libpng-dev:arm64 libjpeg-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64

cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
      -DKORVANE_AVERTISSEMENTS_ERREURS=ON
cmake --build build-arm64 --parallel "$taches" --target Ferrite_VST3 tests_engine tests_engine_legacy
find build-arm64 -name '*.so' -path '*Ferrite.vst3*' -exec file {} +
# A death test re-executes its own program, which the kernel runs only where binfmt_misc
# hands arm64 programs to qemu (not in most containers).
sauf=()
if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
    echo "No binfmt_misc entry for arm64: the test that re-executes itself is left out."
    sauf=(-E 'DesPremiersAppelsConcurrentsRemplissentLesTablesUneSeuleFois')
fi
(cd build-arm64 && ctest -L '^engine(_legacy)?$' "${sauf[@]}" --output-on-failure --timeout 1800 --parallel "$taches")
