/*
 * Checks the window helpers against a fake shell and the real local file system: how an
 * application title is shortened from a product name, how the desktop folder is fetched and given
 * one trailing slash, how an empty shell answer becomes an invalid-argument error, and which paths
 * count as an existing file.
 */
#include "app/WindowHelpers.h"

#include "platform/Error.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace plotvane;

TEST(ApplicationTitle, CutsWordsFromTheEndUntilFortyCharactersOrFewer)
{
    struct Case
    {
        QString product;
        QString title;
    };
    // Slices of this 40-letter string give words of known length: 20 + 1 + 15 + 1 + 10 makes 47
    // characters, and one cut leaves 36.
    const QString forty = QString(40, QLatin1Char('a'));
    // clang-format off
    const Case cases[] = {
        {QStringLiteral("Plotvane"), QStringLiteral("Plotvane")},            // one word is its own title
        {QStringLiteral("Plotvane Chart Saver"), QStringLiteral("Plotvane Chart")}, // at least one cut
        {QStringLiteral("aaaa bbbb ") + QString(31, QLatin1Char('c')), QStringLiteral("aaaa bbbb")},
        {forty.left(30) + QStringLiteral(" ") + QString(10, QLatin1Char('d')), forty.left(30)}, // 41 chars
        {forty.left(20) + QStringLiteral(" ") + forty.left(15) + QStringLiteral(" ") + forty.left(10),
         forty.left(20) + QStringLiteral(" ") + forty.left(15)},                 // 47 chars, one cut is enough
        {QStringLiteral("a ") + QString(50, QLatin1Char('b')) + QStringLiteral(" c"), QStringLiteral("a")},
        {QString(45, QLatin1Char('x')), QString(40, QLatin1Char('x'))},      // no space: kept to 40
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(app::ApplicationTitleFor(c.product), c.title) << c.product.toStdString();
}

TEST(DesktopFolder, IsTheShellsPathWithOneSlashAdded)
{
    test::FakeShell shell;
    shell.desktop = QStringLiteral("/home/ada/Schreibtisch – 桌面");
    EXPECT_EQ(app::GetDesktopFolder(shell), QStringLiteral("/home/ada/Schreibtisch – 桌面/"));

    // The raw buffer is 512 characters with the path ending at the first NUL, so the desktop value
    // above is the text before that NUL plus a slash.
    const QString buffer = app::GetSpecialFolderPath(shell, platform::Shell::Desktop);
    EXPECT_EQ(buffer.size(), 512);
    EXPECT_EQ(buffer.indexOf(QChar(u'\0')), shell.desktop.size());
}

TEST(DesktopFolder, FailsWithInvalidArgumentWhenTheShellHasNone)
{
    test::FakeShell shell;
    shell.desktop.clear();
    // An empty shell answer yields an empty buffer rather than an error; only GetDesktopFolder
    // turns it into the error.
    EXPECT_EQ(app::GetSpecialFolderPath(shell, platform::Shell::Desktop), QString());
    try {
        app::GetDesktopFolder(shell);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrorNumber::InvalidProcedureCall);
        EXPECT_EQ(e.description(), QStringLiteral("Invalid procedure call or argument"));
    }
}

TEST(FileExists, IsFalseWithoutErrorForAnythingButAReadableFile)
{
    test::TempDir dir;
    platform::LocalFileSystem fs;
    const QString file = dir.write(QStringLiteral("HAND-M.CUR"), "x");
    EXPECT_TRUE(FileExists(fs, file));
    // A folder with or without its slash, a file with a slash appended, an empty path and a name
    // with a newline and wildcards all answer false, and none may throw.
    for (const QString& path : {dir.file(QStringLiteral("missing.cur")), QString(), dir.path(), dir.path() + u'/',
                                file + u'/', QStringLiteral("/no\ndir/\t*?.cur")})
        EXPECT_FALSE(FileExists(fs, path)) << path.toStdString();
}
