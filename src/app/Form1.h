#pragma once

#include "platform/MainWindow.h"
#include "platform/QtControls.h"
#include "platform/Services.h"

#include <QCursor>
#include <QWidget>

#include <memory>
#include <optional>

class QGroupBox;
#include <QMimeData>
class QLineEdit;

class QPushButton;

namespace plotvane::platform {
class WorkbookListWidget;
}

namespace plotvane::worklist {
class ListEditor;
}

namespace plotvane::app {

/// The main window: the workbook list, the buttons, the output-folder frame and the progress bar,
/// laid out at fixed positions on a 536 x 380 client area. Its controls carry their designer
/// names as object names. Form_Load() runs the start-up sequence before the window is shown.
class Form1 : public QWidget, public platform::MainWindow
{
    Q_OBJECT

public:
    /// Location tag of the start-up sequence in error reports.
    static inline const QString FormLoadTag = QStringLiteral("in Quillmere2021/08/31.Form1.Form_Load ");

    explicit Form1(platform::Services services, QWidget* parent = nullptr);
    ~Form1() override;

    /// The start-up sequence. Ends the program when no spreadsheet host can be started.
    void Form_Load();
    /// Runs when the window closes: ends the program at once.
    void Form_Unload();

    /// Moves the window to the centre of the screen, shown or not.
    void placeCentered();
    /// Shows the window centred on the screen.
    void showCentered();

    // MainWindow
    int mousePointer() const override { return m_mousePointer; }
    void setMousePointer(int pointer) override;
    platform::ListView& workbookList() override;
    platform::ProgressBar& progressBar() override { return *m_progress; }
    QString outputFolderText() const override;
    void setOutputFolderText(const QString& text) override;

    /// The custom pointer loaded at start-up, if any.
    const std::optional<QCursor>& handPointer() const { return m_handPointer; }

    platform::WorkbookListWidget* ListView1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    platform::LabelledProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton8 = nullptr;
    QPushButton* PushButton9 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void setTabOrder();
    void connectHandlers();

    void OpenHomePageAtRandom();
    void loadHandPointer(const QString& path);

    /// Pointer rule of the buttons (hand) and of the window surface and frame (arrow): a busy
    /// window keeps its hourglass.
    void PushButton_MouseMove();
    void Form_MouseMove();
    void Frame1_MouseMove();
    void showPointer(int pointer);

    // Click handlers; each hands over to the subsystem that owns the command.
    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton8_Click();
    void PushButton9_Click();
    void Text1_Change();
    /// Drags and drops over the output-folder field; true when the event was handled here.
    bool Text1_DragEvent(QEvent* event);

    // Events of the workbook list.
    void ListView1_MouseDown();
    void ListView1_MouseUp();
    void ListView1_ItemClick(int index);
    void ListView1_MouseMove(const QPoint& position);
    void ListView1_KeyDown(int keyCode);
    void ListView1_DblClick();
    void ListView1_OLEDragOver(const QMimeData* mime, bool* accept);
    void ListView1_OLEDragDrop(const QMimeData* mime);

    /// Runs a list handler, which has no trap of its own: an error is reported, never lost.
    template <typename Handler>
    void runUntrapped(const char* handlerName, Handler&& handler);

    platform::Services m_services;
    std::unique_ptr<platform::QtProgressBar> m_progress;
    std::unique_ptr<worklist::ListEditor> m_listEditor;
    std::optional<QCursor> m_handPointer;
    int m_mousePointer = DefaultPointer;
};

} // namespace plotvane::app
