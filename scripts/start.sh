#!/usr/bin/env bash
# Installs what is missing, builds Plotvane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build -DPLOTVANE_TESTS=OFF
exec build/bin/plotvane "$@"
