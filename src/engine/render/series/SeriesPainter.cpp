#include "engine/render/series/SeriesPainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/series/LineExtrasPainter.h"
#include "engine/render/NumberFormat.h"
#include "engine/render/FillsAndLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;


namespace {

constexpr double DefaultLineWidth = 2.25 * 96 / 72; // Excel's automatic series line, in pixels
constexpr double MarkerSize = 7;

// A point of a group: category (or x) \a k on the key axis, value \a v on the value axis.
QPointF point(const ChartAxis& key, const ChartAxis& value, double k, double v)
{
    const double kp = key.coordToPixel(k);
    const double vp = value.coordToPixel(v);
    return key.horizontal() ? QPointF(kp, vp) : QPointF(vp, kp);
}

QList<const Series*> plottingOrder(const ChartGroup& group)
{
    QList<const Series*> out;
    for (const Series& s : group.series)
        out.append(&s);
    std::stable_sort(out.begin(), out.end(), [](const Series* a, const Series* b) { return a->order < b->order; });
    return out;
}

// The pen of a series' line: its own colour, width and dashes, else \a automatic 2.25 pt wide.
QPen seriesPen(const Series& s, const QColor& automatic)
{
    return shapePen(s.style, automatic, DefaultLineWidth, Qt::RoundCap);
}

// Whether a fill of its own is set by \a style.
bool setsFill(const ShapeStyle& style) { return style.noFill || style.fill || style.gradient || style.pattern; }

// The formatting that fills point \a i of \a s: the point's own where it sets a fill, else the series'.
const ShapeStyle& fillStyleOf(const Series& s, int i)
{
    const auto it = s.pointStyles.constFind(i);
    return it != s.pointStyles.constEnd() && setsFill(*it) ? *it : s.style;
}

// The formatting that outlines point \a i of \a s: the point's own where it sets a line, else the series'.
const ShapeStyle& lineStyleOf(const Series& s, int i)
{
    const auto it = s.pointStyles.constFind(i);
    return it != s.pointStyles.constEnd() && (it->line || it->noLine) ? *it : s.style;
}

// Draws the markers of \a s at \a points, those of points \a indexes: each point's own symbol,
// size and formatting, else the series', else \a automatic in fill and outline.
void paintMarkers(QPainter* painter, const Series& s, const QList<QPointF>& points, const QList<int>& indexes,
                  const QColor& automatic)
{
    for (qsizetype j = 0; j < points.size() && j < indexes.size(); ++j) {
        const PointMarker own = s.pointMarkers.value(indexes[j]);
        const MarkerSymbol symbol = own.symbol != MarkerSymbol::Auto ? own.symbol : s.marker;
        const int points72 = own.size > 0 ? own.size : s.markerSize;
        const double size = points72 > 0 ? points72 * 96.0 / 72 : MarkerSize;
        const ShapeStyle& look = own.style ? *own.style : s.markerStyle;
        const QPointF& p = points[j];
        const QRectF box(p.x() - size / 2, p.y() - size / 2, size, size);
        paintMarker(painter, symbol, s.index, p, size, shapeBrush(look, automatic, box), shapePen(look, automatic, 1));
    }
}

// A smooth curve through \a points (Catmull-Rom segments as cubic Béziers).
QPainterPath smoothPath(const QList<QPointF>& points)
{
    QPainterPath path(points.first());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p0 = points[std::max<qsizetype>(0, i - 1)];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = points[std::min(points.size() - 1, i + 2)];
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    return path;
}

void strokeRun(QPainter* painter, const QList<QPointF>& run, bool smooth)
{
    if (run.size() < 2)
        return;
    if (smooth)
        painter->drawPath(smoothPath(run));
    else
        painter->drawPolyline(run.constData(), int(run.size()));
}

} // namespace

