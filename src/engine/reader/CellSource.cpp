#include "engine/reader/CellSource.h"

#include "engine/reader/SharedStringsPart.h"
#include "engine/reader/WorkbookPart.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace plotvane::engine::reader {

using namespace plotvane::engine::model;
using namespace plotvane::engine::package;

namespace {

// Cells read for one series when it has no cache; more is not a chart anyone can read.
constexpr qint64 MaxFallbackCells = 1000000;

} // namespace

CellSource::CellSource(ZipPackage& package, const WorkbookPart& workbook, NumberText numberText)
    : m_package(package)
    , m_workbook(workbook)
    , m_numberText(std::move(numberText))
{}

int CellSource::worksheetIndex(const QString& name) const
{
    for (int i = 0; i < m_workbook.sheets.size(); ++i)
        if (m_workbook.sheets[i].kind == SheetKind::Worksheet
            && m_workbook.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CellSource::read(const QList<CellRange>& ranges)
{
    forget();
    // Rows wanted from each worksheet (by index into the workbook's sheets).
    std::map<int, std::pair<int, int>> rowsOf;
    for (const CellRange& range : ranges) {
        const int sheet = worksheetIndex(range.sheet);
        if (auto [it, added] = rowsOf.try_emplace(sheet, range.firstRow, range.lastRow); !added)
            it->second = {std::min(it->second.first, range.firstRow), std::max(it->second.second, range.lastRow)};
    }
    for (const auto& [sheet, rows] : rowsOf) {
        QString what;
        if (!WorksheetPart::readCells(m_package, m_workbook.sheets[sheet].partName, rows.first, rows.second,
                                      &m_cells[sheet], &what))
            m_sheetErrors[sheet] = what;
    }
}

void CellSource::forget()
{
    m_cells.clear();
    m_sheetErrors.clear();
}

bool CellSource::values(const CellRange& range, QList<CellValue>* values, QString* problem) const
{
    const int sheet = worksheetIndex(range.sheet);
    if (const auto error = m_sheetErrors.find(sheet); error != m_sheetErrors.end()) {
        *problem = error->second;
        return false;
    }
    const auto read = m_cells.find(sheet);
    const QHash<qint64, CellValue> none;
    const QHash<qint64, CellValue>& sheetCells = read == m_cells.end() ? none : read->second;
    for (int row = range.firstRow; row <= range.lastRow; ++row)
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            values->append(sheetCells.value(WorksheetPart::cellKey(row, column)));
    return true;
}

QString CellSource::text(const CellValue& v)
{
    switch (v.type) {
    case CellValue::Type::Empty:
        return {};
    case CellValue::Type::Number:
        return m_numberText(v.number);
    case CellValue::Type::Text:
        return v.text;
    case CellValue::Type::SharedString:
        break;
    }
    if (!m_sharedStrings) {
        m_sharedStrings.emplace();
        QString ignored;
        if (!m_workbook.sharedStringsPart.isEmpty())
            readSharedStringsPart(m_package, m_workbook.sharedStringsPart, &*m_sharedStrings, &ignored);
    }
    return v.sharedString >= 0 && v.sharedString < m_sharedStrings->size() ? m_sharedStrings->at(v.sharedString)
                                                                           : QString();
}

void fillFromCells(CellSource& cells, Chart* chart, const QString& location, Issues* issues)
{
    struct Request
    {
        DataSource* source;
        QList<CellRange> ranges;
        QString problem;
    };
    QList<Request> requests;
    for (ChartGroup& group : chart->groups)
        for (Series& s : group.series) {
            QList<DataSource*> sources{&s.name, &s.categories, &s.values, &s.bubbleSizes};
            for (ErrorBars& bars : s.errorBars)
                sources << &bars.plus << &bars.minus;
            for (DataSource* source : sources)
                if (!source->hasCache && !source->formula.isEmpty())
                    requests.append({source, {}, {}});
        }
    if (requests.isEmpty())
        return;

    QList<CellRange> wanted;
    for (Request& r : requests) {
        if (!parseRangeFormula(r.source->formula, &r.ranges)) {
            r.problem = u"it is not a cell range"_s;
            continue;
        }
        for (const CellRange& range : r.ranges) {
            if (cells.worksheetIndex(range.sheet) < 0)
                r.problem = u"there is no worksheet '%1'"_s.arg(range.sheet);
            else if (range.cellCount() > MaxFallbackCells)
                r.problem = u"the range holds more than %1 cells"_s.arg(MaxFallbackCells);
            else
                wanted.append(range);
        }
    }
    cells.read(wanted);

    for (Request& r : requests) {
        QList<CellValue> values;
        for (const CellRange& range : r.ranges)
            if (!r.problem.isEmpty() || !cells.values(range, &values, &r.problem))
                break;
        if (!r.problem.isEmpty()) {
            issues->append({Issue::Severity::Warning, u"%1: the data of %2 could not be read (%3)"_s.arg(
                                                          location, r.source->formula, r.problem)});
            continue;
        }
        r.source->pointCount = int(values.size());
        for (const CellValue& v : values) {
            r.source->text.append(cells.text(v));
            r.source->numbers.append(v.type == CellValue::Type::Number ? std::optional<double>(v.number)
                                                                       : std::nullopt);
        }
    }
    cells.forget();
}

} // namespace plotvane::engine::reader
