#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace plotvane::platform {

/// Waits until the files \a paths are on the disk, with the rest of the file systems that hold
/// them: one flush a file system, however many images a run wrote there.
///
/// Images are written to a temporary file and renamed into place, so no program failure leaves a
/// half-written one under its final name; whether they also survive a power cut is settled here,
/// once at the end of a run, rather than by flushing each image (which made a batch of small
/// workbooks take half again as long). Paths that no longer exist are passed over. The flush
/// takes whatever else the file system holds unwritten along with them: on a disk busy with
/// other writes it waits for those too, once.
///
/// Returns the empty text, or the system's reason for the first file system that could not be
/// flushed ("Input/output error", "No space left on device"), with \a failedFolder set to the
/// folder of the file that was being flushed. \a syncFileSystem stands for syncfs(2), which
/// tests replace.
QString flushToDisk(const QStringList& paths, QString* failedFolder = nullptr,
                    const std::function<int(int fd)>& syncFileSystem = {});

} // namespace plotvane::platform
