#include "worklist/DropFiles.h"

#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "worklist/FolderScan.h"

#include <QMimeData>
#include <QUrl>

namespace plotvane::worklist {

using platform::FolderExists;
using platform::NormalizePath;

namespace {

/// The attribute value of files the folder-based ways of adding skip: archive plus hidden and
/// nothing else.
constexpr int HiddenFile = platform::Attribute::Archive | platform::Attribute::Hidden;

/// Appends the files of a dropped folder and of every folder below it.
void addFolder(platform::Services& services, ErrorTrap& trap, platform::ListView& list, const QString& droppedFolder)
{
    FolderList folders{droppedFolder + u'/'};
    GetSubDirectories2016(services, folders, true);
    for (const QString& entry : std::as_const(folders)) {
        const QString folder = entry.chopped(1);
        QStringList names;
        if (!trap.step(106, [&] { names = GetFilesInFolder(services.fileSystem, folder, QStringLiteral("*.*")); }))
            continue;
        for (const QString& name : std::as_const(names)) {
            if (name.startsWith(u'~'))
                continue;
            const QString path = folder + u'/' + name;
            trap.step(108, [&] {
                if (IsExistingFile(services.fileSystem, path) && services.fileSystem.attributes(path) != HiddenFile)
                    list.add(NormalizePath(path));
            });
        }
    }
}

} // namespace

QStringList DroppedPaths(const QMimeData& data)
{
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    const QList<QUrl> urls = data.urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool AcceptsDrop(const QMimeData& data)
{
    return !DroppedPaths(data).isEmpty();
}

void DropFiles(platform::Services& services, platform::MainWindow& window, const QMimeData& data)
{
    ErrorTrap trap(services.runtime, DropFilesTag);
    QStringList paths;
    trap.step(100, [&] { paths = DroppedPaths(data); });
    platform::ListView& list = window.workbookList();
    for (const QString& path : std::as_const(paths)) {
        if (FolderExists(services.fileSystem, path))
            addFolder(services, trap, list, path);
        else
            trap.step(110, [&] { list.add(path); });
    }
}

} // namespace plotvane::worklist
