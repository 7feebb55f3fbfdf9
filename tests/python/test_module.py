"""The plotvane module: render() and export() against plotvane-export, bad options, and broken and
hostile workbooks."""

import io
import os
import select
import signal
import stat
import sys
import tempfile
import textwrap
import threading
import time
import zipfile

import support

import plotvane

SOURCE_DIR = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# The workbook with a chart sheet besides its embedded charts.
CHART_SHEET_SAMPLE = "Plant Production Report.xlsx"


def parts_of(path):
    """{part name: bytes} of a workbook package."""
    with zipfile.ZipFile(path) as archive:
        return {name: archive.read(name) for name in archive.namelist()}


def zipped(parts):
    """The bytes of a zip archive of parts."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in parts.items():
            archive.writestr(name, data)
    return buffer.getvalue()


def with_part(name, data):
    """A sample workbook's bytes with its part name replaced by data."""
    parts = parts_of(os.path.join(support.SAMPLES, "Quarterly Sales.xlsx"))
    parts[name] = data
    return zipped(parts)


def seed_chart():
    """The fuzzer's seed chart: a column chart with a title and data labels."""
    with open(os.path.join(SOURCE_DIR, "fuzz", "seed-column-chart.xml"), "rb") as f:
        return f.read()


BILLION_LAUGHS = b"""<?xml version="1.0"?>
<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
<!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
<!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">]>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="&lol5;"/></sheets></workbook>"""

# Broken and hostile workbooks: (name, the file's bytes or None for no file, a part of the error).
BAD_WORKBOOKS = [
    ("missing", None, ""),
    ("empty", lambda: b"", "is empty"),
    ("text", lambda: b"Name,Value\nA,1\n", "not a workbook"),
    ("truncated", lambda: with_part("docProps/app.xml", b"<x/>")[:2000], ""),
    ("plain zip", lambda: zipped({"readme.txt": b"hello"}), "[Content_Types].xml"),
    ("malformed workbook part", lambda: with_part("xl/workbook.xml", b"<workbook><sheets>"), ""),
    ("entity expansion", lambda: with_part("xl/workbook.xml", BILLION_LAUGHS), ""),
    ("chart nested too deep", lambda: with_part("xl/charts/chart1.xml", b"<a>" * 100000 + b"</a>" * 100000), ""),
    ("seed chart cut short", lambda: with_part("xl/charts/chart1.xml", seed_chart()[:900]), ""),
    ("chart part that inflates past its limit", lambda: with_part("xl/charts/chart1.xml", b" " * (64 << 20)), ""),
    ("chart of another kind of part", lambda: with_part("xl/charts/chart1.xml", b"\x89PNG\r\n\x1a\n" * 64), ""),
]

# A chart host that greets as the real one does, then dies of a segmentation fault at the first
# call: a workbook that crashes its host.
CRASHING_HOST = textwrap.dedent("""\
    #!{python}
    import os, signal, subprocess, sys
    # The real host serves only the process that started it.
    real = subprocess.Popen([{host!r}, "--parent-pid", str(os.getpid())], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE)
    sys.stdout.buffer.write(real.stdout.readline())
    sys.stdout.flush()
    real.kill()
    sys.stdin.buffer.readline()
    signal.signal(signal.SIGSEGV, signal.SIG_DFL)  # no sanitizer's handler stands in the way
    os.kill(os.getpid(), signal.SIGSEGV)
    """)

# A chart host that greets as the real one does, then never answers: a workbook that hangs its
# host.
HANGING_HOST = CRASHING_HOST.replace("os.kill(os.getpid(), signal.SIGSEGV)", "time.sleep(3600)").replace(
    "import os, signal, subprocess, sys", "import os, signal, subprocess, sys, time")

# A chart host that starts only once the file "go" beside it exists (and says it is waiting by
# writing the file "started"): a host whose start another Python thread must allow.
GATED_HOST = textwrap.dedent("""\
    #!{python}
    import os, sys, time
    folder = os.path.dirname(os.path.abspath(__file__))
    open(os.path.join(folder, "started"), "w").close()
    for _ in range(800):
        if os.path.exists(os.path.join(folder, "go")):
            os.execv({host!r}, [{host!r}] + sys.argv[1:])
        time.sleep(0.01)
    sys.exit(3)
    """)


