// Exporting charts in-process: a workbook with five charts of 1,000 points, and a workbook whose
// 100 MB of sheet data the export must not load because its charts have caches. Also drawing and
// encoding one everyday chart, and every chart of the corpus of real workbooks, each beside
// libjpeg-turbo encoding the same images alone.
#include "engine/Workbook.h"
#include "engine/output/JpegWriter.h"
#include "engine/render/ChartRenderer.h"
#include "platform/ImageSettings.h"

#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <zip.h>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;
using namespace plotvane::engine::model;
using namespace plotvane::engine::output;
using namespace plotvane::engine::package;
using namespace plotvane::engine::render;

namespace {

QTemporaryDir* workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + u"/plotvane-bench-XXXXXX"_s);
    return &dir;
}

QList<double> wave(int n)
{
    QList<double> v;
    for (int i = 0; i < n; ++i)
        v.append(100 + 50 * std::sin(i / 25.0) + (i % 7));
    return v;
}

QString fiveChartWorkbook()
{
    const QString path = workDir()->filePath(u"five charts.xlsx"_s);
    if (!QFile::exists(path))
        plotvane::test::writeZip(path, plotvane::test::minimalWorkbook(plotvane::test::columnChartXml(wave(1000)), 5));
    return path;
}

// Writes the big workbook: a worksheet of about 100 MB of cells (610,000 rows of four
// cells) and two charts whose series have caches. Runs in a child process so that its memory
// does not count towards the export's peak.
int generateBigWorkbook(const QString& path)
{
    const QString sheetPath = path + u".sheet.xml"_s;
    {
        QFile sheet(sheetPath);
        if (!sheet.open(QIODevice::WriteOnly))
            return 1;
        sheet.write(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetFormatPr defaultRowHeight="15"/><sheetData>)");
        QByteArray chunk;
        for (int r = 1; r <= 610000; ++r) {
            const QByteArray n = QByteArray::number(r);
            chunk += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\"><v>"
                     + QByteArray::number(r * 0.5) + "</v></c><c r=\"C" + n + "\" t=\"str\"><v>item " + n
                     + "</v></c><c r=\"D" + n + "\"><v>3.14159</v></c></row>";
            if (chunk.size() > (1 << 20)) {
                sheet.write(chunk);
                chunk.clear();
            }
        }
        sheet.write(chunk + "</sheetData><drawing r:id=\"rId1\"/></worksheet>");
    }
    auto parts = plotvane::test::minimalWorkbook(plotvane::test::columnChartXml(wave(1000)), 2);
    plotvane::test::removePart(&parts, u"xl/worksheets/sheet1.xml"_s);
    if (!plotvane::test::writeZip(path, parts))
        return 1;
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &code);
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(sheetPath).constData(), 0, -1);
    if (!archive || !source || zip_file_add(archive, "xl/worksheets/sheet1.xml", source, ZIP_FL_OVERWRITE) < 0)
        return 1;
    const int closed = zip_close(archive);
    QFile::remove(sheetPath);
    return closed == 0 ? 0 : 1;
}

