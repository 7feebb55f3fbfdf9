// The layers of a chart are drawn back to front: chart area, plot area, gridlines, series, axes,
// data labels, legend, title. Each case below puts one layer where it overlaps the layer drawn
// before it, in colours of its own, and checks that the later one shows on top.
#include "RenderFixtures.h"

#include "engine/render/ChartRenderer.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace plotvane::engine::model;
using namespace plotvane::engine::render;
using namespace plotvane::test;

namespace {

constexpr QSize ChartSize(480, 288);
const QColor Red(255, 0, 0);
const QColor Green(0, 160, 0);
const QColor Yellow(255, 255, 0);
const QColor Cyan(0, 255, 255);
const QColor Magenta(255, 0, 255);
const QColor PaleYellow(255, 255, 200);
const QColor Grey(128, 128, 128);
const QColor Gridline(0xd9, 0xd9, 0xd9);

// The smallest rectangle holding every pixel of \a image near \a color.
QRect boundsOf(const QImage& image, const QColor& color)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pixelsNear(image, color, QRect(x, y, 1, 1)))
                r |= QRect(x, y, 1, 1);
    return r;
}

// Three red columns as tall as each other, touching (no gap), over gridlines one unit apart.
Chart redColumns()
{
    Chart chart = columnChart({5, 5, 5});
    chart.groups[0].gapWidth = 0;
    chart.groups[0].series[0].style.fill = Red;
    chart.axes[1].majorGridlines = true;
    chart.axes[1].majorUnit = 1;
    chart.axes[1].gridlines.line = Gridline;
    return chart;
}

// Each column's value in a label of \a text colour at \a pos, in a box of \a box colour moved
// \a down pixels.
void label(Chart* chart, LabelPos pos, const QColor& text, std::optional<QColor> box = {}, double down = 0)
{
    Series& s = chart->groups[0].series[0];
    s.dataLabels = true;
    s.labels.showVal = true;
    s.labels.position = pos;
    s.labels.textStyle.color = text;
    s.labels.shape.fill = box;
    if (down != 0) {
        s.labels.layout.present = true; // moved from where the labels would stand
        s.labels.layout.x = 0;
        s.labels.layout.y = down / ChartSize.height();
    }
}

// A legend in a cyan box with cyan text over the middle of the chart.
void cyanLegendInTheMiddle(Chart* chart)
{
    chart->legend.present = true;
    chart->legend.shape.fill = Cyan;
    chart->legend.textStyle.color = Cyan;
    chart->legend.layout.present = chart->legend.layout.xEdge = chart->legend.layout.yEdge = true;
    chart->legend.layout.x = 0.38;
    chart->legend.layout.y = 0.38;
    chart->legend.layout.w = 0.24;
    chart->legend.layout.h = 0.24;
}

struct OrderCase
{
    const char* name;
    std::function<Chart()> chart;
    // Counts, in the drawn image, what shows when the later layer is on top.
    std::function<bool(const QImage&, std::string*)> laterOnTop;
};

