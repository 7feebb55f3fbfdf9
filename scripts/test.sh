#!/usr/bin/env bash
# Installs what is missing, builds Plotvane with its tests and runs every test.
#   --sanitize   also build and run the tests under AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=0
for arg in "$@"; do
    case $arg in
        --sanitize) sanitize=1 ;;
        *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
    esac
done

bash scripts/install-deps.sh

# The sources must be formatted as .clang-format says.
bash scripts/format.sh --check

# Tests run without a display and never touch the real user's settings or desktop.
export QT_QPA_PLATFORM=offscreen

bash scripts/build.sh build -DPLOTVANE_TESTS=ON -DPLOTVANE_WERROR=ON
ctest --test-dir build --output-on-failure -j"$(nproc)"

if [ $sanitize -eq 1 ]; then
    bash scripts/build.sh build-sanitize -DPLOTVANE_TESTS=ON -DPLOTVANE_WERROR=ON \
        -DPLOTVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
fi
