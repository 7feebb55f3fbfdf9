#include "engine/Workbook.h"

#include "engine/output/ImageWriter.h"
#include "engine/package/Relationships.h"
#include "engine/package/ZipPackage.h"
#include "engine/reader/CellSource.h"
#include "engine/reader/ChartExPart.h"
#include "engine/reader/ChartPart.h"
#include "engine/reader/ChartsheetPart.h"
#include "engine/reader/DrawingPart.h"
#include "engine/reader/SheetGeometry.h"
#include "engine/reader/StylesPart.h"
#include "engine/reader/ThemePart.h"
#include "engine/reader/WorkbookPart.h"
#include "engine/reader/WorksheetPart.h"
#include "engine/reader/xls/XlsWorkbook.h"
#include "engine/reader/xlsb/BinaryChartsheet.h"
#include "engine/reader/xlsb/BinarySharedStrings.h"
#include "engine/reader/xlsb/BinaryStyles.h"
#include "engine/reader/xlsb/BinaryWorkbook.h"
#include "engine/reader/xlsb/BinaryWorksheet.h"
#include "engine/render/ChartRenderer.h"
#include "engine/render/ExtendedCharts.h"
#include "engine/render/Fonts.h"
#include "engine/render/NumberFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cmath>

using namespace Qt::StringLiterals;

namespace plotvane::engine {

using namespace plotvane::engine::model;
using namespace plotvane::engine::output;
using namespace plotvane::engine::package;
using namespace plotvane::engine::reader;
using namespace plotvane::engine::render;

namespace {

// A worksheet as far as it has been read.
struct SheetState
{
    bool loaded = false;
    QString error;
    WorksheetPart layout;
    QList<ChartFrame> frames;
    // Charts parsed to learn which cells to read with the layout; the first load of each takes
    // its model from here instead of parsing its part again.
    QHash<QString, Chart> parsedCharts;
};

// The rows, from row 1, whose heights the sizes of charts placed by \a frames depend on.
int rowsSpanned(const QList<ChartFrame>& frames)
{
    int rows = 0;
    for (const ChartFrame& frame : frames)
        if (frame.anchor.kind == DrawingAnchor::Kind::TwoCell)
            rows = std::max({rows, frame.anchor.from.row + 1, frame.anchor.to.row + 1});
    return std::clamp(rows, 0, MaxRows);
}

// The workbook part, read as XML or, in a binary workbook (.xlsb), as records: after it, the
// readers of the workbook's own parts follow the form it has.
bool readWorkbookPart(ZipPackage& package, WorkbookPart* workbook, QString* error)
{
    QString partName;
    QString type;
    if (!WorkbookPart::locate(package, &partName, &type, error))
        return false;
    return xlsb::isBinaryWorkbook(type) ? xlsb::readWorkbook(package, partName, workbook, error)
                                        : workbook->read(package, error);
}

} // namespace

struct Workbook::Private
{
    QString fileName;
    std::unique_ptr<ZipPackage> package;
    WorkbookPart workbook;
    QList<int> worksheets; // indexes into workbook.sheets
    QList<int> chartSheets;
    Theme theme;
    int mdw = 7;
    std::unique_ptr<CellSource> cells;     // for series without cached values
    QHash<int, SheetState> sheets;         // by worksheet number
    std::unique_ptr<xls::XlsWorkbook> xls; // an Excel 97-2003 workbook, read by its own reader

    // "Book1.xlsx" + phrase, as every message of this class reads.
    QString message(const QString& what) const
    {
        if (what.startsWith(u"is "_s) || what.startsWith(u"cannot "_s) || what.startsWith(u"has "_s))
            return u"\"%1\" %2"_s.arg(fileName, what);
        return u"\"%1\": %2"_s.arg(fileName, what);
    }

    bool fail(QString* error, const QString& what) const
    {
        if (error)
            *error = message(what);
        return false;
    }

