#include "worklist/FolderScan.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace plotvane::platform {
inline size_t qHash(const DirectoryId& id, size_t seed = 0) noexcept
{
    return qHashMulti(seed, id.device, id.inode);
}
} // namespace plotvane::platform

namespace plotvane::worklist {

using platform::FolderExists;
using platform::Attribute::Directory;
using platform::Attribute::Hidden;
using platform::Attribute::ReparsePoint;
using platform::Attribute::System;

namespace {

/// Paths and names this long or longer are left alone by the scan.
constexpr qsizetype MaxPathLength = 260;

/// The attribute values of folders the scan never enters: protected system folders, and the
/// same reached through a symbolic link.
constexpr int ProtectedFolder = Directory | System | Hidden;        // 22
constexpr int ProtectedFolderLink = ProtectedFolder | ReparsePoint; // 1046

/// What the scan learnt about one entry of a level when it walked it.
enum class Descend { NotTested, Missing, Refused, Passed };

/// One scan: the trap, the services and the real directories reached so far.
class Scan
{
public:
    Scan(platform::Services& services, FolderFiles* files)
        : m_services(services)
        , m_fileSystem(services.fileSystem)
        , m_trap(services.runtime, FolderScanTag)
        , m_files(files)
    {}

    /// Notes the real directory of each entry as reached.
    void markReached(const FolderList& folders)
    {
        for (const QString& folder : folders) {
            platform::DirectoryId id;
            if (m_fileSystem.directoryId(folder, &id))
                m_reached.insert(id);
        }
    }

    /// Walks \a level: appends the accepted subfolders of each entry to the result and removes
    /// from \a level the entries whose subfolders cannot be read. \a verdicts receives, for each
    /// remaining entry, what the walk found out about descending into it.
    FolderList walkLevel(FolderList& level, std::vector<Descend>& verdicts)
    {
        FolderList found;
        FolderList remaining;
        remaining.reserve(level.size());
        verdicts.clear();
        verdicts.reserve(level.size());
        for (const QString& folder : level) {
            Descend verdict = Descend::NotTested;
            if (walkFolder(folder, found, verdict)) {
                remaining.append(folder);
                verdicts.push_back(verdict);
            }
        }
        level = std::move(remaining);
        return found;
    }

    /// Appends to \a folders the entries of \a level that exist and may be descended into.
    void keepPassing(FolderList& folders, const FolderList& level, const std::vector<Descend>* verdicts)
    {
        for (qsizetype i = 0; i < level.size(); ++i) {
            const QString& folder = level[i];
            const Descend known = verdicts ? (*verdicts)[size_t(i)] : Descend::NotTested;
            if (known == Descend::Missing)
                continue;
            bool exists = known != Descend::NotTested;
            m_trap.step(118, [&] { exists = exists || FolderExists(m_fileSystem, folder); });
            if (!exists)
                continue;
            m_trap.step(120, [&] { m_services.runtime.doEvents(); });
            bool passes = true;
            m_trap.step(122, [&] {
                passes = known == Descend::Passed || (known == Descend::NotTested && descendTest(folder));
            });
            if (passes)
                folders.append(folder);
        }
    }

private:
    static bool passesDescendTest(const platform::FolderInfo& info)
    {
        return info.isRoot || (info.attributes != ProtectedFolder && info.attributes != ProtectedFolderLink);
    }

    /// The descend test from the attributes alone, for folders whose walk did not get that far.
    bool descendTest(const QString& folder)
    {
        const bool isRoot = !folder.isEmpty() && folder.count(u'/') == folder.size();
        if (isRoot)
            return true;
        platform::FolderInfo info;
        info.attributes = m_fileSystem.attributes(folder);
        return passesDescendTest(info);
    }

