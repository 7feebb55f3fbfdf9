// "Start Saving": its checks and messages, the progress it shows and how it treats the list.
#include "export/BatchRun.h"

#include "export/WorkbookExport.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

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

} // namespace
