// The local file system: wildcard matching as the desktop's directory listing does it, the
// derived attribute values, listings and folder objects on real temporary trees.
#include "platform/FileSystem.h"
#include "platform/Error.h"

#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace plotvane;
using namespace plotvane::platform;
using namespace Qt::StringLiterals;

namespace {

// One row of the table: a pattern, a name and whether they must match.
struct WildcardCase
{
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
};

// Found by gtest through argument lookup, so a failing row prints as "pattern ~ name" instead of
// raw bytes.
void PrintTo(const WildcardCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.pattern).toStdString() << " ~ " << QString::fromUtf16(c.name).toStdString();
}

class WildcardMatch : public ::testing::TestWithParam<WildcardCase>
{};

TEST_P(WildcardMatch, MatchesAsTheDirectoryListing)
{
    EXPECT_EQ(wildcardMatch(QString::fromUtf16(GetParam().pattern), QString::fromUtf16(GetParam().name)),
              GetParam().matches);
}

// The rows pin down the rules. "*.*" also takes names without a dot. Letter case is ignored,
// including for accented letters. "?" stands for exactly one character. A trailing dot matches
// only names without an extension. "Book.*" matches plain "Book".
INSTANTIATE_TEST_SUITE_P(
    Table, WildcardMatch,
    ::testing::Values(WildcardCase{u"*.*", u"README", true}, // also names without a dot
                      WildcardCase{u"*.*", u"a.b.c", true}, WildcardCase{u"*.*", u".hidden", true},
                      WildcardCase{u"*", u"anything at all", true},
                      WildcardCase{u"*.xl*", u"Book.XLSX", true}, // letter case ignored
                      WildcardCase{u"*.xl*", u"book.xls", true}, WildcardCase{u"*.xl*", u"~$Book.xlsx", true},
                      WildcardCase{u"*.xl*", u".hidden.xlsm", true}, WildcardCase{u"*.xl*", u"Q1.Sales.xlsx", true},
                      WildcardCase{u"*.XL*", u"b.xltm", true}, WildcardCase{u"*.xl*", u"Book.docx", false},
                      WildcardCase{u"*.xl*", u"xlsx", false},
                      WildcardCase{u"*.xl*", u"Book.xlsx.bak", true}, // "*" after "xl" takes the rest
                      WildcardCase{u"*.txt", u"a.TXT", true}, WildcardCase{u"*.txt", u"a.txt.bak", false},
                      WildcardCase{u"*.txt", u"atxt", false}, WildcardCase{u"*.t?t", u"a.tnt", true},
                      WildcardCase{u"*.t?t", u"a.tt", false}, WildcardCase{u"Book.*", u"Book", true},
                      WildcardCase{u"*.", u"README", true}, // a trailing dot asks for names without extension
                      WildcardCase{u"*.", u"a.b", false}, WildcardCase{u"*.ÉTÉ", u"x.été", true},
                      WildcardCase{u"*.日本", u"a.日本", true}, WildcardCase{u"*.日本", u"a.日", false}));

class LocalFiles : public ::testing::Test
{
protected:
    // A failing ASSERT here returns only from this helper.
    static void link(const char* target, const QString& at)
    {
        ASSERT_EQ(::symlink(target, QFile::encodeName(at).constData()), 0);
    }

    /// Each file as its name, a blank and its attribute value.
    static QStringList described(const QList<ListedFile>& files)
    {
        QStringList result;
        for (const ListedFile& f : files)
            result.append(f.name + u' ' + QString::number(f.attributes));
        return result;
    }

    test::TempDir tree;
    LocalFileSystem fs;
};

TEST_F(LocalFiles, DerivesAttributeValues)
{
    tree.write(u"Book.xlsx"_s);
    tree.write(u".~lock.Book.xlsx#"_s);
    tree.mkdir(u"folder"_s);
    tree.mkdir(u".dotfolder"_s);
    link("folder", tree.file(u"link"_s));
    link("Book.xlsx", tree.file(u"filelink"_s));

    // A dot name gives a different value than a plain file (34 against 32), and the same is true
    // for folders (18 against 16). A trailing slash does not change a folder's value.
    EXPECT_EQ(fs.attributes(tree.file(u"Book.xlsx"_s)), 32);
    EXPECT_EQ(fs.attributes(tree.file(u".~lock.Book.xlsx#"_s)), 34);
    EXPECT_EQ(fs.attributes(tree.file(u"folder"_s)), 16);
    EXPECT_EQ(fs.attributes(tree.file(u"folder/"_s)), 16);
    EXPECT_EQ(fs.attributes(tree.file(u".dotfolder"_s)), 18);
    // Links have values of their own, different from their targets'.
    EXPECT_EQ(fs.attributes(tree.file(u"link"_s)), 1040);
    EXPECT_EQ(fs.attributes(tree.file(u"filelink"_s)), 1056);
    // A missing path and the empty path throw instead of giving a value.
    EXPECT_THROW(fs.attributes(tree.file(u"missing"_s)), Error);
    EXPECT_THROW(fs.attributes(QString()), Error);
}

