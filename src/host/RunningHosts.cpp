#include "host/RunningHosts.h"

#include "host/HostErrors.h"

#include "platform/Error.h"
#include "platform/SpreadsheetHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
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

namespace {

class RunningApplication : public platform::SpreadsheetApplication
{
public:
    QString name() override { return platform::SpreadsheetHostName; }
    std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString&) override
    {
        throw Error(HostErrors::onlyName());
    }
    void setDisplayAlerts(bool) override { throw Error(HostErrors::onlyName()); }
    void quit() override { throw Error(HostErrors::onlyName()); }
};

} // namespace

std::unique_ptr<platform::SpreadsheetApplication> hostFoundRunning()
{
    return std::make_unique<RunningApplication>();
}

namespace {

/// When process \a pid started (field 22 of its stat file, in clock ticks since boot), which
/// tells a host from a later process that took its id; empty when it cannot be read.
QByteArray startTime(const QString& procRoot, qint64 pid)
{
    QFile statFile(procRoot + QStringLiteral("/%1/stat").arg(pid));
    if (!statFile.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = statFile.read(4096);
    // The command name in parentheses may hold blanks; the fields count on from its end.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(19);
}

QString notePath(const QString& folder, qint64 pid)
{
    return folder + u'/' + QString::number(pid);
}

QString thisProgram()
{
    static const QString name = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName();
    return name;
}

} // namespace

QString busyHostsFolder()
{
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        // A folder of the user's own in the shared temporary folder: one that someone else made
        // there, or one others may write, holds no notes.
        runtime = QDir::tempPath() + QStringLiteral("/plotvane-runtime-%1").arg(::getuid());
        const QByteArray path = QFile::encodeName(runtime);
        ::mkdir(path.constData(), 0700);
        struct stat folder = {};
        if (::lstat(path.constData(), &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != ::getuid()
            || (folder.st_mode & 077) != 0)
            return {};
    }
    return runtime + QStringLiteral("/plotvane-hosts");
}

qint64 residentBytes(const QString& procRoot, qint64 pid)
{
    QFile statm(procRoot + QStringLiteral("/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // "size resident shared text lib data dt", in pages.
    const QList<QByteArray> fields = statm.read(256).split(' ');
    return fields.value(1).toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
}

namespace {

/// Opens the note of host \a pid in \a folder for writing, emptied; -1 when it cannot be. The
/// folder is made on first use, private to the user: the notes name the workbooks being read.
int openNote(const QString& folder, qint64 pid)
{
    const QByteArray path = QFile::encodeName(notePath(folder, pid));
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(path.constData(), flags, 0600);
    if (fd < 0 && errno == ENOENT && QDir().mkpath(folder)) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        fd = ::open(path.constData(), flags, 0600);
    }
    return fd;
}

QByteArray noteText(const QString& workbook, const QString& program, const QByteArray& started)
{
    const QJsonObject note{{QStringLiteral("workbook"), QDir::cleanPath(QFileInfo(workbook).absoluteFilePath())},
                           {QStringLiteral("program"), program.isEmpty() ? thisProgram() : program},
                           {QStringLiteral("started"), QString::fromLatin1(started)}};
    return QJsonDocument(note).toJson(QJsonDocument::Compact);
}

/// Writes \a text over the note open as \a fd; false when it could not be written whole.
bool rewriteNote(int fd, const QByteArray& text)
{
    return ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size() && ::ftruncate(fd, text.size()) == 0;
}

} // namespace

BusyNote::BusyNote(QString folder, qint64 pid, QString procRoot)
    : m_folder(std::move(folder))
    , m_pid(pid)
    , m_procRoot(std::move(procRoot))
{}

BusyNote::~BusyNote()
{
    remove();
}

void BusyNote::remove()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(QFile::encodeName(notePath(m_folder, m_pid)).constData());
}

void BusyNote::markBusy(const QString& workbook, const QString& program)
{
    if (m_folder.isEmpty())
        return;
    if (m_fd < 0) {
        m_fd = openNote(m_folder, m_pid);
        m_started = startTime(m_procRoot, m_pid);
    }
    // A note written short is harmless: the reader finds no note it can read and counts the
    // host idle.
    if (m_fd >= 0 && !rewriteNote(m_fd, noteText(workbook, program, m_started)))
        markIdle();
}

void BusyNote::markIdle()
{
    // An idle host whose note cannot be emptied must not be read as busy.
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0)
        remove();
}

QList<BusyHost> busyHostProcesses(const QString& folder, const QString& procRoot)
{
    QList<BusyHost> busy;
    if (folder.isEmpty())
        return busy;
    for (const qint64 pid : runningHostProcesses(procRoot)) {
        QFile file(notePath(folder, pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject note = QJsonDocument::fromJson(file.read(65536)).object();
        if (note.value(QStringLiteral("started")).toString().toLatin1() != startTime(procRoot, pid))
            continue;
        busy.append(
            {pid, note.value(QStringLiteral("workbook")).toString(), note.value(QStringLiteral("program")).toString()});
    }
    return busy;
}

} // namespace plotvane::host
