#include "host/ProcessSpreadsheetHost.h"

#include "host/HostErrors.h"
#include "host/HostProtocol.h"
#include "host/RunningHosts.h"

#include "platform/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <optional>
#include <type_traits>
#include <utility>

namespace plotvane::host {

/// The pipe to one host process: sends requests, waits for their replies within the time limit
/// and, once anything goes wrong, kills the process and fails every later call with the reason.
class HostConnection
{
public:
    explicit HostConnection(const ProcessHostOptions& options);
    ~HostConnection();
    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;

    /// Sends one request and returns the whole reply. Throws plotvane::Error with the host's
    /// description when the call failed there, or with the reason the host is gone.
    QJsonObject request(const QString& call, QJsonObject arguments);

    /// Sends DisplayAlerts = \a on with the next request rather than as a call of its own: it
    /// changes nothing until the host carries out a call. Throws when the host is gone.
    void setDisplayAlertsWithNextCall(bool on);

    /// Throws, as a request would, when the host is gone (a process that ended meanwhile is
    /// found so); for answers kept on this side.
    void checkServing();

    /// After the reply to quit: lets the process end, killing it when it does not.
    void finish();

    qint64 processId() const { return m_process.state() == QProcess::NotRunning ? 0 : m_process.processId(); }

    /// True while the process runs and no call failed. Reaps a process that ended meanwhile.
    bool serving();

    /// True once the host died, hung or broke the protocol (not after it was told to quit).
    bool lost() const { return !m_gone.isEmpty() && !m_quit; }

private:
    QJsonObject readMessage(std::chrono::milliseconds timeout);
    void waitForOutput(const QDeadlineTimer& deadline);
    [[noreturn]] void fail(const QString& reason);
    /// Throws when the host is known to be gone: every later call fails for the same reason.
    void throwIfGone() const;
    QString howItEnded() const;
    void kill();

    ProcessHostOptions m_options;
    QProcess m_process;
    QString m_gone; ///< why later calls fail; empty while the host serves
    bool m_quit = false;
    int m_nextId = 1;
    std::optional<bool> m_displayAlerts; ///< to send with the next request
};

HostConnection::HostConnection(const ProcessHostOptions& options)
    : m_options(options)
{
    // The host's own diagnostics go to the program's standard error; the protocol uses only its
    // standard output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--parent-pid"), QString::number(QCoreApplication::applicationPid())};
    arguments += options.arguments;
    m_process.start(options.program, arguments, QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!m_process.waitForStarted(int(options.startTimeout.count()))) {
        const QString reason = HostErrors::notStarted(options.program, m_process.errorString());
        kill();
        throw Error(reason);
    }
    const QJsonObject greeting = readMessage(options.startTimeout);
    if (greeting.value(QStringLiteral("host")).toString() != protocol::HostTag)
        fail(HostErrors::notStarted(options.program, QStringLiteral("it did not greet as a chart host")));
    const int version = greeting.value(QStringLiteral("protocol")).toInt();
    if (version != protocol::Version)
        fail(HostErrors::notStarted(
            options.program,
            QStringLiteral("it speaks protocol version %1, not %2").arg(version).arg(protocol::Version)));
}

HostConnection::~HostConnection()
{
    kill();
}

void HostConnection::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

void HostConnection::fail(const QString& reason)
{
    m_gone = reason;
    kill();
    throw HostLost(reason);
}

QString HostConnection::howItEnded() const
{
    // A process that did not exit was ended by a signal, whose number Qt gives as the exit code.
    if (m_process.exitStatus() == QProcess::CrashExit)
        return HostErrors::killedBy(m_process.exitCode());
    return HostErrors::exitedWith(m_process.exitCode());
}

static QString tooLong()
{
    return QStringLiteral("a line of more than %1 bytes").arg(protocol::MaxLineLength);
}

QJsonObject HostConnection::readMessage(std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (m_process.canReadLine()) {
            // The whole line is buffered already. Reading it without a limit allocates its size;
            // with one, readLine() would reserve the limit (megabytes) for every reply.
            const QByteArray line = m_process.readLine();
            if (line.size() > protocol::MaxLineLength)
                fail(HostErrors::badAnswer(tooLong()));
            QJsonObject message;
            QString error;
            if (!protocol::decode(line, &message, &error))
                fail(HostErrors::badAnswer(error));
            return message;
        }
        if (m_process.bytesAvailable() >= protocol::MaxLineLength)
            fail(HostErrors::badAnswer(tooLong()));
        if (m_process.state() == QProcess::NotRunning)
            fail(HostErrors::ended(howItEnded()));
        if (deadline.hasExpired())
            fail(HostErrors::noAnswer(double(timeout.count()) / 1000.0));
        // Returns early when the process ends; the next round tells which it was.
        waitForOutput(deadline);
    }
}

