#include "export/WorkbookExport.h"

#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/Paths.h"
#include "platform/SpreadsheetHost.h"

#include <memory>
#include <utility>

namespace plotvane::chartexport {

using platform::GetFileName;
using platform::NormalizePath;
using platform::RemoveExtension;

namespace {

/// The object a step works on; a step whose object was never obtained fails as the automation
/// runtime fails a call on an unset object.
template <typename Object>
Object& need(const std::unique_ptr<Object>& object)
{
    if (!object)
        throw Error(ObjectNotSetDescription, 91);
    return *object;
}

/// Where a failure happened, for a report whose text does not say so: the workbook and, for a
/// step on one chart, that chart.
QString whereItHappened(const QString& workbookPath, const platform::ChartId& chart)
{
    if (chart.chartSheet > 0)
        return QStringLiteral("chart sheet %1 of %2").arg(chart.chartSheet).arg(workbookPath);
    if (chart.worksheet > 0 && chart.chartObject > 0)
        return QStringLiteral("chart %1 on worksheet %2 of %3")
            .arg(chart.chartObject)
            .arg(chart.worksheet)
            .arg(workbookPath);
    if (chart.worksheet > 0)
        return QStringLiteral("worksheet %1 of %2").arg(chart.worksheet).arg(workbookPath);
    return workbookPath;
}

/// One export's trap, which also notes in the result what each step wrote and what failed.
///
/// A workbook gets one report for a failure that ends its export: when no host could be
/// started, when the workbook could not be opened, or when the host was lost (crashed, killed,
/// stopped answering). Every later step would only fail for the same reason, so the export
/// stops there (stopped()) and the report names the workbook, and the chart it was on, when
/// its text does not already.
class ExportSteps
{
public:
    ExportSteps(platform::RuntimeServices& runtime, ExportResult& result, const QString& workbookPath)
        : m_trap(runtime, DoItByFileTag)
        , m_result(result)
        , m_workbookPath(workbookPath)
    {}

    /// The application whose loss ends the export; null until it was started.
    void watch(const platform::SpreadsheetApplication* application) { m_application = application; }

    /// True once a failure ended the export of this workbook.
    bool stopped() const { return m_stopped; }

    /// Ends the export because the output folder can take no image; the failing step reports it.
    void outputFolderLost()
    {
        m_stopped = true;
        m_result.outputFolderLost = true;
    }

    /// Runs step \a line, which belongs to \a chart, noting its failure. A failure that loses
    /// the host stops the export. Returns true when the step completed; a stopped export runs
    /// no further step.
    template <typename Step>
    bool step(int line, const platform::ChartId& chart, Step&& body)
    {
        if (m_stopped)
            return false;
        const bool done = m_trap.step(line, [&] {
            try {
                std::forward<Step>(body)();
            } catch (const Error& e) {
                if (!hostLost())
                    throw;
                m_stopped = true;
                throw Error(namingWhere(e.description(), chart), e.number());
            }
        });
        if (!done)
            m_result.failures.append({m_trap.lastFailure(), chart, line});
        return done;
    }

    /// Runs step \a line, without which no chart can be exported (the start of the host, the
    /// opening of the workbook): its report always names the workbook, and the caller goes on
    /// only when it returns true.
    template <typename Step>
    bool essentialStep(int line, Step&& body)
    {
        const platform::ChartId workbookAsAWhole;
        return step(line, workbookAsAWhole, [&] {
            try {
                std::forward<Step>(body)();
            } catch (const Error& e) {
                throw Error(namingWhere(e.description(), workbookAsAWhole), e.number());
            }
        });
    }

    /// Runs step \a line, which writes the image \a imagePath of \a chart with \a draw. A chart
    /// that was written with parts missing still counts as written, but the user hears of its
    /// warnings in that step's report. Notes (a 3-D chart shown flat) describe a deliberate
    /// simplification, not something missing from the image, and are not reported.
    template <typename Draw>
    void exportStep(int line, const platform::ChartId& chart, const QString& imagePath, Draw&& draw)
    {
        platform::ExportedChart exported;
        if (!step(line, chart, [&] { exported = std::forward<Draw>(draw)(); }))
            return;
        m_result.images.append({imagePath, chart, exported.sheetName, exported.size, exported.issues});
        const QStringList warnings = m_result.images.constLast().warningTexts();
        if (!warnings.isEmpty())
            m_trap.report(line, QStringLiteral("The chart was saved to %1, but not all of it could be drawn: %2")
                                    .arg(imagePath, warnings.join(u' ')));
    }

private:
    bool hostLost() const { return m_application && m_application->hostLost(); }

    /// \a text, led by the workbook (and chart) it concerns unless it names the workbook.
    QString namingWhere(const QString& text, const platform::ChartId& chart) const
    {
        if (text.contains(m_workbookPath) || text.contains(GetFileName(m_workbookPath)))
            return text;
        return whereItHappened(m_workbookPath, chart) + QStringLiteral(": ") + text;
    }

