#include "engine/render/series/StockPainter.h"

#include "engine/render/series/GroupValues.h"
#include "engine/render/series/LineExtrasPainter.h"
#include "engine/render/series/LinePainter.h"

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

void paintStock(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style)
{
    // A stock chart without up/down bars draws its high-low lines even when it does not say so.
    paintLineExtras(painter, group, values, key, value, style, group.hiLowLines || !group.upDownBars);
    // Series lines and markers only where the series asks for them.
    ChartGroup own = group;
    own.markers = true;
    for (Series& s : own.series) {
        if (!s.style.line)
            s.style.noLine = true;
        if (s.marker == MarkerSymbol::Auto)
            s.marker = MarkerSymbol::None;
    }
    const GroupValues ownValues = GroupValues::of(own);
    paintLines(painter, own, ownValues, key, value, style, true);
}

} // namespace plotvane::engine::render::series
