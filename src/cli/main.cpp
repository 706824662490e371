// korimba-convert: converts points from standard input to standard output, one line each.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "cli/converter.h"
#include "cli/file_mode.h"
#include "fileconv/line_reader.h"
#include "fileconv/ordered_blocks.h"
#include "geodesy/itrf.h"
#include "korimba_version.h"
#include "platform/checked_output.h"
#include "platform/local_date.h"
#include "platform/program_folder.h"

namespace {

using namespace korimba;

// A block of standard input's lines, converted on a worker thread.
struct StreamBlock {
    long firstLine = 0;  // the number of its first line, from 1
    std::string text;
    std::vector<std::size_t> ends;  // where each line ends in text
    std::string out;                // the output of its lines, each with its line end
    // The lines that could not be converted, by their index in the block, with what was wrong
    // (empty when the session has told it).
    std::vector<std::pair<std::size_t, std::string>> failures;
    // The line whose conversion gave its worker the first route, and that route; every line
    // before it in the input had none.
    std::size_t routeLine = static_cast<std::size_t>(-1);
    std::string route;
};


// Lines go through in blocks of this many, or as many as fill this many bytes.
constexpr std::size_t kStreamBlockLines = 4096;
constexpr std::size_t kStreamBlockBytes = 1 << 20;
constexpr std::size_t kStreamBlocksPerThread = 3;

// The end of the stream mode: a read that failed is told and ends it with exit status 3;
// otherwise the output is flushed and the run's status stands.
int endOfStream(const LineReader& reader, CheckedOutput& output, int status) {
    const Status read = reader.status("standard input");
    if (!read) {
        std::fflush(stdout);
        std::fprintf(stderr, "korimba-convert: %s: %s\n", read.fault().subject.c_str(),
                     read.fault().message.c_str());
        return cli::kExitFileFailed;
    }
    output.flush();
    return status;
}

// Standard input converted on threads, each with a converter and grid files of its own, and
// written in input order: the same output as one line at a time, for an input that is no
// terminal (no one waits for each line's answer). The session of the run has told what is wrong
// with the grid files; the threads' own sessions tell nothing.
int convertStreamOnThreads(const cli::Options& options, int threads, double todayEpoch,
                           CheckedOutput& output) {
    // Each on cache lines of its own: the workers write to theirs at every line.
    struct alignas(64) Worker {
        std::unique_ptr<cli::LineConverter> converter;
        bool routeSeen = false;
        std::string line;
        std::string out;
        std::string error;
    };
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    const GridFolders folders = gridFileFolders(programFolder());
    auto convertBlock = [&](int index, StreamBlock& b) {
        Worker& w = workers[static_cast<std::size_t>(index)];
        if (!w.converter) {
            // Made by the thread that uses it, at its first block: a short input makes few.
            w.converter =
                std::make_unique<cli::LineConverter>(options, folders, MessageSink{}, todayEpoch);
        }
        b.out.clear();
        b.failures.clear();
        b.routeLine = static_cast<std::size_t>(-1);
        std::size_t from = 0;
        for (std::size_t i = 0; i < b.ends.size(); ++i) {
            w.line.assign(b.text, from, b.ends[i] - from);
            from = b.ends[i];
            if (!w.converter->convertLine(w.line, w.out, w.error)) {
                b.failures.emplace_back(i, w.error);
            }
            if (!w.routeSeen && !w.converter->firstRoute().empty()) {
                w.routeSeen = true;
                b.routeLine = i;
                b.route = w.converter->firstRoute();
            }
            b.out += w.out;
            b.out += '\n';
        }
    };

    LineReader reader(STDIN_FILENO);
    auto readBlock = [&reader](StreamBlock& b) {
        b.text.clear();
        b.ends.clear();
        b.firstLine = static_cast<long>(reader.linesRead()) + 1;
        std::string_view view;
        while (b.ends.size() < kStreamBlockLines && b.text.size() < kStreamBlockBytes &&
               reader.next(view)) {
            b.text.append(view.data(), view.size());
            b.ends.push_back(b.text.size());
        }
        return !b.ends.empty();
    };
    bool routeTold = !options.verbose;
    int status = 0;
    {
        OrderedBlocks<StreamBlock> blocks(threads, kStreamBlocksPerThread, readBlock, convertBlock);
        while (const StreamBlock* block = blocks.next()) {
            // The messages in line order, as one thread tells them; standard output is written
            // in large pieces, so its lines never came out beside their messages.
            const StreamBlock& b = *block;
            std::size_t failure = 0;
            for (std::size_t i = 0; i < b.ends.size(); ++i) {
                if (failure < b.failures.size() && b.failures[failure].first == i) {
                    const std::string& error = b.failures[failure++].second;
                    if (!error.empty()) {
                        std::fprintf(stderr, "korimba-convert: line %ld: %s\n",
                                     b.firstLine + static_cast<long>(i), error.c_str());
                    }
                    status = 1;
                }
                if (!routeTold && b.routeLine == i) {
                    std::fprintf(stderr, "%s\n", b.route.c_str());
                    routeTold = true;
                }
                if (failure == b.failures.size() && routeTold) {
                    break;  // nothing more to tell of this block
                }
            }
            output.write(b.out);
        }
    }
    return endOfStream(reader, output, status);
}

int convert(int argc, char** argv, CheckedOutput& output) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const Outcome<cli::Options> options = cli::parseOptions(args);
    if (!options) {
        std::fprintf(stderr,
                     "korimba-convert: %s\nTry 'korimba-convert --help' for more information.\n",
                     options.fault().message.c_str());
        return 2;
    }
    if (options->help) {
        output.write(cli::usage());
        return 0;
    }
    if (options->version) {
        output.write(std::string("korimba-convert " KORIMBA_VERSION "\n"));
        return 0;
    }
    if (options->listCrs) {
        output.write(cli::crsListText());
        return 0;
    }
    // --verbose names the EPSG codes of the two ends, where there are any, on standard error:
    // beside a PROJ pipeline as a comment line, the pipeline that cct reads on standard output
    // staying as it is.
    const std::string endCodes = options->verbose ? cli::crsCodesOfEnds(*options) : "";

