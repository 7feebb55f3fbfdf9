#include "python/HostThreads.h"

#include "cli/ExportCommand.h"
#include "host/WarmHosts.h"

#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <new>
#include <utility>

namespace plotvane::python {

namespace {

/// How many idle threads, each with its idle hosts, are kept for the next call.
int idleThreadsKept()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace

/// One thread, and the hosts it keeps warm. It runs one job at a time, handed to it by the one
/// caller that borrowed it.
struct HostThreads::Worker
{
    Worker()
        : thread(QThread::create([this] { serve(); }))
    {
        thread->start();
    }

    ~Worker()
    {
        // The hosts end in the thread that serves their pipes.
        runInThread([this] { hosts.reset(); });
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread->wait();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /// Runs the command in the thread and waits for it.
    CommandOutput run(const QString& hostProgram, const QStringList& arguments, bool flushToDisk)
    {
        CommandOutput output;
        runInThread([&] {
            host::ProcessHostOptions options;
            options.program = hostProgram;
            if (!hosts || hosts->options().program != hostProgram)
                hosts = std::make_unique<host::WarmHostFactory>(options);
            // With --jobs above 1, each of the command's own threads has hosts of its own.
            const cli::HostFactoryMaker makeWorkerHosts = [options] {
                return std::make_unique<host::WarmHostFactory>(options);
            };
            QTextStream out(&output.out);
            QTextStream err(&output.err);
            cli::Console console{out, err};
            if (!flushToDisk)
                console.flushToDisk = [](const QStringList&, QString*) { return QString(); };
            cli::ExportCommand command(console, *hosts, makeWorkerHosts);
            output.exitCode = command.execute(arguments);
            out.flush();
            err.flush();
        });
        return output;
    }

    /// Runs \a job in the thread and waits until it is done; throws what the job threw.
    void runInThread(const std::function<void()>& job)
    {
        std::unique_lock lock(mutex);
        pending = &job;
        changed.notify_all();
        changed.wait(lock, [this] { return pending == nullptr && !running; });
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }

    /// The thread's loop: each job handed over, until the worker ends.
    void serve()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return pending != nullptr || stopping; });
            if (pending == nullptr)
                return;
            const std::function<void()>* job = std::exchange(pending, nullptr);
            running = true;
            lock.unlock();
            // What escaped the job (memory ran out) goes to the caller: it would end the
            // interpreter here.
            std::exception_ptr thrown;
            try {
                (*job)();
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            failure = thrown;
            running = false;
            changed.notify_all();
        }
    }

    std::unique_ptr<QThread> thread;
    std::unique_ptr<host::WarmHostFactory> hosts{}; ///< made, used and ended in the thread
    std::mutex mutex;
    std::condition_variable changed;
    const std::function<void()>* pending = nullptr; ///< the job handed over, until the thread takes it
    bool running = false;
    bool stopping = false;
    std::exception_ptr failure; ///< what the last job threw
};

HostThreads& HostThreads::instance()
{
    // Never destroyed: at static destruction the threads' objects may be gone already.
    static HostThreads* const threads = new HostThreads;
    return *threads;
}

CommandOutput HostThreads::run(const QString& hostProgram, const QStringList& arguments, bool flushToDisk)
{
    std::unique_ptr<Worker> worker = borrow();
    CommandOutput output = worker->run(hostProgram, arguments, flushToDisk);
    giveBack(std::move(worker));
    return output;
}

std::unique_ptr<HostThreads::Worker> HostThreads::borrow()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_idle.empty()) {
            std::unique_ptr<Worker> worker = std::move(m_idle.back());
            m_idle.pop_back();
            return worker;
        }
    }
    return std::make_unique<Worker>();
}

void HostThreads::giveBack(std::unique_ptr<Worker> worker)
{
    {
        const std::lock_guard lock(m_mutex);
        if (qsizetype(m_idle.size()) < idleThreadsKept()) {
            m_idle.push_back(std::move(worker));
            return;
        }
    }
    // Ends outside the lock: ending a host may take a moment.
    worker.reset();
}

void HostThreads::shutDown()
{
    std::vector<std::unique_ptr<Worker>> idle;
    {
        const std::lock_guard lock(m_mutex);
        idle.swap(m_idle);
    }
    idle.clear();
}

void HostThreads::forgetAfterFork()
{
    // The mutex may have been held by a thread that the child lacks: a new one stands in.
    new (&m_mutex) std::mutex;
    for (std::unique_ptr<Worker>& worker : m_idle)
        static_cast<void>(worker.release());
    m_idle.clear();
}

} // namespace plotvane::python
