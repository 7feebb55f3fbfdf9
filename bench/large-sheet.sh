#!/bin/sh
# A big worksheet: a workbook of 200,000 rows by 5 columns whose 4 charts (a line of a smooth
# curve, a scatter line of random values, a column chart of a bar a row, an area) carry no cached
# values, and one of 1,000,000 rows, timed side by side in one interleaved run with inflating
# their sheet part (`unzip -p`). For each workbook it reports the median wall time of
#   unzip   unzip -p WORKBOOK xl/worksheets/sheet1.xml > /dev/null
#   read    opening the workbook and loading its 4 charts with their data, drawing nothing (the
#           sheet part is inflated on a second thread while it is scanned, so read can come
#           close to unzip on two cores)
#   export  plotvane-export --out DIR WORKBOOK (reading, drawing and writing the 4 JPEGs)
# and each one's peak resident memory (the export's includes its plotvane-host child's).
# With BASELINE_BIN (the bin folder of another benchmark build, such as main's), its reading and
# export of both workbooks are timed in the same run ("base read", "base export"), with the
# same ratios.
# The goals: the 200,000-row export at most 3 times unzip, with a peak under 100 MB; the
# 1,000,000-row export at most 5 times the 200,000-row one.
#
#     [BASELINE_BIN=DIR] bench/large-sheet.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR must be configured with -DPLOTVANE_BENCHMARKS=ON and an optimised build type
# (default: build in the source folder). RUNS defaults to 7.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-7}
cmake --build "$build" -j2 --target plotvane-bench-largesheet plotvane-export plotvane-host >&2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rows in 200000 1000000; do
    "$build/bin/plotvane-bench-largesheet" write "$rows" "$work/rows-$rows.xlsx"
done
ls -l "$work"/*.xlsx >&2

QT_QPA_PLATFORM=offscreen python3 - "$build/bin" "$work" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

bin_dir, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
baseline = os.environ.get("BASELINE_BIN", "")

def commands(rows):
    book = f"{work}/rows-{rows}.xlsx"
    out = f"{work}/out-{rows}"
    os.makedirs(out, exist_ok=True)
    out_base = f"{work}/out-base-{rows}"
    os.makedirs(out_base, exist_ok=True)
    runs = [
        (f"unzip {rows}", ["unzip", "-p", book, "xl/worksheets/sheet1.xml"]),
        (f"read {rows}", [f"{bin_dir}/plotvane-bench-largesheet", "read", book]),
        (f"export {rows}", [f"{bin_dir}/plotvane-export", "--out", out, book]),
    ]
    if baseline:
        runs.append((f"base read {rows}", [f"{baseline}/plotvane-bench-largesheet", "read", book]))
        runs.append((f"base export {rows}", [f"{baseline}/plotvane-export", "--out", out_base, book]))
    return runs

def run(argv):
    """Wall time and peak resident memory (kB) of one command and the children it waited for."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    err = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) != 0:
        print(f"{' '.join(argv)} failed: {err.strip()}", file=sys.stderr)
    return elapsed, usage.ru_maxrss

all_commands = commands(200000) + commands(1000000)
times = {name: [] for name, _ in all_commands}
peaks = {name: 0 for name, _ in all_commands}
for _ in range(runs):
    for name, argv in all_commands:
        t, peak = run(argv)
        times[name].append(t)
        peaks[name] = max(peaks[name], peak)

median = {name: statistics.median(ts) for name, ts in times.items()}
print(f"{'command':20} {'median s':>9} {'peak MB':>8}   ({runs} runs, interleaved)")
for name, _ in all_commands:
    print(f"{name:20} {median[name]:9.3f} {peaks[name] / 1024:8.1f}")
for prefix in ["", "base "] if baseline else [""]:
    for rows in (200000, 1000000):
        u, r = median[f"unzip {rows}"], median[f"{prefix}read {rows}"]
        print(f"{prefix}{rows} rows: read / unzip {r / u:.2f}")
        e = median[f"{prefix}export {rows}"]
        print(f"{prefix}{rows} rows: export / unzip {e / u:.2f} (goal for 200000: 3 or less)")
    r1, r2 = median[f"{prefix}read 1000000"], median[f"{prefix}read 200000"]
    print(f"{prefix}read 1000000 / read 200000: {r1 / r2:.2f}")
    e1, e2 = median[f"{prefix}export 1000000"], median[f"{prefix}export 200000"]
    print(f"{prefix}export 1000000 / export 200000: {e1 / e2:.2f} (goal: 5 or less)")
PY
