// The messages of the line protocol: export issues go over the pipe and come back as they were,
// with their severity and chart; anything else is refused.
#include "host/HostProtocol.h"

#include "support/QtPrinters.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;
using platform::ChartId;
using platform::ChartIssue;

namespace {

/// \a issues encoded, sent as one line, read back and decoded.
platform::ChartIssues roundTrip(const platform::ChartIssues& issues)
{
    // The issues travel inside a whole encoded line with an id, as in a real reply. The newline in
    // the third issue's text must be escaped so the message stays on one line.
    const QByteArray line = host::protocol::encode({{u"id"_s, 8}, {u"issues"_s, host::protocol::encodeIssues(issues)}});
    QJsonObject message;
    QString error;
    EXPECT_TRUE(host::protocol::decode(line, &message, &error)) << error.toStdString();
    platform::ChartIssues decoded;
    EXPECT_TRUE(host::protocol::decodeIssues(message.value(u"issues"_s), &decoded, &error)) << error.toStdString();
    return decoded;
}

TEST(HostProtocol, IssuesKeepTheirSeverityAndChart)
{
    const platform::ChartIssues issues{
        {ChartIssue::Severity::Warning, u"The trendline of series 1 is not drawn."_s, ChartId::onWorksheet(2, 3)},
        {ChartIssue::Severity::Info, u"The 3-D chart is shown flat."_s, ChartId::onWorksheet(2, 3)},
        {ChartIssue::Severity::Warning, u"A line\nbreak and \"quotes\" – €"_s, ChartId::ofChartSheet(1)},
        {ChartIssue::Severity::Info, QString(), ChartId()},
    };
    // Equality covers order, severity, text and chart. It also covers an empty text with a default
    // ChartId, and an empty list that must decode as empty.
    EXPECT_EQ(roundTrip(issues), issues);
    EXPECT_EQ(roundTrip({}), platform::ChartIssues());
}

TEST(HostProtocol, IssuesAreWrittenWithTheNumbersThatNameTheirChart)
{
    const QJsonArray encoded =
        host::protocol::encodeIssues({{ChartIssue::Severity::Warning, u"a"_s, ChartId::onWorksheet(2, 1)},
                                      {ChartIssue::Severity::Info, u"b"_s, ChartId::ofChartSheet(4)}});
    // Keys come out in alphabetical order, as QJsonObject keeps them. A worksheet chart is written
    // as worksheet plus chartObject, and a chart sheet as chartSheet alone.
    EXPECT_EQ(QJsonDocument(encoded).toJson(QJsonDocument::Compact),
              QByteArray(R"([{"chartObject":1,"severity":"warning","text":"a","worksheet":2},)"
                         R"({"chartSheet":4,"severity":"info","text":"b"}])"));
}

struct BadIssues
{
    const char* name;
    // Spliced between {"issues": and } by the test, so it must be a complete JSON value.
    const char* json; ///< the reply's "issues" value
};

void PrintTo(const BadIssues& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableIssues : public ::testing::TestWithParam<BadIssues>
{};

TEST_P(UnreadableIssues, AreRefused)
{
    // If a table entry were not valid JSON, fromJson would give an empty object and the test would
    // check a missing value, which decodeIssues accepts. The ASSERT stops that.
    const QJsonObject reply = QJsonDocument::fromJson(QByteArray(R"({"issues":)") + GetParam().json + '}').object();
    ASSERT_TRUE(reply.contains(u"issues"_s));
    platform::ChartIssues issues;
    QString error;
    EXPECT_FALSE(host::protocol::decodeIssues(reply.value(u"issues"_s), &issues, &error));
    // A refusal must always come with a reason.
    EXPECT_FALSE(error.isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, UnreadableIssues, ::testing::Values(
    BadIssues{"NotAList",          R"("The legend is not drawn.")"},
    BadIssues{"PlainSentence",     R"(["The legend is not drawn."])"},   // protocol 1
    BadIssues{"NoSeverity",        R"([{"text":"a","chartSheet":1}])"},
    BadIssues{"UnknownSeverity",   R"([{"severity":"error","text":"a","chartSheet":1}])"},
    BadIssues{"NoText",            R"([{"severity":"info","chartSheet":1}])"},
    BadIssues{"ChartNotANumber",   R"([{"severity":"info","text":"a","worksheet":"2","chartObject":1}])"},
    BadIssues{"NegativeChart",     R"([{"severity":"info","text":"a","chartSheet":-1}])"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST(HostProtocol, CountsGoOverThePipeAsTheyWere)
{
    using host::protocol::Count;
    // Each Count pairs a value with error text; a failed count holds 0 and the error. The fields
    // are worksheets, one entry per worksheet for chart objects, and chart sheets.
    const host::protocol::WorkbookCounts counts{
        {3, {}}, {{1, {}}, {0, u"The drawing part is damaged."_s}, {4, {}}}, {0, u"The workbook part is missing."_s}};
    const QByteArray line = host::protocol::encode({{u"counts"_s, host::protocol::encodeCounts(counts)}});
    QJsonObject message;
    QString error;
    ASSERT_TRUE(host::protocol::decode(line, &message, &error)) << error.toStdString();
    host::protocol::WorkbookCounts decoded;
    EXPECT_TRUE(host::protocol::decodeCounts(message.value(u"counts"_s), &decoded, &error)) << error.toStdString();
    EXPECT_TRUE(decoded == counts);
}

TEST(HostProtocol, UnreadableCountsAreRefused)
{
    // Refused inputs: a string in place of an object, two worksheets with one chart-object entry,
    // a negative count, an error with empty text, a string in place of a number, and missing
    // fields.
    for (const char* json : {R"("3")", R"({"worksheets":2,"chartObjects":[1],"chartSheets":0})",
                             R"({"worksheets":1,"chartObjects":[-1],"chartSheets":0})",
                             R"({"worksheets":1,"chartObjects":[{"error":""}],"chartSheets":0})",
                             R"({"worksheets":0,"chartObjects":[],"chartSheets":"1"})", R"({"chartObjects":[]})"}) {
        const QJsonObject reply = QJsonDocument::fromJson(QByteArray(R"({"counts":)") + json + '}').object();
        ASSERT_TRUE(reply.contains(u"counts"_s)) << json;
        host::protocol::WorkbookCounts counts;
        QString error;
        EXPECT_FALSE(host::protocol::decodeCounts(reply.value(u"counts"_s), &counts, &error)) << json;
        // Every malformed shape gets the same single message.
        EXPECT_EQ(error, u"counts that are not counts"_s);
    }
}

TEST(HostProtocol, ThousandsOfIssuesAreSummarisedWithinALine)
{
    // A reply of 3000 issues of 10,000 characters each would be 30 MB; it arrives summarised.
    platform::ChartIssues issues;
    // 3000 warnings of 10,000 characters each. The decoded list holds MaxIssuesPerChart entries
    // plus one summary. The summary says 2950 more, so 50 are kept, each cut to MaxIssueLength.
    for (int i = 0; i < 3000; ++i)
        issues.append({ChartIssue::Severity::Warning, QString(10000, u'x'), ChartId::onWorksheet(1, 1)});
    const QJsonArray sent = host::protocol::encodeIssues(issues);
    platform::ChartIssues received;
    QString error;
    ASSERT_TRUE(host::protocol::decodeIssues(sent, &received, &error)) << error.toStdString();
    ASSERT_EQ(received.size(), host::protocol::MaxIssuesPerChart + 1);
    EXPECT_EQ(received.first().text.size(), host::protocol::MaxIssueLength);
    EXPECT_EQ(received.last().text, u"... and 2950 more issues with this chart"_s);
    // The summary is a warning here, where every summarised issue is one.
    EXPECT_EQ(received.last().severity, ChartIssue::Severity::Warning);
    // The capping happens in encodeIssues, so the whole encoded reply fits under MaxLineLength.
    EXPECT_LT(host::protocol::encode({{u"issues"_s, sent}}).size(), host::protocol::MaxLineLength);
}

TEST(HostProtocol, ReplyWithoutIssuesHasNone)
{
    platform::ChartIssues issues{{ChartIssue::Severity::Info, u"old"_s, ChartId()}};
    QString error;
    // QJsonObject::value gives Undefined for a missing key. That decodes as no issues and clears
    // whatever the output list held before.
    EXPECT_TRUE(host::protocol::decodeIssues(QJsonValue(QJsonValue::Undefined), &issues, &error));
    EXPECT_TRUE(issues.isEmpty());
}

} // namespace