    SheetState* worksheet(int number, QString* error);
    QString readWorksheet(int sheet, SheetState* state);
    QList<CellRange> cellsOfCharts(int sheet, const QList<ChartFrame>& frames, SheetState* state);
    bool loadChart(const ChartFrame& frame, LoadedChart* chart, QString* error, SheetState* state = nullptr);
    bool loadExtendedChart(const QString& chartPart, LoadedChart* chart, QString* error);
    bool openXls(const QString& path, const ZipLimits& limits, QString* what);
    int xlsChartCount(int worksheet, QString* error);
    bool loadXlsChart(int sheet, int chartObject, LoadedChart* chart, QString* error);
    QSize clampedSize(QSizeF size, LoadedChart* chart) const;
    double fittedScale(double scale, LoadedChart* chart) const;
    bool exportChart(LoadedChart& chart, const platform::ChartId& id, const QString& imagePath,
                     const QString& filterName, QString* error, Issues* issues, const ImageSettings& settings,
                     QSize* written);
};

Workbook::Workbook(std::unique_ptr<Private> p)
    : d(std::move(p))
{}
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString& path, QString* error, const ZipLimits& limits)
{
    auto d = std::make_unique<Private>();
    d->fileName = QFileInfo(path).fileName();
    QString what;
    if (QFile head(path); head.open(QIODevice::ReadOnly) && xls::XlsWorkbook::isCompoundFile(head.peek(8))) {
        if (!d->openXls(path, limits, &what))
            return d->fail(error, what), nullptr;
        return std::unique_ptr<Workbook>(new Workbook(std::move(d)));
    }
    d->package = ZipPackage::open(path, &what, limits);
    if (!d->package || !readWorkbookPart(*d->package, &d->workbook, &what)) {
        d->fail(error, what);
        return nullptr;
    }
    for (int i = 0; i < d->workbook.sheets.size(); ++i) {
        const SheetKind kind = d->workbook.sheets[i].kind;
        if (kind == SheetKind::Worksheet)
            d->worksheets.append(i);
        else if (kind == SheetKind::Chartsheet)
            d->chartSheets.append(i);
    }
    const bool binary = d->workbook.binary;
    StylesPart styles;
    if (!d->workbook.stylesPart.isEmpty() && d->package->contains(d->workbook.stylesPart)
        && !(binary ? xlsb::readStyles(*d->package, d->workbook.stylesPart, &styles, &what)
                    : styles.read(*d->package, d->workbook.stylesPart, &what))) {
        d->fail(error, what);
        return nullptr;
    }
    d->mdw = maxDigitWidth(styles.normalFontName, styles.normalFontSize);
    if (!d->workbook.themePart.isEmpty() && d->package->contains(d->workbook.themePart)
        && !readThemePart(*d->package, d->workbook.themePart, &d->theme, &what)) {
        d->fail(error, what);
        return nullptr;
    }
    const bool date1904 = d->workbook.date1904;
    d->cells = std::make_unique<CellSource>(
        *d->package, d->workbook,
        [date1904](double number, const QString& format) { return formatNumber(number, format, date1904); },
        styles.cellFormats, binary ? CellPartReaders{xlsb::scanWorksheet, xlsb::readSharedStrings} : CellPartReaders{});
    return std::unique_ptr<Workbook>(new Workbook(std::move(d)));
}

QString Workbook::fileName() const
{
    return d->fileName;
}
int Workbook::worksheetCount() const
{
    return int(d->worksheets.size());
}
int Workbook::chartSheetCount() const
{
    return int(d->chartSheets.size());
}

QString Workbook::worksheetName(int worksheet) const
{
    return worksheet >= 1 && worksheet <= worksheetCount() ? d->workbook.sheets[d->worksheets[worksheet - 1]].name
                                                           : QString();
}

QString Workbook::chartSheetName(int chartSheet) const
{
    return chartSheet >= 1 && chartSheet <= chartSheetCount() ? d->workbook.sheets[d->chartSheets[chartSheet - 1]].name
                                                              : QString();
}

