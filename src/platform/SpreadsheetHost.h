#pragma once

#include "platform/ChartIssue.h"
#include "platform/ImageSettings.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace plotvane::platform {

/// The application's name that every chart host answers with: the host's product name.
inline const QString SpreadsheetHostName = QStringLiteral("Plotvane Chart Host");

/// The file name of the chart host program, which lies beside the program.
inline const QString SpreadsheetHostProgram = QStringLiteral("plotvane-host");

/// What Chart.Export wrote.
struct ExportedChart
{
    /// The problems met while drawing (the image was written all the same), each with its
    /// severity and chart; empty when the chart was drawn in full.
    ChartIssues issues;
    QSize size;        ///< the image's size in pixels (SVG and PDF: the drawing's size at 96 DPI)
    QString sheetName; ///< the name of the worksheet or chart sheet the chart is on
};

/// A workbook opened in a chart host (the object that Workbooks.Open returns). Sheets and charts
/// are counted from 1, as the spreadsheet object model counts them. Every call returns its value
/// or throws plotvane::Error with a description fit for the error report; a workbook whose host
/// has gone away fails every call.
class SpreadsheetWorkbook
{
public:
    virtual ~SpreadsheetWorkbook() = default;

    /// Worksheets.Count: the number of worksheets, hidden ones included, chart sheets not.
    virtual int worksheetCount() = 0;

    /// Worksheets(worksheet).ChartObjects.Count.
    virtual int chartObjectCount(int worksheet) = 0;

    /// Worksheets(worksheet).ChartObjects(chartObject).Chart.Export(fileName, filterName): writes
    /// the chart as an image ("JPEG", "PNG", "SVG" or "PDF") as \a settings say, replacing a file
    /// of that name. Returns what was written; its issues belong to this chart
    /// (ChartId::onWorksheet(worksheet, chartObject)).
    virtual ExportedChart exportChartObject(int worksheet, int chartObject, const QString& fileName,
                                            const QString& filterName, const ImageSettings& settings) = 0;

    /// Charts.Count: the number of chart sheets.
    virtual int chartSheetCount() = 0;

    /// Charts.Item(chartSheet).Export(fileName, filterName); as exportChartObject(), the issues
    /// belonging to ChartId::ofChartSheet(chartSheet).
    virtual ExportedChart exportChartSheet(int chartSheet, const QString& fileName, const QString& filterName,
                                           const ImageSettings& settings) = 0;
};

/// One chart host instance (the "Excel.Application" object). Throws plotvane::Error from every
/// call that fails; after quit() or the loss of the host, every call fails.
class SpreadsheetApplication
{
public:
    virtual ~SpreadsheetApplication() = default;

    /// The application's name (the object's default property): SpreadsheetHostName.
    virtual QString name() = 0;

    /// Workbooks.Open(path): opens the workbook read-only. The caller owns the result.
    virtual std::unique_ptr<SpreadsheetWorkbook> openWorkbook(const QString& path) = 0;

    /// DisplayAlerts = on.
    virtual void setDisplayAlerts(bool on) = 0;

    /// Quit: ends the instance; open workbooks are discarded unsaved.
    virtual void quit() = 0;

    /// True once the instance was lost (its host crashed, was killed, stopped answering or
    /// broke the protocol): every later call fails for that same reason, so a caller stops.
    virtual bool hostLost() const { return false; }
};

/// Creates chart host instances and finds a running one.
class SpreadsheetHostFactory
{
public:
    virtual ~SpreadsheetHostFactory() = default;

    /// Starts a new, private instance. Throws plotvane::Error when none can be started. The
    /// caller owns the result; dropping it ends the instance if it is still running.
    virtual std::unique_ptr<SpreadsheetApplication> createInstance() = 0;

    /// Attaches to an instance that is already running for this user, without changing it.
    /// Throws plotvane::Error when none is running. Only name() is of use on the result.
    virtual std::unique_ptr<SpreadsheetApplication> runningInstance() = 0;

    /// As runningInstance(), for a run about to export \a workbooks: a factory that can tell
    /// which instances matter to such a run finds only those. This implementation finds any.
    virtual std::unique_ptr<SpreadsheetApplication> runningInstanceFor(const QStringList& workbooks)
    {
        Q_UNUSED(workbooks);
        return runningInstance();
    }
};

} // namespace plotvane::platform
