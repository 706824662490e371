#include "fileconv/line_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "fileconv/delimited.h"

namespace korimba {

namespace {

constexpr std::size_t kReadSize = 1 << 18;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t kByteOrderMarkSize = 3;

// A temporary file's name keeps at most this much of the output's name, so that it stays within
// the longest name a folder takes.
constexpr std::size_t kTemporaryNameKept = 200;
constexpr int kTemporaryNameAttempts = 100;

}  // namespace

std::string lineTooLongMessage(std::int64_t lineNumber) {
    return "line " + std::to_string(lineNumber) + " is longer than " + kMaxLineText;
}

LineReader::LineReader(int fd, std::size_t maxLineBytes) : fd_(fd), maxLine_(maxLineBytes) {}

Status LineReader::status(const std::string& source) const {
    if (tooLong_) {
        return Fault{FaultKind::LineTooLong, source, lineTooLongMessage(lines_ + 1)};
    }
    if (failed_) {
        return Fault{FaultKind::UnreadableFile, source, kCannotReadInput};
    }
    return {};
}

bool LineReader::fill() {
    if (buffer_.empty()) {
        buffer_.resize(kReadSize);
    }
    // Keep the unread bytes (from the mark, when there is one and the file cannot seek back to
    // it) at the front.
    const bool keepMark = marked_ && markOffset_ < 0;
    const std::size_t keep = keepMark ? mark_ : begin_;
    if (marked_ && !keepMark && mark_ < begin_) {
        markKept_ = false;
    }
    if (keep > 0) {
        std::memmove(buffer_.data(), buffer_.data() + keep, end_ - keep);
        end_ -= keep;
        begin_ -= keep;
        mark_ = 0;
    }
    // Grow when the buffer is full: by doubling, up to what the longest line allowed needs
    // with its line feed (next() refuses a line before it goes beyond that).
    if (end_ == buffer_.size()) {
        const std::size_t most = begin_ + maxLine_ + 1;
        buffer_.resize(std::max(buffer_.size() + 1, std::min(buffer_.size() * 2, most)));
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        if (errno != EINTR) {
            failed_ = true;
            return false;
        }
    }
}

// Excel's "CSV UTF-8" begins with a byte order mark, which is no part of the first line.
void LineReader::skipByteOrderMark() {
    if (startChecked_) {
        return;
    }
    startChecked_ = true;
    // Read only while what has come could still be the mark: a short first line from a terminal
    // or a coprocess is not held back.
    for (;;) {
        const std::size_t have = end_ - begin_;
        const std::size_t compared = std::min(have, kByteOrderMarkSize);
        if (compared > 0 && std::memcmp(buffer_.data() + begin_, kByteOrderMark, compared) != 0) {
            return;
        }
        if (have >= kByteOrderMarkSize) {
            begin_ += kByteOrderMarkSize;
            consumed_ += kByteOrderMarkSize;
            return;
        }
        if (atEnd_ || failed_ || !fill()) {
            return;
        }
    }
}

bool LineReader::readAhead() {
    skipByteOrderMark();
    if (begin_ == end_ && !atEnd_ && !failed_) {
        fill();
    }
    return !failed_;
}

bool LineReader::next(std::string_view& line) {
    if (tooLong_) {
        return false;
    }
    skipByteOrderMark();
    std::size_t searched = begin_;
    for (;;) {
        const char* start = buffer_.data() + searched;
        const void* found = searched < end_ ? std::memchr(start, '\n', end_ - searched) : nullptr;
        if (found != nullptr) {
            const std::size_t stop = static_cast<const char*>(found) - buffer_.data() + 1;
            if (stop - 1 - begin_ > maxLine_) {
                break;
            }
            line = withoutLineEnd(std::string_view(buffer_.data() + begin_, stop - begin_));
            consumed_ += stop - begin_;
            begin_ = stop;
            ++lines_;
            return true;
        }
        if (end_ - begin_ > maxLine_ || atEnd_ || failed_) {
            break;
        }
        const std::size_t pending = end_ - begin_;
        if (!fill()) {
            break;
        }
        searched = begin_ + pending;  // fill moved the unread bytes
    }
    if (end_ - begin_ > maxLine_) {
        tooLong_ = true;
        return false;
    }
    if (failed_ || begin_ == end_) {
        return false;
    }
    // The last line, without a line feed.
    line = withoutLineEnd(std::string_view(buffer_.data() + begin_, end_ - begin_));
    consumed_ += end_ - begin_;
    begin_ = end_;
    ++lines_;
    return true;
}

void LineReader::mark() {
    skipByteOrderMark();
    marked_ = true;
    mark_ = begin_;
    markLines_ = lines_;
    markConsumed_ = consumed_;
    markKept_ = true;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    markOffset_ = at >= 0 ? at - static_cast<off_t>(end_ - begin_) : -1;
}

void LineReader::rewind() {
    if (!marked_) {
        return;
    }
    if (markKept_) {
        begin_ = mark_;
    } else if (::lseek(fd_, markOffset_, SEEK_SET) == markOffset_) {
        begin_ = end_ = 0;
        atEnd_ = false;
    } else {
        failed_ = true;
    }
    lines_ = markLines_;
    consumed_ = markConsumed_;
    tooLong_ = false;  // found again when the line is read again
    marked_ = false;
}

InputFile::InputFile(const std::string& path, InputOpen how) : reader_(-1) {
    if (how == InputOpen::AnyInput && path == kStandardInput) {
        fd_ = STDIN_FILENO;
    } else {
        const int flags = O_RDONLY | O_CLOEXEC | (how == InputOpen::FilesOnly ? O_NONBLOCK : 0);
        fd_ = ::open(path.c_str(), flags);
        owned_ = fd_ >= 0;
    }
    if (fd_ < 0) {
        opening_ = Fault{errno == ENOENT ? FaultKind::MissingFile : FaultKind::UnreadableFile, path,
                         kCannotReadInput};
        return;
    }
    bool usable = ::fstat(fd_, &status_) == 0;
    if (usable && how == InputOpen::FilesOnly) {
        // Opened without waiting for a FIFO's writer; a file then reads as any other.
        usable = S_ISREG(status_.st_mode) &&
                 ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) == 0;
    }
    if (!usable) {
        if (owned_) {
            ::close(fd_);
        }
        fd_ = -1;
        owned_ = false;
        opening_ = Fault{FaultKind::UnreadableFile, path, kCannotReadInput};
        return;
    }
    reader_ = LineReader(fd_);
}

