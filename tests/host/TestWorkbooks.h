#pragma once

#include <QList>
#include <QString>

namespace plotvane::test {

/// The shape of a generated workbook: chart objects per worksheet, hidden worksheets, chart
/// sheets, and how many points each chart's one series has.
struct WorkbookShape
{
    QList<int> chartObjects{1};
    QList<int> hiddenWorksheets; ///< 1-based positions
    int chartSheets = 0;
    int points = 5;
};

/// Writes a workbook of \a shape to \a path with libxlsxwriter: numbers in column A of every
/// worksheet, and column charts of them. Returns false when it cannot be written.
bool writeChartWorkbook(const QString& path, const WorkbookShape& shape);

} // namespace plotvane::test
