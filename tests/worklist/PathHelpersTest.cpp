// NormalizePath, GetFileName, RemoveExtension and HasBadChars: pure text rules.
#include "worklist/FolderScan.h"
#include "worklist/PathHelpers.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane::worklist;

namespace {

/// One text rule applied to one input.
struct TextCase
{
    // A function pointer, so one parameterised test covers NormalizePath, GetFileName and
    // RemoveExtension, each with its own table.
    QString (*rule)(const QString&);
    const char16_t* input;
    const char16_t* expected;
};

// Makes gtest name a failing case by its input text rather than by the struct's raw bytes.
void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.input).toStdString();
}

class PathTextRules : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(PathTextRules, GiveTheExpectedText)
{
    EXPECT_EQ(GetParam().rule(QString::fromUtf16(GetParam().input)), QString::fromUtf16(GetParam().expected));
}

// Short aliases keep each table row on one line.
constexpr auto N = &NormalizePath;
// Past the start, a run of slashes collapses pairwise: each pair becomes one, and an odd one stays
// (2→1, 3→2, 4→2, 5→3). A run at the very start becomes exactly one slash. Backslashes and
// non-ASCII characters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(NormalizePath, PathTextRules,
    ::testing::Values(
        TextCase{N, u"", u""},
        TextCase{N, u"/data/Book.xlsx", u"/data/Book.xlsx"},
        TextCase{N, u"/data//Book.xlsx", u"/data/Book.xlsx"},        // a joined root
        TextCase{N, u"/data///Book.xlsx", u"/data//Book.xlsx"},      // three become two
        TextCase{N, u"/data////Book.xlsx", u"/data//Book.xlsx"},     // four become two
        TextCase{N, u"/data/////Book.xlsx", u"/data///Book.xlsx"},   // five become three
        TextCase{N, u"//Book.xlsx", u"/Book.xlsx"},                  // leading run: exactly one
        TextCase{N, u"////a//b", u"/a/b"},
        TextCase{N, u"/", u"/"},
        TextCase{N, u"//", u"/"},
        TextCase{N, u"/////", u"/"},
        TextCase{N, u"data//x/", u"data/x/"},                       // relative: pairs only
        TextCase{N, u"a\\\\b", u"a\\\\b"},                   // backslashes are ordinary
        TextCase{N, u"/Dir//Mixed Case  .XLSX", u"/Dir/Mixed Case  .XLSX"},
        TextCase{N, u"/trailing//", u"/trailing/"},
        TextCase{N, u"/€–é/日本//x", u"/€–é/日本/x"}));

// Takes the text after the last slash, so a path ending in a slash gives an empty name. Dots in
// folder names do not matter.
constexpr auto F = &GetFileName;
INSTANTIATE_TEST_SUITE_P(GetFileName, PathTextRules,
    ::testing::Values(TextCase{F, u"", u""}, TextCase{F, u"Book.xlsx", u"Book.xlsx"},
                      TextCase{F, u"/data/Book.xlsx", u"Book.xlsx"}, TextCase{F, u"/data/", u""},
                      TextCase{F, u"/a.b/c", u"c"}));

// Cuts only at the last dot of the file name, never at a dot in a folder. A name whose only dot is
// its first character (.profile, .xlsx) is kept whole, while .a.xlsx loses .xlsx.
constexpr auto R = &RemoveExtension;
INSTANTIATE_TEST_SUITE_P(RemoveExtension, PathTextRules,
    ::testing::Values(TextCase{R, u"", u""}, TextCase{R, u"/r/Q1.Sales.xlsx", u"/r/Q1.Sales"},
                      TextCase{R, u"/r/Book", u"/r/Book"}, TextCase{R, u"/r.d/Book", u"/r.d/Book"},
                      TextCase{R, u"/r/.profile", u"/r/.profile"}, TextCase{R, u"/r/.a.xlsx", u"/r/.a"},
                      TextCase{R, u"Book.xlsx", u"Book"}, TextCase{R, u".xlsx", u".xlsx"}));

struct BadCharsCase
{
    const char16_t* name;
    bool bad;
};

void PrintTo(const BadCharsCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.name).toStdString();
}

class HasBadCharsCases : public ::testing::TestWithParam<BadCharsCase>
{
};

// Each character is judged by its Windows-1252 code. The table expects codes below 32, 63 ("?"),
// 127 and 128–159 to be bad, and 160–255 and the listed punctuation to pass. Characters with no
// Windows-1252 code count as 63 and so are bad.
TEST_P(HasBadCharsCases, UsesWindows1252Codes)
{
    EXPECT_EQ(HasBadChars(QString::fromUtf16(GetParam().name)), GetParam().bad);
}

INSTANTIATE_TEST_SUITE_P(Table, HasBadCharsCases,
    ::testing::Values(
        BadCharsCase{u"", false},
        BadCharsCase{u"Reports 2021", false},
        BadCharsCase{u"Café Ñandú Übersicht", false}, // accented letters, 160 and up
        BadCharsCase{u"\u00A0nbsp and ÿ", false},     // 160 and 255, the ends of the upper half
        BadCharsCase{u"~!#$%&'()+,;=@[]^_`{}", false},
        BadCharsCase{u"Q1 – Q2", true},               // en dash, 150
        BadCharsCase{u"Costs €", true},               // euro sign, 128
        BadCharsCase{u"Škoda", true},                 // S caron, 138
        BadCharsCase{u"‘quoted’", true},              // 145 and 146
        BadCharsCase{u"why?", true},                  // 63
        BadCharsCase{u"tab\there", true},             // below 32
        BadCharsCase{u"del\u007F", true},             // 127
        BadCharsCase{u"c1\u0081", true},              // undefined in Windows-1252
        BadCharsCase{u"\u009F", true},
        BadCharsCase{u"日本語", true},                 // not representable: counts as 63
        BadCharsCase{u"Ωmega", true},
        BadCharsCase{u"emoji \U0001F600", true}));

} // namespace
