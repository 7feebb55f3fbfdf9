#include "engine/render/series/PixelColumns.h"

#include "engine/render/series/PointReduction.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace plotvane::engine::render::series {

namespace {

// A pixel column of a line is measured in this many strips: each strip is covered from the
// lowest to the highest point the line reaches in it, widened by the pen. A quarter pixel keeps
// the antialiased edge of a sloping line within a few levels of the stroked one.
constexpr int Strips = 16;

// The fewest points a line drawn by columns has. A short line whose points share a few columns
// (a vertical line of a handful of points) is stroked: its joins and ends are what it shows.
constexpr qsizetype MinimumPoints = 100;

// The widest pen a line drawn by columns has, in device pixels: widening costs the strips the
// pen reaches, and a pen of hundreds of pixels (a file may ask for 1,584 points) would cost
// more than the stroke it stands in for.
constexpr double WidestPen = 64;

// Coordinates beyond this many device pixels are left to the stroker, which clips them; here
// they would only cost arithmetic far off the image.
constexpr double FarOff = 1e7;

// Where the coverage is worked out: the painter's device pixels, along the key axis ("along",
// columns; x when alongX) and across it ("across", rows).
struct DeviceFrame
{
    QTransform toDevice;
    QRect area; // the pixels that may change: the device within the clip's bounds
    bool alongX = true;

    double along(const QPointF& p) const { return alongX ? p.x() : p.y(); }
    double across(const QPointF& p) const { return alongX ? p.y() : p.x(); }
    int alongBegin() const { return alongX ? area.left() : area.top(); }
    int alongEnd() const { return alongX ? area.right() + 1 : area.bottom() + 1; }
    int acrossBegin() const { return alongX ? area.top() : area.left(); }
    int acrossEnd() const { return alongX ? area.bottom() + 1 : area.right() + 1; }
};

std::optional<DeviceFrame> frameOf(const QPainter* painter, bool alongX)
{
    const std::optional<PixelGrid> grid = pixelGridOf(painter);
    if (!grid || !painter->testRenderHint(QPainter::Antialiasing) || painter->opacity() < 1
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver
        || painter->deviceTransform() != painter->worldTransform())
        return std::nullopt;
    const QPaintDevice* device = painter->device();
    if (!device || device->devicePixelRatio() != 1)
        return std::nullopt;
    QRect area(0, 0, device->width(), device->height());
    if (painter->hasClipping())
        area &= grid->toDevice.mapRect(painter->clipBoundingRect()).toAlignedRect();
    return DeviceFrame{grid->toDevice, area, alongX};
}

// The coverage of a block of pixels by one colour, filled in column by column and painted as
// one image.
class CoverageImage
{
public:
    // Columns alongFrom to alongTo and rows acrossFrom to acrossTo (ends excluded) of \a frame.
    CoverageImage(const DeviceFrame& frame, int alongFrom, int alongTo, int acrossFrom, int acrossTo,
                  const QColor& color)
        : m_frame(frame)
        , m_alongFrom(alongFrom)
        , m_acrossFrom(acrossFrom)
        , m_image(frame.alongX ? QSize(alongTo - alongFrom, acrossTo - acrossFrom)
                               : QSize(acrossTo - acrossFrom, alongTo - alongFrom),
                  QImage::Format_ARGB32_Premultiplied)
        , m_color(color.rgb())
        , m_alpha(color.alphaF())
    {
        m_image.fill(Qt::transparent);
    }

    // Sets the pixel of \a column and \a row to the colour at \a coverage (0 to 1).
    void set(int column, int row, double coverage)
    {
        const int alpha = int(std::lround(255 * std::clamp(coverage * m_alpha, 0.0, 1.0)));
        if (alpha == 0)
            return;
        const int c = column - m_alongFrom;
        const int r = row - m_acrossFrom;
        const QRgb pixel = qPremultiply(qRgba(qRed(m_color), qGreen(m_color), qBlue(m_color), alpha));
        if (m_frame.alongX)
            reinterpret_cast<QRgb*>(m_image.scanLine(r))[c] = pixel;
        else
            reinterpret_cast<QRgb*>(m_image.scanLine(c))[r] = pixel;
    }

