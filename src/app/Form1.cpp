#include "app/Form1.h"

#include "app/WindowHelpers.h"
#include "export/BatchRun.h"
#include "export/HostChecks.h"
#include "outfolder/OutputFolder.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/ListView.h"
#include "platform/Maker.h"
#include "platform/PointerImage.h"
#include "platform/RuntimeServices.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/WorkbookListWidget.h"
#include "samples/SampleFiles.h"
#include "worklist/AddAllFiles.h"
#include "worklist/AddFiles.h"
#include "worklist/DropFiles.h"
#include "worklist/ListEditor.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace plotvane::app {

namespace {

/// Places \a control at a designed position given in twips.
void place(QWidget* control, int left, int top, int width, int height)
{
    control->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

QFont arialBold(double points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(arialBold(11.25));
    button->setMouseTracking(true);
    button->setAutoDefault(false);
    return button;
}

const QString ListToolTip = QStringLiteral(
    "Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal "
    "full names.");

} // namespace

Form1::Form1(platform::Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(twipsToPixels(8040), twipsToPixels(5700));
    setFont(arialBold(9));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setMouseTracking(true);

    createControls();
    m_listEditor = std::make_unique<worklist::ListEditor>(m_services, *this);
    setTabOrder();
    connectHandlers();
    // The list is first in the focus order, so a key typed at start-up goes to it, never into the
    // output-folder field (which would change the stored output folder).
    ListView1->setFocus();
}

Form1::~Form1() = default;

void Form1::createControls()
{
    // In the order the window holds them.
    Frame1 = new QGroupBox(QStringLiteral("Save Results To This Folder"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setMouseTracking(true);
    QPalette framePalette = Frame1->palette();
    framePalette.setColor(QPalette::Window, Qt::white);
    Frame1->setPalette(framePalette);
    Frame1->setAutoFillBackground(true);
    place(Frame1, 120, 3720, 7800, 810);

    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    place(Text1, 240, 300, 6630, 345);

    PushButton3 = makeButton(Frame1, "PushButton3", QStringLiteral("..."));
    place(PushButton3, 6960, 300, 600, 345);

    ListView1 = new platform::WorkbookListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Arial, bold, 9 points; the designed character set (Cyrillic) has no meaning to Qt's fonts,
    // which cover every script.
    ListView1->setFont(arialBold(9));
    ListView1->setToolTip(ListToolTip);
    place(ListView1, 120, 120, 7800, 2535);

    ProgressBar1 = new platform::LabelledProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    place(ProgressBar1, 120, 5175, 7800, 405);
    m_progress = std::make_unique<platform::QtProgressBar>(ProgressBar1);
    m_progress->setText(QStringLiteral("Progress Bar"));

    PushButton1 = makeButton(this, "PushButton1", QStringLiteral("Add Excel File(s)"));
    place(PushButton1, 120, 2750, 3840, 405);
    PushButton4 = makeButton(this, "PushButton4", QStringLiteral("Add All Excel Files In Folder"));
    place(PushButton4, 4080, 2750, 3840, 405);
    PushButton2 = makeButton(this, "PushButton2", QStringLiteral("Start Saving"));
    place(PushButton2, 120, 4650, 7800, 405);
    PushButton8 = makeButton(this, "PushButton8", QStringLiteral("Clear List"));
    place(PushButton8, 120, 3260, 3840, 405);
    PushButton9 = makeButton(this, "PushButton9", QStringLiteral("Load Sample/Example Files"));
    place(PushButton9, 4080, 3260, 3840, 405);
}

void Form1::setTabOrder()
{
    // Focus order: the list, the progress bar, the frame, the folder field, the browse button,
    // then the five lower buttons.
    const QList<QWidget*> order = {ListView1,   ProgressBar1, Frame1,      Text1,       PushButton3,
                                   PushButton1, PushButton4,  PushButton2, PushButton8, PushButton9};
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void Form1::connectHandlers()
{
    for (QWidget* button : {PushButton1, PushButton2, PushButton3, PushButton4, PushButton8, PushButton9})
        button->installEventFilter(this);
    Frame1->installEventFilter(this);
    Text1->installEventFilter(this);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);

    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton2, &QPushButton::clicked, this, &Form1::PushButton2_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton8, &QPushButton::clicked, this, &Form1::PushButton8_Click);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);

    using List = platform::WorkbookListWidget;
    connect(ListView1, &List::mouseDown, this, &Form1::ListView1_MouseDown);
    connect(ListView1, &List::mouseUp, this, &Form1::ListView1_MouseUp);
    connect(ListView1, &List::itemClick, this, &Form1::ListView1_ItemClick);
    connect(ListView1, &List::mouseMove, this, &Form1::ListView1_MouseMove);
    connect(ListView1, &List::keyDown, this, &Form1::ListView1_KeyDown);
    connect(ListView1, &List::dblClick, this, &Form1::ListView1_DblClick);
    connect(ListView1, &List::dragOver, this, &Form1::ListView1_OLEDragOver);
    connect(ListView1, &List::dropped, this, &Form1::ListView1_OLEDragDrop);
}

void Form1::Form_Load()
{
    ErrorTrap trap(m_services.runtime, FormLoadTag);
    const QString programFolder = m_services.runtime.programFolder();

    trap.step(102, [&] { ApplySkin(m_services, this); });

    const QString handPointerFile = programFolder + QStringLiteral("/HAND-M.CUR");
    trap.stepIf(
        104, [&] { return FileExists(m_services.fileSystem, handPointerFile); }, //
        106, [&] { loadHandPointer(handPointerFile); });

    trap.step(108, [&] { OpenHomePageAtRandom(); });

    // A test that fails counts as an empty record: the recording runs. Either way the user's
    // copies of the samples follow the program's.
    bool noSnapshot = true;
    trap.step(108, [&] { noSnapshot = m_services.settings.get(QStringLiteral("Snapshot"), QString()).isEmpty(); });
    trap.step(108, [&] {
        if (noSnapshot)
            samples::RecordSampleFiles(m_services);
        else
            samples::RefreshSampleCopies(m_services);
    });

    trap.step(126, [&] { setWindowTitle(maker::ProductName); });
    trap.step(126, [&] {
        const QIcon icon = iconWithEveryImage(QStringLiteral(":/plotvane/plotvane.ico"));
        if (icon.availableSizes().isEmpty())
            throw Error(QStringLiteral("The program icon could not be loaded."));
        setWindowIcon(icon);
    });
    trap.step(126, [&] { SetApplicationTitle(m_services.runtime); });

    trap.step(128, [&] { ListView1->addColumn(QStringLiteral("Excel File(s)")); });
    trap.step(130, [&] { ListView1->setColumnWidth(1, 7000); });

    trap.step(132, [&] {
        const QString desktop = GetDesktopFolder(m_services.shell);
        Text1->setText(m_services.settings.get(QStringLiteral("Text1"), desktop));
    });

    trap.step(134, [&] { chartexport::CheckExcelInstalled(m_services); });
}

void Form1::loadHandPointer(const QString& path)
{
    m_handPointer = platform::loadPointerImage(path);
}

void Form1::OpenHomePageAtRandom()
{
    m_services.runtime.randomize(m_services.runtime.timer());
    const int draw = int(m_services.runtime.rnd() * 100) + 1;
    if (draw == 7)
        m_services.shell.openUrl(QUrl(maker::HomePage));
}

void Form1::Form_Unload()
{
    m_services.runtime.endProgram();
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->accept();
    Form_Unload();
}

void Form1::placeCentered()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Form1::showCentered()
{
    placeCentered();
    show();
}

void Form1::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    showPointer(pointer);
}

