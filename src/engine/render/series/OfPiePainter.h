#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

namespace plotvane::engine::render::series {

/// Returns which points of \a values, the series of a pie of pie or bar of pie, the second plot
/// shows, as \a settings split them: the last splitPos points (by position), those below
/// splitPos (by value), those below splitPos percent of the total (by percentage), or those
/// listed (custom). Automatic splitting takes the last third of the points by position. Blank
/// and negative points are never split off, and the first pie always keeps a point when there
/// are two or more.
QList<bool> ofPieSplit(const model::OfPie& settings, const QList<std::optional<double>>& values);

/// One slice of a pie of pie, or one block of a bar of pie's bar.
struct OfPiePart
{
    int point = -1;      ///< The series' point; -1 for the first pie's "Other" slice.
    bool second = false; ///< Drawn in the second plot.
    double start = 0;    ///< Degrees clockwise from 12 o'clock; for a bar, the fraction of its height below the block.
    double sweep = 0;    ///< Degrees; for a bar, the fraction of its height.
    double value = 0;
};

/// Where a pie of pie or bar of pie sits in its plot area: the first pie, and the second pie's
/// square or the bar's rectangle to its right.
struct OfPieGeometry
{
    QPointF center;
    double radius = 0;
    QRectF second;

    /// Returns the geometry of \a group drawn in \a area: the second plot secondPieSize percent
    /// of the first pie's size, gapWidth percent of a quarter of the first pie's diameter away;
    /// the first pie smaller by its widest explosion, so that exploded slices keep to its place.
    static OfPieGeometry of(const model::ChartGroup& group, const QRectF& area);
};

/// Returns the slices and blocks of \a group's first series: the points the first pie keeps and,
/// when any are split off, an "Other" slice for them, turned so that it faces the second plot;
/// then the points split off, in order. Empty when the series has nothing to show.
QList<OfPiePart> ofPieParts(const model::ChartGroup& group);

/// Draws a pie of pie or bar of pie group in \a area, with series lines joining the "Other"
/// slice to the second plot where the group has them.
void paintOfPie(QPainter* painter, const model::ChartGroup& group, const QRectF& area, const ChartStyle& style);

/// Draws the data labels of a pie of pie or bar of pie group drawn in \a area, in the middle of
/// their slices and blocks; the "Other" slice is named "Other".
void paintOfPieLabels(QPainter* painter, const model::ChartGroup& group, const QRectF& area, const ChartStyle& style);

} // namespace plotvane::engine::render::series
