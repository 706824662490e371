#pragma once

#include <string>

// Degrees-minutes-seconds and degrees-minutes forms of an angle, and the display rounding rule.

namespace korimba {

// Whole degrees as text (a minus sign also for values between -1 and 0: "-0"), whole minutes and
// seconds. Minutes and seconds carry no sign.
struct DegreesParts {
    std::string degrees;
    int minutes = 0;
    double seconds = 0.0;
};

// Splits decimal degrees into its parts. Degrees beyond +-90 (latitude) or +-180 (longitude)
// give zero degrees, minutes and seconds.
DegreesParts splitDegrees(double value, bool isLatitude);

// Decimal minutes of the degrees-minutes form: whole minutes plus the unrounded seconds / 60.
double decimalMinutes(const DegreesParts& parts);

// Degrees text (its leading integer; a leading "-" makes "-0" negative), whole minutes and
// seconds to decimal degrees.
double dmsToDegrees(const std::string& degreesText, int minutes, double seconds);
// Degrees text and decimal minutes to decimal degrees.
double dmToDegrees(const std::string& degreesText, double minutes);

// Rounds to n decimals, halves away from zero.
double roundDecimals(double value, int decimals);

// The text without its leading white space.
std::string trimLeadingSpace(const std::string& text);

}  // namespace korimba
