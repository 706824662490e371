#include "geodesy/helmert.h"

#include <cmath>

#include "geodesy/constants.h"

namespace korimba {

namespace {

constexpr double kSecondsToRadians = kDegToRad / 3600.0;

double scaleOf(const HelmertParams& p) {
    return 1.0 + p.m * 1e-6;
}

HelmertParams negated(const HelmertParams& p) {
    return {-p.dx, -p.dy, -p.dz, -p.rx, -p.ry, -p.rz, -p.m};
}

}  // namespace

Geocentric helmertForward(const HelmertParams& p, double s, const Geocentric& v) {
    // Coordinate-frame rotation matrix, small-angle form, every element scaled by s.
    const double rx = p.rx * kSecondsToRadians;
    const double ry = p.ry * kSecondsToRadians;
    const double rz = p.rz * kSecondsToRadians;
    return {s * v.x + s * rz * v.y + s * -ry * v.z + p.dx,
            s * -rz * v.x + s * v.y + s * rx * v.z + p.dy,
            s * ry * v.x + s * -rx * v.y + s * v.z + p.dz};
}

Geocentric helmertInverse(const HelmertParams& p, double s, const Geocentric& v) {
    const double rx = p.rx * kSecondsToRadians;
    const double ry = p.ry * kSecondsToRadians;
    const double rz = p.rz * kSecondsToRadians;
    const double x = v.x / s - p.dx / s;
    const double y = v.y / s - p.dy / s;
    const double z = v.z / s - p.dz / s;
    // Transposed matrix: the same matrix with the rotations negated.
    return {x - rz * y + ry * z, rz * x + y - rx * z, -ry * x + rx * y + z};
}

Geocentric helmertForward(const HelmertParams& p, const Geocentric& v) {
    return helmertForward(p, scaleOf(p), v);
}

Geocentric helmertInverse(const HelmertParams& p, const Geocentric& v) {
    return helmertInverse(p, scaleOf(p), v);
}

namespace {

// A position at zero height between the AGD datums (ANS) and GDA94 (GRS80) by one of their
// seven-parameter sets: forward from AGD to GDA94, or back.
GeoPoint agdSetShift(double latitude, double longitude, const HelmertParams& agdToGda94,
                     bool toGda94) {
    const Ellipsoid& from = toGda94 ? ellipsoids::kAns : ellipsoids::kGrs80;
    const Ellipsoid& to = toGda94 ? ellipsoids::kGrs80 : ellipsoids::kAns;
    const Geocentric v = geodeticToGeocentric(latitude, longitude, 0.0, from);
    return geocentricToGeodetic(
        toGda94 ? helmertForward(agdToGda94, v) : helmertInverse(agdToGda94, v), to);
}

}  // namespace

GeoPoint agd66ToGda94(double latitude, double longitude) {
    return agdSetShift(latitude, longitude, helmertSets::kAgd66ToGda94, true);
}

GeoPoint agd84ToGda94(double latitude, double longitude) {
    return agdSetShift(latitude, longitude, helmertSets::kAgd84ToGda94, true);
}

GeoPoint gda94ToAgd66(double latitude, double longitude) {
    return agdSetShift(latitude, longitude, helmertSets::kAgd66ToGda94, false);
}

GeoPoint gda94ToAgd84(double latitude, double longitude) {
    return agdSetShift(latitude, longitude, helmertSets::kAgd84ToGda94, false);
}

GeoPoint gda2020ToGda94(double latitude, double longitude, double height, double* outHeight) {
    const Geocentric v = geodeticToGeocentric(latitude, longitude, height, ellipsoids::kGrs80);
    const Geocentric w =
        helmertForward(helmertSets::kGda2020ToGda94, helmertSets::kGda2020ToGda94Scale, v);
    return geocentricToGeodetic(w, ellipsoids::kGrs80, outHeight);
}

GeoPoint gda94ToGda2020(double latitude, double longitude, double height, double* outHeight) {
    const Geocentric v = geodeticToGeocentric(latitude, longitude, height, ellipsoids::kGrs80);
    const Geocentric w =
        helmertInverse(helmertSets::kGda2020ToGda94, helmertSets::kGda2020ToGda94Scale, v);
    return geocentricToGeodetic(w, ellipsoids::kGrs80, outHeight);
}

GeoPoint nzgdTransform(DatumId source, DatumId target, const GeoPoint& point) {
    if (source == target) {
        return point;
    }
    const bool fromNzgd49 = source == DatumId::NZGD49;
    const HelmertParams params =
        fromNzgd49 ? helmertSets::kNzgd49ToNzgd2000 : negated(helmertSets::kNzgd49ToNzgd2000);
    const EllipsoidAxes& from =
        fromNzgd49 ? ellipsoids::kInternational1924Axes : ellipsoids::kGrs80Axes;
    const EllipsoidAxes& to =
        fromNzgd49 ? ellipsoids::kGrs80Axes : ellipsoids::kInternational1924Axes;
    const Geocentric v =
        geodeticToGeocentricAxes(point.latitude, point.longitude, 0.0, from.a, from.b);
    return geocentricToGeodeticAxes(helmertForward(params, v), to.a, to.b);
}

GeodeticPosition abridgedMolodensky(const GeodeticPosition& pos, double dx, double dy, double dz,
                                    double a, double f, double da, double df) {
    // Abridged Molodensky formulas (DMA TR 8350.2).
    const double phi = pos.latitude * kDegToRad;
    const double lambda = pos.longitude * kDegToRad;
    const double h = pos.height;
    const double e2 = 2.0 * f - f * f;
    const double sinPhi = std::sin(phi);
    const double cosPhi = std::cos(phi);
    const double sinLam = std::sin(lambda);
    const double cosLam = std::cos(lambda);
    const double w = std::sqrt(1.0 - e2 * sinPhi * sinPhi);
    const double n = a / w;
    const double m = (1.0 - e2) * a / (w * w * w);

    const double dLambda = (-dx * sinLam + dy * cosLam) / ((n + h) * cosPhi);
    const double dPhi =
        (-dx * sinPhi * cosLam - dy * sinPhi * sinLam + dz * cosPhi +
         da * e2 * sinPhi * cosPhi / w +
         df * (e2 / (1.0 - e2) * m * sinPhi * sinPhi + 2.0 * n) * sinPhi * cosPhi * (1.0 - f)) /
        (m + h);
    const double dH = dx * cosPhi * cosLam + dy * cosPhi * sinLam + dz * sinPhi - da * w +
                      df * (1.0 - f) * (a / w) * sinPhi * sinPhi;
    return {pos.latitude + dPhi * kRadToDeg, pos.longitude + dLambda * kRadToDeg, pos.height + dH};
}

}  // namespace korimba
