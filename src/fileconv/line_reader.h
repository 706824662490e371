#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/outcome.h"

// Lines of any length from an open file descriptor, read in large blocks, the input file of a
// conversion, opened once, and the output file of a conversion, written in large blocks to a
// temporary file that replaces the output only when the conversion has succeeded. All of them
// report failures instead of hiding them.

namespace korimba {

// The longest line the conversion reads, line end excluded: a longer one is refused with its
// line number. A line is held whole while it converts, so the limit bounds the memory of a run;
// no file of coordinates comes near it.
constexpr std::size_t kMaxLineBytes = 64000000;
constexpr const char* kMaxLineText = "64 MB";

// What the user is told of an input that cannot be opened or read, after its path where the
// front end names it.
constexpr const char* kCannotReadInput = "Could not read input file!";

// "line 12 is longer than 64 MB": why a line was refused.
std::string lineTooLongMessage(std::int64_t lineNumber);

class LineReader {
  public:
    // fd stays owned by the caller. maxLineBytes: see kMaxLineBytes.
    explicit LineReader(int fd, std::size_t maxLineBytes = kMaxLineBytes);

    // Reads the first block ahead, so that an input that cannot be read at all is known before
    // anything else is done; false after a read error.
    bool readAhead();

    // The next line without its line end (the final line feed and a carriage return before it,
    // as withoutLineEnd removes them). A UTF-8 byte order mark at the start of the input is no
    // part of the first line. The view stays valid until the next call. False at the end of the
    // input, after a read error, and at a line longer than the limit.
    bool next(std::string_view& line);

    // A read failed: the lines returned so far are all that could be read.
    bool failed() const { return failed_; }
    // The line after the last one returned is longer than the limit; it stays refused.
    bool lineTooLong() const { return tooLong_; }
    // The lines returned so far (the number of the last one, from 1).
    std::int64_t linesRead() const { return lines_; }
    // Why the lines stopped, with source (the input's path, or "standard input") as the subject:
    // ok while lines come and at the end of the input; after a line longer than the limit a
    // LineTooLong fault told as lineTooLongMessage of that line; after a read error an
    // UnreadableFile fault told as kCannotReadInput.
    Status status(const std::string& source) const;
    // Bytes of the input up to the end of the last line returned.
    std::uint64_t bytesRead() const { return consumed_; }

    // From mark() on, every line read stays in the buffer, and rewind() goes back to the mark:
    // the guesses read the first lines of a pipe, and the conversion reads them again. A file
    // that can seek is read again from the mark's offset instead, keeping nothing.
    void mark();
    void rewind();

  private:
    bool fill();
    void skipByteOrderMark();

    int fd_;
    std::size_t maxLine_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // the unread bytes of buffer_ are [begin_, end_)
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    bool tooLong_ = false;
    bool startChecked_ = false;  // the byte order mark looked for
    std::int64_t lines_ = 0;
    std::uint64_t consumed_ = 0;
    // The mark: the first byte kept, and the counts there.
    bool marked_ = false;
    std::size_t mark_ = 0;
    std::int64_t markLines_ = 0;
    std::uint64_t markConsumed_ = 0;
    off_t markOffset_ = -1;  // the mark's offset in a file that can seek
    bool markKept_ = true;   // the bytes from the mark are still in the buffer
};

// Marks a reader and rewinds it when it goes: what a guess reads is read again after it.
class RewindAfter {
  public:
    explicit RewindAfter(LineReader& reader) : reader_(reader) { reader_.mark(); }
    ~RewindAfter() { reader_.rewind(); }
    RewindAfter(const RewindAfter&) = delete;
    RewindAfter& operator=(const RewindAfter&) = delete;

  private:
    LineReader& reader_;
};

// How an input is opened.
enum class InputOpen {
    AnyInput,   // a file, a pipe, a FIFO, a device; "-" is standard input
    FilesOnly,  // a file on disk only: opened without waiting, a pipe or a device refused (a
                // window cannot wait for a FIFO's writer, nor read a pipe twice)
};

// The input of a conversion, opened once: the guesses and the conversion read its lines from
// one reader.
class InputFile {
  public:
    static constexpr const char* kStandardInput = "-";

