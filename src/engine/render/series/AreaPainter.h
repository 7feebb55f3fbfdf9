// Area charts: each series filled down to the one below it, or to the category axis.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

namespace plotvane::engine::render::series {

/// Draws the filled areas of an area group, each from the one below it (or the axis).
void paintAreas(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style);

} // namespace plotvane::engine::render::series
