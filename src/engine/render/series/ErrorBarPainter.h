#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

#include <QList>

#include <optional>
#include <utility>

namespace plotvane::engine::render::series {

/// Returns where the error bars \a bars of points with \a values end, as (low, high) on the
/// bars' axis; unset for blank points. Fixed value: value ± val; percentage: value ± val% of
/// |value|; standard error: value ± the standard error of the values; standard deviation: the
/// mean of the values ± val standard deviations (sample), the same span for every point; custom:
/// value + plus and value - minus, missing amounts counting 0. Minus and plus bars keep only
/// their side. Standard deviations and errors are those of the non-blank values.
QList<std::optional<std::pair<double, double>>> errorBarEnds(const model::ErrorBars& bars,
                                                             const QList<std::optional<double>>& values);

/// Returns the range of values the error bars of \a group reach along its value axis (scatter:
/// the y bars) or, with \a alongKey, along its key axis (scatter x bars). Nothing when there are
/// none. Category groups laid out as \a values; percent-stacked groups have none drawn.
std::optional<std::pair<double, double>> errorBarRange(const model::ChartGroup& group, const GroupValues& values,
                                                       bool alongKey);

/// Draws the error bars of the series of \a group: along the value axis for category groups
/// (whatever their bar direction; of two, the one for that direction), along x or y as they say
/// for scatter and bubble groups, with
/// end caps unless noEndCap; 0.75 pt in the chart's text colour unless their line says otherwise.
void paintErrorBars(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                    const ChartAxis& value, const ChartStyle& style);

} // namespace plotvane::engine::render::series
