// Tick and data labels: values formatted with spreadsheet number formats.
#include "engine/render/NumberFormat.h"
#include "engine/reader/StylesPart.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plotvane::engine;
using namespace plotvane::engine::render;

namespace {

struct FormatCase
{
    double value;
    const char* code;
    const char* text;
};

class NumberFormatTest : public testing::TestWithParam<FormatCase>
{};

TEST_P(NumberFormatTest, formatsAsASpreadsheetShowsIt)
{
    EXPECT_EQ(formatNumber(GetParam().value, QString::fromUtf8(GetParam().code)), QString::fromUtf8(GetParam().text))
        << GetParam().code;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, NumberFormatTest, testing::Values(
    FormatCase{1234.5, "General", "1234.5"},
    FormatCase{200000, "General", "200000"},
    FormatCase{-42, "General", "-42"},
    FormatCase{99999999999, "General", "99999999999"},
    FormatCase{0.1 + 0.2, "", "0.3"},
    FormatCase{-0.5, "General", "-0.5"},
    FormatCase{1e12, "General", "1E+12"},
    FormatCase{123456789012, "General", "1.23457E+11"},
    FormatCase{2.0 / 3.0, "General", "0.666666667"}, // 11 characters, as a cell of standard width,
    FormatCase{1234.567, "0.00", "1234.57"},
    FormatCase{1234.567, "#,##0", "1,235"},
    FormatCase{1234567.891, "#,##0.00", "1,234,567.89"},
    FormatCase{0.256, "0%", "26%"},
    FormatCase{0.256, "0.0%", "25.6%"},
    FormatCase{-5, "0;(0)", "(5)"},
    FormatCase{0, "0;-0;\"zero\"", "zero"},
    FormatCase{12.5, "\"$\"#,##0.00", "$12.50"},
    FormatCase{1234.5, "[$\xE2\x82\xAC-407] #,##0.00", "\xE2\x82\xAC 1,234.50"},
    FormatCase{12345, "0.00E+00", "1.23E+04"},
    FormatCase{-5, "[Red]0.0", "-5.0"},
    FormatCase{2500000, "#,##0.0,,\"M\"", "2.5M"},
    FormatCase{0.5, "#.##", ".5"},
    FormatCase{44927, "d-mmm-yy", "1-Jan-23"},
    FormatCase{45000, "mmm-yy", "Mar-23"},
    FormatCase{45000, "yyyy-mm-dd", "2023-03-15"},
    FormatCase{44927.75, "h:mm", "18:00"},
    FormatCase{44927.75, "h:mm AM/PM", "6:00 PM"},
    FormatCase{59, "d/m/yyyy", "28/2/1900"},
    FormatCase{61, "d/m/yyyy", "1/3/1900"},
    // What charts linked to their cells show: the built-in formats as the en-US locale shows
    // them and the custom formats workbooks commonly give their cells.
    FormatCase{0.0167, "0.00%", "1.67%"},
    FormatCase{0.0167, "0.0%", "1.7%"},
    FormatCase{-0.05, "0.0%", "-5.0%"},
    FormatCase{0, "0.00%", "0.00%"},
    FormatCase{41276, "dd/mm/yyyy", "02/01/2013"},
    FormatCase{41276, "m/d/yyyy", "1/2/2013"},
    FormatCase{45292, "d-mmm", "1-Jan"},
    FormatCase{45292, "mmmm d, yyyy", "January 1, 2024"},
    FormatCase{45292, "[$-409]mmmm d, yyyy;@", "January 1, 2024"},
    FormatCase{45292, "mmmmm", "J"},
    FormatCase{45292, "ddd dd", "Mon 01"},
    FormatCase{45292.5, "m/d/yyyy h:mm", "1/1/2024 12:00"},
    FormatCase{0.75, "h:mm:ss AM/PM", "6:00:00 PM"},
    FormatCase{1.5, "[h]:mm:ss", "36:00:00"},
    FormatCase{0.0625, "[mm]:ss", "90:00"},
    FormatCase{1234, "@", "1234"},
    FormatCase{1234, "#,##0_);\\(#,##0\\)", "1,234 "},
    FormatCase{-1234, "#,##0_);\\(#,##0\\)", "(1,234)"},
    FormatCase{-1234.5, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)", "($1,234.50)"},
    FormatCase{1234.5, "$#,##0.00", "$1,234.50"},
    FormatCase{2019, "0", "2019"},
    FormatCase{0.5, "# ?/?", " 1/2"},
    FormatCase{1.25, "# ?/?", "1 1/4"},
    FormatCase{2.0 / 3.0, "# ?\?/?\?", "  2/3 "},
    FormatCase{3, "# ?/?", "3    "},
    FormatCase{0.3, "?/8", "2/8"},
    FormatCase{12345, "##0.0E+0", "12.3E+3"},
    FormatCase{999600, "0.00E+00", "1.00E+06"},
    FormatCase{-0.001, "0.00", "0.00"},
    FormatCase{45292.25, "h AM/PM", "6 AM"},
    FormatCase{1.0 / 1440, "mm:ss", "01:00"},
    FormatCase{1234, "#,##0\\ \"EUR\"", "1,234 EUR"},
    FormatCase{12.345, "0.0#", "12.35"},
    FormatCase{12.3, "0.0#", "12.3"},
    FormatCase{3.5, "# ?/2", "3 1/2"},
    FormatCase{0, "0.0;-0.0;\"-\"", "-"},
    FormatCase{45292.5, "yyyy-mm-dd hh:mm:ss", "2024-01-01 12:00:00"},
    FormatCase{0.9999999, "h:mm", "0:00"}, // times round to the second, here up to midnight
    // Numbers no format can show read as in General.
    FormatCase{1e300, "# ?/?", "1E+300"},
    FormatCase{0.5, "?/99999999999999999999", "0.5"},
    FormatCase{std::numeric_limits<double>::infinity(), "0.00", "#NUM!"},
    FormatCase{std::nan(""), "# ?/?", "#NUM!"},
    FormatCase{999960, "##0.0E+0", "1.0E+6"},
    // The accounting forms of built-in formats 41 to 44.
    FormatCase{1234, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", " 1,234 "},
    FormatCase{-1234, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)", " (1,234)"},
    FormatCase{0, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", " $-   "}));
// clang-format on

// Whether a format writes dates decides whether an automatic category axis is a date axis.
TEST(NumberFormatTest, tellsDateFormatsFromOthers)
{
    for (const char* date : {"m/d/yyyy", "yyyy-mm-dd", "[h]:mm", "d-mmm-yy;@", "[$-409]mmmm d, yyyy"})
        EXPECT_TRUE(isDateFormat(QString::fromUtf8(date))) << date;
    for (const char* other : {"", "General", "0.00%", "\"d\"0", "[Red]0.0", "#,##0;(#,##0)", "0.00E+00"})
        EXPECT_FALSE(isDateFormat(QString::fromUtf8(other))) << other;
}

TEST(NumberFormatTest, dateSystemOf1904CountsFromItsOwnEpoch)
{
    EXPECT_EQ(formatNumber(0, QStringLiteral("yyyy-mm-dd"), true), QStringLiteral("1904-01-01"));
}

// Cells in a built-in format show as Excel shows them in the en-US locale; the ids a locale adds
// show as General.
TEST(NumberFormatTest, builtInFormatsShowAsExcelShowsThem)
{
    struct Case
    {
        int id;
        double value;
        const char* shown;
    };
    // clang-format off
    const Case cases[] = {
        {0, 1234.5, "1234.5"},   {3, 1234.5, "1,235"},     {4, 1234.5, "1,234.50"},
        {9, 0.25, "25%"},        {10, 0.25, "25.00%"},     {11, 1234.5, "1.23E+03"},
        {14, 45000, "3/15/2023"}, {15, 45000, "15-Mar-23"}, {17, 45000, "Mar-23"},
        {22, 45000.5, "3/15/2023 12:00"}, {37, -1234, "(1,234)"}, {49, 1234.5, "1234.5"},
        {27, 45000, "45000"},    {81, 45000, "45000"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, reader::StylesPart::builtInFormat(c.id)), QString::fromUtf8(c.shown))
            << "format " << c.id;
}

} // namespace
