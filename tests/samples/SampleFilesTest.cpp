// Recording the sample workbooks at first start and "Load Sample/Example Files".
#include "samples/SampleFiles.h"

#include "platform/ErrorReport.h"
#include "samples/TextScrambler.h"
#include "support/FailureOf.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace plotvane::samples {
namespace {

using namespace Qt::StringLiterals;
using platform::Answer;

class SampleFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform.runtime.folder = programFolder.path();
        platform.shell.localAppData = dataFolder.path();
    }

    /// The user's copy of the sample \a name.
    QString sample(const QString& name) const { return dataFolder.path() + u"/plotvane/Samples/"_s + name; }
    QString plainRecord() { return UnscrambleText(platform.runtime, snapshot(), SnapshotScrambleKey); }
    QString snapshot() const { return platform.settings.value(SnapshotKey).value_or(u"<absent>"_s); }

    void recordSamples(const QStringList& names)
    {
        for (const QString& name : names)
            programFolder.write(u"Samples/"_s + name, "PK");
        RecordSampleFiles(services);
    }

    test::TempDir programFolder;
    test::TempDir dataFolder;
    test::FakePlatform platform;
    platform::Services services = platform.services();
    test::FakeMainWindow window;
};

TEST_F(SampleFilesTest, RecordsTheFullPathsJoinedAndScrambled)
{
    programFolder.mkdir(u"Samples/Sub"_s);
    recordSamples({u"a.xlsx"_s, u"b.xls"_s});
    const QString plain = sample(u"a.xlsx"_s) + u'|' + sample(u"b.xls"_s);
    EXPECT_EQ(plainRecord(), plain);
    EXPECT_EQ(snapshot(), ScrambleText(platform.runtime, plain, u"quinsell"_s));
    EXPECT_NE(snapshot(), plain);
}

TEST_F(SampleFilesTest, AMissingOrEmptySampleFolderRecordsTheEmptyText)
{
    RecordSampleFiles(services);
    EXPECT_EQ(snapshot(), QString());
    programFolder.mkdir(u"Samples"_s);
    RecordSampleFiles(services);
    EXPECT_EQ(snapshot(), QString());
}

TEST_F(SampleFilesTest, LoadingTwiceAddsEachSampleOnceAndAsksEachTime)
{
    recordSamples({u"a.xlsx"_s, u"b.xlsx"_s});
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, (QStringList{sample(u"a.xlsx"_s), sample(u"b.xlsx"_s)}));
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, (QStringList{sample(u"a.xlsx"_s), sample(u"b.xlsx"_s)}));

    ASSERT_EQ(platform.runtime.messages.size(), 2);
    for (const test::ShownMessage& message : platform.runtime.messages) {
        EXPECT_EQ(message.text, u"Would you like this software to open the folder where these sample files are "
                                u"stored (so that you can view them before working with them)?"_s);
        EXPECT_EQ(message.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(message.icon, platform::Icon::None);
        EXPECT_EQ(message.title, platform.runtime.title);
    }
    EXPECT_TRUE(platform.shell.opened.isEmpty()) << "No opens nothing";
}

TEST_F(SampleFilesTest, YesOpensTheSampleFolderInTheFileManagerOrSaysThereIsNone)
{
    recordSamples({u"a.xlsx"_s});
    const QString folder = dataFolder.path() + u"/plotvane/Samples/"_s;
    for (const bool fileManager : {true, false}) {
        SCOPED_TRACE(fileManager ? "with a file manager" : "without one");
        platform.runtime.messages.clear();
        platform.shell.opened.clear();
        platform.runtime.answers.push_back(Answer::Yes);
        platform.shell.openSucceeds = fileManager;
        LoadSampleFiles(services, window);

        ASSERT_EQ(platform.shell.opened.size(), 1);
        EXPECT_EQ(platform.shell.opened[0], QUrl::fromLocalFile(folder));
        if (fileManager) {
            EXPECT_EQ(platform.runtime.messages.size(), 1); // the question only
            continue;
        }
        ASSERT_EQ(platform.runtime.messages.size(), 2);
        const test::ShownMessage& shown = platform.runtime.messages[1];
        EXPECT_EQ(shown.text, u"No file manager could be started to show the folder\n"_s + folder
                                  + u"\n\nThe sample files are listed already; you can open that folder yourself."_s);
        EXPECT_EQ(shown.icon, platform::Icon::Exclamation);
        EXPECT_EQ(shown.title, platform.runtime.title);
    }
}

