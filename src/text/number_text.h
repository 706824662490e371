#pragma once

#include <string>
#include <string_view>

// Numbers to text and back with a point as the decimal separator, whatever the locale.

namespace korimba {

// Fixed notation with the given decimals, as C's "%.*f".
std::string formatFixed(double value, int decimals);
// Up to 15 significant digits without trailing zeros, as C's "%.15g".
std::string formatG15(double value);

// The whole text (blanks around it and a leading "+" allowed) as a finite decimal number or an
// integer; false, with value untouched, otherwise.
bool parseDecimal(const std::string& text, double& value);
bool parseInteger(const std::string& text, int& value);

// A text that is not a number yet but could still become one as more is typed: empty, a sign,
// a point, or a number whose exponent is still missing ("1e", "1e-"). Integers: empty or a sign.
bool isUnfinishedDecimal(const std::string& text);
bool isUnfinishedInteger(const std::string& text);

// The number at the start of a text by the C library's rule (leading white space, sign, the
// longest valid prefix); 0 when there is none, and 0 beyond the range of a double.
double parseNumberPrefix(const std::string& text);
// The same, except that a number beyond the range of a double gives the C library's strtod
// value: infinity with its sign, or the value nearest zero.
double leadingDecimal(std::string_view text);

// The integer at the start of a text by the C library's rule: white space (as C's isspace in the
// "C" locale) skipped, an optional sign, then decimal digits; whatever follows is ignored.
struct LeadingInteger {
    double value = 0.0;     // the digits' value with the sign; 0 without digits
    bool negative = false;  // a "-" was seen, digits or not, so that "-0" and "-" are negative
    bool digits = false;    // at least one digit was seen
};
LeadingInteger scanLeadingInteger(const std::string& text);

// The leading integer as strtol gives it, saturated at the limits of an int; 0 without digits.
int leadingInt(const std::string& text);

}  // namespace korimba