GroupValues GroupValues::of(const ChartGroup& group)
{
    GroupValues out;
    out.series = plottingOrder(group);
    for (const Series* s : out.series)
        out.categoryCount = std::max({out.categoryCount, s->values.pointCount, s->categories.pointCount});
    const bool stacked = group.grouping == Grouping::Stacked || group.grouping == Grouping::PercentStacked;
    const bool percent = group.grouping == Grouping::PercentStacked;
    QList<double> positive(out.categoryCount, 0.0);
    QList<double> negative(out.categoryCount, 0.0);
    QList<double> total(out.categoryCount, 0.0);
    for (const Series* s : out.series)
        for (int i = 0; i < out.categoryCount && i < s->values.numbers.size(); ++i)
            if (s->values.numbers[i])
                total[i] += std::abs(*s->values.numbers[i]);
    for (const Series* s : out.series) {
        QList<std::optional<std::pair<double, double>>> row(out.categoryCount);
        for (int i = 0; i < out.categoryCount; ++i) {
            if (i >= s->values.numbers.size() || !s->values.numbers[i])
                continue;
            double v = *s->values.numbers[i];
            if (percent)
                v = total[i] > 0 ? v / total[i] : 0;
            if (!stacked) {
                row[i] = std::make_pair(0.0, v);
            } else if (v >= 0) {
                row[i] = std::make_pair(positive[i], positive[i] + v);
                positive[i] += v;
            } else {
                row[i] = std::make_pair(negative[i], negative[i] + v);
                negative[i] += v;
            }
        }
        out.spans.append(row);
    }
    return out;
}

std::pair<double, double> GroupValues::range() const
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto& row : spans)
        for (const auto& span : row)
            if (span) {
                lo = std::min({lo, span->second});
                hi = std::max({hi, span->second});
            }
    if (lo > hi)
        return {0, 1};
    return {lo, hi};
}

std::pair<double, double> barSpan(int k, int seriesCount, int category, int gapWidth, int overlap, bool stacked)
{
    const double ov = stacked ? 1.0 : std::clamp(overlap, -100, 100) / 100.0;
    const double gap = std::clamp(gapWidth, 0, 500) / 100.0;
    const double slotCount = stacked ? 1.0 : seriesCount - (seriesCount - 1) * ov;
    const double width = 1.0 / (slotCount + gap);
    const double start = category - slotCount * width / 2 + (stacked ? 0.0 : k * width * (1 - ov));
    return {start, start + width};
}

void paintBars(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
               const ChartAxis& value, const ChartStyle& style)
{
    const bool stacked = group.grouping == Grouping::Stacked || group.grouping == Grouping::PercentStacked;
    const int seriesCount = int(values.series.size());
    const double base = value.crossingPixel(key.model());
    painter->save();
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        const QColor fill = seriesFill(style, s, seriesCount);
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            if (!span)
                continue;
            const auto [k0, k1] = barSpan(k, seriesCount, i, group.gapWidth, group.overlap, stacked);
            const double low = stacked ? value.coordToPixel(span->first) : base;
            const double high = value.coordToPixel(span->second);
            const double a = key.coordToPixel(k0);
            const double b = key.coordToPixel(k1);
            const QRectF bar = key.horizontal() ? QRectF(QPointF(a, low), QPointF(b, high)).normalized()
                                                : QRectF(QPointF(low, a), QPointF(high, b)).normalized();
            const QColor automatic = group.varyColors && seriesCount == 1 ? style.seriesColor(i, values.categoryCount)
                                                                          : fill;
            const QBrush brush = shapeBrush(fillStyleOf(s, i), automatic, bar);
            if (brush.style() != Qt::NoBrush)
                painter->fillRect(bar, brush);
            const ShapeStyle& outline = lineStyleOf(s, i);
            if (outline.line && !outline.noLine) {
                painter->setPen(shapePen(outline, *outline.line, 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(bar);
            }
        }
    }
    painter->restore();
}

void paintLines(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style, bool gapsForBlanks)
{
    const int seriesCount = int(values.series.size());
    painter->save();
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        const QColor color = seriesLine(style, s, seriesCount);
        QList<QPointF> all;
        QList<int> indexes;
        QList<QPointF> run;
        painter->setPen(seriesPen(s, color));
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            if (!span) {
                if (gapsForBlanks && !s.style.noLine) {
                    strokeRun(painter, run, s.smooth);
                    run.clear();
                }
                continue;
            }
            const QPointF p = point(key, value, i, span->second);
            run.append(p);
            all.append(p);
            indexes.append(i);
        }
        if (!s.style.noLine)
            strokeRun(painter, run, s.smooth);
        const bool markers = group.markers && s.marker != MarkerSymbol::None;
        if (markers) {
            const QColor automatic = s.style.fill ? *s.style.fill : style.seriesColor(s.index, seriesCount);
            paintMarkers(painter, s, all, indexes, automatic);
        }
    }
    painter->restore();
}

