#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fileconv/delimited.h"
#include "fileconv/line_reader.h"
#include "text/outcome.h"

// What the file conversion learns from the first lines of an input file before it converts:
// the preview, the header lines, the delimiter, the field labels and the coordinate fields. The
// dialog and korimba-convert make the same guesses.

namespace korimba {

constexpr int kPreviewLines = 15;
// Header lines a file may have (the dialog's spin control and --header-lines).
constexpr int kMaxHeaderLines = 1000;

struct InputPreview {
    std::string firstLine;  // without its line end
    // The first kPreviewLines lines, each followed by "\n", and "..." when kPreviewLines lines
    // were read and the end of the file was not met (the last of them ended with a line end).
    std::string preview;
    // The header lines guessed: the lines before the first data line, a data line being one in
    // which at least two fields read as coordinates of the input type (surveyors' files begin
    // their lines with a point name, so the first character tells nothing). Empty lines right
    // before the first data line are not counted: the conversion skips them as it skips every
    // empty data line. At most kMaxHeaderLines; none when the file ends without a data line.
    std::optional<int> headerLineCount;
    // Comma when the first line holds a ",", else Pipe when it holds a "|", else Space.
    DelimiterKind delimiter = DelimiterKind::Comma;
};

// The preview shows at most this much of a line, and the first line is kept up to
// kFirstLineKept for the field names: a file of long lines costs the preview no more.
constexpr std::size_t kPreviewLineBytes = 4096;
constexpr std::size_t kFirstLineKept = 1 << 20;

// A fault when the file cannot be opened or read: the opening's fault (on the path), or the
// reader's (UnreadableFile, a folder say, or LineTooLong) with the path as its subject. The path
// is read as a file on disk only (InputOpen::FilesOnly): a pipe or a device is refused at once.
Outcome<InputPreview> previewInputFile(const std::string& path, CoordType inputType);
// The same from an open input, read from its start and rewound after (korimba-convert's input,
// which the conversion reads on from there: a pipe is read once); source names it in a fault.
Outcome<InputPreview> previewInput(InputFile& input, CoordType inputType,
                                   const std::string& source);

// The fields of a line (from 0, in order) that read as coordinates of the input type.
std::vector<int> coordinateFields(std::string_view line, DelimiterKind kind, CoordType inputType);

// The first data line after the header lines: the first line that is not empty after them
// (empty lines are no data lines to the conversion either).
struct FirstDataLine {
    int fieldCount = 1;             // 1 when there is none or the file cannot be read
    std::vector<int> numberFields;  // its fields that read as coordinates
};
FirstDataLine firstDataLine(const std::string& path, int headerLineCount, DelimiterKind kind,
                            CoordType inputType);
// The same from an open input, read from its start and rewound after.
FirstDataLine firstDataLine(InputFile& input, int headerLineCount, DelimiterKind kind,
                            CoordType inputType);

// The labels of the field lists: the names of the first line without their quotes when
// namesFromHeader (and header lines are counted), else "Field 1", "Field 2" and so on.
std::vector<std::string> fieldLabels(const std::string& firstLine, int fieldCount,
                                     DelimiterKind kind, bool namesFromHeader);

// The entries chosen in the two coordinate lists: the last label beginning with "EAST" in the
// first list and the last beginning with "NORTH" in the second, in any case; for a list without
// such a name, the first field of the first data line that reads as a coordinate and is not the
// other list's choice; failing that, 0 and 1 (0 and 0 for a single field).
struct CoordinateListChoice {
    int first = 0;
    int second = 1;
    bool firstByName = false;  // chosen by its header name
    bool secondByName = false;
};
CoordinateListChoice guessCoordinateLists(const std::vector<std::string>& labels,
                                          const std::vector<int>& numberFields = {});

// The labels of the two coordinate lists: "Easting field" and "Northing field" for grid input,
// "Latitude field" and "Longitude field" for geographic input.
const char* firstCoordinateLabel(CoordType inputType);
const char* secondCoordinateLabel(CoordType inputType);

// The x (easting or longitude) and y (northing or latitude) fields of the two lists' fields:
// first and second for grid input, second and first for geographic input.
struct XYFields {
    int x = 0;
    int y = 1;
};
XYFields xyFromLists(CoordType inputType, int first, int second);

// Output order swapped when exactly one of the two types is Easting and Northing.
bool defaultSwapOutputOrder(CoordType inputType, CoordType outputType);
// 6 decimals for geographic output, 0 for eastings and northings.
int defaultDecimalPlaces(CoordType outputType);

// The input path without its extension (pathExtension), followed by "_out".
std::string suggestedOutputName(const std::string& inputPath);

}  // namespace korimba
