// Line charts: each series' line through its points, broken or not at blanks, and its markers.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

namespace plotvane::engine::render::series {

/// Draws the lines and markers of a line group.
void paintLines(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style, bool gapsForBlanks);

} // namespace plotvane::engine::render::series
