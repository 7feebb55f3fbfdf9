#include "cli/ParallelExports.h"

#include "cli/ConsoleRuntimeServices.h"
#include "platform/SpreadsheetHost.h"

#include <QHash>
#include <QThread>

#include <algorithm>

namespace plotvane::cli {

namespace {

/// What the images of the workbook at \a path are named by: its file name without extension.
/// Its chart sheets' images lie beside it, so the same path means the same name as well.
QString imageNames(const QString& path)
{
    return chartexport::chartObjectImagePath(path, QString(), 1, 1);
}

} // namespace

ParallelExports::ParallelExports(const QStringList& paths, int jobs, const HostFactoryMaker& makeHosts,
                                 const QString& outputFolder, const chartexport::ImageKind& image)
    : m_paths(paths)
    , m_done(size_t(paths.size()), false)
    , m_results(size_t(paths.size()))
{
    QHash<QString, qsizetype> lastWithName;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString name = imageNames(paths[i]);
        m_sameImagesBefore.append(lastWithName.value(name, -1));
        lastWithName.insert(name, i);
    }
    const qsizetype threads = std::min<qsizetype>(std::max(1, jobs), paths.size());
    for (qsizetype t = 0; t < threads; ++t) {
        // Each thread has an event dispatcher of its own, which its hosts' pipes need.
        m_threads.emplace_back(
            QThread::create([this, makeHosts, outputFolder, image] { work(makeHosts, outputFolder, image); }));
        m_threads.back()->start();
    }
}

ParallelExports::~ParallelExports()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    for (const auto& thread : m_threads)
        thread->wait();
}

chartexport::ExportResult ParallelExports::take(qsizetype index)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_results[size_t(index)].has_value(); });
    chartexport::ExportResult result = std::move(*m_results[size_t(index)]);
    m_results[size_t(index)].reset();
    return result;
}

void ParallelExports::work(const HostFactoryMaker& makeHosts, const QString& outputFolder,
                           const chartexport::ImageKind& image)
{
    // Everything an export shares is the thread's own: its hosts, its message boxes.
    ConsoleRuntimeServices runtime;
    const std::unique_ptr<platform::SpreadsheetHostFactory> hosts = makeHosts();
    const chartexport::ExportContext context{runtime, hosts.get(), [outputFolder] { return outputFolder; }, image};
    for (qsizetype index = claim(); index >= 0; index = claim())
        finished(index, chartexport::DoItByFile(context, m_paths[index]));
}

qsizetype ParallelExports::claim()
{
    std::unique_lock lock(m_mutex);
    if (m_stopping || m_next >= m_paths.size())
        return -1;
    const qsizetype index = m_next++;
    // The earlier workbook was claimed before this one and waits on none after it: this wait
    // always ends.
    const qsizetype before = m_sameImagesBefore[index];
    if (before >= 0)
        m_changed.wait(lock, [&] { return bool(m_done[size_t(before)]); });
    return index;
}

void ParallelExports::finished(qsizetype index, chartexport::ExportResult result)
{
    {
        const std::lock_guard lock(m_mutex);
        m_done[size_t(index)] = true;
        m_results[size_t(index)] = std::move(result);
    }
    m_changed.notify_all();
}

} // namespace plotvane::cli
