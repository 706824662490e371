#include "geodesy/datum_routing.h"

#include "geodesy/ang_grid.h"
#include "geodesy/helmert.h"
#include "geodesy/itrf.h"
#include "geodesy/transverse_mercator.h"

namespace korimba {

namespace {

bool inAgdGroup(DatumId d) {
    return d == DatumId::AGD66 || d == DatumId::AGD84 || d == DatumId::ISG;
}
bool inWgsGroup(DatumId d) {
    return d == DatumId::GDA94 || d == DatumId::WGS84;
}
bool isAgd66Like(DatumId d) {
    return d == DatumId::AGD66 || d == DatumId::ISG;
}

// Grid-shift attempts, tried before the formulas when allowed. Returns true with the result
// when every step succeeded.
bool tryGridShifts(GridShifter& shifter, double lat, double lon, DatumId from, DatumId to,
                   int& gridUsed, GeoPoint& out) {
    GeoPoint mid;
    if (inAgdGroup(from) && to == DatumId::GDA94) {
        return shifter.applyAgdGridShift(lat, lon, out, from, to, gridUsed);
    }
    if (from == DatumId::GDA94 && inAgdGroup(to)) {
        return shifter.applyAgdGridShift(lat, lon, out, from, to, gridUsed);
    }
    if (from == DatumId::GDA94 && to == DatumId::GDA2020) {
        return shifter.applyGda2020GridShift(lat, lon, out, from, to, gridUsed);
    }
    if (from == DatumId::GDA2020 && to == DatumId::GDA94) {
        return shifter.applyGda2020GridShift(lat, lon, out, from, to, gridUsed);
    }
    if (inAgdGroup(from) && to == DatumId::GDA2020) {
        return shifter.applyAgdGridShift(lat, lon, mid, from, DatumId::GDA94, gridUsed) &&
               shifter.applyGda2020GridShift(mid.latitude, mid.longitude, out, DatumId::GDA94, to,
                                             gridUsed);
    }
    if (from == DatumId::GDA2020 && inAgdGroup(to)) {
        return shifter.applyGda2020GridShift(lat, lon, mid, from, DatumId::GDA94, gridUsed) &&
               shifter.applyAgdGridShift(mid.latitude, mid.longitude, out, DatumId::GDA94, to,
                                         gridUsed);
    }
    return false;
}

// The formula chain of a pair inside the region; pairs without a chain keep the input.
GeoPoint routeByFormula(GeoPoint p, DatumId from, DatumId to, const HelmertParams& angParams,
                        double epoch, int itrfYear, bool gridAllowed, GridShifter* shifter,
                        int& gridUsed) {
    // To GDA94 from the input datum.
    GeoPoint hub;
    switch (from) {
        case DatumId::AGD66:
        case DatumId::ISG:
            if (isAgd66Like(to)) {
                return p;  // the same datum
            }
            if (to == DatumId::WGS84 && gridAllowed && shifter != nullptr &&
                shifter->applyAgdGridShift(p.latitude, p.longitude, hub, DatumId::AGD66,
                                           DatumId::GDA94, gridUsed)) {
                break;
            }
            hub = agd66ToGda94(p.latitude, p.longitude);
            break;
        case DatumId::AGD84:
            if (to == DatumId::WGS84 && gridAllowed && shifter != nullptr &&
                shifter->applyAgdGridShift(p.latitude, p.longitude, hub, DatumId::AGD84,
                                           DatumId::GDA94, gridUsed)) {
                break;
            }
            hub = agd84ToGda94(p.latitude, p.longitude);
            break;
        case DatumId::GDA94:
            hub = p;
            break;
        case DatumId::GDA2020:
            hub = gda2020ToGda94(p.latitude, p.longitude);
            break;
        case DatumId::ANG:
            hub = angToGda94(p.latitude, p.longitude, angParams);
            break;
        case DatumId::WGS84:
            hub = wgs84ToGda94(p.latitude, p.longitude, epoch, itrfYear);
            break;
        case DatumId::NZGD49:
        case DatumId::NZGD2000:
            if (to == DatumId::NZGD49 || to == DatumId::NZGD2000) {
                return nzgdTransform(from, to, p);
            }
            return p;
        default:
            return p;
    }
    // From GDA94 to the output datum.
    GeoPoint out;
    switch (to) {
        case DatumId::AGD66:
        case DatumId::ISG:
            if (from == DatumId::WGS84 && gridAllowed && shifter != nullptr &&
                shifter->applyAgdGridShift(hub.latitude, hub.longitude, out, DatumId::GDA94,
                                           DatumId::AGD66, gridUsed)) {
                return out;
            }
            return gda94ToAgd66(hub.latitude, hub.longitude);
        case DatumId::AGD84:
            if (from == DatumId::WGS84 && gridAllowed && shifter != nullptr &&
                shifter->applyAgdGridShift(hub.latitude, hub.longitude, out, DatumId::GDA94,
                                           DatumId::AGD84, gridUsed)) {
                return out;
            }
            return gda94ToAgd84(hub.latitude, hub.longitude);
        case DatumId::GDA94:
            return hub;
        case DatumId::GDA2020:
            return gda94ToGda2020(hub.latitude, hub.longitude);
        case DatumId::ANG:
            return gda94ToAng(hub.latitude, hub.longitude, angParams);
        case DatumId::WGS84:
            return gda94ToWgs84(hub.latitude, hub.longitude, epoch, itrfYear);
        default:
            return p;  // an Australian datum or WGS84 with a New Zealand datum: no chain
    }
}

}  // namespace

DatumTransformResult transformDatum(double latitude, double longitude, DatumId fromDatum,
                                    DatumId toDatum, const HelmertParams& angParams, double epoch,
                                    int& gridUsed, bool useITRF2008, GridShifter* shifter) {
    const bool gridAllowed = gridUsed != 0;
    gridUsed = 0;
    DatumTransformResult result;
    result.point = {latitude, longitude};

    if (gridAllowed && shifter != nullptr) {
        GeoPoint shifted;
        if (tryGridShifts(*shifter, latitude, longitude, fromDatum, toDatum, gridUsed, shifted)) {
            result.point = shifted;
            return result;
        }
    }

    // Points in New Zealand are taken to be on the New Zealand datums.
    DatumId from = fromDatum;
    DatumId to = toDatum;
    if (latitude < -30.0 && longitude > 160.0) {
        auto toNz = [](DatumId d) {
            if (inAgdGroup(d))
                return DatumId::NZGD49;
            if (inWgsGroup(d))
                return DatumId::NZGD2000;
            return d;
        };
        from = toNz(from);
        to = toNz(to);
    }

    if (from != to &&
        (latitude > 0.0 || latitude < -90.0 || longitude < 0.0 || longitude >= 180.0)) {
        result.regular = false;
        if (inAgdGroup(from) && inWgsGroup(to)) {
            result.point = {latitude + kOutsideRegionLatitudeShift,
                            longitude + kOutsideRegionLongitudeShift};
        } else if (inWgsGroup(from) && inAgdGroup(to)) {
            result.point = {latitude - kOutsideRegionLatitudeShift,
                            longitude - kOutsideRegionLongitudeShift};
        }
        return result;
    }
    if (from == to) {
        return result;
    }
    const int itrfYear = useITRF2008 ? kItrf2008 : kItrf2000;
    result.point = routeByFormula(result.point, from, to, angParams, epoch, itrfYear, gridAllowed,
                                  shifter, gridUsed);
    return result;
}

ConversionResult convertPoint(const ConversionRequest& r, bool useGridShift, GridShifter* shifter) {
    double latitude = r.y;
    double longitude = r.x;
    if (r.inputType == CoordType::EastingNorthing) {
        const GridProjection in =
            makeProjection(r.fromDatum, r.zone, r.southern, r.angZone, r.angParams, r.isgSubZone);
        const GeoPoint g = gridToGeo(in, r.x, r.y);
        latitude = g.latitude;
        longitude = g.longitude;
    }
    int gridUsed = useGridShift ? 1 : 0;
    const DatumTransformResult t =
        transformDatum(latitude, longitude, r.fromDatum, r.toDatum, r.angParams, r.epoch, gridUsed,
                       r.useITRF2008, shifter);
    if (r.outputType == CoordType::EastingNorthing) {
        const GridProjection out =
            makeProjection(r.toDatum, r.zone, r.southern, r.angZone, r.angParams, r.isgSubZone);
        const GridPoint g = geoToGrid(out, t.point.longitude, t.point.latitude);
        return {g.easting, g.northing};
    }
    return {t.point.longitude, t.point.latitude};
}

}  // namespace korimba