InputFile::~InputFile() {
    if (owned_) {
        ::close(fd_);
    }
}

bool isPipeOrDevice(const std::string& path) {
    struct stat s {};
    return ::stat(path.c_str(), &s) == 0 &&
           (S_ISFIFO(s.st_mode) || S_ISCHR(s.st_mode) || S_ISBLK(s.st_mode) || S_ISSOCK(s.st_mode));
}

// The thread that syncs a file as it is written: each time kWriteBackStep more bytes are
// written it syncs what is there, while the writing goes on. The disk (and a virtual machine's
// host) then writes the file out as it comes, and the sync at the end waits for its last few
// megabytes only, where it would wait for the whole file.
class BlockWriter::WriteBack {
  public:
    static constexpr std::uint64_t kWriteBackStep = 4 << 20;

    explicit WriteBack(int fd) : fd_(fd) {}
    ~WriteBack() { stop(); }
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;

    // Told the bytes written so far, by the writing thread.
    void wrote(std::uint64_t total) {
        if (total - asked_ < kWriteBackStep) {
            return;
        }
        asked_ = total;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            pending_ = true;
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { run(); });
        } else {
            wake_.notify_one();
        }
    }
    // Waits for a sync under way; false when any sync failed.
    bool stop() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) {
            thread_.join();
        }
        return !failed_;
    }

  private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || pending_; });
            if (stopping_) {
                return;
            }
            pending_ = false;
            lock.unlock();
#if defined(__linux__)
            const bool synced = ::fdatasync(fd_) == 0;
#else
            const bool synced = ::fsync(fd_) == 0;
#endif
            lock.lock();
            // Kept: the sync at the end may not hear again of a failure that this one reported.
            failed_ = failed_ || !synced;
        }
    }

    const int fd_;
    std::uint64_t asked_ = 0;  // the writing thread's own
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    bool pending_ = false;  // the rest under mutex_
    bool stopping_ = false;
    bool failed_ = false;
};

BlockWriter::BlockWriter(int fd) : fd_(fd) {
    buffer_.reserve(kBlockSize + 4096);
}

BlockWriter::~BlockWriter() {
    close();
}

void BlockWriter::stopWriteBack() {
    if (writeBackThread_ && !writeBackThread_->stop()) {
        ok_ = false;
    }
    writeBackThread_.reset();
    writeBack_ = false;
}

void BlockWriter::writeAll(const char* p, std::size_t left) {
    if (!ok_) {
        return;
    }
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok_ = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    if (writeBack_) {
        if (!writeBackThread_) {
            writeBackThread_ = std::make_unique<WriteBack>(fd_);
        }
        writeBackThread_->wrote(written_);
    }
}

void BlockWriter::flush() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
}

