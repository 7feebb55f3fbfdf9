#include "engine/render/series/Markers.h"

#include "engine/render/FillsAndLines.h"
#include "engine/render/series/PointReduction.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

constexpr double MarkerOutline = 0.75 * 96 / 72; // pixels: the automatic outline of a marker

// The grid on which markers drawn twice on one spot are left out: only for many markers per
// pixel column across the width (or height) they span, so that a chart of a few markers, even
// two on one spot, is drawn as it always was.
std::optional<PixelGrid> crowdedMarkerGrid(const QPainter* painter, const QList<QPointF>& points)
{
    std::optional<PixelGrid> grid = pixelGridOf(painter);
    if (!grid || points.size() < 8)
        return std::nullopt;
    const QRectF span = grid->toDevice.mapRect(QPolygonF(points).boundingRect());
    const double columns = std::max(span.width(), span.height()) + 1;
    return double(points.size()) > 2 * columns ? grid : std::nullopt;
}

// Markers of one opaque colour that cannot change a pixel. Drawn where every pixel they could
// reach already has their colour, as inside a cloud of thousands of markers, they leave the
// image as it is: only the cloud's edge needs drawing. Off where the look has two colours, a
// gradient, a pattern or transparency, or the painter draws onto no image of 32-bit pixels.
class CoveredSpots
{
public:
    CoveredSpots(const QPainter* painter, const std::optional<PixelGrid>& grid, const QBrush& fill, const QPen& line,
                 double size)
    {
        const QPaintDevice* device = painter->device();
        if (!grid || !device || device->devType() != QInternal::Image)
            return;
        const auto* image = static_cast<const QImage*>(device);
        if (image->depth() != 32 || image->format() == QImage::Format_ARGB32)
            return;
        const bool filled = fill.style() != Qt::NoBrush;
        const bool outlined = line.style() != Qt::NoPen;
        if ((filled && (fill.style() != Qt::SolidPattern || fill.color().alpha() != 255))
            || (outlined && (line.brush().style() != Qt::SolidPattern || line.color().alpha() != 255))
            || (filled && outlined && fill.color().rgb() != line.color().rgb()) || (!filled && !outlined))
            return;
        m_image = image;
        m_toDevice = grid->toDevice;
        m_color = (filled ? fill.color() : line.color()).rgb();
        // Half the widest symbol (a diamond), a mitred outline's corners and a pixel of antialiasing.
        const double reach = size * std::sqrt(2.0) / 2 + 2 * std::max(1.5, line.widthF()) + 1;
        m_reach = reach * std::max(std::abs(m_toDevice.m11()), std::abs(m_toDevice.m22()));
    }

    /// Returns true when a marker at \a at would only paint pixels that already have its colour.
    bool covered(const QPointF& at) const
    {
        if (!m_image)
            return false;
        const QPointF d = m_toDevice.map(at);
        if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
            return false;
        const QRectF reach(d.x() - m_reach, d.y() - m_reach, 2 * m_reach, 2 * m_reach);
        if (!QRectF(m_image->rect()).contains(reach))
            return false;
        const int right = int(std::ceil(reach.right()));
        const int bottom = int(std::ceil(reach.bottom()));
        for (int y = int(std::floor(reach.top())); y < bottom; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(m_image->constScanLine(y));
            for (int x = int(std::floor(reach.left())); x < right; ++x)
                if ((row[x] | 0xff000000u) != m_color)
                    return false;
        }
        return true;
    }

private:
    const QImage* m_image = nullptr;
    QTransform m_toDevice;
    QRgb m_color = 0;
    double m_reach = 0;
};

} // namespace

double markerWidth(MarkerSymbol symbol, double size)
{
    return symbol == MarkerSymbol::Diamond ? size * std::sqrt(2.0) : size;
}

void paintMarker(QPainter* painter, MarkerSymbol symbol, int seriesIndex, const QPointF& at, double size,
                 const ShapeStyle& look, const QColor& automatic)
{
    const QRectF box(at.x() - size / 2, at.y() - size / 2, size, size);
    paintMarker(painter, symbol, seriesIndex, at, size, shapeBrush(look, automatic, box),
                shapePen(look, automatic, MarkerOutline));
}

void paintMarkers(QPainter* painter, const Series& s, const QList<QPointF>& points, const QList<int>& indexes,
                  const QColor& automatic)
{
    const std::optional<PixelGrid> crowded = crowdedMarkerGrid(painter, points);
    MarkerSpots spots(crowded);
    const double seriesSize = s.markerSize > 0 ? s.markerSize * 96.0 / 72 : AutomaticMarkerSize;
    const CoveredSpots covered(painter, crowded, shapeBrush(s.markerStyle, automatic, QRectF()),
                               shapePen(s.markerStyle, automatic, MarkerOutline), seriesSize);
    for (qsizetype j = 0; j < points.size() && j < indexes.size(); ++j) {
        const auto found = s.pointMarkers.constFind(indexes[j]);
        if (found == s.pointMarkers.constEnd()) {
            if (!spots.claim(points[j]) || covered.covered(points[j]))
                continue;
        } else {
            spots.clear(); // a marker of its own look covers those before it
        }
        const PointMarker own = found == s.pointMarkers.constEnd() ? PointMarker() : *found;
        const MarkerSymbol symbol = own.symbol != MarkerSymbol::Auto ? own.symbol : s.marker;
        const int points72 = own.size > 0 ? own.size : s.markerSize;
        const double size = points72 > 0 ? points72 * 96.0 / 72 : AutomaticMarkerSize;
        paintMarker(painter, symbol, s.index, points[j], size, own.style ? *own.style : s.markerStyle, automatic);
    }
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
    const double d = markerWidth(MarkerSymbol::Diamond, size) / 2;
    const double round = symbol == MarkerSymbol::Dot ? std::max(1.5, h / 2) : h; // a dot stays visible when small
    // Symbols drawn as lines take the outline's colour, or the fill's when there is no outline.
    const QColor color = line.style() != Qt::NoPen ? line.color() : fill.color();
    painter->save();
    painter->setPen(line);
    painter->setBrush(fill);
    switch (symbol) {
    case MarkerSymbol::Diamond:
        painter->drawPolygon(
            QPolygonF({at + QPointF(0, -d), at + QPointF(d, 0), at + QPointF(0, d), at + QPointF(-d, 0)}));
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
