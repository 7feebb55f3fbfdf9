#include "engine/package/ReadAhead.h"

namespace plotvane::engine::package {

ReadAhead::ReadAhead(Read read, std::size_t chunkSize, int depth)
    : m_read(std::move(read))
    , m_chunkSize(chunkSize)
{
    // One chunk more than the depth: the one the caller is reading.
    for (int i = 0; i <= depth; ++i) {
        m_chunks.push_back({std::make_unique_for_overwrite<char[]>(chunkSize), 0});
        m_free.push_back(i);
    }
    m_thread = std::thread([this] { run(); });
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

// The reading thread: fills free chunks in turn until the source ends, fails or the caller
// stops. The read itself runs unlocked; the chunk it fills is no one else's until it is ready.
void ReadAhead::run()
{
    for (;;) {
        int chunk = -1;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopped || !m_free.empty(); });
            if (m_stopped)
                return;
            chunk = m_free.back();
            m_free.pop_back();
        }
        QString error;
        const std::int64_t n = m_read(m_chunks[std::size_t(chunk)].bytes.get(), m_chunkSize, &error);
        {
            const std::lock_guard lock(m_mutex);
            if (n > 0) {
                m_chunks[std::size_t(chunk)].size = std::size_t(n);
                m_ready.push_back(chunk);
            } else {
                m_ended = true;
                m_error = n < 0 ? error : QString();
            }
        }
        m_changed.notify_all();
        if (n <= 0)
            return;
    }
}

bool ReadAhead::next(const char** data, std::size_t* size)
{
    std::unique_lock lock(m_mutex);
    if (m_taken >= 0) {
        m_free.push_back(m_taken);
        m_taken = -1;
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_ended; });
    if (m_ready.empty())
        return false;
    m_taken = m_ready.front();
    m_ready.pop_front();
    *data = m_chunks[std::size_t(m_taken)].bytes.get();
    *size = m_chunks[std::size_t(m_taken)].size;
    return true;
}

QString ReadAhead::error()
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

} // namespace plotvane::engine::package
