/*
 * Prepares and runs one file conversion for the command line. fileJob settles every setting before
 * any output is written, from the options or from a preview of the input, and keeps a line about
 * each guess it made; runFileJob prints those lines when asked, then hands the job to the engine,
 * which calls back into CommandLineHost for messages and progress. The host also passes the path
 * of the temporary output to file-scope state that a signal handler reads, so an interrupted run
 * can remove it. Conversions of GIS files have their own entry, looked up in a module at run time.
 * Faults and engine outcomes alike end as exit statuses.
 */
#include "cli/file_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "conversion/point_text.h"
#include "fileconv/gis_files.h"
#include "fileconv/input_guess.h"
#include "fileconv/kml_document.h"
#include "grids/proj_grid_shift.h"

namespace korimba::cli {

namespace {

// The most cells the bar takes between its brackets; draw gives it fewer on a narrow terminal.
constexpr int kBarWidth = 30;
// At most ten redraws a second, however often the engine reports progress.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// The temporary output of the run, for the signal handler: a run ended by SIGINT, SIGTERM or
// SIGHUP removes it, and an existing output stays as it was.
char pendingOutput[PATH_MAX];
// Nonzero only while pendingOutput holds a complete path. The type is one that a handler may read
// while the program writes it.
volatile std::sig_atomic_t pendingOutputSet = 0;

// The flag goes down before the path is touched and up after it is whole, so a signal arriving in
// the middle of the copy finds 0 and removes nothing. An empty path just clears the flag, as does
// one too long for the buffer with its terminating null.
void setPendingOutput(const std::string& path) {
    pendingOutputSet = 0;
    // Keeps the compiler from moving the copy above the clearing of the flag; the fence after the
    // copy likewise keeps the flag from being set early.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (!path.empty() && path.size() < sizeof pendingOutput) {
        std::memcpy(pendingOutput, path.c_str(), path.size() + 1);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        pendingOutputSet = 1;
    }
}

// Only calls that POSIX allows in a signal handler belong here, which unlink and raise are. The
// signal being handled is blocked until the return, so the raised one waits until then.
extern "C" void removePendingOutput(int signalNumber) {
    if (pendingOutputSet != 0) {
        ::unlink(pendingOutput);
    }
    // The handler was reset: the signal ends the program as it would have, once this returns.
    ::raise(signalNumber);
}

// The handler for the length of a run; the temporary output forgotten at its end.
class PendingOutputRemoval {
  public:
    PendingOutputRemoval() : handler_(removePendingOutput) {}
    // The body runs before handler_ is destroyed, so the path is forgotten while the handler is
    // still in place, and a signal between the two removes nothing.
    ~PendingOutputRemoval() { setPendingOutput(""); }
    PendingOutputRemoval(const PendingOutputRemoval&) = delete;
    PendingOutputRemoval& operator=(const PendingOutputRemoval&) = delete;

  private:
    ScopedSignalHandler handler_;
};

// A value of an invalid line: a field that held no number is said to be so.
std::string invalidValueText(double value) {
    return std::isnan(value) ? std::string("not a number")
                             : numberText(value, 6, TextRounding::BinaryFixed);
}

}  // namespace

// The kind answers two separate questions, input or output and grid or geographic, and each picks
// its own words. An input grid check whose first value is NaN gives "invalid input
// easting/northing: easting not a number, northing ..." with the second value after it.
std::string invalidCoordinatesText(const InvalidCoordinates& found) {
    const bool input = isInputCheck(found.kind);
    const bool grid = isGridCheck(found.kind);
    return std::string(input ? "invalid input" : "invalid output") +
           (grid ? " easting/northing: easting " : " lat/lon: latitude ") +
           invalidValueText(found.first) + (grid ? ", northing " : ", longitude ") +
           invalidValueText(found.second);
}