    void paint(QPainter* painter) const
    {
        painter->save();
        painter->setWorldTransform(QTransform());
        painter->drawImage(m_frame.alongX ? QPoint(m_alongFrom, m_acrossFrom) : QPoint(m_acrossFrom, m_alongFrom),
                           m_image);
        painter->restore();
    }

private:
    const DeviceFrame& m_frame;
    int m_alongFrom;
    int m_acrossFrom;
    QImage m_image;
    QRgb m_color;
    double m_alpha;
};

// A point of a line in device pixels, along and across the key axis.
struct Point
{
    double a;
    double b;
};

// Returns the points of \a line in device pixels, in order along the axis; none when they go back
// and forth along it or some are not numbers or far off.
std::optional<std::vector<Point>> monotonePoints(const DeviceFrame& frame, const QList<QPointF>& line)
{
    std::vector<Point> points;
    points.reserve(size_t(line.size()));
    int direction = 0;
    for (const QPointF& p : line) {
        const QPointF d = frame.toDevice.map(p);
        const Point q{frame.along(d), frame.across(d)};
        if (!(std::abs(q.a) < FarOff && std::abs(q.b) < FarOff))
            return std::nullopt;
        if (!points.empty() && q.a != points.back().a) {
            const int step = q.a > points.back().a ? 1 : -1;
            if (direction != 0 && step != direction)
                return std::nullopt;
            direction = step;
        }
        points.push_back(q);
    }
    if (direction < 0)
        std::reverse(points.begin(), points.end());
    return points;
}

// The lowest and highest point a line reaches in each strip of a range of strips.
struct StripExtents
{
    int first = 0; // the strip of index 0
    std::vector<double> low;
    std::vector<double> high;

    StripExtents(int from, int to)
        : first(from)
        , low(size_t(to - from), std::numeric_limits<double>::infinity())
        , high(size_t(to - from), -std::numeric_limits<double>::infinity())
    {}
    int end() const { return first + int(low.size()); }
    void reach(int strip, double b0, double b1)
    {
        const size_t i = size_t(strip - first);
        low[i] = std::min({low[i], b0, b1});
        high[i] = std::max({high[i], b0, b1});
    }
};

// Adds the segment from \a p to \a q (p.a <= q.a) to the strips it crosses.
void addSegment(StripExtents& strips, const Point& p, const Point& q)
{
    const int sp = int(std::floor(p.a * Strips));
    const int sq = int(std::floor(q.a * Strips));
    if (sq < strips.first || sp >= strips.end())
        return;
    if (sp == sq) {
        strips.reach(sp, p.b, q.b);
        return;
    }
    const auto at = [&](double a) { return p.b + (q.b - p.b) * (a - p.a) / (q.a - p.a); };
    for (int s = std::max(sp, strips.first); s <= std::min(sq, strips.end() - 1); ++s) {
        const double left = std::max(p.a, double(s) / Strips);
        const double right = std::min(q.a, double(s + 1) / Strips);
        strips.reach(s, at(left), at(right));
    }
}

// Widens the strips' extents by a round pen of \a radius: a strip is covered as far as any
// pen disc centred on the line in a strip within the radius reaches across it.
StripExtents widened(const StripExtents& line, double radius, int from, int to)
{
    StripExtents out(from, to);
    const int reach = int(std::floor(radius * Strips));
    std::vector<double> rise;
    for (int k = 0; k <= reach; ++k) {
        const double dx = double(k) / Strips;
        rise.push_back(std::sqrt(std::max(0.0, radius * radius - dx * dx)));
    }
    for (int s = from; s < to; ++s) {
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (int k = -reach; k <= reach; ++k) {
            const int n = s + k;
            if (n < line.first || n >= line.end())
                continue;
            const size_t i = size_t(n - line.first);
            if (line.low[i] > line.high[i])
                continue; // the line does not reach this strip
            low = std::min(low, line.low[i] - rise[size_t(std::abs(k))]);
            high = std::max(high, line.high[i] + rise[size_t(std::abs(k))]);
        }
        if (low <= high)
            out.reach(s, low, high);
    }
    return out;
}

// Adds to \a coverage (rows from \a rowFrom) the share \a weight of each row that lies between
// \a top and \a bottom, rows from \a rowFrom to \a rowTo only.
void addSpan(std::vector<double>& coverage, int rowFrom, int rowTo, double top, double bottom, double weight)
{
    top = std::max(top, double(rowFrom));
    bottom = std::min(bottom, double(rowTo));
    if (!(top < bottom))
        return;
    const int rt = int(std::floor(top));
    const int rb = int(std::floor(bottom));
    if (rt == rb) {
        coverage[size_t(rt - rowFrom)] += weight * (bottom - top);
        return;
    }
    coverage[size_t(rt - rowFrom)] += weight * (rt + 1 - top);
    for (int r = rt + 1; r < rb; ++r)
        coverage[size_t(r - rowFrom)] += weight;
    if (rb < rowTo)
        coverage[size_t(rb - rowFrom)] += weight * (bottom - rb);
}

// Returns log(1 - share) for a share of a pixel from 0 to 1, from a table: a fill's share is
// known to 1/4096 at best after the rasteriser's 8 bits, and a table is several times cheaper
// than the logarithm for the hundreds of thousands of bars a chart may hold.
double logLeft(double share)
{
    constexpr int Steps = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(Steps);
        for (int k = 0; k < Steps; ++k)
            t[size_t(k)] = std::log1p(-double(k) / Steps);
        return t;
    }();
    return table[size_t(std::clamp(std::lround(share * Steps), 0L, long(Steps - 1)))];
}

} // namespace

