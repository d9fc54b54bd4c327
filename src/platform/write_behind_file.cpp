#include "platform/write_behind_file.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kChunk = 1 << 20;        // the stream's buffer
constexpr std::size_t kMostWaiting = 8 << 20;  // the writer falls behind by this at most
constexpr std::size_t kMostSpare = 10;         // chunks kept for reuse

struct WriteBehind {
    int fd = -1;
    // The stream's own buffer: stdio given none picks a few kilobytes for a
    // stream of this kind, whatever size is asked for.
    std::vector<char> buffer = std::vector<char>(kChunk);
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<char>> waiting;
    // Written chunks, reused so that the memory they hold is not handed back
    // and faulted in again for every megabyte.
    std::vector<std::vector<char>> spare;
    std::size_t waiting_bytes = 0;
    bool closing = false;
    bool failed = false;
    std::thread writer;

    void Write()
    {
        for (;;) {
            std::vector<char> chunk;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return closing || !waiting.empty(); });
                if (waiting.empty()) return;
                chunk = std::move(waiting.front());
                waiting.pop_front();
            }
            bool ok = true;
            std::size_t done = 0;
            while (ok && done < chunk.size()) {
                const ssize_t n = ::write(fd, chunk.data() + done, chunk.size() - done);
                if (n > 0) done += static_cast<std::size_t>(n);
                else if (n < 0 && errno == EINTR) continue;
                else ok = false;
            }
            std::lock_guard<std::mutex> hold(lock);
            waiting_bytes -= chunk.size();
            if (!ok) failed = true;
            if (spare.size() < kMostSpare) spare.push_back(std::move(chunk));
            changed.notify_all();
        }
    }
};

ssize_t Hand(void* cookie, const char* data, std::size_t size)
{
    WriteBehind& w = *static_cast<WriteBehind*>(cookie);
    std::vector<char> chunk;
    {
        std::unique_lock<std::mutex> hold(w.lock);
        w.changed.wait(hold, [&] { return w.failed || w.waiting_bytes < kMostWaiting; });
        // A failure is told by writing nothing: stdio takes a negative
        // count for a number of bytes written.
        if (w.failed) {
            errno = EIO;
            return 0;
        }
        if (!w.spare.empty()) {
            chunk = std::move(w.spare.back());
            w.spare.pop_back();
        }
    }
    // Copied without the lock, so that the writer is not held up.
    try {
        chunk.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return 0;
    }
    std::lock_guard<std::mutex> hold(w.lock);
    w.waiting.push_back(std::move(chunk));
    w.waiting_bytes += size;
    w.changed.notify_all();
    return static_cast<ssize_t>(size);
}

int Close(void* cookie)
{
    WriteBehind* w = static_cast<WriteBehind*>(cookie);
    {
        std::lock_guard<std::mutex> hold(w->lock);
        w->closing = true;
        w->changed.notify_all();
    }
    w->writer.join();
    const bool closed = ::close(w->fd) == 0;
    const bool ok = closed && !w->failed;
    delete w;
    return ok ? 0 : -1;
}

}  // namespace

FILE* OpenWriteBehind(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    WriteBehind* w = new WriteBehind;
    w->fd = fd;
    cookie_io_functions_t functions = {};
    functions.write = Hand;
    functions.close = Close;
    FILE* file = fopencookie(w, "w", functions);
    if (!file) {
        const int error = errno;
        ::close(fd);
        delete w;
        errno = error;
        return nullptr;
    }
    w->writer = std::thread([w] { w->Write(); });
    std::setvbuf(file, w->buffer.data(), _IOFBF, w->buffer.size());
    return file;
}
