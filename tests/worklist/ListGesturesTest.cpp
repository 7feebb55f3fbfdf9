// Gestures on the real workbook list of the main window: presses, moves and releases that carry
// an entry, double-clicks, key presses and "Clear List", with the list's content and selection
// checked after each step.
#include "app/Form1.h"
#include "platform/WorkbookListWidget.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace plotvane::app {
namespace {

using namespace Qt::StringLiterals;
using platform::ListView;
using platform::MainWindow;

// Each test gets a fresh FakePlatform and a Form1 built on its services. The list has 1-based
// indices throughout, while the Qt item calls below are 0-based.
class ListGesturesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The program folder is where the carry pointer picture is looked for.
        // WithoutTheCarryPointerPictureEntriesStillMove points it at an empty folder instead, and
        // a press then leaves the arrow pointer.
        platform.runtime.folder = QStringLiteral(PLOTVANE_PROGRAM_DIR);
        // DraggingToTheBottomScrollsTheListOneEntryAtATime moves this to y 700 so that a drag
        // scrolls.
        platform.runtime.cursor = QPoint(400, 330); // a screen height at which nothing scrolls
        list()->addColumn(u"Excel File(s)"_s);
        form.show();
        // Item rectangles and hit tests need a laid-out, shown window, so the test stops here if
        // the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    platform::WorkbookListWidget* list() { return form.ListView1; }
    QWidget* viewport() { return form.ListView1->viewport(); }

    // Entry N holds /data/bookN.xlsx until a gesture moves it, so expected orders can be written
    // as book numbers.
    void fill(int count)
    {
        for (int i = 1; i <= count; ++i)
            list()->add(QStringLiteral("/data/book%1.xlsx").arg(i));
    }

    QStringList entries()
    {
        QStringList texts;
        for (int i = 1; i <= list()->count(); ++i)
            texts.append(list()->text(i));
        return texts;
    }

    // Builds an expected list order from book numbers, e.g. {2, 1, 3} gives book2, book1, book3.
    static QStringList paths(std::initializer_list<int> numbers)
    {
        QStringList result;
        for (int n : numbers)
            result.append(QStringLiteral("/data/book%1.xlsx").arg(n));
        return result;
    }

    // Converts the 1-based list index to Qt's 0-based item and returns its centre in viewport
    // coordinates, where mouse events are delivered.
    QPoint centreOf(int index) { return list()->visualItemRect(list()->topLevelItem(index - 1)).center(); }

    void press(int index) { QTest::mousePress(viewport(), Qt::LeftButton, {}, centreOf(index)); }
    void release(int index) { QTest::mouseRelease(viewport(), Qt::LeftButton, {}, centreOf(index)); }

    /// A double-click as the window system delivers it: press, release, double-click, release.
    void doubleClick(int index)
    {
        press(index);
        release(index);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centreOf(index));
        release(index);
    }

    /// Moves the pointer with the left button held to \a position in the list.
    void dragTo(const QPoint& position)
    {
        // The changed button is NoButton because a move changes none, and the held buttons are
        // LeftButton, which marks the move as a drag. sendEvent delivers it synchronously, so the
        // list has already reacted when dragTo returns.
        QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(viewport()->mapToGlobal(position)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
    }
    void dragTo(int index) { dragTo(centreOf(index)); }

    // Declared before form because members are built in declaration order and form's initializer
    // calls platform.services().
    test::FakePlatform platform;
    Form1 form{platform.services()};
};

