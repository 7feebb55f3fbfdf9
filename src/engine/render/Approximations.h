#pragma once

// What of a chart the image shows in a simpler form or leaves out, told to the user as issues.

#include "engine/model/ChartModel.h"
#include "engine/model/Issue.h"

namespace plotvane::engine::render {

/// Returns an issue for each part of \a chart that is drawn in a simpler form or not at all:
/// trendlines and error bars without axes, data labels of surfaces, formatting drawn plainer
/// (picture fills and markers, unknown patterns, legend keys in labels, lines of single points),
/// chart groups, series lines, data tables and shapes that are not drawn,
/// 3-D charts drawn flat. The texts name no chart; the caller prefixes where it is.
model::Issues approximations(const model::Chart& chart);

} // namespace plotvane::engine::render
