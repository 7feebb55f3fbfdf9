#include "export/BatchRun.h"

#include "export/HostChecks.h"
#include "export/WorkbookExport.h"
#include "outfolder/OutputFolder.h"
#include "platform/Controls.h"
#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/Paths.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"

namespace plotvane::chartexport {

namespace {

/// Set while a run is in progress. Everything runs on the user-interface thread, so a second
/// click can only arrive from inside the run, while it lets pending events run.
bool runInProgress = false;

class RunGuard
{
public:
    RunGuard() { runInProgress = true; }
    ~RunGuard() { runInProgress = false; }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

/// Why \a folder can take no image at all, or the empty text when it can.
QString outputFolderProblem(platform::FileSystem& fileSystem, const QString& folder)
{
    int attributes = 0;
    try {
        attributes = fileSystem.attributes(folder);
    } catch (const std::exception&) {
        attributes = 0;
    }
    if (!(attributes & platform::Attribute::Directory))
        return QStringLiteral("The output folder %1 no longer exists. Saving has stopped; please select another "
                              "folder and start again.")
            .arg(folder);
    if (attributes & platform::Attribute::ReadOnly)
        return QStringLiteral("The output folder %1 cannot be written. Saving has stopped; please select another "
                              "folder and start again.")
            .arg(folder);
    return {};
}

} // namespace

void StartSaving(platform::Services& services, platform::MainWindow& window)
{
    if (runInProgress)
        return;
    RunGuard guard;

    platform::RuntimeServices& runtime = services.runtime;
    platform::ListView& list = window.workbookList();
    platform::ProgressBar& progress = window.progressBar();
    ErrorTrap trap(runtime, StartSavingTag);
    bool stop = false;

    trap.stepIf(
        100, [&] { return list.count() == 0; }, //
        102,
        [&] {
            stop = true;
            runtime.messageBox(QStringLiteral("No files added."));
        });
    if (stop)
        return;
    trap.step(103, [&] { outfolder::EnsureDefaultOutputFolder(services, window); });
    trap.stepIf(
        104, [&] { return !platform::FolderExists(services.fileSystem, window.outputFolderText()); }, //
        106,
        [&] {
            stop = true;
            runtime.messageBox(QStringLiteral("Folder does not exist. Please select another folder."));
        });
    if (stop)
        return;
    trap.stepIf(
        108,
        [&] {
            QStringList workbooks;
            for (int i = 1; i <= list.count(); ++i)
                workbooks.append(list.text(i));
            return WarnIfExcelOpen(services, workbooks);
        }, //
        108, [&] { stop = true; });
    if (stop)
        return;

    const ExportContext context{runtime,
                                services.spreadsheetHost,
                                [&] { return window.outputFolderText(); },
                                {},
                                [&] { return outputFolderProblem(services.fileSystem, window.outputFolderText()); }};
    // An output folder that can take no image ends the run after its one report, without "Done.".
    bool outputFolderLost = false;
    QStringList written;
    int entries = 0;
    trap.step(110, [&] { entries = list.count(); });
    for (int i = 1; i <= entries && !outputFolderLost; ++i) {
        QString path;
        trap.step(112, [&] { runtime.doEvents(); });
        trap.step(114, [&] { window.setMousePointer(platform::MainWindow::Hourglass); });
        trap.step(116, [&] {
            const int n = list.count();
            if (n == 0)
                throw Error(QStringLiteral("Division by zero"), 11);
            progress.setValue(double(i) / double(n) * 100.0);
        });
        trap.step(118, [&] { path = list.text(i); });
        trap.step(120, [&] { progress.setText(QStringLiteral("Processing: ") + platform::GetFileName(path)); });
        trap.step(122, [&] { runtime.doEvents(); });
        trap.step(124, [&] {
            const ExportResult result = DoItByFile(context, path);
            outputFolderLost = result.outputFolderLost;
            written += result.imagePaths();
        });
    }
    // The images are on the disk, not only in the system's hands, before the run says "Done.".
    const bool flushed = trap.step(125, [&] {
        QString folder;
        const QString reason = services.fileSystem.flushToDisk(written, &folder);
        if (!reason.isEmpty())
            throw Error(
                QStringLiteral("The images saved in %1 could not be written to the disk: %2").arg(folder, reason));
    });

    trap.step(126, [&] { window.setMousePointer(platform::MainWindow::DefaultPointer); });
    trap.step(128, [&] {
        progress.setValue(0);
        progress.setText(QStringLiteral("Progress Bar"));
    });
    if (!outputFolderLost && flushed)
        trap.step(130, [&] { runtime.messageBox(QStringLiteral("Done.")); });
}

} // namespace plotvane::chartexport
