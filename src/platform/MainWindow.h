#pragma once

#include <QString>

namespace plotvane::platform {

class ListView;
class ProgressBar;

/// What the program's procedures need of the main window, without its widgets: the window-wide
/// pointer (which doubles as the busy flag), the workbook list, the output-folder field and the
/// progress bar.
class MainWindow
{
public:
    /// Values of the window-wide pointer.
    enum Pointer { DefaultPointer = 0, Hourglass = 11, HandPointer = 99 };

    virtual ~MainWindow() = default;

    virtual int mousePointer() const = 0;
    virtual void setMousePointer(int pointer) = 0;
    /// True while a long command runs: the pointer shows the hourglass.
    bool isBusy() const { return mousePointer() == Hourglass; }

    virtual ListView& workbookList() = 0;
    virtual ProgressBar& progressBar() = 0;

    /// The text of the output-folder field. Setting it runs the field's change handler.
    virtual QString outputFolderText() const = 0;
    virtual void setOutputFolderText(const QString& text) = 0;
};

} // namespace plotvane::platform
