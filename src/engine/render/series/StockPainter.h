// Stock charts: high-low lines and up/down bars behind the series, which show only the lines
// and markers they ask for.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

namespace plotvane::engine::render::series {

/// Draws a stock group: the high-low line of each category, drop lines and up/down bars, then the
/// series' own lines and markers.
void paintStock(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style);

} // namespace plotvane::engine::render::series
