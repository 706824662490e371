#pragma once

#include "geodesy/datums.h"

// The New Zealand Map Grid: the conformal complex-polynomial grid of NZGD49 (International 1924).

namespace korimba {

constexpr double kNzmgSemiMajorAxis = 6378388.0;
constexpr double kNzmgOriginLatitude = -41.0;
constexpr double kNzmgOriginLongitude = 173.0;
constexpr double kNzmgFalseEastingM = 2510000.0;
constexpr double kNzmgFalseNorthingM = 6023150.0;

// Latitude and longitude (degrees; the latitude taken as southern) to easting and northing (m).
GridPoint nzmgForward(double latitude, double longitude);
// Easting and northing (metres) to latitude (south, negative) and longitude in degrees.
GeoPoint nzmgInverse(double easting, double northing);

}  // namespace korimba