void Form1::showPointer(int pointer)
{
    if (pointer == Hourglass)
        setCursor(Qt::WaitCursor);
    else if (pointer == HandPointer && m_handPointer)
        setCursor(*m_handPointer);
    else
        unsetCursor(); // the arrow, also for the hand when no hand pointer was loaded
    // The field shows its own I-beam, which would hide the busy pointer over it.
    Text1->setCursor(pointer == Hourglass ? Qt::WaitCursor : Qt::IBeamCursor);
}

platform::ListView& Form1::workbookList()
{
    return *ListView1;
}

QString Form1::outputFolderText() const
{
    return Text1->text();
}

void Form1::setOutputFolderText(const QString& text)
{
    Text1->setText(text);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1)
        return Text1_DragEvent(event) || QWidget::eventFilter(watched, event);
    // Enter presses the button that has the focus, as Space does.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && !key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    // A move that a control does not take travels on to its parent; each handler acts only for
    // the control the pointer is really over.
    if (event->type() == QEvent::MouseMove) {
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (watched == Frame1) {
            if (!Frame1->childAt(position))
                Frame1_MouseMove();
        } else {
            PushButton_MouseMove();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    if (!childAt(event->position().toPoint()))
        Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

void Form1::PushButton_MouseMove()
{
    if (m_mousePointer != Hourglass)
        setMousePointer(HandPointer);
}

void Form1::Form_MouseMove()
{
    if (m_mousePointer != Hourglass)
        setMousePointer(DefaultPointer);
}

void Form1::Frame1_MouseMove()
{
    if (m_mousePointer != Hourglass)
        setMousePointer(DefaultPointer);
}

void Form1::PushButton1_Click()
{
    worklist::AddFilesByDialog(m_services, *this);
}

void Form1::PushButton2_Click()
{
    chartexport::StartSaving(m_services, *this);
}

void Form1::PushButton3_Click()
{
    outfolder::BrowseOutputFolder(m_services, *this);
}

void Form1::PushButton4_Click()
{
    worklist::AddAllFilesInFolder(m_services, *this);
}

void Form1::PushButton8_Click()
{
    m_listEditor->ClearList();
}

void Form1::PushButton9_Click()
{
    samples::LoadSampleFiles(m_services, *this);
}

template <typename Handler>
void Form1::runUntrapped(const char* handlerName, Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        reportUntrappedError(m_services.runtime,
                             QStringLiteral("in Quillmere2021/08/31.Form1.%1 ").arg(QLatin1String(handlerName)), e);
    }
}

void Form1::ListView1_MouseDown()
{
    runUntrapped("ListView1_MouseDown", [&] { m_listEditor->MouseDown(); });
}

void Form1::ListView1_MouseUp()
{
    runUntrapped("ListView1_MouseUp", [&] { m_listEditor->MouseUp(); });
}

void Form1::ListView1_ItemClick(int index)
{
    runUntrapped("ListView1_ItemClick", [&] { m_listEditor->ItemClick(index); });
}

void Form1::ListView1_MouseMove(const QPoint& position)
{
    runUntrapped("ListView1_MouseMove", [&] { m_listEditor->MouseMove(position); });
}

void Form1::ListView1_KeyDown(int keyCode)
{
    runUntrapped("ListView1_KeyDown", [&] { m_listEditor->KeyDown(keyCode); });
}

void Form1::ListView1_DblClick()
{
    runUntrapped("ListView1_DblClick", [&] { m_listEditor->DblClick(); });
}

void Form1::ListView1_OLEDragOver(const QMimeData* mime, bool* accept)
{
    *accept = mime && worklist::AcceptsDrop(*mime);
}

void Form1::ListView1_OLEDragDrop(const QMimeData* mime)
{
    if (mime)
        worklist::DropFiles(m_services, *this, *mime);
}

bool Form1::Text1_DragEvent(QEvent* event)
{
    // A dropped folder becomes the output folder. Anything else is refused: files and folders
    // come as URLs, which the field would take as text, and text dropped into the path would
    // make it name another folder than the one chosen.
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (outfolder::DroppedFolder(m_services.fileSystem, *drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (outfolder::DropOutputFolder(m_services, *this, *drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

void Form1::Text1_Change()
{
    // The field's change handler has no trap of its own; a store that cannot be written is
    // reported rather than lost silently.
    try {
        outfolder::Text1_Change(m_services.settings, Text1->text());
    } catch (const std::exception& e) {
        reportUntrappedError(m_services.runtime, QStringLiteral("in Quillmere2021/08/31.Form1.Text1_Change "), e);
    }
}

} // namespace plotvane::app
