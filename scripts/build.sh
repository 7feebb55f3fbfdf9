#!/usr/bin/env bash
# build.sh BUILD_DIR [cmake options...]: configures (once) and builds Plotvane into BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1; shift
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
else
    cmake "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j"$(nproc)"
