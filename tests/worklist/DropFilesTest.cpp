// Files and folders dropped on the real workbook list of the main window, as a file manager
// drops them: mime data carrying local file URLs, sent as drag-enter, drag-move and drop events.
#include "worklist/DropFiles.h"

#include "app/Form1.h"
#include "platform/ErrorReport.h"
#include "platform/WorkbookListWidget.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace plotvane::worklist {
namespace {

using namespace Qt::StringLiterals;

std::unique_ptr<QMimeData> fileData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

class DropFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.ListView1->addColumn(u"Excel File(s)"_s);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    QWidget* viewport() { return form.ListView1->viewport(); }

    /// Drags \a data over the list and drops it there. Returns whether each step was accepted:
    /// entering, moving and dropping.
    std::array<bool, 3> dragAndDrop(const QMimeData& data)
    {
        const QPoint at(40, 20);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(at + QPoint(5, 5), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        QDropEvent drop(QPointF(at + QPoint(5, 5)), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &drop);
        return {enter.isAccepted(), move.isAccepted(), drop.isAccepted()};
    }

    void drop(const QStringList& paths)
    {
        const auto accepted = dragAndDrop(*fileData(paths));
        ASSERT_TRUE(accepted[0] && accepted[1] && accepted[2]);
    }

    QStringList entries()
    {
        QStringList texts;
        for (int i = 1; i <= form.ListView1->count(); ++i)
            texts.append(form.ListView1->text(i));
        return texts;
    }

    test::TempDir tree;
    test::FakePlatform platform;
    app::Form1 form{platform.services()};
};

TEST_F(DropFilesTest, DataWithoutLocalFilesIsRefusedAndAddsNothing)
{
    QMimeData text;
    text.setText(u"/data/book.xlsx"_s);
    EXPECT_EQ(dragAndDrop(text), (std::array<bool, 3>{false, false, false}));

    QMimeData web;
    web.setUrls({QUrl(u"https://example.com/book.xlsx"_s)});
    EXPECT_EQ(dragAndDrop(web), (std::array<bool, 3>{false, false, false}));

    EXPECT_EQ(form.ListView1->count(), 0);
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(DropFilesTest, FilesAreAddedAsDroppedWithoutFilterOrPresenceTest)
{
    const QString notes = tree.write(u"notes.txt"_s, "text");
    const QString lock = tree.write(u"~$book.xlsx"_s, "lock");
    const QString book = tree.write(u"Book 1.xlsx"_s, "PK");
    const QString gone = tree.file(u"gone.xlsx"_s);
    drop({notes, lock});
    EXPECT_EQ(entries(), (QStringList{notes, lock}));
    drop({book, book, gone});
    EXPECT_EQ(entries(), (QStringList{notes, lock, book, book, gone}));
}

TEST_F(DropFilesTest, AFolderAddsEveryFileBelowItExceptOwnerAndHiddenFiles)
{
    tree.write(u"Reports/b.xlsx"_s);
    tree.write(u"Reports/a.txt"_s);
    tree.write(u"Reports/~$b.xlsx"_s);
    tree.write(u"Reports/.hidden.xlsx"_s);
    tree.write(u"Reports/2024/q1.xlsm"_s);
    tree.write(u"Reports/2024/Deep/q2.csv"_s);
    tree.mkdir(u"Reports/Empty"_s);
    const QString reports = tree.file(u"Reports"_s);
    drop({reports});
    EXPECT_EQ(entries(), (QStringList{reports + u"/a.txt"_s, reports + u"/b.xlsx"_s, reports + u"/2024/q1.xlsm"_s,
                                      reports + u"/2024/Deep/q2.csv"_s}));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(DropFilesTest, FoldersAndFilesComeInTheOrderDropped)
{
    const QString one = tree.mkdir(u"One"_s);
    const QString two = tree.mkdir(u"Two"_s);
    tree.write(u"One/x.xlsx"_s);
    tree.write(u"Two/y.xlsx"_s);
    const QString loose = tree.write(u"loose.xlsx"_s);
    drop({two, loose, one});
    EXPECT_EQ(entries(), (QStringList{two + u"/y.xlsx"_s, loose, one + u"/x.xlsx"_s}));
}

TEST_F(DropFilesTest, AFolderGivenWithATrailingSlashGivesTidyPaths)
{
    tree.write(u"Data/c.xlsx"_s);
    const QString data = tree.file(u"Data"_s);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(data + u'/')});
    dragAndDrop(mime);
    EXPECT_EQ(entries(), (QStringList{data + u"/c.xlsx"_s}));
}

TEST_F(DropFilesTest, AnEmptyFolderAddsNothingAndSaysNothing)
{
    drop({tree.mkdir(u"Nothing/Here"_s)});
    EXPECT_EQ(form.ListView1->count(), 0);
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(DropFilesTest, NonLocalEntriesOfAMixedDropAreLeftOut)
{
    const QString book = tree.write(u"book.xlsx"_s);
    QMimeData mime;
    mime.setUrls({QUrl(u"https://example.com/a.xlsx"_s), QUrl::fromLocalFile(book)});
    EXPECT_EQ(dragAndDrop(mime), (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(entries(), (QStringList{book}));
}

/// The real file system, with the attributes of one path made unreadable.
class FailingAttributes : public platform::LocalFileSystem
{
public:
    QString failing;
    int attributes(const QString& path) override
    {
        if (path == failing)
            throw Error(QStringLiteral("Input/output error"), 57);
        return LocalFileSystem::attributes(path);
    }
};

TEST(DropFilesFailure, AFailingFileIsReportedAndTheRestOfTheDropIsAdded)
{
    test::TempDir tree;
    tree.write(u"A/1.xlsx"_s);
    tree.write(u"A/2.xlsx"_s);
    const QString loose = tree.write(u"3.xlsx"_s);
    test::FakePlatform platform;
    FailingAttributes fileSystem;
    fileSystem.failing = tree.file(u"A/1.xlsx"_s);
    platform::Services services{platform.runtime,    platform.settings,      fileSystem,   platform.shell,
                                platform.fileDialog, platform.folderBrowser, platform.skin};
    test::FakeMainWindow window;

    DropFiles(services, window, *fileData({tree.file(u"A"_s), loose}));

    EXPECT_EQ(window.list.items, (QStringList{tree.file(u"A/2.xlsx"_s), loose}));
    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages[0].text,
              errorReportText(u"Input/output error"_s, u"in Quillmere2021/08/31.Form1.ListView1_OLEDragDrop "_s, 108));
    EXPECT_EQ(platform.runtime.messages[0].icon, platform::Icon::Exclamation);
}

} // namespace
} // namespace plotvane::worklist
