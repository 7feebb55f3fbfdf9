#!/bin/sh
# Speed of "Add All Excel Files In Folder": adds a tree of 100,000 files in 5,000 folders through
# the real main window (offscreen) and times it side by side with `find DIR -type f | wc -l` on
# the same tree, in one hyperfine run. The goal: the median of the first at most 3 times the
# median of the second.
#
#     bench/addall.sh [BUILD_DIR] [TREE_DIR]
#
# BUILD_DIR must be configured with -DPLOTVANE_BENCHMARKS=ON and an optimised build type
# (default: build-worklist in the source folder). TREE_DIR is created when missing (default: a folder under $TMPDIR, kept for
# later runs).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-worklist}
tree=${2:-${TMPDIR:-/tmp}/plotvane-bench-tree}
driver=$build/bin/plotvane-bench-addall

command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }
cmake --build "$build" --target plotvane-bench-addall >&2

if [ ! -f "$tree/.complete" ]; then
    echo "creating $tree: 5,000 folders, 100,000 files" >&2
    rm -rf "$tree"
    python3 - "$tree" <<'PY'
import os, sys
root = sys.argv[1]
folders = 0
# 50 folders at the top, 99 below each: 5,000 folders with the start folder's 50; 20 files in
# each, workbooks and other files mixed.
for a in range(50):
    top = os.path.join(root, f"Region {a:02d}")
    for b in range(100):
        folder = top if b == 0 else os.path.join(top, f"Month {b:02d}")
        os.makedirs(folder, exist_ok=True)
        folders += 1
        for f in range(20):
            ext = ("xlsx", "xlsm", "xls", "csv", "txt")[f % 5]
            open(os.path.join(folder, f"Report {f:02d}.{ext}"), "wb").close()
assert folders == 5000
PY
    touch "$tree/.complete"   # a hidden file: the command skips it, find counts it
fi

files=$(find "$tree" -type f | wc -l)
added=$(QT_QPA_PLATFORM=offscreen "$driver" "$tree" '*')
echo "find counts $files files, the command adds $added (the marker file .complete is hidden)" >&2

json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine --warmup 2 --runs 10 --export-json "$json" \
    -n find "find '$tree' -type f | wc -l" \
    -n add-all "QT_QPA_PLATFORM=offscreen '$driver' '$tree' '*'" >&2
python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
find, add = results["find"]["median"], results["add-all"]["median"]
print(f"median find {find * 1000:.1f} ms, median add-all {add * 1000:.1f} ms, ratio {add / find:.2f} (goal: 3 or less)")
PY
"$driver" "$tree" '*' >/dev/null
