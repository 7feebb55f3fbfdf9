// The command's arguments, its output and its exit codes, with scripted chart hosts.
#include "cli/ExportCommand.h"

#include "export/WorkbookExport.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace plotvane;
using namespace Qt::StringLiterals;
using cli::ExportCommand;

namespace {

const QString TryHelp = u"\nTry \"plotvane-export --help\" for more information.\n"_s;

class ExportCommandTest : public ::testing::Test
{
protected:
    int run(const QStringList& arguments)
    {
        QTextStream out(&outText);
        QTextStream err(&errText);
        ExportCommand command({out, err, [this] { return input; }, terminal, flushToDisk}, hosts, makeWorkerHosts);
        return command.execute(arguments);
    }

    /// The JSON records written to standard output.
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> objects;
        for (const QString& line : outText.split(u'\n', Qt::SkipEmptyParts))
            objects.append(QJsonDocument::fromJson(line.toUtf8()).object());
        return objects;
    }

    test::TempDir dir;
    test::FakeSpreadsheetHost hosts;
    cli::HostFactoryMaker makeWorkerHosts; ///< none: --jobs is not taken up
    QByteArray input;
    bool terminal = false;
    std::function<QString(const QStringList&, QString*)> flushToDisk = [this](const QStringList& files, QString*) {
        flushed.append(files);
        return QString();
    };
    QList<QStringList> flushed; ///< the files of each flush to the disk
    QString outText;
    QString errText;
};

TEST_F(ExportCommandTest, HelpListsEveryOptionAndVersionNamesTheProgram)
{
    EXPECT_EQ(run({u"--help"_s}), ExportCommand::Success);
    EXPECT_EQ(outText, ExportCommand::usage());
    for (const char* option : {"--out", "--format", "--scale", "--quality", "--files-from", "--jobs", "--json",
                               "--quiet", "--version", "--help"})
        EXPECT_TRUE(outText.contains(QLatin1String(option))) << option;

    outText.clear();
    EXPECT_EQ(run({u"--version"_s}), ExportCommand::Success);
    EXPECT_TRUE(outText.startsWith(u"plotvane-export "_s)) << outText.toStdString();
    EXPECT_TRUE(errText.isEmpty());
}

struct UsageCase
{
    const char* name;
    QStringList arguments;
    QString message;
};

void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class WrongArguments : public ExportCommandTest, public ::testing::WithParamInterface<UsageCase>
{};

TEST_P(WrongArguments, AreRefusedWithOneLineAndAPointerToTheHelp)
{
    EXPECT_EQ(run(GetParam().arguments), ExportCommand::UsageError);
    EXPECT_EQ(errText, u"plotvane-export: "_s + GetParam().message + TryHelp);
    EXPECT_TRUE(outText.isEmpty());
    EXPECT_TRUE(hosts.calls.isEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, WrongArguments, ::testing::Values(
    UsageCase{"NoArguments",      {},                                        u"No output folder given (--out DIR)."_s},
    UsageCase{"NoOutputFolder",   {u"a.xlsx"_s},                             u"No output folder given (--out DIR)."_s},
    UsageCase{"OutWithoutDir",    {u"a.xlsx"_s, u"--out"_s},                 u"--out needs a value."_s},
    UsageCase{"EmptyValue",       {u"--out="_s, u"a.xlsx"_s},                u"--out needs a value."_s},
    UsageCase{"NoWorkbook",       {u"--out"_s, u"/tmp"_s},                   u"No workbook given."_s},
    UsageCase{"UnknownOption",    {u"--fast"_s, u"a.xlsx"_s},                u"Unknown option --fast."_s},
    UsageCase{"Format",           {u"--format"_s, u"gif"_s, u"a"_s},         u"Unknown format \"gif\" (jpeg, png, svg or pdf)."_s},
    UsageCase{"ScaleZero",        {u"--scale=0"_s},                          u"--scale needs a number above 0 and up to 8, not \"0\"."_s},
    UsageCase{"ScaleText",        {u"--scale"_s, u"big"_s},                  u"--scale needs a number above 0 and up to 8, not \"big\"."_s},
    UsageCase{"ScaleHuge",        {u"--scale"_s, u"9"_s},                    u"--scale needs a number above 0 and up to 8, not \"9\"."_s},
    UsageCase{"Quality",          {u"--quality"_s, u"101"_s},                u"--quality needs a whole number from 1 to 100, not \"101\"."_s},
    UsageCase{"QualityOfPng",     {u"--out=/tmp"_s, u"--format=png"_s, u"--quality=80"_s, u"a"_s},
                                                                             u"--quality applies to JPEG images only."_s},
    UsageCase{"JobsZero",         {u"--jobs"_s, u"0"_s},                     u"--jobs needs a whole number of 1 or more, not \"0\"."_s},
    UsageCase{"JobsText",         {u"-j"_s, u"all"_s},                       u"--jobs needs a whole number of 1 or more, not \"all\"."_s},
    UsageCase{"StdinTwice",       {u"--out=/tmp"_s, u"--files-from=-"_s, u"--files-from"_s, u"-"_s},
                                                                             u"Standard input can be read only once (--files-from -)."_s}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST_F(ExportCommandTest, MissingOutputFolderOrListIsRefusedBeforeAnyExport)
{
    const QString missing = dir.file(u"missing"_s);
    EXPECT_EQ(run({u"--out"_s, missing, u"/r/Book.xlsx"_s}), ExportCommand::UsageError);
    EXPECT_EQ(errText, u"plotvane-export: The output folder "_s + missing + u" does not exist.\n"_s);

    errText.clear();
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"--files-from"_s, missing}), ExportCommand::UsageError);
    EXPECT_TRUE(errText.startsWith(u"plotvane-export: "_s + missing + u": "_s)) << errText.toStdString();
    EXPECT_TRUE(hosts.calls.isEmpty());
}

