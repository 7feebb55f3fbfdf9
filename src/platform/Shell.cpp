/*
 * Maps the two special-folder numbers onto Qt's writable standard locations, and any other number
 * onto empty text. Addresses are opened through QDesktopServices.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QStandardPaths>

namespace plotvane::platform {

QString DesktopShell::specialFolderPath(int folder)
{
    switch (folder) {
    case Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case LocalAppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    default:
        return {};
    }
}

bool DesktopShell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace plotvane::platform
