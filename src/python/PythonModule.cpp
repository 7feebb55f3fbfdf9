// plotvane._native: plotvane-export's command, run inside the Python interpreter. The package's
// Python side (plotvane/__init__.py) builds the command lines and reads the JSON records; every
// chart is drawn in a plotvane-host process, so a workbook that crashes or hangs a host costs
// that workbook alone, never the interpreter.
#include "python/HostThreads.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <tuple>
#include <vector>

namespace py = pybind11;
using namespace plotvane;

namespace {

/// What one run of the command left: its exit code, its standard output and its standard error.
using RunOutput = std::tuple<int, py::bytes, py::bytes>;

/// run(host, arguments, flush): see the docstring below.
RunOutput run(const py::bytes& hostProgram, const std::vector<py::bytes>& arguments, bool flush)
{
    // Paths come as the file system's bytes (os.fsencode), so that any name the system allows
    // arrives as the command line would bring it.
    const QString host = QFile::decodeName(QByteArray::fromStdString(std::string(hostProgram)));
    QStringList args;
    for (const py::bytes& argument : arguments)
        args.append(QFile::decodeName(QByteArray::fromStdString(std::string(argument))));

    python::CommandOutput text;
    {
        // Other Python threads go on while the hosts draw.
        const py::gil_scoped_release released;
        text = python::HostThreads::instance().run(host, args, flush);
    }
    return {text.exitCode, py::bytes(text.out.toStdString()), py::bytes(text.err.toStdString())};
}

} // namespace

PYBIND11_MODULE(_native, module)
{
    module.doc() = "plotvane-export's command, run in this process; use the functions of the plotvane package.";
    module.def("run", &run, py::arg("host"), py::arg("arguments"), py::arg("flush") = true,
               "run(host: bytes, arguments: list[bytes], flush: bool = True) -> tuple[int, bytes, bytes]\n\n"
               "Runs plotvane-export with the command-line arguments, drawing every chart in the chart\n"
               "host program at the path host. Returns the exit code, the standard output and the\n"
               "standard error, in UTF-8. With flush false, the run does not wait at its end for the\n"
               "files it wrote to reach the disk. Releases the GIL while it runs.");
    module.def(
        "shut_down", [] { python::HostThreads::instance().shutDown(); },
        "Ends the idle chart hosts kept for later calls (the package calls it at exit).");
    module.def(
        "forget_after_fork", [] { python::HostThreads::instance().forgetAfterFork(); },
        "In the child of a fork: forgets the parent's threads and hosts (the package registers it).");
}