SheetState* Workbook::Private::worksheet(int number, QString* error)
{
    if (number < 1 || number > worksheets.size()) {
        fail(error, u"has no worksheet %1 (it has %2)"_s.arg(number).arg(worksheets.size()));
        return nullptr;
    }
    SheetState& state = sheets[number];
    if (!state.loaded) {
        state.loaded = true;
        state.error = readWorksheet(worksheets[number - 1], &state);
    }
    if (!state.error.isEmpty()) {
        fail(error, state.error);
        return nullptr;
    }
    return &state;
}

// Reads the worksheet \a sheet (an index into the workbook's sheets) into \a state, in one pass
// over its part: the layout, as far as its charts' anchors need it, and the cells its charts
// read, which its relationships' drawing names before the part is read. Returns what is wrong
// with it, or nothing.
QString Workbook::Private::readWorksheet(int sheet, SheetState* state)
{
    const SheetEntry& entry = workbook.sheets[sheet];
    if (entry.partName.isEmpty())
        return u"worksheet '%1' has no part"_s.arg(entry.name);
    QString what;
    Relationships rels;
    if (!rels.read(*package, entry.partName, &what))
        return what;
    // The cells of the worksheet before are no longer needed.
    cells->forget();
    const Relationship* named = rels.byType(u"drawing"_s);
    QList<ChartFrame> frames;
    QString drawingError;
    if (named && !readDrawingPart(*package, named->target, &frames, &drawingError))
        frames.clear();
    const int layoutRows = rowsSpanned(frames);
    if (!cells->scan(sheet, &state->layout, layoutRows, cellsOfCharts(sheet, frames, state), &what))
        return what;
    if (state->layout.drawingId.isEmpty()) {
        state->parsedCharts.clear();
        return {};
    }
    const Relationship* drawing = rels.byId(state->layout.drawingId);
    if (!drawing)
        return u"worksheet '%1' refers to a drawing that is missing"_s.arg(entry.name);
    if (drawing == named) {
        state->frames = frames;
        return drawingError;
    }
    // The sheet shows another drawing than the first its relationships name: its charts read
    // their cells when loaded, and the layout is read again if they reach further down.
    state->parsedCharts.clear();
    if (!readDrawingPart(*package, drawing->target, &state->frames, &what))
        return what;
    if (rowsSpanned(state->frames) > layoutRows && !cells->scan(sheet, &state->layout, MaxRows, {}, &what))
        return what;
    return {};
}

// The cells that the charts of \a frames read from worksheet \a sheet itself, as far as they fit
// in the data of one chart (5 million cells, 80 MB kept); the charts parsed for it are kept in
// \a state, those with cached data as far as their values fit in that same allowance. Their
// cells on other sheets are read when they are loaded.
QList<CellRange> Workbook::Private::cellsOfCharts(int sheet, const QList<ChartFrame>& frames, SheetState* state)
{
    QList<CellRange> wanted;
    qint64 cachedValues = 0; // of the charts kept that read no cells
    for (const ChartFrame& frame : frames) {
        Chart chart;
        QString ignored; // said again when the chart is loaded
        if (frame.chartPart.isEmpty() || frame.extended || state->parsedCharts.contains(frame.chartPart)
            || !readChartPart(*package, frame.chartPart, theme, &chart, &ignored))
            continue;
        const QList<CellRange> ranges = cellsWanted(*cells, chart);
        QList<CellRange> own;
        for (const CellRange& range : ranges)
            if (cells->worksheetIndex(range.sheet) == sheet)
                own.append(range);
        if (ranges.isEmpty()) {
            if (cachedValues + chart.dataValues <= MaxChartValues) {
                cachedValues += chart.dataValues;
                state->parsedCharts.insert(frame.chartPart, std::move(chart));
            }
            continue;
        }
        // Cells several charts share count once; a chart past the allowance reads its own.
        if (SheetCells(wanted + own).cellCount() > MaxChartValues)
            continue;
        wanted.append(own);
        state->parsedCharts.insert(frame.chartPart, std::move(chart));
    }
    return wanted;
}

int Workbook::chartObjectCount(int worksheet, QString* error)
{
    if (d->xls)
        return d->xlsChartCount(worksheet, error);
    const SheetState* state = d->worksheet(worksheet, error);
    return state ? int(state->frames.size()) : -1;
}

