#include "engine/render/series/TrendlinePainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartFamily.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/FillsAndLines.h"
#include "engine/render/series/PointReduction.h"
#include "engine/render/series/ScatterPainter.h"
#include "engine/render/series/Trendline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

constexpr double DefaultWidth = 0.75 * 96 / 72; // pixels: the automatic trendline
constexpr int Samples = 400;                    // segments of a fitted curve across its span
constexpr double LabelSize = 9;                 // points
constexpr double LabelGap = 4;                  // pixels between the line's end and its label

// Maps (x, y) of a series onto pixels: scatter x is the key axis' value, category number n its
// category n - 1.
struct Mapper
{
    const ChartAxis& key;
    const ChartAxis& value;
    bool xy;
    QRectF bounds; // far outside the plot: coordinates are kept within it so painting stays exact

    QPointF operator()(double x, double y) const
    {
        const double k = std::clamp(key.coordToPixel(xy ? x : x - 1), -1e9, 1e9);
        const double v = value.coordToPixel(y);
        const QPointF p = key.horizontal() ? QPointF(k, v) : QPointF(v, k);
        return {std::clamp(p.x(), bounds.left(), bounds.right()), std::clamp(p.y(), bounds.top(), bounds.bottom())};
    }
};

// The trendline's curve in pixels, broken where it is undefined (log and power at x <= 0).
QList<QList<QPointF>> curve(const Trendline& t, const QList<QPointF>& points, const Mapper& map)
{
    QList<QList<QPointF>> runs;
    if (t.type == TrendlineType::MovingAvg) {
        QList<QPointF> run;
        for (const QPointF& p : movingAverage(points, t.period))
            run.append(map(p.x(), p.y()));
        runs.append(run);
        return runs;
    }
    const TrendlineFit fit = fitTrendline(t, points);
    const std::optional<std::pair<double, double>> span = trendlineSpan(t, points);
    if (!fit.valid || !span)
        return runs;
    QList<QPointF> run;
    for (int i = 0; i <= Samples; ++i) {
        const double x = span->first + (span->second - span->first) * i / Samples;
        const double y = fit.at(x);
        if (std::isfinite(y)) {
            run.append(map(x, y));
        } else if (!run.isEmpty()) {
            runs.append(run);
            run.clear();
        }
    }
    runs.append(run);
    return runs;
}

// Draws a line end of preset \a type at \a tip, the line arriving from \a from, sized for a line
// \a width pixels wide.
void paintLineEnd(QPainter* painter, LineEnd type, const QPointF& tip, const QPointF& from, double width)
{
    const QPointF d = from - tip;
    const double distance = std::hypot(d.x(), d.y());
    if (type == LineEnd::None || !(distance > 0))
        return;
    const QPointF along = d / distance;
    const QPointF across(-along.y(), along.x());
    const double length = std::max(3 * width, 6.0);
    const QPointF back = tip + along * length;
    const QPointF left = back + across * length / 2;
    const QPointF right = back - across * length / 2;
    painter->save();
    QPen pen = painter->pen();
    pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    painter->setBrush(pen.color());
    if (type == LineEnd::Arrow) {
        painter->drawPolyline(QPolygonF{left, tip, right});
    } else if (type == LineEnd::Oval) {
        painter->drawEllipse(tip, length / 2, length / 2);
    } else if (type == LineEnd::Diamond) {
        const QPointF half = along * length / 2;
        painter->drawPolygon(QPolygonF{tip - half, tip + across * length / 2, tip + half, tip - across * length / 2});
    } else if (type == LineEnd::Stealth) {
        painter->drawPolygon(QPolygonF{tip, left, tip + along * length * 0.6, right});
    } else {
        painter->drawPolygon(QPolygonF{tip, left, right});
    }
    painter->restore();
}

Mapper mapperFor(const ChartGroup& group, const ChartAxis& key, const ChartAxis& value, const QRectF& plot)
{
    const double w = plot.width() * 20 + 1000;
    const double h = plot.height() * 20 + 1000;
    return {key, value, isXY(group.type), plot.adjusted(-w, -h, w, h)};
}

// The text of a trendline's label: its equation and R squared as it asks, one a line.
QStringList labelLines(const Trendline& t, const QList<QPointF>& points)
{
    QStringList lines;
    if (!t.dispEq && !t.dispRSqr)
        return lines;
    const TrendlineFit fit = fitTrendline(t, points);
    if (t.dispEq && !trendlineEquation(fit, t.label.formatCode).isEmpty())
        lines.append(trendlineEquation(fit, t.label.formatCode));
    if (t.dispRSqr && !rSquaredText(fit, t.label.formatCode).isEmpty())
        lines.append(rSquaredText(fit, t.label.formatCode));
    return lines;
}

