#include "platform/Shell.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace plotvane::platform {

QString DesktopShell::specialFolderPath(int folder)
{
    if (folder != Desktop)
        return {};
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool DesktopShell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace plotvane::platform
