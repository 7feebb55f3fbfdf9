// "Add All Excel Files In Folder" on real temporary trees, with the prompts scripted.
#include "worklist/AddAllFiles.h"

#include "ScriptedFileSystem.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

/// The fake runtime, also keeping the title and proposed answer of each input box.
class PromptRecordingRuntime : public test::FakeRuntime
{
public:
    QStringList proposals;
    QStringList titles;

    QString inputBox(const QString& prompt, const QString& boxTitle, const QString& proposed) override
    {
        proposals.append(proposed);
        titles.append(boxTitle);
        return FakeRuntime::inputBox(prompt, boxTitle, proposed);
    }
};

class AddAllFiles : public ::testing::Test
{
protected:
    AddAllFiles()
    {
        // A tree with workbooks at two levels, the files the command must skip and folder names
        // the scan leaves out.
        tree.write(u"Book.xlsx"_s);
        tree.write(u"~$Book.xlsx"_s);  // owner file of an open workbook
        tree.write(u".hidden.xlsx"_s); // attribute value 34
        tree.write(u"notes.txt"_s);
        tree.write(u"Report.XLSM"_s);
        tree.write(u"sub/Inner.xls"_s);
        tree.write(u"sub/deeper/Deep.xlsx"_s);
        tree.write(u".config/Dot.xlsx"_s);
        tree.write(u"Café Ñandú/Señor.xlsx"_s);
        tree.write(u"Q1 – Q2/EnDash.xlsx"_s);
        tree.write(u"Costs €/Euro.xlsx"_s);
        tree.write(u"日本/Cjk.xlsx"_s);
        tree.write(u"sub/Ünïcødé – €.xlsx"_s); // awkward file names are listed all the same
        tree.mkdir(u"sub/folder.xlsx"_s);
    }

    void click() { worklist::AddAllFilesInFolder(services, window); }

    /// The list with the tree's path replaced by "~".
    QStringList listed() const
    {
        QStringList items = window.list.items;
        for (QString& item : items)
            item.replace(tree.path(), u"~"_s);
        return items;
    }

    test::TempDir tree;
    test::FakePlatform platform;
    PromptRecordingRuntime runtime;
    test::ScriptedFileSystem fileSystem;
    platform::Services services{runtime,        platform.settings,   fileSystem,
                                platform.shell, platform.fileDialog, platform.folderBrowser,
                                platform.skin};
    test::FakeMainWindow window;
};

