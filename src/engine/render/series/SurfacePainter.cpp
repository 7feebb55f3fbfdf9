/*
 * Draws a surface chart group as a flat contour map. Grid::of turns each series into one row of
 * values, padded to the widest series, with non-finite values made empty. surfaceScale and
 * surfaceBands split the value range into bands at the value axis's ticks and give each band a
 * colour. paintSurface leaves room for labels, splits each grid cell into four triangles round its
 * centre, and hands each triangle to paintTriangle. paintTriangle either fills the triangle's part
 * in each band (bandPiece, which calls clip() twice) or draws the contour segments where band
 * boundaries cross it; the outline and labels are drawn afterwards, outside the clip.
 */
#include "engine/render/series/SurfacePainter.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/ElementFormats.h"
#include "engine/render/NumberFormat.h"
#include "engine/render/series/GroupValues.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

constexpr double TextSize = 10;  // points: category and series labels
constexpr int BandIntervals = 8; // at most, when the value axis fixes no unit

// Goes through the group's axisIds in order and returns the first one the chart resolves to an
// axis of \a kind; nullptr when there is none.
const Axis* groupAxis(const Chart& chart, const ChartGroup& group, Axis::Kind kind)
{
    for (const int id : group.axisIds)
        if (const Axis* a = chart.axis(id); a && a->kind == kind)
            return a;
    return nullptr;
}

// Falls back to a Date axis when there is no Cat axis, so date categories still take that axis's
// text style and label setting.
const Axis* categoryAxis(const Chart& chart, const ChartGroup& group)
{
    const Axis* a = groupAxis(chart, group, Axis::Kind::Cat);
    return a ? a : groupAxis(chart, group, Axis::Kind::Date);
}

// The values of a surface: one row per series (the first at the bottom), one column per category.
struct Grid
{
    // Each row is a copy of one series' numbers; non-finite entries are reset to empty, so they
    // count as gaps like missing values.
    QList<QList<std::optional<double>>> rows;
    int columns = 0;

    static Grid of(const ChartGroup& group)
    {
        Grid g;
        for (const Series* s : GroupValues::of(group).series) {
            g.rows.append(s->values.numbers);
            for (auto& v : g.rows.last())
                if (v && !std::isfinite(*v))
                    v.reset();
            // columns ends as the longest series' length; the resize below pads shorter rows with
            // empty optionals, which leaves holes at their end.
            g.columns = std::max<int>(g.columns, int(s->values.numbers.size()));
        }
        for (auto& row : g.rows)
            row.resize(g.columns);
        return g;
    }

    // No bounds check: paintSurface's value lambda clamps row and column before calling this.
    std::optional<double> at(int row, int column) const { return rows[row][column]; }
};

// Where a value crosses \a level on the edge from (a, va) to (b, vb). The same edge seen from
// either triangle gives the same point, so neighbouring pieces meet without seams.
QPointF crossing(QPointF a, double va, QPointF b, double vb, double level)
{
    // Interpolating always from the lower-valued end is what makes both triangles that share an
    // edge compute the identical point, whichever corner they list first.
    if (va > vb) {
        std::swap(a, b);
        std::swap(va, vb);
    }
    // Equal ends give the midpoint and avoid dividing by zero; e.g. va = 2, vb = 6, level 3 gives
    // t = 0.25.
    const double t = vb > va ? (level - va) / (vb - va) : 0.5;
    return a + (b - a) * t;
}

// Keeps the part of a polygon with values on one side of \a level (Sutherland-Hodgman).
void clip(QList<QPointF>& points, QList<double>& values, double level, bool keepAbove)
{
    // Walks each edge i→j round the polygon, keeping corner i when it is on the kept side and
    // adding the crossing point, with value \a level, when the edge changes side. values stays
    // parallel to points, so a second clip sees the interpolated values. E.g. values 0, 10, 5 kept
    // above 4 give four points: the crossing on edge 0-1, corners 1 and 2, and the crossing on
    // edge 2-0.
    QList<QPointF> outPoints;
    QList<double> outValues;
    const qsizetype n = points.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype j = (i + 1) % n;
        // Both tests include \a level itself, so a corner exactly on a boundary is kept by the
        // band on either side.
        const bool inI = keepAbove ? values[i] >= level : values[i] <= level;
        const bool inJ = keepAbove ? values[j] >= level : values[j] <= level;
        if (inI) {
            outPoints.append(points[i]);
            outValues.append(values[i]);
        }
        if (inI != inJ) {
            outPoints.append(crossing(points[i], values[i], points[j], values[j], level));
            outValues.append(level);
        }
    }
    points = outPoints;
    values = outValues;
}

