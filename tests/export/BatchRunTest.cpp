// "Start Saving": its checks and messages, the progress it shows and how it treats the list.
#include "export/BatchRun.h"

#include "export/WorkbookExport.h"
#include "platform/ErrorReport.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

const QString NoFiles = u"No files added."_s;
const QString NoFolder = u"Folder does not exist. Please select another folder."_s;
const QString Done = u"Done."_s;

class BatchRun : public ::testing::Test
{
protected:
    BatchRun() { window.outputFolder = output.path(); }

    void addWorkbooks(const QStringList& paths)
    {
        for (const QString& path : paths) {
            window.list.add(path);
            platform.spreadsheetHost.workbooks.insert(path, {{1}, 0});
        }
    }

    void startSaving()
    {
        platform::Services services = platform.services();
        chartexport::StartSaving(services, window);
    }

    /// The progress text and pointer at each export's start, as the user saw them.
    void watchEachExport()
    {
        platform.spreadsheetHost.onCall = [this](const QString& key) {
            if (key == u"create"_s)
                seenAtExport.append(
                    u"%1 %2 %3"_s.arg(window.progress.text()).arg(window.progress.value()).arg(window.pointer));
        };
    }

    test::TempDir output;
    test::FakePlatform platform;
    test::FakeMainWindow window;
    QStringList seenAtExport;
};

struct ValidationCase
{
    const char* name;
    int entries;
    const char* folder; ///< "" the empty text, "missing", "file", "bare" (existing, no trailing "/"), "slash"
    QString expectedMessage;
};

void PrintTo(const ValidationCase& c, std::ostream* os)
{
    *os << c.name;
}

class Validation : public BatchRun, public ::testing::WithParamInterface<ValidationCase>
{};

