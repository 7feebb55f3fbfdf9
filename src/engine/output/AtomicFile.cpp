#include "engine/output/AtomicFile.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace plotvane::engine::output {

namespace {

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

/// A name for the temporary file beside \a path: hidden, so that folder listings pass it by,
/// and with a short part of the final name, so that a file left by a crash says what it was
/// and a long final name cannot make it too long for the file system.
QByteArray temporaryName(const QString& path)
{
    const QFileInfo info(path);
    const QString tag = QString::number(QRandomGenerator::global()->generate64(), 36);
    return QFile::encodeName(info.path() + u"/."_s + info.fileName().left(64) + u'.' + tag + u".part"_s);
}

bool writeAll(const FileCalls& calls, int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t written = calls.write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        if (written == 0) {
            // A regular file that takes nothing more has run out of room.
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= size_t(written);
    }
    return true;
}

/// Gives the temporary file the permissions of the file it replaces, as editing that file in
/// place would have kept them.
void keepPermissions(int fd, const QByteArray& target)
{
    struct stat existing;
    if (::stat(target.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777);
}

} // namespace

const FileCalls& FileCalls::system()
{
    static const FileCalls calls{
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
    };
    return calls;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, const FileCalls& calls)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(path);
        fd = calls.open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        *error = systemReason(errno);
        return false;
    }
    keepPermissions(fd, target);

    const bool written = writeAll(calls, fd, bytes);
    int failure = written ? 0 : errno;
    // On Linux the descriptor is released even when close() is interrupted, and the data is
    // then in the system's hands, so only a real error of close() (a network file system that
    // could not store it) counts.
    if (calls.close(fd) != 0 && errno != EINTR && failure == 0)
        failure = errno;
    if (failure == 0 && calls.rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        *error = systemReason(failure);
        return false;
    }
    return true;
}

} // namespace plotvane::engine::output
