# Sourced by build.sh and test.sh, so that both set up, configure and build the same way,
# and by fuzz/configurer.sh for the packages of the sanitizer build.

# korvane_installer [package...]: installs from Debian those of the packages that are missing
# (with sudo when not root).
korvane_installer()
{
    local manquants=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || manquants+=("$p")
    done
    if [ ${#manquants[@]} -gt 0 ]; then
        echo "Installing: ${manquants[*]}"
        local sudo_=""
        [ "$(id -u)" -ne 0 ] && sudo_="sudo"
        $sudo_ apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends "${manquants[@]}"
    fi
}

# korvane_preparer [cmake option...]: installs what a fresh Debian 12 machine lacks, then
# configures build/ (with the given options) and builds everything.
korvane_preparer()
{
    korvane_installer juce-modules-source cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev \
                      xvfb xauth libfontconfig1-dev libxcursor-dev fonts-dejavu-core clang-format

    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build build --parallel "$(nproc)"
}
