#pragma once

#include "engine/model/ChartModel.h"

#include <QString>

namespace plotvane::engine::render {

// Which number format each part of a chart writes its numbers in. A label, an axis or a data
// table either sets a format of its own (<c:numFmt sourceLinked="0">) or takes the one of the
// cells its numbers come from; "General" is no format at all. The functions below are the one
// place that rule is written.

/// Returns \a code, or an empty string when it is "General" (the cells' default: no format).
QString withoutGeneral(const QString& code);

/// Returns the format a part with the format \a code writes in: \a code unless the part is
/// \a sourceLinked or sets none, else \a source (the cells' format). May be "General".
QString linkedFormat(const QString& code, bool sourceLinked, const QString& source);

/// Returns the format a part sets of its own: \a code unless the part is \a sourceLinked; an
/// empty string for General.
QString ownFormat(const QString& code, bool sourceLinked);

/// Returns the format of the values of a group's value axis when the axis takes it from the
/// source: "0%" for a 100% stacked group (shares read as whole percentages), else its first
/// series' values' format; empty for a group without series.
QString groupValueFormat(const model::ChartGroup& group);

/// Returns the format of value axis \a axis (none when null): its own, else \a sourceFormat
/// (see groupValueFormat()); "0%" where the axis shows shares of 100% (\a percent) in General;
/// empty for General.
QString valueAxisFormat(const model::Axis* axis, const QString& sourceFormat, bool percent = false);

/// Returns the format of the values a data label shows: the label's own, else that of the
/// series' values \a values; empty for General.
QString labelValueFormat(const model::DataLabels& labels, const model::DataSource& values);

/// Returns the format of the percentage a data label shows: the label's own, else "0%".
QString labelPercentFormat(const model::DataLabels& labels);

/// Returns the format the cells of \a source are written in: empty for General. A data table
/// writes every series' values so.
QString sourceFormat(const model::DataSource& source);

} // namespace plotvane::engine::render
