#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// Location tag of the drop handler in error reports.
inline const QString DropFilesTag = QStringLiteral("in Quillmere2021/08/31.Form1.ListView1_OLEDragDrop ");

/// True when \a data dragged over the list can be dropped on it: it carries at least one local
/// file or folder (a file URL). Text, web addresses and other data are refused.
bool AcceptsDrop(const QMimeData& data);

/// The local paths that \a data carries, in the order the source lists them. URLs that name no
/// local file are left out.
QStringList DroppedPaths(const QMimeData& data);

/// Adds what was dropped on the list, path by path in the order dropped. A file is appended
/// exactly as dropped (no filter, no presence test, no tidying). A folder is scanned with
/// GetSubDirectories2016() and every file of it and of its subfolders is appended, tidied with
/// NormalizePath(), except names beginning with "~", files that are not regular files and files
/// whose attribute value is 34 (archive and hidden: dot-files). Nothing is compared with the
/// entries already listed.
///
/// A step that fails (listing a folder's files, reading a file's attributes, appending an entry)
/// is reported with DropFilesTag, like a failure of the other ways of adding, and the drop goes
/// on with the next file and the next dropped path. Failures inside the scan are reported by the
/// scan itself.
void DropFiles(platform::Services& services, platform::MainWindow& window, const QMimeData& data);

} // namespace plotvane::worklist
