// Long lines and crowded bars drawn as what each pixel column shows: the image must stay the one
// that stroking every point or filling every bar draws, within a few levels; and where the
// column drawing cannot stand in for the stroke it draws nothing and says so.
#include "engine/render/series/PixelColumns.h"
#include "engine/render/ChartRenderer.h"
#include "engine/render/series/PointReduction.h"

#include "ManyPointCharts.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace plotvane::engine;
using namespace plotvane::engine::model;
using namespace plotvane::engine::render::series;
using plotvane::test::manyPointChart;
using plotvane::test::ManyPointKind;
using plotvane::test::randomValue;

namespace {

// How far two images of one size differ: the largest difference in any channel of any pixel,
// and the share of pixels that differ by more than 64 (as the golden images are compared).
struct Difference
{
    int largest = 0;
    double share = 0;
};

Difference difference(const QImage& a, const QImage& b)
{
    Difference d;
    qint64 clear = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most =
                std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            d.largest = std::max(d.largest, most);
            clear += most > 64;
        }
    d.share = double(clear) / (qint64(a.width()) * a.height());
    return d;
}

// An image of 300 x 200 pixels, white, with \a draw's drawing on it; \a columns lets the column
// drawing stand in where it can, else everything is drawn as it comes.
QImage picture(const std::function<void(QPainter&)>& draw, bool columns, double scale = 1)
{
    QImage image(int(300 * scale), int(200 * scale), QImage::Format_RGB32);
    image.fill(Qt::white);
    setPointReduction(columns);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    painter.end();
    setPointReduction(true);
    return image;
}

// The drawing of \a draw at four times the size, every point drawn, each block of 4 x 4 pixels
// averaged into one: the share of each pixel the line covers, as a finer rasteriser would find.
// Stroked at 1:1, a path that goes back and forth within a pixel counts the pieces over one
// another and comes out darker than what it covers.
QImage reference(const std::function<void(QPainter&)>& draw, double scale = 1)
{
    const QImage fine = picture(draw, false, 4 * scale);
    QImage image(fine.width() / 4, fine.height() / 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) {
                    const QRgb p = fine.pixel(4 * x + dx, 4 * y + dy);
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            image.setPixel(x, y, qRgb((r + 8) / 16, (g + 8) / 16, (b + 8) / 16));
        }
    return image;
}

// A line of \a n points across 200 pixels, value(i) each, from x = 50.
QList<QPointF> lineOf(int n, const std::function<double(int)>& value)
{
    QList<QPointF> line;
    for (int i = 0; i < n; ++i)
        line.append(QPointF(50 + 200.0 * i / (n - 1), value(i)));
    return line;
}

struct LineCase
{
    const char* name;
    QList<QPointF> line;
    QPen pen;
    bool alongX = true;
    double scale = 1;
    int largest; // the largest difference in a channel allowed against the stroke
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

QPen roundPen(const QColor& color, double width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The line turned a quarter, for a key axis along y.
QList<QPointF> turned(const QList<QPointF>& line)
{
    QList<QPointF> out;
    for (const QPointF& p : line)
        out.append(QPointF(p.y(), p.x() - 50 + 20));
    return out;
}

class StrokeByColumnsTest : public testing::TestWithParam<LineCase>
{};

TEST_P(StrokeByColumnsTest, looksAsTheStrokeOfEveryPoint)
{
    const LineCase& c = GetParam();
    const auto draw = [&](QPainter& painter) {
        painter.setPen(c.pen);
        if (!strokeByColumns(&painter, c.line, c.alongX))
            painter.drawPolyline(c.line.constData(), int(c.line.size()));
    };
    EXPECT_LE(difference(reference(draw, c.scale), picture(draw, true, c.scale)).largest, c.largest);
}

const QList<QPointF> RandomLine = lineOf(1000, [](int i) { return 60 + 0.8 * randomValue(i); });
const QList<QPointF> SmoothLine = lineOf(20000, [](int i) { return 100 + 80 * std::sin(i / 2000.0); });
const QList<QPointF> SteepLine = lineOf(20000, [](int i) { return 100 + 90 * std::sin(i / 300.0); });

// Against the fine drawing, the stroke of every point at 1:1 differs by up to 128 in a channel
// in these cases (its pieces counted over one another), the column drawing by 34 at most.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, StrokeByColumnsTest, testing::Values(
    LineCase{"random values", RandomLine, roundPen(Qt::darkBlue, 3), true, 1, 40},
    LineCase{"a smooth curve", SmoothLine, roundPen(Qt::darkBlue, 3), true, 1, 24},
    LineCase{"a steep wave", SteepLine, roundPen(Qt::darkBlue, 3), true, 1, 24},
    LineCase{"a thin pen", SteepLine, roundPen(Qt::darkBlue, 1), true, 1, 24},
    LineCase{"a thick pen", SmoothLine, roundPen(Qt::darkBlue, 8), true, 1, 24},
    LineCase{"a translucent pen", SteepLine, roundPen(QColor(200, 0, 0, 128), 3), true, 1, 24},
    LineCase{"twice the scale", SmoothLine, roundPen(Qt::darkBlue, 3), true, 2, 24},
    LineCase{"along y", turned(SteepLine), roundPen(Qt::darkBlue, 3), false, 1, 24}));
