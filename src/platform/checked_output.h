#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// Standard output with every write checked, for the command-line tools. The first failure (a
// full disk, a device that takes nothing) is kept with its errno, to be told at the end with a
// failed exit status, so that a script never takes a cut output for the whole one; nothing more
// is written after it.

namespace korimba {

class CheckedOutput {
  public:
    // False once any write has failed.
    bool write(const char* data, std::size_t size) {
        if (error_ != 0) {
            return false;
        }
        errno = 0;
        if (std::fwrite(data, 1, size, stdout) != size) {
            error_ = errno != 0 ? errno : EIO;
        }
        return error_ == 0;
    }
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    bool text(const char* text) { return write(text, std::strlen(text)); }
    // The text and a line end.
    bool line(const std::string& text) { return write(text) && write("\n", 1); }
    // Flushes the buffer; false when that or any earlier write failed.
    bool flush() {
        errno = 0;
        if (error_ == 0 && std::fflush(stdout) != 0) {
            error_ = errno != 0 ? errno : EIO;
        }
        return error_ == 0;
    }
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

  private:
    int error_ = 0;
};

}  // namespace korimba
