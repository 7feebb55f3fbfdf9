// The message boxes of the window as the user sees them: centred on the main window (placed or
// shown), wide enough for their whole title, and answering with the button pressed.
#include "platform/QtRuntimeServices.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

/// What the box looked like when it opened.
struct SeenBox
{
    QRect geometry;
    QString title;
};

/// The message box on the screen, if any.
QMessageBox* shownMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

/// Shows \a text in an OK box over a shown 536 x 380 window and returns the box as it stood
/// \a after milliseconds, closed then with OK.
QRect showAndLook(const QString& text, int after, QString* shownText = nullptr)
{
    QWidget window;
    window.setGeometry(140, 90, 536, 380);
    window.show();
    platform::QtRuntimeServices runtime;
    runtime.setMainWindow(&window);
    QRect seen;
    QTimer::singleShot(after, [&] {
        QMessageBox* box = shownMessageBox();
        ASSERT_NE(box, nullptr);
        seen = box->geometry().translated(-window.frameGeometry().center());
        if (shownText)
            *shownText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    runtime.messageBox(text, platform::Buttons::Ok, platform::Icon::Exclamation, u"Application Error"_s);
    return seen;
}

/// Shows one message box through \a runtime and presses \a button in it as soon as it is open.
platform::Answer showAndPress(platform::QtRuntimeServices& runtime, const QString& text, const QString& title,
                              platform::Buttons buttons, QMessageBox::StandardButton button, SeenBox* seen)
{
    QTimer::singleShot(0, [=] {
        QMessageBox* box = shownMessageBox();
        ASSERT_NE(box, nullptr);
        *seen = {box->geometry(), box->windowTitle()};
        box->button(button)->click();
    });
    return runtime.messageBox(text, buttons, platform::Icon::None, title);
}

struct BoxCase
{
    const char* name;
    bool windowShown;
    const char* title;
    platform::Buttons buttons;
    QMessageBox::StandardButton pressed;
    platform::Answer answer;
};

class MessageBoxes : public ::testing::TestWithParam<BoxCase>
{};

TEST_P(MessageBoxes, AreCentredOnTheMainWindowAndShowTheirWholeTitle)
{
    const BoxCase& c = GetParam();
    QWidget window;
    window.setGeometry(140, 90, 536, 380);
    if (c.windowShown)
        window.show();
    platform::QtRuntimeServices runtime;
    runtime.setApplicationTitle(u"Plotvane"_s);
    runtime.setMainWindow(&window);

    SeenBox seen;
    EXPECT_EQ(showAndPress(runtime, u"Done."_s, QString::fromUtf8(c.title), c.buttons, c.pressed, &seen), c.answer);

    const QString title = QString::fromUtf8(c.title).isEmpty() ? u"Plotvane"_s : QString::fromUtf8(c.title);
    EXPECT_EQ(seen.title, title);
    EXPECT_LE((seen.geometry.center() - window.frameGeometry().center()).manhattanLength(), 4)
        << seen.geometry.x() << ',' << seen.geometry.y();
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GT(seen.geometry.width(), QFontMetrics(bold).horizontalAdvance(title) + 100);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxes,
    ::testing::Values(BoxCase{"ShortTitleOverAShownWindow", true, "", platform::Buttons::Ok, QMessageBox::Ok,
                              platform::Answer::Ok},
                      // The start-up error comes before the window is shown, where it will be.
                      BoxCase{"OverAWindowPlacedButNotShown", false, "", platform::Buttons::Ok, QMessageBox::Ok,
                              platform::Answer::Ok},
                      BoxCase{"LongTitle", true, "Plotvane could not find a chart host for this run",
                              platform::Buttons::YesNo, QMessageBox::No, platform::Answer::No},
                      BoxCase{"QuestionAnsweredYes", true, "Application Error", platform::Buttons::YesNo,
                              QMessageBox::Yes, platform::Answer::Yes}),
    [](const ::testing::TestParamInfo<BoxCase>& testInfo) { return std::string(testInfo.param.name); });

/// A main window that counts the clicks of its button and ends "the program" when it closes.
class ClosingWindow : public QWidget
{
public:
    ClosingWindow()
    {
        setGeometry(140, 90, 536, 380);
        button.setGeometry(10, 10, 200, 30);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
    }
    QPushButton button{u"Start Saving"_s, this};
    int clicks = 0;
    bool closed = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        closed = true;
        event->accept();
        // The program would end here; the box is closed so that the test can go on.
        if (QMessageBox* box = shownMessageBox())
            box->button(QMessageBox::Ok)->click();
    }
};

// While a report is up, the main window takes no clicks, but the window system's request to
// close it arrives: Qt turns such a request away for a window that a modal window blocks.
TEST(MessageBoxes, KeepClicksFromTheMainWindowButLetItClose)
{
    ClosingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    platform::QtRuntimeServices runtime;
    runtime.setMainWindow(&window);

    bool blocked = true;
    QTimer::singleShot(0, [&] {
        ASSERT_NE(shownMessageBox(), nullptr);
        blocked = QGuiApplication::modalWindow() != nullptr;
        QTest::mouseClick(&window.button, Qt::LeftButton);
        QTest::keyClick(&window.button, Qt::Key_Space);
        // What the window system's close does once Qt lets it through to the window.
        QCloseEvent close;
        QCoreApplication::sendEvent(window.windowHandle(), &close);
    });
    runtime.messageBox(u"The output folder is gone."_s, platform::Buttons::Ok, platform::Icon::Exclamation, {});

    EXPECT_FALSE(blocked) << "a modal box keeps the window system from closing the main window";
    EXPECT_EQ(window.clicks, 0);
    EXPECT_TRUE(window.closed);
}

// A report naming a deep path keeps the workbook's name in view in a box of a sensible width.
TEST(MessageBoxes, ShortenTheFoldersOfALongPathAndKeepItsFileName)
{
    const QString path = u"/home/ann/Reports/Archive/2019/Quarterly/Regional/North/Scanned/Originals/Copies/"
                         u"Budget.xlsx"_s;
    QString shownText;
    const QRect seen = showAndLook(
        path + u" could not be opened.\r\nin Quillmere2021/08/31.Excel1.DoItByFile at line 102"_s, 0, &shownText);

    EXPECT_TRUE(shownText.startsWith(u"/home/ann/"_s)) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(u"/Budget.xlsx could not be opened.\n"_s)) << shownText.toStdString();
    EXPECT_TRUE(shownText.contains(QChar(0x2026)));
    EXPECT_LE(seen.width(), 640);
}

} // namespace
