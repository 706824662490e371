#include "geodesy/angle_text.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "text/number_text.h"

namespace korimba {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A degrees text is negative by its sign alone, so that "-0" (and even "-") keeps it.
double signOf(const LeadingInteger& g) {
    return g.negative ? -1.0 : 1.0;
}

}  // namespace

DegreesParts splitDegrees(double value, bool isLatitude) {
    DegreesParts parts;
    const double limit = isLatitude ? 90.0 : 180.0;
    const double d = std::trunc(value);
    int degrees = 0;
    if (std::isfinite(d) && d >= -limit && d <= limit) {
        degrees = static_cast<int>(d);
        const double r = (std::fabs(value) - std::fabs(d)) * 60.0;
        parts.minutes = static_cast<int>(r);
        parts.seconds = (r - parts.minutes) * 60.0;
    }
    if (degrees != 0) {
        parts.degrees = std::to_string(degrees);
    } else {
        parts.degrees = value < 0.0 ? "-0" : "0";
    }
    return parts;
}

double decimalMinutes(const DegreesParts& parts) {
    return parts.minutes + parts.seconds / 60.0;
}

namespace {

// The degrees text of the split degrees (with the sign of the value) once rounding has carried
// into them; "0" when nothing of the value is left to show.
std::string shownDegrees(const std::string& split, int carry, bool anyShown) {
    if (!anyShown) {
        return "0";
    }
    const bool negative = !split.empty() && split[0] == '-';
    const LeadingInteger g = scanLeadingInteger(split);
    const int magnitude = static_cast<int>(std::fabs(g.value)) + carry;
    return (negative ? "-" : "") + std::to_string(magnitude);
}

// A carry beyond +-90 (latitude) or +-180 (longitude) degrees makes a value out of range, which
// shows as zero, as splitDegrees has it for whole degrees beyond the range.
bool carriedOutOfRange(const std::string& split, int carry, bool isLatitude) {
    const double magnitude = std::fabs(scanLeadingInteger(split).value) + carry;
    return magnitude > (isLatitude ? 90.0 : 180.0);
}

}  // namespace

DegreesParts roundedDms(double value, bool isLatitude, int secondsDecimals) {
    DegreesParts p = splitDegrees(value, isLatitude);
    p.seconds = roundDecimals(p.seconds, secondsDecimals);
    int carry = 0;
    if (p.seconds >= 60.0) {
        p.seconds -= 60.0;
        ++p.minutes;
    }
    if (p.minutes >= 60) {
        p.minutes -= 60;
        carry = 1;
    }
    if (carriedOutOfRange(p.degrees, carry, isLatitude)) {
        return DegreesParts{"0", 0, 0.0};
    }
    const bool anyShown = p.seconds != 0.0 || p.minutes != 0 || carry != 0 ||
                          scanLeadingInteger(p.degrees).value != 0.0;
    p.degrees = shownDegrees(p.degrees, carry, anyShown);
    p.seconds = std::fabs(p.seconds);  // never "-0"
    return p;
}

DegreesMinutes roundedDm(double value, bool isLatitude, int minutesDecimals) {
    const DegreesParts p = splitDegrees(value, isLatitude);
    DegreesMinutes m;
    m.minutes = roundDecimals(decimalMinutes(p), minutesDecimals);
    int carry = 0;
    if (m.minutes >= 60.0) {
        m.minutes -= 60.0;
        carry = 1;
    }
    if (carriedOutOfRange(p.degrees, carry, isLatitude)) {
        return DegreesMinutes{"0", 0.0};
    }
    const bool anyShown =
        m.minutes != 0.0 || carry != 0 || scanLeadingInteger(p.degrees).value != 0.0;
    m.degrees = shownDegrees(p.degrees, carry, anyShown);
    m.minutes = std::fabs(m.minutes);
    return m;
}

double dmsToDegrees(const std::string& degreesText, int minutes, double seconds) {
    const LeadingInteger g = scanLeadingInteger(degreesText);
    return (std::fabs(g.value) + minutes / 60.0 + seconds / 3600.0) * signOf(g);
}

double dmToDegrees(const std::string& degreesText, double minutes) {
    const LeadingInteger g = scanLeadingInteger(degreesText);
    return (std::fabs(g.value) + minutes / 60.0) * signOf(g);
}

double roundDecimals(double value, int decimals) {
    const double p = std::pow(10.0, decimals);
    const double scaled = std::fabs(value) * p + 0.5;
    // Beyond 2^63 (or not finite) a value has no fractional digits left to round.
    if (!(scaled < 9.2e18)) {
        return value;
    }
    const auto k = static_cast<std::int64_t>(scaled);
    const double result = static_cast<double>(k) / p;
    return value < 0.0 ? -result : result;
}

std::string trimLeadingSpace(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i])) {
        ++i;
    }
    return text.substr(i);
}

}  // namespace korimba
