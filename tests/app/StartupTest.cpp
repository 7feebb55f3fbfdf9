// The start-up sequence of the main window, its pointer rule and its closing.
#include "app/Form1.h"

#include "platform/WorkbookListWidget.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace plotvane;
using platform::MainWindow;

namespace {

const QString BuiltProgramFolder = QStringLiteral(PLOTVANE_PROGRAM_DIR);

// Each test gets a fresh fake platform and a Form1 built from its services.
class Startup : public ::testing::Test
{
protected:
    Startup()
    {
        // A program folder without the optional files, unless a test says otherwise.
        platform.runtime.folder = emptyProgramFolder.path();
    }

    app::Form1& loadedForm()
    {
        form.Form_Load();
        return form;
    }

    // Reduces each shown message to the three characters after the marker "Form_Load at line ",
    // whose 18 characters mid skips; a message without the marker is kept whole, so an unexpected
    // message still shows in a failed comparison.
    QStringList reportsAtLines() const
    {
        QStringList lines;
        for (const test::ShownMessage& m : platform.runtime.messages) {
            const qsizetype at = m.text.indexOf(QStringLiteral("Form_Load at line "));
            lines.append(at < 0 ? m.text : m.text.mid(at + 18, 3));
        }
        return lines;
    }

    // Sends a synthetic mouse move at (2, 2) inside the widget, with no button held, so the form's
    // pointer rule reacts as if the mouse were over that widget.
    static void moveOver(QWidget* widget)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    test::TempDir emptyProgramFolder;
    test::FakePlatform platform;
    // Members initialise in declaration order, so the form is built from an existing platform; the
    // fixture sets the program folder only after the form exists, which works because the tests
    // show the folder is first used by Form_Load.
    app::Form1 form{platform.services()};
};

} // namespace

TEST_F(Startup, FirstStartShowsAndStoresTheDesktopFolder)
{
    // The shell's path has no trailing slash, so the expected field and setting show that start-up
    // adds exactly one.
    platform.shell.desktop = QStringLiteral("/home/ada/Desktop");
    loadedForm();

    EXPECT_TRUE(platform.runtime.messages.isEmpty()) << platform.runtime.messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(form.Text1->text(), QStringLiteral("/home/ada/Desktop/"));
    EXPECT_EQ(platform.settings.value(QStringLiteral("Text1")), QStringLiteral("/home/ada/Desktop/"));
    EXPECT_FALSE(platform.runtime.programEnded);
}

TEST_F(Startup, SetsCaptionTitleIconAndListColumn)
{
    loadedForm();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Plotvane"));
    EXPECT_EQ(platform.runtime.applicationTitle(), QStringLiteral("Plotvane"));
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    for (const QSize& s : {QSize(32, 32), QSize(48, 48), QSize(128, 128), QSize(256, 256)})
        EXPECT_TRUE(sizes.contains(s)) << s.width();
    EXPECT_EQ(form.ListView1->columnCount(), 1);
    EXPECT_EQ(form.ListView1->headerItem()->text(0), QStringLiteral("Excel File(s)"));
    // 7000 twips at 15 twips per pixel is 466.7, rounded to 467.
    EXPECT_EQ(form.ListView1->header()->sectionSize(0), 467); // 7000 twips
}

TEST_F(Startup, LaterStartShowsTheStoredFolderEvenWhenEmpty)
{
    // The empty stored value shows that an empty setting still counts as stored and is shown as it
    // is, not replaced.
    for (const QString& stored : {QStringLiteral("/srv/charts/"), QString()}) {
        // Each case needs its own platform and form, since the fixture's would carry over the
        // first case's settings.
        test::FakePlatform again;
        again.runtime.folder = emptyProgramFolder.path();
        again.settings.setValue(QStringLiteral("Text1"), stored);
        app::Form1 second(again.services());
        second.Form_Load();
        EXPECT_EQ(second.Text1->text(), stored);
        EXPECT_EQ(again.settings.value(QStringLiteral("Text1")), stored);
    }
}

