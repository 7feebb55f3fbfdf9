#pragma once

// Drawing one axis: its gridlines across the plot, its line and tick marks, its tick labels, the
// outer rows of multi-level categories and the display unit label.

#include "engine/model/ChartModel.h"
#include "engine/render/AxisLabels.h"
#include "engine/render/AxisMapping.h"

#include <QPointF>
#include <QRectF>

class QPainter;

namespace plotvane::engine::render {

class ChartStyle;

/// Draws an axis as its mapping places and its labels fit it; made for one drawing.
class AxisPainter
{
public:
    AxisPainter(const AxisMapping& mapping, const AxisLabels& labels, const ChartStyle& style);

    /// Draws the minor and major gridlines across \a plot.
    void drawGridlines(QPainter* painter, const QRectF& plot) const;
    /// Draws the axis line at \a position (a pixel across the axis), tick marks and labels.
    void draw(QPainter* painter, const QRectF& plot, double position) const;

private:
    bool horizontal() const { return m_mapping.horizontal(); }
    QPointF outward(double along, double from, double distance) const;
    void drawTickMarks(QPainter* painter, double at) const;
    void drawLevels(QPainter* painter, double labelAt, double distance) const;
    void drawDisplayUnit(QPainter* painter, const QRectF& plot, double labelAt, double distance) const;

    const AxisMapping& m_mapping;
    const AxisLabels& m_labels;
    const model::Axis& m_model;
    const ChartStyle& m_style;
};

} // namespace plotvane::engine::render
