#include "host/RunningHosts.h"

#include "platform/SpreadsheetHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace plotvane::host {

namespace {

/// The value of the line "<key>:\t..." of a /proc status file.
QByteArray statusField(const QByteArray& status, const QByteArray& key)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

bool isLiveHostOfUser(const QString& processFolder)
{
    QFile statusFile(processFolder + QStringLiteral("/status"));
    if (!statusFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray status = statusFile.read(16384);
    // "Uid:" lists the real, effective, saved and file-system user ids; the real one counts.
    const QByteArray uid = statusField(status, "Uid").split('\t').value(0).trimmed();
    if (uid != QByteArray::number(::getuid()))
        return false;
    const QByteArray state = statusField(status, "State");
    if (state.startsWith('Z') || state.startsWith('X'))
        return false;
    // The program file, even when it was replaced on disk since (" (deleted)").
    char target[4096];
    const QByteArray link = QFile::encodeName(processFolder + QStringLiteral("/exe"));
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0)
        return false;
    QString program = QFile::decodeName(QByteArray(target, length));
    if (program.endsWith(QStringLiteral(" (deleted)")))
        program.chop(10);
    return QFileInfo(program).fileName() == platform::SpreadsheetHostProgram;
}

} // namespace

QList<qint64> runningHostProcesses(const QString& procRoot)
{
    QList<qint64> found;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (numeric && pid != self && isLiveHostOfUser(procRoot + u'/' + entry))
            found.append(pid);
    }
    return found;
}

} // namespace plotvane::host
