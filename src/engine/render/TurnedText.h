#pragma once

#include "engine/model/ChartModel.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

class QFontMetricsF;
class QPainter;

namespace plotvane::engine::render {

/// How a text is set: turned by an angle (degrees clockwise, so -90 reads upwards), or with its
/// letters stacked one below the other.
struct TextTurn
{
    double angle = 0;
    bool stacked = false;

    bool operator==(const TextTurn&) const = default;
};

/// Which point of a text sits on the point it is placed at: the middle of its start, its centre
/// or the middle of its end (the ends of a stacked text are its top and bottom).
enum class TextAnchor { Start, Centre, End };

/// Returns the turn <a:bodyPr> asks for in \a style: stacked letters for vert="wordArtVert" (and
/// its right-to-left form), a quarter turn for "vert"/"eaVert" (clockwise) and "vert270"
/// (counter-clockwise), else its rot; \a automatic when it gives none of these.
TextTurn textTurn(const model::TextStyle& style, double automatic);

/// Returns the size of \a text set level (stacked when \a turn says so), before turning.
QSizeF textBox(const QFontMetricsF& metrics, const QString& text, const TextTurn& turn);

/// Returns the bounding rectangle of a box of \a size, turned by \a turn, relative to its
/// \a anchor point.
QRectF turnedBounds(const QSizeF& size, const TextTurn& turn, TextAnchor anchor);

/// Draws \a text in the painter's font and pen, turned by \a turn, with its \a anchor point at
/// \a at.
void drawTurnedText(QPainter* painter, const QPointF& at, const QString& text, const TextTurn& turn, TextAnchor anchor);

} // namespace plotvane::engine::render
