/*
 * Tests joinMultiplePick, which joins a folder and the chosen names into one text separated by NUL
 * characters, and throws DialogBufferTooSmall when that text is longer than the given size.
 */
#include "platform/Error.h"
#include "platform/FileDialog.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane;

TEST(DialogResult, SeveralPicksAreTheFolderThenEachNameSeparatedByNul)
{
    // A limit far above the joined length.
    const QString result = platform::joinMultiplePick(QStringLiteral("/data"),
                                                      {QStringLiteral("a.xlsx"), QStringLiteral("b.xlsm")}, 30000);
    EXPECT_EQ(result, QStringLiteral("/data") + QChar(u'\0') + QStringLiteral("a.xlsx") + QChar(u'\0')
                          + QStringLiteral("b.xlsm"));
}

TEST(DialogResult, ResultThatDoesNotFitTheBufferFailsWithError20476)
{
    // Two names of 10 letters each make the length easy to count.
    const QStringList names = {QString(10, QLatin1Char('a')), QString(10, QLatin1Char('b'))};
    // "/d" + NUL + 10 + NUL + 10 = 24 characters.
    EXPECT_NO_THROW(platform::joinMultiplePick(QStringLiteral("/d"), names, 24));
    try {
        // One character under the joined length must throw.
        platform::joinMultiplePick(QStringLiteral("/d"), names, 23);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), ErrorNumber::DialogBufferTooSmall);
    }
}
