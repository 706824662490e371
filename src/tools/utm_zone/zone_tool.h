#pragma once

// The 60 zones of the Universal Transverse Mercator system, each 6 degrees of longitude wide,
// numbered eastwards from longitude -180: the zone that contains a longitude and the longitudes
// that bound a zone.

namespace korimba {

constexpr int kFirstUtmZone = 1;
constexpr int kLastUtmZone = 60;

// The zone (1 to 60) containing a longitude in degrees: the whole part of (longitude + 180) / 6,
// plus one, the sum formed in double precision. A zone boundary belongs to the zone east of it
// (6 is in zone 32, -6 in zone 30, and 5.999999999999999, whose sum with 180 rounds to 186, in
// zone 32), except 180, which is in zone 60; longitudes west of -180 give zone 1 and east of 180
// zone 60; a longitude that is not a number counts as 0.
int utmZoneContaining(double longitude);

// The west edge, east edge and central meridian of a zone, whole degrees.
struct ZoneLongitudes {
    int west = 0;
    int east = 0;
    int centralMeridian = 0;
};
ZoneLongitudes zoneLongitudes(int zone);

}  // namespace korimba
