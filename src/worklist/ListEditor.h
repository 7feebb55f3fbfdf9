#pragma once

#include <QPoint>

namespace plotvane::platform {
class MainWindow;
struct Services;
} // namespace plotvane::platform

namespace plotvane::worklist {

/// Editing of the workbook list by mouse and keyboard: removal, clearing and reordering. Holds
/// the reordering state of the main window.
class ListEditor
{
public:
    ListEditor(platform::Services& services, platform::MainWindow& window);

    void MouseDown();
    void MouseUp();
    void ItemClick(int index);
    void MouseMove(const QPoint& position);
    void KeyDown(int keyCode);
    void DblClick();
    /// "Clear List".
    void ClearList();

private:
    platform::Services& m_services;
    platform::MainWindow& m_window;
};

} // namespace plotvane::worklist
