// The host's side of the line protocol, line in, line out, over a scripted instance.
#include "host/HostServer.h"
#include "host/HostProtocol.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

// The fake host records each call, and scripted failures, issues and notes are keyed by call text
// such as "exportChartObject(1,2)". In the replies, issues come back as warnings and notes as
// info.
class HostServerTest : public ::testing::Test
{
protected:
    HostServerTest()
    {
        // Book.xlsx has one worksheet with two chart objects and one chart sheet, as the counts in
        // the exchange below show.
        hosts.workbooks.insert(u"/r/Book.xlsx"_s, {{2}, 1});
        hosts.issues.insert(u"exportChartObject(1,2)"_s, {u"The legend is not drawn."_s});
        hosts.notes.insert(u"exportChartObject(1,2)"_s, {u"The 3-D chart is shown flat."_s});
        hosts.notes.insert(u"exportChartSheet(1)"_s, {u"The 3-D chart is shown flat."_s});
    }

    QByteArray send(const QByteArray& request)
    {
        bool finished = false;
        const QByteArray reply = server.handle(request, &finished);
        // Every reply, even an error, is exactly one line ending in a newline. It is trimmed
        // before comparison.
        EXPECT_TRUE(reply.endsWith('\n'));
        EXPECT_EQ(reply.count('\n'), 1);
        lastFinished = finished;
        return reply.trimmed();
    }

    test::FakeSpreadsheetHost hosts;
    // Declared after hosts, so the fake already exists when the server takes its instance.
    host::HostServer server{hosts.createInstance(), false};
    bool lastFinished = false;
};

TEST_F(HostServerTest, GreetsWithItsVersion)
{
    // A reply without an id: the greeting names the host and protocol 5, followed by the line's
    // newline.
    EXPECT_EQ(host::HostServer::greeting(),
              QByteArray(R"({"host":"plotvane-host","name":"Plotvane Chart Host","protocol":5})"
                         "\n"));
}

TEST_F(HostServerTest, AnswersEachCallUnderItsId)
{
    // clang-format off
    const std::pair<QByteArray, QByteArray> exchange[] = {
        {R"({"id":1,"call":"name"})",
         R"({"id":1,"ok":true,"result":"Plotvane Chart Host"})"},
        {R"({"id":2,"call":"open","path":"/r/Book.xlsx"})",
         R"({"id":2,"ok":true,"result":1})"},
        {R"({"id":3,"call":"worksheetCount","workbook":1})",
         R"({"id":3,"ok":true,"result":1})"},
        {R"({"id":4,"call":"chartObjectCount","workbook":1,"worksheet":1})",
         R"({"id":4,"ok":true,"result":2})"},
        {R"({"id":5,"call":"exportChartObject","workbook":1,"worksheet":1,"chartObject":2,)"
         R"("fileName":"/o/a\nb.jpg","filterName":"JPEG"})",
         R"({"height":288,"id":5,)"
         R"("issues":[{"chartObject":2,"severity":"warning","text":"The legend is not drawn.","worksheet":1},)"
         R"({"chartObject":2,"severity":"info","text":"The 3-D chart is shown flat.","worksheet":1}],)"
         R"("ok":true,"sheetName":"Sheet1","width":480})"},
        {R"({"id":6,"call":"chartSheetCount","workbook":1})",
         R"({"id":6,"ok":true,"result":1})"},
        {R"({"id":7,"call":"exportChartSheet","workbook":1,"chartSheet":1,"fileName":"/r/Book 1-0.png",)"
         R"("filterName":"PNG","scale":2.5,"quality":75})",
         R"({"height":720,"id":7,"issues":[{"chartSheet":1,"severity":"info","text":"The 3-D chart is shown flat."}],)"
         R"("ok":true,"sheetName":"Chart1","width":1200})"},
        {R"({"id":8,"call":"displayAlerts","value":false})",
         R"({"id":8,"ok":true})"},
    };
    // clang-format on
    for (const auto& [request, reply] : exchange) {
        // Handles count up from 1. An export reply gives width, height, sheet name and issues
        // instead of a result. A file name with a newline is passed through unchanged.
        EXPECT_EQ(send(request), reply) << request.toStdString();
        EXPECT_FALSE(lastFinished);
    }
    EXPECT_EQ(hosts.exports, (QStringList{u"/o/a\nb.jpg|JPEG"_s, u"/r/Book 1-0.png|PNG"_s}));
    // The first export gave no scale or quality, so the instance receives default ImageSettings.
    EXPECT_EQ(hosts.exportSettings, (QList<platform::ImageSettings>{{}, {2.5, 75}}));

    EXPECT_EQ(send(R"({"id":9,"call":"quit"})"), QByteArray(R"({"id":9,"ok":true})"));
    // Only quit sets finished; every earlier call left it false.
    EXPECT_TRUE(lastFinished);
}

