#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "conversion/pipeline.h"
#include "fileconv/delimited.h"
#include "fileconv/line_reader.h"

// The file conversion engine: converts the chosen coordinate fields of every data line of a
// delimited text file with the conversion settings of the main window, and writes a delimited
// file of the same kind or a KML document. It asks and tells its caller through
// FileConversionHost (the dialog answers with message boxes and a progress window,
// korimba-convert on standard error). No window, no Qt.

namespace korimba {

// A field chosen in one of the dialog's field lists: its number from 0, or none.
struct FieldChoice {
    int field = -1;

    static FieldChoice none() { return {}; }
    static FieldChoice number(int n) { return {n}; }
    // From the selected entry of a list that holds the field labels only (the coordinate lists),
    // or one that starts with "<NONE>" (the height, name, description and altitude lists).
    static FieldChoice fromList(int entry, bool startsWithNone) {
        return {startsWithNone ? entry - 1 : entry};
    }
    bool chosen() const { return field >= 0; }
    bool is(int n) const { return chosen() && field == n; }
};

// The user's choices for one file: the state of the file conversion dialog.
struct FileConversionSetup {
    std::string inputPath;
    std::string inputExtension;  // the output file dialog's default extension
    std::string firstLine;       // without its line end; the source of field names
    std::string preview;
    int headerLineCount = 0;  // 0 to 1000
    DelimiterKind delimiter = DelimiterKind::Comma;
    int fieldCount = 1;  // fields of the first data line
    // x: easting or longitude; y: northing or latitude.
    FieldChoice xField = FieldChoice::number(0);
    FieldChoice yField = FieldChoice::number(1);
    FieldChoice heightField;
    FieldChoice nameField;  // KML output only, like the two below
    FieldChoice descriptionField;
    FieldChoice altitudeField;
    int decimalPlaces = 0;  // of the converted coordinates, 0 to 15
    bool swapOutputOrder = false;
    bool namesFromHeader = false;
    bool heightShown = false;
    int heightDecimals = 0;  // of converted heights: the EastNorthDecPlaces setting
    bool initialised = false;
};

// The main window's conversion as a file converts it: the settings of the pipeline and the two
// coordinate types.
struct FileConversion {
    ConversionSettings settings;
    CoordType inputType = CoordType::EastingNorthing;
    CoordType outputType = CoordType::EastingNorthing;
};

// The four checks of a converted line, in the order they are made.
enum class InvalidCoordinatesKind { InputGrid, InputGeographic, OutputGrid, OutputGeographic };

// Whether a check is of the input (else the output) and of eastings and northings (else of
// latitudes and longitudes).
constexpr bool isInputCheck(InvalidCoordinatesKind k) {
    return k == InvalidCoordinatesKind::InputGrid || k == InvalidCoordinatesKind::InputGeographic;
}
constexpr bool isGridCheck(InvalidCoordinatesKind k) {
    return k == InvalidCoordinatesKind::InputGrid || k == InvalidCoordinatesKind::OutputGrid;
}

// A data line whose coordinates failed a range check: the two values the message names
// (easting and northing, or latitude and longitude).
struct InvalidCoordinates {
    InvalidCoordinatesKind kind = InvalidCoordinatesKind::InputGrid;
    std::int64_t lineNumber = 0;  // counts the header lines and the non-empty data lines, from 1
    double first = 0.0;
    double second = 0.0;
};

// "The input contains invalid easting/northing coordinates on line 12: ..." with its advice.
std::string invalidCoordinatesMessage(const InvalidCoordinates& found);

// What the caller answers to an invalid line.
enum class InvalidLineAnswer {
    // Write it as converted and ask no more (the prompt's OK): later invalid lines are written as
    // converted too, and only counted.
    Continue,
    ContinueAndKeepChecking,  // write it as converted and go on checking every line
    Cancel,                   // stop here, keeping what is written
};

constexpr const char* kInvalidCoordinatesCaption = "INVALID COORDINATES";
constexpr const char* kConversionCancelled = "Conversion cancelled";
constexpr const char* kKmlOutputUnsuitable =
    "For KML output, please choose lat/lon and WGS84, GDA94, GDA2020 or NZGD2000 as the output "
    "coordinate system on the main dialog";
constexpr const char* kSameFileMessage = "Output file cannot be the same as input file!";
constexpr const char* kCannotOpenOutput = "Could not open output file!";
constexpr const char* kCannotWriteOutput = "Could not write output file!";
constexpr const char* kInputNotAFile =
    "This is a pipe or a device, not a file: only a file on disk can be converted here.";

// Input bytes between two progress reports.
constexpr std::uint64_t kProgressInterval = 1 << 16;

class FileConversionHost {
  public:
    virtual ~FileConversionHost() = default;
    // The first invalid line (or, after ContinueAndKeepChecking, each one).
    virtual InvalidLineAnswer invalidCoordinates(const InvalidCoordinates& found) = 0;
    // A message for the user: why the conversion could not run or stopped, or
    // kConversionCancelled.
    virtual void tell(const std::string& message) = 0;
    // A message about the input (it cannot be read, a line is too long); by default as tell().
    virtual void tellAboutInput(const std::string& message) { tell(message); }
    // The output is written to a temporary file beside it and renamed over it at the end: told
    // its path before it is created, and "" once it is gone or renamed, so that a program that
    // ends on a signal can remove it.
    virtual void temporaryOutput(const std::string& /*path*/) {}
    // Called once both files are open, with the input's size in bytes (0 when it has none, as a
    // pipe), and after that once when the conversion ends, whatever the outcome.
    virtual void started(std::uint64_t /*inputBytes*/) {}
    virtual void finished() {}
    // Input bytes read so far, about every kProgressInterval bytes; false stops the conversion
    // before the next line, as Cancel at the prompt does.
    virtual bool progress(std::uint64_t /*bytesRead*/) { return true; }
    // The height of a data line could not be converted (the geoid grid has no value there, or
    // its file is missing): the line keeps the height as read.
    virtual void heightNotConverted(std::int64_t /*lineNumber*/) {}
};

// "12.3 MB of 45.6 MB" (or "12.3 MB" when the whole is not known): the progress as text.
std::string conversionProgressText(std::uint64_t done, std::uint64_t total);

// What the pipeline is given besides the settings: the grid shifts and the geoid grids (either
// may be null when not needed), and the threads that convert.
struct FileConversionServices {
    FileConversionServices(GridShifter* shifter_ = nullptr, GeoidGrids* geoid_ = nullptr)
        : shifter(shifter_), geoid(geoid_) {}

