#include "platform/QtControls.h"
#include "platform/QtRuntimeServices.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane::platform;

TEST(QtProgressBar, ShowsTextLiterallyAndRoundsTheValue)
{
    LabelledProgressBar bar;
    bar.setRange(0, 100);
    QtProgressBar progress(&bar);
    progress.setText(QStringLiteral("Processing: 100%p %v.xlsx"));
    progress.setValue(100.0 / 3.0 * 2.0);
    EXPECT_EQ(bar.text(), QStringLiteral("Processing: 100%p %v.xlsx"));
    EXPECT_EQ(progress.text(), QStringLiteral("Processing: 100%p %v.xlsx"));
    EXPECT_EQ(bar.value(), 67);
    EXPECT_DOUBLE_EQ(progress.value(), 100.0 / 3.0 * 2.0);
}

TEST(QtRuntimeServices, MessageLineBreaksAreShownAsLines)
{
    EXPECT_EQ(QtRuntimeServices::displayText(QStringLiteral("a\r\nb\r\rc")), QStringLiteral("a\nb\n\nc"));
}
