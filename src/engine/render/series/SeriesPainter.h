#pragma once

#include "engine/render/AxisTicker.h"
#include "engine/model/ChartModel.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QPainter;

namespace plotvane::engine::render {
class ChartAxis;
class ChartStyle;
}

namespace plotvane::engine::render::series {


/// The values of a category chart group laid out for drawing: one row per series (in plotting
/// order), one column per category, stacked and normalised as the group's grouping asks.
struct GroupValues
{
    QList<const model::Series*> series;
    int categoryCount = 0;
    /// [series][category]: the value's low and high end on the value axis (for a stacked group
    /// the running totals; for a 100% group fractions of the category's total).
    QList<QList<std::optional<std::pair<double, double>>>> spans;

    /// Lays out \a group.
    static GroupValues of(const model::ChartGroup& group);
    /// Returns the smallest and largest value the spans reach (0 and 1 when there are none).
    std::pair<double, double> range() const;
};

/// Returns where the bar of the \a k-th of \a seriesCount series (in plotting order) sits on
/// the category axis for category \a category, in category units (category i spans i - 0.5 to
/// i + 0.5): clustered bars side by side, each \a gapWidth percent of a bar apart from the next
/// cluster and overlapping by \a overlap percent; stacked bars all in one place.
std::pair<double, double> barSpan(int k, int seriesCount, int category, int gapWidth, int overlap, bool stacked);

/// Draws the bars of a bar or column group: clustered side by side with the group's gap width
/// and overlap, or stacked.
void paintBars(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
               const ChartAxis& value, const ChartStyle& style);

/// Draws the lines and markers of a line group.
void paintLines(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style, bool gapsForBlanks);

/// Draws a stock group: the high-low line of each category, drop lines and up/down bars, then the
/// series' own lines and markers.
void paintStock(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style);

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

/// Draws the filled areas of an area group, each from the one below it (or the axis).
void paintAreas(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style);

/// Returns the radius in pixels of a bubble of \a size when the largest of its group is \a largest,
/// on a plot whose shorter side is \a plotSide pixels: sizes give areas, or diameters when
/// \a sizeIsWidth; \a bubbleScale is the percent of the automatic size.
double bubbleRadius(double size, double largest, double plotSide, int bubbleScale, bool sizeIsWidth);

/// Draws the points (and lines, where the series has them) of a scatter or bubble group.
void paintScatter(QPainter* painter, const model::ChartGroup& group, const ChartAxis& x, const ChartAxis& y,
                  const ChartStyle& style);

/// Returns the names of the first \a count categories of \a group: the categories of its first
/// series that has them (numbers in their format), else 1, 2, 3, ...
QStringList categoryLabels(const model::ChartGroup& group, int count);

/// Returns the x value of point \a i of a scatter series: its number, or i + 1 when the x
/// values are text or missing, as a spreadsheet plots them.
double scatterX(const model::Series& series, int i);

/// Returns the slice angles of pie values \a values: (start, sweep) in degrees clockwise from
/// 12 o'clock, starting at \a firstSliceAngle; blank and negative values get no slice.
QList<std::pair<double, double>> pieSlices(const QList<std::optional<double>>& values, int firstSliceAngle);

/// Where a pie or doughnut sits: its centre, outer radius, hole and rings, and how far slices
/// are exploded.
struct PieGeometry
{
    QPointF center;
    double outer = 0;
    double hole = 0;
    double ringWidth = 0;
    int rings = 1;
    bool doughnut = false;
    double tilt = 1;  ///< How round the pie looks: 1 seen from above, less for a tilted 3-D pie.
    double depth = 0; ///< The height of a 3-D pie's side, in pixels.

    /// Returns the geometry of \a group drawn in \a plot: the square a pie fills, or for a 3-D
    /// pie the plot area, which its tilted disc and side fill as widely as they can.
    static PieGeometry of(const model::ChartGroup& group, const QRectF& plot);
    /// Returns how far point \a point of \a s moves out, in percent of the radius.
    int explosion(const model::Series& s, int point) const;
    /// Returns the point at \a angle degrees clockwise from 12 o'clock, \a radius from the centre.
    QPointF at(double angle, double radius) const;
};

/// Draws a pie or doughnut group in \a plot (the square the pie fills; for a 3-D pie the plot
/// area, where it is drawn tilted with its side).
void paintPie(QPainter* painter, const model::ChartGroup& group, const QRectF& plot, const ChartStyle& style);

/// Draws a marker of \a symbol (Auto chooses by \a seriesIndex) centred at \a at.
void paintMarker(QPainter* painter, model::MarkerSymbol symbol, int seriesIndex, const QPointF& at, double size,
                 const QColor& color);
/// Draws a marker as above, filled with \a fill and outlined with \a line (the lines of the
/// X, star, plus and dash symbols in the outline's colour, else the fill's).
void paintMarker(QPainter* painter, model::MarkerSymbol symbol, int seriesIndex, const QPointF& at, double size,
                 const QBrush& fill, const QPen& line);

} // namespace plotvane::engine::render::series
