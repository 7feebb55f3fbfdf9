#include "app/Program.h"

#include "app/Form1.h"
#include "host/WarmHosts.h"
#include "platform/FileSystem.h"
#include "platform/ProgramFiles.h"
#include "platform/QtControls.h"
#include "platform/QtDialogs.h"
#include "platform/QtRuntimeServices.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"

#include <QApplication>

namespace plotvane::app {

int runProgram(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Ties the window to the installed desktop entry, whose icon and name the desktop shows.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.plotvane.Plotvane"));

    platform::QtRuntimeServices runtime;
    platform::FileSettingsStore settings;
    platform::LocalFileSystem fileSystem;
    platform::DesktopShell shell;
    platform::QtFileDialog fileDialog;
    platform::QtFolderBrowser folderBrowser;
    platform::StyleSheetSkin skin;
    host::ProcessHostOptions hostOptions;
    hostOptions.program = platform::ChartHostProgram(QCoreApplication::applicationDirPath());
    // The window repaints, takes drops and closes while a chart host works.
    hostOptions.processEvents = true;
    // One host serves one workbook after another, and stays ready between runs.
    host::WarmHostFactory spreadsheetHost(hostOptions);
    platform::Services services{runtime,    settings,      fileSystem, shell,
                                fileDialog, folderBrowser, skin,       &spreadsheetHost};

    Form1 form(services);
    runtime.setMainWindow(&form);
    fileDialog.setMainWindow(&form);
    folderBrowser.setMainWindow(&form);

    // Placed before it loads, so that a message of the start-up (no chart host) is centred where
    // the window will be.
    form.placeCentered();
    form.Form_Load();
    form.showCentered();
    return application.exec();
}

} // namespace plotvane::app
