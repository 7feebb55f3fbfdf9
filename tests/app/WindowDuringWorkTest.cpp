// The main window as a user meets it: where the focus starts, what a drop on the output-folder
// field does, and a window that answers while a real chart host exports.
#include "app/Form1.h"

#include "TestWorkbooks.h"
#include "host/ProcessSpreadsheetHost.h"
#include "platform/Error.h"
#include "platform/WorkbookListWidget.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

class WindowTest : public ::testing::Test
{
protected:
    WindowTest() { platform.runtime.folder = emptyProgramFolder.path(); }

    test::TempDir emptyProgramFolder;
    test::FakePlatform platform;
};

TEST_F(WindowTest, FocusStartsOnTheListSoAKeyTypedAtStartUpLeavesTheOutputFolderAlone)
{
    app::Form1 form(platform.services());
    form.Form_Load();
    const QString folder = form.Text1->text();
    const qsizetype writes = platform.settings.writtenKeys.size();
    form.showCentered();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    EXPECT_EQ(QApplication::focusWidget(), form.ListView1);
    QTest::keyClicks(QApplication::focusWidget(), u"x"_s);
    EXPECT_EQ(form.Text1->text(), folder);
    EXPECT_EQ(platform.settings.writtenKeys.size(), writes);
}

// Enter presses the button that has the focus, as Space does.
TEST_F(WindowTest, EnterPressesTheFocusedButton)
{
    app::Form1 form(platform.services());
    form.show();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        platform.runtime.messages.clear();
        form.PushButton2->setFocus();
        QTest::keyClick(form.PushButton2, key);
        EXPECT_EQ(platform.runtime.messageTexts(), QStringList{u"No files added."_s}) << key;
    }
}

// The output-folder field shows an I-beam of its own, which must give way to the busy pointer.
TEST_F(WindowTest, TheFolderFieldShowsTheBusyPointerWhileTheWindowIsBusy)
{
    app::Form1 form(platform.services());
    EXPECT_EQ(form.Text1->cursor().shape(), Qt::IBeamCursor);
    form.setMousePointer(platform::MainWindow::Hourglass);
    EXPECT_EQ(form.Text1->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
    form.setMousePointer(platform::MainWindow::DefaultPointer);
    EXPECT_EQ(form.Text1->cursor().shape(), Qt::IBeamCursor);
}

// The list makes its first entry current when it takes the focus; the first Down selects that
// entry rather than the second.
TEST_F(WindowTest, TheFirstDownKeyInTheListSelectsTheFirstEntry)
{
    app::Form1 form(platform.services());
    for (const QString& name : {u"/r/a.xlsx"_s, u"/r/b.xlsx"_s, u"/r/c.xlsx"_s})
        form.ListView1->add(name);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.ListView1->setFocus();
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    EXPECT_EQ(form.ListView1->selectedIndex(), 1);
    QTest::keyClick(form.ListView1, Qt::Key_Down);
    EXPECT_EQ(form.ListView1->selectedIndex(), 2);
}

/// Drags \a data over the output-folder field and drops it. Returns whether the drop was taken.
bool dropOnField(app::Form1& form, const QMimeData& data)
{
    const QPoint at(10, 5);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Text1, &enter);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.Text1, &drop);
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
}

struct FieldDropCase
{
    const char* name;
    const char* dropped; ///< relative to the test folder, "/" for the root, or a whole URL
    bool taken;
    const char* field; ///< relative to the test folder, or "/" ; empty: unchanged
};

class FolderDrop : public WindowTest, public ::testing::WithParamInterface<FieldDropCase>
{};

