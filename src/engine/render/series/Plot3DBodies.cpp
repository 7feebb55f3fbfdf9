#include "engine/render/series/Plot3D.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/series/BarPainter.h"
#include "engine/render/series/SeriesStyle.h"
#include "engine/render/series/SurfacePainter.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

constexpr int RoundSides = 24;        // sides of the polygon a cylinder or cone is drawn as
constexpr double RibbonHeight = 0.03; // of the box's height: how thick a 3-D line's ribbon is

// Makes \a color lighter (towards white) for a positive \a amount, darker for a negative one.
QColor lit(const QColor& color, double amount)
{
    const auto channel = [amount](int c) {
        return int(std::lround(amount >= 0 ? c + (255 - c) * amount : c * (1 + amount)));
    };
    return QColor(channel(color.red()), channel(color.green()), channel(color.blue()), color.alpha());
}

// How a flat face of direction \a n (a unit vector of the model) is lit, as Excel 365 lights its
// 3-D columns, bars and areas: faces turned to the front keep their colour, tops (faces turned
// more up than sideways) are 24% darker, faces turned sideways 36% darker, faces turned down
// 10%. The slanted faces of a pyramid are 7% lighter, less as far as they turn sideways.
double lightOf(const Point3& n)
{
    if (n.y > 0.7)
        return -0.24 * n.y;
    const double slant = n.y > 0.01 ? 0.07 : 0; // a pyramid's face, leaning back towards the light
    return slant - 0.36 * std::abs(n.x) - 0.1 * std::max(0.0, -n.y);
}

// How a facet of a round side (a cylinder or cone) or of a surface of direction \a n is lit:
// lighter as it leans up (22% at most), darker as it turns sideways (20%), so that the middle of
// a round side facing the viewer is its brightest part, as in Excel 365's cones and cylinders,
// and a surface keeps its bands' colours. (The flat faces' stronger shading made the cones'
// and cylinders' colours agree less with the pictures.)
double softLightOf(const Point3& n)
{
    return 0.22 * std::max(0.0, n.y) - 0.2 * std::abs(n.x) - 0.1 * std::max(0.0, -n.y);
}

Point3 normalised(const Point3& p)
{
    const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return l > 0 ? Point3{p.x / l, p.y / l, p.z / l} : Point3{0, 0, -1};
}

} // namespace

void Plot3D::paintBodies(QPainter* painter, std::vector<Body>& bodies) const
{
    std::stable_sort(bodies.begin(), bodies.end(),
                     [&](const Body& a, const Body& b) { return m_scene->depth(a.centre) > m_scene->depth(b.centre); });
    painter->save();
    for (Body& body : bodies) {
        std::vector<std::pair<double, const Face*>> order;
        for (const Face& f : body.faces) {
            Point3 c;
            for (const Point3& p : f.corners)
                c = {c.x + p.x, c.y + p.y, c.z + p.z};
            const double n = double(f.corners.size());
            c = {c.x / n, c.y / n, c.z / n};
            const double d = m_scene->depth(c);
            const double e = 1e-3 * std::max(1.0, m_valueLength);
            if (body.cull && m_scene->depth({c.x + f.normal.x * e, c.y + f.normal.y * e, c.z + f.normal.z * e}) >= d)
                continue;
            order.emplace_back(d, &f);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [d, f] : order)
            paintFace(painter, *f);
    }
    painter->restore();
}

void Plot3D::paintFace(QPainter* painter, const Face& f) const
{
    QPolygonF polygon;
    for (const Point3& p : f.corners)
        polygon << project(p);
    if (f.fill.isValid()) {
        const QColor colour = lit(f.fill, f.soft ? softLightOf(f.normal) : lightOf(f.normal));
        painter->setBrush(colour);
        // The narrow facets of a round side get a one-pixel edge of their own colour, which
        // closes the light seams between them; flat faces need none.
        QPen seam(colour, 0);
        seam.setCosmetic(true);
        painter->setPen(f.pen.style() != Qt::NoPen ? f.pen : f.seam ? seam : QPen(Qt::NoPen));
    } else {
        painter->setBrush(Qt::NoBrush);
        painter->setPen(f.pen);
    }
    painter->drawPolygon(polygon);
}