bool strokeByColumns(QPainter* painter, const QList<QPointF>& line, bool alongX)
{
    if (line.size() < MinimumPoints)
        return false;
    const std::optional<DeviceFrame> frame = frameOf(painter, alongX);
    const QPen pen = painter->pen();
    if (!frame || pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern
        || pen.joinStyle() != Qt::RoundJoin)
        return false;
    const double scale = std::abs(frame->toDevice.m11());
    if (std::abs(std::abs(frame->toDevice.m22()) - scale) > 1e-9 * scale)
        return false; // a pen stretched one way is no round disc
    const double radius = (pen.isCosmetic() ? std::max(1.0, pen.widthF()) : pen.widthF() * scale) / 2;
    if (!(radius <= WidestPen / 2))
        return false;
    const std::optional<std::vector<Point>> points = monotonePoints(*frame, line);
    // A line of fewer points than columns is stroked: its points stand apart and its edges
    // slope, which the strips only approximate.
    if (!points || double(points->size()) <= points->back().a - points->front().a + 1)
        return false;

    const int columnFrom = std::max(frame->alongBegin(), int(std::floor(points->front().a - radius)));
    const int columnTo = std::min(frame->alongEnd(), int(std::floor(points->back().a + radius)) + 1);
    const int rowFrom = frame->acrossBegin();
    const int rowTo = frame->acrossEnd();
    if (columnFrom >= columnTo || rowFrom >= rowTo)
        return true; // all of it lies outside what may be painted

    const int reach = int(std::ceil(radius * Strips)) + 1;
    StripExtents centre(columnFrom * Strips - reach, columnTo * Strips + reach);
    for (size_t i = 0; i + 1 < points->size(); ++i)
        addSegment(centre, (*points)[i], (*points)[i + 1]);
    const StripExtents covered = widened(centre, radius, columnFrom * Strips, columnTo * Strips);

    // The rows the line covers, for an image no larger than the line.
    double top = std::numeric_limits<double>::infinity();
    double bottom = -top;
    for (size_t i = 0; i < covered.low.size(); ++i)
        if (covered.low[i] <= covered.high[i]) {
            top = std::min(top, covered.low[i]);
            bottom = std::max(bottom, covered.high[i]);
        }
    const int imageTop = std::max(rowFrom, int(std::floor(top)));
    const int imageBottom = std::min(rowTo, int(std::ceil(bottom)));
    if (imageTop >= imageBottom)
        return true;

    CoverageImage image(*frame, columnFrom, columnTo, imageTop, imageBottom, pen.color());
    std::vector<double> coverage(size_t(imageBottom - imageTop));
    for (int c = columnFrom; c < columnTo; ++c) {
        std::fill(coverage.begin(), coverage.end(), 0.0);
        for (int s = c * Strips; s < (c + 1) * Strips; ++s) {
            const size_t i = size_t(s - covered.first);
            if (covered.low[i] <= covered.high[i])
                addSpan(coverage, imageTop, imageBottom, covered.low[i], covered.high[i], 1.0 / Strips);
        }
        for (int r = imageTop; r < imageBottom; ++r)
            image.set(c, r, coverage[size_t(r - imageTop)]);
    }
    image.paint(painter);
    return true;
}

struct NarrowBars::Frame : DeviceFrame
{};

NarrowBars::NarrowBars(const QPainter* painter, bool alongX)
{
    if (const std::optional<DeviceFrame> frame = frameOf(painter, alongX))
        m_frame = std::make_unique<Frame>(Frame{*frame});
}

NarrowBars::~NarrowBars() = default;

