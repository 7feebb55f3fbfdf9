#pragma once

// Path rules shared by every layer above the platform: tidying joined paths, taking them apart,
// and the test whether a folder exists.

#include <QString>

namespace plotvane::platform {

class FileSystem;

/// Tidies a path that was built by joining parts with "/". Returns a new text; the file system
/// is never consulted and nothing fails.
///
/// Pairs of "/" are replaced by one "/" in a single left-to-right pass over non-overlapping
/// pairs, so a run of two becomes one, three become two and four become two. A leading run of
/// "/" of any length becomes exactly one "/", and a path of "/" only becomes "/". Every other
/// character (letter case, blanks, "\", a trailing "/") is kept; the empty text stays empty.
QString NormalizePath(const QString& path);

/// Returns the text after the last "/" of \a path: the whole text when it holds no "/", the
/// empty text when it ends with "/" or is empty.
QString GetFileName(const QString& path);

/// Returns \a path without the extension of its file name: everything before the last "." of
/// the part after the last "/". A dot in a folder name is not an extension, and a name whose
/// only dot is its first character (".profile") has none; such paths come back unchanged.
QString RemoveExtension(const QString& path);

/// True when the attributes of \a path can be read and have the directory bit. Never throws.
bool FolderExists(FileSystem& fileSystem, const QString& path);

} // namespace plotvane::platform
