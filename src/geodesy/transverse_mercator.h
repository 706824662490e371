#pragma once

#include "geodesy/datums.h"

// Grid projections: the projection object built for one datum, zone and hemisphere, the two
// conversions that dispatch on its kind, and Redfearn's Transverse Mercator series.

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

// Central scale factors.
constexpr double kUtmScaleFactor = 0.9996;
constexpr double kIsgScaleFactor = 0.99994;
constexpr double kSouthernFalseNorthing = 10000000.0;  // metres

// Fills the projection of a datum. NZGD2000 always uses its own meridian (173 degrees); the
// hemisphere changes only the false northing of the UTM-type datums.
GridProjection makeProjection(DatumId datum, int zone, bool southern, int angZone,
                              const HelmertParams& angParams, int isgSubZone);

// The 6-degree UTM zone of a longitude (degrees), 1 to 60: longitudes 150 to just under 156 give
// zone 56, -3 gives 30 and -6 exactly gives 29.
int utmZoneForLongitude(double longitude);

// Central meridian in degrees of a Transverse Mercator or Integrated Survey Grid projection.
double centralMeridianOf(const GridProjection& projection);
// Central scale factor of a Transverse Mercator or Integrated Survey Grid projection.
double scaleFactorOf(const GridProjection& projection);

// Longitude and latitude (degrees) to easting and northing (grid units).
GridPoint geoToGrid(const GridProjection& projection, double longitude, double latitude);
// Easting and northing (grid units) to longitude and latitude (degrees).
GeoPoint gridToGeo(const GridProjection& projection, double easting, double northing);

// Parameters of one Transverse Mercator zone as the series need them.
struct TmZone {
    double a;                   // metres
    double e2;                  // squared eccentricity
    double k0;                  // central scale factor
    double centralMeridianDeg;  // degrees
    double falseEasting;        // metres
    double falseNorthing;       // metres
};

// Latitude and longitude in radians.
struct RadianPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

// Meridian distance (metres) from the equator to latitude phi (radians).
double meridianDistance(double e2, double a, double latitudeRad);

// Redfearn's series: latitude and longitude in radians to easting and northing in metres.
GridPoint tmForward(const TmZone& zone, double latitudeRad, double longitudeRad);
// Redfearn's inverse series: easting and northing in metres to latitude and longitude in radians.
RadianPoint tmInverse(const TmZone& zone, double easting, double northing);

// Steps shared with the Australian National Grid: foot-point latitude and the inverse series for
// an easting and northing already reduced to the central meridian and scale (metres). Returns the
// latitude (radians) and the longitude difference from the central meridian (radians).
struct TmInverseSeries {
    double latitude;
    double omega;
};
TmInverseSeries tmInverseSeries(double a, double e2, double eastingPrime, double northingPrime);

// The series' own degree factor used when the longitude is put back together.
constexpr double kTmDegreesPerRadian = 57.295779514;

}  // namespace korimba