// Each move onto the next entry swaps the carried entry one place down, and the selection follows
// it. Release ends the carry and restores the arrow, but leaves the order as it is.
TEST_F(ListGesturesTest, DraggingTheFirstEntryDownMovesItEntryByEntry)
{
    fill(5);
    press(1);
    EXPECT_EQ(list()->selectedIndex(), 1);
    EXPECT_EQ(list()->mousePointer(), ListView::CustomPointer);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::BitmapCursor);
    dragTo(2);
    EXPECT_EQ(entries(), paths({2, 1, 3, 4, 5}));
    EXPECT_EQ(list()->selectedIndex(), 2);
    dragTo(3);
    EXPECT_EQ(entries(), paths({2, 3, 1, 4, 5}));
    EXPECT_EQ(list()->selectedIndex(), 3);
    dragTo(4);
    EXPECT_EQ(entries(), paths({2, 3, 4, 1, 5}));
    EXPECT_EQ(list()->selectedIndex(), 4);
    release(4);
    EXPECT_EQ(entries(), paths({2, 3, 4, 1, 5}));
    EXPECT_EQ(list()->selectedIndex(), 4);
    EXPECT_EQ(list()->mousePointer(), ListView::ArrowPointer);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::ArrowCursor);

    // Moving afterwards without the button carries nothing.
    QTest::mouseMove(viewport(), centreOf(5));
    EXPECT_EQ(entries(), paths({2, 3, 4, 1, 5}));
}

// Dragging book4 onto itself changes nothing. Dragging it to 3 and then 2 gives 1,4,2,3, and back
// to 3 gives 1,2,4,3. A move onto empty space below the entries neither moves it nor loses the
// selection.
TEST_F(ListGesturesTest, DraggingUpAndBackOverTheCarriedEntryKeepsTheOrderConsistent)
{
    fill(4);
    press(4);
    dragTo(4);
    EXPECT_EQ(entries(), paths({1, 2, 3, 4}));
    dragTo(3);
    dragTo(2);
    EXPECT_EQ(entries(), paths({1, 4, 2, 3}));
    dragTo(3);
    EXPECT_EQ(entries(), paths({1, 2, 4, 3}));
    EXPECT_EQ(list()->selectedIndex(), 3);
    dragTo(QPoint(centreOf(4).x(), viewport()->height() - 1)); // below the entries
    release(3);
    EXPECT_EQ(entries(), paths({1, 2, 4, 3}));
    EXPECT_EQ(list()->selectedIndex(), 3);
}

// With 40 entries the list does not fit. Each step drags book1 onto the lowest visible entry, and
// the list must scroll so the entry after it is fully visible, letting the carry go past entry 12.
TEST_F(ListGesturesTest, DraggingToTheBottomScrollsTheListOneEntryAtATime)
{
    fill(40);
    platform.runtime.cursor = QPoint(400, 700); // below the lower screen height
    press(1);
    int carried = 1;
    for (int step = 0; step < 12; ++step) {
        // Two pixels above the viewport's bottom edge and near its left edge, so the hit lands on
        // the lowest row shown.
        const int lowest = list()->hitTest(QPoint(5, viewport()->height() - 2));
        ASSERT_GT(lowest, carried);
        dragTo(lowest);
        carried = lowest;
        ASSERT_EQ(list()->text(carried), u"/data/book1.xlsx"_s);
        ASSERT_EQ(list()->selectedIndex(), carried);
        // topLevelItem is 0-based, so passing carried gives the entry just after the carried one.
        const QRect next = list()->visualItemRect(list()->topLevelItem(carried));
        ASSERT_TRUE(viewport()->rect().contains(next)) << "entry " << carried + 1 << " is shown in full";
    }
    release(carried);
    EXPECT_GT(carried, 12);
    EXPECT_EQ(list()->count(), 40);
}

TEST_F(ListGesturesTest, WithoutTheCarryPointerPictureEntriesStillMove)
{
    test::TempDir emptyProgramFolder;
    platform.runtime.folder = emptyProgramFolder.path();
    fill(3);
    press(1);
    EXPECT_EQ(list()->mousePointer(), ListView::ArrowPointer);
    dragTo(2);
    release(2);
    EXPECT_EQ(entries(), paths({2, 1, 3}));
    // A missing picture shows no message; the gesture just goes on with the arrow pointer.
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

// After book2 is removed, the selection stays at index 2, which now holds book3. The second
// double-click at index 3 removes book4, and the selection is again 2.
TEST_F(ListGesturesTest, DoubleClickRemovesTheEntryClicked)
{
    fill(4);
    doubleClick(2);
    EXPECT_EQ(entries(), paths({1, 3, 4}));
    EXPECT_EQ(list()->selectedIndex(), 2);
    EXPECT_EQ(list()->mousePointer(), ListView::ArrowPointer);
    doubleClick(3);
    EXPECT_EQ(entries(), paths({1, 3}));
    EXPECT_EQ(list()->selectedIndex(), 2);
}

TEST_F(ListGesturesTest, DoubleClickBelowTheEntriesRemovesNothing)
{
    fill(3);
    list()->setSelected(2);
    const QPoint below(centreOf(3).x(), viewport()->height() - 2);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, below);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, below);
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(entries(), paths({1, 2, 3}));
    // The press on empty space clears the selection, so the stored index goes from 2 to 0.
    EXPECT_EQ(list()->selectedIndex(), 0) << "a click on no entry selects none";
}