namespace {

// One line of standard error for an invalid line.
std::string invalidLineText(const InvalidCoordinates& found) {
    return invalidCoordinatesText(found) +
           // A line without two numbers has nothing converted: the engine writes it as read.
           (std::isfinite(found.first) && std::isfinite(found.second) ? "; written as converted"
                                                                       : "; written as read");
}

// Standard error as the engine's caller: every invalid line told and the conversion going on,
// failures with the file they concern, and the progress bar.
class CommandLineHost : public FileConversionHost {
  public:
    // files is kept by reference for the names in the messages, so the options must outlive the
    // host.
    CommandLineHost(std::FILE* err, bool bar, const FileOptions& files)
        : err_(err), bar_(bar), files_(files) {}

    // As in the other message methods, endBar comes first so that the text starts on a line of its
    // own; a later progress call draws the bar afresh below it.
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates& found) override {
        endBar();
        std::fprintf(err_, "korimba-convert: line %lld: %s\n",
                     static_cast<long long>(found.lineNumber), invalidLineText(found).c_str());
        return InvalidLineAnswer::ContinueAndKeepChecking;
    }
    void heightNotConverted(std::int64_t lineNumber) override {
        endBar();
        std::fprintf(err_,
                     "korimba-convert: line %lld: height not converted (no geoid value there); "
                     "written as read\n",
                     static_cast<long long>(lineNumber));
    }
    void tell(const std::string& message) override {
        endBar();
        std::fprintf(err_, "korimba-convert: %s: %s\n", files_.output.c_str(), message.c_str());
    }
    void tellAboutInput(const std::string& message) override {
        endBar();
        std::fprintf(err_, "korimba-convert: %s: %s\n", files_.input.c_str(), message.c_str());
    }
    void temporaryOutput(const std::string& path) override { setPendingOutput(path); }
    // A size of 0 leaves the total unknown: draw then shows the amount done without a bar or
    // percentage.
    void started(std::uint64_t inputBytes) override { total_ = inputBytes; }
    bool progress(std::uint64_t bytesRead) override {
        const auto now = std::chrono::steady_clock::now();
        // lastDrawn_ starts at the clock's epoch, so the first call normally draws at once.
        if (bar_ && now - lastDrawn_ >= kRedrawInterval) {
            draw(bytesRead);
            lastDrawn_ = now;
        }
        return true;
    }
    void finished() override {
        // Nothing is drawn at the end if no bar is on the screen, either because none was shown or
        // because a message has just ended it. Without a total, the last amount drawn is repeated.
        if (drawn_) {
            draw(total_ > 0 ? total_ : lastDone_);
            endBar();
        }
    }

  private:
    // One line that fits the terminal, drawn over the last: the bar shrinks first, then the
    // program's name goes, then the line is cut; the rest of the line is blanked.
    void draw(std::uint64_t done) {
        // One column is left free, since filling the last one can wrap the cursor to the next
        // line, and the carriage return would then no longer go back to the start of the bar.
        const std::size_t width = static_cast<std::size_t>(std::max(terminalColumns() - 1, 1));
        const std::string amount = conversionProgressText(done, total_);
        std::string percent;
        int bar = 0;
        double part = 0.0;
        if (total_ > 0) {
            // done is clamped to the total, so an input that grows during the run cannot push the
            // bar past its end.
            part = static_cast<double>(std::min(done, total_)) / total_;
            percent = std::to_string(static_cast<int>(part * 100)) + "% ";
        }
        std::string name = "korimba-convert: ";
        if (total_ > 0) {
            // The 3 is for the two brackets and the space after them. With 50 columns usable, the
            // 17 characters of the name, "42% " and an amount of 20 characters make 44, which
            // leaves a bar of 6. That is under 10, so the name goes: 4 + 20 + 3 is 27, and the bar
            // gets 23.
            const std::size_t fixed = name.size() + 3 + percent.size() + amount.size();
            bar = width > fixed ? static_cast<int>(std::min<std::size_t>(width - fixed, kBarWidth))
                                : 0;
            if (bar < 10) {
                name.clear();
                const std::size_t rest = percent.size() + amount.size() + 3;
                bar = width > rest ? static_cast<int>(std::min<std::size_t>(width - rest, kBarWidth))
                                   : 0;
            }
        }
        std::string line = name;
        if (total_ > 0) {
            if (bar > 0) {
                // Rounded down: 0.42 of 30 cells is 12.6, drawn as 12 marks and 18 blanks. As part
                // is at most 1, the count of blanks cannot go negative, which std::string would
                // take as a huge length.
                const int filled = static_cast<int>(part * bar);
                line += "[" + std::string(filled, '#') + std::string(bar - filled, ' ') + "] ";
            }
            line += percent;
        }
        line += amount;
        // Cuts a line that is too long and pads a short one, so nothing of a longer earlier line
        // stays visible.
        line.resize(width, ' ');
        std::fputs(("\r" + line).c_str(), err_);
        // The line has no newline, so a buffered stream would hold it back without the flush.
        std::fflush(err_);
        drawn_ = true;
        lastDone_ = done;
    }

