// plotvane-export: the chart export of the main window as a command, without a display.
#include "cli/ExportCommand.h"
#include "host/ProcessSpreadsheetHost.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    using namespace plotvane;

    // Every chart is drawn in a plotvane-host process (which starts its own GUI application on
    // the offscreen platform); this process draws nothing, so a core application will do and
    // no platform plugin or display is ever needed here.
    QCoreApplication application(argc, argv);

    host::ProcessHostOptions options;
    options.program = QCoreApplication::applicationDirPath() + u'/' + platform::SpreadsheetHostProgram;
    host::ProcessHostFactory hosts(options);

    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::ExportCommand command(out, err, hosts);
    return command.execute(QCoreApplication::arguments().mid(1));
}
