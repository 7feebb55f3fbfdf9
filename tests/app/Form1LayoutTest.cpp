// The main window's controls stand where the design puts them, with their texts, fonts,
// colours and focus order.
#include "app/Form1.h"

#include "platform/WorkbookListWidget.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace plotvane;

namespace {

struct DesignedControl
{
    const char* name;
    const char* parent;
    const char* text;
    int left, top, width, height; // twips
};

// clang-format off
const DesignedControl Controls[] = {
    {"Frame1",       "Form1",  "Save Results To This Folder",   120, 3720, 7800,  810},
    {"Text1",        "Frame1", "",                              240,  300, 6630,  345},
    {"PushButton3",  "Frame1", "...",                          6960,  300,  600,  345},
    {"ListView1",    "Form1",  nullptr,                         120,  120, 7800, 2535},
    {"ProgressBar1", "Form1",  "Progress Bar",                  120, 5175, 7800,  405},
    {"PushButton1",  "Form1",  "Add Excel File(s)",             120, 2750, 3840,  405},
    {"PushButton4",  "Form1",  "Add All Excel Files In Folder", 4080, 2750, 3840,  405},
    {"PushButton2",  "Form1",  "Start Saving",                  120, 4650, 7800,  405},
    {"PushButton8",  "Form1",  "Clear List",                    120, 3260, 3840,  405},
    {"PushButton9",  "Form1",  "Load Sample/Example Files",    4080, 3260, 3840,  405},
};
// clang-format on

int px(int twips)
{
    return int(std::lround(twips / 15.0));
}

QString textOf(const QWidget* w)
{
    if (auto* b = qobject_cast<const QPushButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<const QProgressBar*>(w))
        return p->text();
    return {};
}

class Form1Layout : public ::testing::TestWithParam<DesignedControl>
{
protected:
    test::FakePlatform platform;
    app::Form1 form{platform.services()};
};

} // namespace

TEST_P(Form1Layout, ControlStandsAtItsDesignedPlaceWithItsText)
{
    const DesignedControl& c = GetParam();
    auto* control = form.findChild<QWidget*>(QLatin1String(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(c.parent));
    EXPECT_EQ(control->geometry(), QRect(px(c.left), px(c.top), px(c.width), px(c.height)));
    if (c.text) {
        EXPECT_EQ(textOf(control), QString::fromUtf8(c.text));
    }

    // Every control lies inside the client area.
    const QRect inWindow(control->mapTo(&form, QPoint(0, 0)), control->size());
    EXPECT_TRUE(form.rect().contains(inWindow)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AllControls, Form1Layout, ::testing::ValuesIn(Controls),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Form1, ClientAreaIs536By380AndWhiteBeforeStartUp)
{
    test::FakePlatform platform;
    app::Form1 form(platform.services());
    EXPECT_EQ(form.size(), QSize(536, 380));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()); // nothing resizes it
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.Frame1->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST(Form1, FontsAreArialBold)
{
    test::FakePlatform platform;
    app::Form1 form(platform.services());
    for (const QWidget* w : {static_cast<QWidget*>(&form), static_cast<QWidget*>(form.ListView1)}) {
        EXPECT_EQ(w->font().family(), QStringLiteral("Arial"));
        EXPECT_TRUE(w->font().bold());
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), 9.0);
    }
    for (const QPushButton* b : form.findChildren<QPushButton*>()) {
        EXPECT_EQ(b->font().family(), QStringLiteral("Arial")) << b->objectName().toStdString();
        EXPECT_TRUE(b->font().bold());
        EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 11.25);
    }
}

TEST(Form1, ListHasItsToolTipAndAcceptsDrops)
{
    test::FakePlatform platform;
    app::Form1 form(platform.services());
    EXPECT_EQ(form.ListView1->toolTip(),
              QStringLiteral("Drag and drop files here. Double-click item to remove it. Move | line to right and "
                             "out of window to reveal full names."));
    EXPECT_TRUE(form.ListView1->acceptDrops());
}

TEST(Form1, ProgressBarRunsFrom0To100)
{
    test::FakePlatform platform;
    app::Form1 form(platform.services());
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
}

TEST(Form1, FocusMovesInDesignedTabOrder)
{
    test::FakePlatform platform;
    app::Form1 form(platform.services());
    const QStringList expected = {QStringLiteral("ListView1"),   QStringLiteral("Text1"),
                                  QStringLiteral("PushButton3"), QStringLiteral("PushButton1"),
                                  QStringLiteral("PushButton4"), QStringLiteral("PushButton2"),
                                  QStringLiteral("PushButton8"), QStringLiteral("PushButton9")};
    QStringList order;
    QWidget* w = form.ListView1;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w->objectName());
        w = w->nextInFocusChain();
    } while (w != form.ListView1 && order.size() < 20);
    // The chain may hold the list's inner widgets; keep the designed controls only.
    QStringList designed;
    for (const QString& name : order)
        if (expected.contains(name))
            designed.append(name);
    EXPECT_EQ(designed, expected);
}