// The points a trendline's equation describes: on a date axis the dates are x, not the category
// numbers the line is drawn through (evenly spaced dates give the same line either way).
QList<QPointF> equationPoints(const Series& s, bool xy, const ChartAxis& key)
{
    QList<QPointF> points = seriesPoints(s, xy);
    const DataSource& dates = s.categories;
    if (xy || key.model().kind != Axis::Kind::Date || !dates.numeric)
        return points;
    for (QPointF& p : points) {
        const qsizetype i = qsizetype(p.x()) - 1;
        if (i >= dates.numbers.size() || !dates.numbers[i])
            return seriesPoints(s, xy);
        p.setX(*dates.numbers[i]);
    }
    return points;
}

// Splits \a text into runs, each flagged when it is a power: what follows '^', either in
// parentheses (dropped) or as a signed number.
QList<std::pair<QString, bool>> powerRuns(const QString& text)
{
    QList<std::pair<QString, bool>> runs;
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'^' || i + 1 >= text.size()) {
            plain += text[i];
            continue;
        }
        runs.append({plain, false});
        plain.clear();
        QString power;
        qsizetype j = i + 1;
        if (text[j] == u'(') {
            const qsizetype close = text.indexOf(u')', j);
            const qsizetype end = close < 0 ? text.size() : close;
            power = text.mid(j + 1, end - j - 1);
            j = close < 0 ? end : close + 1;
        } else {
            for (; j < text.size(); ++j) {
                const QChar c = text[j];
                const bool sign = (c == u'-' || c == u'+') && (j == i + 1 || text[j - 1] == u'E');
                if (!c.isDigit() && c != u'.' && c != u'E' && !sign)
                    break;
                power += c;
            }
        }
        runs.append({power, true});
        i = j - 1;
    }
    runs.append({plain, false});
    return runs;
}

} // namespace

QList<QPointF> seriesPoints(const Series& series, bool xy)
{
    QList<QPointF> points;
    const ScatterXs xs(series);
    for (int i = 0; i < series.values.numbers.size(); ++i)
        if (const std::optional<double> y = series.values.numbers[i])
            points.append(QPointF(xy ? xs(i) : i + 1, *y));
    return points;
}

std::optional<std::pair<double, double>> trendlineSpan(const Trendline& trendline, const QList<QPointF>& points)
{
    if (points.isEmpty())
        return std::nullopt;
    double lo = points.first().x();
    double hi = lo;
    for (const QPointF& p : points) {
        lo = std::min(lo, p.x());
        hi = std::max(hi, p.x());
    }
    if (trendline.type == TrendlineType::MovingAvg)
        return std::make_pair(lo, hi);
    lo -= trendline.backward;
    hi += trendline.forward;
    if ((trendline.type == TrendlineType::Log || trendline.type == TrendlineType::Power) && lo <= 0) {
        if (hi <= 0)
            return std::nullopt;
        lo = hi * 1e-4;
    }
    return std::make_pair(lo, hi);
}

QPen trendlinePen(const Trendline& t, const ChartStyle& style)
{
    return presetPen(t.style, style.textColor(), DefaultWidth);
}

