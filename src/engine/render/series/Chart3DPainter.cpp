#include "engine/render/series/Chart3DPainter.h"

#include "engine/render/AxisTicker.h"
#include "engine/render/CategoryLevels.h"
#include "engine/render/ChartStyle.h"
#include "engine/render/DateAxis.h"
#include "engine/render/ElementFormats.h"
#include "engine/render/NumberFormat.h"
#include "engine/render/TurnedText.h"
#include "engine/render/Units.h"
#include "engine/render/series/BarPainter.h"
#include "engine/render/series/DataLabelPainter.h"
#include "engine/render/series/GroupValues.h"
#include "engine/render/series/SeriesStyle.h"
#include "engine/render/series/SurfacePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

constexpr double TextSize = 10;       // points: axis and data labels
constexpr double LabelGap = 6;        // pixels between a box's edge and its labels
constexpr int RoundSides = 24;        // sides of the polygon a cylinder or cone is drawn as
constexpr double RibbonHeight = 0.03; // of the box's height: how thick a 3-D line's ribbon is

enum class Form { Bars, Area, Line, Surface };

Form formOf(ChartType type)
{
    switch (type) {
    case ChartType::Area3D:
        return Form::Area;
    case ChartType::Line3D:
        return Form::Line;
    case ChartType::Surface3D:
        return Form::Surface;
    default:
        return Form::Bars;
    }
}

const Axis* groupAxis(const Chart& chart, const ChartGroup& group, std::initializer_list<Axis::Kind> kinds)
{
    for (const int id : group.axisIds)
        if (const Axis* a = chart.axis(id); a && std::find(kinds.begin(), kinds.end(), a->kind) != kinds.end())
            return a;
    return nullptr;
}

bool labelled(const Axis* axis)
{
    return axis && !axis->deleted && axis->tickLblPos != TickLblPos::None;
}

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

// One flat face of the scene, ready to paint.
struct Face
{
    std::vector<Point3> corners;
    Point3 normal; // outward; faces turned away from the viewer are not drawn
    QColor fill;   // before lighting; invalid for none
    QPen pen = Qt::NoPen;
    bool seam = false; // a facet of a round side: edged in its own colour so that no seam shows
    bool soft = false; // lit by softLightOf(): round sides and surfaces
};

// A solid or sheet: faces drawn together, in the order of its place in depth.
struct Body
{
    std::vector<Face> faces;
    Point3 centre;
    bool cull = true; // a closed solid: only faces turned to the viewer show
};

// Keeps what a 3-D chart shows of \a values: its first MaxDepthCategories categories, and its
// first series as long as they hold no more than MaxDepthValues values in all.
GroupValues shownInDepth(GroupValues values)
{
    values.categoryCount = std::min(values.categoryCount, MaxDepthCategories);
    const qsizetype rows = std::max(1, MaxDepthValues / std::max(1, values.categoryCount));
    if (values.series.size() > rows) {
        values.series.resize(rows);
        values.spans.resize(rows);
    }
    for (auto& row : values.spans)
        if (row.size() > values.categoryCount)
            row.resize(values.categoryCount);
    return values;
}

// The chart group's plot laid out in the model's units: categories one unit apart across,
// values up (or across, for horizontal bars), series rows back.
class Plot3D
{
public:
    Plot3D(const Chart& chart, const ChartGroup& group, const QRectF& area, bool labelsOutside, const ChartStyle& style)
        : m_chart(chart)
        , m_group(group)
        , m_style(style)
        , m_form(formOf(group.type))
        , m_values(shownInDepth(GroupValues::of(group)))
        , m_labelsOutside(labelsOutside)
    {
        m_horizontal = m_form == Form::Bars && group.barDir == BarDir::Bar;
        m_categoryAxis = groupAxis(chart, group, {Axis::Kind::Cat, Axis::Kind::Date});
        m_valueAxis = groupAxis(chart, group, {Axis::Kind::Val});
        m_seriesAxis = groupAxis(chart, group, {Axis::Kind::Ser});
        m_categoryCount = std::max(1, m_values.categoryCount);
        const bool standard = group.grouping == Grouping::Standard;
        m_rows = (m_form == Form::Bars && !standard) || (m_form == Form::Area && !standard)
                     ? 1
                     : std::max(1, int(m_values.series.size()));
        m_reversed = m_categoryAxis && m_categoryAxis->orientation == Orientation::MaxMin;
        // An area whose value axis says "midCat" runs from the first category to the last on
        // the box's ends, as a flat area does.
        m_onTicks = m_form == Form::Area && m_valueAxis && !m_valueAxis->crossBetween;
        // Dates in the date axis's format, as the flat chart writes them.
        m_categoryNames = categoryLabels(group, m_categoryCount, chart.date1904,
                                         m_categoryAxis ? dateAxisFormat(*m_categoryAxis, group) : QString());
        if (labelled(m_categoryAxis) && !m_categoryAxis->noMultiLvlLbl)
            m_levels = categorySpans(outerCategoryLevels(group), m_categoryCount);
        for (const Series* s : m_values.series)
            m_rowNames.append(s->displayName());
        // The scale is chosen for the value axis' length, which the box's layout decides and
        // the labels of the scale narrow: an estimate first, then the length laid out.
        chooseScale((m_horizontal ? area.width() : area.height()) * 0.65);
        layOut(area);
        if (m_form != Form::Surface) {
            chooseScale(valueAxisLength());
            layOut(area);
        }
    }

