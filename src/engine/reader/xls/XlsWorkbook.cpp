#include "engine/reader/xls/XlsWorkbook.h"

#include "engine/model/CellRange.h"
#include "engine/reader/ChartsheetPart.h"
#include "engine/reader/xls/ChartStream.h"
#include "engine/reader/xls/CompoundFile.h"

#include <QLocale>

#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls {

using namespace plotvane::engine::model;

namespace {

// The most cells one data source is read from, as for other workbooks: more is not a chart
// anyone can read.
constexpr qint64 MaxSourceCells = 1000000;

bool isGeneralFormat(const QString& code)
{
    return code.isEmpty() || code.compare(u"General"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

bool XlsWorkbook::isCompoundFile(const QByteArray& head)
{
    return CompoundFile::hasSignature(head);
}

std::unique_ptr<XlsWorkbook> XlsWorkbook::open(const QByteArray& bytes, NumberFormatter format, QString* error)
{
    CompoundFile file;
    QString what;
    // An encrypted Office Open XML workbook is a compound file holding an "EncryptedPackage"
    // stream; its name is looked for in the bytes too, in case the container itself is damaged.
    const QString encrypted = u"EncryptedPackage"_s;
    const QByteArray encryptedName(reinterpret_cast<const char*>(encrypted.utf16()), encrypted.size() * 2);
    if (!file.open(bytes, &what)) {
        *error = bytes.left(1 << 20).contains(encryptedName)
                     ? u"is encrypted (password-protected); remove the password in Excel and try again"_s
                     : u"is a damaged Excel 97-2003 (.xls) workbook: %1"_s.arg(what);
        return nullptr;
    }
    if (file.hasStream(encrypted)) {
        *error = u"is encrypted (password-protected); remove the password in Excel and try again"_s;
        return nullptr;
    }
    auto book = std::make_unique<XlsWorkbook>();
    book->m_format = std::move(format);
    if (!file.hasStream(u"Workbook"_s)) {
        *error = file.hasStream(u"Book"_s)
                     ? u"is an Excel 5.0/95 workbook, a format older than Excel 97 that cannot be read; save it in "
                       "Excel as .xlsx or as an Excel 97-2003 workbook"_s
                     : u"is a compound file without a workbook stream, not an Excel workbook"_s;
        return nullptr;
    }
    if (!file.readStream(u"Workbook"_s, &book->m_stream, &what)) {
        *error = u"is a damaged Excel 97-2003 (.xls) workbook: %1"_s.arg(what);
        return nullptr;
    }
    StreamProblem problem = StreamProblem::None;
    if (!readGlobals(book->m_stream, &book->m_globals, &problem, &what)) {
        switch (problem) {
        case StreamProblem::Encrypted:
            *error = u"is encrypted (password-protected); remove the password in Excel and try again"_s;
            break;
        case StreamProblem::TooOld:
            *error = u"is in a format older than Excel 97 that cannot be read; save it in Excel as .xlsx or as an "
                     "Excel 97-2003 workbook"_s;
            break;
        default:
            *error = u"is a damaged Excel 97-2003 (.xls) workbook: %1"_s.arg(what);
            break;
        }
        return nullptr;
    }
    return book;
}

Font XlsWorkbook::normalFont() const
{
    const Font* font = m_globals.normalFont();
    return font ? *font : Font();
}

XlsWorkbook::SheetState* XlsWorkbook::sheetState(int sheet, QString* error)
{
    SheetState& state = m_sheets[sheet];
    if (!state.loaded) {
        state.loaded = true;
        const SheetInfo& info = m_globals.sheets[sheet];
        QString what;
        if (!readSheetStream(m_stream, info.offset, &state.content, &what))
            state.error = u"sheet '%1' %2"_s.arg(info.name, what);
    }
    if (!state.error.isEmpty()) {
        *error = state.error;
        return nullptr;
    }
    return &state;
}

int XlsWorkbook::chartCount(int sheet, QString* error)
{
    const SheetState* state = sheetState(sheet, error);
    return state ? int(state->content.charts.size()) : -1;
}

bool XlsWorkbook::loadChart(int sheet, int chart, int mdw, XlsChart* out, QString* error)
{
    const SheetState* state = sheetState(sheet, error);
    if (!state)
        return false;
    if (chart < 0 || chart >= state->content.charts.size()) {
        *error = u"sheet '%1' has no chart %2"_s.arg(m_globals.sheets[sheet].name).arg(chart + 1);
        return false;
    }
    const EmbeddedChart& embedded = state->content.charts[chart];
    out->size = anchorPixels(state->content, embedded.anchor, mdw);
    return readChart(embedded.offset, out, error);
}

bool XlsWorkbook::loadChartSheet(int sheet, XlsChart* out, QString* error)
{
    const SheetState* state = sheetState(sheet, error);
    if (!state)
        return false;
    const PageSetup& page = state->content.page;
    QSizeF paper = paperInches(page.paperSize);
    if (!page.portrait)
        paper.transpose();
    out->size = QSizeF(std::max(0.0, paper.width() - page.left - page.right) * 96,
                       std::max(0.0, paper.height() - page.top - page.bottom) * 96);
    return readChart(m_globals.sheets[sheet].offset, out, error);
}

bool XlsWorkbook::readChart(qint64 offset, XlsChart* out, QString* error)
{
    if (!readChartStream(m_stream, offset, m_globals, &out->chart, error))
        return false;
    out->chart.date1904 = m_globals.date1904;
    fillFromCells(&out->chart, &out->issues);
    applyAutomaticFormats(&out->chart, m_globals);
    return true;
}

// Excel draws an .xls chart from the cells its series refer to, reading them afresh when it
// opens the workbook: the values cached in the chart substream are only what the cells held
// when it was last saved, and other programs write caches of zeros. The cache is kept only for
// sources whose cells cannot be read (a sheet of another workbook, a range too large). Each
// worksheet is read once for all the ranges of the chart on it.
void XlsWorkbook::fillFromCells(Chart* chart, Issues* issues)
{
    QList<DataSource*> sources;
    for (ChartGroup& group : chart->groups)
        for (Series& s : group.series) {
            for (DataSource* d : {&s.name, &s.categories, &s.values, &s.bubbleSizes})
                sources.append(d);
            for (ErrorBars& e : s.errorBars)
                for (DataSource* d : {&e.plus, &e.minus})
                    sources.append(d);
        }
    QList<std::pair<DataSource*, QList<CellRange>>> planned;
    std::map<int, QList<QRect>> areas; // by sheet
    qint64 cellsRead = 0;
    for (DataSource* d : sources) {
        QList<CellRange> ranges;
        if (d->formula.isEmpty() || !parseRangeFormula(d->formula, &ranges) || ranges.isEmpty())
            continue;
        if (const QString problem = rangeProblem(ranges, cellsRead); !problem.isEmpty()) {
            // A cache still gives the points; without one the source is drawn empty.
            issues->append({Issue::Severity::Warning,
                            d->hasCache ? u"the data of %1 is drawn as last saved in the chart, as its cells cannot "
                                          "be read (%2)"_s.arg(d->formula, problem)
                                        : u"the data of %1 could not be read (%2)"_s.arg(d->formula, problem)});
            continue;
        }
        for (const CellRange& range : ranges) {
            cellsRead += range.cellCount();
            areas[sheetNamed(range.sheet)].append(QRect(QPoint(range.firstColumn - 1, range.firstRow - 1),
                                                        QPoint(range.lastColumn - 1, range.lastRow - 1)));
        }
        planned.append({d, ranges});
    }
    std::map<int, QHash<qint64, Cell>> cells;
    for (const auto& [sheet, sheetAreas] : areas)
        readCells(m_stream, m_globals.sheets[sheet].offset, m_globals, sheetAreas, &cells[sheet]);
    for (const auto& [source, ranges] : planned)
        fillSource(source, ranges, cells);
}

int XlsWorkbook::sheetNamed(const QString& name) const
{
    for (int i = 0; i < m_globals.sheets.size(); ++i)
        if (m_globals.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Why the cells of \a ranges cannot be read, or an empty string when they can; \a cellsRead
// counts the cells of the chart read so far.
QString XlsWorkbook::rangeProblem(const QList<CellRange>& ranges, qint64 cellsRead) const
{
    qint64 cells = 0;
    for (const CellRange& range : ranges) {
        const int sheet = sheetNamed(range.sheet);
        if (sheet < 0 || m_globals.sheets[sheet].kind == SheetInfo::Kind::ChartSheet)
            return u"there is no worksheet '%1'"_s.arg(range.sheet);
        cells += range.cellCount();
    }
    if (cells > MaxSourceCells)
        return u"the range holds more than %1 cells"_s.arg(QLocale(QLocale::English).toString(MaxSourceCells));
    if (cellsRead + cells > MaxChartValues)
        return u"the chart's series refer to more than %1 cells in all"_s.arg(
            QLocale(QLocale::English).toString(MaxChartValues));
    return {};
}

void XlsWorkbook::fillSource(DataSource* source, const QList<CellRange>& ranges,
                             const std::map<int, QHash<qint64, Cell>>& sheets) const
{
    QStringList texts;
    QList<std::optional<double>> numbers;
    QString format;
    int nonFinite = 0;
    for (const CellRange& range : ranges) {
        const QHash<qint64, Cell>& cells = sheets.at(sheetNamed(range.sheet));
        for (int row = range.firstRow; row <= range.lastRow; ++row)
            for (int col = range.firstColumn; col <= range.lastColumn; ++col) {
                const auto it = cells.constFind(cellKey(row - 1, col - 1));
                static const Cell blank{Cell::Type::Blank, 0, {}, 0};
                const Cell& c = it == cells.constEnd() ? blank : *it;
                std::optional<double> number;
                QString text;
                switch (c.type) {
                case Cell::Type::Number: {
                    const QString code = m_globals.cellFormat(c.xf);
                    if (format.isEmpty() && !isGeneralFormat(code))
                        format = code;
                    // A number that is not finite is a blank point, as text in a number cell is.
                    if (!std::isfinite(c.number)) {
                        ++nonFinite;
                        break;
                    }
                    number = c.number;
                    text = m_format ? m_format(c.number, code) : QString::number(c.number, 'g', 15);
                    break;
                }
                case Cell::Type::Boolean:
                    text = c.number != 0 ? u"TRUE"_s : u"FALSE"_s;
                    break;
                default:
                    text = c.text;
                    break;
                }
                texts.append(text);
                numbers.append(number);
            }
    }
    // The cells' format is the one labels linked to their source show, unless the chart's
    // cache names a format of its own.
    if (isGeneralFormat(source->formatCode))
        source->formatCode = format;
    source->hasCache = false;
    source->pointCount = int(texts.size());
    source->text = texts;
    source->numbers = numbers;
    source->nonFinite = nonFinite;
}

} // namespace plotvane::engine::reader::xls
