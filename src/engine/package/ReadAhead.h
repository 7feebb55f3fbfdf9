// A source read on a thread of its own, a few chunks ahead of its reader. A large worksheet is
// scanned at about the speed it inflates: with the inflating on a second core, reading it takes
// about as long as the slower of the two instead of both together.
#pragma once

#include <QString>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace plotvane::engine::package {

class ReadAhead
{
public:
    /// Reads the next bytes of the source into \a buffer, at most \a size of them: the number
    /// read, 0 at its end, or -1 with \a error set when it cannot be read. Called on the
    /// reading thread only, one call at a time, and never after the ReadAhead is destroyed.
    using Read = std::function<std::int64_t(char* buffer, std::size_t size, QString* error)>;

    /// Starts reading with \a read in chunks of \a chunkSize bytes, holding at most \a depth
    /// chunks the caller has not taken (all allocated here, so the thread allocates nothing).
    ReadAhead(Read read, std::size_t chunkSize, int depth = 4);
    /// Stops the reading thread and waits for it, wherever the caller stopped: once this
    /// returns, the source is the caller's again.
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    /// The next chunk, in the source's order, valid until the next call. Returns false at the end
    /// of the source or, once every chunk read before was taken, when reading failed; error()
    /// then says why.
    bool next(const char** data, std::size_t* size);

    /// Why reading failed; empty at the end of a source read whole.
    QString error();

private:
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    void run();

    Read m_read;
    std::size_t m_chunkSize;
    std::vector<Chunk> m_chunks;
    // Shared with the reading thread, under m_mutex: chunks by index, those ready in order and
    // those free to fill; whether the source ended (or failed) and whether the caller stopped.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<int> m_ready;
    std::vector<int> m_free;
    bool m_ended = false;
    bool m_stopped = false;
    QString m_error;
    int m_taken = -1;     // the chunk the caller holds, owned by the caller's thread
    std::thread m_thread; // last: started once everything above exists
};

} // namespace plotvane::engine::package