    /// Walks one folder, appending its accepted subfolders to \a found. Returns false when the
    /// folder is to be removed from its list because its subfolders cannot be read.
    bool walkFolder(const QString& folder, FolderList& found, Descend& verdict)
    {
        // A folder with a long path is left alone whether it exists or not: keepPassing() tests
        // it. Any other is read at once, since reading it shows whether it exists: testing that
        // first would read its attributes twice.
        if (folder.size() >= MaxPathLength)
            return true;
        m_trap.step(108, [&] { m_services.runtime.doEvents(); });

        // The folder object: its attributes, whether it is a root, and its subfolders.
        platform::FolderInfo info;
        bool keep = true; // in its list, when it cannot be read
        bool read = false;
        try {
            info = m_files ? m_fileSystem.folderWithFiles(folder) : m_fileSystem.folder(folder);
            read = true;
        } catch (const Error& e) {
            keep = e.number() != ErrorNumber::PermissionDenied && e.number() != ErrorNumber::PathNotFound;
        } catch (const std::exception&) {
        }
        if (!read) {
            // Only a folder that is there is removed for being unreadable; one that is not there
            // stays in its list, untested.
            bool exists = true;
            m_trap.step(104, [&] { exists = FolderExists(m_fileSystem, folder); });
            if (!exists)
                verdict = Descend::Missing;
            return keep || !exists;
        }
        if (info.filesListed)
            m_files->insert(folder, std::move(info.files));
        verdict = passesDescendTest(info) ? Descend::Passed : Descend::Refused;
        if (verdict == Descend::Refused)
            return true;

        for (const QString& name : info.subFolderNames) {
            m_trap.step(112, [&] { m_services.runtime.doEvents(); });
            m_trap.step(114, [&] {
                if (name.size() >= MaxPathLength || HasBadChars(name) || name.contains(u'?') || name == u"."
                    || name == u"..")
                    return;
                const QString path = folder + name + u'/';
                platform::DirectoryId id;
                if (m_fileSystem.directoryId(path, &id)) {
                    if (m_reached.contains(id))
                        return;
                    m_reached.insert(id);
                }
                found.append(path);
            });
        }
        return true;
    }

    platform::Services& m_services;
    platform::FileSystem& m_fileSystem;
    ErrorTrap m_trap;
    QSet<platform::DirectoryId> m_reached;
    FolderFiles* m_files;
};

} // namespace

void GetSubDirectories2016(platform::Services& services, FolderList& folders, bool recurse, FolderFiles* files)
{
    // Level by level: the subfolders of one level are found before the level itself is added,
    // since walking it removes the entries that cannot be read.
    Scan scan(services, files);
    scan.markReached(folders);
    std::vector<Descend> verdicts;
    FolderList level = scan.walkLevel(folders, verdicts);
    if (!recurse) {
        scan.keepPassing(folders, level, nullptr);
        return;
    }
    while (!level.isEmpty()) {
        FolderList next = scan.walkLevel(level, verdicts);
        scan.keepPassing(folders, level, &verdicts);
        level = std::move(next);
    }
}

QList<platform::ListedFile> ListFilesInFolder(platform::FileSystem& fileSystem, const QString& folder,
                                              const QString& pattern)
{
    // Only regular files come back, so each name passes IsExistingFile().
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return fileSystem.listFiles(prefix + pattern, Hidden | System);
}

QList<platform::ListedFile> ListFilesInFolder(platform::FileSystem& fileSystem, const QString& entry,
                                              const QString& pattern, const FolderFiles& scanned)
{
    const auto found = scanned.constFind(entry);
    if (found == scanned.constEnd())
        return ListFilesInFolder(fileSystem, entry, pattern);
    const platform::WildcardPattern wildcard(pattern);
    if (wildcard.matchesEveryName())
        return *found;
    QList<platform::ListedFile> files;
    for (const platform::ListedFile& file : *found) {
        if (wildcard.matches(file.name))
            files.append(file);
    }
    return files;
}

QStringList GetFilesInFolder(platform::FileSystem& fileSystem, const QString& folder, const QString& pattern)
{
    QStringList names;
    for (platform::ListedFile& file : ListFilesInFolder(fileSystem, folder, pattern))
        names.append(std::move(file.name));
    return names;
}

bool IsExistingFile(platform::FileSystem& fileSystem, const QString& path)
{
    try {
        return fileSystem.isExistingFile(path);
    } catch (...) {
        return false;
    }
}

bool HasBadChars(const QString& name)
{
    for (const QChar c : name) {
        // A character the code page cannot represent reads as "?".
        const int known = platform::windows1252Code(c);
        const int code = known != 0 || c.unicode() == 0 ? known : int('?');
        if (code < 32 || (code >= 127 && code <= 159) || code == '?')
            return true;
    }
    return false;
}

} // namespace plotvane::worklist
