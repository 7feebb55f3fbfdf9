// The message boxes of the window as the user sees them: centred on the main window (placed or
// shown), wide enough for their whole title, and answering with the button pressed.
#include "platform/QtRuntimeServices.h"

#include "support/QtPrinters.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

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

/// Shows one message box through \a runtime and presses \a button in it as soon as it is open.
platform::Answer showAndPress(platform::QtRuntimeServices& runtime, const QString& text, const QString& title,
                              platform::Buttons buttons, QMessageBox::StandardButton button, SeenBox* seen)
{
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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

} // namespace
