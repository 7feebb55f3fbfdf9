// How a series' lines are drawn: the pen of its line, the formatting that fills and outlines
// each of its points, and the straight or smooth path through its points.
#pragma once

#include "engine/model/ChartModel.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

class QPainter;

namespace plotvane::engine::render::series {

/// The width of a series line in the automatic style, in pixels: 2.25 pt, as a spreadsheet draws it.
inline constexpr double DefaultLineWidth = 2.25 * 96 / 72;

/// Returns the pen of the line of \a s: its own colour, width and dashes, else \a automatic
/// DefaultLineWidth wide.
QPen seriesPen(const model::Series& s, const QColor& automatic);

/// Returns the formatting that fills point \a i of \a s: the point's own where it sets a fill,
/// else the series'.
const model::ShapeStyle& fillStyleOf(const model::Series& s, int i);

/// Returns the formatting that outlines point \a i of \a s: the point's own where it sets a
/// line, else the series'.
const model::ShapeStyle& lineStyleOf(const model::Series& s, int i);

/// Returns a smooth curve through \a points (Catmull-Rom segments as cubic Béziers), for
/// series drawn smoothed.
QPainterPath smoothPath(const QList<QPointF>& points);

/// Draws the line through \a run, smoothed when \a smooth; a run of fewer than two points
/// draws nothing. A line of more points than pixel columns (along x when \a alongX, else along
/// y) is drawn as what each column shows (strokeByColumns()), else, with many points per column,
/// through the points that decide its pixels (pointsToDraw()).
void strokeRun(QPainter* painter, const QList<QPointF>& run, bool smooth, bool alongX = true);

} // namespace plotvane::engine::render::series
