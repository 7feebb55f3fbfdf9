// Exporting: the JPEG writer, the export calls' errors, clamped sizes and scales, and what the images show.
#include "engine/Workbook.h"
#include "engine/output/JpegWriter.h"
#include "engine/render/Approximations.h"
#include "engine/render/ChartRenderer.h"
#include "engine/render/series/DataLabelPainter.h"
#include "engine/render/series/PiePainter.h"

#include "RenderFixtures.h"
#include "WorkbookFixture.h"
#include "ZipWriter.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plotvane::engine;
using namespace plotvane::engine::model;
using namespace plotvane::engine::output;
using namespace plotvane::engine::package;
using namespace plotvane::engine::render;
using namespace plotvane::engine::render::series;
using plotvane::test::Parts;
using plotvane::test::pixelsNear;

namespace {

class ExportTest : public plotvane::test::WorkbookFixture
{
protected:
    std::unique_ptr<Workbook> columnWorkbook()
    {
        return open(plotvane::test::minimalWorkbook(plotvane::test::columnChartXml({3, 1, 2})));
    }
};

TEST_F(ExportTest, writesAJpegOfTheChartsSize)
{
    auto workbook = columnWorkbook();
    const QString image = m_dir.file(u"Book 1-1.jpg"_s);
    QString error;
    ASSERT_TRUE(workbook->exportChartObject(1, 1, image, u"jpeg"_s, &error)) << error.toStdString();
    QImageReader reader(image, "jpeg");
    EXPECT_EQ(reader.size(), QSize(512, 300));
    // Nothing but the image is left in the folder.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{u"Book 1-1.jpg"_s, u"book.xlsx"_s}));
}

TEST_F(ExportTest, replacesAnExistingImage)
{
    auto workbook = columnWorkbook();
    const QString image = m_dir.write(u"old.jpg"_s, "not a picture");
    QString error;
    ASSERT_TRUE(workbook->exportChartObject(1, 1, image, u"JPEG"_s, &error)) << error.toStdString();
    EXPECT_FALSE(QImageReader(image, "jpeg").read().isNull());
}

TEST_F(ExportTest, failsForOtherFormatsAndMissingObjects)
{
    auto workbook = columnWorkbook();
    QString error;
    EXPECT_FALSE(workbook->exportChartObject(1, 1, m_dir.file(u"a.gif"_s), u"GIF"_s, &error));
    EXPECT_EQ(error, u"\"book.xlsx\": worksheet 1 'Sheet1' chart 1 cannot be exported in the format \"GIF\"; JPEG, "
                     "PNG, SVG and PDF are supported"_s);
    EXPECT_FALSE(workbook->exportChartObject(2, 1, m_dir.file(u"a.jpg"_s), u"JPEG"_s, &error));
    EXPECT_EQ(error, u"\"book.xlsx\" has no worksheet 2 (it has 1)"_s);
    EXPECT_EQ(workbook->chartObjectCount(0, &error), -1);
    EXPECT_FALSE(workbook->exportChartSheet(1, m_dir.file(u"a.jpg"_s), u"JPEG"_s, &error));
    EXPECT_EQ(error, u"\"book.xlsx\" has no chart sheet 1 (it has 0)"_s);
    EXPECT_FALSE(QFile::exists(m_dir.file(u"a.gif"_s)));
}

TEST_F(ExportTest, anUnwritableFolderGivesTheFileSystemsReason)
{
    auto workbook = columnWorkbook();
    QString error;
    const QString missing = m_dir.file(u"no such folder/chart.jpg"_s);
    EXPECT_FALSE(workbook->exportChartObject(1, 1, missing, u"JPEG"_s, &error));
    EXPECT_TRUE(
        error.startsWith(u"\"book.xlsx\": worksheet 1 'Sheet1' chart 1 cannot be written to "_s + missing + u": "_s))
        << error.toStdString();
    EXPECT_GT(error.size(), 80);
    // A folder that is a file.
    const QString file = m_dir.write(u"plain"_s, "x");
    EXPECT_FALSE(workbook->exportChartObject(1, 1, file + u"/chart.jpg"_s, u"JPEG"_s, &error));
    EXPECT_FALSE(QFile::exists(file + u"/chart.jpg"_s));
}

TEST_F(ExportTest, absurdAnchorsAreClampedAndSaidSo)
{
    Parts parts = plotvane::test::minimalWorkbook(plotvane::test::columnChartXml({1, 2}));
    for (auto& [name, bytes] : parts)
        if (name == u"xl/drawings/drawing1.xml"_s)
            bytes.replace("<xdr:col>8</xdr:col>", "<xdr:col>16383</xdr:col>")
                .replace("<xdr:row>15</xdr:row>", "<xdr:row>99999999</xdr:row>");
    auto workbook = open(parts);
    const QString image = m_dir.file(u"huge.jpg"_s);
    QString error;
    Issues issues;
    ASSERT_TRUE(workbook->exportChartObject(1, 1, image, u"JPEG"_s, &error, &issues)) << error.toStdString();
    const QSize size = QImageReader(image, "jpeg").size();
    EXPECT_LE(size.width(), Workbook::MaxImageSide);
    EXPECT_LE(size.height(), Workbook::MaxImageSide);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].text,
              u"worksheet 1 'Sheet1' chart 1 is 1048512 x 20971500 pixels on the sheet; it was exported at "
              "204 x 4096, the largest size supported"_s);
    // The issue belongs to the chart exported, as the chart host passes it on.
    EXPECT_EQ(issues[0].severity, Issue::Severity::Warning);
    EXPECT_EQ(issues[0].chart, plotvane::platform::ChartId::onWorksheet(1, 1));
}

