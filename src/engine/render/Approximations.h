#pragma once

#include "engine/model/ChartModel.h"

#include <QStringList>

namespace plotvane::engine::render {

/// Returns a sentence for each kind of formatting in \a chart that is drawn in a simpler form or
/// not at all (picture fills, picture markers, fill patterns of unknown names, legend keys in
/// data labels, lines of single points of line charts), each once; empty when there is none.
QStringList undrawnFormatting(const model::Chart& chart);

} // namespace plotvane::engine::render
