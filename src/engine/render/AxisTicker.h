#pragma once

#include "engine/model/ChartModel.h"

#include <QList>

#include <functional>
#include <optional>

namespace plotvane::engine::render {

/// The scale of a value axis: its bounds, its major unit and whether it is logarithmic.
struct AxisScale
{
    double min = 0;
    double max = 1;
    double majorUnit = 0.2;
    double logBase = 0; ///< 0 for a linear scale.

    /// Returns the major tick values from min to max.
    QList<double> ticks() const;
    bool operator==(const AxisScale&) const = default;
};

/// What the chart fixes of a scale; unset members are chosen automatically.
struct ScaleConstraints
{
    std::optional<double> min;
    std::optional<double> max;
    std::optional<double> majorUnit;
    double logBase = 0;
    bool headroom = true; ///< Leave a twentieth of the data's spread beyond it (not on 3-D charts)
};

/// Returns the smallest step of the form {1, 2, 5} x 10^n that divides [\a low, \a high] into
/// at most \a maxIntervals intervals on multiples of the step.
double niceStep(double low, double high, int maxIntervals);

/// The most intervals an automatic scale divides a value axis into, however long the axis.
constexpr int MaxAutoIntervals = 10;

/// Returns the most intervals an automatic scale may divide a value axis \a length pixels long
/// into when its labels stand one above another (a vertical axis), each \a lineHeight pixels
/// high: every interval at least one line of label text, from 2 up to MaxAutoIntervals.
int stackedLabelIntervals(double length, double lineHeight);

/// Chooses the scale of a value axis showing data from \a dataMin to \a dataMax, as a
/// spreadsheet does automatically. Zero is included unless the data lie within the top sixth of
/// their magnitude (for positive data: unless dataMin >= dataMax * 5/6; negative data mirrored);
/// an end not at zero gets a twentieth of the data's spread (dataMax - dataMin, a fixed bound
/// standing in for the data's own) as headroom; bounds fall on multiples of the smallest
/// {1, 2, 5} step with at most \a maxIntervals intervals. Fixed bounds and units in
/// \a constraints are kept as given. A logarithmic scale spans whole powers of its base.
AxisScale autoScale(double dataMin, double dataMax, int maxIntervals, const ScaleConstraints& constraints = {});

/// Chooses the scale of an axis \a length pixels long whose labels lie side by side along it
/// (a horizontal value axis), as autoScale() does with as many intervals (at most
/// \a maxIntervals) as leave each label, \a labelWidth(value) pixels wide, at least \a gap
/// pixels from the next. A fixed major unit in \a constraints is kept whether it fits or not.
AxisScale fitScale(double dataMin, double dataMax, double length, const std::function<double(double)>& labelWidth,
                   double gap, int maxIntervals, const ScaleConstraints& constraints = {});

/// Returns what value axis \a axis (none when null) fixes of its scale: its bounds, major unit
/// and logarithm base. An axis of shares of 100% (\a percent) ends at 100%, and at -100% when
/// its data (from \a dataMin to \a dataMax) fall below zero, unless it fixes its own bounds.
ScaleConstraints constraintsOf(const model::Axis* axis, bool percent, double dataMin, double dataMax);

/// Chooses the scale of a value axis \a length pixels long, flat or in depth alike: with labels
/// side by side along it (\a across) as fitScale() does, each \a labelWidth(value) wide and at
/// least \a lineHeight apart; with labels one above another as autoScale() does, a line of
/// \a lineSpacing each (stackedLabelIntervals()).
AxisScale valueAxisScale(double dataMin, double dataMax, double length, bool across,
                         const std::function<double(double)>& labelWidth, double lineHeight, double lineSpacing,
                         const ScaleConstraints& constraints);

} // namespace plotvane::engine::render