TEST_F(ExportTest, aScaleBeyondTheLargestImageIsCutDownAndSaidSo)
{
    Parts parts = plotvane::test::minimalWorkbook(plotvane::test::columnChartXml({1, 2}));
    for (auto& [name, bytes] : parts)
        if (name == u"xl/drawings/drawing1.xml"_s)
            bytes.replace("<xdr:col>8</xdr:col>", "<xdr:col>20</xdr:col>");
    auto workbook = open(parts);
    QString error;
    Issues issues;
    QSize written;
    ASSERT_TRUE(
        workbook->exportChartObject(1, 1, m_dir.file(u"wide.png"_s), u"PNG"_s, &error, &issues, {8.0, 90}, &written))
        << error.toStdString();
    EXPECT_EQ(written.width(), Workbook::MaxScaledSide);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(issues[0].text.startsWith(u"worksheet 1 'Sheet1' chart 1 was drawn at "_s))
        << issues[0].text.toStdString();
    EXPECT_TRUE(issues[0].text.endsWith(u"instead of 8 times, as no side of an image may be longer than 8192 pixels"_s))
        << issues[0].text.toStdString();
}

TEST_F(ExportTest, aScaleThatIsNoSizeIsRefused)
{
    auto workbook = columnWorkbook();
    QString error;
    EXPECT_FALSE(workbook->exportChartObject(1, 1, m_dir.file(u"a.png"_s), u"PNG"_s, &error, nullptr, {0.0, 90}));
    EXPECT_EQ(error, u"\"book.xlsx\": worksheet 1 'Sheet1' chart 1 cannot be exported at the scale 0"_s);
    EXPECT_FALSE(QFile::exists(m_dir.file(u"a.png"_s)));
}

TEST(JpegWriterTest, flattensTransparencyOntoWhite)
{
    QImage transparent(40, 30, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QByteArray jpeg;
    QString error;
    ASSERT_TRUE(encodeJpeg(transparent, 90, &jpeg, &error)) << error.toStdString();
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(jpeg, "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(40, 30));
    EXPECT_GE(qGray(decoded.pixel(20, 15)), 250);
}

TEST(JpegWriterTest, keepsColoursInEveryPixelFormat)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        QImage image(16, 16, format);
        image.fill(QColor(200, 30, 40));
        QByteArray jpeg;
        QString error;
        ASSERT_TRUE(encodeJpeg(image, 95, &jpeg, &error)) << error.toStdString();
        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(jpeg, "JPEG"));
        const QColor c = decoded.pixelColor(8, 8);
        EXPECT_NEAR(c.red(), 200, 6) << format;
        EXPECT_NEAR(c.green(), 30, 6) << format;
        EXPECT_NEAR(c.blue(), 40, 6) << format;
    }
}

TEST(JpegWriterTest, anEmptyImageIsAnError)
{
    QByteArray jpeg;
    QString error;
    EXPECT_FALSE(encodeJpeg(QImage(), 90, &jpeg, &error));
    EXPECT_FALSE(error.isEmpty());
}

using plotvane::test::columnChart;
using plotvane::test::pieChart;

