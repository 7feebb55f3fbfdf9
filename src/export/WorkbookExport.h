#pragma once

#include <QString>

#include <functional>

namespace plotvane::platform {
class RuntimeServices;
class SpreadsheetHostFactory;
} // namespace plotvane::platform

namespace plotvane::chartexport {

/// Location tag of the per-workbook export in error reports.
inline const QString DoItByFileTag = QStringLiteral("in Quillmere2021/08/31.Excel1.DoItByFile ");

/// What one export works with: the message boxes, the chart hosts (none: every host call fails)
/// and the output-folder text, read afresh for each embedded chart.
struct ExportContext
{
    platform::RuntimeServices& runtime;
    platform::SpreadsheetHostFactory* hosts;
    std::function<QString()> outputFolderText;
};

/// Exports every chart of the workbook at \a path in a private chart host: each worksheet's chart
/// objects into the output folder as "<name> <worksheet>-<chart>.jpg", then each chart sheet
/// beside the workbook as "<path without extension> <chart sheet>-0.jpg"; then quits the host.
/// Every failing step is reported with DoItByFileTag and the export goes on with the next step,
/// so a workbook that cannot be opened gives three reports and a host that cannot be started
/// six. A chart written with parts missing is reported as well. Never throws.
void DoItByFile(const ExportContext& context, const QString& path);

/// The image path of chart object \a chartObject on worksheet \a worksheet of \a workbookPath in
/// \a outputFolder (with or without a trailing "/").
QString chartObjectImagePath(const QString& workbookPath, const QString& outputFolder, int worksheet,
                             int chartObject);

/// The image path of chart sheet \a chartSheet of \a workbookPath, beside the workbook.
QString chartSheetImagePath(const QString& workbookPath, int chartSheet);

} // namespace plotvane::chartexport
