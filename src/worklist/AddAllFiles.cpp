#include "worklist/AddAllFiles.h"

#include "platform/BrowseForFolder.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "worklist/FolderScan.h"

#include <QElapsedTimer>

namespace plotvane::worklist {

using platform::NormalizePath;

namespace {

/// Hidden and archive and nothing else: a regular file whose name begins with ".".
constexpr int HiddenFile = platform::Attribute::Archive | platform::Attribute::Hidden;

/// The window handles events at least every 50 ms while files are added: they are due after
/// 45 ms, which leaves time for the folder and the run of paths being added when they fall due.
constexpr qint64 EventIntervalMs = 45;

/// The most paths the list takes in one step: a few milliseconds of its work.
constexpr qsizetype RunLength = 2000;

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
        folder = platform::BrowseForFolder(services.folderBrowser, QStringLiteral("Please select folder:"), lastFolder);
    });
    if (folder.isEmpty())
        return;
    trap.step(110, [&] { settings.put(QStringLiteral("LastFolder"), folder); });

    // A command started while another long one lets events run keeps that one's hourglass.
    const bool nested = window.isBusy();
    trap.step(112, [&] { window.setMousePointer(platform::MainWindow::Hourglass); });

    // The scan keeps the files of the folders it reads, so each folder is read once.
    FolderList folders{folder + u'/'};
    FolderFiles scanned;
    trap.step(114, [&] { GetSubDirectories2016(services, folders, true, &scanned); });

    const QString pattern = QStringLiteral("*.") + extension;
    platform::ListView& list = window.workbookList();
    // The paths found go to the list in runs, each in one step, since the list updates its view
    // for every step; a run also ends before events run, so the window shows all found so far.
    QStringList found;
    const auto addFound = [&] {
        if (found.isEmpty())
            return;
        trap.step(126, [&] { list.addMany(found); });
        found.clear();
    };
    // Events run between folders here too, but not at every folder: each run lets the list lay
    // out all its entries again, which at every folder would make a long list slow.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    for (const QString& entry : std::as_const(folders)) {
        QList<platform::ListedFile> files;
        if (sinceEvents.hasExpired(EventIntervalMs)) {
            addFound();
            trap.step(118, [&] { services.runtime.doEvents(); });
            sinceEvents.restart();
        }
        trap.step(120, [&] { files = ListFilesInFolder(fileSystem, entry, pattern, scanned); });
        // The listing holds existing files only, with the attributes they had when listed.
        for (const platform::ListedFile& file : std::as_const(files)) {
            if (!file.name.startsWith(u'~') && file.attributes != HiddenFile)
                found.append(NormalizePath(entry + file.name)); // the entry ends with "/"
        }
        if (found.size() >= RunLength)
            addFound();
    }
    addFound();

    if (!nested)
        trap.step(130, [&] { window.setMousePointer(platform::MainWindow::DefaultPointer); });
}

} // namespace plotvane::worklist
