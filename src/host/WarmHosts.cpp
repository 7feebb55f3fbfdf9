#include "host/WarmHosts.h"

#include "host/HostErrors.h"
#include "host/RunningHosts.h"

#include "platform/Error.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace plotvane::host {

namespace {

/// The warm hosts of this program, in every thread's factory: none of them is a host "already
/// running" when the window asks before a run.
class OwnHosts
{
public:
    static OwnHosts& instance()
    {
        static OwnHosts hosts;
        return hosts;
    }

    void add(qint64 pid)
    {
        const QMutexLocker lock(&m_mutex);
        m_pids.insert(pid);
    }

    void remove(qint64 pid)
    {
        const QMutexLocker lock(&m_mutex);
        m_pids.remove(pid);
    }

    QList<qint64> all() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_pids.values();
    }

private:
    mutable QMutex m_mutex;
    QSet<qint64> m_pids;
};

} // namespace

/// A host process with the number of workbooks it has opened.
struct WarmHost::Lent
{
    Lent(const ProcessHostOptions& options, const QString& busyNotes)
        : application(std::make_unique<ProcessApplication>(options))
        , pid(application->processId())
        , busyNote(busyNotes, pid, options.procRoot)
    {
        OwnHosts::instance().add(pid);
    }
    ~Lent() { OwnHosts::instance().remove(pid); }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    std::unique_ptr<ProcessApplication> application; ///< dropping it ends the process
    qint64 pid;
    BusyNote busyNote; ///< removed with the host
    int workbooksOpened = 0;
    std::chrono::steady_clock::time_point idleSince;
};

struct WarmHostFactory::Pool
{
    ProcessHostFactory processes;
    int workbooksPerHost;
    qint64 residentLimit = DefaultResidentLimit;
    std::vector<std::unique_ptr<WarmHost::Lent>> idle;
    bool closed = false; ///< the factory is gone: hosts given back end instead
    std::chrono::milliseconds idleLimit = DefaultIdleLimit;
    QString busyFolder = busyHostsFolder();
    std::unique_ptr<QTimer> idleTimer; ///< owned here, so it never fires for a pool that is gone

    /// Ends the hosts idle for the idle limit, and waits for the next one to be.
    void endIdleHosts()
    {
        const auto now = std::chrono::steady_clock::now();
        std::vector<std::unique_ptr<WarmHost::Lent>> ending;
        for (auto it = idle.begin(); it != idle.end();) {
            if (now - (*it)->idleSince >= idleLimit) {
                ending.push_back(std::move(*it));
                it = idle.erase(it);
            } else {
                ++it;
            }
        }
        // Taken out first: quitting waits for the host, and the thread's events may run meanwhile.
        for (const auto& host : ending) {
            try {
                host->application->quit();
            } catch (const Error&) {
                // Dropping it kills what is left of it.
            }
        }
        armIdleTimer();
    }

    /// Starts the timer for the host idle longest, on a thread that runs events.
    void armIdleTimer()
    {
        if (idle.empty() || !QAbstractEventDispatcher::instance())
            return;
        if (!idleTimer) {
            idleTimer = std::make_unique<QTimer>();
            idleTimer->setSingleShot(true);
            QObject::connect(idleTimer.get(), &QTimer::timeout, [this] { endIdleHosts(); });
        }
        const auto oldest = std::min_element(idle.begin(), idle.end(),
                                             [](const auto& a, const auto& b) { return a->idleSince < b->idleSince; })
                                ->get()
                                ->idleSince;
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - oldest);
        idleTimer->start(std::max(std::chrono::milliseconds(0), idleLimit - waited));
    }

    /// An idle host that still runs, or a new one.
    std::unique_ptr<WarmHost::Lent> take()
    {
        while (!idle.empty()) {
            std::unique_ptr<WarmHost::Lent> host = std::move(idle.back());
            idle.pop_back();
            if (host->application->serving())
                return host;
        }
        return std::make_unique<WarmHost::Lent>(processes.options(), busyFolder);
    }

    /// Keeps \a host for the next instance, or ends it when it has served its share.
    void giveBack(std::unique_ptr<WarmHost::Lent> host)
    {
        if (closed || host->workbooksOpened >= workbooksPerHost
            || residentBytes(processes.options().procRoot, host->pid) > residentLimit) {
            host->application->quit();
            return;
        }
        host->idleSince = std::chrono::steady_clock::now();
        idle.push_back(std::move(host));
        armIdleTimer();
    }
};

namespace {

/// A workbook opened through a WarmHost: it fails once its instance has given the host back,
/// which may then be serving another instance.
class WarmWorkbook : public platform::SpreadsheetWorkbook
{
public:
    WarmWorkbook(std::unique_ptr<platform::SpreadsheetWorkbook> workbook, std::shared_ptr<bool> returned)
        : m_workbook(std::move(workbook))
        , m_returned(std::move(returned))
    {}

