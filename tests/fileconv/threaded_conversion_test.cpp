#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "fileconv/file_conversion.h"
#include "fileconv/ordered_blocks.h"
#include "geodesy/datum_routing.h"
#include "grids/proj_grid_shift.h"
#include "support/core_conversion.h"
#include "support/ntv2_writer.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using testing::TempFolder;

using testing::readText;

// Everything the engine tells its caller, in order, and the thread it was told on.
struct LoggingHost : FileConversionHost {
    std::deque<InvalidLineAnswer> answers;  // none left: OK
    std::optional<std::size_t> cancelAtReport;
    std::vector<std::string> log;
    std::thread::id caller = std::this_thread::get_id();
    bool otherThread = false;

    void note(const std::string& what) {
        otherThread = otherThread || std::this_thread::get_id() != caller;
        log.push_back(what);
    }
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates& found) override {
        note("invalid " + std::to_string(found.lineNumber) + " " +
             invalidCoordinatesMessage(found));
        if (answers.empty()) {
            return InvalidLineAnswer::Continue;
        }
        const InvalidLineAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void tell(const std::string& message) override { note("tell " + message); }
    void started(std::uint64_t bytes) override { note("started " + std::to_string(bytes)); }
    void finished() override { note("finished"); }
    bool progress(std::uint64_t bytesRead) override {
        note("progress " + std::to_string(bytesRead));
        ++reports;
        return !cancelAtReport || reports < *cancelAtReport;
    }
    void heightNotConverted(std::int64_t lineNumber) override {
        note("height " + std::to_string(lineNumber));
    }
    std::size_t reports = 0;
};

// Shift grids over south-eastern Australia whose shifts vary from node to node.
void writeGrids(const TempFolder& dir) {
    testing::TestGridFile agd;
    agd.subGrids.push_back(
        testing::subGridDegrees("AGD66", "NONE", -40, -30, 140, 155, 0.5, 0.5, [](int r, int c) {
            return std::array<float, 4>{5.2f + 0.013f * r, -4.4f + 0.021f * c, 0, 0};
        }));
    testing::writeBytes(dir.file(kAgd66GridFile), testing::ntv2Bytes(agd));
}

// A file of many blocks: a header, empty lines, lines that are no coordinates, points outside
// the range checks (one every 1500 lines) and points inside and outside the shift grid.
std::string manyLines(int lines) {
    std::string text = "Name,Lat,Lon,Note\n";
    for (int i = 0; i < lines; ++i) {
        const double lat = -41.0 + 12.0 * (i % 997) / 997.0;
        const double lon = 139.0 + 17.0 * (i % 1009) / 1009.0;
        text += "P" + std::to_string(i) + ",";
        if (i % 1500 == 700) {
            text += "-95.5," + formatFixed(lon, 9);  // no latitude: invalid
        } else if (i % 2222 == 5) {
            text += "abc,def";  // no number at all: written as read
        } else {
            text += formatFixed(lat, 9) + "," + formatFixed(lon, 9);
        }
        text += ",note " + std::to_string(i % 13) + (i % 3001 == 0 ? "\n\n" : "\n");
    }
    return text;
}

struct Result {
    FileConversionOutcome outcome;
    std::string output;
    std::vector<std::string> log;
    bool otherThread = false;
};

class ThreadedConversionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeGrids(dir);
        testing::writeText(input, manyLines(kLines));
        setup.inputPath = input;
        setup.headerLineCount = 1;
        setup.namesFromHeader = true;
        setup.fieldCount = 4;
        setup.xField = FieldChoice::number(2);
        setup.yField = FieldChoice::number(1);
        setup.decimalPlaces = 7;
        conversion.settings.inputDatum = DatumId::AGD66;
        conversion.settings.outputDatum = DatumId::GDA94;
        conversion.settings.allowGridShift = true;
        conversion.inputType = CoordType::DecimalDegrees;
        conversion.outputType = CoordType::DegMinSec;
    }

    Result run(int threads, const std::string& to, LoggingHost host = {}, bool ownShifters = true) {
        FileConversionServices services(&shifter, nullptr);
        services.threads = threads;
        if (ownShifters) {
            services.newShifter = [this]() -> std::unique_ptr<GridShifter> {
                ++shiftersMade;
                return std::make_unique<ProjGridShifter>(GridFolders{dir.path()});
            };
        }
        Result r;
        r.outcome = convertFile(setup, conversion, to, host, services);
        r.output = readText(to);
        r.log = host.log;
        r.otherThread = host.otherThread;
        return r;
    }

    static void expectSame(const Result& one, const Result& many) {
        EXPECT_EQ(many.outcome.status, one.outcome.status);
        EXPECT_EQ(many.outcome.dataLines, one.outcome.dataLines);
        EXPECT_EQ(many.outcome.invalidLines, one.outcome.invalidLines);
        EXPECT_EQ(many.outcome.firstInvalidLines, one.outcome.firstInvalidLines);
        EXPECT_EQ(many.log, one.log);
        EXPECT_FALSE(many.otherThread) << "the host was called from a worker";
        ASSERT_EQ(many.output.size(), one.output.size());
        EXPECT_TRUE(many.output == one.output) << "the outputs differ";
    }

    static constexpr int kLines = 30000;  // eight blocks
    TempFolder dir;
    std::string input = dir.file("in.csv");
    std::string output = dir.file("out.csv");
    ProjGridShifter shifter{GridFolders{dir.path()}};
    std::atomic<int> shiftersMade{0};
    FileConversionSetup setup;
    FileConversion conversion;
};