// Running the samples writes their chart sheets' images beside them: those are no samples,
// whether they were there at the recording or in a record an earlier version wrote.
TEST_F(SampleFilesTest, OnlyWorkbooksAreRecordedAndAdded)
{
    recordSamples({u"a.xlsx"_s, u"a 1-0.jpg"_s, u"b.XLSM"_s, u"notes.txt"_s});
    EXPECT_EQ(plainRecord(), sample(u"a.xlsx"_s) + u'|' + sample(u"b.XLSM"_s));

    const QString oldRecord = sample(u"a.xlsx"_s) + u'|' + sample(u"a 1-0.jpg"_s);
    platform.settings.setValue(SnapshotKey, ScrambleText(platform.runtime, oldRecord, SnapshotScrambleKey));
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, QStringList{sample(u"a.xlsx"_s)});
}

TEST_F(SampleFilesTest, ARemovedSampleComesBackAtTheEnd)
{
    recordSamples({u"a.xlsx"_s, u"b.xlsx"_s, u"c.xlsx"_s});
    LoadSampleFiles(services, window);
    window.list.add(u"/work/mine.xlsx"_s);
    window.list.remove(1);
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items,
              (QStringList{sample(u"b.xlsx"_s), sample(u"c.xlsx"_s), u"/work/mine.xlsx"_s, sample(u"a.xlsx"_s)}));
}

TEST_F(SampleFilesTest, TheListComparisonHeedsLetterCase)
{
    recordSamples({u"a.xlsx"_s});
    window.list.add(sample(u"a.xlsx"_s).toUpper());
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, (QStringList{sample(u"a.xlsx"_s).toUpper(), sample(u"a.xlsx"_s)}));
    EXPECT_TRUE(ListContainsText(window.list, sample(u"a.xlsx"_s)));
    EXPECT_FALSE(ListContainsText(window.list, sample(u"A.xlsx"_s)));
    EXPECT_FALSE(ListContainsText(test::MemoryListView(), QString()));
}

TEST_F(SampleFilesTest, RecordedFilesDeletedSinceAreSkippedAndNewOnesIgnored)
{
    recordSamples({u"a.xlsx"_s, u"b.xlsx"_s, u"c.xlsx"_s});
    QFile::remove(sample(u"b.xlsx"_s));
    programFolder.write(u"Samples/d.xlsx"_s);
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, (QStringList{sample(u"a.xlsx"_s), sample(u"c.xlsx"_s)}));
}

TEST_F(SampleFilesTest, SamplePathsWithAnyCharactersAreRecordedAndLoaded)
{
    recordSamples({u"Données €.xlsx"_s, u"销售 📊.xlsx"_s});
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, (QStringList{sample(u"Données €.xlsx"_s), sample(u"销售 📊.xlsx"_s)}));
}

TEST_F(SampleFilesTest, NothingRecordedAddsNothingButStillAsks)
{
    LoadSampleFiles(services, window); // absent: reads as the word False
    platform.settings.setValue(SnapshotKey, QString());
    LoadSampleFiles(services, window);
    EXPECT_TRUE(window.list.items.isEmpty());
    EXPECT_EQ(platform.runtime.messages.size(), 2);
}

TEST_F(SampleFilesTest, AFailureIsReportedAndTheQuestionIsNotAsked)
{
    recordSamples({u"a.xlsx"_s});
    platform.settings.failReads = true;
    LoadSampleFiles(services, window);
    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages[0].text,
              errorReportText(u"The settings could not be read."_s,
                              u"in Quillmere2021/08/31.Form1.PushButton9_Click "_s, 100));
    EXPECT_EQ(platform.runtime.messages[0].title, u"Application Error"_s);
    EXPECT_TRUE(window.list.items.isEmpty());
}

/// A list that accepts one entry and then fails.
class FullList : public test::MemoryListView
{
public:
    void add(const QString& text) override
    {
        if (!items.isEmpty())
            throw Error(QStringLiteral("Out of memory"), 7);
        MemoryListView::add(text);
    }
};

class FullListWindow : public test::FakeMainWindow
{
public:
    FullList full;
    platform::ListView& workbookList() override { return full; }
};

