#include "engine/reader/xlsb/BinaryPackageWorkbook.h"

#include "engine/reader/xlsb/BinaryChartsheet.h"
#include "engine/reader/xlsb/BinarySharedStrings.h"
#include "engine/reader/xlsb/BinaryStyles.h"
#include "engine/reader/xlsb/BinaryWorkbook.h"
#include "engine/reader/xlsb/BinaryWorksheet.h"

namespace plotvane::engine::reader::xlsb {

bool BinaryPackageWorkbook::readWorkbookPart(WorkbookPart* workbook, QString* error)
{
    QString partName;
    QString type;
    return WorkbookPart::locate(package(), &partName, &type, error)
           && xlsb::readWorkbook(package(), partName, workbook, error);
}

bool BinaryPackageWorkbook::readStylesPart(const QString& partName, StylesPart* styles, QString* error)
{
    return xlsb::readStyles(package(), partName, styles, error);
}

bool BinaryPackageWorkbook::readChartsheetPart(const QString& partName, ChartsheetPart* sheet, QString* error)
{
    return xlsb::readChartsheet(package(), partName, sheet, error);
}

bool BinaryPackageWorkbook::scanWorksheetPart(const QString& partName, const SheetScan& scan, QString* error)
{
    return xlsb::scanWorksheet(package(), partName, scan, error);
}

bool BinaryPackageWorkbook::readSharedStringsPart(const QString& partName, const std::vector<int>& wanted,
                                                  QHash<int, QString>* strings, QString* error)
{
    return xlsb::readSharedStrings(package(), partName, wanted, strings, error);
}

} // namespace plotvane::engine::reader::xlsb