void paintStock(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style)
{
    // A stock chart without up/down bars draws its high-low lines even when it does not say so.
    paintLineExtras(painter, group, values, key, value, style, group.hiLowLines || !group.upDownBars);
    // Series lines and markers only where the series asks for them.
    ChartGroup own = group;
    own.markers = true;
    for (Series& s : own.series) {
        if (!s.style.line)
            s.style.noLine = true;
        if (s.marker == MarkerSymbol::Auto)
            s.marker = MarkerSymbol::None;
    }
    const GroupValues ownValues = GroupValues::of(own);
    paintLines(painter, own, ownValues, key, value, style, true);
}

RadarGeometry RadarGeometry::of(const QRectF& area, int spokes, const AxisScale& scale, const QFont& font)
{
    RadarGeometry g;
    g.center = area.center();
    g.radius = std::max(1.0, std::min(area.width(), area.height()) / 2 - QFontMetricsF(font).height() * 1.5);
    g.spokes = std::max(1, spokes);
    g.scale = scale;
    return g;
}

QPointF RadarGeometry::at(int spoke, double value) const
{
    const double angle = (-90.0 + 360.0 * spoke / spokes) * M_PI / 180.0;
    const double fraction = scale.max > scale.min ? (value - scale.min) / (scale.max - scale.min) : 0;
    const double r = radius * std::clamp(fraction, 0.0, 1.0);
    return center + QPointF(std::cos(angle) * r, std::sin(angle) * r);
}

void paintRadar(QPainter* painter, const ChartGroup& group, const QRectF& area, const AxisScale& scale,
                const QString& format, const QStringList& labels, const ChartStyle& style, const QFont& font)
{
    const int n = std::max<int>(1, int(labels.size()));
    const QFontMetricsF metrics(font);
    const RadarGeometry web = RadarGeometry::of(area, n, scale, font);
    const QPointF center = web.center;
    auto at = [&](int i, double v) { return web.at(i, v); };
    painter->save();
    painter->setFont(font);
    painter->setPen(QPen(style.gridlineColor(), 1));
    for (const double t : scale.ticks()) {
        QPolygonF web;
        for (int i = 0; i < n; ++i)
            web.append(at(i, t));
        painter->drawPolygon(web);
    }
    for (int i = 0; i < n; ++i)
        painter->drawLine(center, at(i, scale.max));
    painter->setPen(style.textColor());
    for (int i = 0; i < labels.size(); ++i) {
        const QPointF edge = at(i, scale.max);
        const QPointF dir = edge - center;
        const double w = metrics.horizontalAdvance(labels[i]);
        const double h = metrics.height();
        const QPointF c = edge + dir / std::max(1.0, std::hypot(dir.x(), dir.y())) * (h * 0.9);
        painter->drawText(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), Qt::AlignCenter | Qt::TextDontClip, labels[i]);
    }
    for (const double t : scale.ticks()) {
        const QPointF p = at(0, t);
        const QString text = formatNumber(t, format);
        const double w = metrics.horizontalAdvance(text);
        painter->drawText(QRectF(p.x() - w - 4, p.y() - metrics.height() / 2, w, metrics.height()),
                          Qt::AlignRight | Qt::AlignVCenter, text);
    }
    const int seriesCount = int(group.series.size());
    for (const Series* s : plottingOrder(group)) {
        QPolygonF shape;
        QList<int> spokeIndexes;
        for (int i = 0; i < n && i < s->values.numbers.size(); ++i) {
            shape.append(at(i, s->values.numbers[i].value_or(scale.min)));
            spokeIndexes.append(i);
        }
        if (shape.size() < 2)
            continue;
        const QColor color = seriesLine(style, *s, seriesCount);
        if (group.radarStyle == RadarStyle::Filled) {
            painter->setPen(s->style.line ? seriesPen(*s, color) : QPen(Qt::NoPen));
            painter->setBrush(shapeBrush(s->style, seriesFill(style, *s, seriesCount), shape.boundingRect()));
        } else {
            painter->setPen(seriesPen(*s, color));
            painter->setBrush(Qt::NoBrush);
        }
        if (!s->style.noLine || group.radarStyle == RadarStyle::Filled)
            painter->drawPolygon(shape);
        if (group.radarStyle == RadarStyle::Marker && s->marker != MarkerSymbol::None)
            paintMarkers(painter, *s, shape, spokeIndexes, color);
    }
    painter->restore();
}