// clang-format on

TEST(StrokeByColumnsTest, leavesToTheStrokeWhatItCannotStandInFor)
{
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(roundPen(Qt::black, 2));
    EXPECT_TRUE(strokeByColumns(&painter, RandomLine));

    EXPECT_FALSE(strokeByColumns(&painter, lineOf(150, randomValue))) << "fewer points than columns";
    EXPECT_FALSE(strokeByColumns(&painter, {{10, 10}, {10, 50}, {10, 90}, {10, 30}})) << "a few in one column";
    QList<QPointF> backAndForth = RandomLine;
    std::swap(backAndForth[10], backAndForth[500]);
    EXPECT_FALSE(strokeByColumns(&painter, backAndForth)) << "x going back";
    QList<QPointF> notANumber = RandomLine;
    notANumber[10].setY(std::nan(""));
    EXPECT_FALSE(strokeByColumns(&painter, notANumber));

    QPen dashed = roundPen(Qt::black, 2);
    dashed.setStyle(Qt::DashLine);
    for (const QPen& pen :
         {dashed, roundPen(Qt::black, 200), QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin),
          QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin),
          QPen(QBrush(Qt::black, Qt::Dense4Pattern), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)}) {
        painter.setPen(pen);
        EXPECT_FALSE(strokeByColumns(&painter, RandomLine))
            << "pen style " << pen.style() << ", join " << pen.joinStyle() << ", brush " << pen.brush().style();
    }
    painter.setPen(roundPen(Qt::black, 2));
    painter.rotate(10);
    EXPECT_FALSE(strokeByColumns(&painter, RandomLine)) << "turned";
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    EXPECT_FALSE(strokeByColumns(&painter, RandomLine)) << "without antialiasing";
    painter.end();

    QPicture vector; // as SVG and PDF
    QPainter onVector(&vector);
    onVector.setRenderHint(QPainter::Antialiasing);
    onVector.setPen(roundPen(Qt::black, 2));
    EXPECT_FALSE(strokeByColumns(&onVector, RandomLine));
}

// Bars narrower than a pixel, a pixel wide each as the bar painter widens them, from x = 20.
QList<QRectF> narrowBars(int n, double spacing, const std::function<double(int)>& value)
{
    QList<QRectF> bars;
    for (int i = 0; i < n; ++i) {
        const double middle = 20 + spacing * i;
        bars.append(QRectF(QPointF(middle - 0.5, 180), QPointF(middle + 0.5, 180 - value(i))).normalized());
    }
    return bars;
}

struct BarsCase
{
    const char* name;
    QList<QRectF> bars;
    QColor color;
    double scale = 1;
    bool alongX = true;
};

// The bars turned a quarter, for a bar chart whose categories run along y.
QList<QRectF> turned(const QList<QRectF>& bars)
{
    QList<QRectF> out;
    for (const QRectF& bar : bars)
        out.append(QRectF(bar.y() - 10, bar.x() - 10, bar.height(), bar.width()));
    return out;
}

void PrintTo(const BarsCase& c, std::ostream* os)
{
    *os << c.name;
}

class FillBarsByColumnsTest : public testing::TestWithParam<BarsCase>
{};

