// Batches through warm chart hosts: one process serves many workbooks, and a workbook that
// kills or hangs its host loses only itself.
#include "host/WarmHosts.h"
#include "export/HostChecks.h"
#include "export/WorkbookExport.h"
#include "host/HostProtocol.h"
#include "host/RunningHosts.h"

#include "HostProcesses.h"
#include "TestWorkbooks.h"
#include "platform/Error.h"
#include "support/Corpus.h"
#include "support/FailureOf.h"
#include "support/FakePlatform.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

#include <csignal>
#include <functional>

namespace plotvane::chartexport {
namespace {

using namespace Qt::StringLiterals;
using test::failureOf;

using test::endsSoon;

host::ProcessHostOptions testOptions()
{
    return test::testHostOptions();
}

/// Warm hosts that note which process each workbook was opened in, and can do something to a
/// host just before it opens a given workbook.
class WatchedHosts : public platform::SpreadsheetHostFactory
{
public:
    explicit WatchedHosts(host::ProcessHostOptions options = testOptions(),
                          int workbooksPerHost = host::WarmHostFactory::DefaultWorkbooksPerHost)
        : warm(std::move(options), workbooksPerHost)
    {}

    host::WarmHostFactory warm;
    QList<qint64> pids;                                    ///< the host of each workbook opened
    QString victim;                                        ///< the file name of the workbook ...
    std::function<void(host::WarmHost&)> beforeVictimOpen; ///< ... before whose opening this runs

    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override
    {
        auto lent = warm.createInstance();
        auto* warmHost = dynamic_cast<host::WarmHost*>(lent.release());
        return std::make_unique<Watched>(*this, std::unique_ptr<host::WarmHost>(warmHost));
    }
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override { return warm.runningInstance(); }

private:
    class Watched : public platform::SpreadsheetApplication
    {
    public:
        Watched(WatchedHosts& hosts, std::unique_ptr<host::WarmHost> host)
            : m_hosts(hosts)
            , m_host(std::move(host))
        {}
        QString name() override { return m_host->name(); }
        std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString& path) override
        {
            m_hosts.pids.append(m_host->processId());
            if (path.endsWith(m_hosts.victim) && m_hosts.beforeVictimOpen)
                m_hosts.beforeVictimOpen(*m_host);
            return m_host->openWorkbook(path);
        }
        void setDisplayAlerts(bool on) override { m_host->setDisplayAlerts(on); }
        void quit() override { m_host->quit(); }
        bool hostLost() const override { return m_host->hostLost(); }

    private:
        WatchedHosts& m_hosts;
        std::unique_ptr<host::WarmHost> m_host;
    };
};

class WarmHosts : public ::testing::Test
{
protected:
    void SetUp() override { out = folder.mkdir(u"out"_s) + u'/'; }

    /// Writes the one-chart workbooks \a names and returns their paths.
    QStringList workbooks(const QStringList& names)
    {
        QStringList paths;
        for (const QString& name : names) {
            paths.append(folder.file(name));
            EXPECT_TRUE(test::writeChartWorkbook(paths.last(), {{1}, {}, 0, 5}));
        }
        return paths;
    }

    QList<ExportResult> exportAll(platform::SpreadsheetHostFactory& hosts, const QStringList& paths)
    {
        const ExportContext context{runtime, &hosts, [&] { return out; }};
        QList<ExportResult> results;
        for (const QString& path : paths)
            results.append(DoItByFile(context, path));
        return results;
    }