void HostConnection::waitForOutput(const QDeadlineTimer& deadline)
{
    const int milliseconds = int(qMax<qint64>(1, deadline.remainingTime()));
    const QCoreApplication* application = QCoreApplication::instance();
    if (!m_options.processEvents || !application || QThread::currentThread() != application->thread()) {
        m_process.waitForReadyRead(milliseconds);
        return;
    }
    // The window's events run meanwhile: it repaints, takes drops, and a close ends the program
    // (and with it the host) at once instead of after the call.
    QEventLoop loop;
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void HostConnection::throwIfGone() const
{
    if (!m_gone.isEmpty())
        throw HostLost(HostErrors::gone(m_gone));
}

void HostConnection::checkServing()
{
    throwIfGone();
    if (!serving())
        fail(HostErrors::ended(howItEnded()));
}

void HostConnection::setDisplayAlertsWithNextCall(bool on)
{
    throwIfGone();
    m_displayAlerts = on;
}

QJsonObject HostConnection::request(const QString& call, QJsonObject arguments)
{
    throwIfGone();
    if (m_displayAlerts) {
        arguments.insert(QStringLiteral("displayAlerts"), *m_displayAlerts);
        m_displayAlerts.reset();
    }
    const int id = m_nextId++;
    arguments.insert(QStringLiteral("id"), id);
    arguments.insert(QStringLiteral("call"), call);
    const QByteArray line = protocol::encode(arguments);
    if (m_process.write(line) != line.size())
        fail(m_process.state() == QProcess::NotRunning ? HostErrors::ended(howItEnded())
                                                       : HostErrors::badAnswer(m_process.errorString()));
    const QJsonObject reply = readMessage(m_options.callTimeout);
    if (reply.value(QStringLiteral("id")).toInt() != id)
        fail(HostErrors::badAnswer(QStringLiteral("the reply belongs to another call")));
    if (!reply.value(QStringLiteral("ok")).toBool()) {
        const QString description = reply.value(QStringLiteral("error")).toString();
        throw Error(description.isEmpty() ? QStringLiteral("The chart host could not carry out the call.")
                                          : description);
    }
    return reply;
}

bool HostConnection::serving()
{
    if (!m_gone.isEmpty() || m_process.state() == QProcess::NotRunning)
        return false;
    // Returns at once; a process that has ended is reaped and found NotRunning.
    m_process.waitForFinished(0);
    return m_process.state() != QProcess::NotRunning;
}

void HostConnection::finish()
{
    m_quit = true;
    m_gone = HostErrors::hasQuit();
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(int(m_options.callTimeout.count())))
        kill();
}

namespace {

int intResult(const QJsonObject& reply)
{
    const QJsonValue result = reply.value(QStringLiteral("result"));
    if (!result.isDouble())
        throw Error(HostErrors::badAnswer(QStringLiteral("a count that is not a number")));
    return result.toInt();
}

platform::ExportedChart exportedOf(const QJsonObject& reply)
{
    platform::ExportedChart exported;
    QString error;
    if (!protocol::decodeExported(reply, &exported, &error))
        throw Error(HostErrors::badAnswer(error));
    return exported;
}

QJsonObject withSettings(QJsonObject arguments, const platform::ImageSettings& settings)
{
    protocol::encodeImageSettings(settings, &arguments);
    return arguments;
}

class ProcessWorkbook : public platform::SpreadsheetWorkbook
{
public:
    ProcessWorkbook(std::shared_ptr<HostConnection> connection, int handle, QString fileName,
                    protocol::WorkbookCounts counts)
        : m_connection(std::move(connection))
        , m_handle(handle)
        , m_fileName(std::move(fileName))
        , m_counts(std::move(counts))
    {}

    // The counts came with the reply to open; they stand while the host serves.
    int worksheetCount() override { return counted(m_counts.worksheets); }

    int chartObjectCount(int worksheet) override
    {
        if (worksheet >= 1 && worksheet <= m_counts.chartObjects.size())
            return counted(m_counts.chartObjects[worksheet - 1], QStringLiteral("worksheet %1").arg(worksheet));
        // The host says what is wrong with a worksheet that is not there.
        return intResult(call(protocol::Call::ChartObjectCount, {{QStringLiteral("worksheet"), worksheet}}));
    }

    platform::ExportedChart exportChartObject(int worksheet, int chartObject, const QString& fileName,
                                              const QString& filterName,
                                              const platform::ImageSettings& settings) override
    {
        return exportedOf(
            call(protocol::Call::ExportChartObject, withSettings({{QStringLiteral("worksheet"), worksheet},
                                                                  {QStringLiteral("chartObject"), chartObject},
                                                                  {QStringLiteral("fileName"), fileName},
                                                                  {QStringLiteral("filterName"), filterName}},
                                                                 settings)));
    }

    int chartSheetCount() override { return counted(m_counts.chartSheets); }

