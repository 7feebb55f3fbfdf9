#pragma once

#include "host/ProcessSpreadsheetHost.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

namespace plotvane::test {

/// Options for the built plotvane-host with its test calls switched on.
inline host::ProcessHostOptions testHostOptions()
{
    host::ProcessHostOptions options;
    options.program = QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-host");
    options.arguments = {QStringLiteral("--test-hooks")};
    return options;
}

/// True once process \a pid has ended (gone, or a zombie nobody reaps), waiting up to 20 s.
inline bool endsSoon(qint64 pid)
{
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly) || status.readAll().contains("State:\tZ"))
            return true;
        QThread::msleep(20);
    }
    return false;
}

} // namespace plotvane::test
