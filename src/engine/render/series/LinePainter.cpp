#include "engine/render/series/LinePainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/series/GroupValues.h"
#include "engine/render/series/Markers.h"
#include "engine/render/series/SeriesStyle.h"

#include <QPainter>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

void paintLines(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style, bool gapsForBlanks)
{
    const int seriesCount = int(values.series.size());
    painter->save();
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        const QColor color = seriesLine(style, s, seriesCount);
        const bool markers = group.markers && s.marker != MarkerSymbol::None;
        // Every point, for the markers alone: a long line without them keeps only its runs.
        QList<QPointF> all;
        QList<int> indexes;
        QList<QPointF> run;
        painter->setPen(seriesPen(s, color));
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            if (!span) {
                if (gapsForBlanks && !s.style.noLine) {
                    strokeRun(painter, run, s.smooth);
                    run.clear();
                }
                continue;
            }
            const QPointF p = plotPoint(key, value, i, span->second);
            run.append(p);
            if (markers) {
                all.append(p);
                indexes.append(i);
            }
        }
        if (!s.style.noLine)
            strokeRun(painter, run, s.smooth);
        if (markers) {
            const QColor automatic = s.style.fill ? *s.style.fill : style.seriesColor(s.index, seriesCount);
            paintMarkers(painter, s, all, indexes, automatic);
        }
    }
    painter->restore();
}

} // namespace plotvane::engine::render::series
