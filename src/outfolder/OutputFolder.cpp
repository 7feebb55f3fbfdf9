/*
 * Keeps the output-folder field in step with settings, the folder browser and drops, and checks
 * the default desktop folder before use. BrowseOutputFolder runs each step inside an ErrorTrap, so
 * a failing step is reported under its number and the later steps still run. Every path these
 * routines write into the field ends in exactly one slash.
 */
#include "outfolder/OutputFolder.h"

#include "platform/BrowseForFolder.h"
#include "platform/ErrorReport.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

namespace plotvane::outfolder {

void Text1_Change(platform::SettingsStore& settings, const QString& text)
{
    settings.put(QStringLiteral("Text1"), text);
}

void BrowseOutputFolder(platform::Services& services, platform::MainWindow& window)
{
    ErrorTrap trap(services.runtime, BrowseOutputFolderTag);
    QString lastFolder;
    trap.step(100, [&] { lastFolder = services.settings.get(QStringLiteral("LastFolderDot"), QString()); });

    QString chosen;
    trap.step(102, [&] {
        chosen = platform::BrowseForFolder(services.folderBrowser, QStringLiteral("Please select folder:"), lastFolder);
    });
    // Cancelling, a relative answer or a failed browse step all leave chosen empty, so nothing is
    // stored.
    if (chosen.isEmpty())
        return;

    trap.step(106, [&] { services.settings.put(QStringLiteral("LastFolderDot"), chosen); });
    // The root comes back as "/", which already ends in a slash and is not doubled.
    trap.step(108, [&] { window.setOutputFolderText(chosen.endsWith(u'/') ? chosen : chosen + u'/'); });
}

void EnsureDefaultOutputFolder(platform::Services& services, platform::MainWindow& window)
{
    const QString folder = window.outputFolderText();
    const QString desktop = services.shell.specialFolderPath(platform::Shell::Desktop);
    // Only a missing folder that is the desktop is made; a different or existing folder, or an
    // unknown desktop, returns early.
    if (folder.isEmpty() || desktop.isEmpty() || QDir::cleanPath(folder) != QDir::cleanPath(desktop)
        || platform::FolderExists(services.fileSystem, folder))
        return;
    if (QDir().mkpath(folder))
        return;
    // mkpath failed, so fall back to home, with the trailing slash the field's other values carry.
    const QString home = QDir::homePath() + u'/';
    window.setOutputFolderText(home);
    services.runtime.messageBox(
        QStringLiteral("The folder %1 does not exist and could not be made, so the images are saved in your home "
                       "folder %2 instead.")
            .arg(folder, home));
}

QString DroppedFolder(platform::FileSystem& fileSystem, const QMimeData& data)
{
    if (!data.hasUrls() || data.urls().isEmpty())
        return {};
    const QUrl url = data.urls().front();
    if (!url.isLocalFile())
        return {};
    // cleanPath drops any trailing slash except on the root, so one is added back below.
    const QString folder = QDir::cleanPath(url.toLocalFile());
    if (folder.isEmpty() || !platform::FolderExists(fileSystem, folder))
        return {};
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool DropOutputFolder(platform::Services& services, platform::MainWindow& window, const QMimeData& data)
{
    const QString folder = DroppedFolder(services.fileSystem, data);
    if (folder.isEmpty())
        return false;
    window.setOutputFolderText(folder);
    return true;
}

} // namespace plotvane::outfolder