TEST(RenderTest, columnsGrowWithTheirValues)
{
    const Chart chart = columnChart({1, 4});
    const QImage image = renderChartImage(chart, QSize(400, 300));
    const QColor accent1 = chart.theme.accent[0];
    const int left = pixelsNear(image, accent1, QRect(0, 0, 200, 300));
    const int right = pixelsNear(image, accent1, QRect(200, 0, 200, 300));
    EXPECT_GT(left, 200);
    EXPECT_NEAR(double(right) / left, 4.0, 0.6);
}

TEST(RenderTest, anAreaSpansThePlotWhenItsValueAxisCrossesMidCategory)
{
    // Where the key axis sits is said by the value axis that crosses it: "between" centres the
    // points in their categories, "midCat" puts them on the edges, so the area fills the plot.
    Chart chart = columnChart({4, 4, 4});
    chart.groups[0].type = ChartType::Area;
    chart.groups[0].grouping = Grouping::Standard;
    const QColor accent1 = chart.theme.accent[0];
    const int between = pixelsNear(renderChartImage(chart, QSize(400, 300)), accent1);
    chart.axes[1].crossBetween = false;
    const int onTicks = pixelsNear(renderChartImage(chart, QSize(400, 300)), accent1);
    EXPECT_NEAR(double(onTicks) / between, 1.5, 0.1);
}

TEST(RenderTest, drawsIntoTheGivenRectOnly)
{
    const Chart chart = columnChart({2, 3});
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    renderChart(&painter, QRectF(100, 50, 150, 100), chart);
    painter.end();
    EXPECT_EQ(image.pixelColor(50, 20), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(280, 180), QColor(Qt::black));
    EXPECT_GT(pixelsNear(image, chart.theme.accent[0], QRect(100, 50, 150, 100)), 50);
}

TEST(RenderTest, pieSlicesShareTheCircleByValue)
{
    const Chart chart = pieChart(ChartType::Pie, {3, 1});
    const QImage image = renderChartImage(chart, QSize(300, 300));
    const double first = pixelsNear(image, chart.theme.accent[0]);
    const double second = pixelsNear(image, chart.theme.accent[1]);
    EXPECT_NEAR(first / second, 3.0, 0.3);
    const QList<std::pair<double, double>> slices = pieSlices({3.0, std::nullopt, -2.0, 1.0}, 90);
    EXPECT_EQ(slices, (QList<std::pair<double, double>>{{90, 270}, {360, 0}, {360, 0}, {360, 90}}));
}

TEST(RenderTest, theChartAreaShowsThroughADoughnutsHole)
{
    Chart chart = pieChart(ChartType::Doughnut, {1, 1});
    chart.chartArea.fill = QColor(0x20, 0xA0, 0x20);
    const QImage image = renderChartImage(chart, QSize(300, 300));
    const PieGeometry pie = PieGeometry::of(chart.groups[0], QRectF(0, 0, 300, 300));
    ASSERT_GT(pie.hole, 10);
    // Inside the hole lies the chart area; between hole and rim, the slices.
    EXPECT_EQ(pixelsNear(image, *chart.chartArea.fill, QRect(140, 140, 20, 20)), 400);
    EXPECT_GT(pixelsNear(image, chart.theme.accent[0]) + pixelsNear(image, chart.theme.accent[1]), 10000);
}

TEST(RenderTest, chartTypesDrawnOnlyInPartAreReported)
{
    // Surfaces, pies of pie and up/down bars are drawn; a 3-D surface in depth.
    Chart chart = columnChart({1, 2});
    chart.groups[0].type = ChartType::Surface;
    Issues issues;
    renderChartImage(chart, QSize(300, 200), &issues, u"worksheet 1 'S' chart 1"_s);
    EXPECT_TRUE(issues.isEmpty());
    chart.groups[0].type = ChartType::Surface3D;
    renderChartImage(chart, QSize(300, 200), &issues, u"worksheet 1 'S' chart 1"_s);
    EXPECT_TRUE(issues.isEmpty());
    chart.groups[0].type = ChartType::OfPie;
    renderChartImage(chart, QSize(300, 200), &issues);
    chart.groups[0].type = ChartType::Stock;
    chart.groups[0].upDownBars = true;
    renderChartImage(chart, QSize(300, 200), &issues);
    EXPECT_TRUE(issues.isEmpty());
}

struct LabelCase
{
    const char* what;
    DataLabels labels;
    int point;
    std::optional<double> percent;
    const char* text;
};

