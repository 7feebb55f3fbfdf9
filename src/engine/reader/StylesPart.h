#pragma once

#include <QString>

namespace plotvane::engine::package {
class ZipPackage;
}

namespace plotvane::engine::reader {

/// What the engine needs of the styles part: the workbook's normal font, which sets the unit of
/// column widths.
struct StylesPart
{
    QString normalFontName = QStringLiteral("Calibri");
    double normalFontSize = 11.0;

    /// Reads \a partName. Returns false and sets \a error when it is malformed; a workbook
    /// without styles keeps the defaults.
    bool read(package::ZipPackage& package, const QString& partName, QString* error);
};

} // namespace plotvane::engine::reader