TEST_F(ExportCommandTest, ExportsEachWorkbookWithTheWindowsImageNamesSilently)
{
    hosts.workbooks.insert(u"/r/Q1.Sales.xlsx"_s, {{0, 1}, 1});
    hosts.workbooks.insert(u"/s/Book.xlsm"_s, {{1}, 0});
    EXPECT_EQ(run({u"--out="_s + dir.path() + u'/', u"/r/Q1.Sales.xlsx"_s, u"/s/Book.xlsm"_s}), ExportCommand::Success);

    EXPECT_TRUE(outText.isEmpty());
    EXPECT_TRUE(errText.isEmpty());
    EXPECT_EQ(hosts.exports, (QStringList{dir.path() + u"/Q1.Sales 2-1.jpg|JPEG"_s, u"/r/Q1.Sales 1-0.jpg|JPEG"_s,
                                          dir.path() + u"/Book 1-1.jpg|JPEG"_s}));
    // The window's settings: JPEG at the chart's size, quality 90.
    EXPECT_EQ(hosts.exportSettings, QList<platform::ImageSettings>(3));
    EXPECT_EQ(hosts.calls.count(u"quit"_s), 2);
}

struct FormatCase
{
    const char* name;
    QStringList options;
    QString image; ///< the embedded chart's image and filter, as the fake records them
    platform::ImageSettings settings;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class Formats : public ExportCommandTest, public ::testing::WithParamInterface<FormatCase>
{};

TEST_P(Formats, NameTheImagesAndReachTheHost)
{
    hosts.workbooks.insert(u"/r/Book.xlsx"_s, {{1}, 0});
    EXPECT_EQ(run(GetParam().options + QStringList{u"--out"_s, u"/"_s, u"/r/Book.xlsx"_s}), ExportCommand::Success);
    EXPECT_EQ(hosts.exports, QStringList{GetParam().image});
    EXPECT_EQ(hosts.exportSettings, QList<platform::ImageSettings>{GetParam().settings});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Formats, ::testing::Values(
    FormatCase{"JpegQuality", {u"--quality"_s, u"70"_s},                  u"/Book 1-1.jpg|JPEG"_s, {1.0, 70}},
    FormatCase{"JpgAlias",    {u"--format=jpg"_s},                        u"/Book 1-1.jpg|JPEG"_s, {}},
    FormatCase{"PngTwice",    {u"--format"_s, u"png"_s, u"--scale=2"_s},  u"/Book 1-1.png|PNG"_s,  {2.0, 90}},
    FormatCase{"Svg",         {u"--format=SVG"_s},                        u"/Book 1-1.svg|SVG"_s,  {}},
    FormatCase{"PdfHalf",     {u"--format=pdf"_s, u"--scale"_s, u"0.5"_s}, u"/Book 1-1.pdf|PDF"_s, {0.5, 90}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST_F(ExportCommandTest, RelativePathsAreTakenFromTheCurrentFolder)
{
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    dir.mkdir(u"out"_s);
    hosts.workbooks.insert(dir.path() + u"/Book.xlsx"_s, {{1}, 1});
    const int code = run({u"-o"_s, u"out"_s, u"Book.xlsx"_s});
    QDir::setCurrent(previous);

    EXPECT_EQ(code, ExportCommand::Success);
    EXPECT_EQ(hosts.exports,
              (QStringList{dir.path() + u"/out/Book 1-1.jpg|JPEG"_s, dir.path() + u"/Book 1-0.jpg|JPEG"_s}));
}

TEST_F(ExportCommandTest, WorkbookListsAddToTheArguments)
{
    hosts.workbooks.insert(u"/r/A.xlsx"_s, {{1}, 0});
    hosts.workbooks.insert(u"/r/B c.xlsx"_s, {{1}, 0});
    hosts.workbooks.insert(u"/r/D.xlsx"_s, {{1}, 0});
    const QString list = dir.write(u"list.txt"_s, "/r/B c.xlsx\r\n\n");
    input = "/r/D.xlsx\n";
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"/r/A.xlsx"_s, u"--files-from"_s, list, u"--files-from=-"_s}),
              ExportCommand::Success);
    EXPECT_EQ(hosts.exports, (QStringList{dir.path() + u"/A 1-1.jpg|JPEG"_s, dir.path() + u"/B c 1-1.jpg|JPEG"_s,
                                          dir.path() + u"/D 1-1.jpg|JPEG"_s}));
}

TEST_F(ExportCommandTest, AnEmptyListIsNothingToDo)
{
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"--files-from"_s, u"-"_s}), ExportCommand::Success);
    EXPECT_TRUE(errText.isEmpty());
    EXPECT_TRUE(hosts.calls.isEmpty());
}