    // The clock is read once: every line of a run converts at the same epoch.
    const LocalDate today = localToday();
    const double todayEpoch = conversionEpoch(EpochChoice{}, today.year, today.dayOfYear);

    if (options->projPipeline) {
        const ProjPipeline pipeline =
            cli::projPipelineOf(*options, gridFileFolders(programFolder()), todayEpoch);
        if (!pipeline.ok()) {
            std::fprintf(stderr, "korimba-convert: no PROJ pipeline: %s\n",
                         pipeline.refusal.c_str());
            return 2;
        }
        if (!endCodes.empty()) {
            std::fprintf(stderr, "# %s\n", endCodes.c_str());
        }
        if (const std::string epoch = options->verbose ? cli::epochTold(*options, todayEpoch) : "";
            !epoch.empty()) {
            std::fprintf(stderr, "# %s\n", epoch.c_str());
        }
        output.write(pipeline.text + "\n");
        return 0;
    }

    // A GIS file's layers name their own coordinate systems, which the options do not give.
    if (!endCodes.empty() && !(options->file && cli::isGisFileConversion(*options->file))) {
        std::fprintf(stderr, "%s\n", endCodes.c_str());
    }
    // --verbose tells the epoch of a time-dependent conversion, and whether it is today's.
    if (options->verbose &&
        !(options->file && cli::isGisFileConversion(*options->file) && !options->file->fromGiven)) {
        const std::string epoch = cli::epochTold(*options, todayEpoch);
        if (!epoch.empty()) {
            std::fprintf(stderr, "%s\n", epoch.c_str());
        }
    }

