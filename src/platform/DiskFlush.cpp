#include "platform/DiskFlush.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plotvane::platform {

QString flushToDisk(const QStringList& paths, QString* failedFolder, const std::function<int(int fd)>& syncFileSystem)
{
    const auto sync = syncFileSystem ? syncFileSystem : [](int fd) { return ::syncfs(fd); };
    QSet<dev_t> flushed;
    for (const QString& path : paths) {
        // The file itself is opened, not its folder: a folder the user may write into but not
        // list still holds images this program can read.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat status;
        int failure = 0;
        if (::fstat(fd, &status) == 0 && !flushed.contains(status.st_dev)) {
            if (sync(fd) == 0)
                flushed.insert(status.st_dev);
            else
                failure = errno;
        }
        ::close(fd);
        if (failure != 0) {
            if (failedFolder)
                *failedFolder = QFileInfo(path).absolutePath();
            return QString::fromLocal8Bit(std::strerror(failure));
        }
    }
    return {};
}

} // namespace plotvane::platform
