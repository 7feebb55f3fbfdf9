#pragma once

#include <QList>
#include <QStringList>

class QTextStream;

namespace plotvane::platform {
class SpreadsheetHostFactory;
}

namespace plotvane::chartexport {
struct ExportResult;
}

namespace plotvane::cli {

/// plotvane-export: exports the charts of the workbooks named on the command line, as the main
/// window's "Start Saving" does, without a window.
///
///     plotvane-export --out DIR WORKBOOK...
///
/// Embedded charts go into DIR, chart sheets beside their workbook, under the same names as from
/// the window. Each workbook is exported in its own chart host; each error report's text is
/// printed to the error stream and the export goes on.
class ExportCommand
{
public:
    /// Exit codes of execute().
    enum ExitCode { Success = 0, ReportsShown = 1, UsageError = 2 };

    /// Prints progress to \a out and reports and usage errors to \a err; takes its hosts from
    /// \a hosts. All three must outlive the command.
    ExportCommand(QTextStream& out, QTextStream& err, platform::SpreadsheetHostFactory& hosts);

    /// Runs the command with \a arguments (without the program name). Returns the exit code of
    /// the exports' results (exitCode()), or UsageError when the arguments are wrong or the
    /// output folder does not exist.
    int execute(const QStringList& arguments);

    /// The exit code of a run whose exports gave \a results: Success when every chart was saved
    /// as it is, ReportsShown when any export reported an error (a failing step, or a chart saved
    /// with parts missing).
    static ExitCode exitCode(const QList<chartexport::ExportResult>& results);

    /// The usage text.
    static QString usage();

private:
    QTextStream& m_out;
    QTextStream& m_err;
    platform::SpreadsheetHostFactory& m_hosts;
};

} // namespace plotvane::cli
