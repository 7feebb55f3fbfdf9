#pragma once

#include "platform/ChartIssue.h"
#include "platform/SpreadsheetHost.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

namespace plotvane::platform {
class RuntimeServices;
class SpreadsheetHostFactory;
} // namespace plotvane::platform

namespace plotvane::chartexport {

/// Location tag of the per-workbook export in error reports.
inline const QString DoItByFileTag = QStringLiteral("in Quillmere2021/08/31.Excel1.DoItByFile ");

/// The description of a step on an object an earlier step failed to obtain: a failure that only
/// follows from an earlier one.
inline const QString ObjectNotSetDescription = QStringLiteral("Object variable or With block variable not set");

/// The kind of image file an export writes. The default is the window's: JPEG at the chart's size.
struct ImageKind
{
    QString filterName = QStringLiteral("JPEG"); ///< passed to Chart.Export: "JPEG", "PNG", "SVG" or "PDF"
    QString extension = QStringLiteral("jpg");   ///< of the image names, without the dot
    platform::ImageSettings settings;            ///< scale and JPEG quality
};

/// What one export works with: the message boxes, the chart hosts (none: every host call fails),
/// the output-folder text, read afresh for each embedded chart, and the kind of image written.
struct ExportContext
{
    platform::RuntimeServices& runtime;
    platform::SpreadsheetHostFactory* hosts;
    std::function<QString()> outputFolderText;
    ImageKind image = {};
    /// Asked when an embedded chart could not be written: why the output folder can take no
    /// image at all (it is gone, it cannot be written), or the empty text. A reason ends the
    /// export with one report saying it (ExportResult::outputFolderLost). Unset: never asked.
    std::function<QString()> outputFolderProblem = {};
};

/// A step of an export that failed and was reported.
struct ExportFailure
{
    QString text;            ///< the description: the first line of its report
    platform::ChartId chart; ///< the chart it belongs to (the workbook as a whole for most steps)
    int line = 0;            ///< the step's number in its report

    friend bool operator==(const ExportFailure&, const ExportFailure&) = default;
};

/// An image an export wrote, with what the command line tells of it.
struct WrittenImage
{
    QString path;
    platform::ChartId chart;
    QString sheetName;
    QSize size; ///< as platform::ExportedChart::size
    /// The problems met while drawing the chart, as the host gave them: parts drawn
    /// approximately or left out (warnings, reported together in the step's report) and
    /// simplifications (notes, reported to no one).
    platform::ChartIssues issues = {};

    /// The texts of the chart's warnings, in order.
    QStringList warningTexts() const;

    friend bool operator==(const WrittenImage&, const WrittenImage&) = default;
};

/// What the export of one workbook did, in the order it did it. Each fact is held once; the
/// functions below are views of it.
struct ExportResult
{
    /// The images written, with their charts, sizes and issues.
    QList<WrittenImage> images;
    /// The steps that failed, each reported.
    QList<ExportFailure> failures = {};

    /// The paths of the images written.
    QStringList imagePaths() const;
    /// The warnings of the images written, image by image.
    platform::ChartIssues warnings() const;
    /// The notes (severity Info) of the images written, image by image.
    platform::ChartIssues notes() const;
    /// True when the output folder could take no image (see ExportContext::outputFolderProblem):
    /// the export ended after reporting that once, and nothing more can be saved there.
    bool outputFolderLost = false;

    /// True when the export showed an error report: a step failed or a chart was written with
    /// warnings.
    bool reportedErrors() const;
};

/// Exports every chart of the workbook at \a path in a private chart host: each worksheet's chart
/// objects into the output folder as "<name> <worksheet>-<chart>.jpg", then each chart sheet
/// beside the workbook as "<path without extension> <chart sheet>-0.jpg" (with the context's
/// image kind and extension); then quits the host.
/// Every failing step is reported with DoItByFileTag and the export goes on with the next step,
/// except for a failure that leaves nothing to go on with: a host that cannot be started, a
/// workbook that cannot be opened (its host still quits) or a host lost on the way (crashed,
/// killed, no answer). Such a workbook gets that one report, naming the workbook and the chart
/// it was on, and its export ends. So does an output folder that can take no image: it is
/// reported once. A chart written with parts missing is reported as well.
/// Returns what was written and reported. Never throws.
ExportResult DoItByFile(const ExportContext& context, const QString& path);

/// The image path of chart object \a chartObject on worksheet \a worksheet of \a workbookPath in
/// \a outputFolder (with or without a trailing "/"), with the file name extension \a extension.
QString chartObjectImagePath(const QString& workbookPath, const QString& outputFolder, int worksheet, int chartObject,
                             const QString& extension = QStringLiteral("jpg"));

/// The image path of chart sheet \a chartSheet of \a workbookPath, beside the workbook.
QString chartSheetImagePath(const QString& workbookPath, int chartSheet,
                            const QString& extension = QStringLiteral("jpg"));

} // namespace plotvane::chartexport
