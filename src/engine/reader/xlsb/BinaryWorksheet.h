#pragma once

#include "engine/reader/WorksheetPart.h"

#include <QString>

namespace plotvane::engine::package {
class ZipPackage;
}

namespace plotvane::engine::reader::xlsb {

/// Reads the layout of the binary worksheet \a partName into \a sheet as WorksheetPart::read()
/// reads an XML one: the default sizes (BrtWsFmtInfo), column widths (BrtColInfo), the rows
/// that differ from the default (BrtRowHdr) and the drawing (BrtDrawing). The part is streamed
/// and its cells are passed over. Returns false and sets \a error when the part is missing or
/// damaged.
bool readWorksheet(package::ZipPackage& package, const QString& partName, WorksheetPart* sheet, QString* error);

/// Reads what \a scan asks of the binary worksheet \a partName in one streamed pass, as
/// reader::scanWorksheet() reads an XML one: the layout, and the cells wanted with their values
/// (numbers, also RK numbers and formula results, text, shared string indexes, logical values as
/// TRUE or FALSE and errors as their text) and cell formats. Cells after the last row wanted
/// are passed over, and reading stops there when no layout is wanted.
bool scanWorksheet(package::ZipPackage& package, const QString& partName, const SheetScan& scan, QString* error);

} // namespace plotvane::engine::reader::xlsb
