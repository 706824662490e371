#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/datums.h"
#include "text/tokens.h"

// The delimited text files of points that the file conversion reads: lines, fields split by a
// comma, a pipe or runs of blanks, and double-quoted fields (the numbers and angles of fields are
// read by conversion/point_text.h). Lines may be of any length. Nothing here opens a file.

namespace korimba {

// In the order of the "Type of file" list.
enum class DelimiterKind { Comma = 0, Space = 1, Pipe = 2 };

inline const std::array<const char*, 3> kDelimiterKindTexts = {"Comma delimited", "Space delimited",
                                                               "Pipe delimited"};

// "," for Comma, "|" for Pipe, " " for Space: the delimiter of Comma and Pipe lines, and the
// separator the fields of converted lines are written with.
char outputSeparator(DelimiterKind kind);

// The line without its line end: a final carriage return or line feed removed, and then once
// more.
inline std::string_view withoutLineEnd(std::string_view line) {
    for (int k = 0; k < 2; ++k) {
        if (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.remove_suffix(1);
        }
    }
    return line;
}

// Field n (from 0) of a line; empty text for a field the line does not have.
// Comma and Pipe: fields are separated by the delimiters that lie outside double quotes (each
// double quote of the line, from its start, turns quoting on or off). A field comes back as it
// stands in the line, quotes included, so a quoted text with a delimiter inside is one field, and
// the fields joined by the delimiter give the line back. An empty field between two delimiters,
// or after a final one, is empty text.
// Space: fields are the runs of characters other than space and tab; double quotes are ordinary
// characters.
std::string_view extractField(std::string_view line, int n, DelimiterKind kind);

// Comma and Pipe: one more than the number of delimiters outside double quotes (an empty line
// has one field). Space: the number of blank-separated runs.
int countFields(std::string_view line, DelimiterKind kind);

// Every field of the line at once, in order (countFields of them): field i is
// extractField(line, i, kind). The views point into line.
void splitFields(std::string_view line, DelimiterKind kind, std::vector<std::string_view>& fields);

// Where a field lies in its line: [begin, end), or nowhere (a field the line does not have).
struct FieldBounds {
    static constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
    std::size_t begin = kNowhere;
    std::size_t end = kNowhere;

    bool found() const { return begin != kNowhere; }
    // The field's text, empty when the line does not have it (as extractField gives it).
    std::string_view in(std::string_view line) const {
        return found() ? line.substr(begin, end - begin) : std::string_view();
    }
};

// The few fields a conversion reads, found in one pass with nothing stored for the others:
// bounds[k] is where field wanted[k] (from 0; a negative number wants none) lies in the line,
// as splitFields splits it. Returns the line's number of fields, countFields of it.
int locateFields(std::string_view line, DelimiterKind kind, const int* wanted, FieldBounds* bounds,
                 int count);

}  // namespace korimba
