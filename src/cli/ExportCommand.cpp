#include "cli/ExportCommand.h"

#include "cli/Arguments.h"
#include "cli/ConsoleRuntimeServices.h"
#include "cli/ParallelExports.h"
#include "cli/RunReport.h"
#include "export/WorkbookExport.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace plotvane::cli {

namespace {

const QString ProgramName = u"plotvane-export"_s;

/// Erases the progress line of a terminal: back to its start, then clear to its end.
const QString ClearLine = u"\r\x1b[K"_s;

/// The longest part of a workbook's name the progress line shows, so that it stays on one line.
constexpr qsizetype ProgressNameLength = 40;

} // namespace

/// One run over the workbooks: exports each, prints its errors, writes its JSON records and
/// keeps the terminal's progress line up to date.
class ExportCommand::Run
{
public:
    Run(const Console& console, const Arguments& arguments, std::unique_ptr<QIODevice> jsonFile)
        : m_console(console)
        , m_arguments(arguments)
        , m_jsonFile(std::move(jsonFile))
        , m_showProgress(console.errIsTerminal && !arguments.quiet)
    {}

    /// Shows that \a workbook (as the user wrote it), number \a number of \a total, is under way.
    void showProgress(const QString& workbook, qsizetype number, qsizetype total)
    {
        if (!m_showProgress)
            return;
        QString name = platform::GetFileName(workbook);
        if (name.size() > ProgressNameLength)
            name = name.left(ProgressNameLength - 1) + u'…';
        m_console.err << ClearLine
                      << u"%1: workbook %2 of %3, %4 images so far: %5"_s.arg(ProgramName)
                             .arg(number)
                             .arg(total)
                             .arg(m_images)
                             .arg(name);
        m_console.err.flush();
    }

    /// Prints the errors of the export of \a workbook and writes its records.
    void report(const QString& workbook, const chartexport::ExportResult& result)
    {
        m_images += result.images.size();
        for (const chartexport::WrittenImage& image : result.images)
            writeRecord(imageRecord(workbook, image));
        for (const ErrorLine& failure : failureLines(result)) {
            printError(workbook, failure.message);
            writeRecord(errorRecord(workbook, failure));
        }
        if (!m_arguments.quiet) {
            for (const ErrorLine& warning : warningLines(result))
                printError(workbook, warning.message);
        }
    }

    /// Ends the run: clears the progress line and, for a person watching, sums it up.
    void finish(qsizetype workbooks, int errors)
    {
        if (!m_showProgress)
            return;
        m_console.err << ClearLine
                      << u"%1: %2 workbooks, %3 images, %4 with errors\n"_s.arg(ProgramName)
                             .arg(workbooks)
                             .arg(m_images)
                             .arg(errors);
        m_console.err.flush();
    }

    /// Waits until the images of \a results and the JSON records are on the disk: false, with
    /// the reason printed, when they could not be flushed there.
    bool flush(const QList<chartexport::ExportResult>& results)
    {
        QStringList written;
        for (const chartexport::ExportResult& result : results)
            written += result.imagePaths();
        if (m_jsonFile)
            written.append(m_arguments.jsonFile);
        QString folder;
        const QString reason = m_console.flushToDisk(written, &folder);
        if (reason.isEmpty())
            return true;
        printError(folder, u"the files written here could not be flushed to the disk: "_s + reason);
        return false;
    }

    /// False when a JSON record could not be written; the reason was printed.
    bool recordsWritten() const { return !m_jsonFailed; }

private:
    /// Prints "plotvane-export: <where>: <message>".
    void printError(const QString& where, const QString& message)
    {
        // A report keeps to one line, whatever line breaks its text holds.
        QString line = message;
        line.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        if (m_showProgress)
            m_console.err << ClearLine;
        m_console.err << ProgramName << ": " << where << ": " << line << '\n';
        m_console.err.flush();
    }

    void writeRecord(const QJsonObject& record)
    {
        if (m_arguments.jsonFile.isEmpty() || m_jsonFailed)
            return;
        const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
        if (!m_jsonFile) {
            m_console.out << QString::fromUtf8(line);
            m_console.out.flush();
            return;
        }
        if (m_jsonFile->write(line) != line.size()) {
            m_jsonFailed = true;
            if (m_showProgress)
                m_console.err << ClearLine;
            m_console.err << ProgramName << ": " << m_arguments.jsonFile << ": " << m_jsonFile->errorString() << '\n';
            m_console.err.flush();
        }
    }

    const Console& m_console;
    const Arguments& m_arguments;
    std::unique_ptr<QIODevice> m_jsonFile; ///< none: the records go to standard output
    const bool m_showProgress;
    qsizetype m_images = 0;
    bool m_jsonFailed = false;
};

