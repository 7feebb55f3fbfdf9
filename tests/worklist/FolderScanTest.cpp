// The folder scan on real temporary trees: breadth-first order, the folders it leaves out, and
// the listing of one folder's files.
#include "worklist/FolderScan.h"

#include "ScriptedFileSystem.h"
#include "platform/Error.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace plotvane;
using namespace Qt::StringLiterals;
using namespace plotvane::worklist;

namespace {

class FolderScan : public ::testing::Test
{
protected:
    /// Runs the scan from \a start (a folder path ending with "/") and returns the list, each
    /// entry relative to the tree ("" for the tree itself).
    QStringList scan(const QString& start, bool recurse = true)
    {
        FolderList folders{start};
        platform::Services services{platform.runtime,    platform.settings,      fileSystem,   platform.shell,
                                    platform.fileDialog, platform.folderBrowser, platform.skin};
        GetSubDirectories2016(services, folders, recurse);
        QStringList relative;
        for (const QString& f : folders)
            relative.append(f.startsWith(root()) ? f.mid(root().size()) : f);
        return relative;
    }
    QString root() const { return tree.path() + u'/'; }

    test::TempDir tree;
    test::FakePlatform platform;
    test::ScriptedFileSystem fileSystem;
};

TEST_F(FolderScan, StartFolderWithoutSubfoldersStaysAlone)
{
    tree.write(QStringLiteral("Book.xlsx"));
    EXPECT_EQ(scan(root()), QStringList{QString()});
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(FolderScan, ListsLevelByLevelNeverAParentAfterItsChild)
{
    for (const char* d : {"b/z/deep", "a/y", "a/x", "c"})
        tree.mkdir(QString::fromLatin1(d));
    EXPECT_EQ(scan(root()),
              (QStringList{u""_s, u"a/"_s, u"b/"_s, u"c/"_s, u"a/x/"_s, u"a/y/"_s, u"b/z/"_s, u"b/z/deep/"_s}));
    EXPECT_EQ(scan(root(), false), (QStringList{u""_s, u"a/"_s, u"b/"_s, u"c/"_s}));
}

TEST_F(FolderScan, LetsEventsRunAtEveryFolder)
{
    for (const char* d : {"a/x", "b"})
        tree.mkdir(QString::fromLatin1(d));
    scan(root());
    // Before each of the 4 folders tested, for each of the 3 subfolders listed, for each of the
    // 3 folders kept.
    EXPECT_GE(platform.runtime.doEventsCalls, 10);
}

TEST_F(FolderScan, DescendsIntoDotFoldersAndKeepsThem)
{
    tree.mkdir(QStringLiteral(".config/inner"));
    tree.mkdir(QStringLiteral("visible"));
    EXPECT_EQ(scan(root()), (QStringList{u""_s, u".config/"_s, u"visible/"_s, u".config/inner/"_s}));
}

TEST_F(FolderScan, SkipsAwkwardNamesWithEverythingBelowThem)
{
    for (const char16_t* d :
         {u"Q1 – Q2/below", u"Costs €/below", u"日本/below", u"why?/below", u"Café Ñandú/below", u"Ärger/below"})
        tree.mkdir(QString::fromUtf16(d));
    EXPECT_EQ(scan(root()),
              (QStringList{u""_s, u"Café Ñandú/"_s, u"Ärger/"_s, u"Café Ñandú/below/"_s, u"Ärger/below/"_s}));
}

TEST_F(FolderScan, SymbolicLinkLoopsEndAndEachRealFolderComesOnce)
{
    tree.mkdir(QStringLiteral("a/b"));
    tree.mkdir(QStringLiteral("c"));
    ASSERT_EQ(
        ::symlink(QFile::encodeName(tree.path()).constData(), QFile::encodeName(tree.file(u"a/b/up"_s)).constData()),
        0);
    ASSERT_EQ(::symlink("../a", QFile::encodeName(tree.file(u"c/toA"_s)).constData()), 0);
    ASSERT_EQ(::symlink("c", QFile::encodeName(tree.file(u"d-link"_s)).constData()), 0);
    ASSERT_EQ(::symlink("missing", QFile::encodeName(tree.file(u"dangling"_s)).constData()), 0);
    EXPECT_EQ(scan(root()), (QStringList{u""_s, u"a/"_s, u"c/"_s, u"a/b/"_s}));
}

TEST_F(FolderScan, FolderLinkReachedFirstStandsForItsTarget)
{
    tree.mkdir(QStringLiteral("zz-real/inner"));
    ASSERT_EQ(::symlink("zz-real", QFile::encodeName(tree.file(u"a-link"_s)).constData()), 0);
    EXPECT_EQ(scan(root()), (QStringList{u""_s, u"a-link/"_s, u"a-link/inner/"_s}));
}

TEST_F(FolderScan, UnreadableFolderDisappearsAndItsSiblingsAreScanned)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from reading a folder";
    tree.mkdir(QStringLiteral("locked/inside"));
    tree.mkdir(QStringLiteral("open/inside"));
    const QByteArray locked = QFile::encodeName(tree.file(u"locked"_s));
    ASSERT_EQ(::chmod(locked.constData(), 0), 0);
    const QStringList result = scan(root());
    ::chmod(locked.constData(), 0755);
    EXPECT_EQ(result, (QStringList{u""_s, u"open/"_s, u"open/inside/"_s}));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(FolderScan, FoldersThatCannotBeReadAreRemovedOthersKept)
{
    for (const char* d : {"denied/x", "gone/x", "odd/x", "fine/x"})
        tree.mkdir(QString::fromLatin1(d));
    fileSystem.folderFailures[root() + u"denied/"_s] = ErrorNumber::PermissionDenied;
    fileSystem.folderFailures[root() + u"gone/"_s] = ErrorNumber::PathNotFound;
    fileSystem.folderFailures[root() + u"odd/"_s] = ErrorNumber::InvalidProcedureCall;
    EXPECT_EQ(scan(root()), (QStringList{u""_s, u"fine/"_s, u"odd/"_s, u"fine/x/"_s}));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());

    // The start folder itself.
    fileSystem.folderFailures[root()] = ErrorNumber::PermissionDenied;
    EXPECT_EQ(scan(root()), QStringList{});
}

TEST_F(FolderScan, ProtectedSystemFoldersAreLeftOutWithEverythingBelow)
{
    for (const char* d : {"sys22/x", "sys1046/x", "sys54/x"})
        tree.mkdir(QString::fromLatin1(d));
    fileSystem.attributeOverrides[root() + u"sys22/"_s] = 22;
    fileSystem.attributeOverrides[root() + u"sys1046/"_s] = 1046;
    fileSystem.attributeOverrides[root() + u"sys54/"_s] = 22 | 32; // one more bit: scanned
    EXPECT_EQ(scan(root()), (QStringList{u""_s, u"sys54/"_s, u"sys54/x/"_s}));
}

TEST_F(FolderScan, ProtectedStartFolderStaysButIsNotEntered)
{
    tree.mkdir(QStringLiteral("x"));
    fileSystem.attributeOverrides[root()] = 22;
    EXPECT_EQ(scan(root()), QStringList{QString()});
}

TEST_F(FolderScan, RootIsEnteredAndPseudoFileSystemsAreNot)
{
    // The root carries the ordinary attributes here; the root clause lets it through anyway,
    // and /proc (a pseudo file system) is left out.
    fileSystem.attributeOverrides[u"//"_s] = 22;
    FolderList folders{u"//"_s};
    platform::Services services{platform.runtime,    platform.settings,      fileSystem,   platform.shell,
                                platform.fileDialog, platform.folderBrowser, platform.skin};
    GetSubDirectories2016(services, folders, false);
    EXPECT_GT(folders.size(), 1);
    EXPECT_EQ(folders.front(), u"//"_s);
    EXPECT_TRUE(folders.contains(u"//tmp/"_s));
    EXPECT_FALSE(folders.contains(u"//proc/"_s));
}

TEST_F(FolderScan, StartFolderEndingWithSlashGivesDoubledSeparatorsOnly)
{
    tree.mkdir(QStringLiteral("a/b"));
    FolderList folders{root() + u'/'};
    platform::Services services = platform.services();
    GetSubDirectories2016(services, folders, true);
    EXPECT_EQ(folders, (QStringList{root() + u'/', root() + u"/a/"_s, root() + u"/a/b/"_s}));
}

TEST_F(FolderScan, LongPathsAreListedButNotEntered)
{
    // Nested folders until a path (with its final "/") reaches 260 characters.
    QString relative;
    QStringList expected{QString()};
    while ((root() + relative).size() < 260) {
        relative += QStringLiteral("folder-%1/").arg(expected.size());
        expected.append(relative);
    }
    tree.mkdir(relative + u"beyond"_s);
    EXPECT_EQ(scan(root()), expected);
}

TEST_F(FolderScan, MissingStartFolderStays)
{
    const QString missing = root() + u"missing/"_s;
    FolderList folders{missing};
    platform::Services services = platform.services();
    GetSubDirectories2016(services, folders, true);
    EXPECT_EQ(folders, QStringList{missing});

    // Also when reading it fails as for a folder that exists but may not be read.
    fileSystem.folderFailures.insert(missing, ErrorNumber::PermissionDenied);
    EXPECT_EQ(scan(missing), QStringList{u"missing/"_s});
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

class FilesInFolder : public ::testing::Test
{
protected:
    test::TempDir tree;
    platform::LocalFileSystem fileSystem;
};

TEST_F(FilesInFolder, Lists101MatchingFiles)
{
    QStringList expected;
    for (int i = 1; i <= 101; ++i) {
        const QString name = QStringLiteral("Book%1.xlsx").arg(i, 3, 10, QLatin1Char('0'));
        tree.write(name);
        expected.append(name);
    }
    tree.write(QStringLiteral("notes.txt"));
    EXPECT_EQ(GetFilesInFolder(fileSystem, tree.path(), QStringLiteral("*.xl*")), expected);
    EXPECT_EQ(GetFilesInFolder(fileSystem, tree.path() + u'/', QStringLiteral("*.xl*")).size(), 101);
}

TEST_F(FilesInFolder, ScanKeepsTheFilesOfEachFolderItReads)
{
    for (const char16_t* f : {u"Top.xlsx", u"a/Book.XLSM", u"a/notes.txt", u"a/x/Deep.xls", u"b/.hidden.xlsx"})
        tree.write(QString::fromUtf16(f));
    tree.mkdir(u"a/folder.xlsx"_s);
    test::FakePlatform platform;
    platform::Services services = platform.services();
    FolderList folders{tree.path() + u'/'};
    FolderFiles scanned;
    GetSubDirectories2016(services, folders, true, &scanned);
    ASSERT_EQ(folders.size(), 5);
    EXPECT_EQ(scanned.size(), 5);

    // Each folder's files as a listing of it now would give them, for any pattern.
    const auto described = [](const QList<platform::ListedFile>& files) {
        QStringList result;
        for (const platform::ListedFile& f : files)
            result.append(f.name + u' ' + QString::number(f.attributes));
        return result;
    };
    for (const QString& entry : std::as_const(folders)) {
        for (const QString& pattern : {u"*.*"_s, u"*.xl*"_s, u"*.txt"_s}) {
            EXPECT_EQ(described(ListFilesInFolder(platform.fileSystem, entry, pattern, scanned)),
                      described(ListFilesInFolder(platform.fileSystem, entry, pattern)))
                << entry.toStdString() << " " << pattern.toStdString();
        }
    }

    // They are the files found by the scan; a folder it did not read is listed when asked.
    tree.write(u"a/Later.xlsx"_s);
    EXPECT_EQ(described(ListFilesInFolder(platform.fileSystem, folders[1], u"*.xl*"_s, scanned)),
              QStringList{u"Book.XLSM 32"_s});
    EXPECT_EQ(described(ListFilesInFolder(platform.fileSystem, folders[1], u"*.xl*"_s, FolderFiles())),
              (QStringList{u"Book.XLSM 32"_s, u"Later.xlsx 32"_s}));
}

TEST_F(FilesInFolder, NoMatchGivesAnEmptyList)
{
    tree.write(QStringLiteral("notes.txt"));
    EXPECT_TRUE(GetFilesInFolder(fileSystem, tree.path(), QStringLiteral("*.xl*")).isEmpty());
    EXPECT_TRUE(GetFilesInFolder(fileSystem, tree.file(u"missing"_s), QStringLiteral("*.*")).isEmpty());
}

TEST_F(FilesInFolder, ListsHiddenFilesButNeverFolders)
{
    tree.write(QStringLiteral(".hidden.xlsx"));
    tree.write(QStringLiteral("~$Book.xlsx"));
    tree.write(QStringLiteral("Book.XLSX"));
    tree.write(QStringLiteral("README"));
    tree.mkdir(QStringLiteral("folder.xlsx"));
    tree.mkdir(QStringLiteral(".git"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.file(u"pipe.xlsx"_s)).constData(), 0600), 0);
    EXPECT_EQ(GetFilesInFolder(fileSystem, tree.path(), QStringLiteral("*.xl*")),
              (QStringList{u".hidden.xlsx"_s, u"Book.XLSX"_s, u"~$Book.xlsx"_s}));
    EXPECT_EQ(GetFilesInFolder(fileSystem, tree.path(), QStringLiteral("*.*")),
              (QStringList{u".hidden.xlsx"_s, u"Book.XLSX"_s, u"README"_s, u"~$Book.xlsx"_s}));
}

TEST_F(FilesInFolder, PresenceTests)
{
    const QString file = tree.write(QStringLiteral("Book.xlsx"));
    const QString folder = tree.mkdir(QStringLiteral("folder"));
    const QString fifo = tree.file(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    EXPECT_TRUE(IsExistingFile(fileSystem, file));
    EXPECT_FALSE(IsExistingFile(fileSystem, folder));
    EXPECT_FALSE(IsExistingFile(fileSystem, fifo));
    EXPECT_FALSE(IsExistingFile(fileSystem, tree.file(u"missing"_s)));
    EXPECT_FALSE(IsExistingFile(fileSystem, QString()));
}

} // namespace