TEST_P(Validation, ChecksTheListFirstThenTheFolder)
{
    const ValidationCase& c = GetParam();
    for (int i = 1; i <= c.entries; ++i)
        addWorkbooks({u"/r/Book%1.xlsx"_s.arg(i)});
    const QString folder = QString::fromUtf8(c.folder);
    if (folder == u"missing"_s)
        window.outputFolder = output.file(u"missing"_s);
    else if (folder == u"file"_s)
        window.outputFolder = output.write(u"a file"_s, "x");
    else if (folder == u"slash"_s)
        window.outputFolder = output.path() + u'/';
    else if (folder.isEmpty())
        window.outputFolder.clear();

    startSaving();

    ASSERT_EQ(platform.runtime.messageTexts(), QStringList{c.expectedMessage});
    const test::ShownMessage& shown = platform.runtime.messages.front();
    EXPECT_EQ(shown.title, platform.runtime.title);
    EXPECT_EQ(shown.buttons, platform::Buttons::Ok);
    EXPECT_EQ(shown.icon, platform::Icon::None);
    if (c.expectedMessage != Done) {
        EXPECT_TRUE(platform.spreadsheetHost.calls.isEmpty());
        EXPECT_TRUE(window.progress.values.isEmpty());
        EXPECT_TRUE(window.pointerHistory.isEmpty());
    } else {
        EXPECT_EQ(platform.spreadsheetHost.calls.count(u"create"_s), c.entries);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Validation, ::testing::Values(
    ValidationCase{"EmptyListAndMissingFolder",  0, "missing", NoFiles},
    ValidationCase{"EmptyListAndGoodFolder",     0, "bare",    NoFiles},
    ValidationCase{"MissingFolder",              2, "missing", NoFolder},
    ValidationCase{"FolderIsAFile",              1, "file",    NoFolder},
    ValidationCase{"EmptyFolderText",            1, "",        NoFolder},
    ValidationCase{"FolderWithoutTrailingSlash", 2, "bare",    Done},
    ValidationCase{"FolderWithTrailingSlash",    1, "slash",   Done}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST_F(BatchRun, RunningHostAnsweredNoStopsWithoutAnotherMessage)
{
    addWorkbooks({u"/r/Book.xlsx"_s});
    platform.spreadsheetHost.running = true;
    platform.runtime.answers = {platform::Answer::No};
    startSaving();

    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages.front().buttons, platform::Buttons::YesNo);
    EXPECT_EQ(platform.spreadsheetHost.calls.count(u"create"_s), 0);
    EXPECT_TRUE(window.progress.values.isEmpty());
}

TEST_F(BatchRun, RunningHostAnsweredYesRunsTheBatch)
{
    addWorkbooks({u"/r/Book.xlsx"_s});
    platform.spreadsheetHost.running = true;
    platform.runtime.answers = {platform::Answer::Yes};
    startSaving();

    ASSERT_EQ(platform.runtime.messages.size(), 2);
    EXPECT_EQ(platform.runtime.messages.back().text, Done);
    EXPECT_EQ(platform.spreadsheetHost.calls.count(u"create"_s), 1);
}

TEST_F(BatchRun, OneEntryShowsFullBarDuringItsExportThenResets)
{
    addWorkbooks({u"/Data/Sales.xlsx"_s});
    watchEachExport();
    startSaving();

    EXPECT_EQ(seenAtExport, QStringList{u"Processing: Sales.xlsx 100 11"_s});
    EXPECT_EQ(window.progress.values, (QList<double>{100, 0}));
    EXPECT_EQ(window.progress.text(), u"Progress Bar"_s);
    EXPECT_EQ(window.pointerHistory, (QList<int>{11, 0}));
    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{Done});
    EXPECT_EQ(platform.spreadsheetHost.exports, QStringList{output.path() + u"/Sales 1-1.jpg|JPEG"_s});
}

TEST_F(BatchRun, ThreeEntriesAdvanceByAThirdEach)
{
    addWorkbooks({u"/a/One.xlsx"_s, u"/b/Two.xlsm"_s, u"/c/Three.xlsx"_s});
    watchEachExport();
    startSaving();

    ASSERT_EQ(window.progress.values.size(), 4);
    EXPECT_DOUBLE_EQ(window.progress.values[0], 1.0 / 3.0 * 100.0);
    EXPECT_DOUBLE_EQ(window.progress.values[1], 2.0 / 3.0 * 100.0);
    EXPECT_DOUBLE_EQ(window.progress.values[2], 100.0);
    EXPECT_EQ(window.progress.values[3], 0.0);
    EXPECT_EQ(seenAtExport.size(), 3);
    EXPECT_TRUE(seenAtExport[1].startsWith(u"Processing: Two.xlsm "_s));
    EXPECT_EQ(platform.runtime.doEventsCalls, 6); // twice per workbook
}

TEST_F(BatchRun, UnopenableWorkbookIsReportedOnceAndTheRunGoesOn)
{
    window.list.add(u"/r/Broken.xlsx"_s);
    addWorkbooks({u"/r/Good.xlsx"_s});
    startSaving();

    const QStringList texts = platform.runtime.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(u"/r/Broken.xlsx could not be opened.\r\n"_s + chartexport::DoItByFileTag))
        << texts[0].toStdString();
    EXPECT_EQ(texts[1], Done);
    EXPECT_EQ(platform.spreadsheetHost.exports, QStringList{output.path() + u"/Good 1-1.jpg|JPEG"_s});
}

TEST_F(BatchRun, SecondClickDuringARunDoesNothingAndLateEntriesWait)
{
    addWorkbooks({u"/r/One.xlsx"_s, u"/r/Two.xlsx"_s});
    int clicks = 0;
    platform.runtime.onDoEvents = [&] {
        if (clicks++ == 0) {
            window.list.add(u"/r/Late.xlsx"_s);
            startSaving();
        }
    };
    startSaving();

    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{Done});
    EXPECT_EQ(platform.spreadsheetHost.calls.count(u"create"_s), 2);
    EXPECT_EQ(window.list.items.size(), 3);
    // The bar measured against the list as it stood at each step.
    EXPECT_DOUBLE_EQ(window.progress.values[0], 100.0 / 3.0);

    // The next run takes the late entry as well.
    platform.runtime.onDoEvents = nullptr;
    startSaving();
    EXPECT_EQ(platform.spreadsheetHost.calls.count(u"create"_s), 5);
}