    ErrorTrap m_trap;
    ExportResult& m_result;
    QString m_workbookPath;
    const platform::SpreadsheetApplication* m_application = nullptr;
    bool m_stopped = false;
};

QString imageSuffix(int first, int second, const QString& extension)
{
    return QStringLiteral(" %1-%2.%3").arg(first).arg(second).arg(extension);
}

/// The issues of \a images of severity \a severity, image by image.
platform::ChartIssues issuesOf(const QList<WrittenImage>& images, platform::ChartIssue::Severity severity)
{
    platform::ChartIssues issues;
    for (const WrittenImage& image : images)
        for (const platform::ChartIssue& issue : image.issues)
            if (issue.severity == severity)
                issues.append(issue);
    return issues;
}

} // namespace

QStringList WrittenImage::warningTexts() const
{
    QStringList texts;
    for (const platform::ChartIssue& issue : issues)
        if (issue.severity == platform::ChartIssue::Severity::Warning)
            texts.append(issue.text);
    return texts;
}

QStringList ExportResult::imagePaths() const
{
    QStringList paths;
    paths.reserve(images.size());
    for (const WrittenImage& image : images)
        paths.append(image.path);
    return paths;
}

platform::ChartIssues ExportResult::warnings() const
{
    return issuesOf(images, platform::ChartIssue::Severity::Warning);
}

platform::ChartIssues ExportResult::notes() const
{
    return issuesOf(images, platform::ChartIssue::Severity::Info);
}

bool ExportResult::reportedErrors() const
{
    if (!failures.isEmpty())
        return true;
    for (const WrittenImage& image : images)
        if (!image.warningTexts().isEmpty())
            return true;
    return false;
}

QString chartObjectImagePath(const QString& workbookPath, const QString& outputFolder, int worksheet, int chartObject,
                             const QString& extension)
{
    const QString name = RemoveExtension(workbookPath) + imageSuffix(worksheet, chartObject, extension);
    return NormalizePath(outputFolder + u'/' + GetFileName(name));
}

QString chartSheetImagePath(const QString& workbookPath, int chartSheet, const QString& extension)
{
    // Embedded charts count from 1, so 0 keeps a chart sheet's image from ever replacing one of
    // them when the output folder is the workbook's own.
    return RemoveExtension(workbookPath) + imageSuffix(chartSheet, 0, extension);
}

namespace {

/// The two passes over an open workbook: each worksheet's chart objects into the output folder,
/// then each chart sheet beside the workbook. A count that cannot be read counts as 0: that
/// pass is skipped and the export goes on.
void exportCharts(const ExportContext& context, ExportSteps& steps, platform::SpreadsheetWorkbook& workbook,
                  const QString& path)
{
    const ImageKind& image = context.image;
    const platform::ChartId workbookAsAWhole;
    int worksheets = 0;
    steps.step(104, workbookAsAWhole, [&] { worksheets = workbook.worksheetCount(); });
    for (int i = 1; i <= worksheets && !steps.stopped(); ++i) {
        int chartObjects = 0;
        steps.step(106, platform::ChartId::onWorksheet(i), [&] { chartObjects = workbook.chartObjectCount(i); });
        for (int j = 1; j <= chartObjects && !steps.stopped(); ++j) {
            const platform::ChartId chart = platform::ChartId::onWorksheet(i, j);
            QString imagePath;
            if (steps.step(108, chart, [&] {
                    imagePath = chartObjectImagePath(path, context.outputFolderText(), i, j, image.extension);
                }))
                steps.exportStep(110, chart, imagePath, [&] {
                    try {
                        return workbook.exportChartObject(i, j, imagePath, image.filterName, image.settings);
                    } catch (const Error&) {
                        // Every later chart would fail for the same reason: one report says why.
                        const QString problem = context.outputFolderProblem ? context.outputFolderProblem() : QString();
                        if (problem.isEmpty())
                            throw;
                        steps.outputFolderLost();
                        throw Error(problem);
                    }
                });
        }
    }

    int chartSheets = 0;
    steps.step(112, workbookAsAWhole, [&] { chartSheets = workbook.chartSheetCount(); });
    for (int k = 1; k <= chartSheets && !steps.stopped(); ++k) {
        const QString imagePath = chartSheetImagePath(path, k, image.extension);
        steps.exportStep(114, platform::ChartId::ofChartSheet(k), imagePath,
                         [&] { return workbook.exportChartSheet(k, imagePath, image.filterName, image.settings); });
    }
}

} // namespace

ExportResult DoItByFile(const ExportContext& context, const QString& path)
{
    ExportResult result;
    ExportSteps steps(context.runtime, result, path);
    const platform::ChartId workbookAsAWhole;
    std::unique_ptr<platform::SpreadsheetApplication> application;
    std::unique_ptr<platform::SpreadsheetWorkbook> workbook;

    if (!steps.essentialStep(100, [&] {
            if (!context.hosts)
                throw Error(QStringLiteral("No chart host is available."));
            application = context.hosts->createInstance();
            need(application);
        }))
        return result;
    steps.watch(application.get());
    if (steps.essentialStep(102, [&] {
            workbook = need(application).openWorkbook(path);
            need(workbook);
        }))
        exportCharts(context, steps, *workbook, path);
    if (steps.stopped())
        return result; // dropping the application ends what is left of its host

    // A workbook that could not be opened still lets its host quit in order.
    steps.step(116, workbookAsAWhole, [&] { application->setDisplayAlerts(false); });
    steps.step(118, workbookAsAWhole, [&] { application->quit(); });
    // Dropping the objects ends the host's process should quitting have failed.
    return result;
}

} // namespace plotvane::chartexport
