#include "tools/utm_zone/zone_tool.h"

#include <algorithm>
#include <cmath>

namespace korimba {

namespace {
constexpr int kZoneWidthDeg = 6;
constexpr int kWestEdgeOfZone1Deg = -180;
}  // namespace

int utmZoneContaining(double longitude) {
    if (std::isnan(longitude)) {
        longitude = 0.0;
    }
    // The tool's own rule: one minus (longitude + 180) / -6 truncated towards zero, taken in
    // double precision as it stands, then held to the 60 zones.
    const double zone =
        1.0 - std::trunc((longitude - kWestEdgeOfZone1Deg) / -static_cast<double>(kZoneWidthDeg));
    return static_cast<int>(
        std::clamp(zone, static_cast<double>(kFirstUtmZone), static_cast<double>(kLastUtmZone)));
}

ZoneLongitudes zoneLongitudes(int zone) {
    ZoneLongitudes z;
    z.west = (zone - 1) * kZoneWidthDeg + kWestEdgeOfZone1Deg;
    z.east = z.west + kZoneWidthDeg;
    z.centralMeridian = z.west + kZoneWidthDeg / 2;
    return z;
}

}  // namespace korimba
