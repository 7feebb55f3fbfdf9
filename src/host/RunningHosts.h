#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace plotvane::platform {
class SpreadsheetApplication;
}

namespace plotvane::host {

/// Returns the process ids of the live chart host processes (programs named plotvane-host) that
/// belong to the current user, looked up in the process file system at \a procRoot. Processes
/// that have ended but not yet been reaped do not count; the calling process never does. Never
/// fails: what cannot be read counts as no host.
QList<qint64> runningHostProcesses(const QString& procRoot = QStringLiteral("/proc"));

/// A host process found running, as SpreadsheetHostFactory::runningInstance() returns it: it
/// answers name() and fails every other call; the process is only looked at, never driven.
std::unique_ptr<platform::SpreadsheetApplication> hostFoundRunning();

// A host with a workbook open is busy. The program driving it notes so in a folder of the
// user's runtime folder, one file per host named for its process id, holding the workbook and
// the name of the driving program; the note goes when the host is done with the workbook. A
// live host without a note is idle: a warm host waiting for its next workbook.

/// The file name of the command-line export program.
inline const QString CommandLineExportProgram = QStringLiteral("plotvane-export");

/// The folder of the notes: "plotvane-hosts" in the user's runtime folder ($XDG_RUNTIME_DIR, else
/// a private folder of the user's in the temporary folder). Empty when there is no such folder
/// that is the user's own: then no host is noted busy.
QString busyHostsFolder();

/// A host found busy, with what its note says.
struct BusyHost
{
    qint64 pid = 0;
    QString workbook; ///< absolute and tidied
    QString program;  ///< the file name of the program driving it
};

/// The memory process \a pid (found under \a procRoot) holds in RAM, in bytes; 0 when it cannot
/// be read.
qint64 residentBytes(const QString& procRoot, qint64 pid);

/// The busy note of one warm host, kept open while the host lives, so that marking the host busy
/// for each workbook of a batch and idle after it rewrites the note in place instead of making
/// and removing a file every time. A reader that catches a note half-rewritten reads the host as
/// idle for that moment; the question it answers is asked once, before a run.
class BusyNote
{
public:
    /// The note of host \a pid in \a folder, whose process is found under \a procRoot. Nothing
    /// is written until the host is marked busy.
    BusyNote(QString folder, qint64 pid, QString procRoot = QStringLiteral("/proc"));
    /// Removes the note: the host has ended.
    ~BusyNote();
    BusyNote(const BusyNote&) = delete;
    BusyNote& operator=(const BusyNote&) = delete;

    /// Notes the host busy with \a workbook for \a program (empty: this program). Never fails: a
    /// note that cannot be written leaves the host counted idle.
    void markBusy(const QString& workbook, const QString& program = {});
    /// Notes the host idle: the note is emptied.
    void markIdle();

private:
    /// Closes and removes the note, if there is one.
    void remove();

    QString m_folder;
    qint64 m_pid;
    QString m_procRoot;
    QByteArray m_started; ///< the process's start time, which tells it from a later one of its id
    int m_fd = -1;
};

/// The live hosts of this user (see runningHostProcesses()) that have a note in \a folder. A
/// note left by a host that has ended, or whose process id another process has taken since,
/// does not count.
QList<BusyHost> busyHostProcesses(const QString& folder, const QString& procRoot = QStringLiteral("/proc"));

} // namespace plotvane::host
