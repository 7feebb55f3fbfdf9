#include "ApplicationIcon.h"

namespace plotvane::resources {

QString applicationIconPath()
{
    return QStringLiteral(":/plotvane/plotvane.ico");
}

} // namespace plotvane::resources
