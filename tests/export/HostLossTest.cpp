// A real chart host lost in the middle of a workbook: the export of that workbook stops with one
// report, which names the workbook and the chart, and the next workbook gets a new host.
#include "export/WorkbookExport.h"
#include "host/HostProtocol.h"
#include "host/ProcessSpreadsheetHost.h"

#include "TestWorkbooks.h"
#include "platform/Error.h"
#include "platform/ErrorReport.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <utility>

namespace plotvane::chartexport {
namespace {

using namespace Qt::StringLiterals;

/// A workbook of a real host that, just before its export call number \a lossAt, tells the
/// host to die as a crash, a kill or a hang would leave it: gone.
class DyingWorkbook : public platform::SpreadsheetWorkbook
{
public:
    DyingWorkbook(host::ProcessApplication& application, std::unique_ptr<platform::SpreadsheetWorkbook> workbook,
                  int lossAt)
        : m_application(application)
        , m_workbook(std::move(workbook))
        , m_lossAt(lossAt)
    {}

    int worksheetCount() override { return m_workbook->worksheetCount(); }
    int chartObjectCount(int worksheet) override { return m_workbook->chartObjectCount(worksheet); }
    platform::ExportedChart exportChartObject(int worksheet, int chartObject, const QString& fileName,
                                              const QString& filterName,
                                              const platform::ImageSettings& settings) override
    {
        beforeExport();
        return m_workbook->exportChartObject(worksheet, chartObject, fileName, filterName, settings);
    }
    int chartSheetCount() override { return m_workbook->chartSheetCount(); }
    platform::ExportedChart exportChartSheet(int chartSheet, const QString& fileName, const QString& filterName,
                                             const platform::ImageSettings& settings) override
    {
        beforeExport();
        return m_workbook->exportChartSheet(chartSheet, fileName, filterName, settings);
    }

private:
    void beforeExport()
    {
        if (++m_exports != m_lossAt)
            return;
        try {
            m_application.call(host::protocol::Call::TestExit, {{u"code"_s, 3}});
        } catch (const Error&) {
            // The host is gone now; the export call that follows finds out.
        }
    }

    host::ProcessApplication& m_application;
    std::unique_ptr<platform::SpreadsheetWorkbook> m_workbook;
    int m_lossAt;
    int m_exports = 0;
};

class DyingApplication : public platform::SpreadsheetApplication
{
public:
    DyingApplication(std::unique_ptr<host::ProcessApplication> application, int lossAt)
        : m_application(std::move(application))
        , m_lossAt(lossAt)
    {}

    QString name() override { return m_application->name(); }
    std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString& path) override
    {
        return std::make_unique<DyingWorkbook>(*m_application, m_application->openWorkbook(path), m_lossAt);
    }
    void setDisplayAlerts(bool on) override { m_application->setDisplayAlerts(on); }
    void quit() override { m_application->quit(); }
    bool hostLost() const override { return m_application->hostLost(); }

private:
    std::unique_ptr<host::ProcessApplication> m_application;
    int m_lossAt;
};

/// Real hosts; the first one started dies before its export number lossAt.
class DyingHosts : public platform::SpreadsheetHostFactory
{
public:
    int lossAt = 0;

    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override
    {
        host::ProcessHostOptions options;
        options.program = QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-host");
        options.arguments = {u"--test-hooks"_s};
        auto application = std::make_unique<host::ProcessApplication>(options);
        return std::make_unique<DyingApplication>(std::move(application), std::exchange(lossAt, 0));
    }
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override
    {
        throw Error(u"No chart host is running."_s);
    }
};

TEST(HostLoss, EndsTheWorkbookWithOneReportAndTheNextWorkbookGetsANewHost)
{
    test::TempDir folder;
    const QString book = folder.path() + u"/Book.xlsx"_s;
    const QString next = folder.path() + u"/Next.xlsx"_s;
    ASSERT_TRUE(test::writeChartWorkbook(book, {{3}, {}, 1, 5}));
    ASSERT_TRUE(test::writeChartWorkbook(next, {{1}, {}, 0, 5}));
    QDir(folder.path()).mkdir(u"out"_s);
    const QString out = folder.path() + u"/out/"_s;

    test::FakeRuntime runtime;
    DyingHosts hosts;
    hosts.lossAt = 2;
    const ExportContext context{runtime, &hosts, [&] { return out; }};
    const ExportResult lost = DoItByFile(context, book);

    EXPECT_EQ(lost.imagePaths(), QStringList{out + u"Book 1-1.jpg"_s});
    ASSERT_EQ(runtime.messages.size(), 1);
    ASSERT_EQ(lost.failures.size(), 1);
    EXPECT_EQ(lost.failures[0].line, 110);
    EXPECT_EQ(lost.failures[0].chart, platform::ChartId::onWorksheet(1, 2));
    // However the host words its loss, the report says which workbook and chart it was on.
    EXPECT_TRUE(runtime.messages[0].text.contains(u"Book.xlsx"_s)) << runtime.messages[0].text.toStdString();
    EXPECT_TRUE(runtime.messages[0].text.contains(DoItByFileTag + u"at line 110"_s));
    EXPECT_FALSE(QFileInfo::exists(out + u"Book 1-3.jpg"_s));

    const ExportResult after = DoItByFile(context, next);
    EXPECT_EQ(after.imagePaths(), QStringList{out + u"Next 1-1.jpg"_s});
    EXPECT_EQ(runtime.messages.size(), 1);
}

} // namespace
} // namespace plotvane::chartexport