    // The width of the terminal on standard error; else $COLUMNS; else 80.
    int terminalColumns() const {
        struct winsize size {};
        // The call fails when the stream is no terminal, and a terminal may report 0 columns when
        // its size is not known; both go on to COLUMNS.
        if (::ioctl(::fileno(err_), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            return size.ws_col;
        }
        if (const char* columns = std::getenv("COLUMNS")) {
            const int n = std::atoi(columns);
            // atoi gives 0 for text that is no number, which is refused here; the upper bound
            // keeps an absurd value from making a huge line.
            if (n > 0 && n < 10000) {
                return n;
            }
        }
        return 80;
    }
    void endBar() {
        if (drawn_) {
            std::fputc('\n', err_);
            drawn_ = false;
        }
    }

    std::FILE* err_;
    bool bar_;
    const FileOptions& files_;
    std::uint64_t total_ = 0;
    std::uint64_t lastDone_ = 0;
    // True while the cursor stands at the end of a drawn bar, so that the next message must first
    // end that line.
    bool drawn_ = false;
    std::chrono::steady_clock::time_point lastDrawn_{};
};

// A field number from 1 made a field from 0, when it lies within the first data line.
Outcome<FieldChoice> fieldWithin(const char* option, int number, int fieldCount) {
    // Only the upper end is checked, so callers must pass 1 or more: 0 would become field -1. Of
    // five fields, number 5 becomes index 4, and 6 is a fault that names the option.
    if (number > fieldCount) {
        return Fault{FaultKind::BadOption, option,
                     std::string("option ") + option + ": field " + std::to_string(number) +
                         " is beyond the " + std::to_string(fieldCount) +
                         (fieldCount == 1 ? " field" : " fields") + " of the first data line"};
    }
    return FieldChoice::number(number - 1);
}

// The switch has no default, so a compiler can warn when an enumerator is added without a case;
// Space leaves the switch for the common return.
const char* delimiterName(DelimiterKind kind) {
    switch (kind) {
        case DelimiterKind::Comma:
            return "comma";
        case DelimiterKind::Pipe:
            return "pipe";
        case DelimiterKind::Space:
            break;
    }
    return "space";
}

const char* coordTypeOption(CoordType type) {
    switch (type) {
        case CoordType::DegMinSec:
            return "dms";
        case CoordType::DegMin:
            return "dm";
        case CoordType::DecimalDegrees:
            return "dd";
        case CoordType::EastingNorthing:
            break;
    }
    return "en";
}

// Why a coordinate field was taken: its header name, a number in the first data line, or
// neither (the first two fields).
std::string fieldGuessReason(const std::vector<std::string>& labels,
                             const std::vector<int>& numberFields, int field, bool byName) {
    // byName may be true only for a field that has a label, since the label is read without a
    // bounds check.
    if (byName) {
        return "by its name " + labels[static_cast<std::size_t>(field)];
    }
    if (std::find(numberFields.begin(), numberFields.end(), field) != numberFields.end()) {
        return "from the numbers of the first data line";
    }
    return "by default, for want of numbers in the first data line";
}

}  // namespace

