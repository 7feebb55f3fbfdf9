#pragma once

#include "engine/reader/WorkbookReader.h"
#include "engine/reader/xls/Globals.h"
#include "engine/reader/xls/SheetStream.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>

namespace plotvane::engine::reader::xls {

/// An Excel 97-2003 (BIFF8) workbook as a WorkbookReader: a compound file whose Workbook stream
/// holds the globals and one substream per sheet. Sheets are read when first asked for; their
/// cells are read into the same SheetCells as the other formats' and filled into charts by the
/// same routine (fillFromCells()), from the cells over what the charts cache, as Excel does.
class XlsWorkbook : public WorkbookReader
{
public:
    /// Returns whether \a head (the file's first bytes) starts a compound file.
    static bool isCompoundFile(const QByteArray& head);

    /// Reads the compound file \a bytes and its workbook globals. Returns nullptr and sets
    /// \a error to a phrase ("is encrypted ...", "is an Excel 5.0/95 workbook ...") when it
    /// cannot be read.
    static std::unique_ptr<XlsWorkbook> open(const QByteArray& bytes, QString* error);

    const Globals& globals() const { return m_globals; }

    const QList<SheetEntry>& sheets() const override { return m_sheetEntries; }
    bool date1904() const override { return m_globals.date1904; }
    NormalFont normalFont() const override;
    QStringList cellFormats() const override;
    bool cellsOverCache() const override { return true; }
    bool worksheetCharts(int sheet, QList<ChartFrame>* frames, QString* error) override;
    bool shownCharts(int sheet, const WorksheetPart& layout, QList<ChartFrame>* frames, bool* changed,
                     QString* error) override;
    bool scanWorksheet(int sheet, const SheetScan& scan, QString* error) override;
    void readSharedStrings(const std::vector<int>& wanted, QHash<int, QString>* strings) override;
    bool chartSheet(int sheet, const QString& location, ChartFrame* frame, QSizeF* size, QString* error) override;
    bool readChart(const ChartFrame& frame, const QString& location, model::Chart* chart, model::Issues* issues,
                   QString* error) override;
    void completeChart(model::Chart* chart) const override;

private:
    struct SheetState
    {
        bool loaded = false;
        QString error;
        SheetContent content;
    };
    SheetState* sheetState(int sheet, QString* error);

    QByteArray m_stream;
    Globals m_globals;
    QList<SheetEntry> m_sheetEntries;
    QHash<int, SheetState> m_sheets;
};

} // namespace plotvane::engine::reader::xls
