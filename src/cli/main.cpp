// plotvane-export: the chart export of the main window as a command, without a display.
#include "cli/ExportCommand.h"
#include "host/ProcessSpreadsheetHost.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace plotvane;

    // Headless: the chart hosts draw off screen, and so would anything drawn here.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    host::ProcessHostOptions options;
    options.program = QCoreApplication::applicationDirPath() + u'/' + platform::SpreadsheetHostProgram;
    host::ProcessHostFactory hosts(options);

    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::ExportCommand command(out, err, hosts);
    return command.execute(QCoreApplication::arguments().mid(1));
}