class DataLabelTextTest : public testing::TestWithParam<LabelCase>
{};

TEST_P(DataLabelTextTest, showsWhatTheLabelsAskFor)
{
    Series s;
    s.name = {QString(), true, false, QString(), 1, {u"Sales"_s}, {}};
    s.categories = {QString(), true, false, QString(), 2, {u"North"_s, u"South"_s}, {}};
    s.values = {QString(), true, true, u"#,##0"_s, 2, {}, {1234.5, std::nullopt}};
    EXPECT_EQ(dataLabelText(s, GetParam().labels, GetParam().point, GetParam().percent),
              QString::fromUtf8(GetParam().text))
        << GetParam().what;
}

DataLabels shows(bool val, bool cat, bool ser, bool percent, const QString& format = {}, const QString& separator = {})
{
    DataLabels l;
    l.showVal = val;
    l.showCatName = cat;
    l.showSerName = ser;
    l.showPercent = percent;
    l.formatCode = format;
    l.sourceLinked = format.isEmpty();
    l.separator = separator;
    return l;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Labels, DataLabelTextTest, testing::Values(
    LabelCase{"value in the series' format", shows(true, false, false, false), 0, {}, "1,235"},
    LabelCase{"value in the labels' own format", shows(true, false, false, false, u"0.0"_s), 0, {}, "1234.5"},
    LabelCase{"everything, in order", shows(true, true, true, true), 0, 0.25, "Sales, North, 1,235, 25%"},
    LabelCase{"own separator", shows(false, true, false, true, {}, u"\n"_s), 0, 0.5, "North\n50%"},
    LabelCase{"a share in General reads as a percentage", shows(false, false, false, true, u"General"_s), 0, 0.25, "25%"},
    LabelCase{"a blank value shows its other parts", shows(true, true, false, false), 1, {}, "South"},
    LabelCase{"nothing asked", shows(false, false, false, false), 0, {}, ""}));
// clang-format on

TEST(DataLabelTextTest, anUnnamedSeriesIsShownByItsNumber)
{
    Series s;
    s.index = 2;
    s.values = {QString(), true, true, QString(), 1, {}, {7.0}};
    EXPECT_EQ(dataLabelText(s, shows(true, false, true, false), 0, {}), u"Series3, 7"_s);
}

TEST(RenderTest, partsLeftOutOfTheImageAreWarnedOf)
{
    struct Case
    {
        const char* what;
        std::function<void(Chart&)> change;
        QStringList texts;
    };
    const Case cases[] = {
        {"a line over columns shares their axes",
         [](Chart& c) {
             c.groups.append(c.groups[0]);
             c.groups[1].type = ChartType::Line;
         },
         {}},
        {"a pie over a doughnut is drawn",
         [](Chart& c) {
             c.groups[0].type = ChartType::Doughnut;
             c.groups.append(c.groups[0]);
             c.groups[1].type = ChartType::Pie;
         },
         {}},
        {"a radar beside a pie is left out",
         [](Chart& c) {
             c.groups[0].type = ChartType::Pie;
             c.groups.append(c.groups[0]);
             c.groups[1].type = ChartType::Radar;
         },
         {u"the chart group radarChart is not drawn: of several chart groups without axes only the first is drawn yet"_s}},
        {"a data table is drawn", [](Chart& c) { c.dataTable = true; }, {}},
        {"series lines of stacked bars",
         [](Chart& c) { c.groups[0].barSeriesLines = true; },
         {u"series lines between stacked bars are not drawn yet"_s}},
        {"shapes over the chart",
         [](Chart& c) { c.userShapes = true; },
         {u"shapes drawn over the chart are not drawn yet"_s}},
    };
    for (const Case& c : cases) {
        Chart chart = columnChart({1, 2});
        c.change(chart);
        Issues issues;
        renderChartImage(chart, QSize(200, 100), &issues);
        QStringList texts;
        for (const Issue& i : issues) {
            EXPECT_EQ(i.severity, Issue::Severity::Warning) << c.what;
            texts.append(i.text);
        }
        EXPECT_EQ(texts, c.texts) << c.what;
    }
}