QString numberFormat(const Chart& chart, const ChartGroup& group)
{
    return valueAxisFormat(groupAxis(chart, group, Axis::Kind::Val), groupValueFormat(group));
}

// Draws \a labels centred on \a positions below \a y, leaving out any that would overlap the
// one before.
void paintColumnLabels(QPainter* painter, const QStringList& labels, const QList<double>& positions, double y)
{
    // lastRight starts at minus infinity, so the first label is always drawn; a skipped label does
    // not move lastRight, so the next one is compared with the last label actually drawn.
    const QFontMetricsF metrics(painter->font());
    double lastRight = -std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < labels.size() && i < positions.size(); ++i) {
        const double w = metrics.horizontalAdvance(labels[i]);
        const double left = positions[i] - w / 2;
        // A label is dropped when its left edge comes closer than 4 pixels to the previous drawn
        // label's right edge.
        if (left < lastRight + 4)
            continue;
        painter->drawText(QRectF(left, y, w, metrics.height()), Qt::AlignCenter | Qt::TextDontClip, labels[i]);
        lastRight = left + w;
    }
}

// Fills the pieces of one triangle of the surface in their bands' colours, or for a wireframe
// draws where the triangle crosses each boundary between bands.
void paintTriangle(QPainter* painter, const std::array<QPointF, 3>& corners, const std::array<double, 3>& values,
                   const QList<SurfaceBand>& bands, bool wireframe)
{
    // The triangle's lowest and highest corner values decide which bands and boundaries can meet
    // it.
    const auto [lo, hi] = std::minmax({values[0], values[1], values[2]});
    for (qsizetype b = 0; b < bands.size(); ++b) {
        const SurfaceBand& band = bands[b];
        if (wireframe) {
            // Each band's lower boundary is drawn, and only where lo < band.low <= hi; band 0's
            // low is the bottom of the scale, which has no band below it.
            if (b == 0 || band.low <= lo || band.low > hi)
                continue;
            QList<QPointF> ends;
            for (int i = 0; i < 3; ++i) {
                const int j = (i + 1) % 3;
                // An edge holds a boundary point when exactly one of its ends is below the
                // boundary; two such points make the segment.
                if ((values[i] < band.low) != (values[j] < band.low))
                    ends.append(crossing(corners[i], values[i], corners[j], values[j], band.low));
            }
            if (ends.size() == 2) {
                // The segment takes the colour of the band above the boundary.
                painter->setPen(QPen(band.color, 1.5, Qt::SolidLine, Qt::RoundCap));
                painter->drawLine(ends[0], ends[1]);
            }
            continue;
        }
        // Bands wholly above or below the triangle's values are skipped before any clipping.
        if (band.high < lo || band.low > hi)
            continue;
        const QPolygonF piece = bandPiece(corners, values, band.low, band.high);
        if (!piece.isEmpty()) {
            painter->setBrush(band.color);
            painter->drawPolygon(piece);
        }
    }
}

// A series is named on the series axis as in the legend: by its title, else by its number.
QString seriesName(const Series& s)
{
    // Numbering starts at 1: index 0 gives "Series1".
    return s.title().isEmpty() ? u"Series%1"_s.arg(qint64(s.index) + 1) : s.title();
}

bool labelled(const Axis* axis)
{
    // With no axis labels are drawn; a deleted axis, or one whose tick labels are set to None,
    // draws none.
    return !axis || (!axis->deleted && axis->tickLblPos != TickLblPos::None);
}

} // namespace