// Each default resolves about a millimetre on the ground or finer: 0.001 m for a grid, and for
// latitude about 0.3 mm for 0.00001 of a second, 0.2 mm for 0.0000001 of a minute and 0.1 mm for
// 0.000000001 of a degree.
int defaultFileDecimals(CoordType outputType) {
    switch (outputType) {
        case CoordType::EastingNorthing:
            return 3;
        case CoordType::DegMinSec:
            return 5;
        case CoordType::DegMin:
            return 7;
        case CoordType::DecimalDegrees:
            break;
    }
    return 9;
}

// Only faults in opening or reading a file count as a failed file. The rest, SameFile among them,
// count as bad options, as runFileJob also has it.
int fileJobExitStatus(const Fault& fault) {
    switch (fault.kind) {
        case FaultKind::MissingFile:
        case FaultKind::UnreadableFile:
        case FaultKind::LineTooLong:
            return kExitFileFailed;
        default:
            return kExitBadOptions;
    }
}

ScopedSignalHandler::ScopedSignalHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // The first delivery puts the default action back, which is what lets removePendingOutput
    // raise the signal again and have it end the program.
    action.sa_flags = SA_RESETHAND;
    for (std::size_t k = 0; k < kSignals.size(); ++k) {
        struct sigaction& before = before_[k];
        // The old action is read before anything is replaced. A signal ignored at the start, such
        // as SIGHUP under nohup, stays ignored, and installed_ then remains false for it.
        installed_[k] = ::sigaction(kSignals[k], nullptr, &before) == 0 &&
                        before.sa_handler != SIG_IGN &&
                        ::sigaction(kSignals[k], &action, nullptr) == 0;
    }
}

ScopedSignalHandler::~ScopedSignalHandler() {
    for (std::size_t k = 0; k < kSignals.size(); ++k) {
        // Only signals this object took over are given back their earlier action; the others were
        // left as they were.
        if (installed_[k]) {
            ::sigaction(kSignals[k], &before_[k], nullptr);
        }
    }
}

bool isGisFileConversion(const FileOptions& files) {
    return isGisPath(files.input) || isGisPath(files.output) || !files.format.empty();
}

// Runs a conversion through the entry point of the GIS module, whose result becomes the exit
// status; a module or symbol that cannot be had is told on err and counts as a failed file.
int runGisFileModule(const Options& options, double todayEpoch, const GridFolders& folders,
                     const std::string& programFolder, std::FILE* err, bool progress) {
    using Entry = int (*)(const Options*, double, const GridFolders*, std::FILE*, int);
    const Outcome<void*> entry = gisModuleSymbol(programFolder, "korimba_run_gis_file");
    if (!entry) {
        std::fprintf(err, "korimba-convert: %s\n", entry.fault().message.c_str());
        return kExitFileFailed;
    }
    // The cast checks nothing: the exported function must have exactly the signature of Entry, and
    // the module must be built with the same layout of Options and GridFolders.
    return reinterpret_cast<Entry>(*entry)(&options, todayEpoch, &folders, err, progress ? 1 : 0);
}

