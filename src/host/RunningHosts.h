#pragma once

#include <QList>
#include <QString>

namespace plotvane::host {

/// Returns the process ids of the live chart host processes (programs named plotvane-host) that
/// belong to the current user, looked up in the process file system at \a procRoot. Processes
/// that have ended but not yet been reaped do not count; the calling process never does. Never
/// fails: what cannot be read counts as no host.
QList<qint64> runningHostProcesses(const QString& procRoot = QStringLiteral("/proc"));

} // namespace plotvane::host
