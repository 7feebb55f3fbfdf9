#pragma once

#include "engine/model/ChartModel.h"
#include "engine/model/Issue.h"
#include "engine/package/ZipPackage.h"
#include "platform/ImageSettings.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

namespace plotvane::engine {

// The model types this interface trades in, under the engine's own name for its callers.
using model::Chart;
using model::Issue;
using model::Issues;
using package::ZipLimits;
using platform::ImageSettings;

/// A chart ready to draw: its model, the size it is exported at and what the reader noticed.
struct LoadedChart
{
    Chart chart;
    QSize size;       ///< Pixels at 96 DPI.
    QString location; ///< "worksheet 1 'Sheet1' chart 2" or "chart sheet 1 'Chart1'", for messages.
    Issues issues;
};

/// A workbook opened for exporting its charts: Office Open XML (.xlsx, .xlsm, .xltx, .xltm), a
/// binary workbook (.xlsb) or an Excel 97-2003 workbook (.xls), each read by the reader of its
/// format behind one interface (reader/WorkbookReader.h).
///
/// Sheets are counted as a spreadsheet application's object model counts them: worksheets and
/// chart sheets each in workbook order, hidden ones included; dialog and macro sheets are
/// neither. A worksheet's chart objects are the top-level chart frames of its drawing in drawing
/// order. Numbers of sheets and charts are 1-based.
///
/// The file is opened read-only and never written. Parts are read when first needed and bounded
/// in size, so a huge or hostile file fails with an error rather than exhausting memory. Every
/// error text names the workbook's file name and what is wrong; no exception leaves this class.
/// Drawing text needs a QGuiApplication (the offscreen platform will do). A workbook is used from
/// one thread at a time.
class Workbook
{
public:
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    /// Opens the workbook at \a path. Returns nullptr and sets \a error when the file cannot be
    /// read or is not a workbook (not a zip, corrupt, encrypted, another kind of document, no
    /// workbook part). \a limits bound what its parts may inflate to. The caller owns the result.
    static std::unique_ptr<Workbook> open(const QString& path, QString* error, const ZipLimits& limits = ZipLimits());

    /// Returns the file name of the workbook, without its folder.
    QString fileName() const;

    int worksheetCount() const;
    int chartSheetCount() const;
    /// Returns the name of worksheet \a worksheet, or an empty string when out of range.
    QString worksheetName(int worksheet) const;
    QString chartSheetName(int chartSheet) const;

    /// Returns the number of chart objects on worksheet \a worksheet, or -1 and sets \a error
    /// when the number is out of range or the worksheet or its drawing cannot be read.
    int chartObjectCount(int worksheet, QString* error);

    /// Reads chart object \a chartObject of worksheet \a worksheet into \a chart, with its size
    /// and series data. Returns false and sets \a error on failure.
    bool loadChartObject(int worksheet, int chartObject, LoadedChart* chart, QString* error);
    /// Reads the chart of chart sheet \a chartSheet; as loadChartObject().
    bool loadChartSheet(int chartSheet, LoadedChart* chart, QString* error);

    /// Draws chart object \a chartObject of worksheet \a worksheet at its size on the sheet and
    /// writes it to \a imagePath in the format \a filterName ("JPEG", "PNG", "SVG" or "PDF", in
    /// any case; anything else is an error), as \a settings say; an image whose sides would pass
    /// MaxScaledSide is drawn at the largest scale that fits, with a warning. The image is written to a
    /// temporary file beside \a imagePath and renamed into place, so no partial file is ever
    /// left under that name. Returns false and sets \a error on failure. Parts of the chart that
    /// could not be drawn, and sizes that had to be clamped, are added to \a issues, each with
    /// this chart (platform::ChartId::onWorksheet(worksheet, chartObject)); the image is still
    /// written. \a written is set to the size of the image written (output::writePicture()).
    bool exportChartObject(int worksheet, int chartObject, const QString& imagePath, const QString& filterName,
                           QString* error, Issues* issues = nullptr, const ImageSettings& settings = {},
                           QSize* written = nullptr);
    /// Exports the chart of chart sheet \a chartSheet at the size of its page; as
    /// exportChartObject(), its issues with platform::ChartId::ofChartSheet(chartSheet).
    bool exportChartSheet(int chartSheet, const QString& imagePath, const QString& filterName, QString* error,
                          Issues* issues = nullptr, const ImageSettings& settings = {}, QSize* written = nullptr);

    /// The largest width or height of a chart's image at scale 1; larger charts are scaled down to it.
    static constexpr int MaxImageSide = 4096;
    /// The largest width or height of an image at any scale.
    static constexpr int MaxScaledSide = 2 * MaxImageSide;

private:
    struct Private;
    explicit Workbook(std::unique_ptr<Private> p);
    std::unique_ptr<Private> d;
};

} // namespace plotvane::engine
