// The files the build places beside the program load as the program loads them.
#include "platform/Error.h"
#include "platform/PointerImage.h"

#include "support/QtPrinters.h"

#include <QIcon>
#include <QImageReader>

#include <gtest/gtest.h>

using namespace plotvane;

namespace {
// The build supplies PLOTVANE_PROGRAM_DIR, so these tests read the very files placed beside the
// program, not copies of them.
const QString ProgramFolder = QStringLiteral(PLOTVANE_PROGRAM_DIR);
}

TEST(Resources, HandPointerKeepsItsHotSpotAtTheFingertip)
{
    const QCursor hand = platform::loadPointerImage(ProgramFolder + QStringLiteral("/HAND-M.CUR"));
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(hand.hotSpot(), QPoint(8, 0));
    // Checking the alpha at the hot spot proves it lands on an opaque part of the hand image, not
    // merely at the stated coordinates.
    EXPECT_GT(qAlpha(hand.pixmap().toImage().pixel(8, 0)), 0); // the hot spot is on the hand
}

TEST(Resources, ListPointerLoads)
{
    const QCursor drag = platform::loadPointerImage(ProgramFolder + QStringLiteral("/drag.ico"));
    EXPECT_EQ(drag.pixmap().size(), QSize(32, 32));
}

TEST(Resources, ApplicationIconHoldsFourImages)
{
    QImageReader reader(ProgramFolder + QStringLiteral("/plotvane.ico"));
    ASSERT_EQ(reader.imageCount(), 4);
    QList<int> sides;
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        sides.append(reader.read().width());
    }
    std::sort(sides.begin(), sides.end());
    EXPECT_EQ(sides, (QList<int>{32, 48, 128, 256}));
    // The resource icon built from the same file must offer the same number of sizes through
    // QIcon.
    EXPECT_EQ(QIcon(QStringLiteral(":/plotvane/plotvane.ico")).availableSizes().size(), 4);
}

TEST(Resources, MissingOrBrokenPointerFileIsAnInvalidPicture)
{
    // One path names nothing and the other names a folder; each must throw an Error, and FAIL is
    // reached only when no exception comes.
    for (const QString& path : {ProgramFolder + QStringLiteral("/missing.cur"), ProgramFolder + QStringLiteral("/x")}) {
        try {
            platform::loadPointerImage(path);
            FAIL() << path.toStdString();
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 481);
        }
    }
}