TEST_F(AddAllFiles, ListsTheTreesWorkbooksBreadthFirst)
{
    runtime.inputAnswers.push_back(u"xl*"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    click();

    ASSERT_EQ(runtime.inputPrompts, QStringList{u"Enter file extension to load:\r\r(* for all files, txt for all txt "
                                                u"files, doc for all doc files, etc.)"_s});
    EXPECT_EQ(runtime.titles, QStringList{QString()}); // the application title shows
    EXPECT_EQ(runtime.proposals, QStringList{u"xl*"_s});
    ASSERT_EQ(platform.folderBrowser.calls.size(), 1);
    EXPECT_EQ(platform.folderBrowser.calls.front().prompt, u"Please select folder:"_s);
    EXPECT_EQ(platform.folderBrowser.calls.front().start, QString());

    EXPECT_EQ(listed(),
              (QStringList{u"~/Book.xlsx"_s, u"~/Report.XLSM"_s, u"~/.config/Dot.xlsx"_s, u"~/Café Ñandú/Señor.xlsx"_s,
                           u"~/sub/Inner.xls"_s, u"~/sub/Ünïcødé – €.xlsx"_s, u"~/sub/deeper/Deep.xlsx"_s}));
    EXPECT_EQ(platform.settings.value(u"Extension"_s), u"xl*"_s);
    EXPECT_EQ(platform.settings.value(u"LastFolder"_s), tree.path());
    EXPECT_EQ(window.pointerHistory, (QList<int>{11, 0}));
    EXPECT_TRUE(runtime.messages.isEmpty());
}

TEST_F(AddAllFiles, StarAddsEveryFileButOwnerAndHiddenFiles)
{
    runtime.inputAnswers.push_back(u"*"_s);
    platform.folderBrowser.picks.push_back(tree.path() + u"/sub"_s);
    tree.write(u"sub/README"_s);
    tree.write(u"sub/~lock"_s);
    click();
    EXPECT_EQ(listed(), (QStringList{u"~/sub/Inner.xls"_s, u"~/sub/README"_s, u"~/sub/Ünïcødé – €.xlsx"_s,
                                     u"~/sub/deeper/Deep.xlsx"_s}));
}

TEST_F(AddAllFiles, FileWithOtherAttributesThan34IsAdded)
{
    // A hidden file that is also read-only (35) or hidden only (2) is added; only 34 is skipped.
    fileSystem.attributeOverrides[tree.file(u".hidden.xlsx"_s)] = 2;
    fileSystem.attributeOverrides[tree.file(u"Book.xlsx"_s)] = 34;
    runtime.inputAnswers.push_back(u"xlsx"_s);
    runtime.inputAnswers.push_back(u"xlsx"_s);
    platform.folderBrowser.picks.push_back(tree.path() + u"/.config"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    click();
    click();
    EXPECT_EQ(listed().mid(0, 3), (QStringList{u"~/.config/Dot.xlsx"_s, u"~/.hidden.xlsx"_s, u"~/.config/Dot.xlsx"_s}));
    EXPECT_FALSE(listed().contains(u"~/Book.xlsx"_s));
}

TEST_F(AddAllFiles, StartFolderEndingWithSlashGivesSingleSeparators)
{
    runtime.inputAnswers.push_back(u"xls"_s);
    platform.folderBrowser.picks.push_back(tree.path() + u"/sub/"_s); // as the root "/" comes back
    click();
    EXPECT_EQ(listed(), QStringList{u"~/sub/Inner.xls"_s});
    EXPECT_EQ(platform.settings.value(u"LastFolder"_s), tree.path() + u"/sub/"_s);
}

TEST_F(AddAllFiles, CancelledOrEmptyPromptStopsAtOnce)
{
    platform.settings.setValue(u"Extension"_s, u"txt"_s);
    runtime.inputAnswers.push_back(QString()); // confirmed empty
    click();
    click(); // cancelled: the fake returns the empty text
    EXPECT_EQ(runtime.proposals, (QStringList{u"txt"_s, u"txt"_s}));
    EXPECT_EQ(platform.settings.value(u"Extension"_s), u"txt"_s);
    EXPECT_TRUE(platform.folderBrowser.calls.isEmpty());
    EXPECT_TRUE(platform.settings.writtenKeys.isEmpty());
    EXPECT_TRUE(window.pointerHistory.isEmpty());
}

TEST_F(AddAllFiles, CancelledFolderKeepsTheNewExtensionAndTheOldFolder)
{
    platform.settings.setValue(u"LastFolder"_s, u"/somewhere"_s);
    runtime.inputAnswers.push_back(u"txt"_s);
    click(); // the folder browser is cancelled
    runtime.inputAnswers.push_back(u"txt"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    click();
    runtime.inputAnswers.push_back(u"txt"_s);
    click();

    EXPECT_EQ(runtime.proposals, (QStringList{u"xl*"_s, u"txt"_s, u"txt"_s}));
    ASSERT_EQ(platform.folderBrowser.calls.size(), 3);
    EXPECT_EQ(platform.folderBrowser.calls[0].start, u"/somewhere"_s);
    EXPECT_EQ(platform.folderBrowser.calls[1].start, u"/somewhere"_s);
    EXPECT_EQ(platform.folderBrowser.calls[2].start, tree.path());
    EXPECT_EQ(listed(), QStringList{u"~/notes.txt"_s});
    EXPECT_EQ(platform.settings.writtenKeys,
              (QStringList{u"Extension"_s, u"Extension"_s, u"LastFolder"_s, u"Extension"_s}));
}

TEST_F(AddAllFiles, TwiceOnTheSameFolderListsEveryFileTwice)
{
    for (int i = 0; i < 2; ++i) {
        runtime.inputAnswers.push_back(u"xlsm"_s);
        platform.folderBrowser.picks.push_back(tree.path());
        click();
    }
    EXPECT_EQ(listed(), (QStringList{u"~/Report.XLSM"_s, u"~/Report.XLSM"_s}));
}

TEST_F(AddAllFiles, ManyFilesReachTheListInOrderWhateverTheRunsTheyGoIn)
{
    // More files than the list takes in one step, in two folders.
    QStringList expected;
    for (int i = 0; i < 2345; ++i) {
        const QString name = (i < 1500 ? u"many/F"_s : u"many/more/F"_s) + QString::number(i).rightJustified(4, u'0');
        tree.write(name + u".xlsx"_s);
        expected.append(u"~/"_s + name + u".xlsx"_s);
    }
    runtime.inputAnswers.push_back(u"xl*"_s);
    platform.folderBrowser.picks.push_back(tree.file(u"many"_s));
    click();
    EXPECT_EQ(listed(), expected);
}

TEST_F(AddAllFiles, WindowIsBusyAndEventsRunAtEveryFolder)
{
    runtime.inputAnswers.push_back(u"xl*"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    int eventsWhileBusy = 0;
    runtime.onDoEvents = [&] { eventsWhileBusy += window.isBusy() ? 1 : 0; };
    click();
    // At least once for each of the 6 folders while scanning.
    EXPECT_GE(eventsWhileBusy, 6);
    EXPECT_EQ(eventsWhileBusy, runtime.doEventsCalls);
}

TEST_F(AddAllFiles, CommandStartedDuringAnotherLongOneKeepsItsHourglass)
{
    window.setMousePointer(platform::MainWindow::Hourglass);
    runtime.inputAnswers.push_back(u"xlsm"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    click();
    EXPECT_EQ(window.pointer, platform::MainWindow::Hourglass);
    EXPECT_EQ(listed(), QStringList{u"~/Report.XLSM"_s});
}

TEST_F(AddAllFiles, FailureInOneFolderIsReportedAndTheRestStillAdded)
{
    fileSystem.listingFailures[tree.path() + u"/sub/"_s] = 68;
    runtime.inputAnswers.push_back(u"xl*"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    click();
    ASSERT_EQ(runtime.messages.size(), 1);
    EXPECT_EQ(runtime.messages.front().text.section(u"\r"_s, 0, 1),
              u"Device unavailable\r\nin Quillmere2021/08/31.Form1.PushButton4_Click at line 120"_s);
    EXPECT_EQ(runtime.messages.front().icon, platform::Icon::Exclamation);
    EXPECT_TRUE(listed().contains(u"~/sub/deeper/Deep.xlsx"_s));
    EXPECT_FALSE(listed().contains(u"~/sub/Inner.xls"_s));
    EXPECT_EQ(window.pointer, platform::MainWindow::DefaultPointer);
}

TEST_F(AddAllFiles, SettingsThatCannotBeWrittenAreReportedAndTheCommandGoesOn)
{
    platform.settings.failWrites = true;
    runtime.inputAnswers.push_back(u"xlsm"_s);
    platform.folderBrowser.picks.push_back(tree.path());
    click();
    ASSERT_EQ(runtime.messages.size(), 2);
    EXPECT_TRUE(runtime.messages[0].text.contains(u"PushButton4_Click at line 104\r"_s));
    EXPECT_TRUE(runtime.messages[1].text.contains(u"PushButton4_Click at line 110\r"_s));
    EXPECT_EQ(listed(), QStringList{u"~/Report.XLSM"_s});
}

} // namespace
