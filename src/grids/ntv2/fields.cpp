// Names, GS_TYPE and sub-grid geometry, read the same way from both file forms.

#include <cmath>

#include "grids/ntv2/internal.h"

namespace korimba::ntv2_internal {
namespace {

constexpr double kMaxLatitude = 90.0;
constexpr double kMaxLongitude = 360.0;
constexpr double kEdgeMargin = 1e-9;
constexpr double kMinStep = 1e-7;
constexpr double kMaxStep = 360.0;
// Node counts are 32-bit in the file, so neither rows nor columns can exceed it.
constexpr double kMaxRowsOrColumns = 2147483647.0;

bool isUpperOrBlankOrUnderscore(unsigned char c) {
    return c == ' ' || c == '_' || (c >= 'A' && c <= 'Z');
}

// Rounds halves away from zero.
double roundHalfAway(double v) {
    return v < 0.0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

}  // namespace

std::string normaliseField(const unsigned char* bytes, bool isGsType, unsigned& flags) {
    std::string out(8, ' ');
    for (int i = 0; i < 8; ++i) {
        const unsigned char c = bytes[i];
        if (c < 32 || c > 127) {
            flags |= kNTv2FlagNonPrintable;
            break;
        }
        if (isUpperOrBlankOrUnderscore(c)) {
            out[i] = static_cast<char>(c);
        } else if (!isGsType) {
            out[i] = static_cast<char>(c);
        } else if (c >= 'a' && c <= 'z') {
            out[i] = asciiUpper(static_cast<char>(c));
            flags |= kNTv2FlagLowercaseGsType;
        } else {
            flags |= kNTv2FlagBadGsTypeChar;
            break;
        }
    }
    return out;
}

bool setUnits(NTv2Grid& grid, const std::string& gsType) {
    grid.gsType = gsType;
    if (gsType == "SECONDS ") {
        grid.degreesPerUnit = 0.0002777777777777778;
        grid.secondsPerUnit = 1.0;
    } else if (gsType == "MINUTES ") {
        grid.degreesPerUnit = 0.016666666666666666;
        grid.secondsPerUnit = 60.0;
    } else if (gsType == "DEGREES ") {
        grid.degreesPerUnit = 1.0;
        grid.secondsPerUnit = 3600.0;
    } else {
        return false;
    }
    return true;
}

int fillGeometry(NTv2SubGrid& s, const double header[6], double degreesPerUnit) {
    s.south = header[0] * degreesPerUnit;
    s.north = header[1] * degreesPerUnit;
    s.east = -header[2] * degreesPerUnit;
    s.west = -header[3] * degreesPerUnit;
    s.latStep = header[4] * degreesPerUnit;
    s.lonStep = header[5] * degreesPerUnit;
    // Latitudes lie on the globe and longitudes within a turn either way of Greenwich (files
    // count them from -180 to 180 or from 0 to 360, positive west); the margin takes the rounding
    // of an edge written in seconds or minutes.
    for (double v : {s.south, s.north}) {
        if (!(std::fabs(v) <= kMaxLatitude + kEdgeMargin)) {
            return kNTv2InvalidExtent;
        }
    }
    for (double v : {s.east, s.west}) {
        if (!(std::fabs(v) <= kMaxLongitude + kEdgeMargin)) {
            return kNTv2InvalidExtent;
        }
    }
    // A step below a ten-millionth of a degree (about a centimetre) is no survey grid, and nodes
    // so close that the edge tolerance of the lookups spans many of them cannot be told apart;
    // a step above a whole turn puts every point of the globe in the fringe of one node.
    for (double step : {s.latStep, s.lonStep}) {
        if (!(step >= kMinStep && step <= kMaxStep)) {
            return kNTv2InvalidDelta;
        }
    }
    if (s.north < s.south || s.east < s.west) {
        return kNTv2InvalidExtent;
    }
    const double rows = roundHalfAway((s.north - s.south) / s.latStep) + 1.0;
    const double columns = roundHalfAway((s.east - s.west) / s.lonStep) + 1.0;
    if (rows > kMaxRowsOrColumns || columns > kMaxRowsOrColumns) {
        return kNTv2InvalidExtent;
    }
    // A sub-grid's nodes are rows x columns records. GS_COUNT may announce more (they are
    // skipped) but never fewer: the missing nodes would have to be invented.
    if (!(rows * columns <= static_cast<double>(s.nodeCount))) {
        return kNTv2InvalidGsCount;
    }
    s.rows = static_cast<int>(rows);
    s.columns = static_cast<int>(columns);
    return kNTv2Ok;
}

}  // namespace korimba::ntv2_internal
