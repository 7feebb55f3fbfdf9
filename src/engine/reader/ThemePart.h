#pragma once

#include "engine/model/Theme.h"

#include <QString>

namespace plotvane::engine::package {
class ZipPackage;
}

namespace plotvane::engine::reader {

/// Reads the theme part \a partName into \a theme. Returns false and sets \a error when the part
/// is malformed; colours it does not define keep their defaults.
bool readThemePart(package::ZipPackage& package, const QString& partName, model::Theme* theme, QString* error);

} // namespace plotvane::engine::reader
