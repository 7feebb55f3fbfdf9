#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/types.h>

namespace plotvane::engine::output {

/// The system calls a file write goes through. Each has the calling convention of its POSIX
/// namesake: -1 (and errno) on failure. Tests replace them to make any step fail.
struct FileCalls
{
    std::function<int(const char* path, int flags, mode_t mode)> open;
    std::function<ssize_t(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;

    /// The real system calls.
    static const FileCalls& system();
};

/// Writes \a bytes to \a path so that \a path holds either its old content or all of \a bytes,
/// never a part, whatever happens to the program: the bytes go to a hidden temporary file in the
/// same folder, every write and the close are checked, and only then is the file renamed over
/// \a path. A file replaced keeps its permissions; a new one gets those of the umask.
///
/// The file is not flushed to the disk here: the program that asked for a run of images waits
/// for all of them at once when the run ends (platform::flushToDisk()), one flush instead of one
/// an image.
///
/// Returns false on failure, with no file left behind, and sets \a error to the system's reason
/// ("No space left on device", "Read-only file system", "Permission denied", ...).
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                         const FileCalls& calls = FileCalls::system());

} // namespace plotvane::engine::output
