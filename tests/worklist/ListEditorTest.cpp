// The list editing rules on a list held in memory: reordering with its trades and scrolling,
// removal, clearing and the busy window. The gestures on the real list control are tested in
// ListGesturesTest.cpp.
#include "worklist/ListEditor.h"

#include "platform/ErrorReport.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace plotvane::worklist {
namespace {

using namespace Qt::StringLiterals;

using platform::ListView;
using platform::MainWindow;
using test::FakeMainWindow;
using test::FakePlatform;

/// Screen height at which reordering never scrolls.
constexpr int QuietHeight = 330;

class ListEditorTest : public ::testing::Test
{
protected:
    void fill(int count)
    {
        for (int i = 1; i <= count; ++i)
            window.list.add(QStringLiteral("/data/book%1.xlsx").arg(i));
    }

    /// A press on entry \a index: the control selects it, then reports the press and the click.
    void pressOn(int index)
    {
        window.list.selected = index;
        editor.MouseDown();
        editor.ItemClick(index);
    }

    /// A move with the button held to entry \a index (the memory list has entries 10 pixels high),
    /// the pointer at the screen height \a screenY.
    void moveOver(int index, int screenY = QuietHeight)
    {
        platform.runtime.cursor = QPoint(200, screenY);
        editor.MouseMove(QPoint(5, (index - 1) * 10 + 5));
    }

    QStringList paths(std::initializer_list<int> numbers) const
    {
        QStringList result;
        for (int n : numbers)
            result.append(QStringLiteral("/data/book%1.xlsx").arg(n));
        return result;
    }

