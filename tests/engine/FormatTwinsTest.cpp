// Workbooks the shared corpus holds in two or three formats (legacy/sheetjs-2013/ holds Excel
// 97-2003 workbooks that Excel 2013 saved again as .xlsb): the same chart must come out the
// same in every format, in its model (size, data, title, legend, axes) and in its picture.
// Twins are found by base name over the whole corpus ("apachepoi_15573.xls.xlsb" is the twin of
// "15573.xls"), so a workbook added in a second format is checked without a change here.
#include "engine/Workbook.h"
#include "engine/render/ChartRenderer.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;

namespace {

QString corpusDir()
{
    return QStringLiteral(PLOTVANE_SOURCE_DIR "/../shared/corpus");
}

// What differs between twins, each with why: where Excel itself gives the formats differently,
// and what this program does not draw the same yet. Each entry names a workbook (its path in
// the corpus), a chart ("" for all of them), what is let through ("size", "look" or "unread")
// and, for a look, the distance it must still stay under, so that it cannot grow unseen.
struct Difference
{
    const char* workbook;
    const char* chart;
    const char* what;
    double limit;
    const char* why;
};

const Difference knownDifferences[] = {
    {"legacy/sheetjs/BlankSheetTypes.xls", "chart sheet 1", "size", 0,
     "Excel differs: an .xls chart sheet is sized by its printed page (912 x 624 px; its CHART record says 911 x "
     "623), where Excel writes a chart part's sheet 10 px smaller each way in its anchor (901 x 613)"},
    {"legacy/sheetjs-biff5/pivot_table_test.xls", "", "unread", 0,
     "an Excel 5.0/95 workbook, a format older than Excel 97: refused with an error that says so"},
    {"legacy/poi/15573.xls", "worksheet 2 chart 1", "look", 14,
     "Excel differs: the .xls gives its plot area as the box of the axes with their labels (POS); Excel 2013 saved "
     "it as an inner plot of its own reckoning, leaving about 31, 16, 9 and 35 px round it where this program's "
     "labels take 26, 7, 6 and 26, so the grey plot is a little larger (12.3; 16.9 with the plot laid out "
     "automatically)"},
    {"legacy/poi/45784.xls", "worksheet 1 chart 1", "look", 11,
     "Excel differs: the plot area's POS box against Excel 2013's inner plot, as for 15573 (9.4; 14.0 "
     "without the box)"},
    {"legacy/poi/WithThreeCharts.xls", "worksheet 3 chart 1", "look", 14,
     "not drawn the same yet: the two areas' fills are OfficeArt scheme colours (GELFRAME colour 0x0800003C and "
     "0x0800003E, shaded) that Excel 2013 shows as the theme's accents 2 and 1; the reader keeps AREAFORMAT's "
     "palette colours 993300 and 333399"},
};

const Difference* knownDifference(const QString& workbook, const QString& chart, const char* what)
{
    for (const Difference& d : knownDifferences)
        if (workbook == QLatin1String(d.workbook) && (!*d.chart || chart == QLatin1String(d.chart))
            && qstrcmp(d.what, what) == 0)
            return &d;
    return nullptr;
}

// The name twins share: the file name without the "apachepoi_" of sheetjs-2013/ and without its
// extensions (".xls.xlsb" included), in lower case.
QString twinName(const QString& path)
{
    QString name = QFileInfo(path).fileName().toLower();
    if (name.startsWith(u"apachepoi_"_s))
        name = name.mid(10);
    for (bool cut = true; cut;) {
        cut = false;
        for (const QString& ext : {u".xlsx"_s, u".xlsm"_s, u".xlsb"_s, u".xls"_s})
            if (name.endsWith(ext)) {
                name.chop(ext.size());
                cut = true;
            }
    }
    return name;
}

// The workbooks of the corpus in more than one format, by twin name, each list in path order.
std::map<QString, QStringList> twinsOfCorpus()
{
    std::map<QString, QStringList> byName;
    QDirIterator it(corpusDir(), {u"*.xls"_s, u"*.xlsx"_s, u"*.xlsm"_s, u"*.xlsb"_s}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        byName[twinName(path)].append(QDir(corpusDir()).relativeFilePath(path));
    }
    std::map<QString, QStringList> twins;
    for (auto& [name, paths] : byName)
        if (paths.size() > 1) {
            paths.sort();
            twins[name] = paths;
        }
    return twins;
}

// What a chart must keep in every format its workbook is saved in: its groups and their
// series' names and data, its title, legend and axes. One line per fact, so that a difference
// names itself.
QStringList describe(const model::Chart& c)
{
    QStringList lines;
    lines << u"title %1 '%2'"_s.arg(c.title.present).arg(c.title.text);
    lines << u"legend %1 %2"_s.arg(c.legend.present).arg(int(c.legend.pos));
    for (const model::ChartGroup& g : c.groups) {
        lines << u"group %1 %2 %3 vary %4"_s.arg(chartTypeName(g.type))
                     .arg(int(g.barDir))
                     .arg(int(g.grouping))
                     .arg(g.varyColors);
        for (const model::Series& s : g.series) {
            QStringList values;
            for (const std::optional<double>& v : s.values.numbers)
                values << (v ? QString::number(*v, 'g', 12) : u"-"_s);
            // General is no format, whether a reader names it or not.
            const QString format =
                s.values.formatCode.compare(u"General"_s, Qt::CaseInsensitive) == 0 ? QString() : s.values.formatCode;
            lines << u"  series '%1' values %2 in '%3'"_s.arg(s.title(), values.join(u' '), format);
            lines << u"  categories %1"_s.arg(s.categories.text.join(u'|'));
            lines << u"  labels %1%2%3%4 trendlines %5 error bars %6"_s.arg(s.labels.showVal)
                         .arg(s.labels.showPercent)
                         .arg(s.labels.showCatName)
                         .arg(s.labels.showSerName)
                         .arg(s.trendlines.size())
                         .arg(s.errorBars.size());
        }
    }
    for (const model::Axis& a : c.axes)
        lines << u"axis %1 at %2 deleted %3 min %4 max %5 unit %6 log %7"_s.arg(int(a.kind))
                     .arg(int(a.pos))
                     .arg(a.deleted)
                     .arg(a.min ? QString::number(*a.min) : u"auto"_s)
                     .arg(a.max ? QString::number(*a.max) : u"auto"_s)
                     .arg(a.majorUnit ? QString::number(*a.majorUnit) : u"auto"_s)
                     .arg(a.logBase);
    return lines;
}

struct NamedChart
{
    QString name; // "worksheet 1 chart 2", "chart sheet 1"
    LoadedChart loaded;
};

// Every chart of \a book, chart objects then chart sheets.
QList<NamedChart> chartsOf(Workbook& book)
{
    QList<NamedChart> charts;
    QString error;
    for (int w = 1; w <= book.worksheetCount(); ++w)
        for (int c = 1; c <= book.chartObjectCount(w, &error); ++c) {
            NamedChart chart{u"worksheet %1 chart %2"_s.arg(w).arg(c), {}};
            EXPECT_TRUE(book.loadChartObject(w, c, &chart.loaded, &error)) << error.toStdString();
            charts.append(chart);
        }
    for (int k = 1; k <= book.chartSheetCount(); ++k) {
        NamedChart chart{u"chart sheet %1"_s.arg(k), {}};
        EXPECT_TRUE(book.loadChartSheet(k, &chart.loaded, &error)) << error.toStdString();
        charts.append(chart);
    }
    return charts;
}

// How far two pictures of a chart drawn at one size differ: the mean difference of their
// colour channels (0 to 255) after both are shrunk to a quarter, so that a line a pixel to the
// side or text set a little differently counts for little, and a missing legend, a colour
// of its own or a plot of another size for much.
double lookDistance(const QImage& a, const QImage& b)
{
    const QSize small(std::max(1, a.width() / 4), std::max(1, a.height() / 4));
    const QImage x =
        a.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const QImage y =
        b.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < small.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < small.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                   + std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return sum / (3.0 * small.width() * small.height());
}

// Twins look alike when their pictures differ by less than this (measured: at most 3.4, for
// WithThreeCharts' exploded pie, whose slices Excel 2013 placed a pixel or two apart).
constexpr double LookAlike = 5;

// The twins of the corpus: the same number of charts, each of the same model, within 2 px of
// the same size, and alike to the eye when drawn at one size. A fault in any reader's cells,
// formats, anchors or chart records shows here.
TEST(FormatTwins, everyChartComesOutTheSameInEveryFormat)
{
    if (!QFileInfo::exists(corpusDir()))
        GTEST_SKIP() << "the shared corpus is not here (" << corpusDir().toStdString() << ")";
    const std::map<QString, QStringList> twins = twinsOfCorpus();
    ASSERT_GE(twins.size(), 5u) << "the corpus holds 15573, 45784, BlankSheetTypes, WithChart and WithThreeCharts in "
                                   "more than one format";
    int pairs = 0;
    for (const auto& [name, paths] : twins) {
        // The first format a chart part stands in (.xlsb, .xlsm, .xlsx) is what the others are
        // held to.
        QStringList ordered = paths;
        std::stable_partition(ordered.begin(), ordered.end(), [](const QString& p) { return !p.endsWith(u".xls"_s); });
        const QString& reference = ordered.first();
        QString error;
        auto theirs = Workbook::open(corpusDir() + u'/' + reference, &error);
        ASSERT_TRUE(theirs) << error.toStdString();
        const QList<NamedChart> expected = chartsOf(*theirs);
        for (const QString& path : ordered.mid(1)) {
            SCOPED_TRACE((path + u" against "_s + reference).toStdString());
            auto ours = Workbook::open(corpusDir() + u'/' + path, &error);
            if (knownDifference(path, {}, "unread")) {
                EXPECT_FALSE(ours) << "an unreadable twin says why";
                EXPECT_FALSE(error.isEmpty());
                continue;
            }
            ASSERT_TRUE(ours) << error.toStdString();
            const QList<NamedChart> actual = chartsOf(*ours);
            ASSERT_EQ(actual.size(), expected.size());
            ++pairs;
            for (int i = 0; i < actual.size(); ++i) {
                const NamedChart& a = actual[i];
                const NamedChart& e = expected[i];
                SCOPED_TRACE(a.name.toStdString());
                ASSERT_EQ(a.name, e.name);
                EXPECT_EQ(describe(a.loaded.chart).join(u'\n').toStdString(),
                          describe(e.loaded.chart).join(u'\n').toStdString());
                const QSize gap = a.loaded.size - e.loaded.size;
                if (!knownDifference(path, a.name, "size")) {
                    EXPECT_TRUE(std::abs(gap.width()) <= 2 && std::abs(gap.height()) <= 2)
                        << a.loaded.size.width() << " x " << a.loaded.size.height() << " against "
                        << e.loaded.size.width() << " x " << e.loaded.size.height();
                }
                // Both drawn at the reference's size, so that the look is compared alone.
                const QSize size = e.loaded.size.expandedTo(QSize(1, 1));
                const double distance = lookDistance(render::renderChartImage(a.loaded.chart, size),
                                                     render::renderChartImage(e.loaded.chart, size));
                std::cout << "[ INFO     ] " << path.toStdString() << " " << a.name.toStdString() << ": look distance "
                          << distance << std::endl;
                const Difference* known = knownDifference(path, a.name, "look");
                EXPECT_LT(distance, known ? known->limit : LookAlike)
                    << (known ? known->why : "the pictures differ to the eye");
            }
        }
    }
    EXPECT_GE(pairs, 6) << "every twin of the corpus is compared";
}

} // namespace
