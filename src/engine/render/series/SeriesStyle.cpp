#include "engine/render/series/SeriesStyle.h"

#include "engine/render/FillsAndLines.h"
#include "engine/render/series/PixelColumns.h"
#include "engine/render/series/PointReduction.h"

#include <QPainter>

#include <algorithm>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

// Whether a fill of its own is set by \a style.
bool setsFill(const ShapeStyle& style)
{
    return style.noFill || style.fill || style.gradient || style.pattern;
}

} // namespace

QPen seriesPen(const Series& s, const QColor& automatic)
{
    return shapePen(s.style, automatic, DefaultLineWidth, Qt::RoundCap);
}

const ShapeStyle& fillStyleOf(const Series& s, int i)
{
    const auto it = s.pointStyles.constFind(i);
    return it != s.pointStyles.constEnd() && setsFill(*it) ? *it : s.style;
}

const ShapeStyle& lineStyleOf(const Series& s, int i)
{
    const auto it = s.pointStyles.constFind(i);
    return it != s.pointStyles.constEnd() && (it->line || it->noLine) ? *it : s.style;
}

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

void strokeRun(QPainter* painter, const QList<QPointF>& run, bool smooth, bool alongX)
{
    if (run.size() < 2 || strokeByColumns(painter, run, alongX))
        return;
    const QList<QPointF> drawn = pointsToDraw(painter, run, alongX);
    // At many points per pixel column a smooth curve's pieces are shorter than a pixel and it
    // covers what its points' polyline covers; the curve through the reduced points would not,
    // as it swings out between points that were never neighbours.
    if (smooth && drawn.size() == run.size()) {
        painter->drawPath(smoothPath(run));
        return;
    }
    painter->drawPolyline(drawn.constData(), int(drawn.size()));
}

} // namespace plotvane::engine::render::series
