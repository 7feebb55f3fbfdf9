#pragma once

#include "engine/model/ChartModel.h"

#include <QByteArray>
#include <QString>

namespace plotvane::engine::reader::xls {

struct Globals;

/// Reads the chart substream starting at \a offset (its BOF record) into \a chart: chart groups
/// and their types, series with the references of their data (as "'Sheet'!$A$1:$A$5") and the
/// values cached in the substream, axes and their scales, legend, titles, texts with their
/// fonts, line, area and marker formats and data labels. Returns false and sets \a error (a
/// phrase) when the substream is damaged.
bool readChartStream(const QByteArray& stream, qint64 offset, const Globals& globals, model::Chart* chart,
                     QString* error);

/// Gives the series and points of \a chart whose formats are automatic the colours the
/// workbook's palette gives them (fills and lines by series, slices of a varied pie by point),
/// with thin black borders round filled shapes and automatic markers in their line's colour.
void applyAutomaticFormats(model::Chart* chart, const Globals& globals);

} // namespace plotvane::engine::reader::xls