void paintAreas(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                const ChartAxis& value, const ChartStyle& style)
{
    Q_UNUSED(group);
    const int seriesCount = int(values.series.size());
    const double zero = value.crossingPixel(key.model());
    painter->save();
    painter->setPen(Qt::NoPen);
    // Drawn back to front so that, unstacked, the first series is behind the others.
    for (int k = 0; k < seriesCount; ++k) {
        const Series& s = *values.series[k];
        QPolygonF top;
        QPolygonF bottom;
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            const double lowValue = span ? span->first : 0;
            const double highValue = span ? span->second : lowValue;
            top.append(point(key, value, i, highValue));
            const QPointF low = point(key, value, i, lowValue);
            bottom.prepend(lowValue == 0 ? (key.horizontal() ? QPointF(low.x(), zero) : QPointF(zero, low.y())) : low);
        }
        if (top.isEmpty())
            continue;
        const QPolygonF shape = top + bottom;
        painter->setBrush(shapeBrush(s.style, seriesFill(style, s, seriesCount), shape.boundingRect()));
        painter->drawPolygon(shape);
        if (s.style.line && !s.style.noLine) {
            painter->setPen(shapePen(s.style, *s.style.line, DefaultLineWidth));
            painter->drawPolyline(top);
            painter->setPen(Qt::NoPen);
        }
    }
    painter->restore();
}

QStringList categoryLabels(const ChartGroup& g, int count)
{
    const Series* withCategories = nullptr;
    for (const Series& s : g.series)
        if (s.categories.pointCount > 0) {
            withCategories = &s;
            break;
        }
    QStringList labels;
    for (int i = 0; i < count; ++i) {
        if (!withCategories || i >= withCategories->categories.pointCount) {
            labels.append(QString::number(i + 1));
            continue;
        }
        const DataSource& c = withCategories->categories;
        labels.append(c.numeric && i < c.numbers.size() && c.numbers[i] ? formatNumber(*c.numbers[i], c.formatCode)
                                                                         : c.text.value(i));
    }
    return labels;
}

double scatterX(const Series& s, int i)
{
    bool anyNumber = false;
    for (const auto& n : s.categories.numbers)
        anyNumber |= bool(n);
    if (!anyNumber || !s.categories.numeric)
        return i + 1;
    return i < s.categories.numbers.size() && s.categories.numbers[i] ? *s.categories.numbers[i] : 0.0;
}

double bubbleRadius(double size, double largest, double plotSide, int bubbleScale, bool sizeIsWidth)
{
    // At scale 100 the largest bubble is a quarter of the plot's shorter side across.
    const double largestRadius = plotSide / 8 * bubbleScale / 100.0;
    if (largest <= 0)
        return largestRadius / 2;
    const double share = std::clamp(std::abs(size) / largest, 0.0, 1.0);
    return largestRadius * (sizeIsWidth ? share : std::sqrt(share));
}

