// Radar charts: the web of spokes and gridlines, its labels, and each series as a closed line,
// filled or with markers as the group's style asks.
#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/AxisTicker.h"
#include "engine/render/series/PainterDeclarations.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace plotvane::engine::render::series {

/// Where a radar chart's web sits: its centre, radius, spokes (one per category, the first at 12
/// o'clock, clockwise) and value scale.
struct RadarGeometry
{
    QPointF center;
    double radius = 1;
    int spokes = 1;
    AxisScale scale;

    /// Returns the geometry of a web of \a spokes spokes on \a scale in \a area, leaving room
    /// round it for category labels in \a font.
    static RadarGeometry of(const QRectF& area, int spokes, const AxisScale& scale, const QFont& font);
    /// Returns the point of value \a value on spoke \a spoke (clamped to the scale).
    QPointF at(int spoke, double value) const;
};

/// Draws a radar group in \a area: the web of gridlines on the scale \a scale, category
/// labels \a labels round it, value labels along the first spoke formatted with \a format, and
/// each series as a closed line (filled for the filled style).
void paintRadar(QPainter* painter, const model::ChartGroup& group, const QRectF& area, const AxisScale& scale,
                const QString& format, const QStringList& labels, const ChartStyle& style, const QFont& font);

} // namespace plotvane::engine::render::series
