#include "platform/QtRuntimeServices.h"

#include "platform/ProgramFiles.h"
#include "platform/QtControls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QTime>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace plotvane::platform {

namespace {

/// Room a title bar takes besides its text: the window icon and the minimise, maximise and close
/// buttons of a common window manager, with their margins.
constexpr int TitleBarAllowance = 140;

/// The widest a path in a message may be before its folders are shortened, in pixels: about as
/// wide as the main window's list.
constexpr int PathWidth = 460;

/// A message box wide enough to show its whole title, centred on the window it belongs to (or
/// on the screen when it has none). A window placed but not yet shown counts: the start-up
/// messages come before the main window shows.
class CentredMessageBox : public QMessageBox
{
public:
    CentredMessageBox(QWidget* over)
        : QMessageBox(over)
        , m_over(over)
    {}

    /// Makes the box at least as wide as its title needs. The box sizes itself from its layout
    /// whenever it is shown or restyled, so the width goes into the layout, as a spacer.
    void fitTitle()
    {
        QFont titleFont = font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + TitleBarAllowance;
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(),
                          0, 1, grid->columnCount());
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // settles the box's own size
        m_shown.start();
        centre();
    }

    // A box of wrapped lines takes its final height only after it is shown, and the window
    // manager adds its frame later still: the box is centred again as either comes, until the
    // user could have moved it.
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        settle();
    }
    void moveEvent(QMoveEvent* event) override
    {
        QMessageBox::moveEvent(event);
        settle();
    }

private:
    static constexpr qint64 SettleMilliseconds = 500;

    void settle()
    {
        if (m_shown.isValid() && m_shown.elapsed() < SettleMilliseconds && !m_centring)
            centre();
    }

    /// Moves the box, frame and all, to the middle of the window it belongs to.
    void centre()
    {
        QRect area;
        if (m_over)
            area = m_over->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
        if (!area.isValid())
            return;
        // Until the window manager has framed the box, its frame is taken to be the one the
        // main window has; the box's position is then that of its inside.
        QMargins margins;
        if (frameGeometry() == geometry() && m_over && m_over->isVisible()) {
            const QRect outer = m_over->frameGeometry();
            const QRect inner = m_over->geometry();
            margins = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                               outer.bottom() - inner.bottom());
        }
        const QRect frame = frameGeometry().marginsAdded(margins);
        m_centring = true;
        move(area.center() - QPoint(frame.width() / 2, frame.height() / 2) + QPoint(margins.left(), margins.top()));
        m_centring = false;
    }

    QPointer<QWidget> m_over;
    QElapsedTimer m_shown;
    bool m_centring = false;
};

/// True for the events by which a user acts on a window: keys, clicks, pointer moves, drops.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

/// While it lives, the user's input reaches no window but \a box's, as with a modal box. Unlike
/// Qt's modality, which also turns away the window system's request to close a window it
/// blocks, a close of the main window still arrives: closing the program while a message is
/// up ends it as at any other time.
class InputOnlyFor : public QObject
{
public:
    explicit InputOnlyFor(QWidget* box)
        : m_box(box)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputOnlyFor() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputOnlyFor(const InputOnlyFor&) = delete;
    InputOnlyFor& operator=(const InputOnlyFor&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isUserInput(event->type()))
            return false;
        if (const auto* widget = qobject_cast<const QWidget*>(watched))
            return widget->window() != m_box;
        if (const auto* window = qobject_cast<const QWindow*>(watched))
            return window != m_box->windowHandle();
        return false;
    }

private:
    QWidget* m_box;
};

} // namespace

QString QtRuntimeServices::displayText(const QString& text)
{
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

Answer QtRuntimeServices::messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    CentredMessageBox box(m_mainWindow);
    box.setWindowTitle(title.isEmpty() ? m_applicationTitle : title);
    box.setTextFormat(Qt::PlainText);
    // A long path would stretch the box past the screen or be cut at its end; its folders are
    // shortened instead, so that the file name stays in view.
    box.setText(shortenLongPaths(displayText(text), QFontMetrics(box.font()), PathWidth));
    box.setIcon(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.fitTitle(); // last: setting the text, icon or buttons lays the box out anew

    // Shown without Qt's modality, which would keep the main window from closing (see
    // InputOnlyFor); the box's own loop waits for the answer.
    const InputOnlyFor onlyTheBox(&box);
    QEventLoop answered;
    QObject::connect(&box, &QMessageBox::finished, &answered, &QEventLoop::quit);
    box.setWindowModality(Qt::NonModal);
    box.show();
    answered.exec(QEventLoop::DialogExec);
    if (buttons == Buttons::YesNo)
        return box.standardButton(box.clickedButton()) == QMessageBox::Yes ? Answer::Yes : Answer::No;
    return Answer::Ok;
}

QString QtRuntimeServices::inputBox(const QString& prompt, const QString& title, const QString& proposed)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_mainWindow, title.isEmpty() ? m_applicationTitle : title,
                                               displayText(prompt), QLineEdit::Normal, proposed, &ok);
    return ok ? text : QString();
}

void QtRuntimeServices::doEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QString QtRuntimeServices::programFolder() const
{
    return ProgramDataFolder(QCoreApplication::applicationDirPath());
}

void QtRuntimeServices::endProgram()
{
    // Every setting is written when it changes, so nothing is lost by leaving at once; host
    // processes end with their parent.
    std::fflush(nullptr);
    ::_exit(0);
}

void QtRuntimeServices::randomize(double seed)
{
    m_random.seed(static_cast<std::uint64_t>(seed * 1000.0));
}

double QtRuntimeServices::rnd()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
}

double QtRuntimeServices::timer() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QPoint QtRuntimeServices::cursorPos() const
{
    return QCursor::pos();
}

} // namespace plotvane::platform
