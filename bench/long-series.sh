#!/bin/sh
# Drawing 200,000 random values as a line, an area, a scatter line and a column chart (600 x 400
# pixels), this build's engine beside another's, in one interleaved run: each round runs every
# case in each binary (the median of its 5 repetitions), and the report gives the median CPU time
# of each over the rounds and their ratio.
#
#     bench/long-series.sh BUILD_DIR BASELINE_BENCH [ROUNDS]
#
# BUILD_DIR is configured with -DPLOTVANE_BENCHMARKS=ON (it holds bin/plotvane_engine_bench).
# BASELINE_BENCH is the drawing benchmark built against the other engine, for instance main's:
#     g++ -O2 -std=c++20 -fPIC $(pkg-config --cflags Qt6Gui) -IMAIN/src -Itests/engine \
#         bench/ManyPointsBench.cpp MAIN_MAIN.cpp MAIN_BUILD/src/engine/libplotvane_engine.a \
#         MAIN_BUILD/src/platform/libplotvane_platform.a \
#         $(pkg-config --libs Qt6Gui Qt6Svg libzip pugixml) -ljpeg -lbenchmark -o BASELINE_BENCH
# where MAIN_MAIN.cpp starts a QGuiApplication and runs the benchmarks, as EngineBench.cpp's
# main() does. ROUNDS defaults to 3.
set -eu

build=$1
baseline=$2
rounds=${3:-3}

QT_QPA_PLATFORM=offscreen python3 - "$build/bin/plotvane_engine_bench" "$baseline" "$rounds" <<'PY'
import json, statistics, subprocess, sys

new, old, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
kinds = {0: "line", 1: "area", 2: "scatter line", 3: "columns"}

def cpu_ms(binary, kind):
    out = subprocess.run([binary, f"--benchmark_filter=BM_DrawRandomValues/{kind}/200000/1/",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    return next(b["cpu_time"] for b in json.loads(out)["benchmarks"] if b.get("aggregate_name") == "median")

times = {(k, b): [] for k in kinds for b in ("new", "old")}
for _ in range(rounds):
    for k in kinds:
        times[(k, "new")].append(cpu_ms(new, k))
        times[(k, "old")].append(cpu_ms(old, k))

print(f"{'200,000 random values':24} {'this ms':>9} {'baseline ms':>12} {'baseline / this':>16}   (CPU, median of {rounds})")
for k, name in kinds.items():
    n, o = statistics.median(times[(k, "new")]), statistics.median(times[(k, "old")])
    print(f"{name:24} {n:9.1f} {o:12.1f} {o / n:16.1f}")
PY
