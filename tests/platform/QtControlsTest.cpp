#include "platform/QtControls.h"
#include "platform/QtRuntimeServices.h"

#include "support/QtPrinters.h"

#include <QFontMetrics>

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

// A long file name must not push "Processing:" out of the bar, nor hide how the name ends.
TEST(QtProgressBar, ShortensALongTextInItsMiddleKeepingItsLead)
{
    LabelledProgressBar bar;
    bar.resize(520, 27);
    const QString name = QStringLiteral("Quarterly sales of every region and every product line, with the forecasts "
                                        "for the coming years and the budget 2027.xlsx");
    bar.setLabel(QStringLiteral("Processing: ") + name);
    const QString shown = bar.text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Processing: Quarterly"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("2027.xlsx"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(bar.fontMetrics().horizontalAdvance(shown), 520);
    EXPECT_EQ(bar.label(), QStringLiteral("Processing: ") + name);

    bar.setLabel(QStringLiteral("Processing: Sales.xlsx"));
    EXPECT_EQ(bar.text(), QStringLiteral("Processing: Sales.xlsx"));
}

struct PathCase
{
    const char* name;
    const char* text;
    const char* kept; ///< what the shortened text still shows whole
    bool shortened;
};

class LongPaths : public ::testing::TestWithParam<PathCase>
{};

TEST_P(LongPaths, LoseTheMiddleOfTheirFoldersAndKeepTheFileName)
{
    const PathCase& c = GetParam();
    const QFontMetrics metrics{QFont()};
    const int width = 300;
    const QString text = QString::fromUtf8(c.text);
    const QString shown = shortenLongPaths(text, metrics, width);
    EXPECT_EQ(shown != text, c.shortened) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.kept))) << shown.toStdString();
    if (c.shortened) {
        EXPECT_TRUE(shown.contains(QStringLiteral("\u2026")));
        for (const QString& line : shown.split(QLatin1Char('\n'))) {
            for (const QString& word : line.split(QLatin1Char(' '))) {
                if (word.startsWith(QLatin1Char('/'))) {
                    EXPECT_LE(metrics.horizontalAdvance(word), width) << word.toStdString();
                }
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, LongPaths, ::testing::Values(
    PathCase{"ShortPath", "/home/ann/Book.xlsx could not be opened.", "/home/ann/Book.xlsx could not be opened.", false},
    PathCase{"LongPathStartingALine",
             "/home/ann/Reports/Archive/2019/Quarterly/Regional/North/Scanned/Originals/Budget.xlsx could not be opened.",
             "Budget.xlsx could not be opened.", true},
    PathCase{"LongPathAfterText",
             "The chart was saved to /home/ann/Reports/Archive/2019/Quarterly/Regional/North/Images/Budget 1-1.jpg, but",
             "The chart was saved to /home/", true},
    PathCase{"SecondLine",
             "Done with\n/home/ann/Reports/Archive/2019/Quarterly/Regional/North/Scanned/Originals/Sales.xlsx",
             "Sales.xlsx", true},
    PathCase{"LongTextWithoutAPath",
             "Excel may be open. It is recommended that you close Excel first, and then start the run once more.",
             "start the run once more.", false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
