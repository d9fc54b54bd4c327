// A device standing in for a printer port: a named pipe that a printing
// program reads (a thread of the test) while the object lives. Printed()
// gives what the program wrote to it, once the program has closed it; a
// program that never opened it leaves it empty.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class PrinterDevice {
public:
    explicit PrinterDevice(const std::string& path) : path_(path)
    {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        if (!made_) return;
        reader_ = std::thread([this] {
            const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                char buffer[65536];
                for (;;) {
                    const ssize_t got = ::read(fd, buffer, sizeof buffer);
                    if (got < 0 && errno == EINTR) continue;
                    if (got <= 0) break;
                    printed_.append(buffer, static_cast<std::size_t>(got));
                }
                ::close(fd);
            }
            done_ = true;
        });
    }
    ~PrinterDevice() { Printed(); }
    PrinterDevice(const PrinterDevice&) = delete;
    PrinterDevice& operator=(const PrinterDevice&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }

    // What reached the device. The reader still waiting for a program ends.
    const std::string& Printed()
    {
        if (!reader_.joinable()) return printed_;
        while (!done_) {
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        reader_.join();
        return printed_;
    }

private:
    std::string path_;
    bool made_ = false;
    std::string printed_;
    std::atomic<bool> done_{false};
    std::thread reader_;
};
