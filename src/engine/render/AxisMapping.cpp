#include "engine/render/AxisMapping.h"

#include <algorithm>
#include <cmath>

namespace plotvane::engine::render {

using namespace plotvane::engine::model;

namespace {

// Minor ticks beyond this are never drawn: a unit tiny against its axis would ask for millions.
constexpr int MaxMinorTicks = 10000;

} // namespace

AxisMapping::AxisMapping(const Axis& model)
    : m_model(model)
{}

void AxisMapping::setCategories(const QStringList& labels, bool between)
{
    m_category = true;
    m_dateMode = false;
    m_categories = labels;
    m_between = between;
}

bool AxisMapping::setDates(const QList<std::optional<double>>& serials)
{
    QList<double> known;
    for (const auto& v : serials)
        if (v && std::isfinite(*v))
            known.append(*v);
    if (!m_category || known.size() < 2 || m_categories.isEmpty())
        return false;
    m_base = m_model.baseTimeUnit ? *m_model.baseTimeUnit : baseTimeUnitOf(known);
    // Each category takes one base unit at its date's day, month or year; blanks take the unit
    // after their predecessor's.
    m_units.clear();
    double last = timeUnitIndex(*std::min_element(known.cbegin(), known.cend()), m_base) - 1;
    for (qsizetype i = 0; i < m_categories.size(); ++i) {
        const auto v = i < serials.size() ? serials[i] : std::nullopt;
        last = v && std::isfinite(*v) ? timeUnitIndex(*v, m_base) : last + 1;
        m_units.append(last);
    }
    m_dateMin = m_model.min.value_or(*std::min_element(known.cbegin(), known.cend()));
    m_dateMax = m_model.max.value_or(*std::max_element(known.cbegin(), known.cend()));
    if (m_dateMax < m_dateMin)
        std::swap(m_dateMin, m_dateMax);
    m_dateMode = true;
    const TimeUnit major = m_model.majorTimeUnit.value_or(m_base);
    m_dateStep = {int(std::clamp(m_model.majorUnit.value_or(1), 1.0, 1e6)), major};
    return true;
}

// The pixel of a place counted in base units: the axis runs from the minimum's unit to the end
// of the maximum's where categories sit between tick marks, to its start where they sit on them.
double AxisMapping::unitPixel(double unit) const
{
    const double first = timeUnitIndex(m_dateMin, m_base);
    const double span = timeUnitIndex(m_dateMax, m_base) + (m_between ? 1 : 0) - first;
    return span > 0 ? m_start + (m_end - m_start) * (unit - first) / span : m_start;
}

double AxisMapping::datePixel(double serial) const
{
    return unitPixel(timeUnitIndex(serial, m_base));
}

double AxisMapping::dateLabelPixel(double serial) const
{
    return unitPixel(timeUnitIndex(serial, m_base) + (m_between ? 0.5 : 0));
}

QList<double> AxisMapping::dateTickValues() const
{
    return dateTicks(m_dateMin, m_dateMax, m_dateStep.count, m_dateStep.unit);
}

// The pixels of the major tick marks and gridlines.
QList<double> AxisMapping::majorPositions() const
{
    QList<double> out;
    if (m_dateMode) {
        for (const double d : dateTickValues())
            out.append(datePixel(d));
    } else if (m_category) {
        // Between tick marks, n categories have n + 1 boundaries; on them ("midCat"), a tick
        // each and none past the last. A tick mark skip keeps every n-th from the first.
        const qsizetype count = m_between ? m_categories.size() + 1 : m_categories.size();
        const qsizetype step = std::max(1, m_model.tickMarkSkip);
        out.reserve((count + step - 1) / step);
        for (qsizetype i = 0; i < count; i += step)
            out.append(m_between ? coordToPixel(i - 0.5) : coordToPixel(double(i)));
    } else {
        for (const double v : m_scale.ticks())
            out.append(coordToPixel(v));
    }
    return out;
}

void AxisMapping::setScale(const AxisScale& scale)
{
    m_category = false;
    m_dateMode = false;
    m_scale = scale;
}

void AxisMapping::setPixelRange(double start, double end)
{
    if (m_model.orientation == Orientation::MaxMin)
        std::swap(start, end);
    m_start = start;
    m_end = end;
}

double AxisMapping::coordToPixel(double v) const
{
    const double span = m_end - m_start;
    if (m_dateMode) {
        // A category's unit, and within it (bars side by side) a share of one unit, never of the
        // time to the next date.
        const double i = std::clamp(std::round(v), 0.0, double(m_units.size() - 1));
        return unitPixel(m_units[qsizetype(i)] + (v - i) + (m_between ? 0.5 : 0));
    }
    if (m_category) {
        const int n = std::max<int>(1, int(m_categories.size()));
        if (m_between)
            return m_start + span * (v + 0.5) / n;
        return n == 1 ? m_start + span / 2 : m_start + span * v / (n - 1);
    }
    double lo = m_scale.min;
    double hi = m_scale.max;
    if (m_scale.logBase > 1) {
        if (v <= 0)
            return m_start;
        lo = std::log(lo);
        hi = std::log(hi);
        v = std::log(v);
    }
    return hi == lo ? m_start : m_start + span * (v - lo) / (hi - lo);
}

double AxisMapping::categoryWidth() const
{
    if (m_dateMode)
        return std::abs(unitPixel(1) - unitPixel(0));
    const int n = std::max<int>(1, int(m_categories.size()));
    return std::abs(m_end - m_start) / (m_between ? n : std::max(1, n - 1));
}

double AxisMapping::crossingPixel(const Axis& crossing) const
{
    if (m_dateMode) {
        // At a date: the start of its unit, within the axis.
        if (crossing.crossesAt)
            return datePixel(std::clamp(*crossing.crossesAt, m_dateMin, m_dateMax));
        return crossing.crosses == Crosses::Max ? m_end : m_start;
    }
    if (m_category) {
        const double last = std::max<double>(0, m_categories.size() - 1);
        if (crossing.crosses == Crosses::Max && !crossing.crossesAt)
            return coordToPixel(m_between ? last + 0.5 : last);
        const double at = crossing.crossesAt ? std::clamp(*crossing.crossesAt - 1, 0.0, last) : 0.0;
        return coordToPixel(m_between ? at - 0.5 : at);
    }
    double at = std::clamp(0.0, m_scale.min, m_scale.max);
    if (crossing.crossesAt)
        at = std::clamp(*crossing.crossesAt, m_scale.min, m_scale.max);
    else if (crossing.crosses == Crosses::Max)
        at = m_scale.max;
    else if (crossing.crosses == Crosses::Min || m_scale.logBase > 1)
        at = m_scale.min;
    return coordToPixel(at);
}

QList<double> AxisMapping::minorTicks() const
{
    QList<double> out;
    if (m_category)
        return out;
    const QList<double> majors = m_scale.ticks();
    if (m_scale.logBase > 1) {
        for (const double v : majors)
            for (int k = 2; k < m_scale.logBase && out.size() < MaxMinorTicks; ++k)
                if (v * k < m_scale.max)
                    out.append(v * k);
        return out;
    }
    const double unit = m_model.minorUnit.value_or(m_scale.majorUnit / 5);
    if (!(unit > 0) || !((m_scale.max - m_scale.min) / unit <= MaxMinorTicks))
        return out;
    // From the minimum, as the major ticks are.
    const double first = m_scale.min;
    // Counted, not accumulated: a unit below the precision of the values never moves v.
    for (int i = 0; i <= MaxMinorTicks; ++i) {
        const double v = first + i * unit;
        if (!(v <= m_scale.max + unit * 1e-9))
            break;
        const double inMajors = (v - m_scale.min) / m_scale.majorUnit;
        if (std::abs(inMajors - std::round(inMajors)) > 1e-6)
            out.append(v);
    }
    return out;
}

QList<double> AxisMapping::minorPositions() const
{
    QList<double> out;
    if (m_dateMode) {
        // Every minor unit from the axis's start, where no major tick stands.
        const TimeUnit unit = m_model.minorTimeUnit.value_or(m_dateStep.unit);
        const int count = int(std::clamp(m_model.minorUnit.value_or(1), 1.0, 1e6));
        const QList<double> majors = dateTickValues();
        for (const double d : dateTicks(m_dateMin, m_dateMax, count, unit))
            if (!majors.contains(d))
                out.append(datePixel(d));
        return out;
    }
    if (m_category) {
        // One minor mark halves each major interval: the middle of a category between tick marks.
        const QList<double> majors = majorPositions();
        for (qsizetype i = 0; i + 1 < majors.size(); ++i)
            out.append((majors[i] + majors[i + 1]) / 2);
        return out;
    }
    for (const double v : minorTicks())
        out.append(coordToPixel(v));
    return out;
}

} // namespace plotvane::engine::render
