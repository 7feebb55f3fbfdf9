// The checks on the chart host: at start-up, and before a batch when one is already running.
#include "export/HostChecks.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

const QString NotInstalled =
    u"Error 842001. A normal instance of Excel could not be created.\r\n\r\n"
    u"1. Please make sure Excel is installed on this computer.\r\n\r\n"
    u"2. Please open Excel normally and make sure a blank spreadsheet opens immediately without any interrupting "
    u"window (such as an Excel file recovery window).\r\n\r\n"
    u"3. Please make sure that when you double-click on a XLS or XLSX file that Excel opens normally without any "
    u"interrupting messages.\r\n\r\n"
    u"4. All versions of Excel are supported by this software except for the rare Excel Starter and Student "
    u"editions."_s;

const QString RunningWarning = u"Excel may be open. It is recommended that you close Excel first.\r"
                               u"Use Ctrl+Alt+Del > Task Manager > EXCEL.EXE if necessary.\r\n\r\n"
                               u"Would you like to proceed anyway?"_s;

class HostChecks : public ::testing::Test
{
protected:
    test::FakePlatform platform;
    platform::Services services = platform.services();
};

TEST_F(HostChecks, StartableHostPassesSilentlyAndIsDroppedUnquit)
{
    chartexport::CheckExcelInstalled(services);

    EXPECT_TRUE(platform.runtime.messages.isEmpty());
    EXPECT_FALSE(platform.runtime.programEnded);
    EXPECT_EQ(platform.spreadsheetHost.calls, QStringList{u"create"_s});
    EXPECT_EQ(platform.spreadsheetHost.liveInstances, 0);
}

TEST_F(HostChecks, HostThatCannotBeStartedEndsTheProgramWithTheHelpMessage)
{
    platform.spreadsheetHost.failures.insert(u"create"_s, u"No such program."_s);
    chartexport::CheckExcelInstalled(services);

    ASSERT_EQ(platform.runtime.messages.size(), 1);
    const test::ShownMessage& shown = platform.runtime.messages.front();
    EXPECT_EQ(shown.text, NotInstalled);
    EXPECT_EQ(shown.title, platform.runtime.title);
    EXPECT_EQ(shown.buttons, platform::Buttons::Ok);
    EXPECT_EQ(shown.icon, platform::Icon::None);
    EXPECT_TRUE(platform.runtime.programEnded);
}

TEST_F(HostChecks, NoHostFactoryCountsAsNoHost)
{
    services.spreadsheetHost = nullptr;
    chartexport::CheckExcelInstalled(services);

    EXPECT_EQ(platform.runtime.messageTexts(), QStringList{NotInstalled});
    EXPECT_TRUE(platform.runtime.programEnded);
}

TEST_F(HostChecks, RunningTestComparesTheProductNameExactly)
{
    EXPECT_FALSE(chartexport::IsExcelRunning(services));

    platform.spreadsheetHost.running = true;
    EXPECT_TRUE(chartexport::IsExcelRunning(services));

    platform.spreadsheetHost.runningName = platform::SpreadsheetHostName.toLower();
    EXPECT_FALSE(chartexport::IsExcelRunning(services));

    platform.spreadsheetHost.runningName = platform::SpreadsheetHostName;
    platform.spreadsheetHost.failures.insert(u"name"_s, u"Gone."_s);
    EXPECT_FALSE(chartexport::IsExcelRunning(services));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
    EXPECT_EQ(platform.spreadsheetHost.calls.count(u"quit"_s), 0); // the running host is left alone
}

TEST_F(HostChecks, NoWarningWithoutARunningHost)
{
    EXPECT_FALSE(chartexport::WarnIfExcelOpen(services));
    EXPECT_TRUE(platform.runtime.messages.isEmpty());
}

TEST_F(HostChecks, WarningWithARunningHostStopsUnlessTheAnswerIsYes)
{
    platform.spreadsheetHost.running = true;

    platform.runtime.answers = {platform::Answer::Yes};
    EXPECT_FALSE(chartexport::WarnIfExcelOpen(services));
    platform.runtime.answers = {platform::Answer::No};
    EXPECT_TRUE(chartexport::WarnIfExcelOpen(services));

    ASSERT_EQ(platform.runtime.messages.size(), 2);
    for (const test::ShownMessage& shown : platform.runtime.messages) {
        EXPECT_EQ(shown.text, RunningWarning);
        EXPECT_EQ(shown.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(shown.icon, platform::Icon::None);
        EXPECT_EQ(shown.title, platform.runtime.title);
    }
}

} // namespace
