#include "engine/render/series/LineExtrasPainter.h"

#include "engine/model/ColorTransform.h"
#include "engine/render/ChartAxis.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/series/BarPainter.h"
#include "engine/render/series/GroupValues.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

// High-low lines, drop lines and the borders of up/down bars are thin and dark by default.
QColor automaticLineColor(const ChartStyle& style)
{
    return lumModOff(style.textColor(), 0.75, 0.25);
}

QPen linePen(const ShapeStyle& own, const ChartStyle& style)
{
    if (own.noLine)
        return QPen(Qt::NoPen);
    const double width = own.lineWidth > 0 ? std::max(0.75, own.lineWidth * 96 / 72) : 1.0;
    return QPen(own.line ? *own.line : automaticLineColor(style), width, Qt::SolidLine, Qt::FlatCap);
}

void paintHighLowLines(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                       const ChartAxis& value, const ChartStyle& style)
{
    painter->setPen(linePen(group.hiLowLineStyle, style));
    for (int i = 0; i < values.categoryCount; ++i) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const auto& row : values.spans)
            if (row[i]) {
                lo = std::min(lo, row[i]->second);
                hi = std::max(hi, row[i]->second);
            }
        if (lo < hi)
            painter->drawLine(plotPoint(key, value, i, lo), plotPoint(key, value, i, hi));
    }
}

// A line from each point straight down (or across) to the category axis.
void paintDropLines(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                    const ChartAxis& value, const ChartStyle& style)
{
    painter->setPen(linePen(group.dropLineStyle, style));
    const double base = value.crossingPixel(key.model());
    for (const auto& row : values.spans)
        for (int i = 0; i < values.categoryCount; ++i) {
            if (!row[i])
                continue;
            const QPointF p = plotPoint(key, value, i, row[i]->second);
            painter->drawLine(p, key.horizontal() ? QPointF(p.x(), base) : QPointF(base, p.y()));
        }
}

void paintUpDownBars(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                     const ChartAxis& value, const ChartStyle& style)
{
    for (int i = 0; i < values.categoryCount; ++i) {
        const std::optional<UpDownBar> bar = upDownBar(values, i);
        if (!bar)
            continue;
        const auto [k0, k1] = barSpan(0, 1, i, group.upDown.gapWidth, 0, true);
        const QRectF r =
            QRectF(plotPoint(key, value, k0, bar->first), plotPoint(key, value, k1, bar->last)).normalized();
        const ShapeStyle& own = bar->up() ? group.upDown.up : group.upDown.down;
        if (const std::optional<QColor> fill = upDownBarFill(group, bar->up(), style))
            painter->fillRect(r, *fill);
        painter->setPen(linePen(own, style));
        painter->setBrush(Qt::NoBrush);
        if (painter->pen().style() != Qt::NoPen)
            painter->drawRect(r);
    }
}

} // namespace

std::optional<UpDownBar> upDownBar(const GroupValues& values, int category)
{
    if (values.spans.size() < 2 || category < 0 || category >= values.categoryCount)
        return std::nullopt;
    const auto& first = values.spans.first()[category];
    const auto& last = values.spans.last()[category];
    if (!first || !last || !std::isfinite(first->second) || !std::isfinite(last->second))
        return std::nullopt;
    return UpDownBar{first->second, last->second};
}

std::optional<QColor> upDownBarFill(const ChartGroup& group, bool up, const ChartStyle& style)
{
    const ShapeStyle& own = up ? group.upDown.up : group.upDown.down;
    if (own.noFill)
        return std::nullopt;
    if (own.fill)
        return *own.fill;
    return up ? QColor(Qt::white) : automaticLineColor(style);
}

void paintLineExtras(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                     const ChartAxis& value, const ChartStyle& style, bool highLow)
{
    painter->save();
    if (highLow)
        paintHighLowLines(painter, group, values, key, value, style);
    if (group.dropLines)
        paintDropLines(painter, group, values, key, value, style);
    if (group.upDownBars)
        paintUpDownBars(painter, group, values, key, value, style);
    painter->restore();
}

} // namespace plotvane::engine::render::series
