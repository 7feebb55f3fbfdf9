#pragma once

#include <QString>
#include <QStringList>

namespace plotvane::engine::package {
class ZipPackage;
}

namespace plotvane::engine::reader {

/// Reads the shared strings part \a partName: the text of each <si>, rich runs joined. Returns
/// false and sets \a error when the part is missing or malformed.
bool readSharedStringsPart(package::ZipPackage& package, const QString& partName, QStringList* strings, QString* error);

} // namespace plotvane::engine::reader
