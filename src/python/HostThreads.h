#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

namespace plotvane::python {

/// What one run of plotvane-export's command left: its exit code, its standard output (the JSON
/// records, one a line) and its standard error (one line per error, or why the arguments are
/// wrong).
struct CommandOutput
{
    int exitCode = 0;
    QString out;
    QString err;
};

/// The threads that run plotvane-export's command for the Python module, each keeping its chart
/// hosts warm between calls: starting a host costs far more than drawing a small workbook, so
/// the second call of a loop over workbooks finds one running.
///
/// A host's pipe is served by the thread that started it, and only a thread Qt started has the
/// event dispatcher that needs (the interpreter runs no application object), so the command
/// never runs in the calling thread: a call borrows an idle thread (starting one when none is
/// idle) and waits for it. Threads that call at once each get their own. A few idle threads are
/// kept, with their idle hosts; the rest end.
class HostThreads
{
public:
    /// The program's one set of threads. It is never destroyed: shutDown() ends its threads
    /// before the interpreter exits.
    static HostThreads& instance();

    /// Runs the command with \a arguments through the chart host program \a hostProgram and
    /// returns what it left. Blocks the calling thread until then. Without \a flushToDisk the
    /// run does not wait for its files to reach the disk (they go to a temporary folder).
    CommandOutput run(const QString& hostProgram, const QStringList& arguments, bool flushToDisk = true);

    /// Ends the idle threads and their hosts; a later run() starts afresh.
    void shutDown();

    /// In the child of a fork: forgets the threads, which the child does not have (their memory
    /// is left as it is).
    void forgetAfterFork();

    struct Worker;

private:
    HostThreads() = default;
    std::unique_ptr<Worker> borrow();
    void giveBack(std::unique_ptr<Worker> worker);

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Worker>> m_idle;
};

} // namespace plotvane::python
