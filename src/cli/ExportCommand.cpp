#include "cli/ExportCommand.h"

#include "cli/ConsoleRuntimeServices.h"
#include "export/WorkbookExport.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QDir>
#include <QTextStream>

namespace plotvane::cli {

namespace {

struct Arguments
{
    QString outputFolder;
    QStringList workbooks;
    bool help = false;
    QString error;
};

Arguments parse(const QStringList& arguments)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            parsed.workbooks.append(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"-h" || argument == u"--help") {
            parsed.help = true;
        } else if (argument == u"--out" || argument == u"-o") {
            if (i + 1 == arguments.size()) {
                parsed.error = QStringLiteral("%1 needs a folder.").arg(argument);
                return parsed;
            }
            parsed.outputFolder = arguments[++i];
        } else if (argument.startsWith(u"--out=")) {
            parsed.outputFolder = argument.mid(6);
        } else {
            parsed.error = QStringLiteral("Unknown option %1.").arg(argument);
            return parsed;
        }
    }
    if (parsed.help)
        return parsed;
    if (parsed.outputFolder.isEmpty())
        parsed.error = QStringLiteral("No output folder given (--out DIR).");
    else if (parsed.workbooks.isEmpty())
        parsed.error = QStringLiteral("No workbook given.");
    return parsed;
}

} // namespace

ExportCommand::ExportCommand(QTextStream& out, QTextStream& err, platform::SpreadsheetHostFactory& hosts)
    : m_out(out)
    , m_err(err)
    , m_hosts(hosts)
{}

QString ExportCommand::usage()
{
    return QStringLiteral(
        "Usage: plotvane-export --out DIR WORKBOOK...\n"
        "Saves every chart of each WORKBOOK as a JPEG image: charts on worksheets into DIR as\n"
        "\"<name> <worksheet>-<chart>.jpg\", chart sheets beside their workbook as \"<name> <chart sheet>-0.jpg\".\n"
        "Exits with 0 when every chart was saved, 1 when any error was reported, 2 on wrong arguments.\n");
}

int ExportCommand::execute(const QStringList& arguments)
{
    const Arguments parsed = parse(arguments);
    if (parsed.help) {
        m_out << usage();
        m_out.flush();
        return Success;
    }
    if (!parsed.error.isEmpty()) {
        m_err << "plotvane-export: " << parsed.error << '\n' << usage();
        m_err.flush();
        return UsageError;
    }

    // Relative paths are taken from the current folder, so that reports and chart sheet images
    // name the same files whatever folder the host runs in.
    const QDir current = QDir::current();
    const QString outputFolder = current.absoluteFilePath(parsed.outputFolder);
    platform::LocalFileSystem fileSystem;
    if (!platform::FolderExists(fileSystem, outputFolder)) {
        m_err << "plotvane-export: The output folder " << outputFolder << " does not exist.\n";
        m_err.flush();
        return UsageError;
    }

    ConsoleRuntimeServices runtime(m_err);
    const chartexport::ExportContext context{runtime, &m_hosts, [&] { return outputFolder; }};
    QList<chartexport::ExportResult> results;
    for (const QString& workbook : parsed.workbooks) {
        const QString path = current.absoluteFilePath(workbook);
        m_out << "Processing: " << platform::GetFileName(path) << '\n';
        m_out.flush();
        results.append(chartexport::DoItByFile(context, path));
    }
    m_out << "Done.\n";
    m_out.flush();
    return exitCode(results);
}

ExportCommand::ExitCode ExportCommand::exitCode(const QList<chartexport::ExportResult>& results)
{
    for (const chartexport::ExportResult& result : results)
        if (result.reportedErrors())
            return ReportsShown;
    return Success;
}

} // namespace plotvane::cli