void paintScatter(QPainter* painter, const ChartGroup& group, const ChartAxis& x, const ChartAxis& y,
                  const ChartStyle& style)
{
    const int seriesCount = int(group.series.size());
    const bool bubble = group.type == ChartType::Bubble;
    double maxBubble = 0;
    for (const Series& s : group.series)
        for (const auto& b : s.bubbleSizes.numbers)
            if (b)
                maxBubble = std::max(maxBubble, std::abs(*b));
    const bool lines = !bubble && group.scatterStyle != ScatterStyle::Marker && group.scatterStyle != ScatterStyle::None;
    const bool smoothStyle = group.scatterStyle == ScatterStyle::Smooth || group.scatterStyle == ScatterStyle::SmoothMarker;
    painter->save();
    for (const Series* sp : plottingOrder(group)) {
        const Series& s = *sp;
        QList<QPointF> run;
        QList<QPointF> points;
        QList<int> indexes;
        for (int i = 0; i < s.values.pointCount && i < s.values.numbers.size(); ++i) {
            if (!s.values.numbers[i])
                continue;
            const double vx = scatterX(s, i);
            const QPointF p = x.horizontal() ? QPointF(x.coordToPixel(vx), y.coordToPixel(*s.values.numbers[i]))
                                             : QPointF(y.coordToPixel(*s.values.numbers[i]), x.coordToPixel(vx));
            points.append(p);
            indexes.append(i);
        }
        const QColor color = seriesLine(style, s, seriesCount);
        if (lines && !s.style.noLine) {
            painter->setPen(seriesPen(s, color));
            strokeRun(painter, points, s.smooth || smoothStyle);
        }
        if (bubble) {
            const double plotSide = std::min(std::abs(x.coordToPixel(x.scale().max) - x.coordToPixel(x.scale().min)),
                                             std::abs(y.coordToPixel(y.scale().max) - y.coordToPixel(y.scale().min)));
            painter->setPen(shapePen(s.style, color.darker(130), 1));
            for (qsizetype j = 0; j < points.size(); ++j) {
                const int i = indexes[j];
                const double size = i < s.bubbleSizes.numbers.size() && s.bubbleSizes.numbers[i]
                                        ? std::abs(*s.bubbleSizes.numbers[i])
                                        : 1.0;
                const double r = bubbleRadius(size, maxBubble, plotSide, group.bubbleScale, group.bubbleSizeIsWidth);
                const QRectF box(points[j].x() - r, points[j].y() - r, 2 * r, 2 * r);
                painter->setBrush(shapeBrush(fillStyleOf(s, i), seriesFill(style, s, seriesCount), box));
                painter->drawEllipse(box);
            }
        } else if (s.marker != MarkerSymbol::None && group.scatterStyle != ScatterStyle::Line
                   && group.scatterStyle != ScatterStyle::Smooth) {
            const QColor automatic = s.style.fill ? *s.style.fill : style.seriesColor(s.index, seriesCount);
            paintMarkers(painter, s, points, indexes, automatic);
        }
    }
    painter->restore();
}

QList<std::pair<double, double>> pieSlices(const QList<std::optional<double>>& values, int firstSliceAngle)
{
    double total = 0;
    for (const auto& v : values)
        if (v && *v > 0)
            total += *v;
    QList<std::pair<double, double>> out;
    double angle = std::clamp(firstSliceAngle, 0, 360);
    for (const auto& v : values) {
        const double sweep = total > 0 && v && *v > 0 ? 360.0 * *v / total : 0.0;
        out.append({angle, sweep});
        angle += sweep;
    }
    return out;
}

PieGeometry PieGeometry::of(const ChartGroup& group, const QRectF& plot)
{
    PieGeometry g;
    g.doughnut = group.type == ChartType::Doughnut;
    g.center = plot.center();
    const QList<const Series*> series = plottingOrder(group);
    // A pie shows its first series; a doughnut shows every series as a ring, the first inside.
    g.rings = g.doughnut ? std::max<int>(1, int(series.size())) : 1;
    // Exploded slices move out from the centre; the pie shrinks so that they stay in the plot.
    int widest = 0;
    if (!series.isEmpty())
        for (int i = 0; i < series.first()->values.pointCount; ++i)
            widest = std::max(widest, g.explosion(*series.first(), i));
    g.outer = std::min(plot.width(), plot.height()) / 2 / (1 + widest / 100.0);
    if (group.type == ChartType::Pie3D) {
        // A disc tilted rotX degrees towards the viewer, its side a tenth of its width high.
        const double a = std::clamp(group.rotX, 0, 90) * M_PI / 180;
        g.tilt = std::max(0.05, std::sin(a));
        const double sideShare = 0.2 * std::cos(a); // side height per radius
        const double grow = 1 + widest / 100.0;
        g.outer = std::min(plot.width() / 2, plot.height() / (2 * g.tilt + sideShare)) / grow;
        g.depth = g.outer * sideShare;
        g.center.ry() -= g.depth / 2;
    }
    g.hole = g.doughnut ? g.outer * std::clamp(group.holeSize, 10, 90) / 100.0 : 0;
    g.ringWidth = (g.outer - g.hole) / g.rings;
    return g;
}

