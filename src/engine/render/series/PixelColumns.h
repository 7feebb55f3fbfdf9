// Long lines and crowded bars drawn as what each column of device pixels shows. A line of
// hundreds of points per column is a path that goes up and down in every column, and a column
// chart of 200,000 bars is hundreds of fills per column; the rasteriser works through every one
// of them. Here the coverage of each pixel is worked out column by column and painted as one
// image of the series' colour, which costs what the plot's pixels cost.
#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace plotvane::engine::render::series {

/// Strokes \a line (in \a painter's coordinates) with the painter's pen as what each pixel
/// column shows, when it has more points than the columns it crosses (along x when \a alongX,
/// else rows along y), and at least a hundred: in each column, from the lowest to the highest point the line reaches
/// there, joined to its neighbours and widened by the pen's round ends and joins.
///
/// Returns false, drawing nothing, where that does not stand in for the stroke and the caller
/// strokes as before: a line of fewer points, one whose points go back and forth along the axis,
/// a dashed, patterned, mitred or bevelled pen or one wider than 64 pixels, or a painter without
/// pixels (SVG, PDF), without antialiasing or that turns what it draws; also while
/// setPointReduction(false) is in force.
bool strokeByColumns(QPainter* painter, const QList<QPointF>& line, bool alongX = true);

/// Bars of one colour filled together as one image: each pixel takes the colour that filling each
/// bar in turn, antialiased, builds up there. Fills of one colour commute, so the order the bars
/// come in does not matter. The bars are kept in device pixels, 16 bytes each.
class NarrowBars
{
public:
    /// Bars for \a painter, thin along x when \a alongX (columns), else along y.
    NarrowBars(const QPainter* painter, bool alongX = true);
    ~NarrowBars();
    NarrowBars(const NarrowBars&) = delete;
    NarrowBars& operator=(const NarrowBars&) = delete;

    /// False where the caller fills each bar itself: on a painter without pixels (SVG, PDF),
    /// without antialiasing or that turns what it draws, or while setPointReduction(false) is in
    /// force. Nothing may be added then.
    bool active() const { return m_frame != nullptr; }

    /// Adds \a bar, a rectangle in the painter's coordinates.
    void add(const QRectF& bar);

    /// Paints the bars added so far in \a color onto \a painter and forgets them.
    void fill(QPainter* painter, const QColor& color);

private:
    struct Frame;
    struct Bar
    {
        float a0, a1, b0, b1; // along the key axis and across it, in device pixels
    };
    std::unique_ptr<Frame> m_frame;
    std::vector<Bar> m_bars;
};

/// Fills \a bars (rectangles in \a painter's coordinates) with \a color through NarrowBars.
/// Returns false, drawing nothing, where it is not active and the caller fills each bar.
bool fillBarsByColumns(QPainter* painter, const QList<QRectF>& bars, const QColor& color, bool alongX = true);

} // namespace plotvane::engine::render::series
