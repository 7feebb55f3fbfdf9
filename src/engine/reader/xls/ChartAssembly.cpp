#include "engine/reader/xls/ChartReader.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls::chartstream {

using namespace plotvane::engine::model;

namespace {

// Returns \a s with the line and fill of its group's format for all series where it sets
// none of its own (44010-TwoCharts.xls: a scatter group whose series show no line).
Series withGroupDefault(Series s, const ShapeStyle& all)
{
    if (!s.style.line && !s.style.noLine) {
        s.style.line = all.line;
        s.style.noLine = all.noLine;
        s.style.lineWidth = all.lineWidth;
        s.style.dash = all.dash;
    }
    if (!s.style.fill && !s.style.noFill) {
        s.style.fill = all.fill;
        s.style.noFill = all.noFill;
    }
    return s;
}

} // namespace

void ChartReader::finish()
{
    // Groups in drawing order, each with the series SERTOCRT gives it.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const GroupEntry& a, const GroupEntry& b) { return a.order < b.order; });
    for (int i = 0; i < m_series.size(); ++i)
        fillData(i, &m_series[i]);
    attachAuxSeries();
    for (int i = 0; i < m_series.size(); ++i) {
        if (m_aux[i].parent >= 0)
            continue;
        for (GroupEntry& g : m_groups)
            if (g.order == m_seriesGroup[i]) {
                g.group.series.append(withGroupDefault(m_series[i], g.seriesDefault));
                break;
            }
    }
    for (GroupEntry& entry : m_groups) {
        ChartGroup& g = entry.group;
        if (entry.threeD) {
            g.rotX = std::clamp(entry.elevation, 0, 90);
            if (g.type == ChartType::Pie) {
                g.firstSliceAng = entry.rotation;
            } else {
                View3D& v = m_chart->view3D;
                v.rotX = entry.elevation;
                v.rotY = entry.rotation;
                v.perspective = entry.distance;
                v.rAngAx = !entry.perspective;
                v.depthPercent = entry.depth;
                v.hPercent = entry.height;
                g.gapDepth = entry.gap;
            }
            // A surface seen from straight above is a contour chart, drawn flat.
            if (g.type == ChartType::Surface && entry.elevation == 90 && entry.rotation == 0)
                entry.threeD = false;
        }
        if (entry.threeD) {
            g.type = g.type == ChartType::Bar       ? ChartType::Bar3D
                     : g.type == ChartType::Line    ? ChartType::Line3D
                     : g.type == ChartType::Area    ? ChartType::Area3D
                     : g.type == ChartType::Pie     ? ChartType::Pie3D
                     : g.type == ChartType::Surface ? ChartType::Surface3D
                                                    : g.type;
        }
        if (g.type == ChartType::Line && g.hiLowLines)
            g.type = ChartType::Stock;
        // Only bars, lines and areas are grouped; other types stand alone, as in chart parts.
        if (g.type != ChartType::Bar && g.type != ChartType::Bar3D && g.type != ChartType::Line
            && g.type != ChartType::Line3D && g.type != ChartType::Area && g.type != ChartType::Area3D
            && g.type != ChartType::Stock)
            g.grouping = Grouping::Standard;
        if (g.type == ChartType::Bar && (g.grouping == Grouping::Stacked || g.grouping == Grouping::PercentStacked))
            g.overlap = 100;
        const bool axes = g.type != ChartType::Pie && g.type != ChartType::Pie3D && g.type != ChartType::Doughnut
                          && g.type != ChartType::OfPie;
        if (axes) {
            const int base = 1 + 3 * entry.axisParent;
            g.axisIds = {base, base + 1};
            if (g.type == ChartType::Surface3D || g.type == ChartType::Bar3D || g.type == ChartType::Line3D
                || g.type == ChartType::Area3D)
                for (const AxisEntry& a : m_axes)
                    if (a.parent == entry.axisParent && a.type == 2)
                        g.axisIds.append(base + 2);
        }
    }
    // Axes: the category (or x) and value axis of each axis parent a group uses.
    for (int parent = 0; parent < 2; ++parent) {
        const GroupEntry* user = nullptr;
        for (const GroupEntry& g : m_groups)
            if (g.axisParent == parent && !g.group.axisIds.isEmpty()) {
                user = &g;
                break;
            }
        if (!user)
            continue;
        const bool scatter = user->group.type == ChartType::Scatter || user->group.type == ChartType::Bubble;
        const bool horizontal = user->group.barDir == BarDir::Bar
                                && (user->group.type == ChartType::Bar || user->group.type == ChartType::Bar3D);
        const int base = 1 + 3 * parent;
        for (int type = 0; type < 3; ++type) {
            const AxisEntry* found = nullptr;
            for (const AxisEntry& a : m_axes)
                if (a.parent == parent && a.type == type)
                    found = &a;
            if (type == 2 && !found)
                continue;
            Axis a = found ? found->axis : Axis();
            a.deleted = !found;
            // Excel shows a secondary category axis only once it has been given its own ticks.
            if (found && !found->hasTick && parent == 1 && type == 0)
                a.deleted = true;
            a.id = base + type;
            a.crossAx = type == 0 ? base + 1 : base;
            a.kind = type == 2 ? Axis::Kind::Ser : (type == 0 && !scatter) ? Axis::Kind::Cat : Axis::Kind::Val;
            if (a.kind == Axis::Kind::Cat && found && found->dateAxis)
                a.kind = Axis::Kind::Date;
            const bool bottom = (type == 0) != horizontal;
            a.pos = parent == 0 ? (bottom ? AxPos::B : AxPos::L) : (bottom ? AxPos::T : AxPos::R);
            // Where this axis crosses the other is said on the other one.
            for (const AxisEntry& other : m_axes)
                if (type < 2 && other.parent == parent && other.type == 1 - type) {
                    if (other.crossesMax)
                        a.crosses = Crosses::Max;
                    else if (other.crossValue)
                        a.crossesAt = other.crossValue;
                    if (type == 1 && !scatter)
                        a.crossBetween = other.betweenCategories;
                }
            m_chart->axes.append(a);
        }
    }
    for (GroupEntry& g : m_groups)
        m_chart->groups.append(g.group);
    if (!m_chart->title.present)
        m_chart->autoTitleDeleted = true;
    finishPlotArea();
}

} // namespace plotvane::engine::reader::xls::chartstream
