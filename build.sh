#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the plug-in and installs it into the ~/.vst3 of
# whoever runs it. Arguments go to CMake's configure step.
set -euo pipefail
cd "$(dirname "$0")"
source tools/preparer.sh
korvane_preparer "$@"
cmake --install build --component utilisateur
