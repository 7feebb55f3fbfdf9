// The table of values under a plot: what is read of <c:dTable>, which charts show it, what its
// rows hold, the room it takes from the plot and the lines it draws.

#include "engine/render/DataTable.h"
#include "RenderFixtures.h"
#include "engine/reader/ChartPart.h"
#include "engine/render/AxesLayout.h"
#include "engine/render/ChartRenderer.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/Units.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace plotvane::engine::model;
using namespace plotvane::engine::reader;
using namespace plotvane::engine::render;
using namespace plotvane::test;

namespace {

Chart tableChart(const QList<QList<double>>& series, const DataTableFormat& format = {})
{
    Chart chart = columnChart(series.first());
    for (int k = 1; k < series.size(); ++k) {
        Series s = seriesOf(series[k]);
        s.index = s.order = k;
        chart.groups[0].series.append(s);
    }
    chart.dataTable = true;
    chart.dataTableFormat = format;
    return chart;
}

TEST(DataTableTest, readsItsBordersAndKeysWhereTheyAreGiven)
{
    struct Case
    {
        const char* what;
        const char* table;
        DataTableFormat expected;
    };
    const Case cases[] = {
        {"all shown",
         R"(<c:dTable><c:showHorzBorder val="1"/><c:showVertBorder/><c:showOutline val="1"/><c:showKeys val="true"/></c:dTable>)",
         {true, true, true, true, {}, {}}},
        {"missing means hidden",
         R"(<c:dTable><c:showOutline val="1"/></c:dTable>)",
         {false, false, true, false, {}, {}}},
        {"turned off", R"(<c:dTable><c:showHorzBorder val="0"/><c:showKeys val="0"/></c:dTable>)", {}},
    };
    for (const Case& c : cases) {
        const QByteArray xml =
            QByteArray(
                R"(<c:chartSpace xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart><c:plotArea><c:barChart><c:barDir val="col"/></c:barChart>)")
            + c.table + "</c:plotArea></c:chart></c:chartSpace>";
        Chart chart;
        QString error;
        ASSERT_TRUE(parseChartPart(xml, u"xl/charts/chart1.xml"_s, Theme(), &chart, &error)) << error.toStdString();
        EXPECT_TRUE(chart.dataTable) << c.what;
        const DataTableFormat& f = chart.dataTableFormat;
        EXPECT_EQ(f.horzBorder, c.expected.horzBorder) << c.what;
        EXPECT_EQ(f.vertBorder, c.expected.vertBorder) << c.what;
        EXPECT_EQ(f.outline, c.expected.outline) << c.what;
        EXPECT_EQ(f.keys, c.expected.keys) << c.what;
    }
}

TEST(DataTableTest, isShownUnderCategoriesAlongTheBottomOnly)
{
    struct Case
    {
        const char* what;
        ChartType type;
        BarDir dir;
        bool shown;
    };
    const Case cases[] = {
        {"columns", ChartType::Bar, BarDir::Col, true},
        {"lines", ChartType::Line, BarDir::Col, true},
        {"areas", ChartType::Area, BarDir::Col, true},
        {"horizontal bars: categories run down the side", ChartType::Bar, BarDir::Bar, false},
        {"scatter: no categories", ChartType::Scatter, BarDir::Col, false},
        {"pie: no axes", ChartType::Pie, BarDir::Col, false},
    };
    for (const Case& c : cases) {
        Chart chart = tableChart({{1, 2}});
        chart.groups[0].type = c.type;
        chart.groups[0].barDir = c.dir;
        const ChartStyle style(chart);
        EXPECT_EQ(DataTable(chart, style).shown(), c.shown) << c.what;
        chart.dataTable = false;
        EXPECT_FALSE(DataTable(chart, style).shown()) << c.what;
    }
}

TEST(DataTableTest, holdsARowPerSeriesWithItsValuesInTheSeriesFormat)
{
    Chart chart = tableChart({{1.5, 2, 3}, {10, 20, 30}});
    chart.groups[0].series[0].values.formatCode = u"0.00"_s;
    chart.groups[0].series[0].values.numbers[1].reset(); // a blank point
    chart.groups[0].series[1].name.text = {u"Costs"_s};
    chart.groups[0].series[1].categories.text = {u"Jan"_s, u"Feb"_s, u"Mar"_s};
    chart.groups[0].series[1].categories.pointCount = 3;
    const ChartStyle style(chart);
    const DataTable table(chart, style);
    ASSERT_EQ(table.rows().size(), 2);
    EXPECT_EQ(table.categories(), (QStringList{u"Jan"_s, u"Feb"_s, u"Mar"_s}));
    EXPECT_EQ(table.rows()[0].name, u"Series1"_s);
    EXPECT_EQ(table.rows()[0].cells, (QStringList{u"1.50"_s, QString(), u"3.00"_s}));
    EXPECT_EQ(table.rows()[1].name, u"Costs"_s);
    EXPECT_EQ(table.rows()[1].cells, (QStringList{u"10"_s, u"20"_s, u"30"_s}));
    EXPECT_EQ(table.rows()[1].key, seriesFill(style, chart.groups[0].series[1], 2));
}

TEST(DataTableTest, takesTheRoomOfTheCategoryLabelsAndBreaksLongNames)
{
    Chart chart = tableChart({{1, 2}, {3, 4}, {5, 6}});
    const ChartStyle style(chart);
    const DataTable table(chart, style);
    // A row of category names and one per series, each a line of text and a little padding;
    // a name too long for its column takes two lines.
    const double line = QFontMetricsF(style.font({}, 10)).height();
    const double rows = table.height(400);
    EXPECT_GT(rows, 4 * line);
    EXPECT_LT(rows, 4 * line * 1.5);
    Series& s = chart.groups[0].series[0];
    s.categories.text = {u"first quarter"_s, u"b"_s};
    s.categories.pointCount = 2;
    const double narrow = 2 * (QFontMetricsF(style.font({}, 10)).horizontalAdvance(u"quarter"_s) + 10);
    EXPECT_NEAR(DataTable(chart, style).height(narrow) - rows, QFontMetricsF(style.font({}, 10)).lineSpacing(), 1);
    EXPECT_NEAR(DataTable(chart, style).height(400), rows, 1e-9);

    // Laid out in a plot: the category axis shows no labels, the table takes their place.
    const QRectF area(0, 0, 600, 400);
    AxesLayout withTable(chart, style);
    const QRectF plot = withTable.layOut(area, std::nullopt);
    Chart plain = chart;
    plain.dataTable = false;
    AxesLayout without(plain, style);
    const QRectF plainPlot = without.layOut(area, std::nullopt);
    EXPECT_NEAR(plot.bottom(), area.bottom() - withTable.dataTable().height(plot.width()), 1e-6);
    EXPECT_GE(plot.left(), area.left() + withTable.dataTable().leftRoom() - 1e-6);
    EXPECT_GT(plot.left(), plainPlot.left());
    for (const auto& [id, axis] : withTable.axes())
        if (axis->isCategory()) {
            EXPECT_EQ(axis->labelDepth(), 0);
        }
}

// Counts the rows of \a image between \a top and \a bottom whose pixels at columns \a x1 .. \a x2
// are all dark: the horizontal lines drawn across them.
int horizontalLines(const QImage& image, int x1, int x2, int top, int bottom)
{
    int lines = 0;
    for (int y = top; y <= bottom; ++y) {
        bool dark = true;
        for (int x = x1; x <= x2 && dark; ++x)
            dark = qGray(image.pixel(x, y)) < 200;
        lines += dark;
    }
    return lines;
}

TEST(DataTableTest, drawsTheBordersAndKeysItIsAskedFor)
{
    struct Case
    {
        const char* what;
        DataTableFormat format;
        int lines; // across the middle of the table, under the axis line
        bool keys;
    };
    const Case cases[] = {
        {"no borders", {}, 0, false},
        {"lines between the rows", {true, false, false, false, {}, {}}, 2, false},
        {"rows and outline", {true, false, true, false, {}, {}}, 3, false},
        {"keys", {false, false, false, true, {}, {}}, 0, true},
    };
    for (const Case& c : cases) {
        const Chart chart = tableChart({{1, 2}, {3, 4}}, c.format);
        const QImage image = renderChartImage(chart, QSize(480, 320));
        const ChartStyle style(chart);
        AxesLayout layout(chart, style);
        const QRectF plot = layout.layOut(QRectF(7, 7, 466, 306), std::nullopt);
        const DataTable& table = layout.dataTable();
        const int below = int(plot.bottom()) + 3;
        const int bottom = int(plot.bottom() + table.height(plot.width())) + 2;
        // Lines along the whole table, measured in the first category's column.
        const int x1 = int(plot.left()) + 4, x2 = int(plot.left() + plot.width() / 2) - 4;
        int lines = horizontalLines(image, x1, x2, below, bottom);
        // A line may spread over two rows of pixels: count runs.
        int runs = 0;
        for (int y = below; y <= bottom; ++y)
            runs += horizontalLines(image, x1, x2, y, y) && !horizontalLines(image, x1, x2, y - 1, y - 1);
        EXPECT_LE(runs, lines) << c.what;
        EXPECT_EQ(runs, c.lines) << c.what;
        const QRect names(int(plot.left() - table.leftRoom()), below, int(table.leftRoom()), bottom - below);
        EXPECT_EQ(pixelsNear(image, chart.theme.accent[0], names) > 10, c.keys) << c.what;
    }
}

// The picture of a 396 x 217 pt column chart with three series of five values, a legend on the
// right and a table with all its borders: the table's lines lie at 148, 164, 179, 195 and
// 211 pt from the top, its left edge at 17 pt and the plot's left edge at 50 pt.
TEST(DataTableTest, sitsWhereTheSpreadsheetDrawsIt)
{
    Chart chart = tableChart({{1, 2, 3, 4, 5}, {2, 4, 6, 8, 10}, {3, 6, 9, 12, 15}}, {true, true, true, false, {}, {}});
    chart.legend.present = true;
    chart.legend.pos = LegendPos::R;
    const QImage image = renderChartImage(chart, QSize(528, 289));
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 230; }; // lines may be smoothed
    // Down the first category's column, left of its bars, the horizontal lines (each one or two
    // rows of pixels).
    QList<double> lines;
    const int column = int(pointsToPixels(55));
    for (int y = int(pointsToPixels(146)); y < image.height() - 3; ++y)
        if (dark(column, y) && !dark(column, y - 1))
            lines.append(pixelsToPoints(y));
    ASSERT_EQ(lines.size(), 5);
    const double expected[] = {148, 164, 179, 195, 211};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(lines[i], expected[i], 1.5) << i;
    // Along the last series' row, under its text, the name column's left line and the plot's
    // left edge.
    QList<double> edges;
    const int row = int(pointsToPixels(208.5));
    for (int x = 3; x < int(pointsToPixels(60)); ++x)
        if (dark(x, row) && !dark(x - 1, row))
            edges.append(pixelsToPoints(x));
    ASSERT_GE(edges.size(), 2);
    EXPECT_NEAR(edges.first(), 17, 1.5);
    EXPECT_NEAR(edges.last(), 50, 1.5);
}

} // namespace
