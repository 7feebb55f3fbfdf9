#!/usr/bin/env bash
# format.sh [--check]: formats the project's C++ sources with clang-format as .clang-format says.
#   --check   changes nothing; lists the files that are not formatted and fails if there are any
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = --check ]; then
    unformatted=()
    for f in "${files[@]}"; do
        clang-format --style=file --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted+=("$f")
    done
    if [ ${#unformatted[@]} -gt 0 ]; then
        echo "Not formatted (run bash scripts/format.sh):" >&2
        printf '  %s\n' "${unformatted[@]}" >&2
        exit 1
    fi
    exit 0
fi
clang-format --style=file -i "${files[@]}"
