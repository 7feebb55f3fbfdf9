#include "engine/render/series/BarPainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/FillsAndLines.h"
#include "engine/render/series/GroupValues.h"
#include "engine/render/series/PixelColumns.h"
#include "engine/render/series/SeriesStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

std::pair<double, double> barSpan(int k, int seriesCount, int category, int gapWidth, int overlap, bool stacked)
{
    const double ov = stacked ? 1.0 : std::clamp(overlap, -100, 100) / 100.0;
    const double gap = std::clamp(gapWidth, 0, 500) / 100.0;
    const double slotCount = stacked ? 1.0 : seriesCount - (seriesCount - 1) * ov;
    const double width = 1.0 / (slotCount + gap);
    const double start = category - slotCount * width / 2 + (stacked ? 0.0 : k * width * (1 - ov));
    return {start, start + width};
}

namespace {

// Returns the one plain colour every bar of \a s is filled with and nothing else drawn over it,
// when it has one: such bars narrower than a pixel can be filled together.
std::optional<QColor> plainFill(const Series& s, const QColor& automatic, bool varyColors)
{
    if (varyColors || !s.pointStyles.isEmpty() || (s.style.line && !s.style.noLine))
        return std::nullopt;
    const QBrush brush = shapeBrush(s.style, automatic, QRectF(0, 0, 1, 1));
    if (brush.style() != Qt::SolidPattern)
        return std::nullopt;
    return brush.color();
}

} // namespace

void paintBars(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
               const ChartAxis& value, const ChartStyle& style)
{
    const bool stacked = group.grouping == Grouping::Stacked || group.grouping == Grouping::PercentStacked;
    const int seriesCount = int(values.series.size());
    const double base = value.crossingPixel(key.model());
    painter->save();
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        const QColor fill = seriesFill(style, s, seriesCount);
        // Bars narrower than a pixel, of a series whose bars are all of one plain colour: filled
        // together after the others, as what each pixel column shows.
        const std::optional<QColor> plain = plainFill(s, fill, group.varyColors && seriesCount == 1);
        NarrowBars together(painter, key.horizontal());
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            if (!span)
                continue;
            const auto [k0, k1] = barSpan(k, seriesCount, i, group.gapWidth, group.overlap, stacked);
            const double low = stacked ? value.coordToPixel(span->first) : base;
            const double high = value.coordToPixel(span->second);
            double a = key.coordToPixel(k0);
            double b = key.coordToPixel(k1);
            // A bar narrower than a pixel is drawn a pixel wide, as the spreadsheet draws a chart
            // of tens of thousands of bars: a hair each, not a faint smudge.
            const bool hair = std::abs(b - a) < 1;
            if (hair) {
                const double middle = (a + b) / 2;
                a = middle - 0.5;
                b = middle + 0.5;
            }
            const QRectF bar = key.horizontal() ? QRectF(QPointF(a, low), QPointF(b, high)).normalized()
                                                : QRectF(QPointF(low, a), QPointF(high, b)).normalized();
            if (hair && plain && together.active()) {
                together.add(bar);
                continue;
            }
            const QColor automatic =
                group.varyColors && seriesCount == 1 ? style.seriesColor(i, values.categoryCount) : fill;
            const QBrush brush = shapeBrush(fillStyleOf(s, i), automatic, bar);
            if (brush.style() != Qt::NoBrush)
                painter->fillRect(bar, brush);
            const ShapeStyle& outline = lineStyleOf(s, i);
            if (outline.line && !outline.noLine) {
                painter->setPen(shapePen(outline, *outline.line, 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(bar);
            }
        }
        if (plain)
            together.fill(painter, *plain);
    }
    painter->restore();
}

} // namespace plotvane::engine::render::series