bool Workbook::loadChartObject(int worksheet, int chartObject, LoadedChart* chart, QString* error)
{
    if (d->xls)
        return d->loadXlsChart(worksheet, chartObject, chart, error);
    SheetState* state = d->worksheet(worksheet, error);
    if (!state)
        return false;
    if (chartObject < 1 || chartObject > state->frames.size())
        return d->fail(error, u"worksheet %1 has no chart object %2 (it has %3)"_s.arg(worksheet)
                                  .arg(chartObject)
                                  .arg(state->frames.size()));
    const ChartFrame& frame = state->frames[chartObject - 1];
    chart->location = u"worksheet %1 '%2' chart %3"_s.arg(worksheet).arg(worksheetName(worksheet)).arg(chartObject);
    if (frame.chartPart.isEmpty())
        return d->fail(error, u"%1 refers to a chart part that is missing"_s.arg(chart->location));
    if (!d->loadChart(frame, chart, error, state))
        return false;
    chart->size = d->clampedSize(SheetGrid(state->layout, d->mdw).anchorSize(frame.anchor), chart);
    return true;
}

bool Workbook::loadChartSheet(int chartSheet, LoadedChart* chart, QString* error)
{
    if (chartSheet < 1 || chartSheet > chartSheetCount())
        return d->fail(error, u"has no chart sheet %1 (it has %2)"_s.arg(chartSheet).arg(chartSheetCount()));
    const SheetEntry& entry = d->workbook.sheets[d->chartSheets[chartSheet - 1]];
    chart->location = u"chart sheet %1 '%2'"_s.arg(chartSheet).arg(entry.name);
    if (d->xls)
        return d->loadXlsChart(-d->chartSheets[chartSheet - 1] - 1, 0, chart, error);
    QString what;
    ChartsheetPart sheet;
    Relationships rels;
    const bool sheetRead = d->workbook.binary ? xlsb::readChartsheet(*d->package, entry.partName, &sheet, &what)
                                              : sheet.read(*d->package, entry.partName, &what);
    if (!sheetRead || !rels.read(*d->package, entry.partName, &what))
        return d->fail(error, what);
    const Relationship* drawing = rels.byId(sheet.drawingId);
    QList<ChartFrame> frames;
    if (!drawing || !readDrawingPart(*d->package, drawing->target, &frames, &what))
        return d->fail(error, drawing ? what : u"%1 has no drawing"_s.arg(chart->location));
    if (frames.isEmpty() || frames.first().chartPart.isEmpty())
        return d->fail(error, u"%1 holds no chart"_s.arg(chart->location));
    if (!d->loadChart(frames.first(), chart, error))
        return false;
    const DrawingAnchor& anchor = frames.first().anchor;
    const QSizeF size = anchor.kind == DrawingAnchor::Kind::TwoCell || anchor.cx <= 0 || anchor.cy <= 0
                            ? sheet.printableArea
                            : QSizeF(anchor.cx / EmuPerPixel, anchor.cy / EmuPerPixel);
    chart->size = d->clampedSize(size, chart);
    return true;
}

// An Excel 97-2003 workbook: the whole file is read, as its streams are scattered over it.
bool Workbook::Private::openXls(const QString& path, const ZipLimits& limits, QString* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *what = u"cannot be opened: %1"_s.arg(file.errorString());
        return false;
    }
    if (file.size() > limits.part * 4) {
        *what = u"is too large to read (%1 MB)"_s.arg(file.size() >> 20);
        return false;
    }
    // Numbers are written in the workbook's date system, known once its globals are read; the
    // reader is owned here, so it never outlives what the formatter refers to.
    xls = xls::XlsWorkbook::open(
        file.readAll(),
        [this](double number, const QString& format) { return formatNumber(number, format, workbook.date1904); }, what);
    if (!xls)
        return false;
    workbook.date1904 = xls->globals().date1904;
    for (const xls::SheetInfo& sheet : xls->globals().sheets) {
        const bool chartSheet = sheet.kind == xls::SheetInfo::Kind::ChartSheet;
        if (sheet.kind != xls::SheetInfo::Kind::Other)
            (chartSheet ? chartSheets : worksheets).append(int(workbook.sheets.size()));
        workbook.sheets.append({sheet.name, chartSheet ? SheetKind::Chartsheet : SheetKind::Worksheet, {}, {}});
    }
    mdw = maxDigitWidth(xls->normalFont().name, xls->normalFont().points);
    return true;
}

