#pragma once

#include <signal.h>

#include <array>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "fileconv/file_conversion.h"

// korimba-convert --file: the options made into the setup and conversion of the file engine,
// with every choice not given guessed from the first lines of the input as the dialog guesses
// it, and the run with its messages and progress bar on standard error.

namespace korimba::cli {

// The exit statuses of a file conversion.
constexpr int kExitConverted = 0;
constexpr int kExitInvalidLines = 1;  // or heights the geoid could not convert
constexpr int kExitBadOptions = 2;
constexpr int kExitFileFailed = 3;

struct FileJob {
    FileConversionSetup setup;
    FileConversion conversion;
    // The input, opened once ("-" is standard input): the guesses read its first lines, and the
    // conversion reads them again and goes on, so that a pipe converts every line.
    std::shared_ptr<InputFile> input;
    // What was guessed, one line each ("header lines: 1 (...)"), for --verbose.
    std::vector<std::string> guesses;
};

// The decimals of the converted coordinates when --decimals is not given, as the stream mode
// writes them: 3 for eastings and northings, 9 for decimal degrees, 5 for the seconds of
// degrees-minutes-seconds and 7 for the minutes of degrees-minutes.
int defaultFileDecimals(CoordType outputType);

// The job for options with a file (options.file set), reading the input's first lines for the
// guesses; or its fault, with a one-line message: BadOption for a field beyond the first data
// line (its subject the option) or an unsuitable KML output (the output), SameFile for an output
// that is the input (the output), MissingFile or UnreadableFile for an input that is not there or
// cannot be read (the input).
Outcome<FileJob> fileJob(const Options& options, double todayEpoch);

// The exit status of a job that could not be set up: kExitFileFailed for an input that is not
// there, cannot be read or holds a line too long to take, kExitBadOptions otherwise.
int fileJobExitStatus(const Fault& fault);

// A signal handler for SIGINT, SIGTERM and SIGHUP for the life of the object, reset at its first
// call so that the signal then ends the program as it would have; a signal that was ignored
// (nohup) stays ignored. The handler removes a run's temporary output.
class ScopedSignalHandler {
  public:
    explicit ScopedSignalHandler(void (*handler)(int));
    ~ScopedSignalHandler();
    ScopedSignalHandler(const ScopedSignalHandler&) = delete;
    ScopedSignalHandler& operator=(const ScopedSignalHandler&) = delete;

  private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> before_{};
    std::array<bool, 3> installed_{};
};

// Whether a --file conversion is one of GIS files: its input or its output has a GIS file's
// extension, or --format names an output driver.
bool isGisFileConversion(const FileOptions& files);

// Converts GIS files through the module that holds GDAL (korimba-gis.so), loaded only now: from
// programFolder (the build folder), else from the library folder of an installed korimba-convert
// (KORIMBA_GIS_MODULE_RELATIVE, from programFolder). Returns what the conversion returns, or
// kExitFileFailed, told on err, when the module cannot be loaded.
int runGisFileModule(const Options& options, double todayEpoch, const GridFolders& folders,
                     const std::string& programFolder, std::FILE* err, bool progress);

// What was wrong with coordinates that failed a check, as standard error tells it: "invalid
// input easting/northing: easting 1.000000, northing not a number".
std::string invalidCoordinatesText(const InvalidCoordinates& found);

// Runs the conversion, telling on err the guesses (with --verbose), what went wrong and, with
// progress, drawing a one-line bar there. Returns the exit status.
// The grid shifts and the geoid are the session's, which tells what goes wrong with their files.
int runFileJob(const FileJob& job, const Options& options, Session& session, std::FILE* err,
               bool progress);

}  // namespace korimba::cli
