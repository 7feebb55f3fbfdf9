// plotvane._native: plotvane-export's command, run inside the Python interpreter. The package's
// Python side (plotvane/__init__.py) builds the command lines and reads the JSON records; every
// chart is drawn in a plotvane-host process, so a workbook that crashes or hangs a host costs
// that workbook alone, never the interpreter.
#include "cli/ExportCommand.h"
#include "host/WarmHosts.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QThread>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace py = pybind11;
using namespace plotvane;

namespace {

/// What one run of the command left: its exit code, its standard output (the JSON records, one
/// a line) and its standard error (one line per error, or why the arguments are wrong).
using RunOutput = std::tuple<int, py::bytes, py::bytes>;

struct RunText
{
    int exitCode = 0;
    QString out;
    QString err;
};

/// Runs the command with \a arguments, exporting through the chart host \a hostProgram.
/// The command runs on a thread of its own: the host pipes are served by the thread that
/// started them, and a thread Qt started has the event dispatcher they need, which the
/// interpreter's threads lack (no application object runs in the interpreter).
RunText runCommand(const QString& hostProgram, const QStringList& arguments)
{
    RunText result;
    const auto run = [&] {
        host::ProcessHostOptions options;
        options.program = hostProgram;
        host::WarmHostFactory hosts(options);
        const cli::HostFactoryMaker makeWorkerHosts = [options] {
            return std::make_unique<host::WarmHostFactory>(options);
        };
        QTextStream out(&result.out);
        QTextStream err(&result.err);
        cli::ExportCommand command({out, err}, hosts, makeWorkerHosts);
        result.exitCode = command.execute(arguments);
        out.flush();
        err.flush();
    };
    const std::unique_ptr<QThread> thread(QThread::create(run));
    thread->start();
    thread->wait();
    return result;
}

/// run(host, arguments): see the docstring below.
RunOutput run(const py::bytes& hostProgram, const std::vector<py::bytes>& arguments)
{
    // Paths come as the file system's bytes (os.fsencode), so that any name the system allows
    // arrives as the command line would bring it.
    const QString host = QFile::decodeName(QByteArray::fromStdString(std::string(hostProgram)));
    QStringList args;
    for (const py::bytes& argument : arguments)
        args.append(QFile::decodeName(QByteArray::fromStdString(std::string(argument))));

    RunText text;
    {
        // Other Python threads go on while the hosts draw.
        const py::gil_scoped_release released;
        text = runCommand(host, args);
    }
    return {text.exitCode, py::bytes(text.out.toStdString()), py::bytes(text.err.toStdString())};
}

} // namespace

PYBIND11_MODULE(_native, module)
{
    module.doc() = "plotvane-export's command, run in this process; use the functions of the plotvane package.";
    module.def("run", &run, py::arg("host"), py::arg("arguments"),
               "run(host: bytes, arguments: list[bytes]) -> tuple[int, bytes, bytes]\n\n"
               "Runs plotvane-export with the command-line arguments, drawing every chart in the chart\n"
               "host program at the path host. Returns the exit code, the standard output and the\n"
               "standard error, in UTF-8. Releases the GIL while it runs.");
}