// Stops at the first fault, going from the checks of options alone to those that need the input.
// options.file must be set. The steps build on each other: delimiter and header count fix the
// first data line, whose field count limits every field number.
Outcome<FileJob> fileJob(const Options& options, double todayEpoch) {
    const FileOptions& f = *options.file;
    FileJob job;
    FileConversion& c = job.conversion;
    c.settings = conversionSettingsOf(options, todayEpoch);
    // For a file, heights are converted exactly when a height field is given, whatever
    // conversionSettingsOf has set.
    c.settings.heights.enabled = f.heightField.has_value();
    c.inputType = options.in;
    c.outputType = options.out;

    // Tested before the input is opened, so an unsuitable choice of output is told even when the
    // input is missing.
    if (isKmlPath(f.output) && (!isGeographic(options.out) || !isKmlViewerDatum(options.to))) {
        return Fault{
            FaultKind::BadOption, f.output,
            "KML output needs --out dms, dm or dd and --to GDA94, GDA2020, NZGD2000 or WGS84"};
    }
    // The job shares ownership of the opened input, so runFileJob reads the same file that was
    // previewed here.
    job.input = std::make_shared<InputFile>(f.input);
    InputFile& input = *job.input;
    struct stat output {};
    // Device and inode identify the file itself, so another spelling of the path or a link to it
    // is caught too. An output that does not exist yet fails stat and passes.
    if (input.opened() && ::stat(f.output.c_str(), &output) == 0 &&
        input.status().st_dev == output.st_dev && input.status().st_ino == output.st_ino) {
        return Fault{FaultKind::SameFile, f.output,
                     "the output " + f.output + " is the input file"};
    }
    if (!input.opened()) {
        const Fault& fault = input.opening().fault();
        return Fault{fault.kind, fault.subject, fault.subject + ": " + fault.message};
    }
    const Outcome<InputPreview> preview = previewInput(input, options.in, f.input);
    if (!preview) {
        const Fault& fault = preview.fault();
        return Fault{fault.kind, fault.subject, fault.subject + ": " + fault.message};
    }

    FileConversionSetup& s = job.setup;
    s.inputPath = f.input;
    s.inputExtension = pathExtension(f.input);
    s.firstLine = preview->firstLine;
    s.preview = preview->preview;
    s.delimiter = f.delimiter.value_or(preview->delimiter);
    // The option wins, then the preview's count, then 0 when the preview found no line with two
    // numbers.
    s.headerLineCount = f.headerLines.value_or(preview->headerLineCount.value_or(0));
    // Exactly one header line is taken to hold names; with none or several, only the option turns
    // them on.
    s.namesFromHeader = f.namesFromHeader.value_or(s.headerLineCount == 1);
    // Must follow the two settings it is given: another delimiter or header count would change
    // which line is read and how many fields it has.
    const FirstDataLine data = firstDataLine(input, s.headerLineCount, s.delimiter, options.in);
    s.fieldCount = data.fieldCount;
    s.decimalPlaces = options.decimals.value_or(defaultFileDecimals(options.out));
    s.swapOutputOrder = f.swap.value_or(defaultSwapOutputOrder(options.in, options.out));
    s.heightDecimals = f.heightDecimals;
    s.heightShown = f.heightField.has_value();
    s.initialised = true;

    const std::vector<std::string> labels = fieldLabels(s.firstLine, s.fieldCount, s.delimiter,
                                                        s.headerLineCount > 0 && s.namesFromHeader);
    const CoordinateListChoice guess = guessCoordinateLists(labels, data.numberFields);
    FieldChoice first = FieldChoice::number(guess.first);
    FieldChoice second = FieldChoice::number(guess.second);
    if (f.fields) {
        const Outcome<FieldChoice> a = fieldWithin("--fields", f.fields->first, s.fieldCount);
        if (!a) {
            return a.fault();
        }
        const Outcome<FieldChoice> b = fieldWithin("--fields", f.fields->second, s.fieldCount);
        if (!b) {
            return b.fault();
        }
        first = *a;
        second = *b;
    }
    // first and second are still in the order of --fields, easting and northing or latitude and
    // longitude; the input type decides which becomes x and which y.
    const XYFields xy = xyFromLists(options.in, first.field, second.field);
    s.xField = FieldChoice::number(xy.x);
    s.yField = FieldChoice::number(xy.y);

    // Only settings the user left out get a line here; runFileJob prints them with --verbose.
    std::vector<std::string>& told = job.guesses;
    if (!f.delimiter) {
        told.push_back(std::string("delimiter: ") + delimiterName(s.delimiter) +
                       " (from the first line)");
    }
    if (!f.headerLines) {
        told.push_back("header lines: " + std::to_string(s.headerLineCount) +
                       (preview->headerLineCount ? " (the lines before the first with two numbers)"
                                                 : " (no line with two numbers among the first " +
                                                       std::to_string(kMaxHeaderLines + 1) + ")"));
    }
    if (!f.namesFromHeader) {
        told.push_back(std::string("names from header: ") + (s.namesFromHeader ? "yes" : "no") +
                       (s.namesFromHeader ? " (one header line)" : ""));
    }
    if (!f.fields) {
        const bool geographic = isGeographic(options.in);
        // Fields count from 0 inside and from 1 for the user, so a guess of 1 and 2 is told as
        // "2,3", the form --fields takes.
        told.push_back(
            std::string("fields: ") + std::to_string(guess.first + 1) + "," +
            std::to_string(guess.second + 1) + " (" + (geographic ? "latitude " : "easting ") +
            fieldGuessReason(labels, data.numberFields, guess.first, guess.firstByName) + ", " +
            (geographic ? "longitude " : "northing ") +
            fieldGuessReason(labels, data.numberFields, guess.second, guess.secondByName) + ")");
    }
    if (!f.swap) {
        told.push_back(std::string("swap: ") + (s.swapOutputOrder ? "yes" : "no") +
                       (s.swapOutputOrder ? " (exactly one of --in and --out is en)"
                                          : " (--in and --out are alike grid or geographic)"));
    }
    if (!options.decimals) {
        told.push_back("decimals: " + std::to_string(s.decimalPlaces) + " (the default for --out " +
                       coordTypeOption(options.out) + ")");
    }
    const std::pair<const char*, const std::optional<int>*> optional[] = {
        {"--height-field", &f.heightField},
        {"--name-field", &f.nameField},
        {"--description-field", &f.descriptionField},
        {"--altitude-field", &f.altitudeField}};
    // Runs parallel to the table above: entry k here receives the field of option k there. A new
    // option needs an entry in both, at the same place, and a higher loop bound.
    FieldChoice* chosen[] = {&s.heightField, &s.nameField, &s.descriptionField, &s.altitudeField};
    for (std::size_t k = 0; k < 4; ++k) {
        const std::optional<int>& n = *optional[k].second;
        // An option not given leaves its field in the setup at the initial value, and adds no
        // guess.
        if (n) {
            const Outcome<FieldChoice> field = fieldWithin(optional[k].first, *n, s.fieldCount);
            if (!field) {
                return field.fault();
            }
            *chosen[k] = *field;
        }
    }
    return job;
}

