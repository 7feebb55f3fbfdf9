#pragma once

#include "engine/ChartModel.h"
#include "engine/Issue.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace plotvane::engine {

/// Draws \a chart onto \a painter inside \a rect (in the painter's coordinates, one unit being
/// one pixel at 96 DPI): chart area, title, plot area with gridlines, series and axes, legend.
/// What cannot be drawn yet (a chart type, a feature) is left out and described in \a issues,
/// prefixed with \a location ("worksheet 1 'Sheet1' chart 2"); a chart type that cannot be
/// drawn at all gets a notice in its plot area instead of an empty space.
void renderChart(QPainter* painter, const QRectF& rect, const Chart& chart, Issues* issues = nullptr,
                 const QString& location = {});

/// Returns \a chart drawn at \a size by renderChart() onto a white, opaque image.
QImage renderChartImage(const Chart& chart, const QSize& size, Issues* issues = nullptr,
                        const QString& location = {});

} // namespace plotvane::engine