TEST_F(LocalFiles, PseudoFileSystemsCarryHiddenAndSystem)
{
    if (!QFile::exists(u"/proc/self"_s))
        GTEST_SKIP() << "no /proc here";
    EXPECT_EQ(fs.attributes(u"/proc"_s), 22);   // exactly, for root and ordinary users alike
    EXPECT_EQ(fs.attributes(u"//proc/"_s), 22); // as a scan from "/" builds it
    // The doubled slash is still the root.
    EXPECT_TRUE(fs.folder(u"//"_s).isRoot);
    EXPECT_FALSE(fs.folder(tree.path()).isRoot);
}

TEST_F(LocalFiles, ListsFilesHiddenOnlyWhenAskedFoldersNever)
{
    tree.write(u"b.xlsx"_s);
    tree.write(u"A.XLSX"_s);
    tree.write(u".hidden.xlsx"_s);
    tree.mkdir(u"dir.xlsx"_s);
    link("missing", tree.file(u"dangling.xlsx"_s));
    link("b.xlsx", tree.file(u"c-link.xlsx"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.file(u"fifo.xlsx"_s)).constData(), 0600), 0);

    const QString pattern = tree.path() + u"/*.xl*"_s;
    // Without flags the dot file is left out. The folder named dir.xlsx, the dangling link and the
    // fifo are never listed, while the link to a file is.
    EXPECT_EQ(fs.listDirectory(pattern, 0), (QStringList{u"A.XLSX"_s, u"b.xlsx"_s, u"c-link.xlsx"_s}));
    EXPECT_EQ(fs.listDirectory(pattern, Attribute::Hidden | Attribute::System),
              (QStringList{u".hidden.xlsx"_s, u"A.XLSX"_s, u"b.xlsx"_s, u"c-link.xlsx"_s}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(fs.listDirectory(tree.path() + u"/missing/*.*"_s, 6).isEmpty());

    // The same files with their attributes, read once from the folder and name by name.
    const QStringList expected{u".hidden.xlsx 34"_s, u"A.XLSX 32"_s, u"b.xlsx 32"_s, u"c-link.xlsx 1056"_s};
    EXPECT_EQ(described(fs.listFiles(pattern, Attribute::Hidden | Attribute::System)), expected);
    // Qualifying the call skips the override and runs the base class's name-by-name listing, which
    // must agree.
    EXPECT_EQ(described(fs.FileSystem::listFiles(pattern, Attribute::Hidden | Attribute::System)), expected);
    // mid(1) drops the hidden file, which is first in the list.
    EXPECT_EQ(described(fs.listFiles(pattern, 0)), expected.mid(1));
    EXPECT_TRUE(fs.listFiles(tree.path() + u"/missing/*.*"_s, 6).isEmpty());
}

TEST_F(LocalFiles, ListingMarksFilesTheUserMayNotWriteAsAttributesDoes)
{
    // Root may write any file of a writable file system; other users only files whose mode lets
    // them. The listing decides this without asking file by file for root, so compare it.
    tree.write(u"locked.xlsx"_s);
    tree.write(u".locked.xlsx"_s);
    tree.write(u"open.xlsx"_s);
    for (const char16_t* name : {u"locked.xlsx", u".locked.xlsx"})
        ASSERT_EQ(::chmod(QFile::encodeName(tree.file(QString::fromUtf16(name))).constData(), 0444), 0);

    // Root may write every file here, so the locked files carry ReadOnly only for other users.
    const int readOnly = ::getuid() == 0 ? 0 : Attribute::ReadOnly;
    QStringList expected;
    const std::pair<QString, int> files[] = {
        {u".locked.xlsx"_s, 34 | readOnly}, {u"locked.xlsx"_s, 32 | readOnly}, {u"open.xlsx"_s, 32}};
    for (const auto& [name, value] : files) {
        EXPECT_EQ(fs.attributes(tree.file(name)), value) << name.toStdString();
        expected.append(name + u' ' + QString::number(value));
    }
    // The listing must agree with the per-file values above.
    EXPECT_EQ(described(fs.listFiles(tree.path() + u"/*.*"_s, Attribute::Hidden)), expected);
}

TEST_F(LocalFiles, ReadsFoldersLargerThanOneBufferOfEntries)
{
    // Entries are read in blocks of 32 KB; 2,000 entries with long names take several.
    const QString padding(60, u'x');
    for (int i = 0; i < 1000; ++i) {
        // Names padded to four digits make the last one 0999, and the 60 x's make each entry long.
        const QString name = QString::number(i).rightJustified(4, u'0') + u' ' + padding;
        tree.write(name + u".xlsx"_s);
        // A folder of the same name beside each file doubles the entries, and the *.xlsx listing
        // must skip the folders.
        tree.mkdir(name);
    }
    const QList<ListedFile> files = fs.listFiles(tree.path() + u"/*.xlsx"_s, 0);
    ASSERT_EQ(files.size(), 1000);
    EXPECT_EQ(files.last().name, u"0999 "_s + padding + u".xlsx"_s);
    EXPECT_EQ(fs.folder(tree.path()).subFolderNames.size(), 1000);
    // Asking for Directory also lists the folders: 1,000 files and 1,000 folders.
    EXPECT_EQ(fs.listDirectory(tree.path() + u"/*"_s, Attribute::Directory).size(), 2000);
}

TEST_F(LocalFiles, FolderWithFilesListsInOneReadingWhatFolderAndListFilesDo)
{
    tree.write(u"b.xlsx"_s);
    tree.write(u".hidden"_s);
    tree.write(u"~$b.xlsx"_s);
    tree.mkdir(u"Sub"_s);
    tree.mkdir(u".git"_s);
    link("Sub", tree.file(u"sub-link"_s));
    link("b.xlsx", tree.file(u"file-link"_s));
    link("missing", tree.file(u"dangling"_s));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tree.file(u"fifo"_s)).constData(), 0600), 0);

    const FolderInfo plain = fs.folder(tree.path());
    const FolderInfo info = fs.folderWithFiles(tree.path());
    // folder() alone lists no files.
    EXPECT_FALSE(plain.filesListed);
    EXPECT_TRUE(plain.files.isEmpty());
    ASSERT_TRUE(info.filesListed);
    EXPECT_EQ(info.subFolderNames, plain.subFolderNames);
    EXPECT_EQ(info.attributes, plain.attributes);
    // Folders, the link to a folder, the dangling link and the fifo are not files. The link to a
    // file and the hidden files are.
    EXPECT_EQ(described(info.files),
              (QStringList{u".hidden 34"_s, u"b.xlsx 32"_s, u"file-link 1056"_s, u"~$b.xlsx 32"_s}));
    EXPECT_EQ(described(info.files), described(fs.listFiles(tree.path() + u"/*.*"_s, Attribute::Hidden)));
    // File systems that cannot list both in one reading give the folder alone.
    EXPECT_FALSE(fs.FileSystem::folderWithFiles(tree.path()).filesListed);
    // A missing folder throws here, as folder() does.
    EXPECT_THROW(fs.folderWithFiles(tree.file(u"missing/"_s)), Error);
}

