#pragma once

#include "geodesy/datums.h"
#include "geodesy/transverse_mercator.h"

// The Australian National Grid: Transverse Mercator in yards on Clarke 1858 with 5-degree zones,
// and the user-supplied transformation between its datum and GDA94. Grid constants as Geoscience
// Australia gives them after the National Mapping Council (1986): unit central scale factor,
// false easting 400000 yd, false northing 4915813.467 yd, first central meridian 116 degrees
// east. The grid's yard is Clarke's (the yard of the Clarke 1858 axis of 20926348 feet), not the
// international one: the false northing is the meridian distance to 34 degrees south in Clarke's
// yards plus 800000, so that the true origin, 34 degrees south on each central meridian, lies at
// 400000 E, 800000 N. The international yard would put every northing some 37 yd north.
//
// Accuracy: Redfearn's series (see transverse_mercator.h) over a zone, 2.5 degrees either side of
// the central meridian and 10 to 45 degrees south, stay within 0.27 mm of the exact Transverse
// Mercator forward and 0.36 mm inverse. The datum transformation is only as good as the user's
// parameters; the ANG datum itself is inhomogeneous, so several metres at best.

namespace korimba {

// Clarke's yard in metres (EPSG unit 9037), the unit of every ANG easting and northing.
constexpr double kClarkeYardMetres = 0.9143917962;
constexpr double kMetresToClarkeYards = 1.0 / kClarkeYardMetres;
constexpr double kAngFalseEastingYards = 400000.0;
constexpr double kAngNorthingOffsetYards = 4915813.467;

// Central meridian (degrees) of an ANG zone 1..8.
double angCentralMeridian(int angZone);

// Latitude and longitude (radians) to easting and northing (Clarke's yards) in an ANG zone 1..8,
// by Redfearn's series on Clarke 1858 with unit scale.
GridPoint angForward(int angZone, double latitudeRad, double longitudeRad);
// Easting and northing (Clarke's yards) in an ANG zone to latitude and longitude (radians).
RadianPoint angInverse(int angZone, double easting, double northing);

// Whether a parameter set takes the three-parameter route: rotations and scale all zero.
bool angUsesMolodensky(const HelmertParams& params);

// Latitude and longitude (degrees) between the ANG datum and GDA94. With rotations and scale all
// zero the three-parameter abridged Molodensky route runs, otherwise the seven-parameter one.
GeoPoint angToGda94(double latitude, double longitude, const HelmertParams& params);
GeoPoint gda94ToAng(double latitude, double longitude, const HelmertParams& params);

}  // namespace korimba