TEST_F(SampleFilesTest, EntriesAddedBeforeAFailureStay)
{
    recordSamples({u"a.xlsx"_s, u"b.xlsx"_s});
    FullListWindow fullWindow;
    LoadSampleFiles(services, fullWindow);
    EXPECT_EQ(fullWindow.full.items, (QStringList{sample(u"a.xlsx"_s)}));
    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages[0].text,
              errorReportText(u"Out of memory"_s, u"in Quillmere2021/08/31.Form1.PushButton9_Click "_s, 100));
}

TEST_F(SampleFilesTest, TheRecordingFailsWhenTheSettingCannotBeWritten)
{
    programFolder.write(u"Samples/a.xlsx"_s);
    platform.settings.failWrites = true;
    EXPECT_THROW(RecordSampleFiles(services), Error);
}

/// The names and contents of the files in \a folder.
QMap<QString, QByteArray> filesIn(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            files.insert(info.fileName(), file.readAll());
    }
    return files;
}

// The samples are run from the user's copies, so their chart sheets' images land there; the
// program's folder is only read, and a record an earlier version made of it means the copies.
TEST_F(SampleFilesTest, AreCopiedToTheUsersFolderAndTheProgramFolderIsNeverWritten)
{
    programFolder.write(u"Samples/a.xlsx"_s, "first");
    programFolder.write(u"Samples/b.xlsx"_s, "second");
    const QString programSamples = programFolder.path() + u"/Samples"_s;
    const QMap<QString, QByteArray> shipped = filesIn(programSamples);
    RecordSampleFiles(services);
    EXPECT_EQ(plainRecord(), sample(u"a.xlsx"_s) + u'|' + sample(u"b.xlsx"_s));
    EXPECT_EQ(filesIn(dataFolder.path() + u"/plotvane/Samples"_s), shipped);
    EXPECT_EQ(QFileInfo(sample(u"a.xlsx"_s)).lastModified(), QFileInfo(programSamples + u"/a.xlsx"_s).lastModified());

    const QString oldRecord = programSamples + u"/a.xlsx|"_s + programSamples + u"/b.xlsx"_s;
    platform.settings.setValue(SnapshotKey, ScrambleText(platform.runtime, oldRecord, SnapshotScrambleKey));
    LoadSampleFiles(services, window);
    EXPECT_EQ(window.list.items, (QStringList{sample(u"a.xlsx"_s), sample(u"b.xlsx"_s)}));
    EXPECT_EQ(filesIn(programSamples), shipped);
}

// A copy is made again when it is missing and renewed when the program's sample is newer; a
// copy newer than the program's (changed by the user) stays as it is.
TEST_F(SampleFilesTest, CopiesFollowTheProgramsSamplesWhenThoseAreNewer)
{
    programFolder.write(u"Samples/renewed.xlsx"_s, "old");
    programFolder.write(u"Samples/edited.xlsx"_s, "shipped");
    programFolder.write(u"Samples/deleted.xlsx"_s, "shipped");
    RefreshSampleCopies(services);

    const QDateTime later = QDateTime::currentDateTime().addSecs(60);
    const auto rewrite = [&](const QString& path, const QByteArray& bytes, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    rewrite(programFolder.file(u"Samples/renewed.xlsx"_s), "new", later);
    rewrite(sample(u"edited.xlsx"_s), "mine", later);
    QFile::remove(sample(u"deleted.xlsx"_s));
    RefreshSampleCopies(services);

    const QMap<QString, QByteArray> copies = filesIn(dataFolder.path() + u"/plotvane/Samples"_s);
    EXPECT_EQ(copies.value(u"renewed.xlsx"_s), "new");
    EXPECT_EQ(copies.value(u"edited.xlsx"_s), "mine");
    EXPECT_EQ(copies.value(u"deleted.xlsx"_s), "shipped");
}

TEST_F(SampleFilesTest, ACopyThatCannotBeMadeIsAnErrorNamingTheFolder)
{
    programFolder.write(u"Samples/a.xlsx"_s);
    const QString blocker = dataFolder.write(u"blocker"_s, "a file, not a folder");
    platform.shell.localAppData = blocker;
    EXPECT_EQ(test::failureOf([&] { RecordSampleFiles(services); }),
              u"The folder "_s + blocker
                  + u"/plotvane/Samples for your copies of the sample workbooks could not be made."_s);
    platform.shell.localAppData.clear();
    EXPECT_EQ(test::failureOf([&] { RefreshSampleCopies(services); }),
              u"No folder of yours was found to keep the sample workbooks in."_s);
    EXPECT_TRUE(platform.settings.writtenKeys.isEmpty());
}

} // namespace
} // namespace plotvane::samples
