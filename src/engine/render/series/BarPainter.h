// Bar and column charts: where each bar sits on the category axis, and the bars themselves.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

#include <utility>

namespace plotvane::engine::render::series {

/// Returns where the bar of the \a k-th of \a seriesCount series (in plotting order) sits on
/// the category axis for category \a category, in category units (category i spans i - 0.5 to
/// i + 0.5): clustered bars side by side, each \a gapWidth percent of a bar apart from the next
/// cluster and overlapping by \a overlap percent; stacked bars all in one place.
std::pair<double, double> barSpan(int k, int seriesCount, int category, int gapWidth, int overlap, bool stacked);

/// Draws the bars of a bar or column group: clustered side by side with the group's gap width
/// and overlap, or stacked.
void paintBars(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
               const ChartAxis& value, const ChartStyle& style);

} // namespace plotvane::engine::render::series