int Workbook::Private::xlsChartCount(int worksheet, QString* error)
{
    if (worksheet < 1 || worksheet > worksheets.size())
        return fail(error, u"has no worksheet %1 (it has %2)"_s.arg(worksheet).arg(worksheets.size())), -1;
    QString what;
    const int count = xls->chartCount(worksheets[worksheet - 1], &what);
    if (count < 0)
        fail(error, what);
    return count;
}

// Chart \a chartObject of worksheet \a sheet, or for a negative \a sheet the chart of sheet
// -sheet - 1 (an index into the workbook's sheets), a chart sheet.
bool Workbook::Private::loadXlsChart(int sheet, int chartObject, LoadedChart* chart, QString* error)
{
    QString what;
    xls::XlsChart read;
    if (sheet < 0) {
        if (!xls->loadChartSheet(-sheet - 1, &read, &what))
            return fail(error, what);
    } else {
        const int count = xlsChartCount(sheet, error);
        if (count < 0)
            return false;
        if (chartObject < 1 || chartObject > count)
            return fail(error,
                        u"worksheet %1 has no chart object %2 (it has %3)"_s.arg(sheet).arg(chartObject).arg(count));
        chart->location = u"worksheet %1 '%2' chart %3"_s.arg(sheet)
                              .arg(workbook.sheets[worksheets[sheet - 1]].name)
                              .arg(chartObject);
        if (!xls->loadChart(worksheets[sheet - 1], chartObject - 1, mdw, &read, &what))
            return fail(error, what);
    }
    chart->chart = std::move(read.chart);
    for (const Issue& issue : read.issues)
        chart->issues.append({issue.severity, u"%1: %2"_s.arg(chart->location, issue.text)});
    warnOfNonFinite(chart->chart, chart->location, &chart->issues);
    chart->size = clampedSize(read.size, chart);
    return true;
}

QSize Workbook::Private::clampedSize(QSizeF size, LoadedChart* chart) const
{
    // Scaled in floating point before narrowing: offsets in a file reach far beyond what an int
    // of pixels holds, and must be reported, not wrapped.
    const double width = std::isfinite(size.width()) ? std::max(0.0, std::round(size.width())) : 0.0;
    const double height = std::isfinite(size.height()) ? std::max(0.0, std::round(size.height())) : 0.0;
    QSize px;
    if (width > MaxImageSide || height > MaxImageSide) {
        // The longer side at the limit, the other in proportion, rounded down as Qt scales.
        px = width >= height ? QSize(MaxImageSide, int(height * MaxImageSide / width))
                             : QSize(int(width * MaxImageSide / height), MaxImageSide);
        chart->issues.append({Issue::Severity::Warning,
                              u"%1 is %2 x %3 pixels on the sheet; it was exported at %4 x %5, the largest size "
                              "supported"_s.arg(chart->location)
                                  .arg(width, 0, 'f', 0)
                                  .arg(height, 0, 'f', 0)
                                  .arg(px.width())
                                  .arg(px.height())});
    } else {
        px = QSize(int(width), int(height));
    }
    if (px.width() < 1 || px.height() < 1) {
        chart->issues.append({Issue::Severity::Warning,
                              u"%1 has no area on the sheet (%2 x %3 pixels); it was exported at least 1 pixel "
                              "wide and high"_s.arg(chart->location)
                                  .arg(px.width())
                                  .arg(px.height())});
        px = px.expandedTo(QSize(1, 1));
    }
    return px;
}