TEST_F(ExportCommandTest, EachErrorIsOneLineNamingTheWorkbook)
{
    hosts.workbooks.insert(u"/r/Good.xlsx"_s, {{2}, 0});
    hosts.failures.insert(u"exportChartObject(1,2)"_s, u"The disk is full.\nReally."_s);
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"/r/Broken.xlsx"_s, u"/r/Good.xlsx"_s}), ExportCommand::ReportsShown);

    // The steps that only fail because the workbook never opened are not reported again.
    EXPECT_EQ(errText, u"plotvane-export: /r/Broken.xlsx: /r/Broken.xlsx could not be opened.\n"
                       u"plotvane-export: /r/Good.xlsx: The disk is full. Really.\n"_s);
    EXPECT_EQ(hosts.exports, QStringList{dir.path() + u"/Good 1-1.jpg|JPEG"_s});
}

TEST_F(ExportCommandTest, JobsReportInWorkbookOrderWhicheverFinishesFirst)
{
    // Each worker thread gets hosts of its own; the first workbook opened takes longest.
    std::atomic<int> workers = 0;
    std::atomic<bool> firstOpen = true;
    makeWorkerHosts = [&] {
        ++workers;
        auto fake = std::make_unique<test::FakeSpreadsheetHost>();
        fake->workbooks.insert(u"/r/Slow.xlsx"_s, {{1}, 0});
        fake->workbooks.insert(u"/r/Quick.xlsx"_s, {{1}, 0});
        fake->onCall = [&](const QString& key) {
            if (key == u"open" && firstOpen.exchange(false))
                QThread::msleep(200);
        };
        return fake;
    };
    EXPECT_EQ(run({u"--jobs=2"_s, u"--json=-"_s, u"--out"_s, dir.path(), u"/r/Slow.xlsx"_s, u"/r/Broken.xlsx"_s,
                   u"/r/Quick.xlsx"_s}),
              ExportCommand::ReportsShown);

    EXPECT_EQ(workers, 2);
    EXPECT_TRUE(hosts.calls.isEmpty());
    EXPECT_EQ(errText, u"plotvane-export: /r/Broken.xlsx: /r/Broken.xlsx could not be opened.\n"_s);
    QStringList order;
    for (const QJsonObject& record : records())
        order.append(record.value(u"type"_s).toString() + u' ' + record.value(u"workbook"_s).toString());
    EXPECT_EQ(order, (QStringList{u"image /r/Slow.xlsx"_s, u"error /r/Broken.xlsx"_s, u"image /r/Quick.xlsx"_s}));
}

