/*
 * Guesses from the first lines of a delimited input how it is to be read, and gives the defaults
 * that follow from the coordinate types and the input path. previewInput finds the delimiter and
 * header length, firstDataLine the field count and the fields that read as coordinates, and
 * guessCoordinateLists joins those numbers with the names from fieldLabels. Both readers of an
 * open input rewind it when they return, so they can run one after the other and leave it at its
 * start.
 */
#include "fileconv/input_guess.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "conversion/point_text.h"
#include "fileconv/file_conversion.h"
#include "fileconv/line_reader.h"
#include "text/ascii_case.h"

namespace korimba {

namespace {

// A preview line: at most kPreviewLineBytes of it, cut before a character, and "..." where it
// was cut.
void appendPreviewLine(std::string& preview, std::string_view line) {
    if (line.size() > kPreviewLineBytes) {
        std::size_t cut = kPreviewLineBytes;
        // line[cut] is the first byte left out. If a three-byte character starts one byte before
        // the limit, that byte is a continuation, so cut steps back once and the whole character
        // is dropped.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) {
            --cut;  // a UTF-8 continuation byte
        }
        preview.append(line.substr(0, cut));
        preview += "...";
    } else {
        preview.append(line);
    }
    preview += '\n';
}

}  // namespace

Outcome<InputPreview> previewInputFile(const std::string& path, CoordType inputType) {
    InputFile file(path, InputOpen::FilesOnly);
    return previewInput(file, inputType, path);
}

Outcome<InputPreview> previewInput(InputFile& file, CoordType inputType,
                                   const std::string& source) {
    if (!file.opened()) {
        return file.opening().fault();
    }
    // Rewinds at each return below, the fault included.
    const RewindAfter rewind(file.reader());
    InputPreview p;
    std::string_view line;
    int lastHeaderLine = 0;     // the number (from 1) of the last non-empty line before the data
    bool previewEnded = false;  // the last line of the preview ended with a line end
    int read = 0;
    // The preview's lines, and as many more as the header guess may need.
    while (read < kPreviewLines || (!p.headerLineCount && read <= kMaxHeaderLines)) {
        // bytesRead() counts the line end, which line leaves out: "abc" and a newline add 4 bytes
        // for 3 of text. The difference shows below whether the line was ended.
        const std::uint64_t before = file.reader().bytesRead();
        if (!file.reader().next(line)) {
            break;
        }
        if (read == 0) {
            p.firstLine = std::string(line.substr(0, kFirstLineKept));
            // Only the first line decides, and a comma wins over a pipe: "a|b,c" gives Comma.
            if (line.find(',') != std::string_view::npos) {
                p.delimiter = DelimiterKind::Comma;
            } else if (line.find('|') != std::string_view::npos) {
                p.delimiter = DelimiterKind::Pipe;
            } else {
                p.delimiter = DelimiterKind::Space;
            }
        }
        if (read < kPreviewLines) {
            appendPreviewLine(p.preview, line);
            // A line without its line end is the last of the file.
            previewEnded = file.reader().bytesRead() - before > line.size();
        }
        if (!p.headerLineCount) {
            if (coordinateFields(line, p.delimiter, inputType).size() >= 2) {
                p.headerLineCount = lastHeaderLine;
            } else if (!line.empty()) {
                lastHeaderLine = read + 1;
            }
        }
        ++read;
    }
    if (read >= kPreviewLines && previewEnded) {
        p.preview += "...";
    }
    if (!p.headerLineCount && read > kMaxHeaderLines) {
        // The extra line read may itself have counted as header, hence the cap. A shorter input
        // without a data line leaves the count unset.
        p.headerLineCount = std::min(lastHeaderLine, kMaxHeaderLines);
    }
    // A folder, say, opens but cannot be read.
    const Status reading = file.reader().status(source);
    // next() gives false both at the end of the input and after a failed read; the status tells
    // them apart, and a fault discards the preview gathered so far.
    if (!reading) {
        return reading.fault();
    }
    return p;
}

// The numbers count from 0 and ascend, an order guessCoordinateLists relies on.
std::vector<int> coordinateFields(std::string_view line, DelimiterKind kind, CoordType inputType) {
    std::vector<std::string_view> fields;
    splitFields(line, kind, fields);
    std::vector<int> numbers;
    for (std::size_t g = 0; g < fields.size(); ++g) {
        if (readFileCoordinate(fields[g], inputType)) {
            numbers.push_back(static_cast<int>(g));
        }
    }
    return numbers;
}

FirstDataLine firstDataLine(const std::string& path, int headerLineCount, DelimiterKind kind,
                            CoordType inputType) {
    InputFile file(path, InputOpen::FilesOnly);
    return firstDataLine(file, headerLineCount, kind, inputType);
}

