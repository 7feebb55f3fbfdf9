// The export of one workbook: the host calls in their order, the image paths, and the reports of
// each failing step.
#include "export/WorkbookExport.h"

#include "platform/ErrorReport.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane;
using chartexport::DoItByFile;
using chartexport::ExportFailure;
using platform::ChartId;
using platform::ChartIssue;

namespace plotvane::chartexport {
// Google Test finds PrintTo by argument-dependent lookup, so it has to sit in ExportFailure's own
// namespace. With it, a failed comparison of failure lists prints the step line, the chart and the
// text, not raw bytes.
void PrintTo(const ExportFailure& f, std::ostream* os)
{
    *os << "line " << f.line << " (";
    // The chart part is printed by the platform's own PrintTo for ChartId, so both printers format
    // a chart the same way.
    platform::PrintTo(f.chart, os);
    *os << ") \"" << f.text.toStdString() << '"';
}
} // namespace plotvane::chartexport

namespace {

// The fake host is keyed by path. Tests script this workbook with workbooks.insert(Book, ...), and
// a path that was never inserted fails to open. Chart sheet images go beside it in /r/.
const QString Book = QStringLiteral("/r/Book.xlsx");

// This builds the expected QStringList from UTF-8 literals, so it compares directly with
// host().calls and host().exports.
QStringList strings(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

// Each test scripts the fake host through host(), runs exportWorkbook, then checks the recorded
// calls and exports, the shown messages and the returned result.
class WorkbookExport : public ::testing::Test
{
protected:
    void exportWorkbook(const QString& path = Book)
    {
        // The output folder is passed as a lambda that reads outputFolder each time it is called,
        // so a test can move it in the middle of an export. Each call overwrites result, so after
        // two exports only the second one's result is left.
        result = DoItByFile({platform.runtime, &platform.spreadsheetHost, [this] { return outputFolder; }}, path);
    }

    // The fake's fields script the workbooks: charts per worksheet, then the chart sheet count.
    // Failures, losses, issues and notes are keyed by call text such as "exportChartObject(1,2)".
    test::FakeSpreadsheetHost& host() { return platform.spreadsheetHost; }

    /// The step numbers of the reports shown, in order.
    QList<int> reportedLines() const
    {
        // Every shown message must be an "Application Error" that carries the DoItByFile tag
        // followed by "at line ".
        QList<int> lines;
        for (const test::ShownMessage& m : platform.runtime.messages) {
            EXPECT_EQ(m.title, QStringLiteral("Application Error"));
            const qsizetype at = m.text.indexOf(chartexport::DoItByFileTag + QStringLiteral("at line "));
            EXPECT_GE(at, 0) << m.text.toStdString();
            lines.append(m.text.mid(at + chartexport::DoItByFileTag.size() + 8).section(u'\r', 0, 0).toInt());
        }
        return lines;
    }

    QStringList exportedFiles() const
    {
        QStringList files;
        // Each export is recorded as "path|filter". Taking section 0 of '|' turns "/out/Book
        // 2-1.jpg|JPEG" into "/out/Book 2-1.jpg".
        for (const QString& e : platform.spreadsheetHost.exports)
            files.append(e.section(u'|', 0, 0));
        return files;
    }

    test::FakePlatform platform;
    QString outputFolder = QStringLiteral("/out/");
    chartexport::ExportResult result;
};

TEST_F(WorkbookExport, CallsTheHostInTheDesignedOrderAndQuitsIt)
{
    // {{0, 2}, 1} means worksheet 1 has no charts, worksheet 2 has two, and there is one chart
    // sheet. Embedded charts go to /out/, while the chart sheet goes beside the workbook with
    // second number 0. displayAlerts(false) and quit close the run, and no instance stays alive.
    host().workbooks.insert(Book, {{0, 2}, 1});
    exportWorkbook();

    EXPECT_EQ(host().calls, (strings({"create", "open", "worksheetCount", "chartObjectCount(1)", "chartObjectCount(2)",
                                      "exportChartObject(2,1)", "exportChartObject(2,2)", "chartSheetCount",
                                      "exportChartSheet(1)", "displayAlerts(false)", "quit"})));
    EXPECT_EQ(host().exports, (strings({"/out/Book 2-1.jpg|JPEG", "/out/Book 2-2.jpg|JPEG", "/r/Book 1-0.jpg|JPEG"})));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
    EXPECT_EQ(host().liveInstances, 0);
}

TEST_F(WorkbookExport, WorkbookWithoutChartsStillStartsAndQuitsTheHost)
{
    // Even with nothing to export, the host is still created first and quit last.
    host().workbooks.insert(Book, {{0, 0}, 0});
    exportWorkbook();

    EXPECT_TRUE(host().exports.isEmpty());
    EXPECT_EQ(host().calls.first(), QStringLiteral("create"));
    EXPECT_EQ(host().calls.last(), QStringLiteral("quit"));
}

// One row gives a workbook path, an output folder, a worksheet and chart number, and the exact
// path expected.
struct ImageNameCase
{
    const char* workbook;
    const char* outputFolder;
    int worksheet;
    int chart;
    const char* expected;
};

class ImageNames : public ::testing::TestWithParam<ImageNameCase>
{};

TEST_P(ImageNames, EmbeddedChartGoesToTheOutputFolder)
{
    const ImageNameCase& c = GetParam();
    // These rows are worked examples. "/Out" gains its slash, and an empty folder gives "/Book
    // 1-1.jpg". "//out/" becomes "/out/". Only the last suffix is dropped, so "Q1.Sales.xlsx"
    // gives "Q1.Sales". A name without an extension such as "Book" or ".hidden" is kept whole.
    EXPECT_EQ(chartexport::chartObjectImagePath(QString::fromUtf8(c.workbook), QString::fromUtf8(c.outputFolder),
                                                c.worksheet, c.chart),
              QString::fromUtf8(c.expected));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ImageNames, ::testing::Values(
    ImageNameCase{"/Reports/Q1.Sales.xlsx",  "/Images/",   3, 2,  "/Images/Q1.Sales 3-2.jpg"},
    ImageNameCase{"/R/Book.xlsx",            "/Out",       2, 1,  "/Out/Book 2-1.jpg"},
    ImageNameCase{"/R/Book.xlsx",            "/Out/",      2, 1,  "/Out/Book 2-1.jpg"},
    ImageNameCase{"/R/Book.xlsx",            "/",          1, 1,  "/Book 1-1.jpg"},
    ImageNameCase{"//srv/share/Book.xlsx",   "//out/",     1, 1,  "/out/Book 1-1.jpg"},
    ImageNameCase{"/data.v2/Book",           "/out",       1, 1,  "/out/Book 1-1.jpg"},
    ImageNameCase{"/data.v2/Book.xlsm",      "/out.d/",    1, 12, "/out.d/Book 1-12.jpg"},
    ImageNameCase{"/r/.hidden",              "/out",       1, 1,  "/out/.hidden 1-1.jpg"},
    ImageNameCase{"/r/Ünïcode – Book.xlsx",  "/Bilder/",   1, 1,  "/Bilder/Ünïcode – Book 1-1.jpg"},
    ImageNameCase{"/r/Book.xlsx",            "",           1, 1,  "/Book 1-1.jpg"}));
// clang-format on

TEST(ChartSheetImageNames, GoBesideTheWorkbookWithSecondNumberZero)
{
    // A chart sheet image goes beside its workbook with second number 0. Unlike the output folder
    // above, a doubled slash here stays as written.
    EXPECT_EQ(chartexport::chartSheetImagePath(QStringLiteral("/Reports/Q1.Sales.xlsx"), 2),
              QStringLiteral("/Reports/Q1.Sales 2-0.jpg"));
    // A dot in a folder name is no extension; the path is not tidied.
    EXPECT_EQ(chartexport::chartSheetImagePath(QStringLiteral("/data.v2//Book"), 1),
              QStringLiteral("/data.v2//Book 1-0.jpg"));
}

TEST_F(WorkbookExport, ReadsTheOutputFolderAfreshForEachChart)
{
    host().workbooks.insert(Book, {{2}, 0});
    // onCall runs on each recorded call. Moving the folder during chart 1-1 sends chart 1-2 to
    // "/elsewhere/", which shows the lambda is read per chart and that the missing slash is added.
    host().onCall = [this](const QString& key) {
        if (key == QStringLiteral("exportChartObject(1,1)"))
            outputFolder = QStringLiteral("/elsewhere");
    };
    exportWorkbook();

    EXPECT_EQ(exportedFiles(), (strings({"/out/Book 1-1.jpg", "/elsewhere/Book 1-2.jpg"})));
}

TEST_F(WorkbookExport, HiddenWorksheetsCountAtTheirPosition)
{
    // The host counts hidden worksheets; the second one here holds the chart.
    host().workbooks.insert(Book, {{0, 1, 0}, 0});
    exportWorkbook();

    EXPECT_EQ(exportedFiles(), strings({"/out/Book 2-1.jpg"}));
}

TEST_F(WorkbookExport, WorkbookThatCannotBeOpenedGivesOneReportAndStillQuitsTheHost)
{
    // This path was never inserted, so open fails. The report comes from step 102, no counting
    // call follows, and displayAlerts(false) and quit are still made.
    exportWorkbook(QStringLiteral("/r/Missing.xlsx"));

    EXPECT_EQ(reportedLines(), QList<int>{102});
    EXPECT_EQ(platform.runtime.messages[0].text,
              errorReportText(QStringLiteral("/r/Missing.xlsx could not be opened."), chartexport::DoItByFileTag, 102));
    EXPECT_TRUE(host().exports.isEmpty());
    EXPECT_EQ(host().calls, strings({"create", "open", "displayAlerts(false)", "quit"}));
}

// A failure that leaves nothing to go on with is reported once, naming the workbook (and the
// chart it was on) when its own text does not; the export of that workbook ends there.
struct FinalFailureCase
{
    // The name becomes the test's suffix through the name generator below.
    const char* name;
    const char* failingCall; ///< scripted to fail with a text that names no workbook
    bool hostLost;           ///< the failure loses the host
    // This is the step number the single report must carry.
    int line;
    const char* report;
    const char* callsAfter; ///< the calls made after the failing one, joined with " "
};

class FinalFailures : public WorkbookExport, public ::testing::WithParamInterface<FinalFailureCase>
{};

TEST_P(FinalFailures, GiveOneReportThatNamesTheWorkbook)
{
    const FinalFailureCase& c = GetParam();
    // With {{2, 1}, 1}, every failing call in the table is reached: both worksheet counts, chart
    // 1-2, the chart sheet, and the closing calls.
    host().workbooks.insert(Book, {{2, 1}, 1});
    const QString failing = QString::fromUtf8(c.failingCall);
    // A lost host is scripted through lostAt and lossText, while a plain failure goes into
    // failures. Either way, the text names no workbook, so the report must add it.
    if (c.hostLost) {
        host().lostAt = failing;
        host().lossText = QStringLiteral("The chart host was killed by signal 9.");
    } else {
        host().failures.insert(failing, QStringLiteral("The chart host could not be started."));
    }
    exportWorkbook();

    ASSERT_EQ(reportedLines(), QList<int>{c.line});
    EXPECT_EQ(platform.runtime.messages[0].text,
              errorReportText(QString::fromUtf8(c.report), chartexport::DoItByFileTag, c.line));
    const qsizetype at = host().calls.indexOf(failing);
    ASSERT_GE(at, 0);
    // Everything recorded after the failing call is joined with spaces. Every row expects "",
    // meaning not even quit follows, yet liveInstances still ends at 0.
    EXPECT_EQ(host().calls.mid(at + 1).join(u' '), QString::fromUtf8(c.callsAfter));
    EXPECT_EQ(result.failures.size(), 1);
    EXPECT_EQ(host().liveInstances, 0);
}

// The report's prefix follows where the export stood: the workbook alone for steps 100, 102 and
// 116, "worksheet N of" for 106, "chart C on worksheet W of" for 110, and "chart sheet N of" for
// 114.
INSTANTIATE_TEST_SUITE_P(
    Table, FinalFailures,
    ::testing::Values(
        FinalFailureCase{"NoHost", "create", false, 100, "/r/Book.xlsx: The chart host could not be started.", ""},
        FinalFailureCase{"LostWhileOpening", "open", true, 102, "/r/Book.xlsx: The chart host was killed by signal 9.",
                         ""},
        FinalFailureCase{"LostOnAChartObject", "exportChartObject(1,2)", true, 110,
                         "chart 2 on worksheet 1 of /r/Book.xlsx: The chart host was killed by signal 9.", ""},
        FinalFailureCase{"LostOnACount", "chartObjectCount(2)", true, 106,
                         "worksheet 2 of /r/Book.xlsx: The chart host was killed by signal 9.", ""},
        FinalFailureCase{"LostOnAChartSheet", "exportChartSheet(1)", true, 114,
                         "chart sheet 1 of /r/Book.xlsx: The chart host was killed by signal 9.", ""},
        FinalFailureCase{"LostWhileQuitting", "displayAlerts(false)", true, 116,
                         "/r/Book.xlsx: The chart host was killed by signal 9.", ""}),
    [](const ::testing::TestParamInfo<FinalFailureCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WorkbookExport, LossThatNamesTheWorkbookIsReportedAsItStands)
{
    host().workbooks.insert(Book, {{3}, 0});
    host().lostAt = QStringLiteral("exportChartObject(1,2)");
    // This loss text already names Book.xlsx, so it is reported unchanged, and chart 1-1, written
    // before the loss, stays in the result.
    host().lossText = QStringLiteral("The chart host timed out on chart 1-2 of Book.xlsx.");
    exportWorkbook();

    ASSERT_EQ(platform.runtime.messages.size(), 1);
    EXPECT_EQ(platform.runtime.messages[0].text, errorReportText(host().lossText, chartexport::DoItByFileTag, 110));
    EXPECT_EQ(result.imagePaths(), strings({"/out/Book 1-1.jpg"}));
}

TEST_F(WorkbookExport, WithoutAHostFactoryOneReport)
{
    // Without a factory, no host can be created, so the one report carries the step of creating
    // it, 100.
    DoItByFile({platform.runtime, nullptr, [] { return QStringLiteral("/out"); }}, Book);
    EXPECT_EQ(reportedLines(), QList<int>{100});
}

TEST_F(WorkbookExport, NextWorkbookGetsANewHostAfterALoss)
{
    host().workbooks.insert(Book, {{2}, 0});
    host().workbooks.insert(QStringLiteral("/r/Next.xlsx"), {{1}, 0});
    host().lostAt = QStringLiteral("exportChartObject(1,1)");
    exportWorkbook();
    // The loss is cleared before the next workbook. The FakePlatform is shared, so a message count
    // still at 1 means the second export reported nothing.
    host().lostAt.clear();
    exportWorkbook(QStringLiteral("/r/Next.xlsx"));

    EXPECT_EQ(result.imagePaths(), strings({"/out/Next 1-1.jpg"}));
    EXPECT_EQ(platform.runtime.messages.size(), 1);
}

TEST_F(WorkbookExport, FailingExportIsReportedAndTheNextChartFollows)
{
    host().workbooks.insert(Book, {{3}, 2});
    // These failures do not end the workbook. Each gives a report, at 110 and 114, that starts
    // with its own text and "\r\n", and all five export calls are still made.
    host().failures.insert(QStringLiteral("exportChartObject(1,2)"), QStringLiteral("Disk full."));
    host().failures.insert(QStringLiteral("exportChartSheet(1)"), QStringLiteral("Permission denied."));
    exportWorkbook();

    EXPECT_EQ(reportedLines(), (QList<int>{110, 114}));
    EXPECT_TRUE(platform.runtime.messages[0].text.startsWith(QStringLiteral("Disk full.\r\n")));
    EXPECT_EQ(host().calls.filter(QStringLiteral("export")),
              (strings({"exportChartObject(1,1)", "exportChartObject(1,2)", "exportChartObject(1,3)",
                        "exportChartSheet(1)", "exportChartSheet(2)"})));
}

TEST_F(WorkbookExport, FailingChartCountSkipsThatWorksheetOnly)
{
    host().workbooks.insert(Book, {{1, 1, 1}, 0});
    // Only worksheet 2 is skipped, with a report at 106. Worksheets 1 and 3 still give 1-1 and
    // 3-1.
    host().failures.insert(QStringLiteral("chartObjectCount(2)"), QStringLiteral("Drawing unreadable."));
    exportWorkbook();

    EXPECT_EQ(reportedLines(), QList<int>{106});
    EXPECT_EQ(exportedFiles(), (strings({"/out/Book 1-1.jpg", "/out/Book 3-1.jpg"})));
}

TEST_F(WorkbookExport, FailingQuitStillEndsTheInstance)
{
    host().workbooks.insert(Book, {{}, 0});
    // Both closing steps fail and each one is reported, at 116 then 118, yet the instance still
    // ends.
    host().failures.insert(QStringLiteral("displayAlerts(false)"), QStringLiteral("No alerts."));
    host().failures.insert(QStringLiteral("quit"), QStringLiteral("Host gone."));
    exportWorkbook();

    EXPECT_EQ(reportedLines(), (QList<int>{116, 118}));
    EXPECT_EQ(host().liveInstances, 0);
}

TEST_F(WorkbookExport, ChartDrawnWithPartsMissingIsWrittenAndReported)
{
    host().workbooks.insert(Book, {{2}, 0});
    // With issues, the image is still written, and the one report names its path and joins the
    // issue texts with spaces.
    host().issues.insert(
        QStringLiteral("exportChartObject(1,1)"),
        {QStringLiteral("The trendline of series 1 is not drawn."), QStringLiteral("The data table is not drawn.")});
    exportWorkbook();

    EXPECT_EQ(exportedFiles(), (strings({"/out/Book 1-1.jpg", "/out/Book 1-2.jpg"})));
    ASSERT_EQ(reportedLines(), QList<int>{110});
    EXPECT_TRUE(platform.runtime.messages[0].text.startsWith(
        QStringLiteral("The chart was saved to /out/Book 1-1.jpg, but not all of it could be drawn: The trendline of "
                       "series 1 is not drawn. The data table is not drawn.\r\n")));
}

TEST_F(WorkbookExport, ResultListsTheImagesWritten)
{
    // A clean run lists the images in the order they were exported, with no warnings, notes or
    // failures, and reportedErrors is false.
    host().workbooks.insert(Book, {{0, 2}, 1});
    exportWorkbook();

    EXPECT_EQ(result.imagePaths(), (strings({"/out/Book 2-1.jpg", "/out/Book 2-2.jpg", "/r/Book 1-0.jpg"})));
    EXPECT_TRUE(result.warnings().isEmpty());
    EXPECT_TRUE(result.notes().isEmpty());
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_FALSE(result.reportedErrors());
}

TEST_F(WorkbookExport, ResultListsWarningsAndNotesWithTheirChart)
{
    host().workbooks.insert(Book, {{2}, 1});
    // A Warning issue is reported and makes reportedErrors true. An Info note goes into the result
    // but is not shown.
    host().issues.insert(QStringLiteral("exportChartObject(1,2)"), {QStringLiteral("The legend is not drawn.")});
    host().notes.insert(QStringLiteral("exportChartSheet(1)"), {QStringLiteral("The 3-D chart is shown flat.")});
    exportWorkbook();

    EXPECT_EQ(result.imagePaths(), (strings({"/out/Book 1-1.jpg", "/out/Book 1-2.jpg", "/r/Book 1-0.jpg"})));
    EXPECT_EQ(result.warnings(),
              (platform::ChartIssues{{ChartIssue::Severity::Warning, QStringLiteral("The legend is not drawn."),
                                      ChartId::onWorksheet(1, 2)}}));
    EXPECT_EQ(result.notes(),
              (platform::ChartIssues{{ChartIssue::Severity::Info, QStringLiteral("The 3-D chart is shown flat."),
                                      ChartId::ofChartSheet(1)}}));
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_TRUE(result.reportedErrors());
    // The warning is reported; the note is not.
    EXPECT_EQ(reportedLines(), QList<int>{110});
}

TEST_F(WorkbookExport, NotesAloneAreNeitherReportedNorErrors)
{
    // A note alone shows nothing, and reportedErrors stays false.
    host().workbooks.insert(Book, {{1}, 0});
    host().notes.insert(QStringLiteral("exportChartObject(1,1)"), {QStringLiteral("The 3-D chart is shown flat.")});
    exportWorkbook();

    EXPECT_EQ(result.imagePaths(), strings({"/out/Book 1-1.jpg"}));
    EXPECT_EQ(result.notes().size(), 1);
    EXPECT_FALSE(result.reportedErrors());
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(WorkbookExport, ResultListsEachFailureWithItsChartInReportOrder)
{
    // Four failures in four places: chart 1-2, the count of worksheet 2, chart sheet 2 and quit.
    // Only chart 1-1 and chart sheet 1 are written.
    host().workbooks.insert(Book, {{2, 1}, 2});
    host().failures.insert(QStringLiteral("exportChartObject(1,2)"), QStringLiteral("Disk full."));
    host().failures.insert(QStringLiteral("chartObjectCount(2)"), QStringLiteral("Drawing unreadable."));
    host().failures.insert(QStringLiteral("exportChartSheet(2)"), QStringLiteral("Permission denied."));
    host().failures.insert(QStringLiteral("quit"), QStringLiteral("Host gone."));
    exportWorkbook();

    EXPECT_EQ(result.imagePaths(), (strings({"/out/Book 1-1.jpg", "/r/Book 1-0.jpg"})));
    // A worksheet failure carries a ChartId with the worksheet only, while the quit failure has an
    // empty ChartId. The order matches the order of the reports.
    EXPECT_EQ(result.failures,
              (QList<ExportFailure>{{QStringLiteral("Disk full."), ChartId::onWorksheet(1, 2), 110},
                                    {QStringLiteral("Drawing unreadable."), ChartId::onWorksheet(2), 106},
                                    {QStringLiteral("Permission denied."), ChartId::ofChartSheet(2), 114},
                                    {QStringLiteral("Host gone."), ChartId(), 118}}));
    EXPECT_EQ(reportedLines(), (QList<int>{110, 106, 114, 118}));
    EXPECT_TRUE(result.reportedErrors());
}

TEST_F(WorkbookExport, WorkbookThatCannotBeOpenedFailsAsAWhole)
{
    // A workbook that cannot be opened gives no images and exactly one failure, with an empty
    // ChartId at step 102.
    exportWorkbook(QStringLiteral("/r/Missing.xlsx"));

    EXPECT_TRUE(result.images.isEmpty());
    EXPECT_EQ(result.failures,
              (QList<ExportFailure>{{QStringLiteral("/r/Missing.xlsx could not be opened."), ChartId(), 102}}));
}

} // namespace