bool Workbook::Private::loadChart(const ChartFrame& frame, LoadedChart* chart, QString* error, SheetState* state)
{
    if (frame.extended)
        return loadExtendedChart(frame.chartPart, chart, error);
    const QString& chartPart = frame.chartPart;
    QString what;
    if (state && state->parsedCharts.contains(chartPart))
        chart->chart = state->parsedCharts.take(chartPart);
    else if (!readChartPart(*package, chartPart, theme, &chart->chart, &what))
        return fail(error, what);
    chart->chart.date1904 = workbook.date1904;
    if (!fillFromCells(*cells, &chart->chart, chart->location, &chart->issues, &what))
        return fail(error, what);
    return true;
}

// A chart of Excel 2016's kinds (a chartEx part), whose data Excel keeps in the cells only.
bool Workbook::Private::loadExtendedChart(const QString& chartPart, LoadedChart* chart, QString* error)
{
    QString what;
    if (!readChartExPart(*package, chartPart, theme, workbook.chartNames, &chart->chart, &what))
        return fail(error, what);
    chart->chart.date1904 = workbook.date1904;
    if (!fillFromCells(*cells, &chart->chart, chart->location, &chart->issues, &what))
        return fail(error, what);
    if (!prepareExtendedChart(&chart->chart, &chart->issues, chart->location, &what))
        return fail(error, chart->location + u' ' + what);
    return true;
}

double Workbook::Private::fittedScale(double scale, LoadedChart* chart) const
{
    const double largest = double(MaxScaledSide) / std::max(chart->size.width(), chart->size.height());
    if (scale <= largest)
        return scale;
    chart->issues.append({Issue::Severity::Warning,
                          u"%1 was drawn at %2 times its size instead of %3 times, as no side of an image may be "
                          "longer than %4 pixels"_s.arg(chart->location)
                              .arg(largest, 0, 'g', 3)
                              .arg(scale)
                              .arg(MaxScaledSide)});
    return largest;
}

bool Workbook::Private::exportChart(LoadedChart& chart, const platform::ChartId& id, const QString& imagePath,
                                    const QString& filterName, QString* error, Issues* issues,
                                    const ImageSettings& settings, QSize* written)
{
    const std::optional<ImageFormat> format = imageFormatNamed(filterName);
    if (!format)
        return fail(error, u"%1 cannot be exported in the format \"%2\"; JPEG, PNG, SVG and PDF are supported"_s.arg(
                               chart.location, filterName));
    if (!(settings.scale > 0 && std::isfinite(settings.scale)))
        return fail(error, u"%1 cannot be exported at the scale %2"_s.arg(chart.location).arg(settings.scale));
    ImageSettings fitted = settings;
    fitted.scale = fittedScale(settings.scale, &chart);
    const auto paint = [&chart](QPainter* painter, const QRectF& rect) {
        renderChart(painter, rect, chart.chart, &chart.issues, chart.location);
    };
    QString what;
    if (!writePicture(chart.size, paint, *format, fitted, u"%1 %2"_s.arg(fileName, chart.location), imagePath, written,
                      &what))
        return fail(error, u"%1 cannot be written to %2: %3"_s.arg(chart.location, imagePath, what));
    for (Issue& issue : chart.issues)
        issue.chart = id;
    if (issues)
        issues->append(chart.issues);
    return true;
}

bool Workbook::exportChartObject(int worksheet, int chartObject, const QString& imagePath, const QString& filterName,
                                 QString* error, Issues* issues, const ImageSettings& settings, QSize* written)
{
    LoadedChart chart;
    return loadChartObject(worksheet, chartObject, &chart, error)
           && d->exportChart(chart, platform::ChartId::onWorksheet(worksheet, chartObject), imagePath, filterName,
                             error, issues, settings, written);
}

bool Workbook::exportChartSheet(int chartSheet, const QString& imagePath, const QString& filterName, QString* error,
                                Issues* issues, const ImageSettings& settings, QSize* written)
{
    LoadedChart chart;
    return loadChartSheet(chartSheet, &chart, error)
           && d->exportChart(chart, platform::ChartId::ofChartSheet(chartSheet), imagePath, filterName, error, issues,
                             settings, written);
}

} // namespace plotvane::engine
