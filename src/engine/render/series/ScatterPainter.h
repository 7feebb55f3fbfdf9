// Scatter and bubble charts: the x value of each point, the size of bubbles, and the points,
// lines and bubbles themselves.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

namespace plotvane::engine::render::series {

/// Returns the x value of point \a i of a scatter series: its number, or i + 1 when the x
/// values are text or missing, as a spreadsheet plots them.
double scatterX(const model::Series& series, int i);

/// Returns the radius in pixels of a bubble of \a size when the largest of its group is \a largest,
/// on a plot whose shorter side is \a plotSide pixels: sizes give areas, or diameters when
/// \a sizeIsWidth; \a bubbleScale is the percent of the automatic size.
double bubbleRadius(double size, double largest, double plotSide, int bubbleScale, bool sizeIsWidth);

/// Draws the points (and lines, where the series has them) of a scatter or bubble group.
void paintScatter(QPainter* painter, const model::ChartGroup& group, const ChartAxis& x, const ChartAxis& y,
                  const ChartStyle& style);

} // namespace plotvane::engine::render::series
