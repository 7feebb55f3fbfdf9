#include "engine/render/series/PointReduction.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace plotvane::engine::render::series {

namespace {

std::atomic<bool> reductionOn{true};

// The side of a marker spot in device pixels. Markers are antialiased: one drawn a quarter pixel
// off another of the same look changes their edge pixels by a few levels at most.
constexpr double MarkerSpot = 0.25;

// Columns of a line are half a device pixel wide. In whole-pixel columns the extremes of each
// column stand only where its lowest and highest points are, which moves the antialiased edge of
// a dense band along every column (0.24% of a 600 x 400 line chart's pixels changed clearly);
// half-pixel columns cost twice the points and change a quarter as many.
constexpr double ColumnsPerPixel = 2;

// Returns \a v as a cell index that fits 32 bits: far-off points share the outermost cells, which
// lie off any image.
qint64 spotIndex(double v)
{
    constexpr double limit = std::numeric_limits<qint32>::max();
    return qint64(std::clamp(std::floor(v / MarkerSpot), -limit, limit));
}

} // namespace

double PixelGrid::cell(const QPointF& p, bool alongX) const
{
    const QPointF d = toDevice.map(p);
    return std::floor((alongX ? d.x() : d.y()) * ColumnsPerPixel);
}

std::optional<PixelGrid> pixelGridOf(const QPainter* painter)
{
    if (!reductionOn.load(std::memory_order_relaxed) || !painter || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster)
        return std::nullopt;
    const QTransform t = painter->deviceTransform();
    if (t.type() > QTransform::TxScale)
        return std::nullopt;
    return PixelGrid{t};
}

void setPointReduction(bool on)
{
    reductionOn.store(on, std::memory_order_relaxed);
}

bool pointReduction()
{
    return reductionOn.load(std::memory_order_relaxed);
}

QList<QPointF> reducePolyline(const QList<QPointF>& line, const PixelGrid& grid, bool alongX)
{
    const auto across = [alongX](const QPointF& p) { return alongX ? p.y() : p.x(); };
    QList<QPointF> out;
    qsizetype i = 0;
    while (i < line.size()) {
        const double column = grid.cell(line[i], alongX);
        qsizetype last = i;
        qsizetype low = i;
        qsizetype high = i;
        // A point whose column is not a number (NaN) equals no column and stays on its own.
        while (last + 1 < line.size() && grid.cell(line[last + 1], alongX) == column) {
            ++last;
            if (across(line[last]) < across(line[low]))
                low = last;
            if (across(line[last]) > across(line[high]))
                high = last;
        }
        qsizetype kept[] = {i, std::min(low, high), std::max(low, high), last};
        const qsizetype* end = std::unique(std::begin(kept), std::end(kept));
        for (const qsizetype* k = kept; k != end; ++k)
            out.append(line[*k]);
        i = last + 1;
    }
    return out;
}

QList<QPointF> pointsToDraw(const QPainter* painter, const QList<QPointF>& line, bool alongX)
{
    const std::optional<PixelGrid> grid = pixelGridOf(painter);
    if (!grid || line.size() < 8)
        return line;
    QList<QPointF> reduced = reducePolyline(line, *grid, alongX);
    return reduced.size() * 2 <= line.size() ? reduced : line;
}

bool MarkerSpots::claim(const QPointF& p)
{
    if (!m_grid)
        return true;
    const QPointF d = m_grid->toDevice.map(p);
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
        return true;
    const quint64 key = (quint64(quint32(qint32(spotIndex(d.x())))) << 32) | quint32(qint32(spotIndex(d.y())));
    if (m_taken.contains(key))
        return false;
    m_taken.insert(key);
    return true;
}

} // namespace plotvane::engine::render::series
