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

// The degrees-minutes-seconds form as it is shown: the seconds rounded to secondsDecimals (halves
// away from zero), and a rounding that reaches 60 seconds carried into the minutes, and 60
// minutes into the degrees, so that no part reads 60 ("152 59 60" is "153 0 0"). A value whose
// every shown part is zero has the degrees text "0", without a sign; so has one that the carry
// takes beyond +-90 (latitude) or +-180 (longitude) degrees, as splitDegrees has it.
DegreesParts roundedDms(double value, bool isLatitude, int secondsDecimals);

// The degrees-minutes form as it is shown: degrees text and decimal minutes rounded to
// minutesDecimals, carried in the same way.
struct DegreesMinutes {
    std::string degrees;
    double minutes = 0.0;
};
DegreesMinutes roundedDm(double value, bool isLatitude, int minutesDecimals);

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
