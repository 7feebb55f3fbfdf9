// A binary workbook (.xlsb) as a WorkbookReader: the package reader of an .xlsx, with the
// workbook, its worksheets, chart sheets, styles and shared strings read from their records.
#pragma once

#include "engine/reader/PackageWorkbook.h"

namespace plotvane::engine::reader::xlsb {

class BinaryPackageWorkbook : public PackageWorkbook
{
public:
    using PackageWorkbook::PackageWorkbook;

protected:
    bool readWorkbookPart(WorkbookPart* workbook, QString* error) override;
    bool readStylesPart(const QString& partName, StylesPart* styles, QString* error) override;
    bool readChartsheetPart(const QString& partName, ChartsheetPart* sheet, QString* error) override;
    bool scanWorksheetPart(const QString& partName, const SheetScan& scan, QString* error) override;
    bool readSharedStringsPart(const QString& partName, const std::vector<int>& wanted, QHash<int, QString>* strings,
                               QString* error) override;
};

} // namespace plotvane::engine::reader::xlsb