    FakePlatform platform;
    platform::Services services = platform.services();
    FakeMainWindow window;
    ListEditor editor{services, window};
};

TEST_F(ListEditorTest, CarryingTheFirstEntryDownTradesPlacesWithEachEntryPassed)
{
    fill(5);
    pressOn(1);
    moveOver(2);
    EXPECT_EQ(window.list.items, paths({2, 1, 3, 4, 5}));
    EXPECT_EQ(window.list.selected, 2);
    moveOver(3);
    EXPECT_EQ(window.list.items, paths({2, 3, 1, 4, 5}));
    EXPECT_EQ(window.list.selected, 3);
    moveOver(4);
    EXPECT_EQ(window.list.items, paths({2, 3, 4, 1, 5}));
    EXPECT_EQ(window.list.selected, 4);
    editor.MouseUp();
    moveOver(5);
    EXPECT_EQ(window.list.items, paths({2, 3, 4, 1, 5})) << "a released button carries nothing";
    EXPECT_TRUE(window.list.ensureVisibleCalls.isEmpty());
}

TEST_F(ListEditorTest, AMoveThatJumpsSeveralEntriesTradesOnlyTheTwoEnds)
{
    fill(5);
    pressOn(1);
    moveOver(4);
    EXPECT_EQ(window.list.items, paths({4, 2, 3, 1, 5}));
    EXPECT_EQ(window.list.selected, 4);
}

TEST_F(ListEditorTest, RestingOnTheCarriedEntryOrAnEqualPathTradesNothing)
{
    window.list.items = {QStringLiteral("/a.xlsx"), QStringLiteral("/b.xlsx"), QStringLiteral("/b.xlsx")};
    pressOn(1);
    moveOver(1);
    EXPECT_EQ(window.list.items, (QStringList{u"/a.xlsx"_s, u"/b.xlsx"_s, u"/b.xlsx"_s}));
    pressOn(2);
    moveOver(3, 400);
    EXPECT_EQ(window.list.items, (QStringList{u"/a.xlsx"_s, u"/b.xlsx"_s, u"/b.xlsx"_s}));
    EXPECT_EQ(window.list.selected, 2);
    EXPECT_TRUE(window.list.ensureVisibleCalls.isEmpty()) << "a move that trades nothing never scrolls";
}

TEST_F(ListEditorTest, MovesWithoutAPressOrAwayFromEntriesChangeNothing)
{
    fill(3);
    window.list.selected = 1;
    editor.ItemClick(1);
    moveOver(2); // never pressed
    editor.MouseDown();
    editor.MouseMove(QPoint(5, 500)); // below the last entry
    EXPECT_EQ(window.list.items, paths({1, 2, 3}));
}

struct ScrollCase
{
    const char* name;
    int count;
    int carried;
    int hovered;
    int screenY;
    QList<int> shown; ///< entries made visible, in order
};

class ReorderScrollTest : public ListEditorTest, public ::testing::WithParamInterface<ScrollCase>
{};

TEST_P(ReorderScrollTest, ScrollsByOneEntryNearTheScreenHeights)
{
    const ScrollCase& c = GetParam();
    fill(c.count);
    pressOn(c.carried);
    moveOver(c.hovered, c.screenY);
    EXPECT_EQ(window.list.ensureVisibleCalls, c.shown);
    EXPECT_EQ(window.list.text(c.hovered), QStringLiteral("/data/book%1.xlsx").arg(c.carried));
}

INSTANTIATE_TEST_SUITE_P(Heights, ReorderScrollTest,
                         ::testing::Values(ScrollCase{"OntoFirstAbove305ShowsNothing", 6, 2, 1, 304, {}},
                                           ScrollCase{"OntoFifthAbove305ShowsFourth", 6, 4, 5, 304, {4}},
                                           ScrollCase{"AtTopOfScreen", 6, 4, 3, 0, {2}},
                                           ScrollCase{"At305NoScroll", 6, 2, 3, 305, {}},
                                           ScrollCase{"At364NoScroll", 6, 2, 3, 364, {}},
                                           ScrollCase{"OntoLastFrom365ShowsNothing", 6, 5, 6, 365, {}},
                                           ScrollCase{"OntoThirdFrom365ShowsFourth", 6, 2, 3, 365, {4}},
                                           ScrollCase{"UpwardsFrom365ShowsTheNextEntry", 6, 5, 2, 900, {3}}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ListEditorTest, ClickShowsTheCarryPointerAndReleaseTheArrow)
{
    fill(2);
    pressOn(2);
    EXPECT_EQ(window.list.pointer, ListView::CustomPointer);
    EXPECT_EQ(window.list.pointerIcon, u"/opt/plotvane/drag.ico"_s);
    EXPECT_EQ(editor.carriedIndex(), 2);
    editor.MouseUp();
    EXPECT_EQ(window.list.pointer, ListView::ArrowPointer);
    EXPECT_EQ(editor.carriedIndex(), 2) << "the release keeps the carried entry";
}

TEST_F(ListEditorTest, PointerMovesTakeBackTheHandButNotTheHourglass)
{
    fill(1);
    window.pointer = MainWindow::HandPointer;
    editor.MouseMove(QPoint(5, 5));
    EXPECT_EQ(window.pointer, MainWindow::DefaultPointer);
    window.pointer = MainWindow::Hourglass;
    editor.MouseMove(QPoint(5, 5));
    EXPECT_EQ(window.pointer, MainWindow::Hourglass);
}

TEST_F(ListEditorTest, ReorderingWorksWhileTheWindowIsBusy)
{
    fill(3);
    window.pointer = MainWindow::Hourglass;
    pressOn(1);
    moveOver(2);
    EXPECT_EQ(window.list.items, paths({2, 1, 3}));
}

struct KeyCase
{
    const char* name;
    int keyCode;
    bool removes;
};

class RemoveKeyTest : public ListEditorTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(RemoveKeyTest, OnlyTheDeleteKeyRemovesTheSelectedEntry)
{
    fill(3);
    window.list.selected = 2;
    editor.KeyDown(GetParam().keyCode);
    EXPECT_EQ(window.list.items, GetParam().removes ? paths({1, 3}) : paths({1, 2, 3}));
    EXPECT_EQ(window.list.selected, 2);
}

INSTANTIATE_TEST_SUITE_P(Keys, RemoveKeyTest,
                         ::testing::Values(KeyCase{"Delete", 46, true}, KeyCase{"Backspace", 8, false},
                                           KeyCase{"LetterD", 'D', false}, KeyCase{"Insert", 45, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(ListEditorTest, DeleteAndDoubleClickRemoveTheSelectedEntryNotTheOneUnderThePointer)
{
    fill(4);
    window.list.selected = 3;
    editor.DblClick();
    EXPECT_EQ(window.list.items, paths({1, 2, 4}));
    EXPECT_EQ(window.list.selected, 3) << "the next entry takes over the selection";
    editor.KeyDown(46);
    EXPECT_EQ(window.list.items, paths({1, 2}));
    EXPECT_EQ(window.list.selected, 2) << "after the last entry, the new last one is selected";
}

TEST_F(ListEditorTest, RemovalDoesNothingOnAnEmptyListWithoutSelectionOrWhileBusy)
{
    editor.KeyDown(46);
    editor.DblClick();
    EXPECT_TRUE(window.list.items.isEmpty());

    fill(3);
    window.list.selected = 0;
    editor.KeyDown(46);
    editor.DblClick();
    EXPECT_EQ(window.list.items, paths({1, 2, 3})) << "nothing selected: nothing removed";

    window.list.selected = 1;
    window.pointer = MainWindow::Hourglass;
    editor.KeyDown(46);
    editor.DblClick();
    editor.ClearList();
    EXPECT_EQ(window.list.items, paths({1, 2, 3}));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(ListEditorTest, ACarriedEntryThatWasRemovedIsCarriedNoMore)
{
    fill(4);
    pressOn(2);
    editor.MouseUp();
    editor.KeyDown(46); // removes the carried entry 2
    ASSERT_EQ(window.list.items, paths({1, 3, 4}));
    editor.MouseDown(); // a press away from any entry brings no click
    moveOver(3);
    EXPECT_EQ(window.list.items, paths({1, 3, 4}));
}

TEST_F(ListEditorTest, TheCarriedEntryStaysTheSameWhenAnEarlierOneIsRemoved)
{
    fill(4);
    pressOn(3);
    editor.MouseUp();
    window.list.selected = 1;
    editor.DblClick();
    ASSERT_EQ(window.list.items, paths({2, 3, 4}));
    editor.MouseDown(); // a press away from any entry carries the entry last carried
    moveOver(3);
    EXPECT_EQ(window.list.items, paths({2, 4, 3}));
}

TEST_F(ListEditorTest, ClearListEmptiesTheListAndNothingElse)
{
    fill(3);
    window.outputFolder = QStringLiteral("/out/");
    window.progress.setText(QStringLiteral("Progress Bar"));
    pressOn(2);
    editor.MouseUp();
    editor.ClearList();
    EXPECT_TRUE(window.list.items.isEmpty());
    EXPECT_EQ(window.outputFolder, u"/out/"_s);
    EXPECT_EQ(window.progress.text(), u"Progress Bar"_s);
    EXPECT_EQ(window.pointer, MainWindow::DefaultPointer);
    EXPECT_TRUE(platform.runtime.messages.isEmpty());

    // Entries added afterwards are not carried by a press away from them.
    fill(3);
    editor.MouseDown();
    moveOver(1);
    EXPECT_EQ(window.list.items, paths({1, 2, 3}));
}

/// A list whose clearing fails, as a control might when it is being torn down.
class FailingClearList : public test::MemoryListView
{
public:
    void clear() override { throw Error(QStringLiteral("Method 'Clear' of object 'IListItems' failed")); }
};

class FailingClearWindow : public FakeMainWindow
{
public:
    FailingClearList failing;
    ListView& workbookList() override { return failing; }
};

TEST(ClearListFailure, IsReportedWithTheButtonsLocationTag)
{
    FakePlatform platform;
    platform::Services services = platform.services();
    FailingClearWindow window;
    ListEditor editor(services, window);
    editor.ClearList();
    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages[0].text,
              errorReportText(u"Method 'Clear' of object 'IListItems' failed"_s,
                              u"in Quillmere2021/08/31.Form1.PushButton8_Click "_s, 102));
    EXPECT_EQ(platform.runtime.messages[0].title, u"Application Error"_s);
}

} // namespace
} // namespace plotvane::worklist
