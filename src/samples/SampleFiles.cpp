#include "samples/SampleFiles.h"

#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "samples/TextScrambler.h"
#include "worklist/FolderScan.h"

#include <QUrl>

namespace plotvane::samples {

namespace {
constexpr QChar PathSeparator = u'|';
}

QString sampleFolder(const platform::Services& services)
{
    return services.runtime.programFolder() + QStringLiteral("/Samples");
}

void RecordSampleFiles(platform::Services& services)
{
    const QString folder = sampleFolder(services);
    const QStringList names = worklist::GetFilesInFolder(services.fileSystem, folder, QStringLiteral("*.*"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(folder + u'/' + name);
    const QString plain = paths.join(PathSeparator);
    services.settings.put(SnapshotKey, ScrambleText(services.runtime, plain, SnapshotScrambleKey));
}

void AddSampleFiles(platform::Services& services, platform::ListView& list)
{
    const QString stored = services.settings.get(SnapshotKey, QStringLiteral("False"));
    const QString plain = UnscrambleText(services.runtime, stored, SnapshotScrambleKey);
    if (plain.isEmpty())
        return;
    for (const QString& path : plain.split(PathSeparator, Qt::KeepEmptyParts)) {
        if (FileExists(services.fileSystem, path) && !ListContainsText(list, path))
            list.add(path);
    }
}

void LoadSampleFiles(platform::Services& services, platform::MainWindow& window)
{
    ErrorTrap trap(services.runtime, LoadSamplesTag);
    if (!trap.step(100, [&] { AddSampleFiles(services, window.workbookList()); }))
        return;
    auto answer = platform::Answer::No;
    trap.step(102, [&] { answer = services.runtime.messageBox(OpenSamplesFolderQuestion, platform::Buttons::YesNo); });
    if (answer != platform::Answer::Yes)
        return;
    // Whether the file manager could be started is not reported: the samples are listed already.
    trap.step(104, [&] { services.shell.openUrl(QUrl::fromLocalFile(sampleFolder(services) + u'/')); });
}

bool ListContainsText(const platform::ListView& list, const QString& text)
{
    const int count = list.count();
    for (int i = 1; i <= count; ++i) {
        if (list.text(i) == text)
            return true;
    }
    return false;
}

} // namespace plotvane::samples