    void paint(QPainter* painter) const
    {
        paintWalls(painter);
        paintGridlines(painter);
        paintValueAxisLine(painter);
        std::vector<Body> bodies = m_form == Form::Bars      ? barBodies()
                                   : m_form == Form::Surface ? surfaceBodies()
                                                             : slabBodies();
        paintBodies(painter, bodies);
        paintAxisLabels(painter);
        if (m_form == Form::Bars)
            paintBarLabels(painter);
        else if (m_form == Form::Area)
            paintAreaLabels(painter);
    }

private:
    // --- scale and layout ---

    // The length of the value axis' edge on the page.
    double valueAxisLength() const
    {
        const QPointF a = project(at(0, 0, 0)), b = project(at(0, m_valueLength, 0));
        return std::hypot(b.x() - a.x(), b.y() - a.y());
    }

    void chooseScale(double length)
    {
        const QFont font = m_style.font(m_valueAxis ? m_valueAxis->textStyle : TextStyle(), TextSize);
        const bool percent = m_group.grouping == Grouping::PercentStacked;
        m_format = valueAxisFormat(m_valueAxis, groupValueFormat(m_group), percent);
        if (m_form == Form::Surface) {
            m_scale = surfaceScale(m_chart, m_group);
        } else {
            auto [lo, hi] = m_values.range();
            lo = std::min(lo, 0.0);
            hi = std::max(hi, 0.0);
            ScaleConstraints c = constraintsOf(m_valueAxis, percent, lo, hi);
            c.headroom = false; // a 3-D chart's axis ends at the first unit at or beyond its data
            // Labels one above another take a line of text each, as on a flat chart.
            const QFontMetricsF metrics(font);
            m_scale = valueAxisScale(
                lo, hi, length, m_horizontal,
                [&](double v) { return metrics.horizontalAdvance(formatNumber(v, m_format)); }, metrics.height(),
                metrics.lineSpacing(), c);
        }
    }

    // Sizes the box and fits it into what the axis labels leave of \a area.
    void layOut(const QRectF& area)
    {
        m_area = area;
        const QFontMetricsF valueMetrics(valueFont()), categoryMetrics(categoryFont());
        double valueWidth = 0, categoryWidth = 0, rowWidth = 0;
        if (labelled(m_valueAxis))
            for (const double v : m_scale.ticks())
                valueWidth = std::max(valueWidth, valueMetrics.horizontalAdvance(valueText(v)));
        if (labelled(m_categoryAxis))
            for (const QString& name : m_categoryNames)
                categoryWidth = std::max(categoryWidth, categoryMetrics.horizontalAdvance(name));
        if (showsRowLabels())
            for (const QString& name : m_rowNames)
                rowWidth = std::max(rowWidth, QFontMetricsF(seriesFont()).horizontalAdvance(name));
        const double inset = pointsToPixels(5.5);
        const double line = categoryMetrics.height();
        // Outer levels of categories: a line each under the categories, or a column each beside
        // horizontal bars' categories.
        double levelsDepth = 0;
        for (const double width : levelWidths())
            levelsDepth += m_horizontal ? width + LabelGap : line;
        QMarginsF margins(inset, inset, inset, inset);
        if (m_labelsOutside) {
            margins = QMarginsF(0, 0, 0, 0);
        } else if (m_horizontal) {
            margins.setLeft(margins.left() + (categoryWidth > 0 ? categoryWidth + LabelGap : 0) + levelsDepth);
            margins.setBottom(margins.bottom() + (valueWidth > 0 ? line + LabelGap : 0));
        } else if (m_reversed) { // the value axis crosses at the last category, on the right
            margins.setRight(margins.right() + (valueWidth > 0 ? valueWidth + LabelGap : 0));
            margins.setBottom(margins.bottom() + (categoryWidth > 0 ? line + LabelGap : 0) + levelsDepth);
        } else {
            margins.setLeft(margins.left() + (valueWidth > 0 ? valueWidth + LabelGap : 0));
            margins.setBottom(margins.bottom() + (categoryWidth > 0 ? line + LabelGap : 0) + levelsDepth);
        }
        if (rowWidth > 0) {
            margins.setRight(margins.right() + rowWidth + LabelGap);
            margins.setBottom(margins.bottom() + line / 2);
        }
        if (const double titleWidth = seriesTitleBounds().width(); titleWidth > 0)
            margins.setRight(margins.right() + titleWidth + LabelGap);
        QRectF target = area.marginsRemoved(margins);
        if (target.width() < 10 || target.height() < 10)
            target = area;

        // Categories are one unit wide. A bar (or an area's or line's row) is the depth
        // percentage of a bar's width deep, its row that and the gap depth; a surface's floor
        // is half as deep as it is wide, times the depth percentage. The height fills the plot
        // unless the view fixes it.
        const View3D& v = m_chart.view3D;
        const double across = m_form == Form::Surface || m_onTicks ? std::max(1, m_categoryCount - 1) : m_categoryCount;
        // An area on the tick marks is as deep as one between them: its categories' share of
        // the width is what sets the depth.
        const double slot = m_onTicks ? across / m_categoryCount : 1.0;
        const auto [barStart, barEnd] = barSpan(0, clusterSize(), 0, m_group.gapWidth, 0, clusterSize() == 1);
        const double barWidth = barEnd - barStart;
        double depth = m_form == Form::Surface
                           ? across * 0.5 * v.depthPercent / 100.0
                           : barWidth * slot * v.depthPercent / 100.0 * (1 + m_group.gapDepth / 100.0) * m_rows;
        depth = std::min(depth, across * 2);
        m_rowDepth = depth / m_rows;
        const ViewAngles angles = viewAngles(m_chart);
        auto sizeFor = [&](double tall) {
            return m_horizontal ? Point3{tall, across, depth} : Point3{across, tall, depth};
        };
        double tall = across * target.height() / std::max(1.0, target.width());
        if (v.hPercent)
            tall = across * *v.hPercent / 100.0; // of the categories' length, whichever way they run
        else
            for (int pass = 0; pass < 4; ++pass) { // grow or shrink the values' side to fill the plot
                Scene3D probe(angles, sizeFor(tall));
                probe.fitInto(target);
                const QRectF b = probe.bounds();
                const double spare = m_horizontal ? target.width() - b.width() : target.height() - b.height();
                tall = std::max(across * 0.1, tall + spare / probe.scale());
            }
        m_scene.emplace(angles, sizeFor(tall));
        m_scene->fitInto(target);
        m_valueLength = tall;
        m_across = across;
    }