int PieGeometry::explosion(const Series& s, int point) const
{
    return doughnut ? 0 : s.pointExplosions.value(point, s.explosion);
}

QPointF PieGeometry::at(double angle, double radius) const
{
    const double a = (90 - angle) * M_PI / 180;
    return center + QPointF(std::cos(a) * radius, -std::sin(a) * radius * tilt);
}

namespace {

// Draws the parts of a 3-D pie slice's side that face the viewer: the front half of the disc's
// rim, between Qt angles -180 and 0, dropped by the pie's depth.
void paintPieSide(QPainter* painter, const QRectF& box, double qtStart, double sweep, double depth)
{
    const double lo = qtStart - sweep, hi = qtStart;
    for (int k = -1; k <= 1; ++k) {
        const double from = std::max(lo, -180.0 + 360 * k), to = std::min(hi, 360.0 * k);
        if (from >= to)
            continue;
        QPainterPath side;
        side.arcMoveTo(box, to);
        side.arcTo(box, to, from - to);
        side.arcTo(box.translated(0, depth), from, to - from);
        side.closeSubpath();
        painter->drawPath(side);
    }
}

} // namespace

void paintPie(QPainter* painter, const ChartGroup& group, const QRectF& plot, const ChartStyle& style)
{
    const QList<const Series*> series = plottingOrder(group);
    if (series.isEmpty())
        return;
    const PieGeometry pie = PieGeometry::of(group, plot);
    const int rings = pie.rings;
    const double hole = pie.hole;
    const double ringWidth = pie.ringWidth;
    const QPointF center = pie.center;
    auto explosionOf = [&](int i) { return pie.explosion(*series.first(), i); };
    painter->save();
    for (int r = rings - 1; r >= 0; --r) {
        const Series& s = *series[r];
        const double radius = hole + ringWidth * (r + 1);
        const QRectF box(center.x() - radius, center.y() - radius * pie.tilt, 2 * radius, 2 * radius * pie.tilt);
        const auto slices = pieSlices(s.values.numbers, group.firstSliceAng);
        const int count = int(slices.size());
        // A 3-D pie's sides come first, darker than its top, so every top lies over them.
        for (int i = 0; pie.depth > 0 && i < count; ++i) {
            const auto [start, sweep] = slices[i];
            if (sweep <= 0)
                continue;
            const QColor automatic = group.varyColors ? style.seriesColor(i, count) : seriesFill(style, s, rings);
            const QColor top = shapeBrush(fillStyleOf(s, i), automatic, box).color();
            painter->setPen(QPen(top.darker(160), 0.5));
            painter->setBrush(top.darker(125));
            const double mid = (90 - start - sweep / 2) * M_PI / 180;
            const double push = radius * explosionOf(i) / 100.0;
            const QPointF shift(std::cos(mid) * push, -std::sin(mid) * push * pie.tilt);
            paintPieSide(painter, box.translated(shift), 90 - start, sweep, pie.depth);
        }
        for (int i = 0; i < count; ++i) {
            const auto [start, sweep] = slices[i];
            if (sweep <= 0)
                continue;
            // Slices are outlined in their own line colour, else the series', else white.
            painter->setPen(shapePen(lineStyleOf(s, i), Qt::white, 1));
            const QColor automatic = group.varyColors ? style.seriesColor(i, count) : seriesFill(style, s, rings);
            painter->setBrush(shapeBrush(fillStyleOf(s, i), automatic, box));
            const double mid = (90 - start - sweep / 2) * M_PI / 180;
            const double push = radius * explosionOf(i) / 100.0;
            const QPointF shift(std::cos(mid) * push, -std::sin(mid) * push * pie.tilt);
            // Clockwise from 12 o'clock, in Qt's counter-clockwise degrees from 3 o'clock. A
            // doughnut's slices are ring pieces, so whatever lies behind shows through the hole.
            const double inner = pie.doughnut ? radius - ringWidth : 0;
            QPainterPath path;
            if (inner <= 0) {
                path.moveTo(center + shift);
                path.arcTo(box.translated(shift), 90 - start, -sweep);
            } else {
                const QRectF innerBox(center.x() - inner, center.y() - inner, 2 * inner, 2 * inner);
                path.arcMoveTo(box.translated(shift), 90 - start);
                path.arcTo(box.translated(shift), 90 - start, -sweep);
                path.arcTo(innerBox.translated(shift), 90 - start - sweep, sweep);
            }
            path.closeSubpath();
            painter->drawPath(path);
        }
    }
    painter->restore();
}