TEST_F(LocalFiles, FolderObjectListsSubfoldersAndFailsWithTheRightNumber)
{
    tree.mkdir(u"b"_s);
    tree.mkdir(u"A"_s);
    tree.mkdir(u".c"_s);
    tree.write(u"file"_s);
    link(".", tree.file(u"self"_s));
    const FolderInfo info = fs.folder(tree.path() + u'/');
    // The hidden folder and the link pointing back at the folder count as subfolders; the plain
    // file does not.
    EXPECT_EQ(info.subFolderNames, (QStringList{u".c"_s, u"A"_s, u"b"_s, u"self"_s}));
    EXPECT_EQ(info.attributes, 16);

    try {
        fs.folder(tree.file(u"missing/"_s));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        // A missing folder gives PathNotFound.
        EXPECT_EQ(e.number(), ErrorNumber::PathNotFound);
    }
    // A file is not a folder.
    EXPECT_THROW(fs.folder(tree.file(u"file"_s)), Error);
}

TEST_F(LocalFiles, UnreadableFolderFailsWithPermissionDenied)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root from reading a folder";
    const QString locked = tree.mkdir(u"locked"_s);
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Stays 0 if no exception is thrown, which fails the check below.
    int number = 0;
    try {
        fs.folder(locked);
    } catch (const Error& e) {
        number = e.number();
    }
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(number, ErrorNumber::PermissionDenied);
}

TEST_F(LocalFiles, DirectoryIdentityFollowsLinks)
{
    tree.mkdir(u"real"_s);
    link("real", tree.file(u"alias"_s));
    DirectoryId real, alias;
    ASSERT_TRUE(fs.directoryId(tree.file(u"real"_s), &real));
    // A link and its trailing slash lead to the same identity as the real folder.
    ASSERT_TRUE(fs.directoryId(tree.file(u"alias/"_s), &alias));
    EXPECT_EQ(real, alias);
    // A file and a missing path give no identity.
    EXPECT_FALSE(fs.directoryId(tree.write(u"file"_s), &alias));
    EXPECT_FALSE(fs.directoryId(tree.file(u"missing"_s), &alias));
}

} // namespace