class FakeHostTest(support.TempFolderTest):
    """A test that draws through a chart host of its own, a script in its folder."""

    def use_host(self, script):
        """Draws through the host script (a format with the placeholders python and host, the
        real host), or through the program at the path script when it names none."""
        host = script
        if script.startswith("#!"):
            host = os.path.join(self.folder, "host")
            with open(host, "w") as f:
                f.write(script.format(python=sys.executable, host=plotvane._HOST))
            os.chmod(host, stat.S_IRWXU)
        self.real_host = plotvane._HOST
        plotvane._HOST = host
        self.addCleanup(setattr, plotvane, "_HOST", self.real_host)


class RenderTest(support.TempFolderTest):
    def test_gives_the_images_records_and_order_of_the_export_program(self):
        books = self.copy_samples("books")
        out = os.path.join(self.folder, "out")
        os.makedirs(out)
        code, lines = self.run_export_program(["--out", out, "--format", "png", "--jobs", "1", "--json", "-"] + books)
        self.assertEqual(code, 0)
        expected = [support.json_record(line) for line in lines.splitlines()]
        # Written beside their workbook by the program; render() writes nowhere.
        rendered_books = self.copy_samples("rendered")
        before = sorted(os.listdir(os.path.join(self.folder, "rendered")))

        charts = []
        for book in rendered_books:
            charts += plotvane.render(book)

        self.assertEqual(sorted(os.listdir(os.path.join(self.folder, "rendered"))), before)
        self.assertEqual([c.name for c in charts], [os.path.basename(r["file"]) for r in expected])
        for chart, record in zip(charts, expected):
            with self.subTest(chart=chart.name):
                self.assertEqual((chart.sheet, chart.sheet_name, chart.chart, chart.width, chart.height,
                                  chart.warnings),
                                 (record["sheet"], record["sheetName"], record["chart"], record["width"],
                                  record["height"], record["warnings"]))
                with open(record["file"], "rb") as image:
                    self.assertEqual(support.digest(chart.data), support.digest(image.read()))
        chart_sheets = [c for c in charts if c.chart == 0]
        self.assertEqual([c.name for c in chart_sheets], ["Plant Production Report 1-0.png"])

    def test_formats_and_scale(self):
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        [png] = plotvane.render(book)
        for image_format, magic, extension in [("png", b"\x89PNG", "png"), ("jpeg", b"\xff\xd8\xff", "jpg"),
                                              ("jpg", b"\xff\xd8\xff", "jpg"), ("svg", b"<", "svg"),
                                              ("pdf", b"%PDF", "pdf")]:
            with self.subTest(format=image_format):
                [chart] = plotvane.render(book, format=image_format, scale=2)
                self.assertTrue(chart.data.startswith(magic), chart.data[:16])
                self.assertEqual(chart.name, "Quarterly Sales 1-1." + extension)
                self.assertEqual((chart.width, chart.height), (2 * png.width, 2 * png.height))
        small = plotvane.render(book, format="jpeg", quality=10)[0].data
        large = plotvane.render(book, format="jpeg", quality=100)[0].data
        self.assertLess(len(small), len(large))

    def test_refuses_wrong_options(self):
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        for options, error in [({"format": "gif"}, ValueError), ({"scale": 0}, ValueError),
                               ({"scale": 9}, ValueError), ({"format": "jpeg", "quality": 0}, ValueError),
                               ({"format": "jpeg", "quality": 101}, ValueError), ({"quality": 50}, ValueError),
                               ({"format": b"png"}, TypeError),
                               ({"scale": "2"}, TypeError), ({"quality": 9.5}, TypeError),
                               ({"quality": True}, TypeError)]:
            with self.subTest(options=options):
                with self.assertRaises(error):
                    plotvane.render(book, **options)

    def test_broken_and_hostile_workbooks_raise_an_error_naming_the_workbook(self):
        for name, content, part in BAD_WORKBOOKS:
            with self.subTest(workbook=name):
                path = os.path.join(self.folder, "%s.xlsx" % name)
                if content is not None:
                    with open(path, "wb") as f:
                        f.write(content())
                with self.assertRaises(plotvane.WorkbookError) as raised:
                    plotvane.render(path)
                self.assertEqual(raised.exception.workbook, path)
                self.assertTrue(str(raised.exception).startswith(path + ": "), str(raised.exception))
                self.assertIn(part, str(raised.exception))
                # Nor does it name the private folder it was drawn from.
                self.assertNotIn(os.path.join(tempfile.gettempdir(), "plotvane-"), str(raised.exception))
        # A folder is no workbook either.
        with self.assertRaises(plotvane.WorkbookError):
            plotvane.render(self.folder)
        # The interpreter and the module go on as before.
        self.assertEqual(len(plotvane.render(os.path.join(support.SAMPLES, "Quarterly Sales.xlsx"))), 1)

    def test_names_with_spaces_and_other_scripts(self):
        source = os.path.join(support.SAMPLES, CHART_SHEET_SAMPLE)
        path = os.path.join(self.folder, "Отчёт 2024 — 売上.xlsx")
        with open(source, "rb") as f, open(path, "wb") as g:
            g.write(f.read())
        names = [c.name for c in plotvane.render(path)]
        self.assertIn("Отчёт 2024 — 売上 1-0.png", names)
        self.assertEqual(os.listdir(self.folder), [os.path.basename(path)])


