#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/datums.h"

// The delimited text files of points that the file conversion reads: lines, fields split by a
// comma, a pipe or runs of blanks, double-quoted fields, and the numbers and angles read from
// fields. Lines may be of any length. Nothing here opens a file.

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
std::string_view withoutLineEnd(std::string_view line);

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

// The text without a leading double quote, and then without a trailing one: each is removed
// whether or not the other was there.
std::string_view stripQuotes(std::string_view text);

// The number in a field: only the characters 0-9, "+", "-", ".", "E" and "e" are kept, in order,
// and their longest leading decimal number is read as C's strtod reads it ("151.25E" gives
// 151.25, "E151.25" and a field without digits give 0, a thousands separator inside a quoted
// field is dropped). A field that keeps more than kMaxNumberFieldLength characters is no number
// the program can use: it reads as NaN, which every range check refuses.
constexpr std::size_t kMaxNumberFieldLength = 255;
double parseNumberField(std::string_view text);

// A coordinate field of the input coordinate type, in degrees (or grid units):
// degrees-minutes-seconds as "D M S" and degrees-minutes as "D M" split at spaces (a run of
// spaces counts as one; the sign comes from the degrees text; missing parts read as 0; minutes
// of "D M S" are whole, any fraction dropped); eastings, northings and decimal degrees as
// parseNumberField reads them. Blanks and double quotes around the field are ignored.
// A hemisphere letter at the start or the end of the field sets the sign: S and W negative, N
// and E positive ("33.86S" is -33.86, "E151.25" is 151.25); a unit after the number is ignored
// ("334567m"). A field that is no coordinate reads as NaN, which every range check refuses:
// one without a digit ("", "-", "N/A"), one whose number has no valid start ("--1"), one that
// begins with a letter other than a hemisphere letter ("P11"), a sign together with a hemisphere
// letter ("-33.86S"), two hemisphere letters, and a value beyond the range of a double ("1e400").
double parseCoordinateField(std::string_view text, CoordType inputType);

}  // namespace korimba
