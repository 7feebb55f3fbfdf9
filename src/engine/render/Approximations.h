#pragma once

// What of a chart the image shows in a simpler form or leaves out, told to the user as issues.

#include "engine/model/ChartModel.h"
#include "engine/model/Issue.h"

#include <QStringList>

namespace plotvane::engine::render {

/// Returns a sentence for each kind of formatting in \a chart that is drawn in a simpler form or
/// not at all (picture fills, picture markers, fill patterns of unknown names, legend keys in
/// data labels, lines of single points of line charts), each once; empty when there is none.
QStringList undrawnFormatting(const model::Chart& chart);

/// Returns an issue for each part of \a chart that is drawn in a simpler form or not at all:
/// trendlines and error bars without axes, data labels of surfaces, the formatting of
/// undrawnFormatting(), chart groups, series lines, data tables and shapes that are not drawn,
/// 3-D charts drawn flat. The texts name no chart; the caller prefixes where it is.
model::Issues approximations(const model::Chart& chart);

} // namespace plotvane::engine::render