class HostTest(FakeHostTest):
    def test_a_workbook_that_crashes_its_host_costs_only_that_workbook(self):
        self.use_host(CRASHING_HOST)
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        with self.assertRaises(plotvane.WorkbookError) as raised:
            plotvane.render(book)
        self.assertTrue(str(raised.exception).startswith(book + ": "), str(raised.exception))
        self.assertIn("signal %d" % signal.SIGSEGV, str(raised.exception))
        self.assertNotIn(os.path.join(tempfile.gettempdir(), "plotvane-"), str(raised.exception))
        # The next workbook is drawn as before.
        plotvane._HOST = self.real_host
        self.assertEqual(len(plotvane.render(book)), 1)

    def test_a_workbook_that_hangs_its_host_is_given_up_on(self):
        self.use_host(HANGING_HOST)
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        with self.assertRaises(plotvane.WorkbookError) as raised:
            plotvane.render(book)
        self.assertTrue(str(raised.exception).startswith(book + ": "), str(raised.exception))
        self.assertIn("did not answer", str(raised.exception))

    def test_a_host_that_cannot_start_is_named_with_the_workbook(self):
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        missing = os.path.join(self.folder, "no-such-host")
        self.use_host(missing)
        with self.assertRaises(plotvane.WorkbookError) as raised:
            plotvane.render(book)
        self.assertTrue(str(raised.exception).startswith("%s: The chart host %s could not be started" % (book, missing)),
                        str(raised.exception))
        self.assertNotIn(os.path.join(tempfile.gettempdir(), "plotvane-"), str(raised.exception))
        records = plotvane.export([book], self.folder)
        self.assertEqual([(r["type"], r["workbook"]) for r in records], [("error", book)])

    def test_other_threads_run_while_charts_are_drawn(self):
        # The host starts only when this thread says so, which it cannot while render() holds
        # the GIL: the host would then time out and the chart fail.
        self.use_host(GATED_HOST)
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        results = []
        drawing = threading.Thread(target=lambda: results.append(plotvane.render(book)))
        drawing.start()
        started = os.path.join(self.folder, "started")
        for _ in range(2000):
            if os.path.exists(started):
                break
            time.sleep(0.01)
        open(os.path.join(self.folder, "go"), "w").close()
        drawing.join()
        self.assertEqual(len(results), 1)
        self.assertEqual([c.name for c in results[0]], ["Quarterly Sales 1-1.png"])

    def test_a_host_ended_between_calls_is_replaced(self):
        # Hosts are kept running for the next call; one killed meanwhile costs nothing.
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        [first] = plotvane.render(book)
        hosts = support.child_processes()
        self.assertTrue(hosts)
        for pid in hosts:
            os.kill(pid, signal.SIGKILL)
        # Once they have ended (a host killed during a call fails that call).
        for _ in range(1000):
            if not support.child_processes():
                break
            time.sleep(0.01)
        [second] = plotvane.render(book)
        self.assertEqual(support.digest(second.data), support.digest(first.data))
        plotvane._native.shut_down()
        self.assertEqual(support.child_processes(), [])

    def test_a_forked_child_draws_with_hosts_of_its_own(self):
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        [chart] = plotvane.render(book)
        reader, writer = os.pipe()
        pid = os.fork()
        if pid == 0:  # the child: its parent's hosts and threads are not its own
            try:
                os.write(writer, support.digest(plotvane.render(book)[0].data).encode())
            finally:
                os._exit(0)
        os.close(writer)
        # A child that waits on its parent's threads would never answer.
        answered = select.select([reader], [], [], 60)[0]
        if not answered:
            os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        with os.fdopen(reader) as answer:
            self.assertTrue(answered, "the forked child did not draw")
            self.assertEqual(answer.read(), support.digest(chart.data))

    def test_threads_draw_side_by_side(self):
        book = os.path.join(support.SAMPLES, CHART_SHEET_SAMPLE)
        results = []
        threads = [threading.Thread(target=lambda: results.append(plotvane.render(book))) for _ in range(3)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        expected = plotvane.render(book)
        self.assertEqual([[support.digest(c.data) for c in r] for r in results],
                         [[support.digest(c.data) for c in expected]] * 3)


class ExportTest(support.TempFolderTest):
    def test_writes_and_returns_what_the_export_program_does(self):
        program_books = self.copy_samples("program")
        module_books = self.copy_samples("module")
        broken = os.path.join(self.folder, "module", "Broken.xlsx")
        with open(broken, "wb") as f:
            f.write(b"not a workbook")
        with open(os.path.join(self.folder, "program", "Broken.xlsx"), "wb") as f:
            f.write(b"not a workbook")
        for name in ("program-out", "module-out"):
            os.makedirs(os.path.join(self.folder, name))

        code, lines = self.run_export_program(["--out", os.path.join(self.folder, "program-out"), "--json", "-"]
                                              + program_books + [os.path.join(self.folder, "program", "Broken.xlsx")])
        self.assertEqual(code, 1)
        records = plotvane.export(module_books + [broken], os.path.join(self.folder, "module-out"), jobs=2)

        def same(text):
            return text.replace(os.path.join(self.folder, "program"), os.path.join(self.folder, "module"))

        self.assertEqual(records, [support.json_record(same(line)) for line in lines.splitlines()])
        self.assertEqual(records[-1]["type"], "error")
        self.assertEqual(records[-1]["workbook"], broken)
        self.assertEqual(support.files_of(os.path.join(self.folder, "module-out")),
                         support.files_of(os.path.join(self.folder, "program-out")))
        self.assertEqual(support.files_of(os.path.join(self.folder, "module")),
                         {same(k): v for k, v in support.files_of(os.path.join(self.folder, "program")).items()})

    def test_options_reach_the_command(self):
        [book] = [b for b in self.copy_samples("books") if b.endswith("Quarterly Sales.xlsx")]
        self.assertEqual(plotvane.export([], self.folder), [])
        records = plotvane.export(book, self.folder, format="png", scale=0.5, jobs=1)
        self.assertEqual([os.path.basename(r["file"]) for r in records], ["Quarterly Sales 1-1.png"])
        [chart] = plotvane.render(book)
        self.assertEqual((records[0]["width"], records[0]["height"]),
                         (round(chart.width / 2), round(chart.height / 2)))

    def test_names_the_version_of_the_export_program(self):
        _, version = self.run_export_program(["--version"])
        self.assertEqual(version.split(), ["plotvane-export", plotvane.__version__])

    def test_refuses_a_missing_folder_and_wrong_options(self):
        book = os.path.join(support.SAMPLES, "Quarterly Sales.xlsx")
        with self.assertRaises(FileNotFoundError):
            plotvane.export([book], os.path.join(self.folder, "nowhere"))
        for options, error in [({"jobs": 0}, ValueError), ({"jobs": "2"}, TypeError), ({"format": "bmp"}, ValueError)]:
            with self.subTest(options=options):
                with self.assertRaises(error):
                    plotvane.export([book], self.folder, **options)
        self.assertEqual(os.listdir(self.folder), [])


if __name__ == "__main__":
    support.main()