AxisScale surfaceScale(const Chart& chart, const ChartGroup& group)
{
    // lo and hi span the finite values of all series in the group.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const Series& s : group.series)
        for (const auto& v : s.values.numbers)
            if (v && std::isfinite(*v)) {
                lo = std::min(lo, *v);
                hi = std::max(hi, *v);
            }
    // With no finite values lo is still +inf and hi −inf; the range then falls back to 0 to 1.
    if (lo > hi)
        lo = 0, hi = 1;
    ScaleConstraints c;
    if (const Axis* axis = groupAxis(chart, group, Axis::Kind::Val))
        c = {axis->min, axis->max, axis->majorUnit, 0};
    return autoScale(lo, hi, BandIntervals, c);
}

QList<SurfaceBand> surfaceBands(const Chart& chart, const ChartGroup& group, const ChartStyle& style)
{
    const AxisScale scale = surfaceScale(chart, group);
    const QString format = numberFormat(chart, group);
    const QList<double> ticks = scale.ticks();
    QList<SurfaceBand> out;
    // One band per pair of adjacent ticks; e.g. ticks 0, 20, 40 give bands 0-20 and 20-40, with
    // the text "0-20" and "20-40".
    for (qsizetype i = 0; i + 1 < ticks.size(); ++i)
        out.append({ticks[i], ticks[i + 1], formatNumber(ticks[i], format) + u'-' + formatNumber(ticks[i + 1], format),
                    QColor()});
    // With fewer than two ticks a single band covers the scale from min to max, so the list is
    // never empty and paintSurface can read its first and last.
    if (out.isEmpty())
        out.append(
            {scale.min, scale.max, formatNumber(scale.min, format) + u'-' + formatNumber(scale.max, format), QColor()});
    for (qsizetype i = 0; i < out.size(); ++i) {
        // value() gives a default ShapeStyle for bands with no format of their own, which sets no
        // colour.
        const ShapeStyle own = group.bandFormats.value(int(i));
        const std::optional<QColor> color = group.wireframe && own.line ? own.line : own.fill ? own.fill : own.line;
        // Without a colour of its own, band i takes the style's colour for series i of as many
        // series as there are bands.
        out[i].color = color ? *color : style.seriesColor(int(i), int(out.size()));
    }
    return out;
}

QPolygonF bandPiece(const std::array<QPointF, 3>& corners, const std::array<double, 3>& values, double low, double high)
{
    // Clips away what lies below \a low, then what lies above \a high; the second clip is skipped
    // once fewer than three points remain.
    QList<QPointF> points(corners.begin(), corners.end());
    QList<double> v(values.begin(), values.end());
    clip(points, v, low, true);
    if (points.size() >= 3)
        clip(points, v, high, false);
    return points.size() >= 3 ? QPolygonF(points) : QPolygonF();
}