TEST(RenderTest, aLabelAtTheChartsEdgeIsMovedInside)
{
    // The last point's label placed to its right would cross the chart's edge; it is drawn
    // whole, as many dark pixels as the same label placed to the left.
    auto darkPixels = [](LabelPos position) {
        Chart chart = columnChart({5, 5});
        chart.groups[0].type = ChartType::Line;
        chart.groups[0].grouping = Grouping::Standard;
        Series& s = chart.groups[0].series[0];
        s.dataLabels = true;
        s.labels.showVal = true;
        s.labels.sourceLinked = false;
        s.labels.formatCode = u"\"WWWWWWWW\""_s;
        s.labels.position = position;
        s.labels.textStyle.size = 14;
        s.labels.textStyle.color = QColor(Qt::black);
        s.pointLabels.insert(0, DataLabels()); // only the last point is labelled
        chart.axes[0].deleted = true;
        chart.axes[1].deleted = true;
        return pixelsNear(renderChartImage(chart, QSize(300, 200)), Qt::black);
    };
    const int left = darkPixels(LabelPos::L);
    ASSERT_GT(left, 200);
    EXPECT_NEAR(double(darkPixels(LabelPos::R)) / left, 1.0, 0.15);
}

TEST(RenderTest, titlesAndLegendsHaveBoxesOnlyWhereTheySetThem)
{
    Chart chart = columnChart({1, 2});
    chart.title.present = true;
    chart.title.text = u"Sales"_s;
    chart.axes[1].title = u"Amount"_s;
    chart.legend.present = true;
    const QRect top(0, 0, 400, 60), left(0, 0, 60, 300), right(300, 0, 100, 300);
    const QImage plain = renderChartImage(chart, QSize(400, 300));
    EXPECT_EQ(pixelsNear(plain, Qt::red, top) + pixelsNear(plain, Qt::green, left), 0);
    EXPECT_EQ(pixelsNear(plain, Qt::blue, right), 0);
    chart.title.shape.fill = QColor(Qt::red);
    chart.axes[1].titleShape.fill = QColor(Qt::green);
    chart.legend.shape.fill = QColor(Qt::blue);
    const QImage boxed = renderChartImage(chart, QSize(400, 300));
    EXPECT_GT(pixelsNear(boxed, Qt::red, top), 300);
    EXPECT_GT(pixelsNear(boxed, Qt::green, left), 300);
    EXPECT_GT(pixelsNear(boxed, Qt::blue, right), 300);
    // A title box filled with a picture is left plain, and said so.
    chart.axes[1].titleShape = {};
    chart.axes[1].titleShape.pictureFill = true;
    Issues issues;
    renderChartImage(chart, QSize(400, 300), &issues);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(issues[0].text, u"shapes filled with a picture are drawn in a plain colour"_s);
}

TEST(RenderTest, aScatterSharingTheCategoriesOfColumnsStandsOnThem)
{
    // x value 2 is the second category: the point stands over the middle column.
    Chart chart = columnChart({0, 3, 0});
    ChartGroup scatter;
    scatter.type = ChartType::Scatter;
    scatter.scatterStyle = ScatterStyle::Marker;
    scatter.axisIds = {1, 2};
    Series s;
    s.index = 1;
    s.categories = {QString(), true, true, QString(), 1, {}, {2.0}};
    s.values = {QString(), true, true, QString(), 1, {}, {6.0}};
    s.marker = MarkerSymbol::Square;
    s.markerSize = 9;
    s.style.fill = QColor(Qt::red);
    s.style.line = QColor(Qt::red);
    scatter.series.append(s);
    chart.groups.append(scatter);
    const QImage image = renderChartImage(chart, QSize(400, 300));
    auto centreX = [&](const QColor& color) {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (pixelsNear(image, color, QRect(x, y, 1, 1))) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : -1.0;
    };
    const double column = centreX(chart.theme.accent[0]);
    ASSERT_GT(column, 0);
    EXPECT_NEAR(centreX(Qt::red), column, 3);
}

// A label linked to its source writes in the cells' format, whatever format it kept from before;
// flat and in depth alike.
TEST(RenderTest, dataLabelsLinkedToTheSourceWriteInItsFormat)
{
    auto drawn = [](ChartType type, const QString& labelFormat, bool linked) {
        Chart chart = columnChart({0.25, 0.5});
        chart.groups[0].type = type;
        Series& s = chart.groups[0].series[0];
        s.values.formatCode = u"0%"_s;
        s.dataLabels = true;
        s.labels.showVal = true;
        s.labels.formatCode = labelFormat;
        s.labels.sourceLinked = linked;
        return renderChartImage(chart, QSize(320, 200));
    };
    for (const ChartType type : {ChartType::Bar, ChartType::Line, ChartType::Bar3D, ChartType::Area3D}) {
        const QImage percent = drawn(type, u"0%"_s, false);
        EXPECT_EQ(drawn(type, u"0.000"_s, true), percent) << int(type) << ": linked, it writes 25%";
        EXPECT_NE(drawn(type, u"0.000"_s, false), percent) << int(type) << ": its own format writes 0.250";
    }
}

