#include "engine/render/AxisTicker.h"

#include <algorithm>
#include <cmath>

namespace plotvane::engine::render {

namespace {

// Ticks beyond this are never drawn; a fixed unit tiny against its range would ask for millions.
constexpr int MaxTicks = 1000;

AxisScale logScale(double dataMin, double dataMax, const ScaleConstraints& c)
{
    AxisScale s;
    s.logBase = c.logBase;
    const double lb = std::log(c.logBase);
    const double lo = dataMin > 0 ? std::floor(std::log(dataMin) / lb + 1e-9) : 0;
    const double hi = dataMax > 0 ? std::ceil(std::log(dataMax) / lb - 1e-9) : lo + 1;
    s.min = c.min && *c.min > 0 ? *c.min : std::pow(c.logBase, lo);
    s.max = c.max && *c.max > s.min ? *c.max : std::pow(c.logBase, std::max(hi, lo + 1));
    s.majorUnit = c.majorUnit.value_or(c.logBase);
    return s;
}

// Whether a scale can be drawn: finite bounds in order, a unit that divides it into ticks that
// differ. Data near the ends of the double range (1e308 less -1e308) can defeat the arithmetic.
bool usable(const AxisScale& s)
{
    return std::isfinite(s.min) && std::isfinite(s.max) && s.max > s.min && std::isfinite(s.majorUnit)
           && s.majorUnit > 0 && s.min + s.majorUnit > s.min && std::isfinite(s.max - s.min);
}

} // namespace

QList<double> AxisScale::ticks() const
{
    QList<double> out;
    if (logBase > 1) {
        for (double v = min; v <= max * (1 + 1e-9) && out.size() < MaxTicks; v *= logBase)
            out.append(v);
        return out;
    }
    if (majorUnit <= 0 || max < min)
        return {min, max};
    // Ticks count from the minimum, as the spreadsheet draws them: a fixed minimum of 3 with a
    // unit of 5 ticks 3, 8, 13, ..., and 0.5 to 7.5 by 1 reads 0.5, 1.5, ... (an automatic
    // minimum is a multiple of the unit anyway).
    for (int i = 0; i < MaxTicks; ++i) {
        double v = min + i * majorUnit;
        if (v > max + majorUnit * 1e-9)
            break;
        if (std::abs(v) < majorUnit * 1e-9)
            v = 0; // no "-0" from rounding
        out.append(v);
    }
    return out;
}

double niceStep(double low, double high, int maxIntervals)
{
    maxIntervals = std::max(1, maxIntervals);
    const double span = high - low;
    if (!(span > 0))
        return 1;
    double magnitude = std::pow(10.0, std::floor(std::log10(span / maxIntervals)));
    for (int guard = 0; guard < 40; ++guard, magnitude *= 10) {
        for (const double m : {1.0, 2.0, 5.0}) {
            const double step = m * magnitude;
            const double intervals = std::ceil(high / step - 1e-9) - std::floor(low / step + 1e-9);
            if (intervals <= maxIntervals)
                return step;
        }
    }
    return magnitude;
}

int stackedLabelIntervals(double length, double lineHeight)
{
    if (!(lineHeight > 0) || !std::isfinite(length))
        return MaxAutoIntervals;
    const double fit = std::floor(std::abs(length) / lineHeight);
    return int(std::clamp(fit, 2.0, double(MaxAutoIntervals)));
}

AxisScale autoScale(double dataMin, double dataMax, int maxIntervals, const ScaleConstraints& c)
{
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax) || dataMin > dataMax) {
        dataMin = 0;
        dataMax = 1;
    }
    if (c.logBase > 1)
        return logScale(dataMin, dataMax, c);

    // A fixed bound stands in for the data's own end when the headroom is measured.
    const double yMin = c.min.value_or(dataMin);
    const double yMax = c.max.value_or(dataMax);
    double lo = 0;
    double hi = 0;
    if (yMin >= yMax) {
        // A single value: the axis runs from zero to it (or to 1 when it is zero), with the
        // headroom of a spread from zero.
        lo = std::min(0.0, yMax);
        hi = std::max(0.0, yMax);
        if (lo == hi)
            hi = 1;
        const double headroom = c.headroom ? (hi - lo) / 20 : 0;
        if (hi > 0)
            hi += headroom;
        else
            lo -= headroom;
    } else {
        const double headroom = c.headroom ? (yMax - yMin) / 20 : 0;
        if (yMin >= 0)
            lo = yMin < yMax * 5.0 / 6.0 ? 0 : yMin - headroom;
        else
            lo = yMin - headroom;
        if (yMax <= 0)
            hi = yMax > yMin * 5.0 / 6.0 ? 0 : yMax + headroom;
        else
            hi = yMax + headroom;
    }
    if (c.min)
        lo = *c.min;
    if (c.max)
        hi = *c.max;
    if (hi <= lo)
        hi = lo + 1;
    // Bounds so large that one is lost in the other's precision (1e20 and 1e20 + 1) still need
    // an axis of some length.
    if (hi <= lo)
        hi = lo + std::abs(lo) * 1e-6;

    AxisScale s;
    s.majorUnit = c.majorUnit.value_or(niceStep(lo, hi, maxIntervals));
    if (!((hi - lo) / s.majorUnit <= MaxTicks))
        s.majorUnit = niceStep(lo, hi, MaxTicks);
    s.min = c.min ? *c.min : std::floor(lo / s.majorUnit + 1e-9) * s.majorUnit;
    s.max = c.max ? *c.max : std::ceil(hi / s.majorUnit - 1e-9) * s.majorUnit;
    if (s.max <= s.min)
        s.max = s.min + s.majorUnit;
    if (!usable(s))
        return AxisScale(); // 0 to 1: no scale can show such data
    return s;
}

AxisScale fitScale(double dataMin, double dataMax, double length, const std::function<double(double)>& labelWidth,
                   double gap, int maxIntervals, const ScaleConstraints& c)
{
    maxIntervals = std::max(1, maxIntervals);
    AxisScale s = autoScale(dataMin, dataMax, maxIntervals, c);
    if (c.majorUnit || c.logBase > 1)
        return s;
    // Fewer intervals give longer ones; stop at the first whose widest label fits.
    for (int n = maxIntervals; n >= 1; --n) {
        s = autoScale(dataMin, dataMax, n, c);
        const QList<double> ticks = s.ticks();
        double widest = 0;
        for (const double v : ticks)
            widest = std::max(widest, labelWidth(v));
        const double intervals = std::max(1.0, (s.max - s.min) / s.majorUnit);
        if (length / intervals >= widest + gap)
            return s;
    }
    return s;
}

ScaleConstraints constraintsOf(const model::Axis* axis, bool percent, double dataMin, double dataMax)
{
    ScaleConstraints c;
    if (axis)
        c = {axis->min, axis->max, axis->majorUnit, axis->logBase};
    if (percent) {
        if (!c.max)
            c.max = dataMax > 0 ? 1.0 : 0.0;
        if (!c.min)
            c.min = dataMin < 0 ? -1.0 : 0.0;
    }
    return c;
}

AxisScale valueAxisScale(double dataMin, double dataMax, double length, bool across,
                         const std::function<double(double)>& labelWidth, double lineHeight, double lineSpacing,
                         const ScaleConstraints& constraints)
{
    if (across)
        return fitScale(dataMin, dataMax, length, labelWidth, lineHeight, MaxAutoIntervals, constraints);
    return autoScale(dataMin, dataMax, stackedLabelIntervals(length, lineSpacing), constraints);
}

} // namespace plotvane::engine::render