QColor Plot3D::fillOf(const Series& s, int k, int point) const
{
    const int count = int(m_values.series.size());
    if (fillStyleOf(s, point).noFill)
        return {};
    const QColor automatic =
        m_group.varyColors && count == 1 ? m_style.seriesColor(point, m_categoryCount) : seriesFill(m_style, s, count);
    (void)k;
    return pointFill(s, point, automatic);
}

QPen Plot3D::outlineOf(const Series& s, int point) const
{
    const ShapeStyle& line = lineStyleOf(s, point);
    if (!line.line || line.noLine)
        return Qt::NoPen;
    return shapePenFor(line, *line.line);
}

QPen Plot3D::edgeOf(const Series& s) const
{
    const ShapeStyle& line = s.style;
    if (!line.line || line.noLine)
        return Qt::NoPen;
    QPen pen(*line.line, 1);
    pen.setCosmetic(true);
    return pen;
}

Plot3D::BarPlace Plot3D::barPlace(int k, int category) const
{
    // Bars stand side by side as on a flat chart, but without overlap, and a category runs
    // from its number to the next rather than being centred on it.
    const auto [c0, c1] = barSpan(k, clusterSize(), category, m_group.gapWidth, 0, clusterSize() == 1);
    const int row = m_rows > 1 ? k : 0;
    const double depth = m_rowDepth / (1 + m_group.gapDepth / 100.0);
    const double zc = rowPos(row);
    return {c0 + 0.5, c1 + 0.5, zc - depth / 2, zc + depth / 2};
}

Body Plot3D::solid(const BarPlace& place, double lo, double hi, BarShape shape, double base, double apex,
                   const QColor& fill, const QPen& pen) const
{
    const bool round = shape == BarShape::Cylinder || shape == BarShape::Cone || shape == BarShape::ConeToMax;
    const bool tapers = shape != BarShape::Box && shape != BarShape::Cylinder;
    const auto taper = [&](double v) {
        return tapers && std::abs(apex - base) > 1e-9 ? std::clamp((apex - v) / (apex - base), 0.0, 1.0) : 1.0;
    };
    const double cc = (place.c0 + place.c1) / 2, zc = (place.z0 + place.z1) / 2;
    const double rc = (place.c1 - place.c0) / 2, rz = (place.z1 - place.z0) / 2;
    const int sides = round ? RoundSides : 4;
    // The outline, counter-clockwise seen from the bar's end: a box's corners or a circle's points.
    std::vector<std::pair<double, double>> ring; // unit offsets across and in depth
    for (int i = 0; i < sides; ++i) {
        const double a = round ? 2 * M_PI * i / sides : M_PI / 4 + M_PI / 2 * i;
        ring.emplace_back(round ? std::cos(a) : (std::cos(a) > 0 ? 1 : -1),
                          round ? std::sin(a) : (std::sin(a) > 0 ? 1 : -1));
    }
    const auto point = [&](int i, double v) {
        const double f = taper(v);
        return at(cc + ring[i].first * rc * f, v, zc + ring[i].second * rz * f);
    };
    Body body;
    body.centre = at(cc, (lo + hi) / 2, zc);
    const double up = hi >= lo ? 1 : -1;
    for (int i = 0; i < sides; ++i) {
        const int j = (i + 1) % sides;
        Face side;
        side.corners = {point(i, lo), point(j, lo), point(j, hi), point(i, hi)};
        const double mx = round ? (ring[i].first + ring[j].first) / 2 : (ring[i].first + ring[j].first) / 2;
        const double mz = (ring[i].second + ring[j].second) / 2;
        // Tapered sides lean in: their normal tilts towards the end.
        const double lean =
            tapers ? std::abs(taper(lo) - taper(hi)) * std::hypot(rc, rz) / std::max(1e-9, std::abs(hi - lo)) : 0;
        side.normal = normalised(direction(mx * (rz > 0 ? 1 : 0), lean * up, mz));
        side.fill = fill;
        side.pen = round ? Qt::NoPen : pen;
        side.seam = side.soft = round;
        body.faces.push_back(std::move(side));
    }
    for (const double end : {lo, hi}) {
        if (taper(end) < 1e-6)
            continue; // the cone's point
        Face cap;
        for (int i = 0; i < sides; ++i)
            cap.corners.push_back(point(i, end));
        cap.normal = direction(0, end == hi ? up : -up, 0);
        cap.fill = fill;
        cap.pen = pen;
        body.faces.push_back(std::move(cap));
    }
    return body;
}

