#include "export/WorkbookExport.h"

#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/Paths.h"
#include "platform/SpreadsheetHost.h"

#include <memory>

namespace plotvane::chartexport {

using platform::GetFileName;
using platform::NormalizePath;
using platform::RemoveExtension;

namespace {

const QString Filter = QStringLiteral("JPEG");

/// The object a step works on; a step whose object was never obtained fails as the automation
/// runtime fails a call on an unset object.
template <typename Object>
Object& need(const std::unique_ptr<Object>& object)
{
    if (!object)
        throw Error(QStringLiteral("Object variable or With block variable not set"), 91);
    return *object;
}

/// A chart that was written with parts missing still counts as exported, but the user hears of
/// its warnings in that chart's report. Notes (a 3-D chart shown flat) describe a deliberate
/// simplification, not something missing from the image, and are not reported.
void reportIssues(const platform::ChartIssues& issues, const QString& imagePath)
{
    QStringList warnings;
    for (const platform::ChartIssue& issue : issues)
        if (issue.severity == platform::ChartIssue::Severity::Warning)
            warnings.append(issue.text);
    if (warnings.isEmpty())
        return;
    throw Error(QStringLiteral("The chart was saved to %1, but not all of it could be drawn: %2")
                    .arg(imagePath, warnings.join(u' ')));
}

QString imageSuffix(int first, int second)
{
    return QStringLiteral(" %1-%2.jpg").arg(first).arg(second);
}

} // namespace

QString chartObjectImagePath(const QString& workbookPath, const QString& outputFolder, int worksheet,
                             int chartObject)
{
    const QString name = RemoveExtension(workbookPath) + imageSuffix(worksheet, chartObject);
    return NormalizePath(outputFolder + u'/' + GetFileName(name));
}

QString chartSheetImagePath(const QString& workbookPath, int chartSheet)
{
    // Embedded charts count from 1, so 0 keeps a chart sheet's image from ever replacing one of
    // them when the output folder is the workbook's own.
    return RemoveExtension(workbookPath) + imageSuffix(chartSheet, 0);
}

void DoItByFile(const ExportContext& context, const QString& path)
{
    ErrorTrap trap(context.runtime, DoItByFileTag);
    std::unique_ptr<platform::SpreadsheetApplication> application;
    std::unique_ptr<platform::SpreadsheetWorkbook> workbook;

    trap.step(100, [&] {
        if (!context.hosts)
            throw Error(QStringLiteral("No chart host is available."));
        application = context.hosts->createInstance();
    });
    trap.step(102, [&] { workbook = need(application).openWorkbook(path); });

    // A count that cannot be read counts as 0: that pass is skipped and the export goes on.
    int worksheets = 0;
    trap.step(104, [&] { worksheets = need(workbook).worksheetCount(); });
    for (int i = 1; i <= worksheets; ++i) {
        int chartObjects = 0;
        trap.step(106, [&] { chartObjects = need(workbook).chartObjectCount(i); });
        for (int j = 1; j <= chartObjects; ++j) {
            QString imagePath;
            trap.step(108, [&] { imagePath = chartObjectImagePath(path, context.outputFolderText(), i, j); });
            trap.step(110, [&] { reportIssues(need(workbook).exportChartObject(i, j, imagePath, Filter), imagePath); });
        }
    }

    int chartSheets = 0;
    trap.step(112, [&] { chartSheets = need(workbook).chartSheetCount(); });
    for (int k = 1; k <= chartSheets; ++k) {
        const QString imagePath = chartSheetImagePath(path, k);
        trap.step(114, [&] { reportIssues(need(workbook).exportChartSheet(k, imagePath, Filter), imagePath); });
    }

    trap.step(116, [&] { need(application).setDisplayAlerts(false); });
    trap.step(118, [&] { need(application).quit(); });
    // Dropping the objects ends the host's process should quitting have failed.
}

} // namespace plotvane::chartexport
