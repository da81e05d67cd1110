#!/usr/bin/env bash
# Fails, listing them, when C++ files differ from what clang-format makes of them (style
# in .clang-format). With --corriger, formats them in place instead.
#   tools/verifier-format.sh [--corriger] [file or folder...]
# Without names: every .cpp and .h file git knows of in the tree.
set -euo pipefail
cd "$(dirname "$0")/.."

corriger=0
if [ "${1:-}" = "--corriger" ]; then
    corriger=1
    shift
fi

if [ $# -eq 0 ]; then
    mapfile -t fichiers < <(git ls-files -- '*.cpp' '*.h')
else
    mapfile -t fichiers < <(git ls-files -- "$@" | grep -E '\.(cpp|h)$' || true)
fi
if [ ${#fichiers[@]} -eq 0 ]; then
    echo "No C++ file to check." >&2
    exit 1
fi

if [ $corriger -eq 1 ]; then
    clang-format -i "${fichiers[@]}"
    exit 0
fi

mal=()
for f in "${fichiers[@]}"; do
    clang-format "$f" | cmp -s - "$f" || mal+=("$f")
done
if [ ${#mal[@]} -gt 0 ]; then
    printf 'Not formatted (tools/verifier-format.sh --corriger fixes them):\n' >&2
    printf '  %s\n' "${mal[@]}" >&2
    exit 1
fi
echo "Formatting: ${#fichiers[@]} files checked, all formatted."
