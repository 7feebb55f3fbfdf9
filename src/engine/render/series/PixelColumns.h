// Long lines and crowded bars drawn as what each column of device pixels shows. A line of
// hundreds of points per column is a path that goes up and down in every column, and a column
// chart of 200,000 bars is hundreds of fills per column; the rasteriser works through every one
// of them. Here the coverage of each pixel is worked out column by column and painted as one
// image of the series' colour, which costs what the plot's pixels cost.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace plotvane::engine::render::series {

/// Strokes \a line (in \a painter's coordinates) with the painter's pen as what each pixel
/// column shows, when it has more points than the columns it crosses (along x when \a alongX,
/// else rows along y), and at least a hundred: in each column, from the lowest to the highest point the line reaches
/// there, joined to its neighbours and widened by the pen's round ends and joins.
///
/// Returns false, drawing nothing, where that does not stand in for the stroke and the caller
/// strokes as before: a line of fewer points, one whose points go back and forth along the axis,
/// a dashed, patterned, mitred or bevelled pen, or a painter without pixels (SVG, PDF), without
/// antialiasing or that turns what it draws; also while setPointReduction(false) is in force.
bool strokeByColumns(QPainter* painter, const QList<QPointF>& line, bool alongX = true);

/// Fills \a bars (rectangles in \a painter's coordinates) with \a color as one image: each pixel
/// takes the colour that filling each bar in turn, antialiased, builds up there. Bars of one colour
/// commute, so the order they come in does not matter.
///
/// Returns false, drawing nothing, where the caller fills each bar as before: on a painter without
/// pixels, without antialiasing or that turns what it draws, or while setPointReduction(false)
/// is in force.
bool fillBarsByColumns(QPainter* painter, const QList<QRectF>& bars, const QColor& color, bool alongX = true);

} // namespace plotvane::engine::render::series