std::vector<Body> Plot3D::barBodies() const
{
    std::vector<Body> out;
    const int count = int(m_values.series.size());
    const bool stacked = m_group.grouping == Grouping::Stacked || m_group.grouping == Grouping::PercentStacked;
    const double zero = valuePos(std::clamp(0.0, m_scale.min, m_scale.max));
    for (int k = 0; k < count; ++k) {
        const Series& s = *m_values.series[k];
        const BarShape shape = s.shape.value_or(m_group.shape);
        for (int i = 0; i < m_values.categoryCount; ++i) {
            const auto& span = m_values.spans[k][i];
            if (!span || outsideScale(*span))
                continue;
            const double lo = valuePos(span->first), hi = valuePos(span->second);
            // Cones and pyramids end in a point at the top of their stack (or the axis's
            // end for the "ToMax" forms), so stacked series make one cut cone.
            double apex = hi;
            if (shape == BarShape::ConeToMax || shape == BarShape::PyramidToMax)
                apex = span->second >= 0 ? m_valueLength : 0;
            else if (stacked)
                apex = stackTop(i, span->second >= 0);
            out.push_back(solid(barPlace(k, i), lo, hi, shape, zero, apex, fillOf(s, k, i), outlineOf(s, i)));
        }
    }
    return out;
}

bool Plot3D::outsideScale(const std::pair<double, double>& span) const
{
    const auto [a, b] = std::minmax(span.first, span.second);
    return b < m_scale.min || a > m_scale.max;
}

double Plot3D::stackTop(int category, bool positive) const
{
    double top = 0;
    for (const auto& row : m_values.spans)
        if (const auto& span = row[category]; span && (span->second >= 0) == positive)
            top = positive ? std::max(top, span->second) : std::min(top, span->second);
    return valuePos(top);
}

std::vector<Body> Plot3D::slabBodies() const
{
    std::vector<Body> out;
    const int count = int(m_values.series.size());
    const double zero = valuePos(std::clamp(0.0, m_scale.min, m_scale.max));
    const double thickness = m_valueLength * RibbonHeight;
    const double depth = m_form == Form::Line ? m_rowDepth / (1 + m_group.gapDepth / 100.0)
                                              : m_rowDepth / (1 + m_group.gapDepth / 100.0);
    for (int k = 0; k < count; ++k) {
        const Series& s = *m_values.series[k];
        const QColor fill = fillOf(s, k, 0);
        const int row = m_rows > 1 ? k : 0;
        const double z0 = rowPos(row) - depth / 2, z1 = rowPos(row) + depth / 2;
        std::vector<std::pair<double, std::pair<double, double>>> run; // category, low and high
        auto flush = [&] {
            if (run.size() >= 2 || (m_form == Form::Area && !run.empty()))
                out.push_back(slab(run, z0, z1, fill, edgeOf(s)));
            run.clear();
        };
        for (int i = 0; i < m_values.categoryCount; ++i) {
            const auto& span = m_values.spans[k][i];
            if (!span) {
                if (m_form == Form::Area) // an area falls to zero at a blank point
                    run.push_back({categoryPos(i), {zero, zero}});
                else
                    flush();
                continue;
            }
            const double hi = valuePos(span->second);
            const double lo = m_form == Form::Line ? std::max(0.0, hi - thickness) : valuePos(span->first);
            run.push_back({categoryPos(i), {lo, hi}});
        }
        flush();
    }
    return out;
}

