#pragma once

#include <QList>
#include <QString>

namespace plotvane::engine::package {
class ZipPackage;
}

namespace plotvane::engine::reader {

/// What a sheet of the workbook is, after the type of its relationship.
enum class SheetKind { Worksheet, Chartsheet, Dialogsheet, Macrosheet, Other };

/// One <sheet> of the workbook, in workbook order.
struct SheetEntry
{
    QString name;
    SheetKind kind = SheetKind::Other;
    QString state;    ///< "visible", "hidden" or "veryHidden".
    QString partName; ///< Empty when the relationship is missing.
};

/// The workbook part: its sheets and the related parts every sheet shares.
struct WorkbookPart
{
    QString partName;
    QList<SheetEntry> sheets;
    QString stylesPart; ///< Empty when the workbook has none.
    QString themePart;
    QString sharedStringsPart;
    bool date1904 = false;

    /// Finds the workbook part through the package relationships and reads it. Returns false
    /// and sets \a error when there is none (the package is then some other Office document) or
    /// it is malformed.
    bool read(package::ZipPackage& package, QString* error);
};

} // namespace plotvane::engine::reader
