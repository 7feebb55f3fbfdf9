// HasBadChars: the folder scan's rule for folder names it leaves alone.
#include "worklist/FolderScan.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane::worklist;

namespace {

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
{};

TEST_P(HasBadCharsCases, UsesWindows1252Codes)
{
    EXPECT_EQ(HasBadChars(QString::fromUtf16(GetParam().name)), GetParam().bad);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HasBadCharsCases,
    ::testing::Values(BadCharsCase{u"", false}, BadCharsCase{u"Reports 2021", false},
                      BadCharsCase{u"Café Ñandú Übersicht", false}, // accented letters, 160 and up
                      BadCharsCase{u"\u00A0nbsp and ÿ", false},     // 160 and 255, the ends of the upper half
                      BadCharsCase{u"~!#$%&'()+,;=@[]^_`{}", false}, BadCharsCase{u"Q1 – Q2", true}, // en dash, 150
                      BadCharsCase{u"Costs €", true},                                                // euro sign, 128
                      BadCharsCase{u"Škoda", true},                                                  // S caron, 138
                      BadCharsCase{u"‘quoted’", true},                                               // 145 and 146
                      BadCharsCase{u"why?", true},                                                   // 63
                      BadCharsCase{u"tab\there", true},                                              // below 32
                      BadCharsCase{u"del\u007F", true},                                              // 127
                      BadCharsCase{u"c1\u0081", true},                              // undefined in Windows-1252
                      BadCharsCase{u"\u009F", true}, BadCharsCase{u"日本語", true}, // not representable: counts as 63
                      BadCharsCase{u"Ωmega", true}, BadCharsCase{u"emoji \U0001F600", true}));

} // namespace
