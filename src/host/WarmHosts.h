#pragma once

#include "host/ProcessSpreadsheetHost.h"

#include <QList>

#include <chrono>

#include <memory>

namespace plotvane::host {

/// Chart host processes that are kept running between workbooks. Starting a host (the process,
/// Qt and the font configuration inside it) costs far more than exporting a small workbook, so
/// one host serves one workbook after another.
///
/// createInstance() lends an idle host (starting one when none is idle or the idle one has ended
/// meanwhile). The instance's quit() closes the workbooks it opened and gives the host back
/// instead of ending it. A host is ended instead of given back, and the next instance gets a
/// fresh one, when it was lost (it crashed, was killed, stopped answering or broke the
/// protocol; the call that found out failed, as with ProcessHostFactory), when closing its
/// workbooks failed, once it has opened workbooksPerHost workbooks, or when it holds more memory
/// than the resident limit, so that whatever a host accumulates over a long batch (memory it
/// cannot hand back after a large workbook, caches) is bounded while a batch of small workbooks
/// is not slowed by fresh hosts (each costs about 25 ms of CPU to start and draw a first chart,
/// a dozen small workbooks' worth). An instance
/// dropped without quit() ends its host, as ProcessHostFactory's do. Idle hosts end once they
/// have been idle for the idle limit (when the factory's thread runs an event loop), with the
/// factory, and every host with the program.
///
/// While a lent host has a workbook open, it is noted busy (see BusyNote), so that other
/// programs can tell it from an idle one.
///
/// A factory and the instances it lends belong to the thread that made it (each host's pipe
/// is served by that thread); a program exporting on several threads gives each its own.
class WarmHostFactory : public platform::SpreadsheetHostFactory
{
public:
    /// How many workbooks a host opens before it is replaced by a fresh one.
    static constexpr int DefaultWorkbooksPerHost = 1000;
    /// How much memory a host may hold when it is given back and still serve the next workbook:
    /// a host at rest after small workbooks holds about 30 MB, after a 200,000-row sheet about 90.
    static constexpr qint64 DefaultResidentLimit = qint64(256) << 20;
    /// How long a host may sit idle before it ends: long enough to serve a batch, or the next
    /// run straight after, without starting afresh.
    static constexpr std::chrono::milliseconds DefaultIdleLimit{10000};

    explicit WarmHostFactory(ProcessHostOptions options, int workbooksPerHost = DefaultWorkbooksPerHost);
    ~WarmHostFactory() override;
    WarmHostFactory(const WarmHostFactory&) = delete;
    WarmHostFactory& operator=(const WarmHostFactory&) = delete;

    /// Lends a warm host, or starts one. Throws plotvane::Error when none can be started. The
    /// result is a WarmHost.
    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override;

    /// runningInstanceFor() no workbooks.
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override;

    /// Finds a host of this user that is busy (see busyHostProcesses()) and may hold what a run
    /// over \a workbooks needs: not one of this program's warm hosts, and not a command-line
    /// export unless its workbook is one of \a workbooks. Idle hosts, of this program or
    /// another, are not counted. Throws plotvane::Error when there is none.
    std::unique_ptr<platform::SpreadsheetApplication> runningInstanceFor(const QStringList& workbooks) override;

    /// Sets how long a host may sit idle before it ends.
    void setIdleLimit(std::chrono::milliseconds limit);
    /// Sets how much memory (resident, in bytes) a host may hold when it is given back.
    void setResidentLimit(qint64 bytes);
    /// Sets the folder of the busy notes (busyHostsFolder() unless set).
    void setBusyFolder(const QString& folder);

    /// The process ids of the hosts this factory keeps idle.
    QList<qint64> idleProcessIds() const;

    const ProcessHostOptions& options() const;

    struct Pool;

private:
    std::shared_ptr<Pool> m_pool;
};

/// A host lent by WarmHostFactory::createInstance().
class WarmHost : public platform::SpreadsheetApplication
{
public:
    ~WarmHost() override;

    QString name() override;
    std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString& path) override;
    void setDisplayAlerts(bool on) override;
    /// Closes the workbooks opened through this instance and gives the host back (or ends it, see
    /// WarmHostFactory); every later call of this instance and its workbooks fails.
    void quit() override;
    bool hostLost() const override;

    /// The process id of the host, or 0 once it was given back or has ended.
    qint64 processId() const;

    /// Sends a call to the host; for the test hooks.
    QJsonValue call(const QString& call, const QJsonObject& arguments = {});

    struct Lent;
    WarmHost(std::shared_ptr<WarmHostFactory::Pool> pool, std::unique_ptr<Lent> host);

private:
    ProcessApplication& application();

    std::shared_ptr<WarmHostFactory::Pool> m_pool;
    std::unique_ptr<Lent> m_host;
    std::shared_ptr<bool> m_returned = std::make_shared<bool>(false); ///< shared with its workbooks
};

} // namespace plotvane::host