// The same bytes, the same outcome and the same calls of the host in the same order for 1, 2
// and 8 threads: text and KML output, each thread with a shifter of its own or all taking turns
// at one.
TEST_F(ThreadedConversionTest, AnyNumberOfThreadsWritesWhatOneWrites) {
    const struct {
        const char* name;
        const char* file;
        CoordType out;
        bool ownShifters;
    } cases[] = {{"text, own shifters", "out.csv", CoordType::DegMinSec, true},
                 {"text, one shared shifter", "out.csv", CoordType::DecimalDegrees, false},
                 {"KML", "out.kml", CoordType::DecimalDegrees, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        conversion.outputType = c.out;
        const Result one = run(1, dir.file(c.file));
        ASSERT_TRUE(one.outcome.completed());
        EXPECT_GT(one.outcome.invalidLines, 15);
        ASSERT_GE(std::count(one.log.begin(), one.log.end(), std::string("finished")), 1);
        for (const int threads : {2, 8}) {
            SCOPED_TRACE(threads);
            shiftersMade = 0;
            expectSame(one, run(threads, dir.file(c.file), {}, c.ownShifters));
            EXPECT_EQ(shiftersMade.load(), c.ownShifters ? threads : 0);
        }
    }
    // The grid moved the points inside it: the conversion is not that of the formulas.
    FileConversion formulas = conversion;
    formulas.settings.allowGridShift = false;
    std::swap(conversion, formulas);
    const Result byFormulas = run(8, dir.file("formulas.csv"));
    std::swap(conversion, formulas);
    EXPECT_NE(byFormulas.output, run(8, output).output);
}

// With many threads the prompts still come in input order, each at its line, and Cancel at the
// third keeps exactly the lines before it; a cancel through progress keeps whole lines and
// closes the KML document, as with one thread.
TEST_F(ThreadedConversionTest, PromptsAndCancelAreThoseOfOneThread) {
    LoggingHost asking;
    asking.answers = {InvalidLineAnswer::ContinueAndKeepChecking,
                      InvalidLineAnswer::ContinueAndKeepChecking, InvalidLineAnswer::Cancel};
    const Result one = run(1, output, asking);
    ASSERT_EQ(one.outcome.status, FileConversionStatus::Cancelled);
    // Line 7 holds no numbers, 702 and 2202 a latitude out of range.
    EXPECT_EQ(one.outcome.firstInvalidLines, (std::vector<std::int64_t>{7, 702, 2202}));
    expectSame(one, run(8, output, asking));
    // Nothing of the cancelled line or after it: the last line written is the one before it.
    const std::string& text = one.output;
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1, 6), "P2199,");

    LoggingHost cancelling;
    cancelling.cancelAtReport = 9;
    for (const char* file : {"out.csv", "out.kml"}) {
        SCOPED_TRACE(file);
        conversion.outputType =
            isKmlPath(file) ? CoordType::DecimalDegrees : CoordType::EastingNorthing;
        const Result first = run(1, dir.file(file), cancelling);
        ASSERT_EQ(first.outcome.status, FileConversionStatus::Cancelled);
        EXPECT_EQ(first.output.back(), '\n');
        if (isKmlPath(file)) {
            EXPECT_EQ(first.output.substr(first.output.size() - 18), "</Document></kml>\n");
        }
        expectSame(first, run(8, dir.file(file), cancelling));
    }
}

// Without grid shifts no shifter is made for the threads.
TEST_F(ThreadedConversionTest, ShiftersAreMadeOnlyForThreadsThatShift) {
    conversion.settings.allowGridShift = false;
    shiftersMade = 0;
    const Result one = run(1, output);
    expectSame(one, run(8, output));
    EXPECT_EQ(shiftersMade.load(), 0);
}

// The cores the process may run on, as its CPU affinity says.
TEST(AvailableThreads, FollowTheAffinity) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    const int all = availableThreads();
    EXPECT_GE(all, 1);
    EXPECT_LE(all, CPU_COUNT(&saved));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(availableThreads(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// Blocks come back in the order read however long each takes, every one of them, and a ring of
// blocks that is dropped midway reads no further than its ring.
TEST(OrderedBlocks, InTheOrderReadWhateverTheOrderDone) {
    struct Block {
        int number = -1;
        int doubled = 0;
    };
    std::atomic<int> worked{0};
    auto work = [&worked](int, Block& b) {
        // The even blocks take longer, so that later ones finish first.
        std::this_thread::sleep_for(std::chrono::microseconds(b.number % 2 == 0 ? 300 : 0));
        b.doubled = 2 * b.number;
        ++worked;
    };
    for (const int workers : {0, 1, 4}) {
        SCOPED_TRACE(workers);
        int read = 0;
        OrderedBlocks<Block> blocks(
            workers, 2,
            [&read](Block& b) {
                if (read == 100) {
                    return false;
                }
                b.number = read++;
                return true;
            },
            work);
        int taken = 0;
        while (const Block* b = blocks.next()) {
            ASSERT_EQ(b->number, taken);
            ASSERT_EQ(b->doubled, 2 * taken);
            ++taken;
        }
        EXPECT_EQ(taken, 100);
        EXPECT_EQ(blocks.next(), nullptr);
    }
    int read = 0;
    {
        OrderedBlocks<Block> blocks(
            2, 4,
            [&read](Block& b) {
                b.number = read++;
                return true;  // an input that never ends
            },
            work);
        ASSERT_NE(blocks.next(), nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_LE(read, 9);  // the ring of 8, and the one taken
}

}  // namespace
}  // namespace korimba