void PrintTo(const OrderCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawingOrder : public testing::TestWithParam<OrderCase>
{};

TEST_P(DrawingOrder, drawsTheLaterLayerOnTop)
{
    const QImage image = renderChartImage(GetParam().chart(), ChartSize);
    std::string why;
    EXPECT_TRUE(GetParam().laterOnTop(image, &why)) << why;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Layers, DrawingOrder, testing::Values(
    OrderCase{"plotAreaOverChartArea", [] {
        Chart c = columnChart({1, 2});
        c.chartArea.fill = Grey;
        c.plotArea.fill = PaleYellow;
        return c;
    }, [](const QImage& image, std::string* why) {
        const int plot = pixelsNear(image, PaleYellow);
        *why = std::to_string(plot) + " pixels of the plot area's fill";
        return plot > 10000;
    }},
    OrderCase{"gridlinesOverPlotArea", [] {
        Chart c = redColumns();
        c.groups[0].series[0].style.noFill = true;
        c.plotArea.fill = PaleYellow;
        return c;
    }, [](const QImage& image, std::string* why) {
        const int grid = pixelsNear(image, Gridline);
        *why = std::to_string(grid) + " pixels of gridlines";
        return grid > 4 * 300;
    }},
    OrderCase{"seriesOverGridlines", redColumns, [](const QImage& image, std::string* why) {
        const QRect bars = boundsOf(image, Red).adjusted(0, 0, 0, -3); // not the axis line at their foot
        const int grid = pixelsNear(image, Gridline, bars);
        *why = std::to_string(grid) + " pixels of gridlines on the columns";
        return !bars.isEmpty() && grid == 0;
    }},
    OrderCase{"axesOverSeries", [] {
        Chart c = redColumns();
        c.groups[0].series[0].values.numbers[1] = 0; // a foot where the axis' line is bare
        c.axes[0].line.line = Green;
        c.axes[0].line.lineWidth = 3;
        return c;
    }, [](const QImage& image, std::string* why) {
        const QRect bars = boundsOf(image, Red);
        auto thickness = [&](int x) { return pixelsNear(image, Green, QRect(x, 0, 1, image.height())); };
        const int underBar = thickness(bars.left() + bars.width() / 6), bare = thickness(bars.center().x());
        *why = "the category axis' line is " + std::to_string(underBar) + " pixels thick under a column, "
               + std::to_string(bare) + " where there is none";
        return bare > 0 && underBar == bare;
    }},
    OrderCase{"dataLabelsOverSeries", [] {
        Chart c = redColumns();
        label(&c, LabelPos::Ctr, Qt::black);
        return c;
    }, [](const QImage& image, std::string* why) {
        const int text = inkPixels(image, boundsOf(image, Red), 60);
        *why = std::to_string(text) + " pixels of label text on the columns";
        return text > 10;
    }},
    OrderCase{"dataLabelsOverAxes", [] {
        Chart c = redColumns();
        c.groups[0].series[0].values = seriesOf({5}).values; // one label, one box
        c.axes[0].line.line = Green;
        c.axes[0].line.lineWidth = 3;
        label(&c, LabelPos::InBase, Yellow, Yellow, 18); // a yellow box moved down across the axis' line
        return c;
    }, [](const QImage& image, std::string* why) {
        const QRect box = boundsOf(image, Yellow).adjusted(1, 1, -1, -1);
        const int inside = pixelsNear(image, Green, box);
        const int beside = pixelsNear(image, Green, QRect(box.left() - 3, box.top(), 1, box.height()));
        *why = std::to_string(beside) + " rows of the axis' line beside the label's box, " + std::to_string(inside)
               + " pixels of it in the box";
        return beside > 0 && inside == 0;
    }},
    OrderCase{"legendOverDataLabels", [] {
        Chart c = redColumns();
        label(&c, LabelPos::Ctr, Qt::black);
        cyanLegendInTheMiddle(&c);
        return c;
    }, [](const QImage& image, std::string* why) {
        const QRect legend = boundsOf(image, Cyan).adjusted(1, 1, -1, -1);
        const int text = inkPixels(image, legend, 60);
        *why = std::to_string(text) + " pixels of label text in the legend's box";
        return !legend.isEmpty() && text == 0 && inkPixels(image, image.rect(), 60) > 10;
    }},
    OrderCase{"titleOverLegend", [] {
        Chart c = redColumns();
        cyanLegendInTheMiddle(&c);
        c.title.present = true;
        c.title.text = u"Title"_s;
        c.title.overlay = true;
        c.title.shape.fill = Magenta;
        c.title.textStyle.color = Magenta;
        c.title.layout.present = c.title.layout.xEdge = c.title.layout.yEdge = true;
        c.title.layout.x = 0.45;
        c.title.layout.y = 0.45;
        return c;
    }, [](const QImage& image, std::string* why) {
        const QRect title = boundsOf(image, Magenta).adjusted(1, 1, -1, -1);
        const int legend = pixelsNear(image, Cyan, title);
        *why = std::to_string(legend) + " pixels of the legend in the title's box";
        return !title.isEmpty() && legend == 0 && pixelsNear(image, Cyan) > 100;
    }}),
    [](const testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });
// clang-format on

} // namespace
