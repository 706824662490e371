#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/datums.h"

// The texts of coordinates, read and written the one way each front end needs, and only here:
// the window's fields, korimba-convert's standard input, a pasted text and the fields of a
// delimited file are read by their named leniency; numbers are written by the rounding rule the
// caller names. Locale-free: the decimal separator is always a point.
//
// One overflow rule holds for every reader: a value that is not finite ("1e400", "inf") is
// refused, whatever the leniency.

namespace korimba {

enum class NumberLeniency {
    // The whole text is the number, blanks around it and a leading "+" allowed: the window's
    // fields and korimba-convert's standard input. Anything else is refused.
    StrictField,
    // The number at the start of a pasted token by the C library's strtod rule (white space, a
    // sign, the longest valid decimal prefix; whatever follows is ignored); 0 when the token
    // begins with no number.
    PasteToken,
    // A field of a delimited file: only 0-9, "+", "-", ".", "E" and "e" are kept, in order, and
    // their longest leading decimal number is read as strtod reads it ("151.25E" gives 151.25, a
    // thousands separator inside a quoted field is dropped); 0 when nothing is kept or nothing
    // kept begins a number ("E151.25"). A field that keeps more than kMaxNumberFieldLength
    // characters is no number the program can use and is refused.
    FileField,
};

constexpr std::size_t kMaxNumberFieldLength = 255;

// The number of a text by the leniency; none when it is refused.
std::optional<double> readNumber(std::string_view text, NumberLeniency leniency);

// An integer text by the leniency: StrictField takes the whole text (blanks and a leading "+"
// allowed) as a decimal int; PasteToken and FileField take the leading integer as strtol does
// (white space, a sign, decimal digits), saturated at the limits of an int, and 0 without digits.
std::optional<int> readInteger(std::string_view text, NumberLeniency leniency);

// A degrees text of the DMS and DM forms (the sign lives in it, so that "-0" is negative): an
// optional sign and one to three decimal digits, nothing else. korimba-convert's standard input.
bool isDegreesText(std::string_view text);

// The parts of a degrees-minutes-seconds or degrees-minutes text, already split: the degrees
// text, the minutes and (DMS only) the seconds.
struct AngleTexts {
    std::string_view degrees;
    std::string_view minutes;
    std::string_view seconds;
};

// The part of an angle text that was refused.
enum class AnglePart { Degrees, Minutes, Seconds };

struct AngleReading {
    std::optional<double> degrees;  // decimal degrees, none when a part is refused
    AnglePart refused = AnglePart::Degrees;
};

// The one angle reader of the DMS (form DegMinSec) and DM (form DegMin) texts, to decimal
// degrees with the sign of the degrees text (|g| + m/60 + s/3600, g its leading integer).
// StrictField: the degrees a degrees text (isDegreesText), DMS minutes an integer from 0 to 59,
// seconds and DM minutes a number from 0 to 60; an empty part is refused. PasteToken and FileField:
// each part as the C library reads it (DMS minutes by strtol, the others by strtod), a missing
// part 0; FileField also refuses a part that does not begin with a number (an optional sign,
// then digits or a point and a digit). A result that is not finite is refused as the degrees.
AngleReading readAngle(const AngleTexts& parts, CoordType form, NumberLeniency leniency);

// One angle of korimba-convert's standard input in the DMS (form DegMinSec) or DM (form DegMin)
// form, as people write it, read from position from of a line (blanks before it skipped): the
// parts separated by blanks or each followed by its symbol (degrees by "°", minutes by "′" or
// "'", seconds by "″", '"' or "''"), every part of the form present, and a hemisphere letter
// before the degrees or after the last part, attached or after a blank: N or S for a latitude,
// E or W for a longitude (either case; S and W negative). "-33 52 10.5", "33°52′10.5″S" and
// "S 33 52 10.5" are one latitude. A letter is only a hemisphere letter when no other letter
// touches it ("East" is a word). The parts are read by readAngle's StrictField rule.
enum class WrittenAngleFault {
    None,
    Shape,          // a part is missing, or a symbol is out of place
    Part,           // readAngle refused a part
    SignAndLetter,  // a sign together with a hemisphere letter
    WrongLetter,    // E or W on a latitude, N or S on a longitude
};

struct WrittenAngle {
    std::optional<double> degrees;  // decimal degrees, none when refused
    WrittenAngleFault fault = WrittenAngleFault::None;
    AnglePart part = AnglePart::Degrees;  // the part refused, with WrittenAngleFault::Part
    std::size_t end = 0;                  // where the angle ends in the line
};

WrittenAngle readWrittenAngle(std::string_view line, std::size_t from, CoordType form,
                              bool isLatitude);

// Appends the angle in the symbol form of korimba-convert's --dms-style symbols, rounded as
// roundedDms (DegMinSec, decimals of the seconds) or roundedDm (DegMin, decimals of the minutes)
// round it: unsigned degrees, then minutes and seconds of two integer digits, each with its
// symbol, then the hemisphere letter (N or E for zero): "33°52′04.12300″S", "151°12.5000000′E".
void appendSymbolAngle(std::string& out, double degrees, bool isLatitude, CoordType form,
                       int decimals);

// A coordinate field of a delimited file for the input coordinate type, in degrees or grid
// units: degrees-minutes-seconds as "D M S" and degrees-minutes as "D M" split at spaces (a run
// of spaces counts as one; missing parts read as 0; minutes of "D M S" are whole, any fraction
// dropped); eastings, northings and decimal degrees as a FileField number. Blanks and double
// quotes around the field are ignored. A hemisphere letter at the start or the end of the field
// sets the sign: S and W negative, N and E positive ("33.86S" is -33.86, "E151.25" is 151.25); a
// unit after the number is ignored ("334567m"). None for a field that is no coordinate: one
// without a digit ("", "-", "N/A"), one whose number has no valid start ("--1"), one that begins
// with a letter other than a hemisphere letter ("P11"), a sign together with a hemisphere letter
// ("-33.86S"), two hemisphere letters, and a value that is not finite ("1e400").
std::optional<double> readFileCoordinate(std::string_view text, CoordType inputType);

// The value of a plain decimal text ("-6250001.415": an optional sign, digits and at most one
// point, nothing else) where it reads exactly from its digits (at most 19 of them, their integer
// at most 2^53); false for any other text. readFileCoordinate of an easting, a northing or
// decimal degrees, and readNumber's FileField, give such a text this very value: a reader of
// many fields tries this first, and them for the rest.
bool readExactDecimal(std::string_view text, double& value);

// How a number is rounded and written.
enum class TextRounding {
    // The window's fields: the value rounded to the decimals by the display rule (halves away
    // from zero), written with "%.15g" (no trailing zeros); decimals kAsItStands writes the
    // value unrounded. A value that is zero, or rounds to -0, is written "0".
    WindowG15,
    // The window's Copy of eastings and northings: rounded the same way, then written with
    // exactly the decimals ("%.*f"), zero without a sign.
    WindowFixed,
    // The C library's "%.*f" of the binary value: correctly rounded from the exact value of the
    // double, so a tie such as -33.125 at 2 decimals gives "-33.12". korimba-convert, in both
    // of its modes, and the file conversion engine.
    BinaryFixed,
};

constexpr int kAsItStands = -1;

// The text of a number by the rule, with the decimals (0 to 15 for the fixed rules).
std::string numberText(double value, int decimals, TextRounding rounding);

// The same, written into a buffer of at least kNumberTextCapacity characters; returns the
// length. For writers of many numbers (the file engine).
constexpr std::size_t kNumberTextCapacity = 400;
std::size_t writeNumberText(char* buffer, double value, int decimals, TextRounding rounding);

}  // namespace korimba