    // The grid and geoid files of the run, in either mode, each problem with them told once.
    auto openSession = [&options] {
        return cli::openSession(*options, gridFileFolders(programFolder()),
                                [](const std::string& message) {
                                    std::fprintf(stderr, "korimba-convert: %s\n", message.c_str());
                                });
    };

    if (options->file && cli::isGisFileConversion(*options->file)) {
        const bool progress = options->file->progress.value_or(::isatty(STDERR_FILENO) != 0);
        return cli::runGisFileModule(*options, todayEpoch, gridFileFolders(programFolder()),
                                     programFolder(), stderr, progress);
    }
    if (options->file) {
        const Outcome<cli::FileJob> job = cli::fileJob(*options, todayEpoch);
        if (!job) {
            std::fprintf(stderr, "korimba-convert: %s\n", job.fault().message.c_str());
            return cli::fileJobExitStatus(job.fault());
        }
        const bool progress = options->file->progress.value_or(::isatty(STDERR_FILENO) != 0);
        const std::unique_ptr<Session> session = openSession();
        return cli::runFileJob(*job, *options, *session, stderr, progress);
    }

    const std::unique_ptr<Session> session = openSession();

    // Streams line by line: memory stays constant whatever the input size.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);

    // An input from a file or a pipe converts in blocks on every core; heights go one lookup at
    // a time through the session's geoid grids, and a terminal gets each line's answer at once.
    const int asked = options->threads > 0 ? options->threads : availableThreads();
    const int threads = std::min(asked, kMostConversionThreads);
    if (threads > 1 && !options->heights && ::isatty(STDIN_FILENO) == 0) {
        return convertStreamOnThreads(*options, threads, todayEpoch, output);
    }
    cli::LineConverter converter(*options, *session, todayEpoch);
    bool routeTold = !options->verbose;
    // A UTF-8 byte order mark is skipped, and a line longer than any coordinate line (an input
    // that never ends a line, as /dev/zero) is refused instead of held.
    LineReader reader(STDIN_FILENO);
    // The lines' output is collected in one buffer and written about every kOutputBlock bytes,
    // so that a line costs no allocation and no call of the C library's stream; a terminal's
    // lines are answered one by one.
    constexpr std::size_t kOutputBlock = 1 << 16;
    const bool interactive = ::isatty(STDIN_FILENO) != 0;
    std::string out;
    out.reserve(kOutputBlock + 4096);
    auto writeOut = [&out, &output] {
        output.write(out);
        out.clear();
    };
    std::string_view line;
    std::string error;
    int status = 0;
    while (reader.next(line)) {
        if (!converter.appendLine(line, out, error)) {
            if (!error.empty()) {
                const long lineNumber = static_cast<long>(reader.linesRead());
                std::fprintf(stderr, "korimba-convert: line %ld: %s\n", lineNumber, error.c_str());
            }
            status = 1;
        }
        if (!routeTold && !converter.firstRoute().empty()) {
            std::fprintf(stderr, "%s\n", converter.firstRoute().c_str());
            routeTold = true;
        }
        out += '\n';
        if (interactive) {
            writeOut();
            output.flush();
        } else if (out.size() >= kOutputBlock) {
            writeOut();
        }
        if (output.failed()) {
            break;  // told at the end; the rest could not be written either
        }
    }
    writeOut();
    return endOfStream(reader, output, status);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        CheckedOutput output;
        const int status = convert(argc, argv, output);
        if (!output.flush()) {
            std::fprintf(stderr, "korimba-convert: cannot write to standard output: %s\n",
                         std::strerror(output.error()));
            return korimba::cli::kExitFileFailed;
        }
        return status;
    } catch (const std::bad_alloc&) {
        // The temporary output of a file conversion is gone with the unwinding.
        std::fputs("korimba-convert: out of memory\n", stderr);
        return korimba::cli::kExitFileFailed;
    }
}
