#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fileconv/line_reader.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;

using testing::readText;

// The names in a folder, to see that no temporary file is left behind.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ReadLines {
    std::vector<std::string> lines;
    bool tooLong = false;
    std::int64_t linesRead = 0;
    Status status;
};

ReadLines readLines(const std::string& path, std::size_t limit = kMaxLineBytes) {
    ReadLines r;
    const int fd = ::open(path.c_str(), O_RDONLY);
    LineReader reader(fd, limit);
    std::string_view line;
    while (reader.next(line)) {
        r.lines.emplace_back(line);
    }
    r.tooLong = reader.lineTooLong();
    r.linesRead = reader.linesRead();
    r.status = reader.status(path);
    ::close(fd);
    return r;
}

// A byte order mark at the start is no part of the first line; anywhere else it is text.
TEST(LineReader, AByteOrderMarkOnlyBeginsTheInput) {
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {bom + "Name,E,N\r\n1,2,3\n", {"Name,E,N", "1,2,3"}},
        {bom, {}},
        {bom + "\n", {""}},
        {"a\n" + bom + "b\n", {"a", bom + "b"}},
        {bom.substr(0, 2) + "a\n", {bom.substr(0, 2) + "a"}},
    };
    TempFolder dir;
    for (const auto& k : cases) {
        testing::writeText(dir.file("in.txt"), k.text);
        EXPECT_EQ(readLines(dir.file("in.txt")).lines, k.lines) << k.text;
    }
}

// A line of the limit's length is read; one byte more and it is refused, with the lines before
// it read and counted. A carriage return counts; the line feed does not.
TEST(LineReader, ALineLongerThanTheLimitIsRefused) {
    const std::string ten = "0123456789";
    const struct {
        std::string text;
        std::vector<std::string> lines;
        bool tooLong;
    } cases[] = {
        {"ab\n" + ten + "\n" + ten + "x\nnever\n", {"ab", ten}, true},
        {ten + "\n" + ten, {ten, ten}, false},
        {"ab\n" + ten + "x", {"ab"}, true},
        {ten + "\r\n", {}, true},
    };
    TempFolder dir;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        testing::writeText(dir.file("in.txt"), k.text);
        const ReadLines r = readLines(dir.file("in.txt"), 10);
        EXPECT_EQ(r.lines, k.lines);
        EXPECT_EQ(r.tooLong, k.tooLong);
        EXPECT_EQ(r.linesRead, static_cast<std::int64_t>(k.lines.size()));
        ASSERT_EQ(r.status.ok(), !k.tooLong);
        if (k.tooLong) {
            EXPECT_EQ(r.status.fault().kind, FaultKind::LineTooLong);
            EXPECT_EQ(r.status.fault().subject, dir.file("in.txt"));
            EXPECT_EQ(r.status.fault().message, lineTooLongMessage(r.linesRead + 1));
        }
    }
    EXPECT_EQ(lineTooLongMessage(12), "line 12 is longer than 64 MB");
}

// An input that cannot be opened, or read, is a fault on its path: missing when nothing is
// there, unreadable otherwise; a folder opens where any input is taken, and then fails to read.
TEST(InputFile, FailuresAreFaultsOnThePath) {
    TempFolder dir;
    testing::writeText(dir.file("in.txt"), "a\n");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        InputOpen how;
        std::optional<FaultKind> kind;
    } cases[] = {
        {dir.file("in.txt"), InputOpen::FilesOnly, std::nullopt},
        {dir.file("missing.txt"), InputOpen::AnyInput, FaultKind::MissingFile},
        {dir.file("missing.txt"), InputOpen::FilesOnly, FaultKind::MissingFile},
        {dir.path(), InputOpen::FilesOnly, FaultKind::UnreadableFile},
        {fifo, InputOpen::FilesOnly, FaultKind::UnreadableFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const InputFile input(c.path, c.how);
        EXPECT_EQ(input.opened(), !c.kind);
        ASSERT_EQ(input.opening().ok(), !c.kind);
        if (c.kind) {
            EXPECT_EQ(input.opening().fault().kind, *c.kind);
            EXPECT_EQ(input.opening().fault().subject, c.path);
            EXPECT_EQ(input.opening().fault().message, kCannotReadInput);
        }
    }
    InputFile folder(dir.path(), InputOpen::AnyInput);
    ASSERT_TRUE(folder.opened());
    std::string_view line;
    EXPECT_FALSE(folder.reader().next(line));
    const Status read = folder.reader().status(dir.path());
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().kind, FaultKind::UnreadableFile);
    EXPECT_EQ(read.fault().subject, dir.path());
    EXPECT_EQ(read.fault().message, kCannotReadInput);
}