    int worksheetCount() override { return live().worksheetCount(); }
    int chartObjectCount(int worksheet) override { return live().chartObjectCount(worksheet); }
    platform::ExportedChart exportChartObject(int worksheet, int chartObject, const QString& fileName,
                                              const QString& filterName,
                                              const platform::ImageSettings& settings) override
    {
        return live().exportChartObject(worksheet, chartObject, fileName, filterName, settings);
    }
    int chartSheetCount() override { return live().chartSheetCount(); }
    platform::ExportedChart exportChartSheet(int chartSheet, const QString& fileName, const QString& filterName,
                                             const platform::ImageSettings& settings) override
    {
        return live().exportChartSheet(chartSheet, fileName, filterName, settings);
    }

private:
    platform::SpreadsheetWorkbook& live()
    {
        if (*m_returned)
            throw Error(HostErrors::hasQuit());
        return *m_workbook;
    }

    std::unique_ptr<platform::SpreadsheetWorkbook> m_workbook;
    std::shared_ptr<bool> m_returned;
};

} // namespace

WarmHostFactory::WarmHostFactory(ProcessHostOptions options, int workbooksPerHost)
    : m_pool(std::make_shared<Pool>(Pool{ProcessHostFactory(std::move(options)),
                                         std::max(1, workbooksPerHost),
                                         DefaultResidentLimit,
                                         {},
                                         false,
                                         DefaultIdleLimit,
                                         busyHostsFolder(),
                                         nullptr}))
{}

WarmHostFactory::~WarmHostFactory()
{
    // Instances still lent end their hosts when they are given back or dropped.
    m_pool->closed = true;
    for (const auto& host : m_pool->idle) {
        try {
            host->application->quit();
        } catch (const Error&) {
            // Dropping it below kills what is left of it.
        }
    }
    m_pool->idle.clear();
}

std::unique_ptr<platform::SpreadsheetApplication> WarmHostFactory::createInstance()
{
    return std::make_unique<WarmHost>(m_pool, m_pool->take());
}

std::unique_ptr<platform::SpreadsheetApplication> WarmHostFactory::runningInstance()
{
    return runningInstanceFor({});
}

std::unique_ptr<platform::SpreadsheetApplication> WarmHostFactory::runningInstanceFor(const QStringList& workbooks)
{
    QSet<QString> listed;
    for (const QString& workbook : workbooks)
        listed.insert(QDir::cleanPath(QFileInfo(workbook).absoluteFilePath()));
    const QList<qint64> own = OwnHosts::instance().all();
    for (const BusyHost& host : busyHostProcesses(m_pool->busyFolder, options().procRoot)) {
        if (own.contains(host.pid))
            continue;
        // A command-line export of other workbooks holds nothing this run reads or writes.
        if (host.program == CommandLineExportProgram && !listed.contains(host.workbook))
            continue;
        return hostFoundRunning();
    }
    throw Error(HostErrors::noneRunning());
}

void WarmHostFactory::setIdleLimit(std::chrono::milliseconds limit)
{
    m_pool->idleLimit = limit;
    m_pool->armIdleTimer();
}

void WarmHostFactory::setResidentLimit(qint64 bytes)
{
    m_pool->residentLimit = bytes;
}

void WarmHostFactory::setBusyFolder(const QString& folder)
{
    m_pool->busyFolder = folder;
}

QList<qint64> WarmHostFactory::idleProcessIds() const
{
    QList<qint64> pids;
    for (const auto& host : m_pool->idle)
        pids.append(host->pid);
    return pids;
}

const ProcessHostOptions& WarmHostFactory::options() const
{
    return m_pool->processes.options();
}

WarmHost::WarmHost(std::shared_ptr<WarmHostFactory::Pool> pool, std::unique_ptr<Lent> host)
    : m_pool(std::move(pool))
    , m_host(std::move(host))
{}

WarmHost::~WarmHost() = default;

ProcessApplication& WarmHost::application()
{
    if (!m_host)
        throw Error(HostErrors::hasQuit());
    return *m_host->application;
}

QString WarmHost::name()
{
    return application().name();
}

std::unique_ptr<platform::SpreadsheetWorkbook> WarmHost::openWorkbook(const QString& path)
{
    ProcessApplication& host = application();
    // Counted before the call: a workbook that fails to open has still used the host.
    ++m_host->workbooksOpened;
    m_host->busyNote.markBusy(path);
    return std::make_unique<WarmWorkbook>(host.openWorkbook(path), m_returned);
}

void WarmHost::setDisplayAlerts(bool on)
{
    application().setDisplayAlerts(on);
}

void WarmHost::quit()
{
    application();
    std::unique_ptr<Lent> host = std::move(m_host);
    *m_returned = true;
    // A host that cannot close its workbooks is not trusted with the next: dropping it ends it.
    host->application->closeWorkbooks();
    host->busyNote.markIdle();
    m_pool->giveBack(std::move(host));
}

bool WarmHost::hostLost() const
{
    return m_host && m_host->application->hostLost();
}

qint64 WarmHost::processId() const
{
    return m_host ? m_host->application->processId() : 0;
}

QJsonValue WarmHost::call(const QString& call, const QJsonObject& arguments)
{
    return application().call(call, arguments);
}

} // namespace plotvane::host
