#pragma once

#include "engine/ChartModel.h"

#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace plotvane::engine {

class ChartAxis;
class ChartStyle;
struct GroupValues;

/// Returns the text of the data label of point \a point of \a series as \a labels ask: series
/// name, category, value and percentage (\a percent, a fraction, when known), in that order,
/// joined by the separator (", " by default). Empty when the label shows nothing.
QString dataLabelText(const Series& series, const DataLabels& labels, int point, std::optional<double> percent = {});

/// Draws the data labels of a category group (bars, lines, areas) at their points: beside the
/// bar's end for "outEnd" (the default of clustered bars), in its middle for "ctr" (the default
/// of stacked ones), right of line points unless they say otherwise.
void paintCategoryLabels(QPainter* painter, const ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                         const ChartAxis& value, const ChartStyle& style);

/// Draws the data labels of a scatter or bubble group beside their points.
void paintScatterLabels(QPainter* painter, const ChartGroup& group, const ChartAxis& x, const ChartAxis& y,
                        const ChartStyle& style);

/// Draws the data labels of a pie or doughnut group drawn in \a plot: inside the slices unless
/// they ask to be outside ("outEnd").
void paintPieLabels(QPainter* painter, const ChartGroup& group, const QRectF& plot, const ChartStyle& style);

} // namespace plotvane::engine