// So does a value axis: its labels read 0%, 20%, ... when linked to the cells' "0%", whatever
// format it kept; flat, in depth and round a radar alike.
TEST(RenderTest, valueAxesLinkedToTheSourceWriteInItsFormat)
{
    auto drawn = [](ChartType type, const QString& axisFormat, bool linked) {
        Chart chart = columnChart({0.25, 0.5, 0.75});
        chart.groups[0].type = type;
        chart.groups[0].series[0].values.formatCode = u"0%"_s;
        chart.axes[1].formatCode = axisFormat;
        chart.axes[1].sourceLinked = linked;
        return renderChartImage(chart, QSize(320, 200));
    };
    for (const ChartType type : {ChartType::Bar, ChartType::Bar3D, ChartType::Radar}) {
        const QImage percent = drawn(type, u"0%"_s, false);
        EXPECT_EQ(drawn(type, u"0.000"_s, true), percent) << int(type) << ": linked, it writes 20%";
        EXPECT_NE(drawn(type, u"0.000"_s, false), percent) << int(type) << ": its own format writes 0.200";
    }
}

TEST(RenderTest, featuresNotDrawnYetAreReported)
{
    // A 3-D column chart is drawn in depth, without its error bars.
    Chart chart = columnChart({1, 2});
    chart.groups[0].series[0].errorBars.append(ErrorBars());
    chart.groups[0].type = ChartType::Bar3D;
    Issues issues;
    renderChartImage(chart, QSize(200, 100), &issues, u"chart sheet 1 'C'"_s);
    QStringList texts;
    for (const Issue& i : issues)
        texts.append(i.text);
    EXPECT_EQ(texts, (QStringList{u"chart sheet 1 'C': error bars of 3-D charts are not drawn yet"_s}));

    // Trendlines and error bars of charts without axes, and error bars of 100% stacked charts,
    // are missing from the image: warnings.
    Chart pie = columnChart({1, 2});
    pie.groups[0].type = ChartType::Pie;
    pie.groups[0].series[0].trendlines.append(Trendline());
    pie.groups[0].series[0].errorBars.append(ErrorBars());
    Chart percent = columnChart({1, 2});
    percent.groups[0].grouping = Grouping::PercentStacked;
    percent.groups[0].series[0].errorBars.append(ErrorBars());
    issues.clear();
    renderChartImage(pie, QSize(200, 100), &issues);
    renderChartImage(percent, QSize(200, 100), &issues);
    texts.clear();
    for (const Issue& i : issues) {
        EXPECT_EQ(i.severity, Issue::Severity::Warning) << i.text.toStdString();
        texts.append(i.text);
    }
    EXPECT_EQ(texts, (QStringList{u"trendlines of charts without axes are not drawn yet"_s,
                                  u"error bars of charts without axes are not drawn yet"_s,
                                  u"error bars of 100% stacked charts are not drawn yet"_s}));
}

TEST(RenderTest, approximationsComeInOneOrderWithTheirSeverities)
{
    // A 3-D surface with a trendline, data labels, a picture fill and shapes over it: each kind is
    // reported once, in the order the user reads them, without naming the chart.
    Chart chart = columnChart({1, 2});
    chart.groups[0].type = ChartType::Surface3D;
    chart.groups[0].series[0].trendlines.append(Trendline());
    chart.groups[0].series[0].dataLabels = true;
    chart.plotArea.pictureFill = true;
    chart.userShapes = true;
    QList<std::pair<Issue::Severity, QString>> got;
    for (const Issue& i : approximations(chart))
        got.append({i.severity, i.text});
    using enum Issue::Severity;
    EXPECT_EQ(got, (QList<std::pair<Issue::Severity, QString>>{
                       {Warning, u"trendlines of 3-D charts are not drawn yet"_s},
                       {Warning, u"data labels are not drawn yet"_s},
                       {Warning, u"shapes filled with a picture are drawn in a plain colour"_s},
                       {Warning, u"shapes drawn over the chart are not drawn yet"_s}}));
}

} // namespace
