#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace plotvane::engine::render::series {

struct GroupValues;
struct RadarGeometry;

/// Returns the text of the data label of point \a point of \a series as \a labels ask: their own
/// text if they have one, else series name, category, value, percentage (\a percent, a fraction,
/// when known) and bubble size, in that order, joined by the separator (", " by default; a line
/// break puts each part on its own line). Empty when the label shows nothing.
QString dataLabelText(const model::Series& series, const model::DataLabels& labels, int point,
                      std::optional<double> percent = {});

/// Draws the data labels of a category group (bars, lines, areas) at their points: beside the
/// bar's end for "outEnd" (the default of clustered bars), in its middle for "ctr" (the default
/// of stacked ones), right of line points unless they say otherwise. Every point's label follows
/// its own settings (Series::labelsOf()); a label with its own layout is moved by fractions of
/// \a chart, the rectangle the whole chart is drawn in. So are the labels below.
void paintCategoryLabels(QPainter* painter, const model::ChartGroup& group, const GroupValues& values,
                         const ChartAxis& key, const ChartAxis& value, const ChartStyle& style, const QRectF& chart);

/// Draws the data labels of a scatter or bubble group beside their points.
void paintScatterLabels(QPainter* painter, const model::ChartGroup& group, const ChartAxis& x, const ChartAxis& y,
                        const ChartStyle& style, const QRectF& chart);

/// Draws the data labels of a radar group drawn as \a radar says, beside their points on the
/// side away from the centre.
void paintRadarLabels(QPainter* painter, const model::ChartGroup& group, const RadarGeometry& radar,
                      const ChartStyle& style, const QRectF& chart);

/// Draws the data labels of a pie or doughnut group drawn in \a plot: inside the slices unless
/// they ask to be outside ("outEnd").
void paintPieLabels(QPainter* painter, const model::ChartGroup& group, const QRectF& plot, const ChartStyle& style,
                    const QRectF& chart);

} // namespace plotvane::engine::render::series