bool BlockWriter::close() {
    if (fd_ < 0) {
        return ok_;
    }
    flush();
    stopWriteBack();
    if (::close(fd_) != 0) {
        ok_ = false;
    }
    fd_ = -1;
    return ok_;
}

OutputFile::OutputFile(const std::string& path, TemporaryNotice notice)
    : target_(path), notice_(std::move(notice)) {
    // /dev/stdout, /dev/fd/1 and /proc/self/fd/1 are links to what the caller opened (a file
    // appended to, say), which is written as it is; any other link is followed.
    const bool underDevices = path.rfind("/dev/", 0) == 0 || path.rfind("/proc/", 0) == 0;
    // A descriptor the program was given is written through itself, sharing its offset with
    // the shell: opened again, a file behind it would be written at its end while the shell's
    // next write (an echo after the command) went over the same bytes.
    if (path == "/dev/stdout") {
        inheritedFd_ = STDOUT_FILENO;
    } else if (path == "/dev/stderr") {
        inheritedFd_ = STDERR_FILENO;
    } else {
        for (const char* prefix : {"/dev/fd/", "/proc/self/fd/"}) {
            const std::string p(prefix);
            if (path.size() > p.size() && path.compare(0, p.size(), p) == 0 &&
                path.size() - p.size() <= 6 &&
                path.find_first_not_of("0123456789", p.size()) == std::string::npos) {
                inheritedFd_ = std::stoi(path.substr(p.size()));
            }
        }
    }
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (underDevices) {
            direct_ = true;
        } else if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target_ = resolved;
            std::free(resolved);
        }
    }
    exists_ = ::stat(target_.c_str(), &existing_) == 0;
    direct_ = direct_ || (exists_ && !S_ISREG(existing_.st_mode) && !S_ISDIR(existing_.st_mode));
}

OutputFile::~OutputFile() {
    discard();
}

bool OutputFile::create() {
    if (exists_ && S_ISDIR(existing_.st_mode)) {
        return false;
    }
    // A file the user may not write stays as it is, though its folder would let it be replaced.
    if (exists_ && S_ISREG(existing_.st_mode) && !direct_ && ::access(target_.c_str(), W_OK) != 0) {
        return false;
    }
    if (direct_ && inheritedFd_ >= 0) {
        const int fd = ::fcntl(inheritedFd_, F_DUPFD_CLOEXEC, 0);
        writer_.open(fd);
        return fd >= 0;
    }
    if (direct_) {
        // Appended to: a file behind a link under /dev keeps what was in it.
        const int fd = ::open(target_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        writer_.open(fd);
        return fd >= 0;
    }
    const std::size_t slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target_.substr(0, slash + 1);
    const std::string name = target_.substr(slash == std::string::npos ? 0 : slash + 1);
    // A hidden name beside the output, unique to this run.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        const unsigned long long unique = (static_cast<unsigned long long>(now) * 1000003ULL) ^
                                          (static_cast<unsigned long long>(::getpid()) << 20) ^
                                          static_cast<unsigned>(attempt);
        const std::string path = folder + "." + name.substr(0, kTemporaryNameKept) + "." +
                                 std::to_string(unique % 100000000000ULL) + ".tmp";
        // Told first, so that a signal that comes as the file appears still finds its name.
        if (notice_) {
            notice_(path);
        }
        // A new file's mode: 0666 less the umask, as any new file gets.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporary_ = path;
            if (exists_) {
                // The existing output's owner and mode, where we may give them; its set-id
                // bits are not carried to a file written afresh.
                [[maybe_unused]] const int owned = ::fchown(fd, existing_.st_uid, existing_.st_gid);
                [[maybe_unused]] const int moded = ::fchmod(fd, existing_.st_mode & 0777);
            }
            writer_.open(fd);
            writer_.writeBackAsWritten();  // commit() syncs it
            return true;
        }
        const int error = errno;
        if (notice_) {
            notice_("");
        }
        if (error != EEXIST) {
            return false;
        }
    }
    return false;
}

bool OutputFile::writtenStatus(struct stat& s) const {
    return writer_.fd() >= 0 && ::fstat(writer_.fd(), &s) == 0;
}

bool OutputFile::commit() {
    if (temporary_.empty()) {
        return writer_.close();
    }
    writer_.flush();
    writer_.stopWriteBack();
    const bool written = writer_.ok() && ::fsync(writer_.fd()) == 0 && writer_.close() &&
                         ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!written) {
        discard();
        return false;
    }
    forget();
    return true;
}

void OutputFile::discard() {
    writer_.close();
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forget();
    }
}

void OutputFile::forget() {
    temporary_.clear();
    if (notice_) {
        notice_("");
    }
}

}  // namespace korimba
