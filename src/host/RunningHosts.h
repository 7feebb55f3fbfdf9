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

/// Notes in \a folder that host \a pid (its process found under \a procRoot) has \a workbook open
/// for \a program (empty: this program). Never fails: a note that cannot be written leaves the
/// host counted idle.
void noteHostBusy(const QString& folder, qint64 pid, const QString& workbook,
                  const QString& procRoot = QStringLiteral("/proc"), const QString& program = {});

/// Removes the note of host \a pid from \a folder.
void noteHostIdle(const QString& folder, qint64 pid);

/// The live hosts of this user (see runningHostProcesses()) that have a note in \a folder. A
/// note left by a host that has ended, or whose process id another process has taken since,
/// does not count.
QList<BusyHost> busyHostProcesses(const QString& folder, const QString& procRoot = QStringLiteral("/proc"));

} // namespace plotvane::host
