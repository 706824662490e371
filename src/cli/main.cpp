// korimba-convert: converts points from standard input to standard output, one line each.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/converter.h"
#include "cli/file_mode.h"
#include "fileconv/line_reader.h"
#include "geodesy/itrf.h"
#include "korimba_version.h"
#include "platform/local_date.h"
#include "platform/program_folder.h"

namespace {

int convert(int argc, char** argv) {
    using namespace korimba;
    std::vector<std::string> args(argv + 1, argv + argc);
    const Outcome<cli::Options> options = cli::parseOptions(args);
    if (!options) {
        std::fprintf(stderr, "korimba-convert: %s\n%s", options.fault().message.c_str(),
                     cli::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(cli::usage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs("korimba-convert " KORIMBA_VERSION "\n", stdout);
        return 0;
    }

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
        std::printf("%s\n", pipeline.text.c_str());
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    // The grid and geoid files of the run, in either mode, each problem with them told once.
    auto openSession = [&options] {
        return cli::openSession(*options, gridFileFolders(programFolder()),
                                [](const std::string& message) {
                                    std::fprintf(stderr, "korimba-convert: %s\n", message.c_str());
                                });
    };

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
    cli::LineConverter converter(*options, *session, todayEpoch);
    bool routeTold = !options->verbose;

    // Streams line by line: memory stays constant whatever the input size.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    // A UTF-8 byte order mark is skipped, and a line longer than any coordinate line (an input
    // that never ends a line, as /dev/zero) is refused instead of held.
    LineReader reader(STDIN_FILENO);
    std::string_view view;
    std::string line;
    std::string out;
    std::string error;
    int status = 0;
    while (reader.next(view)) {
        const long lineNumber = static_cast<long>(reader.linesRead());
        line.assign(view);
        if (!converter.convertLine(line, out, error)) {
            if (!error.empty()) {
                std::fprintf(stderr, "korimba-convert: line %ld: %s\n", lineNumber, error.c_str());
            }
            status = 1;
        }
        if (!routeTold && !converter.firstRoute().empty()) {
            std::fprintf(stderr, "%s\n", converter.firstRoute().c_str());
            routeTold = true;
        }
        out += '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    const Status read = reader.status("standard input");
    if (!read) {
        std::fflush(stdout);
        std::fprintf(stderr, "korimba-convert: %s: %s\n", read.fault().subject.c_str(),
                     read.fault().message.c_str());
        return cli::kExitFileFailed;
    }
    if (std::fflush(stdout) != 0) {
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return convert(argc, argv);
    } catch (const std::bad_alloc&) {
        // The temporary output of a file conversion is gone with the unwinding.
        std::fputs("korimba-convert: out of memory\n", stderr);
        return korimba::cli::kExitFileFailed;
    }
}
