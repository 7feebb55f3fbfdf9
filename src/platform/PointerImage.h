#pragma once

#include <QCursor>
#include <QString>

namespace plotvane::platform {

/// Loads a pointer image from a cursor (.cur) or icon (.ico) file. A cursor file's hot spot is
/// kept; an icon's hot spot is its centre. Throws plotvane::Error ("Invalid picture") when the
/// file cannot be read as an image.
QCursor loadPointerImage(const QString& path);

} // namespace plotvane::platform
