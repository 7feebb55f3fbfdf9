#include "engine/render/series/AreaPainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/FillsAndLines.h"
#include "engine/render/series/GroupValues.h"
#include "engine/render/series/SeriesStyle.h"

#include <QPainter>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

void paintAreas(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style)
{
    Q_UNUSED(group);
    const int seriesCount = int(values.series.size());
    const double zero = value.crossingPixel(key.model());
    painter->save();
    painter->setPen(Qt::NoPen);
    // Drawn back to front so that, unstacked, the first series is behind the others.
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        QPolygonF top;
        QPolygonF bottom;
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            const double lowValue = span ? span->first : 0;
            const double highValue = span ? span->second : lowValue;
            top.append(plotPoint(key, value, i, highValue));
            const QPointF low = plotPoint(key, value, i, lowValue);
            bottom.prepend(lowValue == 0 ? (key.horizontal() ? QPointF(low.x(), zero) : QPointF(zero, low.y())) : low);
        }
        if (top.isEmpty())
            continue;
        const QPolygonF shape = top + bottom;
        painter->setBrush(shapeBrush(s.style, seriesFill(style, s, seriesCount), shape.boundingRect()));
        painter->drawPolygon(shape);
        if (s.style.line && !s.style.noLine) {
            painter->setPen(shapePen(s.style, *s.style.line, DefaultLineWidth));
            painter->drawPolyline(top);
            painter->setPen(Qt::NoPen);
        }
    }
    painter->restore();
}

} // namespace plotvane::engine::render::series