    // How many bars stand side by side in a category: a clustered group's series, else one.
    int clusterSize() const
    {
        return m_form == Form::Bars && m_group.grouping == Grouping::Clustered
                   ? std::max(1, int(m_values.series.size()))
                   : 1;
    }

    // --- coordinates ---

    double categoryPos(double c) const { return m_form == Form::Surface || m_onTicks ? c : c + 0.5; }
    double rowPos(int r) const
    {
        return m_form == Form::Surface ? (m_rows > 1 ? r * m_scene->size().z / (m_rows - 1) : 0)
                                       : (r + 0.5) * m_rowDepth;
    }
    double valuePos(double v) const
    {
        const double span = m_scale.max - m_scale.min;
        if (!(span > 0))
            return 0;
        double t = m_scale.logBase > 1 && v > 0 && m_scale.min > 0
                       ? std::log(v / m_scale.min) / std::log(m_scale.max / m_scale.min)
                       : (v - m_scale.min) / span;
        return std::clamp(t, 0.0, 1.0) * m_valueLength;
    }
    // The model's point of a place along the categories, the values and the depth.
    // A reversed category axis mirrors the categories across the box.
    Point3 at(double category, double value, double z) const
    {
        if (m_reversed)
            category = m_across - category;
        return m_horizontal ? Point3{value, category, z} : Point3{category, value, z};
    }
    Point3 direction(double category, double value, double z) const
    {
        if (m_reversed)
            category = -category;
        return m_horizontal ? Point3{value, category, z} : Point3{category, value, z};
    }
    QPointF project(const Point3& p) const { return m_scene->project(p); }

    // --- fonts and texts ---

    QFont valueFont() const { return m_style.font(m_valueAxis ? m_valueAxis->textStyle : TextStyle(), TextSize); }
    QFont categoryFont() const
    {
        return m_style.font(m_categoryAxis ? m_categoryAxis->textStyle : TextStyle(), TextSize);
    }
    QFont seriesFont() const { return m_style.font(m_seriesAxis ? m_seriesAxis->textStyle : TextStyle(), TextSize); }
    QString valueText(double v) const
    {
        const double unit = m_valueAxis && m_valueAxis->displayUnit > 0 ? m_valueAxis->displayUnit : 1;
        return formatNumber(v / unit, m_format, m_chart.date1904);
    }
    bool showsRowLabels() const
    {
        // Only a series axis labels the rows; a chart without one shows none.
        return (m_form == Form::Surface || (m_group.grouping == Grouping::Standard && m_rows > 1))
               && labelled(m_seriesAxis);
    }

    // --- walls, floor and gridlines ---