FirstDataLine firstDataLine(InputFile& file, int headerLineCount, DelimiterKind kind,
                            CoordType inputType) {
    FirstDataLine first;
    if (!file.opened()) {
        return first;
    }
    const RewindAfter rewind(file.reader());
    std::string_view line;
    for (long number = 1; file.reader().next(line); ++number) {
        if (number > headerLineCount && !line.empty()) {
            first.fieldCount = countFields(line, kind);
            first.numberFields = coordinateFields(line, kind, inputType);
            break;
        }
    }
    return first;
}

// Gives one label per field of the data, however many names the header has: "E,N" with a
// fieldCount of 3 gives "E", "N" and an empty label, while surplus names are dropped.
std::vector<std::string> fieldLabels(const std::string& firstLine, int fieldCount,
                                     DelimiterKind kind, bool namesFromHeader) {
    std::vector<std::string> labels;
    std::vector<std::string_view> names;
    if (namesFromHeader) {
        splitFields(firstLine, kind, names);
    }
    for (int g = 0; g < fieldCount; ++g) {
        if (namesFromHeader) {
            const std::string_view name = g < static_cast<int>(names.size()) ? names[g] : "";
            labels.emplace_back(stripQuotes(name));
        } else {
            labels.push_back("Field " + std::to_string(g + 1));
        }
    }
    return labels;
}

// Names win over numbers, and the last matching label wins, as the loop does not stop at the
// first. With labels "Name", "Easting", "Y" and numbers in fields 1 and 2, first is 1 by name and
// second becomes 2, the first number not taken.
CoordinateListChoice guessCoordinateLists(const std::vector<std::string>& labels,
                                          const std::vector<int>& numberFields) {
    CoordinateListChoice choice;
    choice.second = labels.size() > 1 ? 1 : 0;
    for (std::size_t g = 0; g < labels.size(); ++g) {
        if (startsWithIgnoringAsciiCase(labels[g], "EAST")) {
            choice.first = static_cast<int>(g);
            choice.firstByName = true;
        } else if (startsWithIgnoringAsciiCase(labels[g], "NORTH")) {
            choice.second = static_cast<int>(g);
            choice.secondByName = true;
        }
    }
    // A list without its name takes the first number of the data that the other has not taken.
    auto firstNumberBut = [&numberFields, &labels](int taken, bool takenByName) {
        for (const int g : numberFields) {
            if (g < static_cast<int>(labels.size()) && !(takenByName && g == taken)) {
                return std::optional<int>(g);
            }
        }
        return std::optional<int>();
    };
    if (!choice.firstByName && !choice.secondByName) {
        // The numbers ascend, so checking the second against the labels covers the first too. If
        // the check fails, the starting choice stands.
        if (numberFields.size() >= 2 && numberFields[1] < static_cast<int>(labels.size())) {
            choice.first = numberFields[0];
            choice.second = numberFields[1];
        }
    } else if (!choice.firstByName) {
        if (const std::optional<int> g = firstNumberBut(choice.second, true)) {
            choice.first = *g;
        }
    } else if (!choice.secondByName) {
        if (const std::optional<int> g = firstNumberBut(choice.first, true)) {
            choice.second = *g;
        }
    }
    return choice;
}

const char* firstCoordinateLabel(CoordType inputType) {
    return isGeographic(inputType) ? "Latitude field" : "Easting field";
}

const char* secondCoordinateLabel(CoordType inputType) {
    return isGeographic(inputType) ? "Longitude field" : "Northing field";
}

// For geographic input the first list holds the latitude, which is y, so the two change places:
// lists at 1 and 2 give {2, 1}.
XYFields xyFromLists(CoordType inputType, int first, int second) {
    if (isGeographic(inputType)) {
        return {second, first};
    }
    return {first, second};
}

bool defaultSwapOutputOrder(CoordType inputType, CoordType outputType) {
    return isGeographic(inputType) != isGeographic(outputType);
}

// Six places of a decimal degree are about 0.1 m of latitude; grid coordinates are given in whole
// units.
int defaultDecimalPlaces(CoordType outputType) {
    return isGeographic(outputType) ? 6 : 0;
}

std::string suggestedOutputName(const std::string& inputPath) {
    const std::string extension = pathExtension(inputPath);
    // An empty extension has two causes. "data" has no point to remove, and cutting would take its
    // last letter, or wrap the length round for an empty path. "data." goes on to lose its point
    // and gives "data_out".
    if (extension.empty() && (inputPath.empty() || inputPath.back() != '.')) {
        return inputPath + "_out";
    }
    // The extra 1 is the point: "a/b.csv" has 7 characters, 7 - 3 - 1 keeps "a/b", and the result
    // is "a/b_out".
    return inputPath.substr(0, inputPath.size() - extension.size() - 1) + "_out";
}

}  // namespace korimba
