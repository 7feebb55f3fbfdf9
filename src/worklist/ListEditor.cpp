#include "worklist/ListEditor.h"

#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"

#include <algorithm>

namespace plotvane::worklist {

using platform::ListView;

ListEditor::ListEditor(platform::Services& services, platform::MainWindow& window)
    : m_services(services)
    , m_window(window)
{}

ListView& ListEditor::list()
{
    return m_window.workbookList();
}

void ListEditor::MouseDown()
{
    m_reorderArmed = true;
}

void ListEditor::MouseUp()
{
    m_reorderArmed = false;
    list().setMousePointer(ListView::ArrowPointer);
}

void ListEditor::ItemClick(int index)
{
    const QString pointerFile = m_services.runtime.programFolder() + u'/' + CarryPointerFile;
    try {
        list().setMousePointer(ListView::CustomPointer, pointerFile);
    } catch (const Error&) {
        // The carry pointer is decoration: without its picture the list keeps the arrow and the
        // entry is carried all the same.
        list().setMousePointer(ListView::ArrowPointer);
    }
    const int selected = list().selectedIndex();
    m_carried = selected > 0 ? selected : index;
}

void ListEditor::MouseMove(const QPoint& position)
{
    // Takes back the hand pointer the buttons show while hovered; a busy window keeps its hourglass.
    if (!m_window.isBusy())
        m_window.setMousePointer(platform::MainWindow::DefaultPointer);
    if (!m_reorderArmed)
        return;
    const int hovered = list().hitTest(position);
    if (hovered == 0 || m_carried == 0 || m_carried > list().count())
        return;
    // Covers the carried entry itself and any entry with the same path: those never trade places.
    if (list().text(hovered) == list().text(m_carried))
        return;
    moveCarriedTo(hovered);
    scrollNear(hovered);
}

void ListEditor::moveCarriedTo(int hovered)
{
    ListView& entries = list();
    const QString carriedText = entries.text(m_carried);
    entries.setText(m_carried, entries.text(hovered));
    entries.setText(hovered, carriedText);
    entries.setSelected(hovered);
    m_carried = hovered;
}

void ListEditor::scrollNear(int traded)
{
    const int screenY = m_services.runtime.cursorPos().y();
    if (screenY < ScrollUpBelow) {
        if (traded >= 2)
            list().ensureVisible(traded - 1);
    } else if (screenY >= ScrollDownFrom) {
        if (traded + 1 <= list().count())
            list().ensureVisible(traded + 1);
    }
}

void ListEditor::KeyDown(int keyCode)
{
    constexpr int DeleteKey = 46;
    if (keyCode == DeleteKey)
        removeSelected();
}

void ListEditor::DblClick()
{
    removeSelected();
}

void ListEditor::removeSelected()
{
    if (m_window.isBusy())
        return;
    ListView& entries = list();
    if (entries.count() <= 0)
        return;
    // With entries listed but none selected there is nothing the user pointed at: remove nothing.
    const int selected = entries.selectedIndex();
    if (selected == 0)
        return;
    entries.remove(selected);

    if (m_carried == selected)
        m_carried = 0;
    else if (m_carried > selected)
        --m_carried;

    // The entry that moved into the removed one's place (or the new last entry) takes over the
    // selection, so that repeated presses of Delete go on down the list.
    if (entries.count() > 0)
        entries.setSelected(std::min(selected, entries.count()));
}

void ListEditor::ClearList()
{
    ErrorTrap trap(m_services.runtime, ClearListTag);
    bool busy = false;
    trap.step(100, [&] { busy = m_window.isBusy(); });
    if (busy)
        return;
    trap.step(102, [&] {
        // No entry is left to carry; a later press away from any entry must not carry a newcomer.
        m_carried = 0;
        list().clear();
    });
}

} // namespace plotvane::worklist
