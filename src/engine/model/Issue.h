#pragma once

#include "platform/ChartIssue.h"

namespace plotvane::engine::model {

/// A problem that did not stop the work, under the engine's own name: one type and one severity
/// for the engine, the chart host and the export. The engine's texts name the chart they are
/// about; an export sets the issue's chart as well.
using Issue = platform::ChartIssue;
using Issues = platform::ChartIssues;

} // namespace plotvane::engine::model
