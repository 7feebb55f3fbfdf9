// What only the process host can get wrong: a host that dies, hangs or talks nonsense, a host
// whose program is missing, processes that outlive their instance or their parent, and finding
// a running host.
#include "host/HostProtocol.h"
#include "host/ProcessSpreadsheetHost.h"
#include "host/RunningHosts.h"

#include "HostProcesses.h"
#include "TestWorkbooks.h"
#include "platform/Error.h"
#include "support/FailureOf.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

using namespace plotvane;
using plotvane::test::failureOf;
using namespace Qt::StringLiterals;

namespace {

// Absolute path of the host program, for the two tests that start it directly with QProcess and
// pass it their own arguments.
const QString HostProgram = QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-host");

using test::endsSoon;

// Default options for every start here; tests that need something else copy them and change one
// field (arguments, program, a timeout or procRoot) first.
host::ProcessHostOptions testOptions()
{
    return test::testHostOptions();
}

// Keeps the application for the whole test, along with the host's process id, so a test can signal
// the process and still watch it after the application has let it go.
class ProcessHost : public ::testing::Test
{
protected:
    host::ProcessApplication& start(const host::ProcessHostOptions& options = testOptions())
    {
        // Assigning destroys any earlier application. A test that calls start twice therefore ends
        // the first host.
        application = std::make_unique<host::ProcessApplication>(options);
        // The id is read at start because processId() reads 0 once the host is lost, as the first
        // test checks.
        pid = application->processId();
        // EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
        // that return void.
        EXPECT_GT(pid, 0);
        return *application;
    }

    /// Starts a host and opens in it a workbook "Q1 Sales.xlsx" of one chart.
    std::unique_ptr<platform::SpreadsheetWorkbook> openChartWorkbook()
    {
        const QString book = dir.file(u"Q1 Sales.xlsx"_s);
        // The default shape gives one worksheet holding one chart and no chart sheets, which the
        // count test expects.
        EXPECT_TRUE(test::writeChartWorkbook(book, {}));
        return start().openWorkbook(book);
    }