QString bigWorkbook()
{
    const QString path = workDir()->filePath(u"big sheet.xlsx"_s);
    if (!QFile::exists(path))
        QProcess::execute(QCoreApplication::applicationFilePath(), {u"--generate"_s, path});
    return path;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Opens the workbook, counts its charts and exports each, as one workbook's export does.
void exportAll(benchmark::State& state, const QString& path)
{
    const QString out = workDir()->filePath(u"out"_s);
    QDir().mkpath(out);
    int images = 0;
    for (auto _ : state) {
        QString error;
        auto workbook = Workbook::open(path, &error);
        if (!workbook) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        for (int w = 1; w <= workbook->worksheetCount(); ++w) {
            const int count = workbook->chartObjectCount(w, &error);
            for (int c = 1; c <= count; ++c) {
                if (!workbook->exportChartObject(w, c, out + u"/chart %1-%2.jpg"_s.arg(w).arg(c), u"JPEG"_s, &error)) {
                    state.SkipWithError(error.toUtf8().constData());
                    return;
                }
                ++images;
            }
        }
    }
    state.counters[u"images"_s.toStdString()] = benchmark::Counter(images, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = peakMegabytes();
}

void BM_FiveChartsOf1000Points(benchmark::State& state)
{
    exportAll(state, fiveChartWorkbook());
}
BENCHMARK(BM_FiveChartsOf1000Points)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChartsBeside100MBOfSheetData(benchmark::State& state)
{
    const QString path = bigWorkbook();
    state.counters["file_MB"] = QFileInfo(path).size() / 1048576.0;
    exportAll(state, path);
}
BENCHMARK(BM_ChartsBeside100MBOfSheetData)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One everyday chart (a column chart of twelve points at its size on the sheet), loaded once.
const LoadedChart& everydayChart()
{
    static LoadedChart chart = [] {
        const QString path = workDir()->filePath(u"everyday.xlsx"_s);
        plotvane::test::writeZip(path, plotvane::test::minimalWorkbook(plotvane::test::columnChartXml(wave(12)), 1));
        LoadedChart loaded;
        QString error;
        auto workbook = Workbook::open(path, &error);
        if (workbook)
            workbook->loadChartObject(1, 1, &loaded, &error);
        return loaded;
    }();
    return chart;
}

// Drawing the chart and writing it as JPEG, as each export does.
void BM_RenderAndEncodeChart(benchmark::State& state)
{
    const LoadedChart& chart = everydayChart();
    const QString out = workDir()->filePath(u"everyday.jpg"_s);
    QString error;
    for (auto _ : state) {
        const QImage image = renderChartImage(chart.chart, chart.size);
        if (!writeJpeg(image, out, plotvane::platform::DefaultJpegQuality, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["pixels"] = double(chart.size.width()) * chart.size.height();
}
BENCHMARK(BM_RenderAndEncodeChart)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// The yardstick: libjpeg-turbo encoding (and writing) the same number of pixels, already drawn.
void BM_EncodeOnlySamePixels(benchmark::State& state)
{
    const LoadedChart& chart = everydayChart();
    const QImage image = renderChartImage(chart.chart, chart.size);
    const QString out = workDir()->filePath(u"encode-only.jpg"_s);
    QString error;
    for (auto _ : state) {
        if (!writeJpeg(image, out, plotvane::platform::DefaultJpegQuality, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["pixels"] = double(image.width()) * image.height();
}
BENCHMARK(BM_EncodeOnlySamePixels)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Every chart object of the corpus of real workbooks, loaded once (none when it is absent).
const QList<LoadedChart>& corpusCharts()
{
    static const QList<LoadedChart> charts = [] {
        QList<LoadedChart> out;
        QDirIterator it(QStringLiteral(PLOTVANE_CORPUS_DIR), {u"*.xls*"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QString error;
            auto workbook = Workbook::open(it.next(), &error);
            for (int w = 1; workbook && w <= workbook->worksheetCount(); ++w)
                for (int c = 1; c <= workbook->chartObjectCount(w, &error); ++c) {
                    LoadedChart loaded;
                    if (workbook->loadChartObject(w, c, &loaded, &error))
                        out.append(loaded);
                }
        }
        return out;
    }();
    return charts;
}

// Drawing and encoding every corpus chart: all chart types and features as real workbooks use them.
void BM_RenderAndEncodeCorpus(benchmark::State& state)
{
    const QList<LoadedChart>& charts = corpusCharts();
    if (charts.isEmpty())
        state.SkipWithError("no corpus beside the project");
    const QString out = workDir()->filePath(u"corpus.jpg"_s);
    QString error;
    double pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        for (const LoadedChart& chart : charts) {
            const QImage image = renderChartImage(chart.chart, chart.size);
            pixels += double(image.width()) * image.height();
            if (!writeJpeg(image, out, plotvane::platform::DefaultJpegQuality, &error))
                state.SkipWithError(error.toUtf8().constData());
        }
    }
    state.counters["charts"] = double(charts.size());
    state.counters["pixels"] = pixels;
}
BENCHMARK(BM_RenderAndEncodeCorpus)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The yardstick for the corpus: encoding the same images, already drawn.
void BM_EncodeOnlyCorpus(benchmark::State& state)
{
    QList<QImage> images;
    for (const LoadedChart& chart : corpusCharts())
        images.append(renderChartImage(chart.chart, chart.size));
    if (images.isEmpty())
        state.SkipWithError("no corpus beside the project");
    const QString out = workDir()->filePath(u"corpus-encode-only.jpg"_s);
    QString error;
    for (auto _ : state)
        for (const QImage& image : images)
            if (!writeJpeg(image, out, plotvane::platform::DefaultJpegQuality, &error))
                state.SkipWithError(error.toUtf8().constData());
    state.counters["charts"] = double(images.size());
}
BENCHMARK(BM_EncodeOnlyCorpus)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0)
        return generateBigWorkbook(QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
