#pragma once

#include "platform/SpreadsheetHost.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <chrono>
#include <memory>

namespace plotvane::host {

class HostConnection;

/// How chart host processes are started and how long they may take.
struct ProcessHostOptions
{
    /// The plotvane-host program.
    QString program;
    /// Extra arguments (tests pass "--test-hooks").
    QStringList arguments;
    /// How long the host may take to start and greet.
    std::chrono::milliseconds startTimeout{10000};
    /// How long the host may take to answer one call. Opening a large workbook or drawing a
    /// chart of many points takes well under a second; the window waits no longer than this.
    std::chrono::milliseconds callTimeout{30000};
    /// Where live processes are looked up (the process file system).
    QString procRoot = QStringLiteral("/proc");
    /// Whether the calling thread runs its pending events while it waits for the host, so that a
    /// window stays responsive (it repaints, takes drops and closes) during a long call. Only
    /// the thread that owns the application object does so; others simply block.
    bool processEvents = false;
};

/// Chart host instances that each run in a private plotvane-host process, served over its
/// standard input and output (see HostProtocol.h). The calling thread waits for each answer, at
/// most callTimeout, running its events meanwhile when processEvents is set: a host that dies,
/// stops answering or answers nonsense fails that call and every later call of the instance
/// (hostLost() then holds), and its process is killed. quit() ends the process; an
/// instance dropped without it (with the workbooks it opened) kills it, and a host ends with the
/// program that started it.
class ProcessHostFactory : public platform::SpreadsheetHostFactory
{
public:
    explicit ProcessHostFactory(ProcessHostOptions options);

    /// Starts a plotvane-host process. Throws plotvane::Error when it cannot be started or does
    /// not greet in time.
    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override;

    /// Finds a live plotvane-host process of this user (see runningHostProcesses()). Throws
    /// plotvane::Error when there is none. The result answers name() and fails every other call;
    /// the process found is left untouched.
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override;

    /// As runningInstance(), not counting the processes \a own (the program's own hosts).
    std::unique_ptr<platform::SpreadsheetApplication> runningInstanceExcept(const QList<qint64>& own) const;

    const ProcessHostOptions& options() const { return m_options; }

private:
    ProcessHostOptions m_options;
};

/// One instance in its own process, as createInstance() returns it.
class ProcessApplication : public platform::SpreadsheetApplication
{
public:
    explicit ProcessApplication(const ProcessHostOptions& options);
    ~ProcessApplication() override;

    QString name() override;
    std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString& path) override;
    void setDisplayAlerts(bool on) override;
    void quit() override;
    bool hostLost() const override;

    /// The process id of the host, or 0 once it has ended.
    qint64 processId() const;

    /// Closes every workbook opened in the host, which goes on serving (see WarmHostFactory).
    /// Throws plotvane::Error as every call does.
    void closeWorkbooks();

    /// True while the host process runs and has not failed a call: one that ended while it sat
    /// idle (killed from outside) is found here, without a call.
    bool serving();

    /// Sends \a call with \a arguments and returns the reply's result; for the test hooks.
    QJsonValue call(const QString& call, const QJsonObject& arguments = {});

private:
    std::shared_ptr<HostConnection> m_connection;
};

} // namespace plotvane::host
