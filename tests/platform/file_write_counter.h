#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>

// Counts the times a file is written, through inotify on its folder: QSettings writes through
// QSaveFile, which puts a finished file in place by creating or renaming it under its name, one
// event a write. A measure that does not depend on the clock's resolution.

namespace korimba::testing {

class FileWriteCounter {
  public:
    FileWriteCounter(const std::string& folder, std::string fileName)
        : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(fileName)) {
        if (fd_ >= 0) {
            ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
        }
    }
    ~FileWriteCounter() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileWriteCounter(const FileWriteCounter&) = delete;
    FileWriteCounter& operator=(const FileWriteCounter&) = delete;
    bool ok() const { return fd_ >= 0; }

    // The writes since the last call.
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->len > 0 && name_ == e->name) {
                    ++count;
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return count;
    }

  private:
    int fd_;
    std::string name_;
};

}  // namespace korimba::testing
