#include "worklist/AddAllFiles.h"

#include "outfolder/BrowseForFolder.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "worklist/FolderScan.h"
#include "worklist/PathHelpers.h"

namespace plotvane::worklist {

namespace {

/// Hidden and archive and nothing else: a regular file whose name begins with ".".
constexpr int HiddenFile = platform::Attribute::Archive | platform::Attribute::Hidden;

} // namespace

void AddAllFilesInFolder(platform::Services& services, platform::MainWindow& window)
{
    ErrorTrap trap(services.runtime, AddAllFilesTag);
    platform::SettingsStore& settings = services.settings;
    platform::FileSystem& fileSystem = services.fileSystem;

    QString extension;
    trap.step(100, [&] { extension = settings.get(QStringLiteral("Extension"), QStringLiteral("xl*")); });
    trap.step(102, [&] { extension = services.runtime.inputBox(ExtensionPrompt, QString(), extension); });
    if (extension.isEmpty())
        return;
    trap.step(104, [&] { settings.put(QStringLiteral("Extension"), extension); });

    QString folder;
    trap.step(106, [&] {
        const QString lastFolder = settings.get(QStringLiteral("LastFolder"), QString());
        folder = outfolder::BrowseForFolder(services.folderBrowser, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (folder.isEmpty())
        return;
    trap.step(110, [&] { settings.put(QStringLiteral("LastFolder"), folder); });

    // A command started while another long one lets events run keeps that one's hourglass.
    const bool nested = window.isBusy();
    trap.step(112, [&] { window.setMousePointer(platform::MainWindow::Hourglass); });

    FolderList folders{folder + u'/'};
    trap.step(114, [&] { GetSubDirectories2016(services, folders, true); });

    const QString pattern = QStringLiteral("*.") + extension;
    platform::ListView& list = window.workbookList();
    for (const QString& entry : std::as_const(folders)) {
        const QString current = entry.chopped(1);
        QStringList names;
        trap.step(118, [&] { services.runtime.doEvents(); });
        trap.step(120, [&] { names = GetFilesInFolder(fileSystem, current, pattern); });
        for (const QString& name : std::as_const(names)) {
            if (name.startsWith(u'~'))
                continue;
            const QString path = current + u'/' + name;
            trap.stepIf(
                124, [&] { return IsExistingFile(fileSystem, path) && fileSystem.attributes(path) != HiddenFile; }, //
                126, [&] { list.add(NormalizePath(path)); });
        }
    }

    if (!nested)
        trap.step(130, [&] { window.setMousePointer(platform::MainWindow::DefaultPointer); });
}

} // namespace plotvane::worklist
