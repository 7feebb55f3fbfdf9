#pragma once

#include <QList>
#include <QString>

namespace plotvane::platform {

/// The chart of a workbook that something belongs to, numbered from 1 as the spreadsheet object
/// model numbers sheets and charts: chart object \a chartObject of worksheet \a worksheet, or
/// chart sheet \a chartSheet. A worksheet without a chart object (chartObject 0) stands for the
/// worksheet as a whole; all three 0 (the default) for the workbook as a whole.
struct ChartId
{
    int worksheet = 0;
    int chartObject = 0;
    int chartSheet = 0;

    /// Chart object \a chartObject of worksheet \a worksheet (0: the worksheet as a whole).
    static ChartId onWorksheet(int worksheet, int chartObject = 0) { return {worksheet, chartObject, 0}; }
    /// The chart of chart sheet \a chartSheet.
    static ChartId ofChartSheet(int chartSheet) { return {0, 0, chartSheet}; }

    friend bool operator==(const ChartId&, const ChartId&) = default;
};

/// A problem met while reading or drawing a chart that did not stop its image from being
/// written: a part drawn approximately or left out, a size that had to be clamped, a cache that
/// was missing (Warning), or a deliberate simplification such as a 3-D chart shown flat (Info).
/// The text is a full sentence meant for the user. The engine raises issues with their severity
/// and text, and the export of a chart adds the chart they belong to; the chart host and the
/// export pass them on as they are.
struct ChartIssue
{
    enum class Severity { Info, Warning };

    Severity severity = Severity::Warning;
    QString text;
    ChartId chart = {}; ///< set by the export of a chart; the workbook as a whole until then

    friend bool operator==(const ChartIssue&, const ChartIssue&) = default;
};

using ChartIssues = QList<ChartIssue>;

} // namespace plotvane::platform