    platform::ExportedChart exportChartSheet(int chartSheet, const QString& fileName, const QString& filterName,
                                             const platform::ImageSettings& settings) override
    {
        return exportedOf(
            call(protocol::Call::ExportChartSheet, withSettings({{QStringLiteral("chartSheet"), chartSheet},
                                                                 {QStringLiteral("fileName"), fileName},
                                                                 {QStringLiteral("filterName"), filterName}},
                                                                settings)));
    }

private:
    int counted(const protocol::Count& count, const QString& where = {})
    {
        namingTheWorkbook(where, [&] { m_connection->checkServing(); });
        if (!count.error.isEmpty())
            throw Error(count.error);
        return count.value;
    }

    // A host lost during the call is reported with the workbook and the chart it was on.
    QJsonObject call(const QString& name, QJsonObject arguments)
    {
        const QString where = chartOf(arguments);
        arguments.insert(QStringLiteral("workbook"), m_handle);
        return namingTheWorkbook(where, [&] { return m_connection->request(name, std::move(arguments)); });
    }

    /// Runs \a step; a host lost meanwhile is reported with this workbook and \a where in it.
    template <typename Step>
    std::invoke_result_t<Step> namingTheWorkbook(const QString& where, Step&& step)
    {
        try {
            return std::forward<Step>(step)();
        } catch (const HostLost& lost) {
            throw HostLost(HostErrors::lostOn(m_fileName, where, lost.description()));
        }
    }

    // "worksheet 2 chart 1", "chart sheet 1" or "worksheet 2", as a call's arguments name it.
    static QString chartOf(const QJsonObject& arguments)
    {
        const int worksheet = arguments.value(QStringLiteral("worksheet")).toInt();
        const int chartObject = arguments.value(QStringLiteral("chartObject")).toInt();
        const int chartSheet = arguments.value(QStringLiteral("chartSheet")).toInt();
        if (chartSheet > 0)
            return QStringLiteral("chart sheet %1").arg(chartSheet);
        if (worksheet > 0 && chartObject > 0)
            return QStringLiteral("worksheet %1 chart %2").arg(worksheet).arg(chartObject);
        return worksheet > 0 ? QStringLiteral("worksheet %1").arg(worksheet) : QString();
    }

    std::shared_ptr<HostConnection> m_connection;
    int m_handle;
    QString m_fileName;
    protocol::WorkbookCounts m_counts;
};

} // namespace

ProcessApplication::ProcessApplication(const ProcessHostOptions& options)
    : m_connection(std::make_shared<HostConnection>(options))
{}

ProcessApplication::~ProcessApplication() = default;

QString ProcessApplication::name()
{
    return m_connection->request(protocol::Call::Name, {}).value(QStringLiteral("result")).toString();
}

std::unique_ptr<platform::SpreadsheetWorkbook> ProcessApplication::openWorkbook(const QString& path)
{
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    QJsonObject reply;
    try {
        reply = m_connection->request(protocol::Call::Open,
                                      {{QStringLiteral("path"), path}, {QStringLiteral("counts"), true}});
    } catch (const HostLost& lost) {
        throw HostLost(HostErrors::lostOn(fileName, {}, lost.description()));
    }
    const int handle = intResult(reply);
    protocol::WorkbookCounts counts;
    QString error;
    if (!protocol::decodeCounts(reply.value(QStringLiteral("counts")), &counts, &error))
        throw Error(HostErrors::badAnswer(error));
    return std::make_unique<ProcessWorkbook>(m_connection, handle, fileName, std::move(counts));
}

void ProcessApplication::setDisplayAlerts(bool on)
{
    m_connection->setDisplayAlertsWithNextCall(on);
}

void ProcessApplication::quit()
{
    m_connection->request(protocol::Call::Quit, {});
    m_connection->finish();
}

bool ProcessApplication::hostLost() const
{
    return m_connection->lost();
}

qint64 ProcessApplication::processId() const
{
    return m_connection->processId();
}

void ProcessApplication::closeWorkbooks()
{
    m_connection->request(protocol::Call::Close, {});
}

bool ProcessApplication::serving()
{
    return m_connection->serving();
}

QJsonValue ProcessApplication::call(const QString& call, const QJsonObject& arguments)
{
    return m_connection->request(call, arguments).value(QStringLiteral("result"));
}

ProcessHostFactory::ProcessHostFactory(ProcessHostOptions options)
    : m_options(std::move(options))
{}

std::unique_ptr<platform::SpreadsheetApplication> ProcessHostFactory::createInstance()
{
    return std::make_unique<ProcessApplication>(m_options);
}

std::unique_ptr<platform::SpreadsheetApplication> ProcessHostFactory::runningInstance()
{
    return runningInstanceExcept({});
}

std::unique_ptr<platform::SpreadsheetApplication>
ProcessHostFactory::runningInstanceExcept(const QList<qint64>& own) const
{
    QList<qint64> running = runningHostProcesses(m_options.procRoot);
    running.removeIf([&](qint64 pid) { return own.contains(pid); });
    if (running.isEmpty())
        throw Error(HostErrors::noneRunning());
    return hostFoundRunning();
}

} // namespace plotvane::host