void paintSurface(QPainter* painter, const Chart& chart, const ChartGroup& group, const QRectF& area,
                  const ChartStyle& style)
{
    const Grid grid = Grid::of(group);
    // Nothing is drawn when there are no series or every series is empty.
    if (grid.rows.isEmpty() || grid.columns == 0)
        return;
    const QList<SurfaceBand> bands = surfaceBands(chart, group, style);
    const Axis* catAxis = categoryAxis(chart, group);
    const Axis* serAxis = groupAxis(chart, group, Axis::Kind::Ser);
    const QFont font = style.font(catAxis ? catAxis->textStyle : TextStyle(), TextSize);
    const QFontMetricsF metrics(font);

    // Series names take the right side, category names the bottom.
    const QList<const Series*> series = GroupValues::of(group).series;
    // namesWidth stays 0 when the series axis is not labelled; that also turns off drawing the
    // names below.
    double namesWidth = 0;
    if (labelled(serAxis))
        for (const Series* s : series)
            namesWidth = std::max(namesWidth, metrics.horizontalAdvance(seriesName(*s)));
    // The first and last category names are centred on the plot's edges, so half of each sticks out.
    const QStringList categories = categoryLabels(group, grid.columns, chart.date1904);
    // Half a line height is the least margin on each side, even when categories are not labelled.
    double firstHalf = metrics.height() / 2, lastHalf = metrics.height() / 2;
    // With a single column its label is centred on the plot, so nothing sticks out of its edges.
    if (labelled(catAxis) && grid.columns > 1) {
        firstHalf = std::max(firstHalf, metrics.horizontalAdvance(categories.first()) / 2);
        lastHalf = std::max(lastHalf, metrics.horizontalAdvance(categories.last()) / 2);
    }
    // The right margin is the larger of the last label's half and the names' width plus an 8-pixel
    // gap; the bottom margin holds a label line under a 4-pixel gap, else half a line.
    QRectF plot =
        area.adjusted(firstHalf, metrics.height() / 2, -std::max(lastHalf, namesWidth > 0 ? namesWidth + 8 : 0.0),
                      -(labelled(catAxis) ? metrics.height() * 1.5 : metrics.height() / 2));
    // When the margins leave less than 4 pixels, the whole area is used as the plot.
    if (plot.width() < 4 || plot.height() < 4)
        plot = area;

    // A single row or column is stretched across the plot, as if given twice.
    const int columns = std::max(2, grid.columns);
    const int rows = std::max<int>(2, int(grid.rows.size()));
    // Indices are clamped to the last real row or column, so with one column c = 1 reads column 0
    // again and the cell is one flat colour across.
    auto value = [&](int r, int c) {
        return grid.at(std::min<int>(r, int(grid.rows.size()) - 1), std::min(c, grid.columns - 1));
    };
    auto x = [&](int c) { return plot.left() + plot.width() * c / (columns - 1); };
    auto y = [&](int r) { return plot.bottom() - plot.height() * r / (rows - 1); };
    // Corner values are clamped into the bands' span, so values outside a fixed axis range take
    // the end bands' colours instead of leaving gaps.
    const double lowest = bands.first().low;
    const double highest = bands.last().high;

    painter->save();
    painter->setClipRect(plot);
    // Pieces are filled without antialiasing: their shared edges then leave no pale seams.
    painter->setPen(Qt::NoPen);
    // Antialiasing is on only for a wireframe, whose lines need it.
    painter->setRenderHint(QPainter::Antialiasing, group.wireframe);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // p[0] to p[3] go bottom-left, bottom-right, top-right, top-left, so each pair k, k+1
            // is a side of the cell; a cell with any empty corner is left unpainted.
            const std::optional<double> v[4] = {value(r, c), value(r, c + 1), value(r + 1, c + 1), value(r + 1, c)};
            if (!v[0] || !v[1] || !v[2] || !v[3])
                continue;
            const QPointF p[4] = {{x(c), y(r)}, {x(c + 1), y(r)}, {x(c + 1), y(r + 1)}, {x(c), y(r + 1)}};
            // Four triangles round the cell's centre, whose value is the corners' mean.
            const QPointF centre = (p[0] + p[2]) / 2;
            // E.g. corners 0, 10, 20 and 30 give the centre the value 15.
            const double mid = std::clamp((*v[0] + *v[1] + *v[2] + *v[3]) / 4, lowest, highest);
            for (int k = 0; k < 4; ++k) {
                const int n = (k + 1) % 4;
                const std::array<QPointF, 3> corners{p[k], p[n], centre};
                const std::array<double, 3> values{std::clamp(*v[k], lowest, highest),
                                                   std::clamp(*v[n], lowest, highest), mid};
                paintTriangle(painter, corners, values, bands, group.wireframe);
            }
        }
    painter->restore();

    // A fresh save without the clip, so labels outside the plot show.
    painter->save();
    painter->setPen(QPen(style.axisLineColor(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(plot);
    painter->setFont(font);
    painter->setPen(style.color(catAxis ? catAxis->textStyle : TextStyle()));
    if (labelled(catAxis)) {
        QList<double> positions;
        for (int c = 0; c < grid.columns; ++c)
            positions.append(grid.columns == 1 ? plot.center().x() : x(c));
        paintColumnLabels(painter, categories, positions, plot.bottom() + 4);
    }
    if (namesWidth > 0)
        for (qsizetype r = 0; r < series.size(); ++r) {
            // Series row r is named at the same height as its grid row; a single series is named
            // at the middle.
            const double at = series.size() == 1 ? plot.center().y() : y(int(r));
            painter->drawText(QRectF(plot.right() + 6, at - metrics.height() / 2, namesWidth, metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, seriesName(*series[r]));
        }
    painter->restore();
}

} // namespace plotvane::engine::render::series