    GridShifter* shifter = nullptr;
    GeoidGrids* geoid = nullptr;
    // The threads that convert the lines, in blocks: 0 for the cores the process may run on
    // (availableThreads()). A file with a height field converts on one thread, as the geoid
    // grids answer one lookup at a time.
    int threads = 0;
    // A grid shifter of its own for each thread past the first (PROJ's contexts are not shared
    // between threads). Without it, or where it gives null, the threads take turns at shifter.
    std::function<std::unique_ptr<GridShifter>()> newShifter;
};

enum class FileConversionStatus {
    Completed,
    Cancelled,         // at the invalid-coordinates prompt or through progress
    SameFile,          // the output is the input file
    KmlUnsuitable,     // KML output needs geographic output on a datum that viewers know
    InputUnreadable,   // the input could not be opened or read
    OutputNotCreated,  // the output could not be opened
    WriteFailed,       // writing the output failed (a full disk)
    GeoidUnavailable,  // a height field needs a geoid file that is missing or damaged
    LineTooLong,       // a line of the input is longer than kMaxLineBytes
};

// How many invalid lines an outcome lists by number.
constexpr std::size_t kInvalidLinesListed = 5;

struct FileConversionOutcome {
    FileConversionStatus status = FileConversionStatus::Completed;
    std::int64_t dataLines = 0;     // data lines written
    std::int64_t invalidLines = 0;  // data lines that failed a check, asked about or not
    std::vector<std::int64_t> firstInvalidLines;  // the numbers of the first kInvalidLinesListed
    std::int64_t heightsKept = 0;                 // data lines whose height could not be converted
    bool completed() const { return status == FileConversionStatus::Completed; }
};

// "3 lines had invalid coordinates: lines 4, 9 and 12." (the first few numbers when there are
// more); empty when none had.
std::string invalidLinesSummary(const FileConversionOutcome& outcome);

// The extension of a path: the text after the last "." when that point comes after the last
// "\\" (failing that the last "/", failing that the last ":"); empty otherwise.
std::string pathExtension(const std::string& path);
// Output goes to a KML document when its extension is "kml" in any case.
bool isKmlPath(const std::string& path);
// The OGR driver of a GIS file by its extension, in any case: "GPKG" for .gpkg, "ESRI
// Shapefile" for .shp, "GeoJSON" for .geojson and .json, "FlatGeobuf" for .fgb, "GPX" for
// .gpx; empty for any other (delimited text and KML have readers and writers of their own).
std::string gisDriverOfPath(const std::string& path);
inline bool isGisPath(const std::string& path) {
    return !gisDriverOfPath(path).empty();
}

// Whether two paths name one file: the same device and inode, links followed. False when either
// does not exist.
bool sameFile(const std::string& a, const std::string& b);

// Converts setup.inputPath into outputPath. Refuses, before the output is created, an output
// that is the input file, an unsuitable KML output, an input that cannot be read and a geoid
// file that a height field needs and that is missing or damaged. The output is written to a
// temporary file and renamed over outputPath when the conversion has completed, or was
// cancelled (what was converted is kept: whole lines, a KML document closed with its footer);
// after any failure (an output that cannot be created, a read or write failure, a line longer
// than kMaxLineBytes) the temporary file is removed and an existing output stays as it was.
// Each failure is told to the host and gives a status other than Completed. The path is read as
// a file on disk only (InputOpen::FilesOnly): a pipe or a device is refused without waiting.
// The lines convert on services.threads threads, in blocks, and are written in input order:
// the output is the same for any number, and the host is called from the calling thread only,
// in the order of the lines (the prompt at the first invalid line, progress before a line).
FileConversionOutcome convertFile(const FileConversionSetup& setup,
                                  const FileConversion& conversion, const std::string& outputPath,
                                  FileConversionHost& host,
                                  const FileConversionServices& services = {});
// The same from an input already open, whose reader is at its start (the guesses read its first
// lines and rewound it): a pipe or standard input converts every line. setup.inputPath only
// names it.
FileConversionOutcome convertFile(InputFile& input, const FileConversionSetup& setup,
                                  const FileConversion& conversion, const std::string& outputPath,
                                  FileConversionHost& host,
                                  const FileConversionServices& services = {});

}  // namespace korimba
