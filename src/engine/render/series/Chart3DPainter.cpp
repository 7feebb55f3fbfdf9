#include "engine/render/series/Chart3DPainter.h"

#include "engine/render/CategoryLevels.h"
#include "engine/render/DateAxis.h"
#include "engine/render/series/Plot3D.h"

#include <algorithm>
#include <cmath>

namespace plotvane::engine::render::series {

using namespace plotvane::engine::model;

void Plot3D::paint(QPainter* painter) const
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
