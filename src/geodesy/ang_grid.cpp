#include "geodesy/ang_grid.h"

#include "geodesy/ellipsoid.h"
#include "geodesy/helmert.h"

namespace korimba {

namespace {

// Differences GRS80 minus Clarke 1858, and the flattenings of both.
constexpr double kGrs80Flattening = 0.003352810681182319;        // 1/298.257222101
constexpr double kClarke1858Flattening = 0.0033983473429069766;  // 1/294.26068
constexpr double kDaClarkeToGrs80 = -156.63900000043213;         // 6378137 - 6378293.639
constexpr double kDfClarkeToGrs80 = -0.00004553666172465781;

bool threeParameterRoute(const HelmertParams& p) {
    return p.rx == 0.0 && p.ry == 0.0 && p.rz == 0.0 && p.m == 0.0;
}

}  // namespace

double angCentralMeridian(int angZone) {
    return 111.0 + 5.0 * angZone;
}

GridPoint angForward(const GridProjection& p, double longitudeRad, double latitudeRad) {
    const TmZone zone{p.a, p.e2, 1.0, angCentralMeridian(p.angZone), 0.0, 0.0};
    const GridPoint metres = tmForward(zone, latitudeRad, longitudeRad);
    return {metres.easting * kMetresToYards + kAngFalseEastingYards,
            metres.northing * kMetresToYards + kAngNorthingOffsetYards};
}

RadianPoint angInverse(const GridProjection& p, double easting, double northing) {
    const double ep = (easting - kAngFalseEastingYards) * kYardsToMetres;
    const double np = (northing - kAngNorthingOffsetYards) * kYardsToMetres;
    const TmInverseSeries s = tmInverseSeries(p.a, p.e2, ep, np);
    const double longitude =
        (angCentralMeridian(p.angZone) + s.omega * kTmDegreesPerRadian) / kTmDegreesPerRadian;
    return {s.latitude, longitude};
}

GeoPoint angToGda94(double latitude, double longitude, const HelmertParams& p) {
    if (threeParameterRoute(p)) {
        const GeodeticPosition r =
            abridgedMolodensky({latitude, longitude, 0.0}, p.dx, p.dy, p.dz, ellipsoids::kGrs80.a,
                               kGrs80Flattening, kDaClarkeToGrs80, kDfClarkeToGrs80);
        return {r.latitude, r.longitude};
    }
    const Geocentric v = geodeticToGeocentric(latitude, longitude, 0.0, ellipsoids::kClarke1858);
    return geocentricToGeodetic(helmertForward(p, v), ellipsoids::kGrs80);
}

GeoPoint gda94ToAng(double latitude, double longitude, const HelmertParams& p) {
    if (threeParameterRoute(p)) {
        const GeodeticPosition r = abridgedMolodensky(
            {latitude, longitude, 0.0}, -p.dx, -p.dy, -p.dz, ellipsoids::kClarke1858.a,
            kClarke1858Flattening, -kDaClarkeToGrs80, -kDfClarkeToGrs80);
        return {r.latitude, r.longitude};
    }
    const HelmertParams reversed{-p.dx, -p.dy, -p.dz, -p.rx, -p.ry, -p.rz, -p.m};
    const Geocentric v = geodeticToGeocentric(latitude, longitude, 0.0, ellipsoids::kGrs80);
    return geocentricToGeodetic(helmertForward(reversed, v), ellipsoids::kClarke1858);
}

}  // namespace korimba