// The job must come from fileJob with the same options, and options.file must be set, as the
// output path is taken from there.
int runFileJob(const FileJob& job, const Options& options, Session& session, std::FILE* err,
               bool progress) {
    if (options.verbose) {
        for (const std::string& guess : job.guesses) {
            std::fprintf(err, "korimba-convert: guessed %s\n", guess.c_str());
        }
    }
    // Stands before the call of convertFile and lasts to the end of the function, so the handler
    // is in place whenever the host hands over a temporary path.
    const PendingOutputRemoval removal;
    CommandLineHost host(err, progress, *options.file);
    // The services use the session's own shifter and geoid, and newShifter holds the session by
    // reference, so the session must outlive the conversion.
    FileConversionServices services(session.shifter(), &session.geoid());
    services.threads = options.threads;
    // Each further thread shifts through a PROJ context of its own, on the session's grid files
    // (the session has told what is wrong with them), looked for once as the session's are.
    services.newShifter = [&session]() -> std::unique_ptr<GridShifter> {
        return std::make_unique<ProjGridShifter>(session.folders(), GridFileSearch::OncePerRun);
    };
    const FileConversionOutcome outcome =
        convertFile(*job.input, job.setup, job.conversion, options.file->output, host, services);
    switch (outcome.status) {
        case FileConversionStatus::Completed:
            // One invalid line or one height left as read is enough for the separate status,
            // although the output was completed, so that a script can tell it from a clean run.
            return outcome.invalidLines > 0 || outcome.heightsKept > 0 ? kExitInvalidLines
                                                                       : kExitConverted;
        // These two match checks in fileJob and give the same status as there, whichever of the
        // two finds the problem.
        case FileConversionStatus::SameFile:
        case FileConversionStatus::KmlUnsuitable:
            return kExitBadOptions;
        case FileConversionStatus::Cancelled:
        case FileConversionStatus::InputUnreadable:
        case FileConversionStatus::OutputNotCreated:
        case FileConversionStatus::WriteFailed:
        case FileConversionStatus::GeoidUnavailable:
        case FileConversionStatus::LineTooLong:
            break;
    }
    return kExitFileFailed;
}

}  // namespace korimba::cli
