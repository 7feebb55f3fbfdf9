#pragma once

#include <QString>

namespace plotvane::resources {

/// Returns the Qt resource path of the program's four-image icon, ":/plotvane/plotvane.ico".
/// The icon is compiled into every program that links the plotvane_icon_resource library; no
/// initialisation call is needed.
QString applicationIconPath();

} // namespace plotvane::resources
