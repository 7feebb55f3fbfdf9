#pragma once

#include "engine/render/TurnedText.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace plotvane::engine::render {

class ChartAxis;
class ChartStyle;

/// The title of an axis as drawn beyond its labels: bold 10 pt unless its text properties say
/// otherwise, level along a horizontal axis and turned to read upwards beside a vertical one,
/// unless its <a:bodyPr> turns it otherwise (rot="0" sets it level beside a vertical axis).
class AxisTitle
{
public:
    AxisTitle(const ChartAxis& axis, const ChartStyle& style);

    /// Returns false when the axis has no title or is deleted.
    bool present() const { return !m_text.isEmpty(); }
    /// Returns the space the title takes across the axis, gap included; 0 when not present.
    double depth() const;
    /// Draws the title beside \a plot, beyond the axis's labels, centred on the plot but moved
    /// as far as it must to stay inside \a chart.
    void paint(QPainter* painter, const QRectF& plot, const QRectF& chart) const;

private:
    const ChartAxis& m_axis;
    const ChartStyle& m_style;
    QString m_text;
    QFont m_font;
    TextTurn m_turn;
};

} // namespace plotvane::engine::render
