#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace plotvane::platform {
class FileSystem;
struct ListedFile;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// Location tag of the folder scan in error reports.
inline const QString FolderScanTag = QStringLiteral("in Brindlecast2021/08/31.AddFolder.GetSubDirectories2016 ");

/// A folder list: folder paths, each ending with "/". Built by plain joining, so a start folder
/// that already ends with "/" (the root "/") gives entries with a doubled "/"; callers pass the
/// file paths they build from them through NormalizePath().
using FolderList = QStringList;

/// The files of the folders a scan read, by their entry in the folder list, each folder's files
/// as FileSystem::folderWithFiles() lists them. Folders the scan did not read are missing.
using FolderFiles = QHash<QString, QList<platform::ListedFile>>;

/// Extends \a folders in place with every accepted folder beneath its entries, breadth-first:
/// the entries given, then the first level below them (grouped by parent in list order, each
/// parent's subfolders in listing order), then the second level, and so on. With \a recurse
/// false only the first level is added.
///
/// An entry is descended into when it exists as a folder, its path is shorter than 260
/// characters and it is the root or its attribute value is neither 22 (hidden, system,
/// directory) nor 1046 (the same plus a symbolic link). A subfolder is taken when its name is
/// shorter than 260 characters, HasBadChars() is false for it, it holds no "?", and its real
/// directory was not reached before in this scan (so symbolic-link loops end); it reaches the
/// list when it then exists and passes the descend test itself. An entry whose subfolders cannot
/// be read (permission denied, path not found) is removed from the list; the scan goes on.
///
/// Lets pending window events run before each folder it tests, for each subfolder it lists and
/// for each folder it keeps. Other failures are reported with FolderScanTag and the scan goes on
/// with its next step; nothing is thrown.
///
/// With \a files, the scan keeps there the files of each folder it reads, when the file system
/// lists them in the same reading, so that callers need not read those folders again.
void GetSubDirectories2016(platform::Services& services, FolderList& folders, bool recurse = true,
                           FolderFiles* files = nullptr);

/// Returns the names (names only, in listing order) of the files in \a folder that match the
/// wildcard \a pattern ("*.*", "*.xl*"), letter case ignored. Hidden and system files are
/// included, folders never; only names for which IsExistingFile() holds are returned. The folder
/// may end with "/" or not. An empty list means no file matched. Errors of the file system reach
/// the caller.
QStringList GetFilesInFolder(platform::FileSystem& fileSystem, const QString& folder, const QString& pattern);

/// GetFilesInFolder() with each file's attribute value as it was listed, so that callers need
/// not ask for each file again.
QList<platform::ListedFile> ListFilesInFolder(platform::FileSystem& fileSystem, const QString& folder,
                                              const QString& pattern);

/// ListFilesInFolder() for the folder list entry \a entry (ending with "/"), taken from \a scanned
/// when the scan kept that folder's files there, else listed now.
QList<platform::ListedFile> ListFilesInFolder(platform::FileSystem& fileSystem, const QString& entry,
                                              const QString& pattern, const FolderFiles& scanned);

/// True when \a path names an existing regular file. Folders, devices, pipes and missing paths
/// give false; never blocks and never throws.
bool IsExistingFile(platform::FileSystem& fileSystem, const QString& path);

/// True when \a name holds a character whose Windows-1252 code is below 32, from 127 to 159, or
/// 63 ("?"). A character that Windows-1252 cannot represent counts as 63, so an en dash (150)
/// and a euro sign (128) count, as do CJK characters, while accented Latin letters (160 and
/// above) do not. False for the empty name.
bool HasBadChars(const QString& name);

} // namespace plotvane::worklist
