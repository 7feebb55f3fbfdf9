#pragma once

#include "engine/model/ChartModel.h"
#include "engine/model/Issue.h"

#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace plotvane::engine::render {

/// Draws \a chart onto \a painter inside \a rect (in the painter's coordinates, one unit being
/// one pixel at 96 DPI): chart area, title, plot area with gridlines, series and axes, legend.
/// What is drawn in a simpler form or not yet (a 3-D view, a data table, a formatting) is
/// described in \a issues, prefixed with \a location ("worksheet 1 'Sheet1' chart 2").
void renderChart(QPainter* painter, const QRectF& rect, const model::Chart& chart, model::Issues* issues = nullptr,
                 const QString& location = {});

/// Returns \a chart drawn at \a size by renderChart() onto a white, opaque image.
QImage renderChartImage(const model::Chart& chart, const QSize& size, model::Issues* issues = nullptr,
                        const QString& location = {});

} // namespace plotvane::engine::render