/// The local file system, with flushes to the disk scripted.
class ScriptedFlush : public platform::LocalFileSystem
{
public:
    QString failure; ///< the reason every flush fails with; empty: they succeed
    QList<QStringList> flushed;
    QString flushToDisk(const QStringList& paths, QString* failedFolder) override
    {
        flushed.append(paths);
        if (!failure.isEmpty())
            *failedFolder = u"/out"_s;
        return failure;
    }
};

// The images reach the disk once, at the end of the run, before "Done."; when they cannot, the
// user is told so and the run does not say "Done.".
TEST_F(BatchRun, FlushesEveryImageToTheDiskBeforeSayingDone)
{
    addWorkbooks({u"/r/One.xlsx"_s, u"/r/Two.xlsx"_s});
    ScriptedFlush fileSystem;
    platform::Services services{platform.runtime,    platform.settings,      fileSystem,    platform.shell,
                                platform.fileDialog, platform.folderBrowser, platform.skin, &platform.spreadsheetHost};
    chartexport::StartSaving(services, window);
    EXPECT_EQ(fileSystem.flushed,
              (QList<QStringList>{{output.path() + u"/One 1-1.jpg"_s, output.path() + u"/Two 1-1.jpg"_s}}));
    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{Done});

    platform.runtime.messages.clear();
    fileSystem.failure = u"Input/output error"_s;
    chartexport::StartSaving(services, window);
    EXPECT_EQ(
        platform.runtime.messageTexts(),
        QStringList{errorReportText(u"The images saved in /out could not be written to the disk: Input/output error"_s,
                                    chartexport::StartSavingTag, 125)});
}

/// The local file system, except that one folder reads as one the user may not write (the tests
/// may run as root, who may write anywhere).
class ReadOnlyFolder : public platform::LocalFileSystem
{
public:
    QString folder;
    int attributes(const QString& path) override
    {
        const int attributes = LocalFileSystem::attributes(path);
        const bool readOnly = !folder.isEmpty() && QDir::cleanPath(path) == QDir::cleanPath(folder);
        return readOnly ? attributes | platform::Attribute::ReadOnly : attributes;
    }
};

struct FailingFolderCase
{
    const char* name;
    const char* happens; ///< to the output folder as the second workbook opens: "deleted", "readOnly", "nothing"
    QString report;      ///< the first report's description; %1 is the output folder
    int reports;         ///< error reports shown
    bool done;           ///< whether the run ends with "Done."
};

