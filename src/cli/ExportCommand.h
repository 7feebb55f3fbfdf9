#pragma once

#include "cli/ParallelExports.h"
#include "platform/DiskFlush.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QTextStream;

namespace plotvane::platform {
class SpreadsheetHostFactory;
}

namespace plotvane::chartexport {
struct ExportResult;
}

namespace plotvane::cli {

struct Arguments;

/// Where the command reads and writes: its standard streams.
struct Console
{
    QTextStream& out;
    QTextStream& err;
    std::function<QByteArray()> readInput = {}; ///< all of standard input, for --files-from -; none: empty
    bool errIsTerminal = false;                 ///< whether a person watches \a err: only then is progress shown
    /// Waits until the files written are on the disk: the reason they could not be, with the
    /// folder that failed, or the empty text.
    std::function<QString(const QStringList& files, QString* failedFolder)> flushToDisk =
        [](const QStringList& files, QString* failedFolder) { return platform::flushToDisk(files, failedFolder); };
};

/// plotvane-export: exports the charts of the workbooks named on the command line, as the main
/// window's "Start Saving" does, without a window.
///
///     plotvane-export --out DIR [--format F] [--scale F] [--json FILE] WORKBOOK...
///
/// Embedded charts go into DIR, chart sheets beside their workbook, under the same names as from
/// the window (with the format's extension). Each workbook is opened in a chart host of its own or
/// one that served an earlier workbook; with --jobs N, N workbooks are exported side by side.
/// Each error is printed as one line, "plotvane-export: <workbook>: <what went wrong>", and the
/// export goes on; the lines, the JSON records and the images are the same, in the same order,
/// whatever --jobs says. usage() lists every option.
class ExportCommand
{
public:
    /// Exit codes of execute().
    enum ExitCode { Success = 0, ReportsShown = 1, UsageError = 2 };

    /// Works with \a console and takes its hosts from \a hosts; both must outlive the command.
    /// With \a makeWorkerHosts, --jobs N above 1 exports on N threads, each with the hosts that
    /// \a makeWorkerHosts makes for it; without, every workbook is exported in the calling thread
    /// through \a hosts, one after another.
    ExportCommand(const Console& console, platform::SpreadsheetHostFactory& hosts,
                  HostFactoryMaker makeWorkerHosts = {});

    /// Runs the command with \a arguments (without the program name). Returns the exit code of
    /// the exports' results (exitCode()), ReportsShown as well when the JSON records could not
    /// all be written, or UsageError when the arguments are wrong, the output folder does not
    /// exist, or a list of workbooks or the JSON file cannot be opened.
    int execute(const QStringList& arguments);

    /// The exit code of a run whose exports gave \a results: Success when every chart was saved
    /// as it is, ReportsShown when any export reported an error (a failing step, or a chart saved
    /// with parts missing).
    static ExitCode exitCode(const QList<chartexport::ExportResult>& results);

    /// The usage text.
    static QString usage();

    /// The version line printed by --version.
    static QString versionText();

private:
    class Run;

    int refuse(const QString& message);
    bool readWorkbookLists(const Arguments& arguments, QStringList* workbooks);

    Console m_console;
    platform::SpreadsheetHostFactory& m_hosts;
    HostFactoryMaker m_makeWorkerHosts;
};

} // namespace plotvane::cli