TEST_F(ExportCommandTest, ChartWithMissingPartsIsReportedUnlessQuiet)
{
    hosts.workbooks.insert(u"/r/Book.xlsx"_s, {{1}, 0});
    hosts.issues.insert(u"exportChartObject(1,1)"_s, {u"The legend is not drawn."_s});
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"/r/Book.xlsx"_s}), ExportCommand::ReportsShown);
    EXPECT_EQ(errText, u"plotvane-export: /r/Book.xlsx: The legend is not drawn.\n"_s);

    errText.clear();
    EXPECT_EQ(run({u"--quiet"_s, u"--out"_s, dir.path(), u"/r/Book.xlsx"_s}), ExportCommand::ReportsShown);
    EXPECT_TRUE(errText.isEmpty());
}

TEST_F(ExportCommandTest, JsonRecordsEveryImageAndError)
{
    hosts.workbooks.insert(u"/r/Book.xlsx"_s, {{0, 1}, 1});
    hosts.issues.insert(u"exportChartObject(2,1)"_s, {u"The legend is not drawn."_s});
    hosts.failures.insert(u"exportChartSheet(1)"_s, u"Permission denied."_s);
    EXPECT_EQ(run({u"--json"_s, u"-"_s, u"--format=png"_s, u"--scale=2"_s, u"--out"_s, dir.path(), u"/r/Book.xlsx"_s,
                   u"Missing.xlsx"_s}),
              ExportCommand::ReportsShown);

    const QList<QJsonObject> expected{
        QJsonObject{{u"type"_s, u"image"_s},
                    {u"workbook"_s, u"/r/Book.xlsx"_s},
                    {u"sheet"_s, 2},
                    {u"sheetName"_s, u"Sheet2"_s},
                    {u"sheetType"_s, u"worksheet"_s},
                    {u"chart"_s, 1},
                    {u"file"_s, dir.path() + u"/Book 2-1.png"_s},
                    {u"width"_s, 960},
                    {u"height"_s, 576},
                    {u"warnings"_s, QJsonArray{u"The legend is not drawn."_s}}},
        QJsonObject{{u"type"_s, u"error"_s},
                    {u"workbook"_s, u"/r/Book.xlsx"_s},
                    {u"sheet"_s, 1},
                    {u"sheetType"_s, u"chartsheet"_s},
                    {u"chart"_s, 0},
                    {u"message"_s, u"Permission denied."_s}},
        QJsonObject{{u"type"_s, u"error"_s},
                    {u"workbook"_s, u"Missing.xlsx"_s},
                    {u"message"_s, QDir::current().absoluteFilePath(u"Missing.xlsx"_s) + u" could not be opened."_s}},
    };
    EXPECT_EQ(records(), expected);
}

TEST_F(ExportCommandTest, JsonFileTakesTheRecordsInstead)
{
    hosts.workbooks.insert(u"/r/Book.xlsx"_s, {{1}, 0});
    const QString json = dir.file(u"run.jsonl"_s);
    EXPECT_EQ(run({u"--json="_s + json, u"--out"_s, dir.path(), u"/r/Book.xlsx"_s}), ExportCommand::Success);
    EXPECT_TRUE(outText.isEmpty());
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readLine()).object().value(u"file"_s).toString(),
              dir.path() + u"/Book 1-1.jpg"_s);
    EXPECT_TRUE(file.atEnd());

    EXPECT_EQ(run({u"--json"_s, dir.file(u"no folder/run.jsonl"_s), u"--out"_s, dir.path(), u"/r/Book.xlsx"_s}),
              ExportCommand::UsageError);
}

TEST_F(ExportCommandTest, EveryFileWrittenIsFlushedToTheDiskOnceAtTheEnd)
{
    hosts.workbooks.insert(u"/r/A.xlsx"_s, {{2}, 1});
    hosts.workbooks.insert(u"/r/B.xlsx"_s, {{1}, 0});
    const QString json = dir.file(u"run.jsonl"_s);
    EXPECT_EQ(run({u"--json"_s, json, u"--out"_s, dir.path(), u"/r/A.xlsx"_s, u"/r/B.xlsx"_s}), ExportCommand::Success);
    EXPECT_EQ(flushed, (QList<QStringList>{{dir.path() + u"/A 1-1.jpg"_s, dir.path() + u"/A 1-2.jpg"_s,
                                            u"/r/A 1-0.jpg"_s, dir.path() + u"/B 1-1.jpg"_s, json}}));
}

