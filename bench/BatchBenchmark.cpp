// A batch of one-chart workbooks, per workbook: chart hosts started afresh for each workbook,
// warm hosts on one thread and on two, the plotvane-export program as a user runs it, into an
// empty folder and over the images of the batch before, and LibreOffice exporting the same
// workbooks with one reused instance (when it is installed and the reference renderer is beside
// the project), and with BASELINE_BIN set, another build's plotvane-export. Every batch but the
// replacing one starts from an empty output folder. Each batch runs once a repetition; run with
//   bin/batch_benchmark --benchmark_report_aggregates_only=true
// and compare the medians of ms_per_workbook.
#include "cli/ExportCommand.h"
#include "host/ProcessSpreadsheetHost.h"
#include "host/WarmHosts.h"

#include "TestWorkbooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace plotvane;

namespace {

constexpr int BatchSize = 200;
constexpr int Repetitions = 5;
/// LibreOffice takes about 180 ms a workbook: fewer rounds of it keep the run within minutes.
constexpr int ReferenceRepetitions = 3;

const QString ReferenceRenderer = QStringLiteral(PLOTVANE_SHARED_DIR "/tools/reference-render");

QTemporaryDir* folder = nullptr;
QStringList workbooks;

QString outputFolder()
{
    const QString path = folder->filePath(QStringLiteral("out"));
    QDir().mkpath(path);
    return path;
}

host::ProcessHostOptions hostOptions()
{
    host::ProcessHostOptions options;
    options.program = QStringLiteral(PLOTVANE_PROGRAM_DIR "/plotvane-host");
    return options;
}

/// How a batch finds the output folder: empty, as for a first export, or holding the images of
/// the batch before, which it writes over.
enum class Output { Empty, LastRunsImages };

/// Runs \a batch once per iteration and adds the counter ms_per_workbook. With Output::Empty the
/// output folder is emptied before each batch, outside the time.
template <typename Batch>
void timeBatches(benchmark::State& state, Batch&& batch, Output output = Output::Empty)
{
    double milliseconds = 0;
    for (auto _ : state) {
        if (output == Output::Empty)
            QDir(outputFolder()).removeRecursively();
        QElapsedTimer timer;
        timer.start();
        if (!batch()) {
            state.SkipWithError("the batch failed");
            return;
        }
        milliseconds += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["ms_per_workbook"] =
        benchmark::Counter(milliseconds / BatchSize, benchmark::Counter::kAvgIterations);
}

/// The export command in this process, its output thrown away; true when every chart was saved.
bool runCommand(platform::SpreadsheetHostFactory& hosts, const cli::HostFactoryMaker& makeWorkerHosts, int jobs)
{
    QString sink;
    QTextStream out(&sink);
    QTextStream err(&sink);
    cli::ExportCommand command({out, err}, hosts, makeWorkerHosts);
    const QStringList arguments =
        QStringList{QStringLiteral("--out"), outputFolder(), QStringLiteral("--jobs"), QString::number(jobs)}
        + workbooks;
    return command.execute(arguments) == cli::ExportCommand::Success;
}

void ColdHostPerWorkbook(benchmark::State& state)
{
    host::ProcessHostFactory hosts(hostOptions());
    timeBatches(state, [&] { return runCommand(hosts, {}, 1); });
}
BENCHMARK(ColdHostPerWorkbook)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(Repetitions);

void WarmHosts(benchmark::State& state)
{
    const int jobs = int(state.range(0));
    const cli::HostFactoryMaker makeWorkerHosts = [] { return std::make_unique<host::WarmHostFactory>(hostOptions()); };
    timeBatches(state, [&] {
        // Hosts started afresh for each batch: their start is part of its cost.
        host::WarmHostFactory hosts(hostOptions());
        return runCommand(hosts, makeWorkerHosts, jobs);
    });
}
BENCHMARK(WarmHosts)
    ->ArgName("jobs")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(Repetitions);

/// A program run to its end; true when it exited with 0.
bool runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

/// How every run of the plotvane-export program is timed: on 2 jobs, one batch a repetition.
void programRuns(benchmark::internal::Benchmark* runs)
{
    runs->ArgName("jobs")->Arg(2)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(Repetitions);
}

/// Times the plotvane-export program of \a programDir over the batch, on state.range(0) jobs.
void timeExportProgram(benchmark::State& state, const QString& programDir, Output output = Output::Empty)
{
    timeBatches(
        state,
        [&] {
            // Made afresh for each batch: the folder is emptied before it.
            const QStringList arguments = QStringList{QStringLiteral("--out"), outputFolder(), QStringLiteral("--jobs"),
                                                      QString::number(state.range(0))}
                                          + workbooks;
            return runProgram(programDir + QStringLiteral("/plotvane-export"), arguments);
        },
        output);
}

void ExportProgram(benchmark::State& state)
{
    timeExportProgram(state, QStringLiteral(PLOTVANE_PROGRAM_DIR));
}
BENCHMARK(ExportProgram)->Apply(programRuns);

/// The same over the images of the batch before: each is replaced, which on ext4 starts writing
/// the new one back to the disk at its rename (so that a crash cannot leave it empty).
void ExportProgramReplacing(benchmark::State& state)
{
    timeExportProgram(state, QStringLiteral(PLOTVANE_PROGRAM_DIR), Output::LastRunsImages);
}
BENCHMARK(ExportProgramReplacing)->Apply(programRuns);

/// The same with the programs of another build (BASELINE_BIN, such as a copy of main's bin
/// folder), in the same run: skipped when it is not set.
void ExportProgramBaseline(benchmark::State& state)
{
    const QString baseline = qEnvironmentVariable("BASELINE_BIN");
    if (baseline.isEmpty()) {
        state.SkipWithError("skipped: BASELINE_BIN names no other build's bin folder");
        for (auto _ : state) {
        }
        return;
    }
    timeExportProgram(state, baseline);
}
BENCHMARK(ExportProgramBaseline)->Apply(programRuns);

void LibreOfficeReused(benchmark::State& state)
{
    if (!QFile::exists(ReferenceRenderer) || !QFile::exists(QStringLiteral("/usr/lib/libreoffice/program/soffice"))) {
        state.SkipWithError("skipped: LibreOffice or the reference renderer is not installed here");
        for (auto _ : state) {
        }
        return;
    }
    // Into an empty folder as well, as this program's batches are.
    const QString out = outputFolder() + QStringLiteral("/libreoffice");
    const QStringList arguments = QStringList{QStringLiteral("--reuse"), QStringLiteral("--out"), out} + workbooks;
    timeBatches(state, [&] { return QDir().mkpath(out) && runProgram(ReferenceRenderer, arguments); });
}
BENCHMARK(LibreOfficeReused)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(ReferenceRepetitions);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir temporary;
    folder = &temporary;
    for (int i = 1; i <= BatchSize; ++i) {
        const QString path = temporary.filePath(QStringLiteral("Book %1.xlsx").arg(i));
        test::WorkbookShape shape;
        shape.points = 5 + i % 7;
        if (!test::writeChartWorkbook(path, shape))
            return 2;
        workbooks.append(path);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
