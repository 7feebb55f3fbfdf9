#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace plotvane::platform {

/// File attribute bits. Linux has none of its own; FileSystem derives them (see attributes()).
namespace Attribute {
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Directory = 16;
constexpr int Archive = 32;
constexpr int ReparsePoint = 1024;
} // namespace Attribute

/// A regular file as a folder listing found it.
struct ListedFile
{
    QString name;       ///< the name only
    int attributes = 0; ///< the attribute value, as attributes() gives it
};

/// A folder as the folder scan sees it.
struct FolderInfo
{
    bool isRoot = false;
    int attributes = 0;
    QStringList subFolderNames; ///< immediate subfolders, bare names, in listing order
    /// With filesListed, the folder's regular files as listFiles() lists them for the pattern
    /// "*.*" with hidden and system files, read together with the subfolders.
    QList<ListedFile> files;
    bool filesListed = false;
};

/// Identity of a real directory, to visit each one once even through symbolic links.
struct DirectoryId
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const DirectoryId&, const DirectoryId&) = default;
};

/// The file system as the program sees it.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    /// The attribute bits of \a path: Directory for a directory (following links), Archive for a
    /// regular file, Hidden for a name beginning with ".", System (with Hidden) for the mount point
    /// of a pseudo file system, ReparsePoint for a symbolic link, ReadOnly when the user may not
    /// write it. Throws plotvane::Error (FileNotFound) when the path does not exist.
    virtual int attributes(const QString& path) = 0;

    /// The last-modified time of the file \a path. Throws plotvane::Error when it names no
    /// readable file (a folder, a path ending in "/", a missing file).
    virtual QDateTime fileDateTime(const QString& path) = 0;

    /// Lists the names in a folder matching a wildcard, as the directory listing of the desktop
    /// the program was written for does: \a pathPattern is a folder path followed by a pattern
    /// ("/data/*.xl*"); matching ignores letter case; "*.*" matches every name. Hidden and system
    /// files are listed when \a mask holds those bits; folders only when it holds Directory.
    /// "." and ".." are never listed. A missing folder lists nothing.
    virtual QStringList listDirectory(const QString& pathPattern, int mask) = 0;

    /// Lists the regular files (symbolic links followed) of a folder whose names match, as
    /// listDirectory() with \a mask lists them, each with its attribute value. Files that vanish
    /// while listed are left out. This implementation asks listDirectory(), isExistingFile() and
    /// attributes() name by name; LocalFileSystem reads the folder once.
    virtual QList<ListedFile> listFiles(const QString& pathPattern, int mask);

    /// The folder object of \a path. Throws plotvane::Error (PathNotFound, PermissionDenied) when
    /// the folder is missing or cannot be read.
    virtual FolderInfo folder(const QString& path) = 0;

    /// The folder object of \a path as folder() gives it, with its files too when the file system
    /// can list them in the same reading of the folder (filesListed says so). Throws as folder().
    /// This implementation returns folder(); LocalFileSystem lists the files.
    virtual FolderInfo folderWithFiles(const QString& path) { return folder(path); }

    /// The identity of the directory \a path names (following links); false when it is none.
    virtual bool directoryId(const QString& path, DirectoryId* id) = 0;

    /// True when \a path names a regular file that exists; never blocks (no FIFO or device is
    /// opened).
    virtual bool isExistingFile(const QString& path) = 0;

    /// Waits until the files \a paths are on the disk, as platform::flushToDisk() does (which
    /// this implementation calls): the reason they could not be, with \a failedFolder set, or
    /// the empty text.
    virtual QString flushToDisk(const QStringList& paths, QString* failedFolder);
};

/// The real file system of this machine.
class LocalFileSystem : public FileSystem
{
public:
    int attributes(const QString& path) override;
    QDateTime fileDateTime(const QString& path) override;
    QStringList listDirectory(const QString& pathPattern, int mask) override;
    QList<ListedFile> listFiles(const QString& pathPattern, int mask) override;
    FolderInfo folder(const QString& path) override;
    FolderInfo folderWithFiles(const QString& path) override;
    bool directoryId(const QString& path, DirectoryId* id) override;
    bool isExistingFile(const QString& path) override;

private:
    FolderInfo readFolder(const QString& path, bool withFiles);
};

/// A wildcard pattern, letter case folded once, for matching many names as wildcardMatch() does.
class WildcardPattern
{
public:
    explicit WildcardPattern(const QString& pattern);
    /// True when \a name matches, as wildcardMatch() decides.
    bool matches(const QString& name) const;
    /// True when every name matches ("*", "*.*" or nothing).
    bool matchesEveryName() const { return m_matchesAll; }

private:
    QString m_folded;
    bool m_matchesAll;
};

/// Matches \a name against a wildcard \a pattern the way the desktop's directory listing does:
/// "*" any run, "?" one character, letter case ignored, a trailing ".*" also matching names
/// without a dot, and a trailing "." matching names that have no extension.
bool wildcardMatch(const QString& pattern, const QString& name);

} // namespace plotvane::platform

namespace plotvane {
/// True when the last-modified time of \a path can be read: a regular file that exists. Never
/// throws.
bool FileExists(platform::FileSystem& fileSystem, const QString& path);
} // namespace plotvane