void NarrowBars::add(const QRectF& bar)
{
    const QRectF d = m_frame->toDevice.mapRect(bar).normalized();
    const auto clamped = [](double v) { return float(std::clamp(v, -FarOff, FarOff)); };
    // Far-off ends are cut off where no image reaches; a bar that is not a number is not drawn.
    const Bar b = m_frame->alongX ? Bar{clamped(d.left()), clamped(d.right()), clamped(d.top()), clamped(d.bottom())}
                                  : Bar{clamped(d.top()), clamped(d.bottom()), clamped(d.left()), clamped(d.right())};
    if (b.a0 < b.a1 && b.b0 < b.b1)
        m_bars.push_back(b);
}

void NarrowBars::fill(QPainter* painter, const QColor& color)
{
    if (!m_frame || m_bars.empty())
        return;
    const DeviceFrame& frame = *m_frame;
    std::sort(m_bars.begin(), m_bars.end(), [](const Bar& x, const Bar& y) { return x.a0 < y.a0; });
    float last = m_bars.front().a1;
    float top = m_bars.front().b0;
    float bottom = m_bars.front().b1;
    for (const Bar& b : m_bars) {
        last = std::max(last, b.a1);
        top = std::min(top, b.b0);
        bottom = std::max(bottom, b.b1);
    }
    const int columnFrom = std::max(frame.alongBegin(), int(std::floor(m_bars.front().a0)));
    const int columnTo = std::min(frame.alongEnd(), int(std::ceil(last)));
    const int rowFrom = std::max(frame.acrossBegin(), int(std::floor(top)));
    const int rowTo = std::min(frame.acrossEnd(), int(std::ceil(bottom)));
    if (columnFrom >= columnTo || rowFrom >= rowTo) {
        m_bars.clear();
        return;
    }

    // Each antialiased fill of a colour over what is there leaves (1 - its coverage) of it; the
    // fills one over another leave the product, gathered here as a sum of logarithms. A bar that
    // covers a pixel whole leaves nothing, counted apart. Rows between a bar's ends take the
    // same share, added to the first and taken off after the last.
    const double alpha = color.alphaF();
    const size_t rows = size_t(rowTo - rowFrom);
    std::vector<double> left(rows + 1);
    std::vector<int> whole(rows + 1);
    const auto add = [&](int from, int to, double share) {
        if (from >= to)
            return;
        if (share >= 1) {
            ++whole[size_t(from - rowFrom)];
            --whole[size_t(to - rowFrom)];
        } else if (share > 0) {
            const double l = logLeft(share);
            left[size_t(from - rowFrom)] += l;
            left[size_t(to - rowFrom)] -= l;
        }
    };
    CoverageImage image(frame, columnFrom, columnTo, rowFrom, rowTo, QColor(color.rgb()));
    std::vector<const Bar*> active;
    size_t next = 0;
    for (int c = columnFrom; c < columnTo; ++c) {
        while (next < m_bars.size() && m_bars[next].a0 < c + 1)
            active.push_back(&m_bars[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [c](const Bar* b) { return b->a1 <= c; }),
                     active.end());
        if (active.empty())
            continue;
        std::fill(left.begin(), left.end(), 0.0);
        std::fill(whole.begin(), whole.end(), 0);
        for (const Bar* b : active) {
            const double width = std::min(double(b->a1), c + 1.0) - std::max(double(b->a0), double(c));
            const double t = std::max(double(b->b0), double(rowFrom));
            const double u = std::min(double(b->b1), double(rowTo));
            if (width <= 0 || !(t < u))
                continue;
            const double share = alpha * std::min(width, 1.0);
            const int rt = int(std::floor(t));
            const int rb = int(std::floor(u));
            if (rt == rb) {
                add(rt, rt + 1, share * (u - t));
                continue;
            }
            add(rt, rt + 1, share * (rt + 1 - t));
            add(rt + 1, rb, share);
            if (rb < rowTo)
                add(rb, rb + 1, share * (u - rb));
        }
        double l = 0;
        int w = 0;
        for (int r = rowFrom; r < rowTo; ++r) {
            l += left[size_t(r - rowFrom)];
            w += whole[size_t(r - rowFrom)];
            if (w > 0 || l < 0)
                image.set(c, r, w > 0 ? 1.0 : 1.0 - std::exp(l));
        }
    }
    image.paint(painter);
    m_bars.clear();
}

bool fillBarsByColumns(QPainter* painter, const QList<QRectF>& bars, const QColor& color, bool alongX)
{
    NarrowBars together(painter, alongX);
    if (!together.active())
        return false;
    for (const QRectF& bar : bars)
        together.add(bar);
    together.fill(painter, color);
    return true;
}

} // namespace plotvane::engine::render::series