// name becomes the test name suffix through the generator lambda in INSTANTIATE_TEST_SUITE_P.
// removes says whether the selected entry should be gone afterwards.
struct KeyCase
{
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool removes;
};

class ListKeyTest : public ListGesturesTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(ListKeyTest, OnlyDeleteWhateverTheModifiersRemovesTheSelectedEntry)
{
    const KeyCase& c = GetParam();
    fill(3);
    list()->setSelected(2);
    list()->setFocus();
    QTest::keyClick(list(), c.key, c.modifiers);
    if (c.removes) {
        EXPECT_EQ(entries(), paths({1, 3}));
        EXPECT_EQ(list()->selectedIndex(), 2);
    } else {
        EXPECT_EQ(entries(), paths({1, 2, 3}));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, ListKeyTest,
                         ::testing::Values(KeyCase{"Delete", Qt::Key_Delete, Qt::NoModifier, true},
                                           KeyCase{"ShiftDelete", Qt::Key_Delete, Qt::ShiftModifier, true},
                                           KeyCase{"CtrlDelete", Qt::Key_Delete, Qt::ControlModifier, true},
                                           KeyCase{"Backspace", Qt::Key_Backspace, Qt::NoModifier, false},
                                           KeyCase{"Period", Qt::Key_Period, Qt::NoModifier, false},
                                           KeyCase{"Minus", Qt::Key_Minus, Qt::NoModifier, false},
                                           KeyCase{"LetterX", Qt::Key_X, Qt::NoModifier, false},
                                           KeyCase{"Space", Qt::Key_Space, Qt::NoModifier, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Delete at index 2 removes book2 and then book3, which moved up into that index. With no entry
// left at 2, the selection falls back to 1. The last Delete, on an empty list, must neither fail
// nor show a message.
TEST_F(ListGesturesTest, RepeatedDeleteEmptiesTheListFromTheSelectionDown)
{
    fill(3);
    list()->setSelected(2);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Delete);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_EQ(entries(), paths({1}));
    EXPECT_EQ(list()->selectedIndex(), 1);
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_TRUE(entries().isEmpty());
    QTest::keyClick(list(), Qt::Key_Delete);
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

// While the window shows the hourglass, Delete, double-click and Clear List (PushButton8) all
// leave the list and the pointer alone. The same button empties the list once the default pointer
// is back.
TEST_F(ListGesturesTest, ABusyWindowRefusesDeleteDoubleClickAndClearList)
{
    fill(3);
    list()->setSelected(1);
    form.setMousePointer(MainWindow::Hourglass);
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Delete);
    doubleClick(2);
    form.PushButton8->click();
    EXPECT_EQ(entries(), paths({1, 2, 3}));
    EXPECT_EQ(form.mousePointer(), MainWindow::Hourglass);

    form.setMousePointer(MainWindow::DefaultPointer);
    form.PushButton8->click();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ListGesturesTest, ClearListLeavesTheRestOfTheWindowAsItWas)
{
    fill(25);
    form.setOutputFolderText(u"/home/user/Charts/"_s);
    form.PushButton8->click();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(form.outputFolderText(), u"/home/user/Charts/"_s);
    // "Progress Bar" is the bar's resting text, which Clear List does not reset or change.
    EXPECT_EQ(form.progressBar().text(), u"Progress Bar"_s);
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

} // namespace
} // namespace plotvane::app