    // A wall's own line; a wall that sets none has no outline, but the floor's (the wall the
    // bars of a bar chart stand on) is drawn in the gridline colour.
    QPen wallPen(const ShapeStyle& wall, bool floor) const
    {
        if (wall.noLine || (!floor && !wall.line))
            return Qt::NoPen;
        QPen pen = shapePenFor(wall, m_style.gridlineColor());
        return pen;
    }
    static QPen shapePenFor(const ShapeStyle& s, const QColor& automatic)
    {
        QPen pen(s.line ? *s.line : automatic, s.lineWidth >= 0 ? std::max(1.0, pointsToPixels(s.lineWidth)) : 1.0);
        pen.setCosmetic(true);
        return pen;
    }

    void paintQuad(QPainter* painter, const std::vector<Point3>& corners, const ShapeStyle& style, bool floor) const
    {
        QPolygonF polygon;
        for (const Point3& p : corners)
            polygon << project(p);
        painter->setBrush(style.fill && !style.noFill ? QBrush(*style.fill) : QBrush(Qt::NoBrush));
        painter->setPen(wallPen(style, floor));
        painter->drawPolygon(polygon);
    }

    void paintWalls(QPainter* painter) const
    {
        const Point3 s = m_scene->size();
        const double zb = m_scene->backWallZ(), xs = m_scene->sideWallX(), yf = m_scene->floorY();
        const View3D& v = m_chart.view3D;
        painter->save();
        paintQuad(painter, {{0, yf, 0}, {s.x, yf, 0}, {s.x, yf, s.z}, {0, yf, s.z}}, v.floor, !m_horizontal);
        paintQuad(painter, {{xs, 0, 0}, {xs, s.y, 0}, {xs, s.y, s.z}, {xs, 0, s.z}}, v.sideWall, m_horizontal);
        paintQuad(painter, {{0, 0, zb}, {s.x, 0, zb}, {s.x, s.y, zb}, {0, s.y, zb}}, v.backWall, false);
        painter->restore();
    }

    // A gridline across the back wall and the wall or floor beside it, at \a pos along the
    // model's x (\a alongX) or y.
    void paintGridline(QPainter* painter, bool alongX, double pos) const
    {
        const Point3 s = m_scene->size();
        const double zb = m_scene->backWallZ(), xs = m_scene->sideWallX(), yf = m_scene->floorY();
        const double zf = zb > 0 ? 0 : s.z;
        QPolygonF line;
        if (alongX)
            line << project({pos, yf, zf}) << project({pos, yf, zb}) << project({pos, s.y, zb});
        else
            line << project({xs, pos, zf}) << project({xs, pos, zb}) << project({xs == 0 ? s.x : 0, pos, zb});
        painter->drawPolyline(line);
    }

    // The value axis' own line, where it sets one, along the edge its labels stand by: the
    // front upright (the back one when the categories are reversed), the front floor edge
    // under horizontal bars.
    void paintValueAxisLine(QPainter* painter) const
    {
        if (!m_valueAxis || m_valueAxis->deleted || !m_valueAxis->line.line || m_valueAxis->line.noLine)
            return;
        const double z = m_reversed ? m_scene->backWallZ() : (m_scene->backWallZ() > 0 ? 0 : m_scene->size().z);
        painter->save();
        painter->setPen(shapePenFor(m_valueAxis->line, *m_valueAxis->line.line));
        painter->drawLine(project(at(0, 0, z)), project(at(0, m_valueLength, z)));
        painter->restore();
    }

    void paintGridlines(QPainter* painter) const
    {
        painter->save();
        painter->setBrush(Qt::NoBrush);
        if (m_valueAxis && m_valueAxis->majorGridlines) {
            painter->setPen(shapePenFor(m_valueAxis->gridlines, m_style.gridlineColor()));
            for (const double v : m_scale.ticks())
                paintGridline(painter, m_horizontal, valuePos(v));
        }
        if (m_categoryAxis && m_categoryAxis->majorGridlines && m_form != Form::Surface) {
            painter->setPen(shapePenFor(m_categoryAxis->gridlines, m_style.gridlineColor()));
            for (int c = 0; c <= m_across; ++c)
                paintGridline(painter, !m_horizontal, c);
        }
        painter->restore();
    }

    // --- labels along the box's front edges ---

    void drawText(QPainter* painter, const QPointF& anchor, const QString& text, Qt::Alignment align) const
    {
        const QFontMetricsF metrics(painter->font());
        const double w = metrics.horizontalAdvance(text), h = metrics.height();
        double x = anchor.x(), y = anchor.y();
        if (align & Qt::AlignRight)
            x -= w;
        else if (align & Qt::AlignHCenter)
            x -= w / 2;
        if (align & Qt::AlignVCenter)
            y -= h / 2;
        painter->drawText(QPointF(x, y + metrics.ascent()), text); // no layout needed for one line
    }

    // Draws \a text centred under \a top, broken between words into lines at most \a width wide.
    static void drawWrapped(QPainter* painter, const QPointF& top, const QString& text, double width)
    {
        const QRectF box(top.x() - width / 2, top.y(), width, 1e4);
        painter->drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    }

