// NormalizePath, GetFileName and RemoveExtension: pure text rules; and the folder test.
#include "platform/Paths.h"
#include "platform/FileSystem.h"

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

/// One text rule applied to one input.
struct TextCase
{
    QString (*rule)(const QString&);
    const char16_t* input;
    const char16_t* expected;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.input).toStdString();
}

class PathTextRules : public ::testing::TestWithParam<TextCase>
{};

TEST_P(PathTextRules, GiveTheExpectedText)
{
    EXPECT_EQ(GetParam().rule(QString::fromUtf16(GetParam().input)), QString::fromUtf16(GetParam().expected));
}

constexpr auto N = &NormalizePath;
INSTANTIATE_TEST_SUITE_P(
    NormalizePath, PathTextRules,
    ::testing::Values(TextCase{N, u"", u""}, TextCase{N, u"/data/Book.xlsx", u"/data/Book.xlsx"},
                      TextCase{N, u"/data//Book.xlsx", u"/data/Book.xlsx"},      // a joined root
                      TextCase{N, u"/data///Book.xlsx", u"/data//Book.xlsx"},    // three become two
                      TextCase{N, u"/data////Book.xlsx", u"/data//Book.xlsx"},   // four become two
                      TextCase{N, u"/data/////Book.xlsx", u"/data///Book.xlsx"}, // five become three
                      TextCase{N, u"//Book.xlsx", u"/Book.xlsx"},                // leading run: exactly one
                      TextCase{N, u"////a//b", u"/a/b"}, TextCase{N, u"/", u"/"}, TextCase{N, u"//", u"/"},
                      TextCase{N, u"/////", u"/"}, TextCase{N, u"data//x/", u"data/x/"}, // relative: pairs only
                      TextCase{N, u"a\\\\b", u"a\\\\b"},                                 // backslashes are ordinary
                      TextCase{N, u"/Dir//Mixed Case  .XLSX", u"/Dir/Mixed Case  .XLSX"},
                      TextCase{N, u"/trailing//", u"/trailing/"}, TextCase{N, u"/€–é/日本//x", u"/€–é/日本/x"}));

constexpr auto F = &GetFileName;
INSTANTIATE_TEST_SUITE_P(GetFileName, PathTextRules,
                         ::testing::Values(TextCase{F, u"", u""}, TextCase{F, u"Book.xlsx", u"Book.xlsx"},
                                           TextCase{F, u"/data/Book.xlsx", u"Book.xlsx"}, TextCase{F, u"/data/", u""},
                                           TextCase{F, u"/a.b/c", u"c"}));

constexpr auto R = &RemoveExtension;
INSTANTIATE_TEST_SUITE_P(RemoveExtension, PathTextRules,
                         ::testing::Values(TextCase{R, u"", u""}, TextCase{R, u"/r/Q1.Sales.xlsx", u"/r/Q1.Sales"},
                                           TextCase{R, u"/r/Book", u"/r/Book"}, TextCase{R, u"/r.d/Book", u"/r.d/Book"},
                                           TextCase{R, u"/r/.profile", u"/r/.profile"},
                                           TextCase{R, u"/r/.a.xlsx", u"/r/.a"}, TextCase{R, u"Book.xlsx", u"Book"},
                                           TextCase{R, u".xlsx", u".xlsx"}));

class FolderTest : public ::testing::Test
{
protected:
    test::TempDir tree;
    LocalFileSystem fileSystem;
};

TEST_F(FolderTest, OnlyFoldersAndLinksToThemExist)
{
    const QString file = tree.write(QStringLiteral("Book.xlsx"));
    const QString folder = tree.mkdir(QStringLiteral("folder"));
    const QString fifo = tree.file(u"fifo"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_EQ(::symlink("folder", QFile::encodeName(tree.file(u"link"_s)).constData()), 0);

    EXPECT_TRUE(FolderExists(fileSystem, folder));
    EXPECT_TRUE(FolderExists(fileSystem, folder + u'/'));
    EXPECT_TRUE(FolderExists(fileSystem, tree.file(u"link"_s)));
    EXPECT_FALSE(FolderExists(fileSystem, file));
    EXPECT_FALSE(FolderExists(fileSystem, fifo));
    EXPECT_FALSE(FolderExists(fileSystem, tree.file(u"missing"_s)));
    EXPECT_FALSE(FolderExists(fileSystem, QString()));
}

} // namespace
