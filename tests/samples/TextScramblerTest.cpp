// The scrambling of the recorded sample list: the codes it produces, the key's wrap, and that any
// text at all, whatever its characters, comes back unchanged.
#include "samples/TextScrambler.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/SettingsStore.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace plotvane::samples {

using platform::windows1252Char;
using platform::windows1252Code;

namespace {

using namespace Qt::StringLiterals;

const QString Key = u"quinsell"_s;

QString fromCodes(std::initializer_list<int> codes)
{
    QString text;
    for (int code : codes)
        text.append(windows1252Char(code));
    return text;
}

class TextScramblerTest : public ::testing::Test
{
protected:
    QString scramble(const QString& text) { return ScrambleText(runtime, text, Key); }
    QString unscramble(const QString& text) { return UnscrambleText(runtime, text, Key); }

    test::FakeRuntime runtime;
};

TEST_F(TextScramblerTest, CodesAddUpWithAWrapOf255)
{
    // "q" is 113: 187 + 113 = 300 is stored as 45; 142 + 113 = 255 stays 255.
    EXPECT_EQ(scramble(fromCodes({187})), fromCodes({45}));
    EXPECT_EQ(unscramble(fromCodes({45})), fromCodes({187}));
    EXPECT_EQ(scramble(fromCodes({142})), fromCodes({255}));
    EXPECT_EQ(unscramble(fromCodes({255})), fromCodes({142}));
    EXPECT_EQ(scramble(fromCodes({142})), u"\u00FF"_s);
    EXPECT_EQ(fromCodes({142}), u"\u017D"_s) << "142 is the Windows-1252 code of Z with caron";
}

TEST_F(TextScramblerTest, TheKeyStartsOverAfterItsEighthCharacter)
{
    // "A" (65) plus q u i n s e l l (113 117 105 110 115 101 108 108), then q again.
    EXPECT_EQ(scramble(u"AAAAAAAAAA"_s), fromCodes({178, 182, 170, 175, 180, 166, 173, 173, 178, 182}));
    EXPECT_EQ(scramble(u"/opt/app/Samples/a.xlsx"_s).mid(8, 1), scramble(u"/"_s));
}

TEST_F(TextScramblerTest, EveryCodeWithEveryKeyCodeFollowsTheRule)
{
    for (int a = 1; a <= 255; ++a) {
        for (int b = 1; b <= 255; ++b) {
            const QString key = fromCodes({b});
            const int sum = a + b > 255 ? a + b - 255 : a + b;
            const QString stored = ScrambleText(runtime, fromCodes({a}), key);
            ASSERT_EQ(stored, fromCodes({sum})) << a << " + " << b;
            ASSERT_EQ(UnscrambleText(runtime, stored, key), fromCodes({a})) << a << " + " << b;
        }
    }
}

TEST_F(TextScramblerTest, LetsPendingEventsRunOncePerCharacter)
{
    scramble(u"abcde"_s);
    EXPECT_EQ(runtime.doEventsCalls, 5);
    unscramble(u"abc"_s);
    EXPECT_EQ(runtime.doEventsCalls, 8);
}

TEST_F(TextScramblerTest, AnEmptyKeyFailsUnlessTheTextIsEmptyToo)
{
    EXPECT_THROW(ScrambleText(runtime, u"a"_s, QString()), Error);
    EXPECT_THROW(UnscrambleText(runtime, u"a"_s, QString()), Error);
    EXPECT_EQ(ScrambleText(runtime, QString(), QString()), QString());
}

struct RoundTripCase
{
    const char* name;
    QString text;
};

class ScrambleRoundTripTest : public TextScramblerTest, public ::testing::WithParamInterface<RoundTripCase>
{};

QString allCodes()
{
    QString text;
    for (int code = 1; code <= 255; ++code)
        text.append(windows1252Char(code));
    return text;
}

QString longPath()
{
    QString path = u"/data"_s;
    while (path.size() < 40000)
        path += u"/Quartalsberichte Übersicht €"_s;
    return path + u"/Ende.xlsx"_s;
}

TEST_P(ScrambleRoundTripTest, AnyTextComesBackUnchanged)
{
    const QString& text = GetParam().text;
    const QString stored = scramble(text);
    EXPECT_EQ(stored.size(), text.size());
    EXPECT_EQ(unscramble(stored), text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (windows1252Code(text[i]) == 0)
            EXPECT_EQ(stored[i], text[i]) << "characters without a Windows-1252 code pass unchanged";
        else
            EXPECT_NE(windows1252Code(stored[i]), 0) << "scrambled characters keep a Windows-1252 code";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ScrambleRoundTripTest,
    ::testing::Values(RoundTripCase{"Empty", QString()},
                      RoundTripCase{"AsciiRecord", u"/opt/plotvane/Samples/a.xlsx|/opt/plotvane/Samples/b.xls"_s},
                      RoundTripCase{"LatinAccents", u"/home/zoë/Données/Été 2024/Übersicht.xlsx"_s},
                      RoundTripCase{"Windows1252Specials",
                                    u"/data/€ ‰ – — “quoted” ‘x’ Œuvre Ÿ ƒ ™ • … † ‡ ˆ ˜ š Ž.xlsx"_s},
                      RoundTripCase{"UndefinedCodesAsControls", u"/data/\u0081\u008D\u008F\u0090\u009D.xlsx"_s},
                      RoundTripCase{"OtherControls", u"/data/\u0080\u0085\u009F\t\r\n\u007F.xlsx"_s},
                      RoundTripCase{"Greek", u"/home/Ελένη/Πωλήσεις.xlsx"_s},
                      RoundTripCase{"Cyrillic", u"/home/Ирина/Отчёт за квартал.xlsx"_s},
                      RoundTripCase{"Chinese", u"/数据/图表 2024/销售.xlsx"_s},
                      RoundTripCase{"Emoji", u"/home/me/📊 Charts/🌡️ temps.xlsx"_s},
                      RoundTripCase{"LoneSurrogate", u"/data/"_s + QChar(char16_t(0xD800)) + u"x.xlsx"_s},
                      RoundTripCase{"Nul", u"/a"_s + QChar(char16_t(0)) + u"b"_s},
                      RoundTripCase{"EveryCode", allCodes()}, RoundTripCase{"LongerThan32767", longPath()}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ScrambledSettings, SurviveTheSettingsFile)
{
    test::TempDir dir;
    test::FakeRuntime runtime;
    platform::FileSettingsStore store(dir.file(u"Tarnhollow.conf"_s));
    const QStringList texts = {allCodes(), u"@/data/€|/数据/📊.xlsx"_s, u"/a;b,c=d \"e\" [f]\\g"_s};
    for (const QString& text : texts) {
        const QString stored = ScrambleText(runtime, text, Key);
        store.put(u"Snapshot"_s, stored);
        platform::FileSettingsStore reread(dir.file(u"Tarnhollow.conf"_s));
        EXPECT_EQ(reread.get(u"Snapshot"_s, QString()), stored);
        EXPECT_EQ(UnscrambleText(runtime, reread.get(u"Snapshot"_s, QString()), Key), text);
    }
}

} // namespace
} // namespace plotvane::samples