ExportCommand::ExportCommand(const Console& console, platform::SpreadsheetHostFactory& hosts,
                             HostFactoryMaker makeWorkerHosts)
    : m_console(console)
    , m_hosts(hosts)
    , m_makeWorkerHosts(std::move(makeWorkerHosts))
{}

QString ExportCommand::usage()
{
    return cli::usage();
}

QString ExportCommand::versionText()
{
    return u"%1 %2\n"_s.arg(ProgramName, QStringLiteral(PLOTVANE_VERSION));
}

int ExportCommand::refuse(const QString& message)
{
    m_console.err << ProgramName << ": " << message << '\n';
    m_console.err.flush();
    return UsageError;
}

bool ExportCommand::readWorkbookLists(const Arguments& arguments, QStringList* workbooks)
{
    for (const QString& list : arguments.filesFrom) {
        QByteArray text;
        if (list == u"-") {
            text = m_console.readInput ? m_console.readInput() : QByteArray();
        } else {
            QFile file(list);
            if (!file.open(QIODevice::ReadOnly)) {
                refuse(u"%1: %2"_s.arg(list, file.errorString()));
                return false;
            }
            text = file.readAll();
        }
        // One path a line; a list written on Windows ends its lines with CR LF.
        for (QByteArray line : text.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            if (!line.isEmpty())
                workbooks->append(QFile::decodeName(line));
        }
    }
    return true;
}

int ExportCommand::execute(const QStringList& arguments)
{
    const Arguments parsed = parseArguments(arguments);
    if (parsed.help || parsed.version) {
        m_console.out << (parsed.help ? usage() : versionText());
        m_console.out.flush();
        return Success;
    }
    if (!parsed.error.isEmpty())
        return refuse(parsed.error + u"\nTry \"plotvane-export --help\" for more information."_s);

    // Relative paths are taken from the current folder, so that reports and chart sheet images
    // name the same files whatever folder the host runs in.
    const QDir current = QDir::current();
    const QString outputFolder = current.absoluteFilePath(parsed.outputFolder);
    platform::LocalFileSystem fileSystem;
    if (!platform::FolderExists(fileSystem, outputFolder))
        return refuse(u"The output folder %1 does not exist."_s.arg(outputFolder));

    QStringList workbooks = parsed.workbooks;
    if (!readWorkbookLists(parsed, &workbooks))
        return UsageError;

    std::unique_ptr<QFile> jsonFile;
    if (!parsed.jsonFile.isEmpty() && parsed.jsonFile != u"-") {
        jsonFile = std::make_unique<QFile>(parsed.jsonFile);
        if (!jsonFile->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return refuse(u"%1: %2"_s.arg(parsed.jsonFile, jsonFile->errorString()));
    }

    QStringList paths;
    for (const QString& workbook : std::as_const(workbooks))
        paths.append(current.absoluteFilePath(workbook));

    // One after another in this thread, or side by side on worker threads; either way the
    // results are reported here, in workbook order.
    ConsoleRuntimeServices runtime;
    const chartexport::ExportContext context{runtime, &m_hosts, [&] { return outputFolder; }, parsed.image};
    const int jobs = parsed.jobs > 0 ? parsed.jobs : QThread::idealThreadCount();
    std::unique_ptr<ParallelExports> parallel;
    if (jobs > 1 && m_makeWorkerHosts && paths.size() > 1)
        parallel = std::make_unique<ParallelExports>(paths, jobs, m_makeWorkerHosts, outputFolder, parsed.image);

    Run run(m_console, parsed, std::move(jsonFile));
    QList<chartexport::ExportResult> results;
    int withErrors = 0;
    for (qsizetype i = 0; i < workbooks.size(); ++i) {
        run.showProgress(workbooks[i], i + 1, workbooks.size());
        results.append(parallel ? parallel->take(i) : chartexport::DoItByFile(context, paths[i]));
        run.report(workbooks[i], results.last());
        withErrors += results.last().reportedErrors() ? 1 : 0;
    }
    const bool flushed = run.flush(results);
    run.finish(workbooks.size(), withErrors);
    const ExitCode code = exitCode(results);
    return code == Success && (!run.recordsWritten() || !flushed) ? ReportsShown : code;
}

ExportCommand::ExitCode ExportCommand::exitCode(const QList<chartexport::ExportResult>& results)
{
    for (const chartexport::ExportResult& result : results)
        if (result.reportedErrors())
            return ReportsShown;
    return Success;
}

} // namespace plotvane::cli