    test::TempDir dir;
    std::unique_ptr<host::ProcessApplication> application;
    qint64 pid = 0;
};

TEST_F(ProcessHost, HostThatExitsFailsTheCallAndEveryLaterOne)
{
    host::ProcessApplication& app = start();
    // The test-only exit call makes the host end with the given code. The failure text must carry
    // that code.
    const QString first = failureOf([&] { app.call(host::protocol::Call::TestExit, {{u"code"_s, 3}}); });
    EXPECT_EQ(first, u"The chart host ended unexpectedly (it exited with code 3)."_s);
    // No later call starts a new host. It fails with "no longer running" put in front of the first
    // failure's text.
    EXPECT_EQ(failureOf([&] { app.name(); }), u"The chart host is no longer running. "_s + first);
    EXPECT_EQ(app.processId(), 0);
}

TEST_F(ProcessHost, HostThatIsKilledFailsTheNextCall)
{
    host::ProcessApplication& app = start();
    ::kill(pid_t(pid), SIGKILL);
    // The first call after the kill notices the death and names the signal by number and name.
    EXPECT_EQ(failureOf([&] { app.name(); }),
              u"The chart host ended unexpectedly (it was killed by signal 9, SIGKILL)."_s);
    // Every later call fails too. Only the fact that it fails is checked.
    EXPECT_NE(failureOf([&] { app.setDisplayAlerts(false); }), u"no error"_s);
}

TEST_F(ProcessHost, HostLostDuringAWorkbookCallNamesTheWorkbookAndTheChart)
{
    const auto workbook = openChartWorkbook();
    // SIGTERM rather than a crash's SIGSEGV: a host built with AddressSanitizer catches a SIGSEGV,
    // reports it and exits with a code, where a plain build dies by the signal.
    ::kill(pid_t(pid), SIGTERM);
    // A failing workbook call prefixes the quoted file name, the worksheet and the chart number to
    // the host's failure.
    EXPECT_EQ(failureOf([&] { workbook->exportChartObject(1, 1, dir.file(u"a.jpg"_s), u"JPEG"_s, {}); }),
              u"\"Q1 Sales.xlsx\", worksheet 1 chart 1: The chart host ended unexpectedly (it was killed by signal "
              "15, SIGTERM)."_s);
}

// The counts come with the reply to open and are answered on this side; a host that has ended
// meanwhile fails them all the same, naming the workbook.
TEST_F(ProcessHost, CountsKeptFromTheOpeningFailOnceTheHostHasEnded)
{
    const auto workbook = openChartWorkbook();
    ::kill(pid_t(pid), SIGSTOP);
    // A stopped host answers no call: these answers were kept from the opening.
    EXPECT_EQ(workbook->worksheetCount(), 1);
    // While the host is stopped it answers nothing, so these counts must come from what was kept
    // when the workbook was opened.
    EXPECT_EQ(workbook->chartObjectCount(1), 1);
    EXPECT_EQ(workbook->chartSheetCount(), 0);
    ::kill(pid_t(pid), SIGKILL);
    // Waiting for the process to be gone makes sure the next call sees a dead host, not a
    // still-stopped one.
    ASSERT_TRUE(endsSoon(pid));
    // The first count to fail gives the full cause, prefixed with the workbook and the worksheet.
    EXPECT_EQ(
        failureOf([&] { workbook->chartObjectCount(1); }),
        u"\"Q1 Sales.xlsx\", worksheet 1: The chart host ended unexpectedly (it was killed by signal 9, SIGKILL)."_s);
    // Later failures name only the workbook, because the host is already known to be gone.
    EXPECT_TRUE(failureOf([&] {
                    workbook->worksheetCount();
                }).startsWith(u"\"Q1 Sales.xlsx\": The chart host is no longer running."_s));
}

TEST_F(ProcessHost, HostThatStopsAnsweringIsEndedAfterTheTimeLimit)
{
    host::ProcessHostOptions options = testOptions();
    // A short limit keeps the test quick. The message shows 300 ms as "0.3 seconds".
    options.callTimeout = std::chrono::milliseconds(300);
    host::ProcessApplication& app = start(options);

    EXPECT_EQ(failureOf([&] { app.call(host::protocol::Call::TestHang); }),
              u"The chart host did not answer within 0.3 seconds and was ended."_s);
    // A host that hangs is ended, not just left behind.
    EXPECT_TRUE(endsSoon(pid));
    EXPECT_TRUE(failureOf([&] { app.quit(); }).startsWith(u"The chart host is no longer running."_s));
}

TEST_F(ProcessHost, AnswerThatIsNotJsonEndsTheHost)
{
    host::ProcessApplication& app = start();
    EXPECT_TRUE(failureOf([&] {
                    app.call(host::protocol::Call::TestGarbage);
                }).startsWith(u"The chart host gave an answer that could not be understood"_s));
    // An answer that cannot be understood also ends the process.
    EXPECT_TRUE(endsSoon(pid));
}

TEST_F(ProcessHost, TestCallsNeedTheTestSwitch)
{
    host::ProcessHostOptions options = testOptions();
    // Clearing the arguments drops the switch the test calls need. The host then refuses testExit
    // by name but still serves ordinary calls.
    options.arguments.clear();
    host::ProcessApplication& app = start(options);
    EXPECT_EQ(failureOf([&] { app.call(host::protocol::Call::TestExit); }),
              u"The chart host does not know the call \"testExit\"."_s);
    EXPECT_EQ(app.name(), platform::SpreadsheetHostName);
}

TEST_F(ProcessHost, MissingProgramCannotBeStarted)
{
    test::TempDir empty;
    host::ProcessHostOptions options = testOptions();
    // A name inside a new, empty folder, so the program surely does not exist.
    options.program = empty.file(u"plotvane-host"_s);
    host::ProcessHostFactory factory(options);
    // The message names the program path. The system's reason after the colon is not checked.
    EXPECT_TRUE(failureOf([&] {
                    factory.createInstance();
                }).startsWith(u"The chart host "_s + options.program + u" could not be started: "_s));
}

TEST_F(ProcessHost, ProgramThatIsNoHostCannotBeStarted)
{
    host::ProcessHostOptions options = testOptions();
    options.program = u"/bin/cat"_s; // a program that is no chart host and never greets
    // A short start limit keeps the wait for a greeting that never comes brief.
    options.startTimeout = std::chrono::milliseconds(300);
    host::ProcessHostFactory factory(options);
    EXPECT_NE(failureOf([&] { factory.createInstance(); }), u"no error"_s);
}

TEST_F(ProcessHost, QuitAndDroppingBothEndTheProcess)
{
    // Quit ends the process.
    start().quit();
    EXPECT_TRUE(endsSoon(pid));

    start();
    // Dropping the application without quit ends the process as well.
    application.reset(); // not quit
    EXPECT_TRUE(endsSoon(pid));
}

TEST_F(ProcessHost, HostEndsWithItsParent)
{
    // A shell starts the host as its child and is then killed; the host must not linger.
    QProcess shell;
    // In the script, $0 is the host program given after it, and $$ is the shell's own id. The host
    // runs in the background, its id is echoed, and wait keeps the shell alive as its parent until
    // the shell is killed.
    shell.start(u"/bin/sh"_s, {u"-c"_s, u"\"$0\" --parent-pid $$ >/dev/null & echo $!; wait"_s, HostProgram});
    ASSERT_TRUE(shell.waitForReadyRead(20000));
    // The first line the shell prints is the host's process id.
    const qint64 hostPid = shell.readLine().trimmed().toLongLong();
    ASSERT_GT(hostPid, 0);
    ::kill(pid_t(shell.processId()), SIGKILL);
    shell.waitForFinished(20000);
    // With its parent killed, the host must end by itself.
    EXPECT_TRUE(endsSoon(hostPid));
}

TEST_F(ProcessHost, HostWhoseParentIsAlreadyGoneDoesNotStart)
{
    QProcess orphan;
    // No process has this id, so the parent is gone before the host starts.
    orphan.start(HostProgram, {u"--parent-pid"_s, u"999999999"_s});
    ASSERT_TRUE(orphan.waitForFinished(20000));
    // Such a host ends with code 2 and writes nothing to standard output.
    EXPECT_EQ(orphan.exitCode(), 2);
    EXPECT_TRUE(orphan.readAllStandardOutput().isEmpty());
}

TEST_F(ProcessHost, StartedHostIsFoundRunning)
{
    start();
    // With the default process root, the search finds the host started just now.
    EXPECT_TRUE(host::runningHostProcesses().contains(pid));
    host::ProcessHostFactory factory(testOptions());
    const auto running = factory.runningInstance();
    EXPECT_EQ(running->name(), platform::SpreadsheetHostName);
    // An attached instance may not quit the host. Its refusal leaves the host serving the
    // application that started it.
    EXPECT_NE(failureOf([&] { running->quit(); }), u"no error"_s);
    EXPECT_EQ(application->name(), platform::SpreadsheetHostName); // left untouched
}

// Builds a fake process tree in a temporary folder: one folder per process id, holding a status
// file and an exe link.
class RunningHosts : public ::testing::Test
{
protected:
    /// A process folder in the fake process file system.
    void addProcess(const char* pid, const QString& program, qint64 uid, char state = 'S')
    {
        const QString folder = proc.mkdir(QString::fromLatin1(pid));
        // Same layout as a Linux /proc status file: tab-separated fields, with the Uid line
        // repeating the id four times.
        const QString status = u"Name:\tx\nState:\t%1 (sleeping)\nUid:\t%2\t%2\t%2\t%2\n"_s;
        proc.write(QString::fromLatin1(pid) + u"/status"_s, status.arg(QLatin1Char(state)).arg(uid).toUtf8());
        // exe is a symbolic link to the program path, and the path need not exist. That lets the "
        // (deleted)" form be written as the link target.
        QFile::link(program, folder + u"/exe"_s);
    }

