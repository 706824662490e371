// korimba-convert --file with inputs that are read once (pipes, FIFOs, standard input) and runs
// that fail, are killed or overlap: an existing output is replaced only by a whole result.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;

using testing::readText;

struct ShellRun {
    std::string err;
    int status;
};

// A shell command in the folder; standard error kept. The program is $KC.
ShellRun shellIn(const TempFolder& dir, const std::string& command,
                 const std::string& program = KORIMBA_CONVERT_PATH) {
    const std::string line = "cd '" + dir.path() + "' && KC='" + program + "' && " + command +
                             " 2> '" + dir.file("err") + "'";
    const int raw = std::system(line.c_str());
    return {readText(dir.file("err")), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

// Temporary outputs left in the folder (hidden names beside the output).
std::vector<std::string> temporariesIn(const TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".out.csv.", 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

// Waits until the run has created its temporary output; false if it never does.
bool temporaryAppears(const TempFolder& dir) {
    for (int i = 0; i < 60000; ++i) {
        if (!temporariesIn(dir).empty()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// korimba-convert run with its standard input on a pipe that the test writes, so that the run
// stands in the middle of its input for as long as the test wants.
class PipedRun {
  public:
    PipedRun(const TempFolder& dir, const std::vector<std::string>& args) {
        ::signal(SIGPIPE, SIG_IGN);
        int fds[2];
        if (::pipe(fds) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[0], STDIN_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            if (::chdir(dir.path().c_str()) != 0 || !std::freopen("/dev/null", "w", stdout) ||
                !std::freopen(dir.file("err").c_str(), "w", stderr)) {
                ::_exit(127);
            }
            for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
                ::signal(s, SIG_DFL);
            }
            std::vector<char*> argv = {const_cast<char*>(KORIMBA_CONVERT_PATH)};
            for (const std::string& a : args) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            ::execv(KORIMBA_CONVERT_PATH, argv.data());
            ::_exit(127);
        }
        ::close(fds[0]);
        fd_ = fds[1];
    }
    ~PipedRun() {
        closeInput();
        if (pid_ > 0) {
            wait();
        }
    }
    bool started() const { return pid_ > 0 && fd_ >= 0; }
    void write(const std::string& text) {
        const char* p = text.data();
        std::size_t left = text.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, p, left);
            if (n <= 0) {
                return;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    void closeInput() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    void signal(int s) { ::kill(pid_, s); }
    // The wait status.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

const char* kSameDatum = "--from GDA94 --to GDA94 --out dd --decimals 6 ";

std::string pointLines(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i) {
        text += std::to_string(i) + "," + std::to_string(300000 + i % 1000) + ",6250000\n";
    }
    return text;
}

// A run ended by SIGTERM, SIGINT or SIGHUP in the middle of its input removes its temporary file
// and leaves the existing output as it was.
TEST(ConvertFileSafety, ASignalLeavesTheOldOutputWhole) {
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(s);
        TempFolder dir;
        testing::writeText(dir.file("out.csv"), "old\n");
        PipedRun run(dir, {"--from", "GDA94", "--to", "GDA94", "--out", "dd", "--file", "-",
                           "--output", "out.csv"});
        ASSERT_TRUE(run.started());
        run.write("Id,Easting,Northing\n" + pointLines(0, 50000));
        ASSERT_TRUE(temporaryAppears(dir)) << readText(dir.file("err"));
        run.signal(s);
        run.closeInput();
        const int status = run.wait();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == s) << status;
        EXPECT_EQ(readText(dir.file("out.csv")), "old\n");
        EXPECT_TRUE(temporariesIn(dir).empty());
    }
}

// Every line of a pipe, a FIFO and standard input is converted, as from the same file on disk:
// the guesses take their lines from what the conversion reads.
TEST(ConvertFileSafety, PipesFifosAndStandardInputConvertEveryLine) {
    TempFolder dir;
    testing::writeText(dir.file("in.csv"), "Id,Easting,Northing\n" + pointLines(0, 100000));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    const std::string options = std::string(kSameDatum) + "--output out.csv --file ";
    ShellRun r = shellIn(dir, "\"$KC\" " + options + "in.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expected = readText(dir.file("out.csv"));
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 100001);
    ASSERT_EQ(expected.rfind("Id,Latitude,Longitude\n0,", 0), 0u);

    const char* commands[] = {
        "cat in.csv | timeout 300 \"$KC\" ",
        "cat in.csv | timeout 300 \"$KC\" ",
        "(timeout 300 sh -c 'cat in.csv > fifo' &) && timeout 300 \"$KC\" ",
    };
    const char* inputs[] = {"-", "/dev/stdin", "fifo"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(inputs[k]);
        std::filesystem::remove(dir.file("out.csv"));
        r = shellIn(dir, commands[k] + options + inputs[k]);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(readText(dir.file("out.csv")) == expected);
    }
}

// A run that fails leaves the existing output as it was: a geoid file that is missing (known
// before the output is created), a full disk (a file size limit here), a line longer than 64 MB,
// an input that never ends a line.
TEST(ConvertFileSafety, AFailedRunLeavesTheOldOutputWhole) {
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    std::filesystem::create_directory(dir.file("empty"));
    testing::writeText(dir.file("in.csv"), "-33.5,151.25,100\n-30,140,50.25\n");
    testing::writeText(dir.file("many.csv"), pointLines(0, 20000));
    testing::writeText(dir.file("long.csv"),
                       "334000,6250000\n" + std::string(64000001, 'x') + "\n334000,6250000\n");
    const struct {
        const char* command;
        const char* said;
    } cases[] = {
        {"XDG_DATA_HOME=empty XDG_DATA_DIRS=empty \"$KC\" --from GDA2020 --to GDA2020 --in dd "
         "--out dd --height-in ellipsoid --height-out ahd --height-field 3 --file in.csv",
         "AUSGeoid2020.gsb"},
        {"sh -c 'trap \"\" XFSZ; ulimit -f 16; exec \"$0\" \"$@\"' \"$KC\" --from GDA94 --to "
         "GDA94 --file many.csv",
         "out.csv: Could not write output file!"},
        {"\"$KC\" --from GDA94 --to GDA94 --file long.csv",
         "korimba-convert: long.csv: line 2 is longer than 64 MB\n"},
        {"\"$KC\" --from GDA94 --to GDA94 --file /dev/zero",
         "korimba-convert: /dev/zero: line 1 is longer than 64 MB\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.command);
        testing::writeText(dir.file("out.csv"), "old\n");
        const ShellRun r = shellIn(dir, std::string(k.command) + " --output out.csv", program);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find(k.said), std::string::npos) << r.err;
        EXPECT_EQ(readText(dir.file("out.csv")), "old\n");
        EXPECT_TRUE(temporariesIn(dir).empty());
    }
}

// Two runs on one output, the first still converting when the second completes: each leaves its
// whole result, the last to finish last.
TEST(ConvertFileSafety, TwoRunsOnOneOutputEachLeaveTheirWholeResult) {
    TempFolder dir;
    const std::string a = "Id,Easting,Northing\n" + pointLines(0, 50000);
    testing::writeText(dir.file("a.csv"), a);
    testing::writeText(dir.file("b.csv"), "Id,Easting,Northing\n" + pointLines(70000, 30000));
    const std::string options = std::string(kSameDatum) + "--output out.csv --file ";
    ASSERT_EQ(shellIn(dir, "\"$KC\" " + options + "a.csv").status, 0);
    const std::string resultA = readText(dir.file("out.csv"));
    ASSERT_EQ(shellIn(dir, "\"$KC\" " + options + "b.csv").status, 0);
    const std::string resultB = readText(dir.file("out.csv"));
    std::filesystem::remove(dir.file("out.csv"));

    PipedRun runA(dir, {"--from", "GDA94", "--to", "GDA94", "--out", "dd", "--decimals", "6",
                        "--output", "out.csv", "--file", "-"});
    ASSERT_TRUE(runA.started());
    const std::size_t half = a.find("\n25000,") + 1;
    runA.write(a.substr(0, half));
    ASSERT_TRUE(temporaryAppears(dir));
    ASSERT_EQ(shellIn(dir, "\"$KC\" " + options + "b.csv").status, 0);
    EXPECT_TRUE(readText(dir.file("out.csv")) == resultB);
    runA.write(a.substr(half));
    runA.closeInput();
    const int status = runA.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(readText(dir.file("out.csv")) == resultA);
}

// A UTF-8 byte order mark begins a file's header, not its first name, and no output holds one;
// the stream mode skips it too.
TEST(ConvertFileSafety, AByteOrderMarkIsSkipped) {
    TempFolder dir;
    const std::string bom = "\xEF\xBB\xBF";
    testing::writeText(dir.file("in.csv"), bom + "Name,Easting,Northing\n1,334000,6250000\n");
    testing::writeText(dir.file("plain.csv"), "Name,Easting,Northing\n1,334000,6250000\n");
    testing::writeText(dir.file("in.txt"), bom + "334000 6250000\n");
    testing::writeText(dir.file("plain.txt"), "334000 6250000\n");
    const std::string options = std::string(kSameDatum) + "--file ";
    ASSERT_EQ(shellIn(dir, "\"$KC\" " + options + "in.csv --output out.csv").status, 0);
    ASSERT_EQ(shellIn(dir, "\"$KC\" " + options + "plain.csv --output plain_out.csv").status, 0);
    EXPECT_EQ(readText(dir.file("out.csv")), readText(dir.file("plain_out.csv")));
    EXPECT_EQ(readText(dir.file("out.csv")).rfind("Name,Latitude,Longitude\n1,", 0), 0u);

    const std::string stream = "\"$KC\" --from GDA94 --to WGS84 --epoch 2020 < ";
    ASSERT_EQ(shellIn(dir, stream + "in.txt > out.txt").status, 0);
    ASSERT_EQ(shellIn(dir, stream + "plain.txt > plain_out.txt").status, 0);
    EXPECT_EQ(readText(dir.file("out.txt")), readText(dir.file("plain_out.txt")));
}

// /dev/stdout is written as the shell opened it, never replaced: appended to with ">>".
TEST(ConvertFileSafety, StandardOutputIsWrittenAsTheShellOpenedIt) {
    TempFolder dir;
    testing::writeText(dir.file("in.csv"), "334000,6250000\n");
    testing::writeText(dir.file("log.csv"), "first\n");
    const std::string run = "\"$KC\" --from GDA94 --to GDA94 --file in.csv --output /dev/stdout ";
    ASSERT_EQ(shellIn(dir, run + ">> log.csv").status, 0);
    ASSERT_EQ(shellIn(dir, run + "> out.csv").status, 0);
    EXPECT_EQ(readText(dir.file("log.csv")), "first\n" + readText(dir.file("out.csv")));
    EXPECT_EQ(readText(dir.file("out.csv")), "334000.000,6250000.000\n");

    // Written through the shell's own descriptor, the output and what the shell writes after it
    // follow one another; "-" is standard output too, and --name=value reads as --name value.
    const std::string dash = "\"$KC\" --from=GDA94 --to=GDA94 --file=- --output=- < in.csv";
    for (const std::string& command : {run, dash}) {
        ASSERT_EQ(shellIn(dir, "{ " + command + "; echo after; } > both.csv").status, 0)
            << command;
        EXPECT_EQ(readText(dir.file("both.csv")), "334000.000,6250000.000\nafter\n") << command;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("-")));
}

// The stream mode reads its lines as the file mode does: an input that never ends a line is
// refused at the limit, not held in memory without end.
TEST(ConvertStreamSafety, ALineLongerThan64MBIsRefused) {
    TempFolder dir;
    const ShellRun r = shellIn(dir, "\"$KC\" --from GDA94 --to GDA94 < /dev/zero > out.txt");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "korimba-convert: standard input: line 1 is longer than 64 MB\n");
    EXPECT_EQ(readText(dir.file("out.txt")), "");
}

}  // namespace
}  // namespace korimba
