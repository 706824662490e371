#include "geodesy/grid_projection.h"

#include <cmath>

#include "geodesy/ang_grid.h"
#include "geodesy/constants.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/nzmg.h"
#include "geodesy/transverse_mercator.h"

namespace korimba {

namespace {

constexpr double kUtmFalseEasting = 500000.0;
// The NSW Integrated Survey Grid: 2-degree zones on AGD66.
constexpr double kIsgFalseEasting = 300000.0;
constexpr double kIsgFalseNorthing = 5000000.0;
// NZTM2000 (LINZ; EPSG:2193).
constexpr double kNztmFalseEasting = 1600000.0;
constexpr double kNztmFalseNorthing = 10000000.0;
constexpr double kNztmCentralMeridian = 173.0;

TmZone tmZoneOf(const GridProjection& p) {
    return {p.a, p.e2, scaleFactorOf(p), centralMeridianOf(p), p.falseEasting, p.falseNorthing};
}

}  // namespace

GridProjection makeProjection(DatumId datum, int zone, bool southern, int angZone,
                              const HelmertParams& angParams, int isgSubZone) {
    GridProjection p;
    p.zone = zone;
    p.isgSubZone = isgSubZone;
    p.angZone = angZone;
    p.angParams = angParams;
    p.falseEasting = kUtmFalseEasting;
    p.falseNorthing = southern ? kSouthernFalseNorthing : 0.0;
    p.centralMeridian = 0.0;
    switch (datum) {
        case DatumId::AGD66:
        case DatumId::AGD84:
            p.kind = ProjectionKind::TransverseMercator;
            p.ellipsoidIndex = 0;
            break;
        case DatumId::GDA94:
        case DatumId::GDA2020:
            p.kind = ProjectionKind::TransverseMercator;
            p.ellipsoidIndex = 1;
            break;
        case DatumId::WGS84:
            p.kind = ProjectionKind::TransverseMercator;
            p.ellipsoidIndex = 4;
            break;
        case DatumId::ISG:
            p.kind = ProjectionKind::IntegratedSurveyGrid;
            p.ellipsoidIndex = 0;
            p.falseEasting = kIsgFalseEasting;
            p.falseNorthing = kIsgFalseNorthing;
            break;
        case DatumId::ANG:
            // The grid formulas carry their own yard-based false origin.
            p.kind = ProjectionKind::AustralianNationalGrid;
            p.ellipsoidIndex = 3;
            break;
        case DatumId::NZGD49:
            p.kind = ProjectionKind::NewZealandMapGrid;
            p.ellipsoidIndex = 2;
            p.falseEasting = kNzmgFalseEastingM;
            p.falseNorthing = kNzmgFalseNorthingM;
            break;
        case DatumId::NZGD2000:
            p.kind = ProjectionKind::TransverseMercator;
            p.ellipsoidIndex = 1;
            p.zone = 0;
            p.centralMeridian = kNztmCentralMeridian;
            p.falseEasting = kNztmFalseEasting;
            p.falseNorthing = kNztmFalseNorthing;
            break;
    }
    const auto ellipsoid = projectionEllipsoid(p.ellipsoidIndex);
    p.a = ellipsoid->a;
    p.e2 = ellipsoid->e2;
    return p;
}

double centralMeridianOf(const GridProjection& p) {
    if (p.zone == 0) {
        return p.centralMeridian;
    }
    if (p.kind == ProjectionKind::IntegratedSurveyGrid) {
        return (p.zone - 53.0) * 6.0 + p.isgSubZone * 2.0 + 131.0;
    }
    // In doubles: a zone read from the settings as stored may be any integer.
    return (p.zone - 53.0) * 6.0 + 135.0;
}

double scaleFactorOf(const GridProjection& p) {
    return p.kind == ProjectionKind::IntegratedSurveyGrid ? kIsgScaleFactor : kUtmScaleFactor;
}

GridPoint geoToGrid(const GridProjection& p, double latitude, double longitude) {
    switch (p.kind) {
        case ProjectionKind::AustralianNationalGrid:
            return angForward(p.angZone, latitude * kDegToRad, longitude * kDegToRad);
        case ProjectionKind::NewZealandMapGrid:
            return nzmgForward(std::fabs(latitude), longitude);
        case ProjectionKind::TransverseMercator:
        case ProjectionKind::IntegratedSurveyGrid:
            break;
    }
    return tmForward(tmZoneOf(p), latitude * kDegToRad, longitude * kDegToRad);
}

GeoPoint gridToGeo(const GridProjection& p, double easting, double northing) {
    RadianPoint r;
    switch (p.kind) {
        case ProjectionKind::AustralianNationalGrid:
            r = angInverse(p.angZone, easting, northing);
            break;
        case ProjectionKind::NewZealandMapGrid:
            return nzmgInverse(easting, northing);
        case ProjectionKind::TransverseMercator:
        case ProjectionKind::IntegratedSurveyGrid:
            r = tmInverse(tmZoneOf(p), easting, northing);
            break;
    }
    return {r.latitude / kDegToRad, r.longitude / kDegToRad};
}

}  // namespace korimba