    test::TempDir proc;
    // The real user id, so processes given me belong to this user and me + 1 belongs to another.
    const qint64 me = ::getuid();
};

TEST_F(RunningHosts, LiveHostsOfThisUserCount)
{
    addProcess("100", u"/opt/plotvane/plotvane-host"_s, me);
    addProcess("101", u"/opt/plotvane/plotvane-host"_s, me + 1);
    addProcess("102", u"/opt/plotvane/plotvane-host"_s, me, 'Z');
    addProcess("103", u"/usr/bin/bash"_s, me);
    addProcess("104", u"/old/plotvane-host (deleted)"_s, me);
    addProcess("105", u"/opt/plotvane/plotvane-host-old"_s, me);
    // A folder whose name is not a number, like /proc/self, must be passed over.
    proc.mkdir(u"self"_s);

    // Only 100 (a live host of this user) and 104 (a host whose program file was replaced) count.
    // Another user, a zombie, another program and a name that merely begins with the host's name
    // do not.
    QList<qint64> found = host::runningHostProcesses(proc.path());
    // Sorted, since folders are read in no fixed order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (QList<qint64>{100, 104}));
}

TEST_F(RunningHosts, NoneRunningFailsTheAttach)
{
    addProcess("103", u"/usr/bin/bash"_s, me);
    host::ProcessHostOptions options = testOptions();
    // procRoot points the search at the fake tree instead of the real one.
    options.procRoot = proc.path();
    host::ProcessHostFactory factory(options);
    EXPECT_EQ(failureOf([&] { factory.runningInstance(); }), u"No chart host is running."_s);

    // The same factory finds a host added after its first failure, so it looks again on each call.
    addProcess("100", u"/opt/plotvane/plotvane-host"_s, me);
    EXPECT_EQ(factory.runningInstance()->name(), platform::SpreadsheetHostName);
}

} // namespace