// What is read after the mark is given again after rewind, however much it was: the guesses
// read the first lines, and the conversion reads them again. A pipe keeps them; a file is read
// again.
TEST(LineReader, RewindGivesTheLinesSinceTheMarkAgain) {
    TempFolder dir;
    std::string text = "\xEF\xBB\xBFheader\n";
    std::vector<std::string> expected = {"header"};
    for (int i = 0; i < 100000; ++i) {
        expected.push_back(std::to_string(i) + ",334000,6250000");
        text += expected.back() + "\n";
    }
    testing::writeText(dir.file("in.txt"), text);
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a file");
        int fds[2] = {-1, -1};
        std::thread writer;
        if (pipe) {
            ASSERT_EQ(::pipe(fds), 0);
            writer = std::thread([&text, fd = fds[1]] {
                for (std::size_t at = 0; at < text.size();) {
                    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
                    if (n <= 0) {
                        break;
                    }
                    at += static_cast<std::size_t>(n);
                }
                ::close(fd);
            });
        } else {
            fds[0] = ::open(dir.file("in.txt").c_str(), O_RDONLY);
        }
        LineReader reader(fds[0]);
        std::string_view line;
        for (const std::size_t guessed : {std::size_t{3}, expected.size()}) {
            reader.mark();
            for (std::size_t i = 0; i < guessed; ++i) {
                ASSERT_TRUE(reader.next(line));
            }
            reader.rewind();
        }
        std::vector<std::string> lines;
        while (reader.next(line)) {
            lines.emplace_back(line);
        }
        if (writer.joinable()) {
            writer.join();
        }
        ::close(fds[0]);
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(reader.bytesRead(), text.size());
    }
}

// The output is replaced only at commit, with the existing output's mode (a new one gets what
// a new file gets); a discarded output stays as it was; a link is followed; a device is written
// as it is, never replaced. No temporary file stays behind, and each is told and untold.
TEST(OutputFile, ReplacedOnlyAtCommit) {
    TempFolder dir;
    const std::string output = dir.file("out.csv");
    std::vector<std::string> notices;
    auto notice = [&notices](const std::string& path) { notices.push_back(path); };
    for (const bool committed : {false, true}) {
        testing::writeText(output, "old\n");
        ::chmod(output.c_str(), 0640);
        notices.clear();
        {
            OutputFile out(output, notice);
            ASSERT_TRUE(out.create());
            ASSERT_EQ(notices.size(), 1u);
            struct stat s {};
            ASSERT_EQ(::stat(notices[0].c_str(), &s), 0);
            EXPECT_EQ(s.st_mode & 0777, 0640u);
            out.writer().append("new\n");
            out.writer().flush();
            EXPECT_EQ(readText(output), "old\n");
            if (committed) {
                EXPECT_TRUE(out.commit());
            }
        }
        EXPECT_EQ(readText(output), committed ? "new\n" : "old\n");
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.csv"});
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_EQ(notices[1], "");
        struct stat s {};
        ::stat(output.c_str(), &s);
        EXPECT_EQ(s.st_mode & 0777, 0640u);
    }

    // A new output.
    const mode_t mask = ::umask(022);
    {
        OutputFile out(dir.file("new.csv"));
        ASSERT_TRUE(out.create());
        ASSERT_TRUE(out.commit());
    }
    ::umask(mask);
    struct stat s {};
    ASSERT_EQ(::stat(dir.file("new.csv").c_str(), &s), 0);
    EXPECT_EQ(s.st_mode & 0777, 0644u);

    // Through a link into another folder: the file it names is replaced, the link stays.
    std::filesystem::create_directory(dir.file("sub"));
    testing::writeText(dir.file("sub/target.csv"), "old\n");
    std::filesystem::create_symlink(dir.file("sub/target.csv"), dir.file("link.csv"));
    {
        OutputFile out(dir.file("link.csv"));
        ASSERT_TRUE(out.create());
        out.writer().append("new\n");
        ASSERT_TRUE(out.commit());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.csv")));
    EXPECT_EQ(readText(dir.file("sub/target.csv")), "new\n");
    EXPECT_EQ(namesIn(dir.file("sub")), std::vector<std::string>{"target.csv"});

    // A device.
    {
        OutputFile out("/dev/null");
        ASSERT_TRUE(out.create());
        out.writer().append("new\n");
        ASSERT_TRUE(out.commit());
    }
    ASSERT_EQ(::stat("/dev/null", &s), 0);
    EXPECT_TRUE(S_ISCHR(s.st_mode));

    // A file the user may not write (root may write any).
    testing::writeText(output, "old\n");
    ::chmod(output.c_str(), 0444);
    EXPECT_EQ(OutputFile(output).create(), ::geteuid() == 0);
    EXPECT_EQ(readText(output), "old\n");

    // A folder, or a folder that is not there.
    EXPECT_FALSE(OutputFile(dir.file("sub")).create());
    EXPECT_FALSE(OutputFile(dir.file("none/out.csv")).create());
}

// An output of many megabytes is synced as it is written, by a thread of the writer's own,
// while the writing goes on: what is committed is every byte written, in order, and a discarded
// one leaves nothing behind, whether the syncs are under way or done.
TEST(OutputFile, ALargeOutputSyncedAsItIsWrittenHoldsEveryByte) {
    TempFolder dir;
    const std::string output = dir.file("out.csv");
    std::string expected;
    std::string committedText;
    for (const bool committed : {true, false}) {
        {
            OutputFile out(output);
            ASSERT_TRUE(out.create());
            expected.clear();
            // Pieces of every size, some longer than the writer's blocks, past three syncs.
            for (std::size_t i = 0; expected.size() < 13 * 1000 * 1000 + 17; ++i) {
                const std::string piece(1 + (i * 7919) % (3 * BlockWriter::kBlockSize),
                                        static_cast<char>('a' + i % 26));
                out.writer().append(piece);
                expected += piece;
            }
            EXPECT_TRUE(out.writer().ok());
            if (committed) {
                ASSERT_TRUE(out.commit());
            }
        }
        if (committed) {
            committedText = expected;
        }
        EXPECT_TRUE(readText(output) == committedText);  // too long to print
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.csv"});
    }
}

}  // namespace
}  // namespace korimba
