// Chart sizes on the sheet: column widths in characters, row heights in points, anchor offsets.
#include "engine/reader/SheetGeometry.h"
#include "engine/render/Fonts.h"

#include <gtest/gtest.h>

using namespace plotvane::engine;
using namespace plotvane::engine::reader;
using namespace plotvane::engine::render;

namespace {

struct ColumnCase
{
    double width;
    int mdw;
    int pixels;
};

class ColumnWidthTest : public testing::TestWithParam<ColumnCase>
{};

TEST_P(ColumnWidthTest, convertsCharactersToPixels)
{
    EXPECT_EQ(columnWidthPixels(GetParam().width, GetParam().mdw), GetParam().pixels);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Widths, ColumnWidthTest, testing::Values(
    ColumnCase{9.140625, 7, 64},    // Excel's standard column as it writes it
    ColumnCase{8.43, 7, 59},        // the displayed standard width, written as a width
    ColumnCase{8.54296875, 7, 60},
    ColumnCase{10.7109375, 7, 75},
    ColumnCase{1, 7, 7},
    ColumnCase{0, 7, 0},
    ColumnCase{-3, 7, 0},
    ColumnCase{20, 8, 160},         // another font's digit width: trunc(128 / 8) = 16
    ColumnCase{255, 7, 1785}));
// clang-format on

TEST(GeometryTest, defaultColumnWidthRoundsBaseWidthUpToEightPixels)
{
    SheetFormat format;
    EXPECT_EQ(defaultColumnWidthPixels(format, 7), 64); // 8 * 7 + 5 = 61
    format.baseColWidth = 10;
    EXPECT_EQ(defaultColumnWidthPixels(format, 7), 80); // 75
    format.defaultColWidth = 8.54296875;                // an explicit default is a width like any other
    EXPECT_EQ(defaultColumnWidthPixels(format, 7), 60);
}

TEST(GeometryTest, rowHeightsCountAtWholePixels)
{
    EXPECT_EQ(rowHeightPixels(15), 20);
    EXPECT_EQ(rowHeightPixels(14.4), 19);
    EXPECT_EQ(rowHeightPixels(12.75), 17);
    EXPECT_EQ(rowHeightPixels(409.5), 546);
    EXPECT_EQ(rowHeightPixels(0), 0);
}

TEST(GeometryTest, normalFontOfExcelHasSevenPixelDigits)
{
    EXPECT_EQ(maxDigitWidth(QStringLiteral("Calibri"), 11), 7);
    EXPECT_EQ(maxDigitWidth(QStringLiteral("Arial"), 10), 7);
    // A font that is not installed is not measured on a stand-in.
    EXPECT_EQ(maxDigitWidth(QStringLiteral("No Such Font Anywhere"), 11), 7);
}

struct AnchorCase
{
    const char* what;
    DrawingAnchor anchor;
    QSizeF size;
};

class AnchorSizeTest : public testing::TestWithParam<AnchorCase>
{};

// A sheet with column B 20 characters wide (140 px), column C hidden, row 3 30 pt high
// (40 px) and row 4 hidden; everything else at 64 x 20 px.
WorksheetPart sampleSheet()
{
    WorksheetPart sheet;
    sheet.columns.append({2, 2, 20, false});
    sheet.columns.append({3, 3, 20, true});
    sheet.rows[3] = {30, false};
    sheet.rows[4] = {-1, true};
    return sheet;
}

DrawingAnchor twoCell(int col1, qint64 colOff1, int row1, qint64 rowOff1, int col2, qint64 colOff2, int row2,
                      qint64 rowOff2)
{
    DrawingAnchor a;
    a.from = {col1, colOff1, row1, rowOff1};
    a.to = {col2, colOff2, row2, rowOff2};
    return a;
}

DrawingAnchor extent(DrawingAnchor::Kind kind, qint64 cx, qint64 cy)
{
    DrawingAnchor a;
    a.kind = kind;
    a.cx = cx;
    a.cy = cy;
    return a;
}

TEST_P(AnchorSizeTest, measuresTheChartOnTheSheet)
{
    const WorksheetPart sheet = sampleSheet();
    const QSizeF size = SheetGrid(sheet, 7).anchorSize(GetParam().anchor);
    EXPECT_NEAR(size.width(), GetParam().size.width(), 0.01) << GetParam().what;
    EXPECT_NEAR(size.height(), GetParam().size.height(), 0.01) << GetParam().what;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Anchors, AnchorSizeTest, testing::Values(
    AnchorCase{"whole default cells", twoCell(4, 0, 5, 0, 12, 0, 20, 0), {512, 300}},
    AnchorCase{"offsets in EMU", twoCell(0, 9525 * 10, 0, 0, 3, 0, 5, 9525 * 5), {64 + 140 - 10, 20 + 20 + 40 + 0 + 20 + 5}},
    AnchorCase{"hidden column and row count 0", twoCell(2, 0, 3, 0, 3, 0, 4, 0), {0, 0}},
    AnchorCase{"offset past its cell counts in full", twoCell(0, 0, 0, 0, 0, 9525 * 100, 0, 9525 * 30), {100, 30}},
    AnchorCase{"one-cell anchor takes its extent", extent(DrawingAnchor::Kind::OneCell, 9525 * 300, 9525 * 200), {300, 200}},
    AnchorCase{"absolute anchor takes its extent", extent(DrawingAnchor::Kind::Absolute, 9306560, 6078537), {977.07, 638.17}}));
// clang-format on

} // namespace