TEST_P(FolderDrop, OnTheOutputFolderFieldSetsAndStoresTheFolder)
{
    const FieldDropCase& c = GetParam();
    test::TempDir dir;
    dir.mkdir(u"other"_s);
    dir.write(u"Book.xlsx"_s, "PK");
    app::Form1 form(platform.services());
    form.Text1->setText(u"/out/"_s);

    const QString dropped = QString::fromUtf8(c.dropped);
    QMimeData data;
    if (dropped.startsWith(u"text:"_s))
        data.setText(dropped.mid(5));
    else if (dropped.startsWith(u"http"_s))
        data.setUrls({QUrl(dropped)});
    else
        data.setUrls({QUrl::fromLocalFile(dropped == u"/"_s ? dropped : dir.path() + u'/' + dropped)});
    EXPECT_EQ(dropOnField(form, data), c.taken);

    const QString field = QString::fromUtf8(c.field);
    const QString expected = field.isEmpty() ? u"/out/"_s : field == u"/"_s ? field : dir.path() + u'/' + field;
    EXPECT_EQ(form.Text1->text(), expected);
    EXPECT_EQ(platform.settings.value(u"Text1"_s), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FolderDrop,
                         ::testing::Values(FieldDropCase{"Folder", "other", true, "other/"},
                                           FieldDropCase{"FolderWithItsSlash", "other/", true, "other/"},
                                           FieldDropCase{"FolderWithDoubledSlashes", "other//", true, "other/"},
                                           FieldDropCase{"Root", "/", true, "/"},
                                           FieldDropCase{"File", "Book.xlsx", false, ""},
                                           FieldDropCase{"MissingFolder", "gone", false, ""},
                                           FieldDropCase{"WebAddress", "https://example.org/charts/", false, ""},
                                           FieldDropCase{"Text", "text:/elsewhere/", false, ""}),
                         [](const ::testing::TestParamInfo<FieldDropCase>& testInfo) {
                             return std::string(testInfo.param.name);
                         });

/// Real chart hosts whose waits let the window's events run, as the program starts them. None
/// counts as already running, whatever other tests run meanwhile.
class WindowHosts : public platform::SpreadsheetHostFactory
{
public:
    WindowHosts()
    {
        m_options.program = QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-host");
        m_options.processEvents = true;
    }
    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override
    {
        return std::make_unique<host::ProcessApplication>(m_options);
    }
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override
    {
        throw Error(u"No chart host is running."_s);
    }

private:
    host::ProcessHostOptions m_options;
};

class ExportingWindow : public WindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::writeChartWorkbook(workbook, {{12}, {}, 0, 400}));
        QDir(folder.path()).mkdir(u"out"_s);
        platform::Services services = platform.services();
        services.spreadsheetHost = &hosts;
        form = std::make_unique<app::Form1>(services);
        form->Form_Load();
        form->Text1->setText(output);
        form->ListView1->add(workbook);
        form->show();
    }

    /// The images written so far.
    int images() const { return int(QDir(output).entryList(QDir::Files).size()); }

    test::TempDir folder;
    const QString workbook = folder.path() + u"/Big.xlsx"_s;
    const QString output = folder.path() + u"/out/"_s;
    WindowHosts hosts;
    std::unique_ptr<app::Form1> form;
};

// A timer started before the run fires only when events run, which the run itself does not let
// happen before the host is working: so it finds the export under way.
TEST_F(ExportingWindow, AClosePendingDuringAnExportIsHandledWhileTheHostWorks)
{
    int imagesAtClose = -1;
    QTimer::singleShot(0, form.get(), [&] {
        imagesAtClose = images();
        form->close();
    });
    form->PushButton2->click();

    EXPECT_TRUE(platform.runtime.programEnded);
    EXPECT_GE(imagesAtClose, 0);
    EXPECT_LT(imagesAtClose, 12);
}

TEST_F(ExportingWindow, FilesDroppedDuringAnExportAreAddedAndKeptButWaitForTheNextRun)
{
    const QString late = folder.write(u"Late.xlsx"_s, "PK");
    int entriesDuringRun = 0;
    QTimer::singleShot(0, form.get(), [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(late)});
        const QPoint at(40, 40);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->ListView1->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->ListView1->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->ListView1->viewport(), &drop);
        // Clearing the list is refused while the run shows its hourglass.
        form->PushButton8->click();
        entriesDuringRun = form->ListView1->count();
    });
    form->PushButton2->click();

    EXPECT_EQ(entriesDuringRun, 2);
    ASSERT_EQ(form->ListView1->count(), 2);
    EXPECT_EQ(form->ListView1->text(2), late);
    EXPECT_EQ(images(), 12);
    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{u"Done."_s});
}

} // namespace
