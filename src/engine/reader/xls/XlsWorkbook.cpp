#include "engine/reader/xls/XlsWorkbook.h"

#include "engine/reader/ChartsheetPart.h"
#include "engine/reader/xls/ChartStream.h"
#include "engine/reader/xls/CompoundFile.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader::xls {

using namespace plotvane::engine::model;

namespace {

// A sheet as the interface lists it: dialog and macro sheets are neither worksheets nor chart
// sheets.
SheetEntry sheetEntry(const SheetInfo& sheet)
{
    static const QString states[] = {u"visible"_s, u"hidden"_s, u"veryHidden"_s};
    SheetEntry entry;
    entry.name = sheet.name;
    entry.kind = sheet.kind == SheetInfo::Kind::Worksheet    ? SheetKind::Worksheet
                 : sheet.kind == SheetInfo::Kind::ChartSheet ? SheetKind::Chartsheet
                                                             : SheetKind::Other;
    entry.state = states[std::clamp(sheet.visibility, 0, 2)];
    return entry;
}

} // namespace

bool XlsWorkbook::isCompoundFile(const QByteArray& head)
{
    return CompoundFile::hasSignature(head);
}

std::unique_ptr<XlsWorkbook> XlsWorkbook::open(const QByteArray& bytes, QString* error)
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
    auto book = std::unique_ptr<XlsWorkbook>(new XlsWorkbook);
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
    for (const SheetInfo& sheet : book->m_globals.sheets)
        book->m_sheetEntries.append(sheetEntry(sheet));
    return book;
}

NormalFont XlsWorkbook::normalFont() const
{
    const Font* font = m_globals.normalFont();
    const Font normal = font ? *font : Font();
    return {normal.name, normal.points};
}

QStringList XlsWorkbook::cellFormats() const
{
    QStringList codes;
    codes.reserve(m_globals.xfFormats.size());
    for (int xf = 0; xf < m_globals.xfFormats.size(); ++xf)
        codes.append(m_globals.cellFormat(xf));
    return codes;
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

bool XlsWorkbook::worksheetCharts(int sheet, QList<ChartFrame>* frames, QString* error)
{
    const SheetState* state = sheetState(sheet, error);
    if (!state)
        return false;
    frames->clear();
    for (const EmbeddedChart& embedded : state->content.charts) {
        ChartFrame frame;
        frame.anchor = drawingAnchor(embedded.anchor);
        frame.substream = embedded.offset;
        frames->append(frame);
    }
    return true;
}

bool XlsWorkbook::shownCharts(int sheet, const WorksheetPart& layout, QList<ChartFrame>* frames, bool* changed,
                              QString* error)
{
    // The sheet substream holds its drawing itself: the charts read before are those it shows.
    Q_UNUSED(sheet);
    Q_UNUSED(layout);
    Q_UNUSED(frames);
    Q_UNUSED(error);
    *changed = false;
    return true;
}

bool XlsWorkbook::scanWorksheet(int sheet, const SheetScan& scan, QString* error)
{
    // The layout was read with the sheet's drawing (readSheetStream()); the cells are read now.
    const SheetState* state = sheetState(sheet, error);
    if (!state)
        return false;
    if (scan.layout)
        *scan.layout = state->content.layout;
    if (!scan.cells || scan.cells->isEmpty())
        return true;
    QString what;
    if (!scanCells(m_stream, m_globals.sheets[sheet].offset, scan.cells, &what)) {
        *error = u"sheet '%1' %2"_s.arg(m_globals.sheets[sheet].name, what);
        return false;
    }
    return true;
}

void XlsWorkbook::readSharedStrings(const std::vector<int>& wanted, QHash<int, QString>* strings)
{
    for (const int index : wanted)
        if (index >= 0 && index < m_globals.sharedStrings.size())
            strings->insert(index, m_globals.sharedStrings[index]);
}

bool XlsWorkbook::chartSheet(int sheet, const QString& location, ChartFrame* frame, QSizeF* size, QString* error)
{
    Q_UNUSED(location);
    const SheetState* state = sheetState(sheet, error);
    if (!state)
        return false;
    // A chart sheet's substream is its chart's, printed on its page less the margins.
    const PageSetup& page = state->content.page;
    QSizeF paper = paperInches(page.paperSize);
    if (!page.portrait)
        paper.transpose();
    *size = QSizeF(std::max(0.0, paper.width() - page.left - page.right) * 96,
                   std::max(0.0, paper.height() - page.top - page.bottom) * 96);
    *frame = ChartFrame();
    frame->substream = m_globals.sheets[sheet].offset;
    return true;
}

bool XlsWorkbook::readChart(const ChartFrame& frame, const QString& location, model::Chart* chart,
                            model::Issues* issues, QString* error)
{
    Q_UNUSED(location);
    Q_UNUSED(issues);
    return readChartStream(m_stream, frame.substream, m_globals, chart, error);
}

void XlsWorkbook::completeChart(model::Chart* chart) const
{
    // The colours of a varied pie's slices depend on how many points the cells gave it.
    applyAutomaticFormats(chart, m_globals);
}

} // namespace plotvane::engine::reader::xls