    void paintAxisLabels(QPainter* painter) const
    {
        const double front = m_scene->backWallZ() > 0 ? 0 : m_scene->size().z;
        painter->save();
        if (labelled(m_valueAxis)) {
            painter->setFont(valueFont());
            painter->setPen(m_style.color(m_valueAxis->textStyle));
            // Reversed categories move the value axis to the last category's side, where it
            // stands at the back of the box.
            const double back = m_scene->backWallZ();
            for (const double v : m_scale.ticks()) {
                const QPointF p = project(at(0, valuePos(v), m_reversed ? back : front));
                if (m_reversed && !m_horizontal)
                    drawText(painter, p + QPointF(LabelGap, 0), valueText(v), Qt::AlignLeft | Qt::AlignVCenter);
                else if (m_horizontal)
                    drawText(painter, p + QPointF(0, LabelGap / 2), valueText(v), Qt::AlignHCenter);
                else
                    drawText(painter, p - QPointF(LabelGap, 0), valueText(v), Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        if (labelled(m_categoryAxis)) {
            painter->setFont(categoryFont());
            painter->setPen(m_style.color(m_categoryAxis->textStyle));
            const QFontMetricsF metrics(painter->font());
            double widest = 1;
            for (const QString& name : m_categoryNames)
                widest = std::max(widest, m_horizontal ? metrics.height() : metrics.horizontalAdvance(name) + 2);
            const QPointF a = project(at(categoryPos(0), 0, front));
            const QPointF b = project(at(categoryPos(1), 0, front));
            const double pitch = std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
            // A label skip the file sets is kept (1: every label), and labels wider than the room
            // it leaves them wrap between words; otherwise every n-th label is shown, n as small
            // as lets them stand side by side.
            const int fixedStep = m_categoryAxis->tickLblSkip;
            const int step = fixedStep > 0 ? fixedStep : std::max(1, int(std::ceil(widest / pitch)));
            for (int c = 0; c < m_categoryNames.size(); c += step) {
                const QPointF p = project(at(categoryPos(c), 0, front));
                if (m_horizontal)
                    drawText(painter, p - QPointF(LabelGap, 0), m_categoryNames[c], Qt::AlignRight | Qt::AlignVCenter);
                else if (fixedStep > 0)
                    drawWrapped(painter, p + QPointF(0, LabelGap / 2), m_categoryNames[c], pitch * step - 2);
                else
                    drawText(painter, p + QPointF(0, LabelGap / 2), m_categoryNames[c], Qt::AlignHCenter);
            }
            paintCategoryLevels(painter, front);
        }
        if (showsRowLabels()) {
            painter->setFont(seriesFont());
            painter->setPen(m_style.color(m_seriesAxis ? m_seriesAxis->textStyle : TextStyle()));
            const double side = m_scene->sideWallX() > 0 ? 0 : m_scene->size().x;
            for (int r = 0; r < m_rowNames.size() && r < m_rows; ++r)
                drawText(painter, project({side, 0, rowPos(r)}) + QPointF(LabelGap, 0), m_rowNames[r],
                         Qt::AlignLeft | Qt::AlignVCenter);
        }
        paintSeriesTitle(painter);
        painter->restore();
    }

    // The series axis' title, level unless its text turns it, bold 10 pt unless it says
    // otherwise as the other axis titles: empty bounds when the axis is deleted or has none.
    QRectF seriesTitleBounds() const
    {
        if (!m_seriesAxis || m_seriesAxis->deleted || m_seriesAxis->title.isEmpty())
            return {};
        const QFontMetricsF metrics(seriesTitleFont());
        const TextTurn turn = textTurn(m_seriesAxis->titleStyle, 0);
        return turnedBounds(textBox(metrics, m_seriesAxis->title, turn), turn, TextAnchor::Centre);
    }
    QFont seriesTitleFont() const
    {
        return m_style.font(m_seriesAxis ? m_seriesAxis->titleStyle : TextStyle(), TextSize, true);
    }

    // Draws the series axis' title beyond the floor's depth edge on the right and the series
    // names along it, level with the edge's middle (Axis Title-O12-XL-ChartProperties: "Rotated
    // Title" to the right of the box).
    void paintSeriesTitle(QPainter* painter) const
    {
        const QRectF bounds = seriesTitleBounds();
        if (bounds.isEmpty())
            return;
        const double side = m_scene->sideWallX() > 0 ? 0 : m_scene->size().x;
        const QPointF front = project({side, 0, 0}), back = project({side, 0, m_scene->size().z});
        double x = std::max(front.x(), back.x());
        if (showsRowLabels()) {
            const QFontMetricsF metrics(seriesFont());
            for (int r = 0; r < m_rowNames.size() && r < m_rows; ++r)
                x = std::max(x,
                             project({side, 0, rowPos(r)}).x() + LabelGap + metrics.horizontalAdvance(m_rowNames[r]));
        }
        // Level with the edge's middle, moved up as far as a tall (stacked) title must to stay
        // in the plot area.
        const double middle = std::min((front.y() + back.y()) / 2, m_area.bottom() - bounds.bottom());
        const QPointF at(x + LabelGap - bounds.left(), std::max(middle, m_area.top() - bounds.top()));
        painter->setFont(seriesTitleFont());
        painter->setPen(m_style.color(m_seriesAxis->titleStyle));
        drawTurnedText(painter, at, m_seriesAxis->title, textTurn(m_seriesAxis->titleStyle, 0), TextAnchor::Centre);
    }

    // The widest label of each outer level of categories, innermost first.
    QList<double> levelWidths() const
    {
        const QFontMetricsF metrics(categoryFont());
        QList<double> widths;
        for (const QList<CategorySpan>& level : m_levels) {
            double widest = 0;
            for (const CategorySpan& span : level)
                widest = std::max(widest, metrics.horizontalAdvance(span.text));
            widths.append(widest);
        }
        return widths;
    }

    // The outer levels' labels, each centred on the categories it spans: a line further down
    // per level under columns, a column further out per level beside horizontal bars.
    void paintCategoryLevels(QPainter* painter, double front) const
    {
        const QFontMetricsF metrics(painter->font());
        const QList<double> widths = levelWidths();
        double categoryWidth = 0;
        for (const QString& name : m_categoryNames)
            categoryWidth = std::max(categoryWidth, metrics.horizontalAdvance(name));
        double offset = m_horizontal ? categoryWidth : 0;
        for (int level = 0; level < m_levels.size(); ++level) {
            offset += m_horizontal ? LabelGap : metrics.height();
            for (const CategorySpan& span : m_levels[level]) {
                const QPointF p = project(at((categoryPos(span.first) + categoryPos(span.last)) / 2, 0, front));
                if (m_horizontal)
                    drawText(painter, p - QPointF(LabelGap + offset, 0), span.text, Qt::AlignRight | Qt::AlignVCenter);
                else
                    drawText(painter, p + QPointF(0, LabelGap / 2 + offset), span.text, Qt::AlignHCenter);
            }
            offset += m_horizontal ? widths[level] : 0;
        }
    }

    // --- the series ---

    // Draws \a bodies farthest first; within a body the faces turned to the viewer, farthest first.
    void paintBodies(QPainter* painter, std::vector<Body>& bodies) const
    {
        std::stable_sort(bodies.begin(), bodies.end(), [&](const Body& a, const Body& b) {
            return m_scene->depth(a.centre) > m_scene->depth(b.centre);
        });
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
                if (body.cull
                    && m_scene->depth({c.x + f.normal.x * e, c.y + f.normal.y * e, c.z + f.normal.z * e}) >= d)
                    continue;
                order.emplace_back(d, &f);
            }
            std::stable_sort(order.begin(), order.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (const auto& [d, f] : order)
                paintFace(painter, *f);
        }
        painter->restore();
    }

    void paintFace(QPainter* painter, const Face& f) const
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

    QColor fillOf(const Series& s, int k, int point) const
    {
        const int count = int(m_values.series.size());
        if (fillStyleOf(s, point).noFill)
            return {};
        const QColor automatic = m_group.varyColors && count == 1 ? m_style.seriesColor(point, m_categoryCount)
                                                                  : seriesFill(m_style, s, count);
        (void)k;
        return pointFill(s, point, automatic);
    }

    QPen outlineOf(const Series& s, int point) const
    {
        const ShapeStyle& line = lineStyleOf(s, point);
        if (!line.line || line.noLine)
            return Qt::NoPen;
        return shapePenFor(line, *line.line);
    }

    // The edges of a ribbon or slab: thin, in the colour of the series' line where it sets one.
    QPen edgeOf(const Series& s) const
    {
        const ShapeStyle& line = s.style;
        if (!line.line || line.noLine)
            return Qt::NoPen;
        QPen pen(*line.line, 1);
        pen.setCosmetic(true);
        return pen;
    }

    // Where the bar of the k-th series sits across its category and in depth, in model units.
    struct BarPlace
    {
        double c0, c1, z0, z1;
    };
    BarPlace barPlace(int k, int category) const
    {
        // Bars stand side by side as on a flat chart, but without overlap, and a category runs
        // from its number to the next rather than being centred on it.
        const auto [c0, c1] = barSpan(k, clusterSize(), category, m_group.gapWidth, 0, clusterSize() == 1);
        const int row = m_rows > 1 ? k : 0;
        const double depth = m_rowDepth / (1 + m_group.gapDepth / 100.0);
        const double zc = rowPos(row);
        return {c0 + 0.5, c1 + 0.5, zc - depth / 2, zc + depth / 2};
    }

    // A bar from \a lo to \a hi (model units along the values) as a box, prism or cone cut
    // where \a shape tapers it: its cross-section at value v is (apex - v) / (apex - base) of
    // the full one.
    Body solid(const BarPlace& place, double lo, double hi, BarShape shape, double base, double apex,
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

    std::vector<Body> barBodies() const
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

    // Whether a bar from \a span.first to \a span.second lies wholly below the value axis's
    // minimum or above its maximum: cut off at the floor or the top, nothing of it shows.
    bool outsideScale(const std::pair<double, double>& span) const
    {
        const auto [a, b] = std::minmax(span.first, span.second);
        return b < m_scale.min || a > m_scale.max;
    }

    double stackTop(int category, bool positive) const
    {
        double top = 0;
        for (const auto& row : m_values.spans)
            if (const auto& span = row[category]; span && (span->second >= 0) == positive)
                top = positive ? std::max(top, span->second) : std::min(top, span->second);
        return valuePos(top);
    }

    // Areas as slabs and lines as ribbons: one body per run of points of each series, its
    // profile (low and high ends per category) swept through its row's depth.
    std::vector<Body> slabBodies() const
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

    Body slab(const std::vector<std::pair<double, std::pair<double, double>>>& run, double z0, double z1,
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
            end.corners = {at(c, span.first, z0), at(c, span.second, z0), at(c, span.second, z1),
                           at(c, span.first, z1)};
            end.normal = direction(last ? 1 : -1, 0, 0);
            end.fill = fill;
            end.pen = pen;
            body.faces.push_back(std::move(end));
        }
        body.faces.push_back(std::move(front));
        return body;
    }

    // A surface as a mesh of triangles, each cut into the pieces of the bands it crosses;
    // a wireframe draws the pieces' edges in their band's colour.
    std::vector<Body> surfaceBodies() const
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
                        const double u =
                            ((p.x() - a.x()) * (cc.y() - a.y()) - (cc.x() - a.x()) * (p.y() - a.y())) / det;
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

    double rowPosAt(double r) const { return m_rows > 1 ? r * m_scene->size().z / (m_rows - 1) : 0; }

    // --- value labels of bars ---

    // Calls \a place(k, i, span, text) for each point i of series k that shows a label, with
    // the painter's font and pen set to the label's.
    template <typename Place>
    void forEachLabel(QPainter* painter, Place&& place) const
    {
        painter->save();
        for (int k = 0; k < int(m_values.series.size()); ++k) {
            const Series& s = *m_values.series[k];
            if (!s.showsLabels())
                continue;
            for (int i = 0; i < m_values.categoryCount; ++i) {
                const auto& span = m_values.spans[k][i];
                const DataLabels& l = s.labelsOf(i);
                // Bars below the minimum are cut off, and their labels with them.
                if (!span || !l.any() || i >= s.values.numbers.size() || !s.values.numbers[i]
                    || span->second < m_scale.min)
                    continue;
                painter->setFont(m_style.font(l.textStyle, TextSize));
                painter->setPen(m_style.color(l.textStyle));
                place(k, i, *span, dataLabelText(s, l, i, {}, m_chart.date1904));
            }
        }
        painter->restore();
    }

    // Labels of an area's points stand in the middle of their band at their category, on the
    // area's front, kept inside the box's width.
    void paintAreaLabels(QPainter* painter) const
    {
        const QRectF box = m_scene->bounds();
        const double depth = m_rowDepth / (1 + m_group.gapDepth / 100.0);
        forEachLabel(painter, [&](int k, int i, const std::pair<double, double>& span, const QString& text) {
            const double z0 = rowPos(m_rows > 1 ? k : 0) - depth / 2;
            const double middle = (valuePos(span.first) + valuePos(span.second)) / 2;
            QPointF p = project(at(categoryPos(i), middle, z0));
            const double half = QFontMetricsF(painter->font()).horizontalAdvance(text) / 2;
            p.setX(std::clamp(p.x(), box.left() + half, std::max(box.left() + half, box.right() - half)));
            drawText(painter, p, text, Qt::AlignHCenter | Qt::AlignVCenter);
        });
    }

    void paintBarLabels(QPainter* painter) const
    {
        const bool stacked = m_group.grouping == Grouping::Stacked || m_group.grouping == Grouping::PercentStacked;
        forEachLabel(painter, [&](int k, int i, const std::pair<double, double>& span, const QString& text) {
            const BarPlace place = barPlace(k, i);
            const Point3 top = at((place.c0 + place.c1) / 2, valuePos(span.second), place.z0);
            const QPointF p = project(top);
            if (stacked) { // in the middle of the bar's front, as on flat stacked bars
                const double middle = (valuePos(span.first) + valuePos(span.second)) / 2;
                drawText(painter, project(at((place.c0 + place.c1) / 2, middle, place.z0)), text,
                         Qt::AlignHCenter | Qt::AlignVCenter);
            } else if (m_horizontal)
                drawText(painter, p + QPointF(LabelGap, 0), text, Qt::AlignLeft | Qt::AlignVCenter);
            else
                drawText(painter, p - QPointF(0, LabelGap / 2 + QFontMetricsF(painter->font()).height()), text,
                         Qt::AlignHCenter);
        });
    }

    const Chart& m_chart;
    const ChartGroup& m_group;
    const ChartStyle& m_style;
    Form m_form;
    GroupValues m_values;
    bool m_labelsOutside = false;
    bool m_horizontal = false;
    bool m_reversed = false; // the categories run from the right (from the top for bars)
    bool m_onTicks = false;  // an area's categories stand on the tick marks, at the box's ends
    double m_across = 1;     // the categories' side of the box, in model units
    const Axis* m_categoryAxis = nullptr;
    const Axis* m_valueAxis = nullptr;
    const Axis* m_seriesAxis = nullptr;
    QRectF m_area; // the plot area the box and its labels are laid out in
    int m_categoryCount = 1;
    int m_rows = 1;
    QStringList m_categoryNames;
    QList<QList<CategorySpan>> m_levels; // outer levels of the categories, innermost first
    QStringList m_rowNames;
    AxisScale m_scale;
    QString m_format;
    double m_rowDepth = 1;
    double m_valueLength = 1;
    std::optional<Scene3D> m_scene;
};

} // namespace

ViewAngles viewAngles(const Chart& chart)
{
    const View3D& v = chart.view3D;
    const bool bars = !chart.groups.isEmpty() && chart.groups.first().type == ChartType::Bar3D;
    ViewAngles out;
    out.rotX = v.rotX;
    out.rotY = v.rotY;
    out.rightAngles = v.rAngAx.value_or(bars);
    out.fieldOfView = out.rightAngles ? 0 : v.perspective / 2.0;
    return out;
}

namespace {

// \a group spread over the base units of its date axis, as the flat chart lays dates out: one
// category per day, month or year from the first date (or the axis's minimum) to the last (or its
// maximum), each point in the unit of its date, units without a date empty. Nothing when the
// group's categories are not shown as dates or are surfaces; at most MaxDepthCategories units.
std::optional<ChartGroup> spreadOverTime(const Chart& chart, const ChartGroup& group)
{
    const Axis* axis = groupAxis(chart, group, {Axis::Kind::Cat, Axis::Kind::Date});
    if (!axis || formOf(group.type) == Form::Surface || dateAxisFormat(*axis, group).isEmpty())
        return std::nullopt;
    const DataSource& dates = *categorySource(group);
    QList<double> known;
    for (const auto& d : dates.numbers)
        if (d && std::isfinite(*d))
            known.append(*d);
    if (known.size() < 2)
        return std::nullopt;
    const TimeUnit base = axis->baseTimeUnit.value_or(baseTimeUnitOf(known));
    const double firstDate = axis->min.value_or(*std::min_element(known.cbegin(), known.cend()));
    const double lastDate = axis->max.value_or(*std::max_element(known.cbegin(), known.cend()));
    const double first = timeUnitIndex(firstDate, base);
    const double units = timeUnitIndex(lastDate, base) - first + 1;
    if (!(units >= 1 && units <= MaxDepthCategories))
        return std::nullopt;
    const int count = int(units);
    // Each category's unit; blanks take the unit after their predecessor's.
    QList<int> slotOf;
    double last = first - 1;
    for (qsizetype i = 0; i < dates.numbers.size(); ++i) {
        const auto& d = dates.numbers[i];
        last = d && std::isfinite(*d) ? timeUnitIndex(*d, base) : last + 1;
        slotOf.append(int(last - first));
    }
    ChartGroup timed = group;
    for (Series& s : timed.series) {
        QList<std::optional<double>> values(count);
        for (qsizetype i = 0; i < s.values.numbers.size() && i < slotOf.size(); ++i)
            if (slotOf[i] >= 0 && slotOf[i] < count && s.values.numbers[i])
                values[slotOf[i]] = s.values.numbers[i];
        s.values.numbers = values;
        s.values.pointCount = count;
        DataSource& categories = s.categories;
        categories.numbers.clear();
        for (int k = 0; k < count; ++k)
            categories.numbers.append(addTimeUnits(std::floor(firstDate), k, base));
        categories.numeric = true;
        categories.formatCode = dates.formatCode;
        categories.text.clear();
        categories.pointCount = count;
        s.categoryLevels.clear();
    }
    return timed;
}

} // namespace

void paintChart3D(QPainter* painter, const Chart& chart, const QRectF& area, bool labelsOutside,
                  const ChartStyle& style)
{
    if (chart.groups.isEmpty())
        return;
    if (const std::optional<ChartGroup> timed = spreadOverTime(chart, chart.groups.first()))
        Plot3D(chart, *timed, area, labelsOutside, style).paint(painter);
    else
        Plot3D(chart, chart.groups.first(), area, labelsOutside, style).paint(painter);
}

} // namespace plotvane::engine::render::series
