// The golden-image comparison is itself tested here: faults a person would see in a chart must
// fail it, re-drawing the same chart a fraction of a pixel off must not.
#include "ImageComparison.h"
#include "RenderFixtures.h"

#include "engine/render/ChartRenderer.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;
using namespace plotvane::engine::model;
using namespace plotvane::engine::render;
using namespace plotvane::test;

namespace {

constexpr QSize ChartSize(480, 288);

DataSource named(const QString& name)
{
    DataSource d;
    d.pointCount = 1;
    d.text = {name};
    return d;
}

// Two series of columns over gridlines, with a legend on the right.
Chart columns()
{
    Chart chart = columnChart({3, 5, 2, 4});
    Series second = seriesOf({4, 2, 5, 3});
    chart.groups[0].series[0].name = named(u"North"_s);
    second.name = named(u"South"_s);
    second.index = second.order = 1;
    chart.groups[0].series.append(second);
    chart.axes[1].majorGridlines = true;
    chart.axes[1].gridlines.line = QColor(0xd9, 0xd9, 0xd9);
    chart.legend.present = true;
    return chart;
}

// One series as a line, with gridlines and a legend.
Chart line()
{
    Chart chart = columns();
    chart.groups[0].type = ChartType::Line;
    chart.groups[0].series.removeLast();
    chart.groups[0].series[0].style.lineWidth = 2.25;
    return chart;
}

// \a image as another rasterizer or font build might anti-alias it: every pixel on an edge (one
// that differs from a neighbour) moved towards or away from its neighbours' colour by up to
// \a share of the difference, at random: coverage computed a little differently, no geometry moved.
QImage antiAliasedOtherwise(const QImage& image, double share, quint32 seed)
{
    const QImage in = image.convertToFormat(QImage::Format_RGB32);
    QImage out = in;
    for (int y = 1; y + 1 < in.height(); ++y)
        for (int x = 1; x + 1 < in.width(); ++x) {
            const QColor p = in.pixelColor(x, y);
            int r = 0, g = 0, b = 0;
            for (const QPoint& n : {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)}) {
                const QColor c = in.pixelColor(n);
                r += c.red();
                g += c.green();
                b += c.blue();
            }
            const QColor mean(r / 4, g / 4, b / 4);
            if (std::max({std::abs(mean.red() - p.red()), std::abs(mean.green() - p.green()),
                          std::abs(mean.blue() - p.blue())})
                < 8)
                continue;
            seed = seed * 1103515245u + 12345u;
            const double t = share * (double((seed >> 8) % 2001) / 1000.0 - 1.0);
            auto towards = [t](int from, int to) {
                return std::clamp(int(std::lround(from + t * (to - from))), 0, 255);
            };
            out.setPixelColor(
                x, y,
                QColor(towards(p.red(), mean.red()), towards(p.green(), mean.green()), towards(p.blue(), mean.blue())));
        }
    return out;
}

// \a image with the lines of \a gridColor that run across most of it drawn again on top: gridlines
// drawn over the series instead of under them.
QImage gridlinesOnTop(const QImage& image, const QImage& gridlinesOnly, const QColor& gridColor)
{
    QImage out = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < gridlinesOnly.height(); ++y) {
        const QRect row(0, y, gridlinesOnly.width(), 1);
        if (pixelsNear(gridlinesOnly, gridColor, row) < gridlinesOnly.width() / 2)
            continue;
        for (int x = 0; x < gridlinesOnly.width(); ++x)
            if (pixelsNear(gridlinesOnly, gridColor, QRect(x, y, 1, 1)))
                out.setPixel(x, y, gridlinesOnly.pixel(x, y));
    }
    return out;
}

TEST(ImageComparison, passesTheSameChartAntiAliasedOtherwise)
{
    for (const Chart& chart : {columns(), line()}) {
        const QImage expected = renderChartImage(chart, ChartSize);
        EXPECT_TRUE(compareImages(expected, expected).same());
        for (const quint32 seed : {1u, 2u, 3u}) {
            const ImageDifference d = compareImages(antiAliasedOtherwise(expected, 0.25, seed), expected);
            EXPECT_TRUE(d.same()) << "seed " << seed << ": " << d.describe();
        }
    }
}

struct Fault
{
    const char* name;
    std::function<Chart()> chart;               // the chart as it should be drawn
    std::function<QImage(const Chart&)> faulty; // what a fault draws instead
};

void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.name;
}

class ImageComparisonFault : public testing::TestWithParam<Fault>
{};

TEST_P(ImageComparisonFault, failsWhatAPersonWouldSee)
{
    const Chart chart = GetParam().chart();
    const QImage expected = renderChartImage(chart, ChartSize);
    const ImageDifference d = compareImages(GetParam().faulty(chart), expected);
    EXPECT_FALSE(d.same()) << d.describe();
}

Chart with(Chart chart, const std::function<void(Chart&)>& change)
{
    change(chart);
    return chart;
}

// The columns with their legend where its own layout puts it.
Chart placedLegend()
{
    return with(columns(), [](Chart& m) {
        m.legend.layout.present = m.legend.layout.xEdge = m.legend.layout.yEdge = true;
        m.legend.layout.x = 0.82;
        m.legend.layout.y = 0.4;
    });
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Planted, ImageComparisonFault, testing::Values(
    Fault{"gridlinesOverTheSeries", columns, [](const Chart& c) {
        const Chart bare = with(c, [](Chart& m) {
            for (Series& s : m.groups[0].series)
                s.style.noFill = s.style.noLine = true;
        });
        return gridlinesOnTop(renderChartImage(c, ChartSize), renderChartImage(bare, ChartSize), QColor(0xd9, 0xd9, 0xd9));
    }},
    Fault{"gridlinesMissing", columns, [](const Chart& c) {
        return renderChartImage(with(c, [](Chart& m) { m.axes[1].majorGridlines = false; }), ChartSize);
    }},
    Fault{"legendMissing", columns, [](const Chart& c) {
        return renderChartImage(with(c, [](Chart& m) { m.legend.present = false; }), ChartSize);
    }},
    Fault{"seriesInANearbyColour", columns, [](const Chart& c) {
        // accent 1 (#4472C4) drawn as accent 5 (#5B9BD5): another blue
        return renderChartImage(with(c, [](Chart& m) { m.groups[0].series[0].style.fill = QColor(0x5b, 0x9b, 0xd5); }),
                                ChartSize);
    }},
    Fault{"lineAPixelWider", line, [](const Chart& c) {
        return renderChartImage(with(c, [](Chart& m) { m.groups[0].series[0].style.lineWidth = 3; }), ChartSize);
    }},
    Fault{"legendTwoPixelsLower", placedLegend, [](const Chart& c) {
        return renderChartImage(with(c, [](Chart& m) { *m.legend.layout.y += 2.0 / ChartSize.height(); }), ChartSize);
    }},
    Fault{"legendTwoPixelsLeft", placedLegend, [](const Chart& c) {
        return renderChartImage(with(c, [](Chart& m) { *m.legend.layout.x -= 2.0 / ChartSize.width(); }), ChartSize);
    }}),
    [](const testing::TestParamInfo<Fault>& p) { return std::string(p.param.name); });
// clang-format on

} // namespace
