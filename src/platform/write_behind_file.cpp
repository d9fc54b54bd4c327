#include "platform/write_behind_file.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <new>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1 << 20;        // the stream's buffer
constexpr std::size_t kMostWaiting = 8 << 20;  // the writer falls behind by this at most
constexpr std::size_t kMostSpare = 12;         // blocks kept for reuse
constexpr std::size_t kLargestSpare = 4 * kChunk;   // the block of one large write is not kept

// Blocks of memory for the streams' buffers and the chunks waiting to be
// written, kept when written and when a file closes: a run writes its files
// anew, and memory handed back and faulted in again for every megabyte costs
// more than the writing.
class SpareBlocks {
public:
    // Room for every block kept, so that keeping one never allocates.
    SpareBlocks() { blocks_.reserve(kMostSpare); }
    std::vector<char> Take()
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (blocks_.empty()) return {};
        std::vector<char> block = std::move(blocks_.back());
        blocks_.pop_back();
        return block;
    }
    void Give(std::vector<char>&& block)
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (blocks_.size() < kMostSpare && block.capacity() > 0 && block.capacity() <= kLargestSpare)
            blocks_.push_back(std::move(block));
    }

private:
    std::mutex lock_;
    std::vector<std::vector<char>> blocks_;
};

// Never destroyed: a file may still be closed by the destructor of another
// static object at exit.
SpareBlocks& Spares()
{
    static SpareBlocks* const spares = new SpareBlocks;
    return *spares;
}

// Bytes to be written at an offset of the file.
struct Chunk {
    off_t offset = 0;
    std::vector<char> bytes;
};

struct WriteBehind {
    int fd = -1;
    // Written at the chunks' offsets (a file also read and moved about in),
    // or one after another (a file only written, which may be a pipe).
    bool at_offsets = false;
    // The stream's own buffer: stdio given none picks a few kilobytes for a
    // stream of this kind, whatever size is asked for.
    std::vector<char> buffer;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Chunk> waiting;
    // Bytes handed over and not yet written (the chunk being written too).
    std::size_t waiting_bytes = 0;
    bool closing = false;
    bool failed = false;
    // The system's reason for the first failure (a full disk: ENOSPC).
    int error = 0;
    bool emptied = false;   // the writer has emptied the file
    // Where the stream is and where the file ends, counting what waits to
    // be written (only the stream's own thread uses these).
    off_t position = 0;
    off_t end = 0;
    std::thread writer;

    void Write()
    {
        // The file is emptied here rather than when it is opened: dropping
        // the hundreds of megabytes that the last run wrote takes the
        // system a while. (A device or pipe has nothing to empty.)
        struct stat status;
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 && ::ftruncate(fd, 0) != 0) {
            const int reason = errno;
            std::lock_guard<std::mutex> hold(lock);
            Fail(reason);
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            emptied = true;
            changed.notify_all();
        }
        for (;;) {
            Chunk chunk;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return closing || !waiting.empty(); });
                if (waiting.empty()) return;
                chunk = std::move(waiting.front());
                waiting.pop_front();
            }
            bool ok = true;
            int reason = 0;
            std::size_t done = 0;
            const std::size_t size = chunk.bytes.size();
            while (ok && done < size) {
                const ssize_t n = at_offsets ? ::pwrite(fd, chunk.bytes.data() + done, size - done,
                                                        chunk.offset + static_cast<off_t>(done))
                                             : ::write(fd, chunk.bytes.data() + done, size - done);
                if (n > 0) done += static_cast<std::size_t>(n);
                else if (n < 0 && errno == EINTR) continue;
                else {
                    ok = false;
                    reason = n < 0 ? errno : ENOSPC;
                }
            }
            Spares().Give(std::move(chunk.bytes));
            std::lock_guard<std::mutex> hold(lock);
            waiting_bytes -= size;
            if (!ok) Fail(reason);
            changed.notify_all();
        }
    }

    // Notes the first failure and its reason (with the lock held).
    void Fail(int reason)
    {
        if (!failed) error = reason;
        failed = true;
    }

    // Waits until everything handed over is written; false when a write
    // failed.
    bool Drain()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return failed || (emptied && waiting_bytes == 0); });
        return !failed;
    }
};