TEST_F(ExportCommandTest, AFailedFlushIsReportedWithItsFolder)
{
    hosts.workbooks.insert(u"/r/A.xlsx"_s, {{1}, 0});
    flushToDisk = [this](const QStringList&, QString* folder) {
        *folder = dir.path();
        return u"Input/output error"_s;
    };
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"/r/A.xlsx"_s}), ExportCommand::ReportsShown);
    EXPECT_EQ(errText, u"plotvane-export: "_s + dir.path()
                           + u": the files written here could not be flushed to the disk: Input/output error\n"_s);
}

TEST_F(ExportCommandTest, ProgressGoesToATerminalOnly)
{
    hosts.workbooks.insert(u"/r/A.xlsx"_s, {{2}, 0});
    hosts.workbooks.insert(u"/r/B.xlsx"_s, {{1}, 0});
    terminal = true;
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"/r/A.xlsx"_s, u"/r/B.xlsx"_s}), ExportCommand::Success);
    EXPECT_EQ(errText, u"\r\x1b[Kplotvane-export: workbook 1 of 2, 0 images so far: A.xlsx"
                       u"\r\x1b[Kplotvane-export: workbook 2 of 2, 2 images so far: B.xlsx"
                       u"\r\x1b[Kplotvane-export: 2 workbooks, 3 images, 0 with errors\n"_s);

    errText.clear();
    EXPECT_EQ(run({u"-q"_s, u"--out"_s, dir.path(), u"/r/A.xlsx"_s}), ExportCommand::Success);
    EXPECT_TRUE(errText.isEmpty());
}

struct ExitCodeCase
{
    const char* name;
    QList<chartexport::ExportResult> results;
    ExportCommand::ExitCode expected;
};

void PrintTo(const ExitCodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ExitCodes : public ::testing::TestWithParam<ExitCodeCase>
{};

TEST_P(ExitCodes, FollowTheExportResults)
{
    EXPECT_EQ(ExportCommand::exitCode(GetParam().results), GetParam().expected);
}

/// A result of one image \a path written with \a issues (none: no images).
chartexport::ExportResult saved(const QString& path = {}, platform::ChartIssues issues = {})
{
    chartexport::ExportResult result;
    if (!path.isEmpty())
        result.images.append({path, platform::ChartId::onWorksheet(1, 1), u"Sheet1"_s, {480, 288}, std::move(issues)});
    return result;
}

chartexport::ExportResult withWarning()
{
    return saved(u"/o/B 1-1.jpg"_s, {{platform::ChartIssue::Severity::Warning, u"The legend is not drawn."_s,
                                      platform::ChartId::onWorksheet(1, 1)}});
}

chartexport::ExportResult withFailure(const platform::ChartId& chart)
{
    return {{}, {{u"Disk full."_s, chart, 110}}};
}

const platform::ChartIssue Note{platform::ChartIssue::Severity::Info, u"The 3-D chart is shown flat."_s,
                                platform::ChartId::ofChartSheet(1)};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ExitCodes, ::testing::Values(
    ExitCodeCase{"NoWorkbook",              {},                                                    ExportCommand::Success},
    ExitCodeCase{"NoCharts",                {saved()},                                           ExportCommand::Success},
    ExitCodeCase{"EveryChartSaved",         {saved(u"/o/A 1-1.jpg"_s), saved(u"/r/B 1-0.jpg"_s)}, ExportCommand::Success},
    ExitCodeCase{"NotesAreNoErrors",        {saved(u"/r/B 1-0.jpg"_s, {Note})},                  ExportCommand::Success},
    ExitCodeCase{"ChartWithMissingParts",   {saved(u"/o/A 1-1.jpg"_s), withWarning()},           ExportCommand::ReportsShown},
    ExitCodeCase{"FailedChart",             {withFailure(platform::ChartId::onWorksheet(1, 2))},   ExportCommand::ReportsShown},
    ExitCodeCase{"FailedWorkbook",          {withFailure({}), saved(u"/o/A 1-1.jpg"_s)},         ExportCommand::ReportsShown}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

TEST_F(ExportCommandTest, ChartWithOnlyNotesSucceedsSilently)
{
    // A chart sheet drawn with a simplification only: nothing is reported and the run succeeds.
    hosts.workbooks.insert(u"/r/Book.xlsx"_s, {{}, 1});
    hosts.notes.insert(u"exportChartSheet(1)"_s, {u"The 3-D chart is shown flat."_s});
    EXPECT_EQ(run({u"--out"_s, dir.path(), u"/r/Book.xlsx"_s}), ExportCommand::Success);
    EXPECT_TRUE(errText.isEmpty());
}

} // namespace
