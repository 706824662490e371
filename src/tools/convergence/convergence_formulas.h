#pragma once

#include <string>

// Grid convergence and point scale factor on a 6-degree UTM-type grid, by short closed formulas
// that need no ellipsoid, so that they serve the numbers of any datum alike.
//
// Accuracy, against the exact Transverse Mercator on GRS80 (PROJ's proj_factors) up to 3 degrees
// from the central meridian: the convergence is within 0.00002 degrees (0.06") at any latitude,
// being the spherical form of Redfearn's first two terms; the grid scale factor, which uses one
// fixed radius of curvature, is within 1e-6 from 40 to 45 degrees of latitude, 3.3e-6 at 30 and
// 9.1e-6 at the equator, the larger errors at the zone edge.

namespace korimba {

// The convergence of a latitude and longitude (degrees, south and west negative): the UTM zone
// (1 to 60; a zone boundary belongs to the zone east of it, and 180 degrees to zone 60), its
// central meridian (degrees) and the angle between true north and grid north (degrees, with the
// sign of the GDA technical manual's series: negative west of the central meridian in the
// southern hemisphere; PROJ's meridian convergence has the opposite sign).
struct GridConvergence {
    int zone = 0;
    int centralMeridian = 0;
    double convergence = 0.0;
};
GridConvergence gridConvergence(double latitude, double longitude);

// The zone of a longitude (degrees) as above; longitudes beyond +-180 give zone 1 or 60.
int convergenceZone(double longitude);

// The texts of a convergence as gridConvergence gives it (the angle within +-90 degrees): zone
// "56", central meridian "153°", the angle as degrees-minutes-seconds "-0° 32' 40.8406\""
// (seconds to 4 decimals), as degrees-minutes "-0° 32.680676'" (minutes to 6 decimals) and as
// decimal degrees "-0.54467794" (8 decimals). The rounded parts carry, so that no part reads 60;
// an angle that rounds to zero has no sign. The degree sign is UTF-8.
struct ConvergenceTexts {
    std::string zone;
    std::string centralMeridian;
    std::string dms;
    std::string dm;
    std::string decimalDegrees;
};
ConvergenceTexts convergenceTexts(const GridConvergence& c);

// Point scale factor of an easting (metres on a UTM-type grid: central scale 0.9996, false
// easting 500000 m) and an ellipsoidal height (metres): the grid scale factor, the elevation
// factor R / (R + h), their product and its inverse.
struct PointScaleFactors {
    double grid = 0.0;
    double elevation = 0.0;
    double combined = 0.0;
    double inverseCombined = 0.0;
};
PointScaleFactors pointScaleFactor(double easting, double height);

}  // namespace korimba
