#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/AxisTicker.h"

#include <QColor>
#include <QList>
#include <QPolygonF>
#include <QString>

#include <array>

class QPainter;
class QRectF;

namespace plotvane::engine::render {
class ChartStyle;
}

namespace plotvane::engine::render::series {

/// One colour band of a surface chart: the values from \a low to \a high, named as the legend
/// names it ("0-20").
struct SurfaceBand
{
    double low = 0;
    double high = 0;
    QString text;
    QColor color;
};

/// Returns the scale of \a group's value axis, which divides a surface into bands: the bounds
/// and major unit the axis fixes, the rest chosen automatically over the group's values.
AxisScale surfaceScale(const model::Chart& chart, const model::ChartGroup& group);

/// Returns the bands of \a group, one per major unit of its value axis from the lowest to the
/// highest, coloured as their formats say (the line's colour first for a wireframe, else the
/// fill's), else as the chart style colours series, in order.
QList<SurfaceBand> surfaceBands(const model::Chart& chart, const model::ChartGroup& group, const ChartStyle& style);

/// Returns the part of the triangle \a corners, whose values at the corners are \a values (the
/// surface in between is linear), where the value lies from \a low to \a high; empty when there
/// is none.
QPolygonF bandPiece(const std::array<QPointF, 3>& corners, const std::array<double, 3>& values, double low,
                    double high);

/// Draws a surface group in \a area as its contour view, seen from above: categories along the
/// bottom, series up the right side, the value of each place coloured by its band (only the
/// bands' boundaries, in their colours, for a wireframe).
void paintSurface(QPainter* painter, const model::Chart& chart, const model::ChartGroup& group, const QRectF& area,
                  const ChartStyle& style);

} // namespace plotvane::engine::render::series
