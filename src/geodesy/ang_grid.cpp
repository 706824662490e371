#include "geodesy/ang_grid.h"

#include "geodesy/ellipsoid.h"
#include "geodesy/helmert.h"

namespace korimba {

namespace {

// The flattenings of both ellipsoids and the differences GRS80 minus Clarke 1858 that the
// abridged Molodensky formula takes.
constexpr double kGrs80Flattening = 1.0 / ellipsoids::kGrs80.inverseFlattening;
constexpr double kClarke1858Flattening = 1.0 / ellipsoids::kClarke1858.inverseFlattening;
constexpr double kDaClarkeToGrs80 = ellipsoids::kGrs80.a - ellipsoids::kClarke1858.a;
constexpr double kDfClarkeToGrs80 = kGrs80Flattening - kClarke1858Flattening;

// The Clarke 1858 entry of the projection ellipsoid table.
constexpr int kClarke1858Projection = 3;

ProjectionEllipsoid clarke1858() {
    return *projectionEllipsoid(kClarke1858Projection);
}

}  // namespace

bool angUsesMolodensky(const HelmertParams& p) {
    return p.rx == 0.0 && p.ry == 0.0 && p.rz == 0.0 && p.m == 0.0;
}

double angCentralMeridian(int angZone) {
    return 111.0 + 5.0 * angZone;
}

GridPoint angForward(int angZone, double latitudeRad, double longitudeRad) {
    const ProjectionEllipsoid e = clarke1858();
    const TmZone zone{e.a, e.e2, 1.0, angCentralMeridian(angZone), 0.0, 0.0};
    const GridPoint metres = tmForward(zone, latitudeRad, longitudeRad);
    return {metres.easting * kMetresToClarkeYards + kAngFalseEastingYards,
            metres.northing * kMetresToClarkeYards + kAngNorthingOffsetYards};
}

RadianPoint angInverse(int angZone, double easting, double northing) {
    const ProjectionEllipsoid e = clarke1858();
    const double ep = (easting - kAngFalseEastingYards) * kClarkeYardMetres;
    const double np = (northing - kAngNorthingOffsetYards) * kClarkeYardMetres;
    const TmInverseSeries s = tmInverseSeries(e.a, e.e2, ep, np);
    const double longitude =
        (angCentralMeridian(angZone) + s.omega * kTmDegreesPerRadian) / kTmDegreesPerRadian;
    return {s.latitude, longitude};
}

GeoPoint angToGda94(double latitude, double longitude, const HelmertParams& p) {
    if (angUsesMolodensky(p)) {
        const GeodeticPosition r =
            abridgedMolodensky({latitude, longitude, 0.0}, p.dx, p.dy, p.dz, ellipsoids::kGrs80.a,
                               kGrs80Flattening, kDaClarkeToGrs80, kDfClarkeToGrs80);
        return {r.latitude, r.longitude};
    }
    const Geocentric v = geodeticToGeocentric(latitude, longitude, 0.0, ellipsoids::kClarke1858);
    return geocentricToGeodetic(helmertForward(p, v), ellipsoids::kGrs80);
}

GeoPoint gda94ToAng(double latitude, double longitude, const HelmertParams& p) {
    if (angUsesMolodensky(p)) {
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
