#pragma once

#include "engine/model/ChartModel.h"
#include "engine/render/series/PainterDeclarations.h"

#include <QColor>

#include <optional>

namespace plotvane::engine::render::series {

/// One up/down bar: the values of a category's first and last series. The bar is an up bar
/// when the last value is above the first (a stock that closed above its opening).
struct UpDownBar
{
    double first = 0;
    double last = 0;
    bool up() const { return last > first; }
};

/// Returns the up/down bar of category \a category of \a values, or nothing when the group has
/// fewer than two series or the first or last series has no value there.
std::optional<UpDownBar> upDownBar(const GroupValues& values, int category);

/// Returns the fill of up bars (\a up) or down bars of \a group: their own, else white for up
/// and a dark shade of the text colour for down bars, as the automatic style has them; nothing
/// for bars without fill.
std::optional<QColor> upDownBarFill(const model::ChartGroup& group, bool up, const ChartStyle& style);

/// Draws what a line, area or stock group draws between and below its series, behind the series
/// themselves: high-low lines (when \a highLow), drop lines and up/down bars, each where the
/// group has them.
void paintLineExtras(QPainter* painter, const model::ChartGroup& group, const GroupValues& values, const ChartAxis& key,
                     const ChartAxis& value, const ChartStyle& style, bool highLow);

} // namespace plotvane::engine::render::series