    explicit InputFile(const std::string& path, InputOpen how = InputOpen::AnyInput);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool opened() const { return fd_ >= 0; }
    // Ok when opened; otherwise a fault on the path told as kCannotReadInput: MissingFile when
    // nothing is there, UnreadableFile when it could not be opened, or is no file on disk where
    // only a file is taken (InputOpen::FilesOnly).
    const Status& opening() const { return opening_; }
    LineReader& reader() { return reader_; }
    // What fstat says of the open input.
    const struct stat& status() const { return status_; }
    bool regular() const { return opened() && S_ISREG(status_.st_mode); }

  private:
    int fd_ = -1;
    bool owned_ = false;
    struct stat status_ {};
    Status opening_;
    LineReader reader_;
};

// Whether the path names a pipe, a FIFO, a socket or a device (links followed): an input that
// can be read only once, or never ends.
bool isPipeOrDevice(const std::string& path);

// Output written in blocks of about 64 KB. A failed write (a full disk, a closed pipe) is kept:
// nothing more is written after it and ok() turns false.
class BlockWriter {
  public:
    BlockWriter() : BlockWriter(-1) {}
    // fd is closed by close() or by the destructor.
    explicit BlockWriter(int fd);
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // Starts writing to fd (the writer holds none yet).
    void open(int fd) { fd_ = fd; }
    // Hands what is written to the disk as it goes, a few megabytes at a time, without waiting
    // for it: a thread of the writer's own syncs the file each time a few more megabytes are
    // written, so that a file that is synced at the end then waits for little more than its
    // last part. A sync that fails on the way makes ok() false once the syncs are stopped.
    void writeBackAsWritten() { writeBack_ = true; }
    // Waits for a sync under way and makes no more; close() does it too.
    void stopWriteBack();

    void append(std::string_view text) {
        if (text.size() >= kBlockSize) {
            flush();
            writeAll(text.data(), text.size());  // a long text is not copied
            return;
        }
        buffer_.append(text.data(), text.size());
        if (buffer_.size() >= kBlockSize) {
            flush();
        }
    }
    void append(char c) {
        buffer_.push_back(c);
        if (buffer_.size() >= kBlockSize) {
            flush();
        }
    }
    // Writes what is buffered.
    void flush();
    // Flushes and closes the file; false when any write or the close failed.
    bool close();
    bool ok() const { return ok_; }
    int fd() const { return fd_; }

    static constexpr std::size_t kBlockSize = 1 << 16;

  private:
    class WriteBack;
    void writeAll(const char* p, std::size_t left);

    int fd_;
    std::string buffer_;
    bool ok_ = true;
    bool writeBack_ = false;
    std::uint64_t written_ = 0;                   // bytes written to fd
    std::unique_ptr<WriteBack> writeBackThread_;  // its thread from the first few megabytes
};

// The output of a conversion. It is written to a temporary file in the output's folder, which
// commit() renames over the output: until then an existing output stays as it was, and
// discard(), or the destructor, removes the temporary file. Two runs on one output each leave
// their whole result, the last to finish. An output that exists and is no regular file (a
// device, a FIFO), and a link in /dev or /proc (/dev/stdout, /dev/fd/1), is written directly,
// appended to: nothing could be renamed over it. Any other link is followed: the file it names
// is replaced.
class OutputFile {
  public:
    // Told the temporary file's path before it is created, and "" once it is gone or renamed,
    // so that a program ending on a signal can remove it.
    using TemporaryNotice = std::function<void(const std::string&)>;

    explicit OutputFile(const std::string& path, TemporaryNotice notice = {});
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // What the output path names now (stat, links followed); false when nothing is there.
    bool exists() const { return exists_; }
    const struct stat& existing() const { return existing_; }

    // Creates the temporary file, with the mode of the existing output or that of a new file,
    // or opens the device; false when it cannot be, or when the existing output is a file that
    // may not be written.
    bool create();
    BlockWriter& writer() { return writer_; }
    // The file written to (the temporary file, or the device) as fstat gives it.
    bool writtenStatus(struct stat& s) const;

    // Flushes, syncs and renames the temporary file over the output; false when any of it
    // failed, and then the output is as it was.
    bool commit();
    // Removes the temporary file; the output is as it was.
    void discard();

  private:
    void forget();

    std::string target_;  // the output, its link followed
    TemporaryNotice notice_;
    bool exists_ = false;
    struct stat existing_ {};
    bool direct_ = false;    // written as it is: a device, a FIFO, what /dev/stdout names
    int inheritedFd_ = -1;   // for /dev/stdout, /dev/fd/N and /proc/self/fd/N: N, shared
    std::string temporary_;  // empty when writing directly or not created
    BlockWriter writer_;
};

}  // namespace korimba
