#pragma once

#include <QPoint>
#include <QString>

namespace plotvane::platform {
class ListView;
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// Editing of the workbook list by mouse and keyboard: removal, clearing and reordering. Holds
/// the reordering state of the main window for as long as the window lives.
///
/// Reordering: a press anywhere in the list arms it until the next release; a click on an entry
/// names the carried entry; while armed, every pointer move over another entry with a different
/// path trades the two entries' paths, selects the carried one at its new place and scrolls the
/// list by one entry when the pointer is near the screen heights ScrollUpBelow / ScrollDownFrom.
///
/// Removal and clearing do nothing while the window is busy (hourglass pointer); reordering does
/// not look at the busy state.
class ListEditor
{
public:
    /// Location tag of "Clear List" in error reports.
    static inline const QString ClearListTag = QStringLiteral("in Quillmere2021/08/31.Form1.PushButton8_Click ");
    /// File name of the list's pointer while an entry is carried, in the program folder.
    static inline const QString CarryPointerFile = QStringLiteral("drag.ico");
    /// Screen heights (pixels) of the reordering scroll: above the first the list shows the
    /// entry before the one just traded, from the second on it shows the entry after it.
    static constexpr int ScrollUpBelow = 305;
    static constexpr int ScrollDownFrom = 365;

    ListEditor(platform::Services& services, platform::MainWindow& window);

    /// A press anywhere in the list: arms reordering.
    void MouseDown();
    /// A release in the list: disarms reordering and shows the arrow again.
    void MouseUp();
    /// A click on entry \a index: shows the carry pointer and carries the selected entry (the
    /// clicked one when none is selected). A pointer picture that cannot be loaded leaves the
    /// arrow; the entry is carried all the same.
    void ItemClick(int index);
    /// A pointer move to \a position (the list's own pixels): takes back the buttons' hand pointer
    /// and, while armed, moves the carried entry to the entry under the pointer.
    void MouseMove(const QPoint& position);
    /// A key press: the Delete key (46), whatever the modifiers, removes the selected entry.
    void KeyDown(int keyCode);
    /// A double-click anywhere in the list removes the selected entry.
    void DblClick();
    /// "Clear List": removes every entry unless the window is busy. Errors are reported with
    /// ClearListTag.
    void ClearList();

    /// The position of the carried entry, or 0 when none is carried.
    int carriedIndex() const { return m_carried; }
    bool reorderArmed() const { return m_reorderArmed; }

private:
    platform::ListView& list();
    void removeSelected();
    void moveCarriedTo(int hovered);
    void scrollNear(int traded);

    platform::Services& m_services;
    platform::MainWindow& m_window;
    bool m_reorderArmed = false;
    /// The carried entry by position. Trading places moves it to the hovered position; removals
    /// made here keep it on the same entry, and removing the entry itself carries none.
    int m_carried = 0;
};

} // namespace plotvane::worklist
