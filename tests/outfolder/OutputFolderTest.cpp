// "..." beside the output folder and the field's change handler.
#include "outfolder/OutputFolder.h"

#include "platform/SettingsStore.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

// Fake platform and main window; press() runs the "..." button's handler on them.
class OutputFolder : public ::testing::Test
{
protected:
    OutputFolder()
    {
        // The field stores itself on every change, as the main window wires it.
        window.onOutputFolderChange = [this](const QString& text) { outfolder::Text1_Change(settings(), text); };
    }

    // Virtual so the across-runs fixture can store field changes in a real settings file instead
    // of the fake one.
    virtual platform::SettingsStore& settings() { return platform.settings; }
    void press() { outfolder::BrowseOutputFolder(services, window); }

    test::FakePlatform platform;
    // Declared after platform, so platform exists when its services are taken.
    platform::Services services = platform.services();
    test::FakeMainWindow window;
};

TEST_F(OutputFolder, ChosenFolderFillsTheFieldWithATrailingSlash)
{
    platform.folderBrowser.picks.push_back(u"/data/Out"_s);
    press();
    ASSERT_EQ(platform.folderBrowser.calls.size(), 1);
    EXPECT_EQ(platform.folderBrowser.calls.front().prompt, u"Please select folder:"_s);
    EXPECT_EQ(platform.folderBrowser.calls.front().start, QString()); // nothing remembered yet
    // The field gets a trailing slash. The remembered folder keeps the path as chosen, without
    // one.
    EXPECT_EQ(window.outputFolder, u"/data/Out/"_s);
    EXPECT_EQ(platform.settings.value(u"LastFolderDot"_s), u"/data/Out"_s);
    EXPECT_EQ(platform.settings.value(u"Text1"_s), u"/data/Out/"_s);
    // The folder is written before the field, and nothing else is written.
    EXPECT_EQ(platform.settings.writtenKeys, (QStringList{u"LastFolderDot"_s, u"Text1"_s}));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(OutputFolder, RootGetsNoSecondSlash)
{
    platform.folderBrowser.picks.push_back(u"/"_s);
    press();
    // A path already ending in a slash gets none added.
    EXPECT_EQ(window.outputFolder, u"/"_s);
    EXPECT_EQ(platform.settings.value(u"LastFolderDot"_s), u"/"_s);
    EXPECT_EQ(platform.settings.value(u"Text1"_s), u"/"_s);
}

TEST_F(OutputFolder, CancelChangesNothing)
{
    window.outputFolder = u"/kept/"_s;
    platform.settings.setValue(u"LastFolderDot"_s, u"/kept"_s);
    press();                                                      // no pick: cancelled
    platform.folderBrowser.picks.push_back(u"relative/choice"_s); // no absolute path: as cancelled
    press();
    EXPECT_EQ(window.outputFolder, u"/kept/"_s);
    // Neither press touched the field or any setting.
    EXPECT_TRUE(platform.settings.writtenKeys.isEmpty());
}

TEST_F(OutputFolder, NextPressStartsInTheLastChosenFolderNotTheFieldsText)
{
    platform.folderBrowser.picks.push_back(u"/data/Out"_s);
    press();
    // Typing stores Text1 through the change handler but leaves LastFolderDot alone, so the next
    // press starts at the last pick.
    window.setOutputFolderText(u"/typed/by/hand"_s);
    press();
    ASSERT_EQ(platform.folderBrowser.calls.size(), 2);
    EXPECT_EQ(platform.folderBrowser.calls[1].start, u"/data/Out"_s);
    EXPECT_EQ(platform.settings.value(u"Text1"_s), u"/typed/by/hand"_s);
}

TEST_F(OutputFolder, EveryChangeOfTheFieldIsStoredWhole)
{
    // Blanks and the empty text are stored exactly as given, with no trimming.
    for (const QString& text : {u"/a"_s, u" /with blanks/ "_s, QString()}) {
        outfolder::Text1_Change(platform.settings, text);
        EXPECT_EQ(platform.settings.value(u"Text1"_s), text);
    }
}

TEST_F(OutputFolder, FailuresAreReportedWithTheTagAndTheCommandGoesOn)
{
    platform.settings.failReads = true;
    platform.settings.failWrites = true;
    // The change handler is detached, so only the button's own steps can fail and report.
    window.onOutputFolderChange = nullptr;
    platform.folderBrowser.picks.push_back(u"/data/Out"_s);
    press();
    // One box for the failed read (step 100) and one for the failed write (step 106), each tagged
    // with the button's handler.
    ASSERT_EQ(platform.runtime.messages.size(), 2);
    EXPECT_TRUE(platform.runtime.messages[0].text.startsWith(
        u"The settings could not be read.\r\nin Quillmere2021/08/31.Form1.PushButton3_Click at line 100\r\r"_s));
    EXPECT_TRUE(platform.runtime.messages[1].text.contains(u"PushButton3_Click at line 106\r"_s));
    EXPECT_EQ(platform.runtime.messages[1].title, u"Application Error"_s);
    // An unreadable setting starts the browser with no folder.
    EXPECT_EQ(platform.folderBrowser.calls.front().start, QString());
    // Despite both failures the command goes on and fills the field.
    EXPECT_EQ(window.outputFolder, u"/data/Out/"_s);
}

/// The real settings file: what "..." stores is there for the next run of the program.
class OutputFolderAcrossRuns : public OutputFolder
{
protected:
    // Field changes go to the real file store instead of the fake settings.
    platform::SettingsStore& settings() override { return *store; }

    test::TempDir config;
    std::unique_ptr<platform::FileSettingsStore> store =
        std::make_unique<platform::FileSettingsStore>(config.file(u"Tarnhollow.conf"_s));
};

TEST_F(OutputFolderAcrossRuns, RemembersTheChosenFolder)
{
    // The same services as the fake's, with the file store in place of its settings.
    platform::Services firstRun{
        platform.runtime,       *store,       platform.fileSystem, platform.shell, platform.fileDialog,
        platform.folderBrowser, platform.skin};
    // A non-ASCII name checks that the file keeps the text intact.
    platform.folderBrowser.picks.push_back(u"/data/Ünïcødé – €"_s);
    outfolder::BrowseOutputFolder(firstRun, window);

    // A second store on the same file stands for the program's next run.
    platform::FileSettingsStore nextRun(config.file(u"Tarnhollow.conf"_s));
    // "desktop" would come back only if the key were missing, so this shows the value reached the
    // file.
    EXPECT_EQ(nextRun.get(u"Text1"_s, u"desktop"_s), u"/data/Ünïcødé – €/"_s);
    test::FakeMainWindow nextWindow;
    // A fresh browser records where the next run's press starts.
    test::FakeFolderBrowser nextBrowser;
    platform::Services second{platform.runtime,    nextRun,     platform.fileSystem, platform.shell,
                              platform.fileDialog, nextBrowser, platform.skin};
    outfolder::BrowseOutputFolder(second, nextWindow);
    ASSERT_EQ(nextBrowser.calls.size(), 1);
    EXPECT_EQ(nextBrowser.calls.front().start, u"/data/Ünïcødé – €"_s);
}

} // namespace