void paintMarker(QPainter* painter, MarkerSymbol symbol, int seriesIndex, const QPointF& at, double size,
                 const QColor& color)
{
    paintMarker(painter, symbol, seriesIndex, at, size, QBrush(color), QPen(color, 1));
}

void paintMarker(QPainter* painter, MarkerSymbol symbol, int seriesIndex, const QPointF& at, double size,
                 const QBrush& fill, const QPen& line)
{
    if (symbol == MarkerSymbol::Auto) {
        static const MarkerSymbol cycle[] = {MarkerSymbol::Diamond, MarkerSymbol::Square, MarkerSymbol::Triangle,
                                             MarkerSymbol::X,       MarkerSymbol::Star,   MarkerSymbol::Circle,
                                             MarkerSymbol::Plus,    MarkerSymbol::Dash,   MarkerSymbol::Dot};
        symbol = cycle[std::max(0, seriesIndex) % 9];
    }
    const double h = size / 2;
    const double round = symbol == MarkerSymbol::Dot ? std::max(1.5, h / 2) : h; // a dot stays visible when small
    // Symbols drawn as lines take the outline's colour, or the fill's when there is no outline.
    const QColor color = line.style() != Qt::NoPen ? line.color() : fill.color();
    painter->save();
    painter->setPen(line);
    painter->setBrush(fill);
    switch (symbol) {
    case MarkerSymbol::Diamond:
        painter->drawPolygon(QPolygonF({at + QPointF(0, -h), at + QPointF(h, 0), at + QPointF(0, h), at + QPointF(-h, 0)}));
        break;
    case MarkerSymbol::Triangle:
        painter->drawPolygon(QPolygonF({at + QPointF(0, -h), at + QPointF(h, h), at + QPointF(-h, h)}));
        break;
    case MarkerSymbol::Circle:
    case MarkerSymbol::Dot:
        painter->drawEllipse(at, round, round);
        break;
    case MarkerSymbol::X:
    case MarkerSymbol::Star:
    case MarkerSymbol::Plus:
        painter->setPen(QPen(color, std::max(1.5, line.widthF())));
        if (symbol != MarkerSymbol::Plus) {
            painter->drawLine(at + QPointF(-h, -h), at + QPointF(h, h));
            painter->drawLine(at + QPointF(-h, h), at + QPointF(h, -h));
        }
        if (symbol != MarkerSymbol::X) {
            painter->drawLine(at + QPointF(0, -h), at + QPointF(0, h));
            if (symbol == MarkerSymbol::Plus)
                painter->drawLine(at + QPointF(-h, 0), at + QPointF(h, 0));
        }
        break;
    case MarkerSymbol::Dash:
        painter->fillRect(QRectF(at.x() - h, at.y() - 1, size, 2), fill.style() != Qt::NoBrush ? fill : QBrush(color));
        break;
    case MarkerSymbol::None:
        break;
    case MarkerSymbol::Picture: // its picture is not drawn; a square stands in for it
    case MarkerSymbol::Square:
    case MarkerSymbol::Auto:
        painter->drawRect(QRectF(at.x() - h, at.y() - h, size, size));
        break;
    }
    painter->restore();
}

} // namespace plotvane::engine::render::series