ssize_t Hand(void* cookie, const char* data, std::size_t size)
{
    WriteBehind& w = *static_cast<WriteBehind*>(cookie);
    Chunk chunk;
    {
        std::unique_lock<std::mutex> hold(w.lock);
        w.changed.wait(hold, [&] { return w.failed || w.waiting_bytes < kMostWaiting; });
        // A failure is told by writing nothing: stdio takes a negative
        // count for a number of bytes written.
        if (w.failed) {
            errno = w.error;
            return 0;
        }
    }
    // Copied without the lock, so that the writer is not held up. No
    // exception may leave here, into stdio: memory that runs out fails the
    // write, and the file (a gap in it would pass unnoticed).
    try {
        chunk.bytes = Spares().Take();
        chunk.bytes.assign(data, data + size);
        chunk.offset = w.position;
        std::lock_guard<std::mutex> hold(w.lock);
        w.waiting.push_back(std::move(chunk));
        w.waiting_bytes += size;
        w.changed.notify_all();
    } catch (const std::bad_alloc&) {
        std::lock_guard<std::mutex> hold(w.lock);
        w.Fail(ENOMEM);
        w.changed.notify_all();
        errno = ENOMEM;
        return 0;
    }
    w.position += static_cast<off_t>(size);
    if (w.position > w.end) w.end = w.position;
    return static_cast<ssize_t>(size);
}

// Reading waits for the writing, so that it sees every byte written before.
ssize_t Read(void* cookie, char* data, std::size_t size)
{
    WriteBehind& w = *static_cast<WriteBehind*>(cookie);
    if (!w.Drain()) {
        errno = w.error;
        return -1;
    }
    for (;;) {
        const ssize_t n = ::pread(w.fd, data, size, w.position);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) w.position += n;
        return n;
    }
}

int Seek(void* cookie, off64_t* offset, int whence)
{
    WriteBehind& w = *static_cast<WriteBehind*>(cookie);
    off_t base = 0;
    switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = w.position; break;
    case SEEK_END: base = w.end; break;
    default: errno = EINVAL; return -1;
    }
    const off64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    w.position = static_cast<off_t>(target);
    *offset = target;
    return 0;
}

int Close(void* cookie)
{
    WriteBehind* w = static_cast<WriteBehind*>(cookie);
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->closing = true;
        w->changed.notify_all();
    }
    if (w->writer.joinable()) w->writer.join();
    const bool closed = ::close(w->fd) == 0;
    // The reason of the first failure is the one told.
    const int error = w->failed ? w->error : errno;
    const bool ok = closed && !w->failed;
    // stdio is done with the buffer once the stream's close is called.
    Spares().Give(std::move(w->buffer));
    delete w;
    if (ok) return 0;
    errno = error;
    return -1;
}

// The stream on fd, which is closed when no stream can be made.
FILE* Open(int fd, bool update)
{
    if (fd < 0) {
        errno = EBADF;
        return nullptr;
    }
    WriteBehind* w = nullptr;
    try {
        w = new WriteBehind;
        w->buffer = Spares().Take();
        w->buffer.resize(kChunk);
    } catch (const std::bad_alloc&) {
        delete w;
        ::close(fd);
        errno = ENOMEM;
        return nullptr;
    }
    w->fd = fd;
    w->at_offsets = update;
    cookie_io_functions_t functions = {};
    functions.write = Hand;
    functions.close = Close;
    if (update) {
        functions.read = Read;
        functions.seek = Seek;
    }
    FILE* file = fopencookie(w, update ? "w+" : "w", functions);
    if (!file) {
        const int error = errno;
        ::close(fd);
        delete w;
        errno = error;
        return nullptr;
    }
    try {
        w->writer = std::thread([w] { w->Write(); });
    } catch (const std::system_error&) {
        // No thread to write: the stream goes without having written.
        std::fclose(file);
        errno = EAGAIN;
        return nullptr;
    }
    std::setvbuf(file, w->buffer.data(), _IOFBF, w->buffer.size());
    return file;
}

}  // namespace

FILE* OpenWriteBehind(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd < 0 ? nullptr : Open(fd, false);
}

FILE* OpenWriteBehindForUpdate(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd < 0 ? nullptr : Open(fd, true);
}

FILE* OpenWriteBehind(int fd) { return Open(fd, false); }

FILE* OpenWriteBehindForUpdate(int fd) { return Open(fd, true); }
