#pragma once

#include "geodesy/datums.h"

// The grid projection of a datum: the object built for one datum, zone and hemisphere, and the
// two conversions that dispatch on its kind to Redfearn's Transverse Mercator series (UTM-type
// grids, the NSW Integrated Survey Grid, NZTM), the Australian National Grid (yards) or the New
// Zealand Map Grid. Degrees in, grid units out (metres; yards on the Australian National Grid).

namespace korimba {

enum class ProjectionKind : int {
    TransverseMercator = 0,
    NewZealandMapGrid = 1,
    AustralianNationalGrid = 2,
    IntegratedSurveyGrid = 3,
};

struct GridProjection {
    ProjectionKind kind = ProjectionKind::TransverseMercator;
    int ellipsoidIndex = 0;        // into the projection ellipsoid table
    int zone = 0;                  // 0 means centralMeridian applies
    int isgSubZone = 1;            // 1..3, Integrated Survey Grid only
    double falseEasting = 0.0;     // metres
    double falseNorthing = 0.0;    // metres
    double centralMeridian = 0.0;  // degrees, used only when zone is 0
    int angZone = 8;               // 1..8, Australian National Grid only
    HelmertParams angParams;       // Australian National Grid only
    double a = 0.0;                // semi-major axis, metres
    double e2 = 0.0;               // squared eccentricity
};

// Fills the projection of a datum. NZGD2000 always uses its own meridian (173 degrees); the
// hemisphere changes only the false northing of the UTM-type datums.
GridProjection makeProjection(DatumId datum, int zone, bool southern, int angZone,
                              const HelmertParams& angParams, int isgSubZone);

// Central meridian in degrees of a Transverse Mercator or Integrated Survey Grid projection.
double centralMeridianOf(const GridProjection& projection);
// Central scale factor of a Transverse Mercator or Integrated Survey Grid projection.
double scaleFactorOf(const GridProjection& projection);

// Latitude and longitude (degrees) to easting and northing (grid units).
GridPoint geoToGrid(const GridProjection& projection, double latitude, double longitude);
// Easting and northing (grid units) to latitude and longitude (degrees).
GeoPoint gridToGeo(const GridProjection& projection, double easting, double northing);

}  // namespace korimba
