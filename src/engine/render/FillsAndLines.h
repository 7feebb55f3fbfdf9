#pragma once

#include "engine/model/ShapeFormat.h"

#include <QBrush>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QString>

/// The Qt brushes and pens that draw the fills and lines of chart shapes.

class QPainter;

namespace plotvane::engine::render {

/// Returns the dash and space lengths, in line widths, of dash preset \a preset; empty for solid.
QList<double> dashPattern(model::PresetDash preset);

/// Returns whether \a preset names a pattern fill this program draws.
bool isKnownPattern(const QString& preset);

/// Returns the 8 x 8 tile of pattern \a preset ("pct50", "dkUpDiag", ...) in \a foreground on
/// \a background; a pattern it does not know gives a tile of 50 percent.
QImage patternTile(const QString& preset, const QColor& foreground, const QColor& background);

/// Returns the brush that fills a shape of \a style whose bounds are \a bounds: none for
/// <a:noFill/>, its gradient or pattern, its colour, else \a automatic.
QBrush shapeBrush(const model::ShapeStyle& style, const QColor& automatic, const QRectF& bounds);

/// Returns the pen that outlines a shape of \a style: none for <a:noFill/> lines, else its own
/// colour (or \a automatic), width (or \a automaticWidth pixels), dashes, caps and joins
/// (\a automaticCap and round joins where it sets none).
QPen shapePen(const model::ShapeStyle& style, const QColor& automatic, double automaticWidth,
              Qt::PenCapStyle automaticCap = Qt::FlatCap);

/// Draws the box round a text, \a box, as \a style gives it: filled and outlined only where the
/// style sets a fill or a line (a text's box is invisible by default).
void paintTextBox(QPainter* painter, const model::ShapeStyle& style, const QRectF& box);

} // namespace plotvane::engine::render
