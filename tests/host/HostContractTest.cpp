// One contract for every chart host: the in-process engine and the plotvane-host process must
// answer the object model alike.
#include "host/InProcessSpreadsheetHost.h"
#include "host/ProcessSpreadsheetHost.h"

#include "TestWorkbooks.h"
#include "platform/Error.h"
#include "support/FailureOf.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>

#include <gtest/gtest.h>

#include <functional>

using namespace plotvane;
using plotvane::test::failureOf;
using namespace Qt::StringLiterals;

namespace {

// One parameter of the suite: a display name and a function that builds a fresh host factory,
// which the fixture calls once per test.
struct HostKind
{
    // Printed by PrintTo and used as the suffix of each instantiated test name, so it must keep to
    // letters, digits and underscores as gtest requires of test names.
    const char* name;
    std::function<std::unique_ptr<platform::SpreadsheetHostFactory>()> factory;
};

// gtest uses this overload in failure messages; without it the parameter would be printed as raw
// bytes.
void PrintTo(const HostKind& kind, std::ostream* os)
{
    *os << kind.name;
}

// Starts the built plotvane-host with no extra arguments, unlike testHostOptions, which adds
// --test-hooks. The program path is joined to the directory macro at compile time.
std::unique_ptr<platform::SpreadsheetHostFactory> processHosts()
{
    host::ProcessHostOptions options;
    options.program = QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-host");
    return std::make_unique<host::ProcessHostFactory>(options);
}

// Reads the whole file and returns its SHA-256. A file that cannot be opened gives an empty array,
// which never equals a 32-byte digest, so the unchanged-workbook check fails if only one of the
// two reads fails.
QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Members are destroyed in reverse order: the application goes first, then its factory, and the
// temporary directory is removed last, after nothing can still hold the workbook open.
class HostContract : public ::testing::TestWithParam<HostKind>
{
protected:
    HostContract()
    {
        // Worksheet 2 is hidden and holds two charts; worksheet 1 has none.
        book = dir.file(u"Q1.Sales.xlsx"_s);
        // A failed write is recorded, but the test still runs, because gtest forbids fatal
        // assertions in a constructor. The counts test expects this workbook to hold three
        // worksheets with 0, 2 and 1 chart objects and one chart sheet.
        EXPECT_TRUE(test::writeChartWorkbook(book, {{0, 2, 1}, {2}, 1, 12}));
        hosts = GetParam().factory();
        application = hosts->createInstance();
    }

    test::TempDir dir;
    QString book;
    std::unique_ptr<platform::SpreadsheetHostFactory> hosts;
    std::unique_ptr<platform::SpreadsheetApplication> application;
};

TEST_P(HostContract, AnswersWithTheProductName)
{
    EXPECT_EQ(application->name(), platform::SpreadsheetHostName);
}

TEST_P(HostContract, CountsSheetsAndChartsAsTheWorkbookHoldsThem)
{
    // Worksheets are numbered from 1 here. Indices 0 and 4 must fail, as the out-of-range test
    // checks.
    const auto workbook = application->openWorkbook(book);
    EXPECT_EQ(workbook->worksheetCount(), 3);
    EXPECT_EQ(workbook->chartObjectCount(1), 0);
    EXPECT_EQ(workbook->chartObjectCount(2), 2);
    EXPECT_EQ(workbook->chartObjectCount(3), 1);
    EXPECT_EQ(workbook->chartSheetCount(), 1);
}

TEST_P(HostContract, ExportsJpegImagesAndLeavesTheWorkbookUnchanged)
{
    const QByteArray before = fileHash(book);
    const auto workbook = application->openWorkbook(book);
    const QString embedded = dir.file(u"out/Q1.Sales 2-2.jpg"_s);
    const QString sheet = dir.file(u"Q1.Sales 1-0.jpg"_s);
    dir.mkdir(u"out"_s);
    // An older file already sits at the target, so the export has to replace it. The reader below
    // would then find a JPEG in place of this text.
    dir.write(u"out/Q1.Sales 2-2.jpg"_s, "an older file of that name");

    const platform::ExportedChart chart = workbook->exportChartObject(2, 2, embedded, u"JPEG"_s, {});
    const platform::ExportedChart page = workbook->exportChartSheet(1, sheet, u"JPEG"_s, {});
    application->setDisplayAlerts(false);
    application->quit();

    EXPECT_EQ(chart.issues, platform::ChartIssues());
    EXPECT_EQ(page.issues, platform::ChartIssues());
    EXPECT_EQ(chart.sheetName, u"Sheet2"_s);
    EXPECT_EQ(page.sheetName, u"Chart1"_s);
    // Each file must be a real JPEG whose pixel size equals the size the export reported.
    for (const auto& [image, exported] : {std::pair{embedded, chart}, std::pair{sheet, page}}) {
        QImageReader reader(image);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << image.toStdString();
        EXPECT_EQ(reader.read().size(), exported.size) << image.toStdString();
    }
    // The hash is taken again after quit, so even closing the instance must not rewrite the
    // workbook.
    EXPECT_EQ(fileHash(book), before);
}

TEST_P(HostContract, ExportsInTheFormatAndScaleAsked)
{
    const auto workbook = application->openWorkbook(book);
    const QString jpeg = dir.file(u"a 2-1.jpg"_s);
    const QString png = dir.file(u"a 2-1.png"_s);
    const QSize size = workbook->exportChartObject(2, 1, jpeg, u"JPEG"_s, {}).size;
    // A scale of 2.0 must double both sides, for example 480×288 becoming 960×576. The filter name
    // is given in lower case, so this contract expects case not to matter.
    const QSize twice = workbook->exportChartObject(2, 1, png, u"png"_s, {2.0, 90}).size;

    EXPECT_EQ(twice, size * 2);
    QImageReader reader(png);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.read().size(), twice);
}

