#!/usr/bin/env bash
# Installs the build into a private prefix and checks the installed programs as a user meets them.
#   install-test.sh BUILD_DIR layout    files in their places, desktop entry and metadata valid
#   install-test.sh BUILD_DIR export    the installed plotvane-export: formats, scale, JSON, lists, errors
#   install-test.sh BUILD_DIR parallel  a batch spread over local jobs with GNU parallel, as README.md shows
#   install-test.sh BUILD_DIR python    the installed Python module, with the host of the prefix
# Exits with 77 (skipped) when a tool a check needs is not installed.
set -euo pipefail
build=$1
check=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
export_cmd=$prefix/bin/plotvane-export
mkdir -p "$work/books" "$work/out"
cp "$prefix/share/plotvane/Samples/"*.xlsx "$work/books/"
cd "$work/books"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The width and height of a PNG file, from its header.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%d %d\n", $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}

check_layout() {
    for file in bin/plotvane bin/plotvane-export libexec/plotvane/plotvane-host \
                share/plotvane/HAND-M.CUR share/plotvane/drag.ico share/plotvane/x/o.cjs \
                share/applications/org.plotvane.Plotvane.desktop \
                share/metainfo/org.plotvane.Plotvane.metainfo.xml \
                share/icons/hicolor/48x48/apps/org.plotvane.Plotvane.png \
                share/icons/hicolor/256x256/apps/org.plotvane.Plotvane.png \
                share/doc/plotvane/copyright; do
        [ -e "$prefix/$file" ] || fail "$file is not installed"
    done
    ls "$prefix/share/man/man1/plotvane.1"* "$prefix/share/man/man1/plotvane-export.1"* >/dev/null \
        || fail "the manual pages are not installed"
    [ ! -e "$prefix/bin/plotvane-host" ] || fail "the chart host is on the user's PATH"
    grep -qx 'License: Apache-2.0' "$prefix/share/doc/plotvane/copyright" \
        || fail "the copyright file does not name the licence"
    grep -q '<project_license>Apache-2.0</project_license>' \
        "$prefix/share/metainfo/org.plotvane.Plotvane.metainfo.xml" || fail "the metadata do not name the licence"
    [ "$(png_size "$prefix/share/icons/hicolor/48x48/apps/org.plotvane.Plotvane.png")" = "48 48" ] \
        || fail "the 48x48 icon has another size"

    local skipped=0
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$prefix/share/applications/org.plotvane.Plotvane.desktop"
    else
        echo "skipped: desktop-file-validate is not installed (Debian package desktop-file-utils)"
        skipped=1
    fi
    if command -v appstreamcli >/dev/null; then
        appstreamcli validate --no-net "$prefix/share/metainfo/org.plotvane.Plotvane.metainfo.xml"
    else
        echo "skipped: appstreamcli is not installed (Debian package appstream)"
        skipped=1
    fi
    return $((skipped ? 77 : 0))
}

check_export() {
    # PNG at twice the size, each image listed by --json -, the workbooks read from --files-from -.
    ls *.xlsx | "$export_cmd" --out "$work/out" --format png --json - --files-from - >"$work/once.jsonl"
    mkdir "$work/twice"
    ls *.xlsx | "$export_cmd" --out "$work/twice" --format png --scale 2 --json - --files-from - >"$work/twice.jsonl"
    local images
    images=$(ls "$work/twice" | wc -l)
    [ "$images" -gt 0 ] || fail "no image was written"
    # Chart sheets' images land beside their workbooks.
    [ "$(grep -c '"type":"image"' "$work/twice.jsonl")" -eq "$((images + $(ls *-0.png | wc -l)))" ] \
        || fail "the JSON records do not list every image"
    for image in "$work/twice"/*.png; do
        read -r w h < <(png_size "$image")
        read -r w1 h1 < <(png_size "$work/out/$(basename "$image")")
        [ "$w" -eq $((2 * w1)) ] && [ "$h" -eq $((2 * h1)) ] || fail "$image is ${w}x$h, not twice ${w1}x$h1"
        grep -qF "\"width\":$w," "$work/twice.jsonl" || fail "the JSON records miss the width of $image"
    done

    # A broken workbook: one line, exit status 1.
    echo "not a workbook" >Broken.xlsx
    local status=0
    "$export_cmd" --out "$work/out" Broken.xlsx 2>"$work/errors" || status=$?
    [ "$status" -eq 1 ] || fail "a broken workbook gave exit status $status"
    [ "$(wc -l <"$work/errors")" -eq 1 ] || fail "a broken workbook gave $(wc -l <"$work/errors") lines"
    grep -q '^plotvane-export: Broken.xlsx: ' "$work/errors" || fail "unexpected error line: $(cat "$work/errors")"
}

check_parallel() {
    if ! command -v parallel >/dev/null; then
        echo "skipped: GNU parallel is not installed (Debian package parallel)"
        return 77
    fi
    # The README's recipe: the list cut into chunks of two workbooks, two jobs at a time.
    ls *.xlsx | "$export_cmd" --out "$work/out" --json - --files-from - | sort >"$work/serial.jsonl"
    mkdir "$work/spread"
    ls *.xlsx | parallel --pipe -N 2 -j 2 "$export_cmd" --out "$work/spread" --files-from - --json - \
        | sort >"$work/spread.jsonl"
    [ "$(ls "$work/out")" = "$(ls "$work/spread")" ] || fail "the jobs wrote other images than one run"
    [ "$(sed "s|$work/spread|$work/out|" "$work/spread.jsonl")" = "$(cat "$work/serial.jsonl")" ] \
        || fail "the jobs' JSON records differ from one run's"
}

check_python() {
    local packages
    packages=$(ls -d "$prefix"/lib/python3*/dist-packages 2>/dev/null || true)
    if [ ! -d "$packages/plotvane" ]; then
        echo "skipped: the Python module was not built (Debian packages python3-dev and pybind11-dev)"
        return 77
    fi
    echo "not a workbook" >Broken.xlsx
    # Debian's Python, as the package is for it; the prefix's host, not the build tree's. A
    # sanitizer build's module needs the sanitizers' runtime loaded first (see tests/python).
    local preload=()
    [ -z "${PLOTVANE_PYTHON_PRELOAD:-}" ] ||
        preload=(env "LD_PRELOAD=$PLOTVANE_PYTHON_PRELOAD" PYTHONMALLOC=malloc ASAN_OPTIONS=detect_leaks=0)
    PYTHONPATH=$packages "${preload[@]}" /usr/bin/python3 - "$prefix" "$work/out" <<'PYTHON' || fail "the installed module does not work"
import os, sys
import plotvane
prefix, out = sys.argv[1:]
assert plotvane._HOST == os.path.join(prefix, "libexec/plotvane/plotvane-host"), plotvane._HOST
assert plotvane.__file__.startswith(prefix), plotvane.__file__
assert plotvane.__version__, plotvane.__version__
charts = plotvane.render("Quarterly Sales.xlsx")
assert [c.name for c in charts] == ["Quarterly Sales 1-1.png"], charts
assert charts[0].data.startswith(b"\x89PNG")
records = plotvane.export(["Quarterly Sales.xlsx", "Broken.xlsx"], out)
assert [r["type"] for r in records] == ["image", "error"], records
assert os.path.isfile(os.path.join(out, "Quarterly Sales 1-1.jpg"))
try:
    plotvane.render("Broken.xlsx")
    raise AssertionError("a broken workbook was drawn")
except plotvane.WorkbookError as error:
    assert str(error).startswith("Broken.xlsx: "), error
PYTHON
}

"check_$check"
