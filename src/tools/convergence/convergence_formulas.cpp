#include "tools/convergence/convergence_formulas.h"

#include <algorithm>
#include <cmath>

#include "geodesy/constants.h"
#include "geodesy/transverse_mercator.h"
#include "text/number_text.h"

namespace korimba {

namespace {

constexpr int kZoneCount = 60;
constexpr double kZoneWidthDegrees = 6.0;
constexpr double kUtmFalseEastingMetres = 500000.0;
// 2 R^2 k0 (square metres) for a radius of curvature R of about 6377 km: the grid scale factor
// grows by the square of the distance from the central meridian divided by this. The divisor is
// the tool's own defining constant, kept as it stands (the reciprocal of 1.23e-14 to 1e-10 of
// itself), since the eighth decimal shown turns on it.
constexpr double kScaleGrowthDivisorSquareMetres = 81300813017479.94;
// The mean earth radius (metres) of the height reduction.
constexpr double kElevationRadiusMetres = 6365314.378;

const char* const kDegreeSign = "\xC2\xB0";

// A fixed-point text without the sign of a value that shows as zero ("-0.000" -> "0.000").
std::string unsignedZero(std::string text) {
    if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

// |value| (degrees, at most 90) in whole units of which there are unitsPerDegree to the degree,
// rounded half away from zero.
long long scaledMagnitude(double value, long long unitsPerDegree) {
    return static_cast<long long>(
        std::floor(std::fabs(value) * static_cast<double>(unitsPerDegree) + 0.5));
}

}  // namespace

int convergenceZone(double longitude) {
    // The whole part of (longitude + 180) / 6, plus one.
    const double q = std::trunc((longitude + 180.0) / -kZoneWidthDegrees);
    if (!(q <= 0.0)) {
        return 1;
    }
    return static_cast<int>(std::min(1.0 - q, static_cast<double>(kZoneCount)));
}

GridConvergence gridConvergence(double latitude, double longitude) {
    GridConvergence c;
    c.zone = convergenceZone(longitude);
    c.centralMeridian = (c.zone - 1) * 6 - 180 + 3;  // the middle of the zone's 6 degrees
    // The spherical closed form of the convergence, tan(gamma) = -sin(phi) tan(omega).
    const double omega = (longitude - c.centralMeridian) * kDegToRad;
    c.convergence = std::atan(-std::sin(latitude * kDegToRad) * std::tan(omega)) * kRadToDeg;
    return c;
}

ConvergenceTexts convergenceTexts(const GridConvergence& c) {
    ConvergenceTexts t;
    t.zone = std::to_string(c.zone);
    t.centralMeridian = std::to_string(c.centralMeridian) + kDegreeSign;

    // Degrees, minutes and seconds to 1e-4 seconds, rounded as a whole so that the parts carry.
    constexpr long long kUnitsPerMinute = 60 * 10000;
    constexpr long long kUnitsPerDegree = 60 * kUnitsPerMinute;
    const long long s4 = scaledMagnitude(c.convergence, kUnitsPerDegree);
    t.dms = std::string(c.convergence < 0.0 && s4 != 0 ? "-" : "") +
            std::to_string(s4 / kUnitsPerDegree) + kDegreeSign + " " +
            std::to_string(s4 / kUnitsPerMinute % 60) + "' " +
            formatFixed(static_cast<double>(s4 % kUnitsPerMinute) / 10000.0, 4) + "\"";

    // Degrees and decimal minutes to 1e-6 minutes, the same way.
    constexpr long long kMillionthsPerDegree = 60 * 1000000;
    const long long m6 = scaledMagnitude(c.convergence, kMillionthsPerDegree);
    t.dm = std::string(c.convergence < 0.0 && m6 != 0 ? "-" : "") +
           std::to_string(m6 / kMillionthsPerDegree) + kDegreeSign + " " +
           formatFixed(static_cast<double>(m6 % kMillionthsPerDegree) / 1e6, 6) + "'";

    t.decimalDegrees = unsignedZero(formatFixed(c.convergence, 8));
    return t;
}

PointScaleFactors pointScaleFactor(double easting, double height) {
    PointScaleFactors f;
    const double fromCentre = easting - kUtmFalseEastingMetres;
    // k = k0 + E'^2 / (2 R^2 k0), the first term of Redfearn's series in grid coordinates.
    f.grid = fromCentre * fromCentre / kScaleGrowthDivisorSquareMetres + kUtmScaleFactor;
    f.elevation = kElevationRadiusMetres / (height + kElevationRadiusMetres);
    f.combined = f.elevation * f.grid;
    f.inverseCombined = 1.0 / f.combined;
    return f;
}

}  // namespace korimba
