#pragma once

#include "host/ProcessSpreadsheetHost.h"

#include <QList>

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
/// workbooks failed, or once it has opened workbooksPerHost workbooks, so that whatever a host
/// accumulates over a long batch (memory it cannot hand back, caches) is bounded. An instance
/// dropped without quit() ends its host, as ProcessHostFactory's do. Idle hosts end with the
/// factory, and every host with the program.
///
/// A factory and the instances it lends belong to the thread that made it (each host's pipe
/// is served by that thread); a program exporting on several threads gives each its own.
class WarmHostFactory : public platform::SpreadsheetHostFactory
{
public:
    /// How many workbooks a host opens before it is replaced by a fresh one.
    static constexpr int DefaultWorkbooksPerHost = 100;

    explicit WarmHostFactory(ProcessHostOptions options, int workbooksPerHost = DefaultWorkbooksPerHost);
    ~WarmHostFactory() override;
    WarmHostFactory(const WarmHostFactory&) = delete;
    WarmHostFactory& operator=(const WarmHostFactory&) = delete;

    /// Lends a warm host, or starts one. Throws plotvane::Error when none can be started. The
    /// result is a WarmHost.
    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override;

    /// As ProcessHostFactory::runningInstance(), except that the warm hosts of this program,
    /// idle or lent, are not counted: they are not "already running" for the user.
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override;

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
