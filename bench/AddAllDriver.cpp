// Runs "Add All Excel Files In Folder" on the real main window, offscreen, for one folder tree
// and prints the number of entries listed. The extension prompt is answered with the second
// argument ("*" when absent) and the folder browser with the first, so the command runs exactly
// as a user's click would, events included.
//
//     plotvane-bench-addall FOLDER [EXTENSION]
//
// On standard error it reports the time the command took and the longest stretch in which the
// window could not handle events.
#include "app/Form1.h"

#include "platform/FileSystem.h"
#include "platform/FolderBrowser.h"
#include "platform/QtControls.h"
#include "platform/QtDialogs.h"
#include "platform/QtRuntimeServices.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WorkbookListWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace plotvane;

namespace {

/// The real runtime, with the input box answered and the gaps between event runs measured.
class ScriptedRuntime : public platform::QtRuntimeServices
{
public:
    explicit ScriptedRuntime(QString answer)
        : m_answer(std::move(answer))
    {}

    /// Starts measuring the gaps between event runs.
    void startMeasuring() { m_sinceEvents.start(); }

    QString inputBox(const QString&, const QString&, const QString&) override { return m_answer; }
    platform::Answer messageBox(const QString& text, platform::Buttons, platform::Icon, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return platform::Answer::Ok;
    }
    void doEvents() override
    {
        longestGapNs = std::max(longestGapNs, m_sinceEvents.nsecsElapsed());
        ++calls;
        QtRuntimeServices::doEvents();
        m_sinceEvents.restart();
    }

    qint64 longestGapNs = 0;
    qint64 calls = 0;

private:
    QString m_answer;
    QElapsedTimer m_sinceEvents;
};

class FixedFolderBrowser : public platform::FolderBrowser
{
public:
    explicit FixedFolderBrowser(QString folder)
        : m_folder(std::move(folder))
    {}
    QString browseForFolder(const QString&, const QString&) override { return m_folder; }

private:
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [EXTENSION]\n", argv[0]);
        return 2;
    }
    QTemporaryDir config;
    platform::FileSettingsStore settings(config.filePath(QStringLiteral("Tarnhollow.conf")));
    ScriptedRuntime runtime(args.size() > 2 ? args[2] : QStringLiteral("*"));
    platform::LocalFileSystem fileSystem;
    platform::DesktopShell shell;
    platform::QtFileDialog fileDialog;
    FixedFolderBrowser folderBrowser(args[1]);
    platform::StyleSheetSkin skin;
    platform::Services services{runtime, settings, fileSystem, shell, fileDialog, folderBrowser, skin};

    app::Form1 form(services);
    runtime.setMainWindow(&form);
    form.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    runtime.startMeasuring();
    form.PushButton4->click();
    const qint64 elapsed = timer.nsecsElapsed();

    std::printf("%d\n", form.ListView1->count());
    std::fprintf(stderr, "added %d entries in %.3f s; events ran %lld times, longest stretch without them %.1f ms\n",
                 form.ListView1->count(), double(elapsed) / 1e9, static_cast<long long>(runtime.calls),
                 double(runtime.longestGapNs) / 1e6);
    return 0;
}
