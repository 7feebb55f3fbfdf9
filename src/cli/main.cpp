// plotvane-export: the chart export of the main window as a command, without a display.
#include "cli/ExportCommand.h"
#include "host/QuietMessages.h"
#include "host/WarmHosts.h"
#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace plotvane;

    host::keepLibraryMessagesQuiet();
    // Every chart is drawn in a plotvane-host process (which starts its own GUI application on
    // the offscreen platform); this process draws nothing, so a core application will do and
    // no platform plugin or display is ever needed here.
    QCoreApplication application(argc, argv);

    host::ProcessHostOptions options;
    options.program = platform::ChartHostProgram(QCoreApplication::applicationDirPath());
    // A host serves one workbook after another; with --jobs, each worker thread keeps its own.
    host::WarmHostFactory hosts(options);
    const cli::HostFactoryMaker makeWorkerHosts = [options] {
        return std::make_unique<host::WarmHostFactory>(options);
    };

    QTextStream out(stdout);
    QTextStream err(stderr);
    const auto readInput = [] {
        QFile in;
        return in.open(stdin, QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    };
    cli::ExportCommand command({out, err, readInput, ::isatty(STDERR_FILENO) == 1}, hosts, makeWorkerHosts);
    return command.execute(QCoreApplication::arguments().mid(1));
}