// Filled together, the bars cover the same pixels with the same colour as filled one by one.
TEST_P(FillBarsByColumnsTest, looksAsEveryBarFilled)
{
    const BarsCase& c = GetParam();
    const auto draw = [&](QPainter& painter) {
        if (!fillBarsByColumns(&painter, c.bars, c.color, c.alongX))
            for (const QRectF& bar : c.bars)
                painter.fillRect(bar, c.color);
    };
    const Difference d = difference(picture(draw, false, c.scale), picture(draw, true, c.scale));
    EXPECT_LE(d.largest, 6);
}

const auto Heights = [](int i) { return 1.6 * randomValue(i); };

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bars, FillBarsByColumnsTest, testing::Values(
    BarsCase{"many per column", narrowBars(20000, 0.013, Heights), Qt::darkGreen},
    BarsCase{"two or three per column", narrowBars(600, 0.43, Heights), Qt::darkGreen},
    BarsCase{"apart", narrowBars(100, 2.7, Heights), Qt::darkGreen},
    BarsCase{"translucent", narrowBars(5000, 0.05, Heights), QColor(0, 0, 200, 60)},
    BarsCase{"below the axis and above", narrowBars(5000, 0.05, [](int i) { return 1.6 * randomValue(i) - 80; }),
             Qt::darkRed},
    BarsCase{"twice the scale", narrowBars(20000, 0.013, Heights), Qt::darkGreen, 2},
    BarsCase{"along y", turned(narrowBars(10000, 0.017, Heights)), Qt::darkGreen, 1, false}));
// clang-format on

TEST(FillBarsByColumnsTest, leavesEachBarToTheCallerWithoutPixels)
{
    const QList<QRectF> bars = narrowBars(100, 0.5, Heights);
    QPicture vector;
    QPainter onVector(&vector);
    onVector.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(fillBarsByColumns(&onVector, bars, Qt::black));
    onVector.end();

    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.rotate(5);
    EXPECT_FALSE(fillBarsByColumns(&painter, bars, Qt::black));
}

QImage drawn(const Chart& chart, bool columns)
{
    setPointReduction(columns);
    const QImage image = render::renderChartImage(chart, QSize(600, 400));
    setPointReduction(true);
    return image;
}

struct ChartCase
{
    const char* name;
    Chart chart;
    int largest;
    double share; // of pixels that differ by more than 64
};

void PrintTo(const ChartCase& c, std::ostream* os)
{
    *os << c.name;
}

class LongSeriesChartTest : public testing::TestWithParam<ChartCase>
{};

// Whole charts: drawn by pixel column against every point stroked or filled. A line of random
// values differs at the ends of its columns, where the stroke at 1:1 counts its pieces over one
// another (see above), in under 1% of the pixels; bars only by rounding.
TEST_P(LongSeriesChartTest, looksAsWithEveryPointDrawn)
{
    const ChartCase& c = GetParam();
    const Difference d = difference(drawn(c.chart, false), drawn(c.chart, true));
    EXPECT_LE(d.largest, c.largest);
    EXPECT_LE(d.share, c.share);
}

std::optional<double> randomPoint(int i)
{
    return randomValue(i);
}

Chart stackedColumns(int n)
{
    Chart chart = manyPointChart(ManyPointKind::Column, n, false, randomPoint);
    chart.groups[0].grouping = Grouping::Stacked;
    chart.groups[0].overlap = 100;
    chart.groups[0].series.append(chart.groups[0].series[0]);
    chart.groups[0].series[1].index = chart.groups[0].series[1].order = 1;
    return chart;
}

Chart clusteredColumns(int n)
{
    Chart chart = manyPointChart(ManyPointKind::Column, n, false, randomPoint);
    chart.groups[0].series.append(chart.groups[0].series[0]);
    chart.groups[0].series[1].index = chart.groups[0].series[1].order = 1;
    return chart;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Charts, LongSeriesChartTest, testing::Values(
    ChartCase{"line of random values", manyPointChart(ManyPointKind::Line, 3000, false, randomPoint), 255, 0.01},
    ChartCase{"scatter line of random values", manyPointChart(ManyPointKind::Scatter, 3000, false, randomPoint), 255,
              0.01},
    ChartCase{"columns", manyPointChart(ManyPointKind::Column, 100000, false, randomPoint), 6, 0},
    ChartCase{"stacked columns", stackedColumns(50000), 6, 0},
    ChartCase{"clustered columns", clusteredColumns(50000), 6, 0}));
} // namespace
