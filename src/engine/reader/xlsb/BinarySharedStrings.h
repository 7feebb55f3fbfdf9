#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace plotvane::engine::package {
class ZipPackage;
}

namespace plotvane::engine::reader::xlsb {

/// Reads the items \a wanted (0-based indexes, sorted, without repeats) of the binary shared
/// strings part \a partName into \a strings: the text of each BrtSSTItem, as
/// readSharedStringsPart() reads an XML one, and only as far as the last item wanted. Returns
/// false and sets \a error when the part is missing or damaged.
bool readSharedStrings(package::ZipPackage& package, const QString& partName, const std::vector<int>& wanted,
                       QHash<int, QString>* strings, QString* error);

} // namespace plotvane::engine::reader::xlsb