// A workbook's counts come with the reply to open, each failure as that count's error; a
// request may set DisplayAlerts before it is carried out.
TEST_F(HostServerTest, OpenRepliesWithTheCountsAndAnyCallCarriesDisplayAlerts)
{
    // Three worksheets with 1, 0 and 4 chart objects, and two chart sheets. Counting worksheet 2
    // is scripted to fail.
    hosts.workbooks.insert(u"/r/Three.xlsx"_s, {{1, 0, 4}, 2});
    hosts.failures.insert(u"chartObjectCount(2)"_s, u"The drawing part is damaged."_s);
    EXPECT_EQ(send(R"({"id":1,"call":"open","path":"/r/Three.xlsx","counts":true,"displayAlerts":false})"),
              QByteArray(R"({"counts":{"chartObjects":[1,{"error":"The drawing part is damaged."},4],)"
                         R"("chartSheets":2,"worksheets":3},"id":1,"ok":true,"result":1})"));
    // displayAlerts(false) reaches the instance before open. Then each count is taken in order,
    // and a failing count does not stop the later ones.
    EXPECT_EQ(hosts.calls, (QStringList{u"create"_s, u"displayAlerts(false)"_s, u"open"_s, u"worksheetCount"_s,
                                        u"chartObjectCount(1)"_s, u"chartObjectCount(2)"_s, u"chartObjectCount(3)"_s,
                                        u"chartSheetCount"_s}));

    hosts.failures.insert(u"worksheetCount"_s, u"The workbook part is missing."_s);
    // With worksheetCount failing, there are no worksheets to count charts on, so chartObjects is
    // empty, while chartSheets is still counted. Reopening the same path yields a new handle.
    EXPECT_EQ(send(R"({"id":2,"call":"open","path":"/r/Book.xlsx","counts":true})"),
              QByteArray(R"({"counts":{"chartObjects":[],"chartSheets":1,)"
                         R"("worksheets":{"error":"The workbook part is missing."}},"id":2,"ok":true,"result":2})"));
    // Without counts asked for, the reply holds the handle alone.
    EXPECT_EQ(send(R"({"id":3,"call":"open","path":"/r/Book.xlsx"})"), QByteArray(R"({"id":3,"ok":true,"result":3})"));
}

TEST_F(HostServerTest, CloseEndsTheOpenWorkbooksAndServesOn)
{
    send(R"({"id":1,"call":"open","path":"/r/Book.xlsx"})");
    // close takes no workbook and ends every open one. Handle 1 then fails like an unknown handle.
    EXPECT_EQ(send(R"({"id":2,"call":"close"})"), QByteArray(R"({"id":2,"ok":true})"));
    EXPECT_FALSE(lastFinished);
    EXPECT_EQ(send(R"({"id":3,"call":"worksheetCount","workbook":1})"),
              QByteArray(R"({"error":"The workbook is no longer open in the chart host.","id":3,"ok":false})"));
    // The next workbook gets a handle of its own, never one of a closed workbook.
    EXPECT_EQ(send(R"({"id":4,"call":"open","path":"/r/Book.xlsx"})"), QByteArray(R"({"id":4,"ok":true,"result":2})"));
    // The handle counter is not reset by close, so the reopened book is 2.
    EXPECT_EQ(send(R"({"id":5,"call":"worksheetCount","workbook":2})"), QByteArray(R"({"id":5,"ok":true,"result":1})"));
}

TEST_F(HostServerTest, FailuresComeBackAsDescriptions)
{
    // The failure text set on the fake reaches the client word for word in the error field.
    hosts.failures.insert(u"worksheetCount"_s, u"The workbook part is missing."_s);
    send(R"({"id":1,"call":"open","path":"/r/Book.xlsx"})");

    // clang-format off
    const std::pair<QByteArray, QByteArray> exchange[] = {
        {R"({"id":2,"call":"open","path":"/r/Other.xlsx"})",
         R"({"error":"/r/Other.xlsx could not be opened.","id":2,"ok":false})"},
        {R"({"id":3,"call":"worksheetCount","workbook":1})",
         R"({"error":"The workbook part is missing.","id":3,"ok":false})"},
        {R"({"id":4,"call":"chartSheetCount","workbook":7})",
         R"({"error":"The workbook is no longer open in the chart host.","id":4,"ok":false})"},
        {R"({"id":5,"call":"chartObjectCount","workbook":1})",
         R"({"error":"The call lacks its argument \"worksheet\".","id":5,"ok":false})"},
        {R"({"id":7,"call":"exportChartObject","workbook":1,"worksheet":1,"chartObject":1,"fileName":"/o/a.jpg",)"
         R"("filterName":"JPEG","scale":-2})",
         R"({"error":"The call has a scale that is no number above 0.","id":7,"ok":false})"},
        {R"({"id":8,"call":"exportChartSheet","workbook":1,"chartSheet":1,"fileName":"/o/a.jpg",)"
         R"("filterName":"JPEG","quality":101})",
         R"({"error":"The call has a JPEG quality that is no number from 1 to 100.","id":8,"ok":false})"},
        {R"({"id":6,"call":"testExit"})",
         R"({"error":"The chart host does not know the call \"testExit\".","id":6,"ok":false})"},
        {R"(not json)",
         R"({"error":"The chart host got a request it could not read (illegal value).","ok":false})"},
    };
    // clang-format on
    for (const auto& [request, reply] : exchange)
        EXPECT_EQ(send(request), reply) << request.toStdString();
    // No failure, not even unreadable input, ends the server. An unreadable line is answered
    // without an id, with the JSON parser's reason in parentheses.
    EXPECT_FALSE(lastFinished);
}

} // namespace
