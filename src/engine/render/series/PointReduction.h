// Series of many points drawn in time that grows with the plot's size, not with the number of
// points: a line keeps, of each run of points in one column of pixels, only those that decide
// which pixels it covers, and a marker already drawn on a spot is not drawn there again.
#pragma once

#include <QList>
#include <QPointF>
#include <QSet>
#include <QTransform>

#include <optional>

class QPainter;

namespace plotvane::engine::render::series {

/// How a painter's coordinates land on device pixels: \a toDevice, a translation and scale.
struct PixelGrid
{
    QTransform toDevice;
    /// Returns the column (when \a alongX) or row that \a p falls in, half a device pixel wide.
    double cell(const QPointF& p, bool alongX) const;
};

/// Returns the pixel grid \a painter draws onto; none when it draws no pixels (SVG, PDF), where
/// every point stays in the picture, or when it turns or shears what it draws. Also none while
/// setPointReduction(false) is in force.
std::optional<PixelGrid> pixelGridOf(const QPainter* painter);

/// Turns the reduction of long series on or off for the whole program (on by default). Off, the
/// painters draw every point, as benchmarks and tests do to compare.
void setPointReduction(bool on);
bool pointReduction();

/// Returns \a line (in device coordinates of \a grid) with each run of consecutive points in one
/// column of the grid (along x when \a alongX, else rows along y) cut down to its first, lowest,
/// highest and last point, in the order they come. Within a column the line only goes up and
/// down between its lowest and highest point, so the kept points cover the same pixels at any
/// pen width, and the line leaves the column where it did. Points in other columns between two
/// visits of one column (x going back and forth) are never merged across.
QList<QPointF> reducePolyline(const QList<QPointF>& line, const PixelGrid& grid = {}, bool alongX = true);

/// Returns \a line as \a painter had best draw it: reduced with reducePolyline() where that
/// leaves at most half of its points (many points per pixel column) on a pixel device, else
/// unchanged, so that lines of a few points per column are drawn as they always were.
QList<QPointF> pointsToDraw(const QPainter* painter, const QList<QPointF>& line, bool alongX = true);

/// The spots markers of one series were drawn at, a quarter pixel each way: a marker of the same
/// look drawn again on the same spot changes no pixel worth seeing, so it is left out.
class MarkerSpots
{
public:
    /// Markers are left out only on \a grid; without one (vector output) every marker is drawn.
    explicit MarkerSpots(const std::optional<PixelGrid>& grid)
        : m_grid(grid)
    {}
    /// Returns true when no marker was drawn on the spot of \a p yet, and marks it drawn.
    bool claim(const QPointF& p);
    /// Forgets the spots, after a marker of another look was drawn over them.
    void clear() { m_taken.clear(); }

private:
    std::optional<PixelGrid> m_grid;
    QSet<quint64> m_taken;
};

} // namespace plotvane::engine::render::series
