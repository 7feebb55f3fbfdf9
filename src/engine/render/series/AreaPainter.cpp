#include "engine/render/series/AreaPainter.h"

#include "engine/render/ChartAxis.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/FillsAndLines.h"
#include "engine/render/series/GroupValues.h"
#include "engine/render/series/PixelColumns.h"
#include "engine/render/series/PointReduction.h"
#include "engine/render/series/SeriesStyle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

// Points of an area filled as one polygon at most. The rasteriser gives up on a polygon whose
// edges cross too many pixels ("Polygon too complex for filling"), as tens of thousands of
// points in a few hundred pixels do, and would leave parts of the area unfilled.
constexpr qsizetype MaxPiecePoints = 512;

// Fills the area between \a top and \a bottom (both along the categories). A long area is
// filled in pieces that share their edges, without antialiasing so that no seam shows where
// they meet: at that many points per pixel there is no edge left to smooth.
void fillArea(QPainter* painter, const QPolygonF& top, const QPolygonF& bottom)
{
    const auto piece = [&](qsizetype from, qsizetype to) {
        QPolygonF shape = top.mid(from, to - from + 1);
        for (qsizetype i = to; i >= from; --i)
            shape.append(bottom[i]);
        return shape;
    };
    if (top.size() <= MaxPiecePoints) {
        painter->drawPolygon(piece(0, top.size() - 1));
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype from = 0; from < top.size() - 1; from += MaxPiecePoints)
        painter->drawPolygon(piece(from, std::min(top.size() - 1, from + MaxPiecePoints)));
    painter->restore();
}

// The area between \a top and \a bottom as it covers whole pixel columns along the key axis
// (x when \a horizontal): in each column, from the lowest to the highest point either edge
// reaches there. With more points than pixels the area's own outline is a comb of slivers that
// fill almost no pixel; what it covers, and what the spreadsheet shows, is this envelope.
std::pair<QPolygonF, QPolygonF> pixelEnvelope(const QPolygonF& top, const QPolygonF& bottom, bool horizontal)
{
    const auto along = [&](const QPointF& p) { return horizontal ? p.x() : p.y(); };
    const auto across = [&](const QPointF& p) { return horizontal ? p.y() : p.x(); };
    const auto point = [&](double a, double b) { return horizontal ? QPointF(a, b) : QPointF(b, a); };
    QPolygonF high;
    QPolygonF low;
    double column = std::floor(along(top[0]));
    double lo = std::min(across(top[0]), across(bottom[0]));
    double hi = std::max(across(top[0]), across(bottom[0]));
    const auto close = [&] {
        high << point(column, hi) << point(column + 1, hi);
        low << point(column, lo) << point(column + 1, lo);
    };
    for (qsizetype i = 1; i < top.size(); ++i) {
        const double c = std::floor(along(top[i]));
        const double a = across(top[i]);
        const double b = across(bottom[i]);
        if (c != column) {
            close();
            column = c;
            lo = std::min(a, b);
            hi = std::max(a, b);
        } else {
            lo = std::min({lo, a, b});
            hi = std::max({hi, a, b});
        }
    }
    close();
    return {high, low};
}

} // namespace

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
        QPolygonF bottom; // along the categories, as top
        for (int i = 0; i < values.categoryCount; ++i) {
            const auto& span = values.spans[k][i];
            const double lowValue = span ? span->first : 0;
            const double highValue = span ? span->second : lowValue;
            top.append(plotPoint(key, value, i, highValue));
            const QPointF low = plotPoint(key, value, i, lowValue);
            bottom.append(lowValue == 0 ? (key.horizontal() ? QPointF(low.x(), zero) : QPointF(zero, low.y())) : low);
        }
        if (top.isEmpty())
            continue;
        painter->setBrush(
            shapeBrush(s.style, seriesFill(style, s, seriesCount), top.boundingRect().united(bottom.boundingRect())));
        const double length = std::abs(key.coordToPixel(values.categoryCount - 1.0) - key.coordToPixel(0.0));
        if (top.size() > 2 * length + 2) {
            const auto [high, low] = pixelEnvelope(top, bottom, key.horizontal());
            fillArea(painter, high, low);
        } else {
            fillArea(painter, top, bottom);
        }
        if (s.style.line && !s.style.noLine) {
            painter->setPen(shapePen(s.style, *s.style.line, DefaultLineWidth));
            if (!strokeByColumns(painter, top, key.horizontal())) {
                const QList<QPointF> edge = pointsToDraw(painter, top, key.horizontal());
                painter->drawPolyline(edge.constData(), int(edge.size()));
            }
            painter->setPen(Qt::NoPen);
        }
    }
    painter->restore();
}

} // namespace plotvane::engine::render::series
