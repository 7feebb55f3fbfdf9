/*
 * Keeps the user's own copies of the workbooks shipped in the program's Samples folder and lists
 * them in the main window. RefreshSampleCopies() copies each sample that is missing or out of date
 * into the user's data folder. RecordSampleFiles() does that and then stores the copies' paths,
 * joined by '|' and scrambled, in the settings. AddSampleFiles() reads that record back into the
 * list, and LoadSampleFiles() does so under an error trap before offering to open the folder.
 */
#include "samples/SampleFiles.h"

#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "samples/TextScrambler.h"
#include "worklist/FolderScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace plotvane::samples {

namespace {
constexpr QChar PathSeparator = u'|';

/// The files that count as samples: workbooks, as the open dialog shows them. Running the
/// samples writes their chart sheets' images beside them, and those are no samples.
const QString SamplePattern = QStringLiteral("*.xl*");

// Only the file name is matched: Sales.xlsx counts, while a chart image such as Sales.png beside
// it does not.
bool isSampleName(const QString& path)
{
    return platform::WildcardPattern(SamplePattern).matches(platform::GetFileName(path));
}
} // namespace

QString programSampleFolder(const platform::Services& services)
{
    return services.runtime.programFolder() + QStringLiteral("/Samples");
}

QString sampleFolder(const platform::Services& services)
{
    const QString data = services.shell.specialFolderPath(platform::Shell::LocalAppData);
    // Without this check, empty text from the shell would put the copies under /plotvane/Samples
    // at the file system's root.
    if (data.isEmpty())
        throw Error(QStringLiteral("No folder of yours was found to keep the sample workbooks in."));
    return platform::NormalizePath(data + QStringLiteral("/plotvane/Samples"));
}

namespace {

/// Writes \a copy as a copy of \a original, replacing it whole, with the original's time.
void copySample(const QString& original, const QString& copy)
{
    QFile source(original);
    // QSaveFile replaces the copy only on commit(), so a failed copy leaves the earlier copy as it
    // was.
    QSaveFile target(copy);
    if (!source.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The sample workbook %1 could not be read: %2").arg(original, source.errorString()));
    // A short write counts as a failure: the bytes written must equal the original's size.
    if (!target.open(QIODevice::WriteOnly) || target.write(source.readAll()) != source.size() || !target.commit())
        throw Error(QStringLiteral("Your copy of the sample workbook %1 could not be written: %2")
                        .arg(copy, target.errorString()));
    // The copy takes the original's time, which is what RefreshSampleCopies compares. If this
    // fails, the only cost is a repeat copy on a later refresh.
    QFile written(copy);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QFileInfo(original).lastModified(), QFileDevice::FileModificationTime);
}

} // namespace

void RefreshSampleCopies(platform::Services& services)
{
    const QString from = programSampleFolder(services);
    const QStringList names = worklist::GetFilesInFolder(services.fileSystem, from, SamplePattern);
    // With no samples shipped, sampleFolder(), which can throw, is never asked.
    if (names.isEmpty())
        return;
    const QString to = sampleFolder(services);
    if (!QDir().mkpath(to))
        throw Error(QStringLiteral("The folder %1 for your copies of the sample workbooks could not be made.").arg(to));
    for (const QString& name : names) {
        const QFileInfo original(from + u'/' + name);
        const QFileInfo copy(to + u'/' + name);
        // A shipped file from 10:05 against a copy from 10:00 is copied again. A copy that is
        // newer than its original is kept.
        if (!copy.exists() || copy.lastModified() < original.lastModified())
            copySample(original.filePath(), copy.filePath());
    }
}

void RecordSampleFiles(platform::Services& services)
{
    RefreshSampleCopies(services);
    const QStringList names =
        worklist::GetFilesInFolder(services.fileSystem, programSampleFolder(services), SamplePattern);
    QStringList paths;
    paths.reserve(names.size());
    for (const QString& name : names)
        paths.append(sampleFolder(services) + u'/' + name);
    const QString plain = paths.join(PathSeparator);
    services.settings.put(SnapshotKey, ScrambleText(services.runtime, plain, SnapshotScrambleKey));
}

void AddSampleFiles(platform::Services& services, platform::ListView& list)
{
    const QString stored = services.settings.get(SnapshotKey, QStringLiteral("False"));
    const QString plain = UnscrambleText(services.runtime, stored, SnapshotScrambleKey);
    if (plain.isEmpty())
        return;
    const QString programSamples = programSampleFolder(services) + u'/';
    for (QString path : plain.split(PathSeparator, Qt::KeepEmptyParts)) {
        // A path directly in the program's Samples folder is redirected to the user's copy:
        // <program>/Samples/a.xlsx becomes <user folder>/a.xlsx. Deeper paths are left as they
        // are.
        if (path.startsWith(programSamples) && !path.mid(programSamples.size()).contains(u'/'))
            path = sampleFolder(services) + u'/' + path.mid(programSamples.size());
        // A record written by an earlier version may hold the images a sample run wrote.
        if (isSampleName(path) && FileExists(services.fileSystem, path) && !ListContainsText(list, path))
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
    trap.step(104, [&] {
        const QString folder = sampleFolder(services) + u'/';
        // When no program could be started, the user is shown the folder's path instead.
        if (!services.shell.openUrl(QUrl::fromLocalFile(folder)))
            services.runtime.messageBox(NoFileManagerMessage.arg(folder), platform::Buttons::Ok,
                                        platform::Icon::Exclamation);
    });
}

bool ListContainsText(const platform::ListView& list, const QString& text)
{
    const int count = list.count();
    // Indexes run from 1 to count, as ListView counts them. The comparison is exact, case
    // included.
    for (int i = 1; i <= count; ++i) {
        if (list.text(i) == text)
            return true;
    }
    return false;
}

} // namespace plotvane::samples