Body Plot3D::slab(const std::vector<std::pair<double, std::pair<double, double>>>& run, double z0, double z1,
                  const QColor& fill, const QPen& pen) const
{
    Body body;
    body.cull = true;
    double cx = 0, cy = 0;
    for (const auto& [c, span] : run) {
        cx += c;
        cy += (span.first + span.second) / 2;
    }
    body.centre = at(cx / run.size(), cy / run.size(), (z0 + z1) / 2);
    Face front, back;
    for (const auto& [c, span] : run)
        front.corners.push_back(at(c, span.second, z0));
    for (auto it = run.rbegin(); it != run.rend(); ++it)
        front.corners.push_back(at(it->first, it->second.first, z0));
    for (const Point3& p : front.corners)
        back.corners.push_back({p.x, p.y, z1});
    front.normal = {0, 0, -1};
    back.normal = {0, 0, 1};
    front.fill = back.fill = fill;
    front.pen = back.pen = pen;
    body.faces.push_back(std::move(back));
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        const double dc = run[i + 1].first - run[i].first;
        for (const bool top : {true, false}) {
            const double a = top ? run[i].second.second : run[i].second.first;
            const double b = top ? run[i + 1].second.second : run[i + 1].second.first;
            Face strip;
            strip.corners = {at(run[i].first, a, z0), at(run[i + 1].first, b, z0), at(run[i + 1].first, b, z1),
                             at(run[i].first, a, z1)};
            const double sign = top ? 1 : -1;
            strip.normal = normalised(direction(-(b - a) * sign, dc * sign, 0));
            strip.fill = fill;
            strip.pen = pen;
            body.faces.push_back(std::move(strip));
        }
    }
    for (const bool last : {false, true}) {
        const auto& [c, span] = last ? run.back() : run.front();
        Face end;
        end.corners = {at(c, span.first, z0), at(c, span.second, z0), at(c, span.second, z1), at(c, span.first, z1)};
        end.normal = direction(last ? 1 : -1, 0, 0);
        end.fill = fill;
        end.pen = pen;
        body.faces.push_back(std::move(end));
    }
    body.faces.push_back(std::move(front));
    return body;
}

std::vector<Body> Plot3D::surfaceBodies() const
{
    std::vector<Body> out;
    const QList<SurfaceBand> bands = surfaceBands(m_chart, m_group, m_style);
    const int rows = int(m_values.series.size());
    const auto value = [&](int r, int c) -> std::optional<double> {
        const auto& numbers = m_values.series[r]->values.numbers;
        return c < numbers.size() ? numbers[c] : std::nullopt;
    };
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < m_values.categoryCount; ++c)
            for (const bool upper : {true, false}) {
                const std::array<std::pair<int, int>, 3> idx =
                    upper ? std::array<std::pair<int, int>, 3>{{{c, r}, {c + 1, r}, {c + 1, r + 1}}}
                          : std::array<std::pair<int, int>, 3>{{{c, r}, {c + 1, r + 1}, {c, r + 1}}};
                std::array<QPointF, 3> corners;
                std::array<double, 3> values{};
                bool complete = true;
                for (int i = 0; i < 3; ++i) {
                    const auto v = value(idx[i].second, idx[i].first);
                    complete = complete && v.has_value();
                    corners[i] = QPointF(idx[i].first, idx[i].second);
                    values[i] = v.value_or(0);
                }
                if (!complete)
                    continue;
                const auto lift = [&](const QPointF& p) {
                    // The surface is flat over the triangle: the value at p by its corners' weights.
                    const QPointF a = corners[0], b = corners[1], cc = corners[2];
                    const double det = (b.x() - a.x()) * (cc.y() - a.y()) - (cc.x() - a.x()) * (b.y() - a.y());
                    const double u = ((p.x() - a.x()) * (cc.y() - a.y()) - (cc.x() - a.x()) * (p.y() - a.y())) / det;
                    const double w = ((b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y())) / det;
                    const double v = values[0] + u * (values[1] - values[0]) + w * (values[2] - values[0]);
                    return at(categoryPos(p.x()), valuePos(v), rowPosAt(p.y()));
                };
                Point3 p0 = lift(corners[0]), p1 = lift(corners[1]), p2 = lift(corners[2]);
                Point3 n = normalised({(p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y),
                                       (p1.z - p0.z) * (p2.x - p0.x) - (p1.x - p0.x) * (p2.z - p0.z),
                                       (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x)});
                if (n.y < 0)
                    n = {-n.x, -n.y, -n.z};
                Body body;
                body.cull = false;
                body.centre = {(p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3, (p0.z + p1.z + p2.z) / 3};
                for (int b = 0; b < bands.size(); ++b) {
                    const double low = b == 0 ? -INFINITY : bands[b].low;
                    const double high = b + 1 == bands.size() ? INFINITY : bands[b].high;
                    const QPolygonF piece = bandPiece(corners, values, low, high);
                    if (piece.size() < 3)
                        continue;
                    Face face;
                    for (const QPointF& p : piece)
                        face.corners.push_back(lift(p));
                    face.normal = {n.x * 0.3, n.y, n.z * 0.3};
                    face.soft = true;
                    if (m_group.wireframe)
                        face.pen = QPen(bands[b].color, 1);
                    else
                        face.fill = bands[b].color;
                    body.faces.push_back(std::move(face));
                }
                out.push_back(std::move(body));
            }
    return out;
}

} // namespace plotvane::engine::render::series
