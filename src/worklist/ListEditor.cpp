#include "worklist/ListEditor.h"

#include "platform/MainWindow.h"
#include "platform/Services.h"

namespace plotvane::worklist {

ListEditor::ListEditor(platform::Services& services, platform::MainWindow& window)
    : m_services(services)
    , m_window(window)
{
}

void ListEditor::MouseDown() {}
void ListEditor::MouseUp() {}
void ListEditor::ItemClick(int) {}

void ListEditor::MouseMove(const QPoint&)
{
    // The list shows the arrow unless the window is busy.
    if (!m_window.isBusy())
        m_window.setMousePointer(platform::MainWindow::DefaultPointer);
}

void ListEditor::KeyDown(int) {}
void ListEditor::DblClick() {}
void ListEditor::ClearList() {}

} // namespace plotvane::worklist