TEST_F(Startup, MissingDesktopIsReportedAtItsStepAndLeavesFieldAndSettingAlone)
{
    platform.shell.desktop.clear();
    platform.settings.setValue(QStringLiteral("Text1"), QStringLiteral("/kept/"));
    loadedForm();

    // The report carries the same step number as a failed settings read in the next test, so the
    // desktop lookup and the stored-folder read share one step, and its failure leaves both the
    // field and the setting untouched.
    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages.front().text,
              QStringLiteral("Invalid procedure call or argument\r\nin Quillmere2021/08/31.Form1.Form_Load at line "
                             "132\r\rPlease email screenshot of this message to support@plotvane.org"));
    EXPECT_EQ(form.Text1->text(), QString());
    EXPECT_EQ(platform.settings.value(QStringLiteral("Text1")), QStringLiteral("/kept/"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Plotvane")); // the steps before it ran
}

TEST_F(Startup, GoesOnAfterFailingSteps)
{
    // With every settings read failing, exactly two steps report and the rest of start-up still
    // runs.
    platform.settings.failReads = true;
    loadedForm();

    // The "Snapshot" test and the "Text1" read fail; every other step still runs.
    EXPECT_EQ(reportsAtLines(), (QStringList{QStringLiteral("108"), QStringLiteral("132")}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Plotvane"));
    EXPECT_EQ(form.ListView1->headerItem()->text(0), QStringLiteral("Excel File(s)"));
    EXPECT_FALSE(platform.runtime.programEnded);
}

TEST_F(Startup, FailingSkinIsReportedAndStartUpContinues)
{
    platform.runtime.folder = BuiltProgramFolder; // holds x/o.cjs
    // The skin file exists in the built folder, so the skin is loaded and its failure is what gets
    // reported; the desktop folder is still filled afterwards.
    platform.skin.failLoad = true;
    platform.shell.desktop = QStringLiteral("/home/ada/Desktop");
    loadedForm();

    EXPECT_EQ(reportsAtLines(), QStringList{QStringLiteral("102")});
    EXPECT_EQ(form.Text1->text(), QStringLiteral("/home/ada/Desktop/"));
}

TEST_F(Startup, SkinFileMakesWindowAndFrameButtonFaceAndDrivesTheSkinInOrder)
{
    platform.runtime.folder = BuiltProgramFolder;
    loadedForm();

    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(form.palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(form.Frame1->palette().color(QPalette::Window), buttonFace);
    // The order of the calls is checked, not just their presence: the options are read before they
    // are set, and the window is skinned last.
    EXPECT_EQ(platform.skin.calls,
              (QStringList{QStringLiteral("loadSkin(%1/x/o.cjs,)").arg(BuiltProgramFolder), QStringLiteral("options()"),
                           QStringLiteral("setOptions(1)"), QStringLiteral("setFlag(5,true)"),
                           QStringLiteral("setFlag(10,true)"), QStringLiteral("applyWindow")}));
}

TEST_F(Startup, WithoutSkinFileNothingChangesAndTheSkinIsNeverCalled)
{
    loadedForm();
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
    // Without the file the skin fake records no call at all, not even the load.
    EXPECT_TRUE(platform.skin.calls.isEmpty());
}

TEST_F(Startup, OpensTheHomePageOnlyWhenTheDrawIsSeven)
{
    struct Case
    {
        double random;
        bool opens;
    };
    // int(value * 100) + 1 == 7 exactly for values in [0.06, 0.07).
    for (const Case c : {Case{0.06, true}, Case{0.0699, true}, Case{0.0599, false}, Case{0.07, false}, Case{0.0, false},
                         Case{0.9999, false}}) {
        test::FakePlatform p;
        p.runtime.folder = emptyProgramFolder.path();
        p.runtime.randomValues = {c.random};
        p.runtime.secondsSinceMidnight = 45296.5;
        app::Form1 f(p.services());
        f.Form_Load();
        // The seed must equal the fake seconds since midnight exactly, so the generator is seeded
        // from the clock.
        EXPECT_EQ(p.runtime.randomSeed, 45296.5);
        EXPECT_EQ(p.shell.opened.size(), c.opens ? 1 : 0) << c.random;
        if (c.opens) {
            EXPECT_EQ(p.shell.opened.front(), QUrl(QStringLiteral("http://plotvane.org/")));
        }
    }
}

TEST_F(Startup, LoadsTheHandPointerWhenItsFileIsThere)
{
    // The fixture's empty folder holds no cursor file, so no hand pointer is kept.
    loadedForm();
    EXPECT_FALSE(form.handPointer().has_value());

    test::FakePlatform p;
    p.runtime.folder = BuiltProgramFolder;
    app::Form1 withHand(p.services());
    withHand.Form_Load();
    ASSERT_TRUE(withHand.handPointer().has_value());
    EXPECT_FALSE(withHand.handPointer()->pixmap().isNull());
}

TEST_F(Startup, PointerShowsHandOverButtonsAndArrowOverFrameAndWindowButNeverReplacesHourglass)
{
    loadedForm();
    moveOver(form.PushButton1);
    EXPECT_EQ(form.mousePointer(), MainWindow::HandPointer);
    moveOver(form.Frame1);
    EXPECT_EQ(form.mousePointer(), MainWindow::DefaultPointer);
    // A button inside the frame still gets the hand, so the rule follows the widget under the
    // mouse, not its parent.
    moveOver(form.PushButton3); // inside the frame
    EXPECT_EQ(form.mousePointer(), MainWindow::HandPointer);
    moveOver(&form);
    EXPECT_EQ(form.mousePointer(), MainWindow::DefaultPointer);

    // Once the hourglass is set, moving over any widget leaves it in place, and the real Qt cursor
    // is the wait cursor.
    form.setMousePointer(MainWindow::Hourglass);
    for (QWidget* w :
         {static_cast<QWidget*>(form.PushButton2), static_cast<QWidget*>(form.Frame1), static_cast<QWidget*>(&form)}) {
        moveOver(w);
        EXPECT_EQ(form.mousePointer(), MainWindow::Hourglass);
    }
    EXPECT_EQ(form.cursor().shape(), Qt::WaitCursor);
}

TEST_F(Startup, EveryChangeOfTheFolderFieldIsStored)
{
    loadedForm();
    // Both a set and a clear are written at once, so the setting follows the field without any
    // explicit save.
    form.Text1->setText(QStringLiteral("/tmp/out"));
    EXPECT_EQ(platform.settings.value(QStringLiteral("Text1")), QStringLiteral("/tmp/out"));
    form.Text1->clear();
    EXPECT_EQ(platform.settings.value(QStringLiteral("Text1")), QString());
}

TEST_F(Startup, FolderFieldThatCannotBeStoredIsReported)
{
    loadedForm();
    // Writes fail only after start-up, so the single report comes from the change handler, whose
    // message names Text1_Change.
    platform.settings.failWrites = true;
    form.Text1->setText(QStringLiteral("/tmp/out"));
    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_TRUE(platform.runtime.messages.front().text.startsWith(
        QStringLiteral("The settings could not be written.\r\nin Quillmere2021/08/31.Form1.Text1_Change at line 0")));
}

TEST_F(Startup, ClosingTheWindowEndsTheProgram)
{
    loadedForm();
    form.show();
    form.close();
    // Closing the shown window must mark the program as ended in the fake runtime.
    EXPECT_TRUE(platform.runtime.programEnded);
}