void PrintTo(const FailingFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailingFolder : public BatchRun, public ::testing::WithParamInterface<FailingFolderCase>
{};

// Three workbooks of three charts each; from the second workbook's opening on, no chart can be
// written. A folder that went away or cannot be written is said once and ends the run; any
// other write failure is reported chart by chart and the run goes on.
TEST_P(FailingFolder, EndsTheRunWithOneReportOnlyWhenTheFolderCanTakeNoImage)
{
    const FailingFolderCase& c = GetParam();
    const QString happens = QString::fromUtf8(c.happens);
    const QStringList books{u"/r/One.xlsx"_s, u"/r/Two.xlsx"_s, u"/r/Three.xlsx"_s};
    addWorkbooks(books);
    for (const QString& book : books)
        platform.spreadsheetHost.workbooks.insert(book, {{2, 1}, 0});
    ReadOnlyFolder fileSystem;
    int opened = 0;
    platform.spreadsheetHost.onCall = [&](const QString& key) {
        if (key != u"open"_s || ++opened != 2)
            return;
        if (happens == u"deleted"_s)
            QDir(output.path()).removeRecursively();
        else if (happens == u"readOnly"_s)
            fileSystem.folder = output.path();
        for (const char* chart : {"exportChartObject(1,1)", "exportChartObject(1,2)", "exportChartObject(2,1)"})
            platform.spreadsheetHost.failures.insert(QString::fromUtf8(chart), u"The image could not be written."_s);
    };
    platform::Services services{platform.runtime,    platform.settings,      fileSystem,    platform.shell,
                                platform.fileDialog, platform.folderBrowser, platform.skin, &platform.spreadsheetHost};
    chartexport::StartSaving(services, window);

    const QList<test::ShownMessage>& shown = platform.runtime.messages;
    ASSERT_EQ(shown.size(), c.reports + (c.done ? 1 : 0));
    const QString report = c.report.contains(u"%1"_s) ? c.report.arg(output.path()) : c.report;
    EXPECT_EQ(shown.front().text, errorReportText(report, chartexport::DoItByFileTag, 110));
    EXPECT_EQ(shown.front().icon, platform::Icon::Exclamation);
    EXPECT_EQ(shown.back().text == Done, c.done);
    EXPECT_EQ(platform.spreadsheetHost.calls.count(u"open"_s), c.done ? 3 : 2);
    EXPECT_EQ(window.progress.text(), u"Progress Bar"_s);
    EXPECT_EQ(window.pointer, platform::MainWindow::DefaultPointer);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FailingFolder, ::testing::Values(
    FailingFolderCase{"Deleted", "deleted",
        u"The output folder %1 no longer exists. Saving has stopped; please select another folder and start again."_s,
        1, false},
    FailingFolderCase{"ReadOnly", "readOnly",
        u"The output folder %1 cannot be written. Saving has stopped; please select another folder and start again."_s,
        1, false},
    FailingFolderCase{"StillThere", "nothing",
        u"The image could not be written."_s, 6, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// The default output folder is the desktop, which a desktop without one lacks: the run makes it,
// or, when it cannot be made, saves to the home folder and says so once.
TEST_F(BatchRun, MakesAMissingDesktopFolderOrSavesToTheHomeFolder)
{
    addWorkbooks({u"/r/Book.xlsx"_s});
    platform.shell.desktop = output.path() + u"/Desktop"_s;
    window.outputFolder = platform.shell.desktop + u'/';
    startSaving();
    EXPECT_TRUE(QFileInfo(platform.shell.desktop).isDir());
    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{Done});
    EXPECT_EQ(platform.spreadsheetHost.exports, QStringList{platform.shell.desktop + u"/Book 1-1.jpg|JPEG"_s});

    // A desktop that cannot be made: a file stands in its way.
    platform.runtime.messages.clear();
    platform.spreadsheetHost.exports.clear();
    const QString blocked = output.write(u"file"_s) + u"/Desktop"_s;
    platform.shell.desktop = blocked;
    window.outputFolder = blocked + u'/';
    const QString home = QDir::homePath() + u'/';
    startSaving();
    EXPECT_EQ(platform.runtime.messageTexts(),
              (QStringList{u"The folder "_s + blocked
                               + u"/ does not exist and could not be made, so the images are "
                                 u"saved in your home folder "_s
                               + home + u" instead."_s,
                           Done}));
    EXPECT_EQ(window.outputFolder, home);
    EXPECT_EQ(platform.spreadsheetHost.exports, QStringList{home + u"Book 1-1.jpg|JPEG"_s});

    // Said once: the field holds the home folder now.
    platform.runtime.messages.clear();
    startSaving();
    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{Done});

    // Any other missing folder is refused as before.
    platform.runtime.messages.clear();
    window.outputFolder = output.path() + u"/gone/"_s;
    startSaving();
    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{NoFolder});
    EXPECT_FALSE(QFileInfo(output.path() + u"/gone"_s).exists());
}

} // namespace
