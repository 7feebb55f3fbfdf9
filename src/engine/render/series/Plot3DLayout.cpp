#include "engine/render/series/Plot3D.h"

#include "engine/render/ChartStyle.h"
#include "engine/render/DateAxis.h"
#include "engine/render/ElementFormats.h"
#include "engine/render/NumberFormat.h"
#include "engine/render/Units.h"
#include "engine/render/series/BarPainter.h"
#include "engine/render/series/Chart3DPainter.h"
#include "engine/render/series/SurfacePainter.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

namespace {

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

} // namespace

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

Plot3D::Plot3D(const Chart& chart, const ChartGroup& group, const QRectF& area, bool labelsOutside,
               const ChartStyle& style)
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

double Plot3D::valueAxisLength() const
{
    const QPointF a = project(at(0, 0, 0)), b = project(at(0, m_valueLength, 0));
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

void Plot3D::chooseScale(double length)
{
    const QFont font = m_style.font(m_valueAxis ? m_valueAxis->textStyle : TextStyle(), Depth3DTextSize);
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

void Plot3D::layOut(const QRectF& area)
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
        levelsDepth += m_horizontal ? width + Depth3DLabelGap : line;
    QMarginsF margins(inset, inset, inset, inset);
    if (m_labelsOutside) {
        margins = QMarginsF(0, 0, 0, 0);
    } else if (m_horizontal) {
        margins.setLeft(margins.left() + (categoryWidth > 0 ? categoryWidth + Depth3DLabelGap : 0) + levelsDepth);
        margins.setBottom(margins.bottom() + (valueWidth > 0 ? line + Depth3DLabelGap : 0));
    } else if (m_reversed) { // the value axis crosses at the last category, on the right
        margins.setRight(margins.right() + (valueWidth > 0 ? valueWidth + Depth3DLabelGap : 0));
        margins.setBottom(margins.bottom() + (categoryWidth > 0 ? line + Depth3DLabelGap : 0) + levelsDepth);
    } else {
        margins.setLeft(margins.left() + (valueWidth > 0 ? valueWidth + Depth3DLabelGap : 0));
        margins.setBottom(margins.bottom() + (categoryWidth > 0 ? line + Depth3DLabelGap : 0) + levelsDepth);
    }
    if (rowWidth > 0) {
        margins.setRight(margins.right() + rowWidth + Depth3DLabelGap);
        margins.setBottom(margins.bottom() + line / 2);
    }
    if (const double titleWidth = seriesTitleBounds().width(); titleWidth > 0)
        margins.setRight(margins.right() + titleWidth + Depth3DLabelGap);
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

int Plot3D::clusterSize() const
{
    return m_form == Form::Bars && m_group.grouping == Grouping::Clustered ? std::max(1, int(m_values.series.size()))
                                                                           : 1;
}

double Plot3D::rowPos(int r) const
{
    return m_form == Form::Surface ? (m_rows > 1 ? r * m_scene->size().z / (m_rows - 1) : 0) : (r + 0.5) * m_rowDepth;
}

double Plot3D::valuePos(double v) const
{
    const double span = m_scale.max - m_scale.min;
    if (!(span > 0))
        return 0;
    double t = m_scale.logBase > 1 && v > 0 && m_scale.min > 0
                   ? std::log(v / m_scale.min) / std::log(m_scale.max / m_scale.min)
                   : (v - m_scale.min) / span;
    return std::clamp(t, 0.0, 1.0) * m_valueLength;
}

Point3 Plot3D::at(double category, double value, double z) const
{
    if (m_reversed)
        category = m_across - category;
    return m_horizontal ? Point3{value, category, z} : Point3{category, value, z};
}

Point3 Plot3D::direction(double category, double value, double z) const
{
    if (m_reversed)
        category = -category;
    return m_horizontal ? Point3{value, category, z} : Point3{category, value, z};
}

QFont Plot3D::categoryFont() const
{
    return m_style.font(m_categoryAxis ? m_categoryAxis->textStyle : TextStyle(), Depth3DTextSize);
}

QString Plot3D::valueText(double v) const
{
    const double unit = m_valueAxis && m_valueAxis->displayUnit > 0 ? m_valueAxis->displayUnit : 1;
    return formatNumber(v / unit, m_format, m_chart.date1904);
}

bool Plot3D::showsRowLabels() const
{
    // Only a series axis labels the rows; a chart without one shows none.
    return (m_form == Form::Surface || (m_group.grouping == Grouping::Standard && m_rows > 1))
           && labelled(m_seriesAxis);
}

} // namespace plotvane::engine::render::series