TEST_P(HostContract, WorkbookThatCannotBeOpenedFailsNamingIt)
{
    const QString text = dir.write(u"notes.xlsx"_s, "not a workbook");
    // failureOf returns the thrown error's text. Each message must name the file, and both
    // failures leave the same instance able to open the good workbook.
    EXPECT_TRUE(failureOf([&] { application->openWorkbook(dir.file(u"missing.xlsx"_s)); }).contains(u"missing.xlsx"_s));
    EXPECT_TRUE(failureOf([&] { application->openWorkbook(text); }).contains(u"notes.xlsx"_s));
    // The instance goes on serving.
    EXPECT_EQ(application->openWorkbook(book)->worksheetCount(), 3);
}

TEST_P(HostContract, CallsOutOfRangeFailWithoutWritingAnImage)
{
    const auto workbook = application->openWorkbook(book);
    const QString image = dir.file(u"x.jpg"_s);
    // Each call is just past a limit of the test workbook: worksheets 0 and 4 of 3, chart object 3
    // of 2 on worksheet 2, chart sheet 2 of 1, and a GIF filter that must be refused.
    EXPECT_NE(failureOf([&] { workbook->chartObjectCount(0); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { workbook->chartObjectCount(4); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { workbook->exportChartObject(2, 3, image, u"JPEG"_s, {}); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { workbook->exportChartSheet(2, image, u"JPEG"_s, {}); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { workbook->exportChartObject(2, 1, image, u"GIF"_s, {}); }), u"no error"_s);
    EXPECT_FALSE(QFile::exists(image));
}

TEST_P(HostContract, UnwritableFolderFailsWithTheReasonAndLeavesNothing)
{
    const auto workbook = application->openWorkbook(book);
    // The folder does not exist, so the export cannot create the file. No partial image may be
    // left behind.
    const QString image = dir.file(u"no such folder/a 2-1.jpg"_s);
    EXPECT_NE(failureOf([&] { workbook->exportChartObject(2, 1, image, u"JPEG"_s, {}); }), u"no error"_s);
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_EQ(workbook->chartSheetCount(), 1); // still serving
}

TEST_P(HostContract, EveryCallFailsAfterQuit)
{
    const auto workbook = application->openWorkbook(book);
    application->quit();
    // After quit, every call fails: the name, a new open, a call on a workbook opened before quit,
    // and even a second quit.
    EXPECT_NE(failureOf([&] { application->name(); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { application->openWorkbook(book); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { workbook->worksheetCount(); }), u"no error"_s);
    EXPECT_NE(failureOf([&] { application->quit(); }), u"no error"_s);
}

std::unique_ptr<platform::SpreadsheetHostFactory> inProcessHosts()
{
    return std::make_unique<host::InProcessHostFactory>();
}

// The name lambda makes the tests appear as Hosts/HostContract.Test/InProcess and
// Hosts/HostContract.Test/Process.
INSTANTIATE_TEST_SUITE_P(Hosts, HostContract,
                         ::testing::Values(HostKind{"InProcess", inProcessHosts}, HostKind{"Process", processHosts}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