QPen presetPen(const ShapeStyle& style, const QColor& automaticColor, double automaticWidth)
{
    const double width = style.lineWidth > 0 ? std::max(0.75, style.lineWidth * 96 / 72) : automaticWidth;
    QPen pen(style.line ? *style.line : automaticColor, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    if (const QList<double> dashes = dashPattern(style.dash.preset); !dashes.isEmpty())
        pen.setDashPattern(dashes);
    return pen;
}

void paintTrendlines(QPainter* painter, const ChartGroup& group, const ChartAxis& key, const ChartAxis& value,
                     const ChartStyle& style, const QRectF& plot)
{
    const Mapper map = mapperFor(group, key, value, plot);
    painter->save();
    painter->setClipRect(plot, Qt::IntersectClip);
    painter->setBrush(Qt::NoBrush);
    for (const Series& s : group.series) {
        if (s.trendlines.isEmpty())
            continue;
        const QList<QPointF> points = seriesPoints(s, map.xy);
        for (const Trendline& t : s.trendlines) {
            if (t.style.noLine)
                continue;
            painter->setPen(trendlinePen(t, style));
            QList<QList<QPointF>> runs = curve(t, points, map);
            runs.removeIf([](const QList<QPointF>& run) { return run.size() < 2; });
            for (const QList<QPointF>& run : runs) {
                // A moving average of a long series has a point for every point of it.
                const QList<QPointF> drawn = pointsToDraw(painter, run, key.horizontal());
                painter->drawPolyline(drawn.constData(), int(drawn.size()));
            }
            if (!runs.isEmpty()) {
                const double width = painter->pen().widthF();
                paintLineEnd(painter, t.headEnd, runs.first()[0], runs.first()[1], width);
                paintLineEnd(painter, t.tailEnd, runs.last().last(), runs.last()[runs.last().size() - 2], width);
            }
        }
    }
    painter->restore();
}

void paintTrendlineLabels(QPainter* painter, const ChartGroup& group, const ChartAxis& key, const ChartAxis& value,
                          const ChartStyle& style, const QRectF& plot, const QRectF& chart)
{
    const Mapper map = mapperFor(group, key, value, plot);
    painter->save();
    double stackedBelow = 0; // labels ending at the same place are stacked rather than overlaid
    for (const Series& s : group.series) {
        if (s.trendlines.isEmpty())
            continue;
        const QList<QPointF> points = seriesPoints(s, map.xy);
        for (const Trendline& t : s.trendlines) {
            const QStringList lines = labelLines(t, equationPoints(s, map.xy, key));
            if (lines.isEmpty())
                continue;
            // The label sits above the last stretch of the line that is inside the plot.
            QPointF anchor = plot.topRight();
            for (const QList<QPointF>& run : curve(t, points, map))
                for (const QPointF& p : run)
                    if (plot.contains(p))
                        anchor = p;
            const QFont font = style.font(t.label.textStyle, LabelSize);
            const QFontMetricsF metrics(font);
            double width = 0;
            for (const QString& line : lines)
                width = std::max(width, drawPowers(nullptr, font, {}, line));
            const QSizeF size(width + 6, metrics.height() * lines.size() + 4);
            QRectF box(QPointF(anchor.x() - size.width(), anchor.y() - LabelGap - size.height() - stackedBelow), size);
            if (t.label.manualPosition)
                box.translate(t.label.manualPosition->x() * chart.width(),
                              t.label.manualPosition->y() * chart.height());
            box.moveLeft(std::clamp(box.left(), plot.left(), std::max(plot.left(), plot.right() - box.width())));
            box.moveTop(std::clamp(box.top(), plot.top(), std::max(plot.top(), plot.bottom() - box.height())));
            stackedBelow += size.height();
            const ShapeStyle& frame = t.label.style;
            if (frame.fill && !frame.noFill)
                painter->fillRect(box, *frame.fill);
            if (frame.line && !frame.noLine) {
                // The frame is drawn with a solid line, whatever dash it names.
                ShapeStyle solid = frame;
                solid.dash = {};
                painter->setPen(presetPen(solid, *frame.line, 1));
                painter->setBrush(Qt::NoBrush);
                painter->drawRect(box);
            }
            painter->setFont(font);
            painter->setPen(style.color(t.label.textStyle));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const double baseline = box.top() + 2 + metrics.ascent() + i * metrics.height();
                drawPowers(painter, font, QPointF(box.left() + 3, baseline), lines[i]);
            }
        }
    }
    painter->restore();
}

double drawPowers(QPainter* painter, const QFont& font, const QPointF& origin, const QString& text)
{
    QFont small = font;
    if (font.pointSizeF() > 0)
        small.setPointSizeF(font.pointSizeF() * 0.7);
    else
        small.setPixelSize(std::max(1, int(font.pixelSize() * 0.7)));
    const QFontMetricsF normal(font);
    const QFontMetricsF raised(small);
    double x = origin.x();
    for (const auto& [run, power] : powerRuns(text)) {
        if (run.isEmpty())
            continue;
        if (painter) {
            painter->setFont(power ? small : font);
            painter->drawText(QPointF(x, origin.y() - (power ? normal.ascent() * 0.4 : 0)), run);
        }
        x += (power ? raised : normal).horizontalAdvance(run);
    }
    if (painter)
        painter->setFont(font);
    return x - origin.x();
}

} // namespace plotvane::engine::render::series
