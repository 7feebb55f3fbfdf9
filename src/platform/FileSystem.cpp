#include "platform/FileSystem.h"

#include "platform/DiskFlush.h"
#include "platform/Error.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace plotvane::platform {

namespace {

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

/// The last name of a path, ignoring trailing "/".
QString lastName(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

/// Mount points of pseudo file systems. Like the protected system folders of other desktops,
/// they are marked hidden and system so that folder scans never descend into them.
const QSet<QByteArray>& pseudoMountPoints()
{
    static const QSet<QByteArray> points = [] {
        static const QSet<QByteArray> types = {
            "proc",   "sysfs", "devtmpfs", "devpts",    "cgroup",   "cgroup2", "debugfs",     "tracefs",  "securityfs",
            "pstore", "bpf",   "mqueue",   "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "efivarfs", "autofs"};
        QSet<QByteArray> result;
        QFile mounts(QStringLiteral("/proc/self/mounts"));
        if (!mounts.open(QIODevice::ReadOnly))
            return result;
        // Each line: device mount-point type options ...; spaces in paths are written as \040.
        for (const QByteArray& line : mounts.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() < 3 || !types.contains(fields[2]))
                continue;
            QByteArray point = fields[1];
            point.replace("\\040", " ").replace("\\011", "\t").replace("\\134", "\\");
            result.insert(point);
        }
        return result;
    }();
    return points;
}

bool isPseudoMountPoint(const QString& path)
{
    // Folder lists built from "/" carry doubled separators ("//proc/"); the mount table does not.
    const QByteArray raw = encoded(path);
    QByteArray p;
    p.reserve(raw.size());
    for (const char c : raw) {
        if (c != '/' || !p.endsWith('/'))
            p += c;
    }
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return pseudoMountPoints().contains(p);
}

/// Folders first by letter case ignored, then exactly, so listings come out in a stable,
/// human order whatever the file system's own order is.
bool nameLess(const QString& a, const QString& b)
{
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

enum class EntryKind { Other, File, Directory };

EntryKind kindOf(const QByteArray& fullPath, unsigned char dirType)
{
    if (dirType == DT_REG)
        return EntryKind::File;
    if (dirType == DT_DIR)
        return EntryKind::Directory;
    if (dirType != DT_LNK && dirType != DT_UNKNOWN)
        return EntryKind::Other;
    struct stat st;
    if (::stat(fullPath.constData(), &st) != 0)
        return EntryKind::Other;
    if (S_ISREG(st.st_mode))
        return EntryKind::File;
    if (S_ISDIR(st.st_mode))
        return EntryKind::Directory;
    return EntryKind::Other;
}

/// The entries of one folder, read straight into a buffer of the reader's own. A scan reads
/// thousands of folders, and opendir() would allocate (and fault in) a fresh 32 KB buffer for
/// each; a reader on the stack reuses memory that is already there.
class FolderReader
{
public:
    explicit FolderReader(const char* path)
        : m_fd(::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , m_error(m_fd < 0 ? errno : 0)
    {}
    ~FolderReader()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    /// errno of opening the folder, or 0 when it is open.
    int error() const { return m_error; }
    /// The open folder, for calls relative to it.
    int fd() const { return m_fd; }

    /// The next entry, "." and ".." included; nullptr at the end or when reading fails.
    const dirent64* next()
    {
        if (m_offset >= m_size) {
            const ssize_t size = m_fd < 0 ? -1 : ::getdents64(m_fd, m_buffer, sizeof m_buffer);
            if (size <= 0)
                return nullptr;
            m_size = size;
            m_offset = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(m_buffer + m_offset);
        m_offset += entry->d_reclen;
        return entry;
    }

private:
    int m_fd;
    int m_error;
    ssize_t m_size = 0;
    ssize_t m_offset = 0;
    alignas(dirent64) char m_buffer[32768];
};

bool isDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

/// Calls \a visit(name, kind) for every entry of \a folder except "." and "..".
/// Returns errno when the folder cannot be opened, 0 otherwise.
template <typename Visit>
int forEachEntry(const QString& folder, Visit&& visit)
{
    QByteArray dirPath = encoded(folder);
    FolderReader reader(dirPath.constData());
    if (reader.error())
        return reader.error();
    if (!dirPath.endsWith('/'))
        dirPath += '/';
    while (const dirent64* entry = reader.next()) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        const QByteArray raw(entry->d_name);
        visit(QFile::decodeName(raw), kindOf(dirPath + raw, entry->d_type));
    }
    return 0;
}

/// Case-folded glob match: "*" any run, "?" one character.
bool globMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

/// wildcardMatch() for a pattern and name already case-folded.
bool foldedWildcardMatch(const QString& p, const QString& n)
{
    if (p.isEmpty() || p == u"*" || p == u"*.*")
        return true;
    if (globMatch(p, n))
        return true;
    // "name.*" also matches "name" without any extension.
    if (p.endsWith(u".*") && globMatch(QStringView(p).chopped(2), n))
        return true;
    // A trailing "." asks for names without an extension.
    if (p.endsWith(u'.') && !n.contains(u'.') && globMatch(QStringView(p).chopped(1), n))
        return true;
    return false;
}

/// The folder and the pattern of "folder/pattern".
std::pair<QString, QString> splitPathPattern(const QString& pathPattern)
{
    const qsizetype slash = pathPattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : pathPattern.left(slash);
    return {folder, pathPattern.mid(slash + 1)};
}

/// True when the real user is root and the open folder \a dirFd lies on a file system mounted
/// for writing: then access() grants writing every file in it, so the listing need not ask
/// file by file (one call per file would cost a fifth of a large listing).
bool everyFileWritable(int dirFd)
{
    if (::getuid() != 0)
        return false;
    struct statvfs fileSystem;
    return ::fstatvfs(dirFd, &fileSystem) == 0 && !(fileSystem.f_flag & ST_RDONLY);
}

/// The attribute value of the regular file \a name in the open folder \a dirFd, whose entry
/// type readdir() gave as \a dirType; 0 when it is no regular file (any more). \a writable
/// says that the user may write every file of the folder, as everyFileWritable() finds.
int regularFileAttributes(int dirFd, const char* name, unsigned char dirType, bool writable)
{
    int attributes = Attribute::Archive;
    if (dirType != DT_REG) {
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return 0;
        if (S_ISLNK(st.st_mode)) {
            attributes |= Attribute::ReparsePoint;
            if (::fstatat(dirFd, name, &st, 0) != 0)
                return 0;
        }
        if (!S_ISREG(st.st_mode))
            return 0;
    }
    if (name[0] == '.')
        attributes |= Attribute::Hidden;
    if (!writable && ::faccessat(dirFd, name, W_OK, 0) != 0)
        attributes |= Attribute::ReadOnly;
    return attributes;
}

/// True when an entry of the type readdir() gave as \a dirType may be a regular file: links and
/// entries of unknown type need a closer look.
bool mayBeRegularFile(unsigned char dirType)
{
    return dirType == DT_REG || dirType == DT_LNK || dirType == DT_UNKNOWN;
}

/// True when the entry \a name of the open folder \a dirFd is a folder, links followed.
bool isFolderEntry(int dirFd, const char* name, unsigned char dirType)
{
    if (dirType == DT_DIR)
        return true;
    if (dirType != DT_LNK && dirType != DT_UNKNOWN)
        return false;
    struct stat st;
    return ::fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

void sortByName(QList<ListedFile>& files)
{
    std::sort(files.begin(), files.end(),
              [](const ListedFile& a, const ListedFile& b) { return nameLess(a.name, b.name); });
}

} // namespace

bool wildcardMatch(const QString& pattern, const QString& name)
{
    return foldedWildcardMatch(pattern.toCaseFolded(), name.toCaseFolded());
}

WildcardPattern::WildcardPattern(const QString& pattern)
    : m_folded(pattern.toCaseFolded())
    , m_matchesAll(m_folded.isEmpty() || m_folded == u"*" || m_folded == u"*.*")
{}

bool WildcardPattern::matches(const QString& name) const
{
    return m_matchesAll || foldedWildcardMatch(m_folded, name.toCaseFolded());
}

QList<ListedFile> FileSystem::listFiles(const QString& pathPattern, int mask)
{
    const QString folder = splitPathPattern(pathPattern).first;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QList<ListedFile> files;
    for (const QString& name : listDirectory(pathPattern, mask & ~Attribute::Directory)) {
        try {
            if (isExistingFile(prefix + name))
                files.append({name, attributes(prefix + name)});
        } catch (const Error&) {
            // gone since it was listed
        }
    }
    return files;
}

QList<ListedFile> LocalFileSystem::listFiles(const QString& pathPattern, int mask)
{
    const auto [folder, pattern] = splitPathPattern(pathPattern);
    const WildcardPattern wildcard(pattern);
    QList<ListedFile> files;
    FolderReader reader(encoded(folder).constData());
    if (reader.error())
        return files;
    const int dirFd = reader.fd();
    const bool writable = everyFileWritable(dirFd);
    while (const dirent64* entry = reader.next()) {
        const char* raw = entry->d_name;
        if (isDotOrDotDot(raw))
            continue;
        if (raw[0] == '.' && !(mask & Attribute::Hidden))
            continue;
        if (!mayBeRegularFile(entry->d_type))
            continue;
        QString name = QFile::decodeName(raw);
        if (!wildcard.matches(name))
            continue;
        if (const int attributes = regularFileAttributes(dirFd, raw, entry->d_type, writable))
            files.append({std::move(name), attributes});
    }
    sortByName(files);
    return files;
}

int LocalFileSystem::attributes(const QString& path)
{
    const QByteArray p = encoded(path);
    struct stat st;
    if (path.isEmpty() || ::lstat(p.constData(), &st) != 0)
        throw Error(QStringLiteral("File not found: %1").arg(path), ErrorNumber::FileNotFound);

    int attributes = 0;
    if (S_ISLNK(st.st_mode)) {
        attributes |= Attribute::ReparsePoint;
        struct stat target;
        if (::stat(p.constData(), &target) == 0)
            st = target;
    }
    if (S_ISDIR(st.st_mode))
        attributes |= Attribute::Directory;
    else if (S_ISREG(st.st_mode))
        attributes |= Attribute::Archive;

    const QString name = lastName(path);
    if (name.startsWith(QLatin1Char('.')) && name != u"." && name != u"..")
        attributes |= Attribute::Hidden;
    // A pseudo file system's mount point carries exactly directory, system and hidden (22), like
    // the protected system folders the folder scan is written to pass by, whoever runs it: the
    // read-only bit that an ordinary user would see there must not make it a folder to enter.
    if (S_ISDIR(st.st_mode) && isPseudoMountPoint(path))
        return attributes | Attribute::System | Attribute::Hidden;
    if (::access(p.constData(), W_OK) != 0)
        attributes |= Attribute::ReadOnly;
    return attributes;
}

QDateTime LocalFileSystem::fileDateTime(const QString& path)
{
    struct stat st;
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || ::stat(encoded(path).constData(), &st) != 0
        || !S_ISREG(st.st_mode))
        throw Error(QStringLiteral("File not found: %1").arg(path), ErrorNumber::FileNotFound);
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
}

QStringList LocalFileSystem::listDirectory(const QString& pathPattern, int mask)
{
    // Not a structured binding: clang before 16 cannot capture one in the lambda below.
    const std::pair<QString, QString> split = splitPathPattern(pathPattern);
    const QString& folder = split.first;
    const QString& pattern = split.second;
    QStringList names;
    forEachEntry(folder, [&](const QString& name, EntryKind kind) {
        if (kind == EntryKind::Other)
            return;
        if (kind == EntryKind::Directory && !(mask & Attribute::Directory))
            return;
        if (name.startsWith(QLatin1Char('.')) && !(mask & Attribute::Hidden))
            return;
        if (wildcardMatch(pattern, name))
            names.append(name);
    });
    std::sort(names.begin(), names.end(), nameLess);
    return names;
}

FolderInfo LocalFileSystem::folder(const QString& path)
{
    return readFolder(path, false);
}

FolderInfo LocalFileSystem::folderWithFiles(const QString& path)
{
    return readFolder(path, true);
}

FolderInfo LocalFileSystem::readFolder(const QString& path, bool withFiles)
{
    FolderInfo info;
    try {
        info.attributes = attributes(path);
    } catch (const Error&) {
        info.attributes = 0; // a missing folder is a path not found, as for a file in its place
    }
    if (!(info.attributes & Attribute::Directory))
        throw Error(QStringLiteral("Path not found: %1").arg(path), ErrorNumber::PathNotFound);
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    info.isRoot = trimmed == u"/";

    FolderReader reader(encoded(path).constData());
    if (reader.error() == EACCES || reader.error() == EPERM)
        throw Error(QStringLiteral("Permission denied: %1").arg(path), ErrorNumber::PermissionDenied);
    if (reader.error() != 0)
        throw Error(QStringLiteral("Path not found: %1").arg(path), ErrorNumber::PathNotFound);
    // One reading gives the subfolders and, when asked, the files, as listFiles() lists them.
    const bool writable = withFiles && everyFileWritable(reader.fd());
    while (const dirent64* entry = reader.next()) {
        const char* raw = entry->d_name;
        if (isDotOrDotDot(raw))
            continue;
        if (isFolderEntry(reader.fd(), raw, entry->d_type)) {
            info.subFolderNames.append(QFile::decodeName(raw));
        } else if (withFiles && mayBeRegularFile(entry->d_type)) {
            if (const int attributes = regularFileAttributes(reader.fd(), raw, entry->d_type, writable))
                info.files.append({QFile::decodeName(raw), attributes});
        }
    }
    std::sort(info.subFolderNames.begin(), info.subFolderNames.end(), nameLess);
    sortByName(info.files);
    info.filesListed = withFiles;
    return info;
}

bool LocalFileSystem::directoryId(const QString& path, DirectoryId* id)
{
    struct stat st;
    if (::stat(encoded(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (id)
        *id = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    return true;
}

QString FileSystem::flushToDisk(const QStringList& paths, QString* failedFolder)
{
    return platform::flushToDisk(paths, failedFolder);
}

bool LocalFileSystem::isExistingFile(const QString& path)
{
    struct stat st;
    return !path.isEmpty() && ::stat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace plotvane::platform

namespace plotvane {

bool FileExists(platform::FileSystem& fileSystem, const QString& path)
{
    try {
        fileSystem.fileDateTime(path);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace plotvane