    test::TempDir folder;
    QString out;
    test::FakeRuntime runtime;
};

TEST_F(WarmHosts, OneProcessServesTheWholeBatch)
{
    WatchedHosts hosts;
    const QList<ExportResult> results = exportAll(hosts, workbooks({u"A.xlsx"_s, u"B.xlsx"_s, u"C.xlsx"_s}));

    EXPECT_TRUE(runtime.messageTexts().isEmpty()) << runtime.messageTexts().join(u'\n').toStdString();
    for (const auto& [result, name] : {std::pair{results[0], u"A"_s}, {results[1], u"B"_s}, {results[2], u"C"_s}})
        EXPECT_EQ(result.imagePaths(), QStringList{out + name + u" 1-1.jpg"_s});
    ASSERT_EQ(hosts.pids.size(), 3);
    EXPECT_EQ(QSet<qint64>(hosts.pids.begin(), hosts.pids.end()).size(), 1);
    // Between workbooks the host waits, idle, for the next.
    EXPECT_EQ(hosts.warm.idleProcessIds(), QList<qint64>{hosts.pids[0]});
}

struct Loss
{
    const char* name;
    std::function<void(host::WarmHost&)> inflict;
    const char* reported; ///< part of the one report the lost workbook gets
};

class HostLostInABatch : public WarmHosts, public ::testing::WithParamInterface<Loss>
{};

TEST_P(HostLostInABatch, LosesOnlyThatWorkbookAndAFreshHostTakesTheNext)
{
    host::ProcessHostOptions options = testOptions();
    options.callTimeout = std::chrono::milliseconds(1000);
    WatchedHosts hosts(options);
    hosts.victim = u"/B.xlsx"_s;
    hosts.beforeVictimOpen = GetParam().inflict;
    const QList<ExportResult> results = exportAll(hosts, workbooks({u"A.xlsx"_s, u"B.xlsx"_s, u"C.xlsx"_s}));

    EXPECT_EQ(results[0].imagePaths(), QStringList{out + u"A 1-1.jpg"_s});
    EXPECT_TRUE(results[1].images.isEmpty());
    EXPECT_EQ(results[2].imagePaths(), QStringList{out + u"C 1-1.jpg"_s});
    ASSERT_EQ(runtime.messages.size(), 1);
    const QString report = runtime.messages[0].text;
    EXPECT_TRUE(report.contains(u"B.xlsx"_s)) << report.toStdString();
    EXPECT_TRUE(report.contains(QString::fromUtf8(GetParam().reported))) << report.toStdString();
    ASSERT_EQ(results[1].failures.size(), 1);
    EXPECT_EQ(results[1].failures[0].line, 102);

    ASSERT_EQ(hosts.pids.size(), 3);
    EXPECT_EQ(hosts.pids[0], hosts.pids[1]);
    EXPECT_NE(hosts.pids[2], hosts.pids[1]);
    EXPECT_TRUE(endsSoon(hosts.pids[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostLostInABatch,
    ::testing::Values(Loss{"Exits",
                           [](host::WarmHost& host) {
                               failureOf([&] { host.call(host::protocol::Call::TestExit, {{u"code"_s, 3}}); });
                           },
                           "it exited with code 3"},
                      Loss{"IsKilled", [](host::WarmHost& host) { ::kill(pid_t(host.processId()), SIGKILL); },
                           "SIGKILL"},
                      Loss{"StopsAnswering",
                           [](host::WarmHost& host) { failureOf([&] { host.call(host::protocol::Call::TestHang); }); },
                           "did not answer within 1 seconds"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(WarmHosts, HostKilledWhileIdleIsReplacedWithoutLosingAWorkbook)
{
    WatchedHosts hosts;
    const QStringList paths = workbooks({u"A.xlsx"_s, u"B.xlsx"_s});
    exportAll(hosts, {paths[0]});
    ASSERT_EQ(hosts.warm.idleProcessIds().size(), 1);
    const qint64 idle = hosts.warm.idleProcessIds()[0];
    ::kill(pid_t(idle), SIGKILL);
    ASSERT_TRUE(endsSoon(idle));

    const QList<ExportResult> results = exportAll(hosts, {paths[1]});
    EXPECT_TRUE(runtime.messageTexts().isEmpty()) << runtime.messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(results[0].imagePaths(), QStringList{out + u"B 1-1.jpg"_s});
    EXPECT_NE(hosts.pids[1], idle);
}

TEST_F(WarmHosts, HostIsReplacedAfterItsShareOfWorkbooks)
{
    WatchedHosts hosts(testOptions(), 2);
    // A workbook that cannot be opened counts towards the share as well.
    const QStringList paths =
        workbooks({u"A.xlsx"_s, u"B.xlsx"_s, u"C.xlsx"_s, u"D.xlsx"_s}) + QStringList{folder.write(u"E.xlsx"_s, "no")};
    const QList<ExportResult> results = exportAll(hosts, paths);

    EXPECT_EQ(results[3].imagePaths(), QStringList{out + u"D 1-1.jpg"_s});
    EXPECT_EQ(runtime.messages.size(), 1);
    ASSERT_EQ(hosts.pids.size(), 5);
    EXPECT_EQ(hosts.pids[0], hosts.pids[1]);
    EXPECT_NE(hosts.pids[1], hosts.pids[2]);
    EXPECT_EQ(hosts.pids[2], hosts.pids[3]);
    EXPECT_NE(hosts.pids[3], hosts.pids[4]);
    // A host that has served its share quits in order.
    EXPECT_TRUE(endsSoon(hosts.pids[0]));
    EXPECT_TRUE(endsSoon(hosts.pids[2]));
}

// A host that holds more memory than the limit when it is given back (as after a large workbook)
// is replaced; under the limit one host serves on.
TEST_F(WarmHosts, HostHoldingTooMuchMemoryIsReplaced)
{
    const QStringList paths = workbooks({u"A.xlsx"_s, u"B.xlsx"_s, u"C.xlsx"_s});
    for (const qint64 limit : {qint64(1), std::numeric_limits<qint64>::max()}) {
        WatchedHosts hosts;
        hosts.warm.setResidentLimit(limit);
        exportAll(hosts, paths);
        ASSERT_EQ(hosts.pids.size(), 3);
        EXPECT_EQ(QSet<qint64>(hosts.pids.begin(), hosts.pids.end()).size(), limit == 1 ? 3 : 1) << limit;
    }
    EXPECT_GT(host::residentBytes(u"/proc"_s, QCoreApplication::applicationPid()), 1 << 20);
    EXPECT_EQ(host::residentBytes(u"/nonexistent"_s, 1), 0);
}

TEST_F(WarmHosts, InstanceDroppedWithoutQuitEndsItsHost)
{
    host::WarmHostFactory hosts(testOptions());
    auto lent = hosts.createInstance();
    const qint64 pid = dynamic_cast<host::WarmHost&>(*lent).processId();
    lent.reset();
    EXPECT_TRUE(endsSoon(pid));
    EXPECT_TRUE(hosts.idleProcessIds().isEmpty());
}

TEST_F(WarmHosts, WorkbookOfAnInstanceThatQuitFailsInsteadOfReachingTheNext)
{
    host::WarmHostFactory hosts(testOptions());
    const QStringList paths = workbooks({u"A.xlsx"_s});
    auto first = hosts.createInstance();
    auto stale = first->openWorkbook(paths[0]);
    first->quit();
    EXPECT_EQ(failureOf([&] { first->openWorkbook(paths[0]); }), u"The chart host has already quit."_s);

    auto second = hosts.createInstance();
    auto current = second->openWorkbook(paths[0]);
    EXPECT_EQ(failureOf([&] { stale->worksheetCount(); }), u"The chart host has already quit."_s);
    EXPECT_EQ(current->worksheetCount(), 1);
}

TEST_F(WarmHosts, FactoryEndsItsIdleHosts)
{
    qint64 idle = 0;
    {
        host::WarmHostFactory hosts(testOptions());
        hosts.createInstance()->quit();
        ASSERT_EQ(hosts.idleProcessIds().size(), 1);
        idle = hosts.idleProcessIds()[0];
    }
    EXPECT_TRUE(endsSoon(idle));
}

/// Every image under \a folder, by its path under it, with the hash of its bytes.
QMap<QString, QByteArray> imagesUnder(const QString& folder)
{
    QMap<QString, QByteArray> images;
    for (QDirIterator it(folder, {u"*.jpg"_s}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            images.insert(path.mid(folder.size()),
                          QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return images;
}

// Nothing of one workbook (its theme, fonts, styles, a failure) may reach the next one a warm host
// serves: its images are the same, byte for byte, as from a host of its own.
TEST_F(WarmHosts, WarmHostDrawsEachWorkbookAsAFreshHostWould)
{
    if (!test::corpusPresent())
        GTEST_SKIP() << test::corpusAbsence();
    const QString corpus = test::corpusFolder();
    const QStringList picks{u"openxml-sdk"_s, u"phpspreadsheet"_s, u"legacy"_s};
    QStringList sources;
    for (const QString& pick : picks)
        for (const QFileInfo& file : QDir(corpus + u'/' + pick).entryInfoList(QDir::Files, QDir::Name))
            sources.append(file.filePath());
    ASSERT_FALSE(sources.isEmpty()) << "no workbooks in " << corpus.toStdString();

    // Each run on copies of its own: chart sheets are written beside their workbook.
    const auto exportCopies = [&](platform::SpreadsheetHostFactory& hosts, const QString& name) {
        const QString root = folder.mkdir(name);
        out = folder.mkdir(name + u"/out"_s) + u'/';
        QStringList copies;
        for (const QString& source : std::as_const(sources)) {
            copies.append(root + u'/' + QFileInfo(source).fileName());
            EXPECT_TRUE(QFile::copy(source, copies.last()));
        }
        exportAll(hosts, copies);
        return imagesUnder(root);
    };
    host::ProcessHostFactory fresh(testOptions());
    WatchedHosts warm;
    // One host for all of them, whatever memory it holds (a sanitizer's build holds much more).
    warm.warm.setResidentLimit(std::numeric_limits<qint64>::max());
    const QMap<QString, QByteArray> own = exportCopies(fresh, u"fresh"_s);
    const QMap<QString, QByteArray> shared = exportCopies(warm, u"warm"_s);

    EXPECT_GT(own.size(), sources.size());
    EXPECT_EQ(shared.keys(), own.keys());
    for (auto it = own.cbegin(); it != own.cend(); ++it)
        EXPECT_EQ(shared.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(QSet<qint64>(warm.pids.begin(), warm.pids.end()).size(), 1);
}

// The window asks "Excel may be open..." only when another program's host is busy with a
// workbook: not for its own warm hosts, busy or idle, nor for another program's idle host, nor
// for a command-line export of workbooks the run does not list.
struct RunningCase
{
    const char* name;
    const char* other; ///< the other program's host: "none", "idle", or the program it is busy for
    bool listed;       ///< whether the workbook it is busy with is one the run lists
    bool warns;
};

void PrintTo(const RunningCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunningHost : public WarmHosts, public ::testing::WithParamInterface<RunningCase>
{};

TEST_P(RunningHost, CountsOnlyAnotherProgramsHostBusyWithWhatMatters)
{
    const RunningCase& c = GetParam();
    const QString other = QString::fromUtf8(c.other);
    test::TempDir proc;
    test::TempDir notes;
    host::ProcessHostOptions options = testOptions();
    options.procRoot = proc.path();
    host::WarmHostFactory hosts(options);
    hosts.setBusyFolder(notes.path());
    const QStringList listed = workbooks({u"Listed.xlsx"_s});
    const QString elsewhere = folder.file(u"Other.xlsx"_s);
    const auto seeProcess = [&](qint64 pid) {
        ASSERT_TRUE(QFile::link(u"/proc/%1"_s.arg(pid), proc.file(QString::number(pid))));
    };

    // This program's hosts: one busy with a listed workbook, one idle.
    auto lent = hosts.createInstance();
    const auto heldOpen = lent->openWorkbook(listed.front());
    seeProcess(dynamic_cast<host::WarmHost&>(*lent).processId());
    hosts.createInstance()->quit();
    seeProcess(hosts.idleProcessIds().value(0));

    std::unique_ptr<host::ProcessApplication> othersHost;
    std::optional<host::BusyNote> othersNote; ///< stays after the host has ended, as a crash leaves it
    if (other != u"none"_s) {
        othersHost = std::make_unique<host::ProcessApplication>(testOptions());
        seeProcess(othersHost->processId());
        othersNote.emplace(notes.path(), othersHost->processId(), proc.path());
        if (other != u"idle"_s)
            othersNote->markBusy(c.listed ? listed.front() : elsewhere, other);
    }

    test::FakePlatform platform;
    platform::Services services = platform.services();
    services.spreadsheetHost = &hosts;
    EXPECT_EQ(IsExcelRunning(services, listed), c.warns);
    EXPECT_EQ(WarnIfExcelOpen(services, listed), c.warns) << "the question is answered No";
    EXPECT_EQ(platform.runtime.messages.size(), c.warns ? 1 : 0);
    if (!c.warns) {
        EXPECT_EQ(failureOf([&] { hosts.runningInstanceFor(listed); }), u"No chart host is running."_s);
    }

    // A note the host left behind counts no more once it ended.
    if (othersHost) {
        const qint64 pid = othersHost->processId();
        othersHost.reset();
        ASSERT_TRUE(endsSoon(pid));
        EXPECT_FALSE(IsExcelRunning(services, listed));
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RunningHost, ::testing::Values(
    RunningCase{"OnlyOwnHosts",                 "none",            false, false},
    RunningCase{"AnotherProgramsIdleHost",      "idle",            false, false},
    RunningCase{"AnotherWindowBusy",            "plotvane",        false, true},
    RunningCase{"CommandLineOnOtherWorkbooks",  "plotvane-export", false, false},
    RunningCase{"CommandLineOnAListedWorkbook", "plotvane-export", true,  true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });
// clang-format on

// Other programs tell a busy host from an idle one by its note: there from the opening of a
// workbook until the host is given back.
TEST_F(WarmHosts, ALentHostIsNotedBusyWhileItHoldsAWorkbook)
{
    test::TempDir runtimeFolder;
    // The notes' folder is made on the first note, private to the user.
    const QString notes = runtimeFolder.file(u"plotvane-hosts"_s);
    host::WarmHostFactory hosts(testOptions());
    hosts.setBusyFolder(notes);
    const QStringList paths = workbooks({u"Held.xlsx"_s});
    auto lent = hosts.createInstance();
    const qint64 pid = dynamic_cast<host::WarmHost&>(*lent).processId();
    EXPECT_TRUE(host::busyHostProcesses(notes).isEmpty()) << "lent, but nothing open yet";
    {
        const auto workbook = lent->openWorkbook(paths.front());
        const QList<host::BusyHost> busy = host::busyHostProcesses(notes);
        ASSERT_EQ(busy.size(), 1);
        EXPECT_EQ(busy[0].pid, pid);
        EXPECT_EQ(busy[0].workbook, paths.front());
        EXPECT_EQ(busy[0].program, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        EXPECT_EQ(QFile::permissions(notes), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                 | QFileDevice::ExeUser);
        EXPECT_EQ(QDir(notes).entryList(QDir::Files | QDir::Hidden), QStringList{QString::number(pid)});
    }
    lent->quit();
    EXPECT_TRUE(host::busyHostProcesses(notes).isEmpty());
    EXPECT_EQ(hosts.idleProcessIds(), QList<qint64>{pid});
}

// A warm host that sits idle for the idle limit ends; one given back before it is used again.
TEST_F(WarmHosts, IdleHostEndsAfterTheIdleLimit)
{
    host::WarmHostFactory hosts(testOptions());
    hosts.setIdleLimit(std::chrono::milliseconds(200));
    hosts.createInstance()->quit();
    const qint64 first = hosts.idleProcessIds().value(0);
    ASSERT_NE(first, 0);
    auto again = hosts.createInstance();
    EXPECT_EQ(dynamic_cast<host::WarmHost&>(*again).processId(), first) << "taken again before the limit";
    again->quit();

    QElapsedTimer waited;
    waited.start();
    while (!hosts.idleProcessIds().isEmpty() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_TRUE(hosts.idleProcessIds().isEmpty());
    EXPECT_GE(waited.elapsed(), 150);
    EXPECT_TRUE(endsSoon(first));
}

} // namespace
} // namespace plotvane::chartexport
