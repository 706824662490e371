#include "geodesy/route_plan.h"

#include "geodesy/ang_grid.h"
#include "geodesy/helmert.h"

namespace korimba {

namespace {

constexpr DatumId kHub = DatumId::GDA94;

bool inAgdGroup(DatumId d) {
    return d == DatumId::AGD66 || d == DatumId::AGD84 || d == DatumId::ISG;
}
bool inWgsGroup(DatumId d) {
    return d == DatumId::GDA94 || d == DatumId::WGS84;
}
bool isAgd66Like(DatumId d) {
    return d == DatumId::AGD66 || d == DatumId::ISG;
}

RouteStep formulaStep(DatumId from, DatumId to, RouteMethod method) {
    RouteStep s;
    s.from = from;
    s.to = to;
    s.method = method;
    return s;
}

// A grid shift between from and to, asked of the shifter between shiftFrom and shiftTo.
RouteStep gridStep(DatumId from, DatumId to, ShiftGrid grid, bool inverse, DatumId shiftFrom,
                   DatumId shiftTo) {
    RouteStep s = formulaStep(from, to, RouteMethod::GridShift);
    s.grid = grid;
    s.inverse = inverse;
    s.shiftFrom = shiftFrom;
    s.shiftTo = shiftTo;
    return s;
}

// The grid of the AGD shift of an AGD-group datum, and the datum it is asked for.
ShiftGrid agdGrid(DatumId d) {
    return d == DatumId::AGD84 ? ShiftGrid::Agd84 : ShiftGrid::Agd66;
}
DatumId agdDatumOf(DatumId d) {
    return d == DatumId::AGD84 ? DatumId::AGD84 : DatumId::AGD66;
}

// The grid shifts tried before anything else: an AGD datum or GDA2020 with GDA94 (one grid),
// an AGD datum with GDA2020 (both, through GDA94).
Route gridChain(DatumId from, DatumId to) {
    Route r;
    const RouteStep agdForward = gridStep(from, kHub, agdGrid(from), false, from, kHub);
    const RouteStep agdInverse = gridStep(kHub, to, agdGrid(to), true, kHub, to);
    const RouteStep gdaForward =
        gridStep(kHub, DatumId::GDA2020, ShiftGrid::Gda2020, false, kHub, DatumId::GDA2020);
    const RouteStep gdaInverse =
        gridStep(DatumId::GDA2020, kHub, ShiftGrid::Gda2020, true, DatumId::GDA2020, kHub);
    if (inAgdGroup(from) && to == kHub) {
        r.add(agdForward);
    } else if (from == kHub && inAgdGroup(to)) {
        r.add(agdInverse);
    } else if (from == kHub && to == DatumId::GDA2020) {
        r.add(gdaForward);
    } else if (from == DatumId::GDA2020 && to == kHub) {
        r.add(gdaInverse);
    } else if (inAgdGroup(from) && to == DatumId::GDA2020) {
        r.add(agdForward);
        r.add(gdaForward);
    } else if (from == DatumId::GDA2020 && inAgdGroup(to)) {
        r.add(gdaInverse);
        r.add(agdInverse);
    }
    return r;
}

RouteMethod angMethod(const HelmertParams& params) {
    return angUsesMolodensky(params) ? RouteMethod::AngMolodensky : RouteMethod::AngHelmert;
}

RouteStep itrfStep(DatumId from, DatumId to, const RouteOptions& o) {
    RouteStep s = formulaStep(from, to, RouteMethod::TimeDependentHelmert);
    s.itrf = o.itrf;
    s.epoch = o.epoch;
    return s;
}

// The formula chain of a pair of different datums inside the region; pairs without a chain
// keep the input. Between an AGD datum and WGS84 the AGD leg goes through its grid when grid
// shifts are allowed.
Route formulaLegs(DatumId from, DatumId to, const RouteOptions& o) {
    Route r;
    // To GDA94 from the input datum.
    switch (from) {
        case DatumId::AGD66:
        case DatumId::ISG:
        case DatumId::AGD84:
            if (from != DatumId::AGD84 && isAgd66Like(to)) {
                r.add(formulaStep(from, to, RouteMethod::Unchanged));
                return r;  // the same datum
            }
            if (to == DatumId::WGS84 && o.allowGridShift) {
                r.add(gridStep(from, kHub, agdGrid(from), false, agdDatumOf(from), kHub));
            } else {
                r.add(formulaStep(from, kHub, RouteMethod::Helmert));
            }
            break;
        case DatumId::GDA94:
            break;
        case DatumId::GDA2020:
            r.add(formulaStep(from, kHub, RouteMethod::Helmert));
            break;
        case DatumId::ANG:
            r.add(formulaStep(from, kHub, angMethod(o.angParams)));
            break;
        case DatumId::WGS84:
            r.add(itrfStep(from, kHub, o));
            break;
        case DatumId::NZGD49:
        case DatumId::NZGD2000:
            r.add(formulaStep(from, to,
                              isNewZealand(to) ? RouteMethod::Helmert : RouteMethod::Unchanged));
            return r;
    }
    // From GDA94 to the output datum.
    switch (to) {
        case DatumId::AGD66:
        case DatumId::ISG:
        case DatumId::AGD84:
            if (from == DatumId::WGS84 && o.allowGridShift) {
                r.add(gridStep(kHub, to, agdGrid(to), true, kHub, agdDatumOf(to)));
            } else {
                r.add(formulaStep(kHub, to, RouteMethod::Helmert));
            }
            return r;
        case DatumId::GDA94:
            return r;
        case DatumId::GDA2020:
            r.add(formulaStep(kHub, to, RouteMethod::Helmert));
            return r;
        case DatumId::ANG:
            r.add(formulaStep(kHub, to, angMethod(o.angParams)));
            return r;
        case DatumId::WGS84:
            r.add(itrfStep(kHub, to, o));
            return r;
        case DatumId::NZGD49:
        case DatumId::NZGD2000:
            break;
    }
    // An Australian datum or WGS84 with a New Zealand datum: no chain.
    r = Route{};
    r.add(formulaStep(from, to, RouteMethod::Unchanged));
    return r;
}

}  // namespace

RouteRegion routeRegionOf(const GeoPoint& p) {
    RouteRegion region;
    region.newZealand = p.latitude < -30.0 && p.longitude > 160.0;
    region.outside =
        p.latitude > 0.0 || p.latitude < -90.0 || p.longitude < 0.0 || p.longitude >= 180.0;
    return region;
}

RoutePlan planRoute(DatumId fromDatum, DatumId toDatum, const RouteOptions& options,
                    const RouteRegion& region) {
    RoutePlan plan;
    if (options.allowGridShift) {
        plan.grids = gridChain(fromDatum, toDatum);
    }
    DatumId from = fromDatum;
    DatumId to = toDatum;
    if (region.newZealand) {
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
    if (from != to && region.outside) {
        plan.regular = false;
        const bool shifted =
            (inAgdGroup(from) && inWgsGroup(to)) || (inWgsGroup(from) && inAgdGroup(to));
        plan.legs.add(
            formulaStep(fromDatum, toDatum,
                        shifted ? RouteMethod::OutsideRegionShift : RouteMethod::Unchanged));
        return plan;
    }
    if (from == to) {
        plan.legs.add(formulaStep(fromDatum, toDatum, RouteMethod::Unchanged));
        return plan;
    }
    plan.legs = formulaLegs(from, to, options);
    return plan;
}

RouteStep formulaFallback(const RouteStep& gridStep) {
    return formulaStep(gridStep.from, gridStep.to, RouteMethod::Helmert);
}

GeoPoint applyFormulaStep(const RouteStep& s, const GeoPoint& p, const HelmertParams& angParams) {
    const double lat = p.latitude;
    const double lon = p.longitude;
    switch (s.method) {
        case RouteMethod::Helmert:
            if (isNewZealand(s.from)) {
                return nzgdTransform(s.from, s.to, p);
            }
            if (s.from == kHub) {
                return s.to == DatumId::GDA2020 ? gda94ToGda2020(lat, lon)
                       : s.to == DatumId::AGD84 ? gda94ToAgd84(lat, lon)
                                                : gda94ToAgd66(lat, lon);
            }
            return s.from == DatumId::GDA2020 ? gda2020ToGda94(lat, lon)
                   : s.from == DatumId::AGD84 ? agd84ToGda94(lat, lon)
                                              : agd66ToGda94(lat, lon);
        case RouteMethod::TimeDependentHelmert:
            return s.from == DatumId::WGS84 ? wgs84ToGda94(lat, lon, s.epoch, s.itrf)
                                            : gda94ToWgs84(lat, lon, s.epoch, s.itrf);
        case RouteMethod::AngHelmert:
        case RouteMethod::AngMolodensky:
            return s.from == DatumId::ANG ? angToGda94(lat, lon, angParams)
                                          : gda94ToAng(lat, lon, angParams);
        case RouteMethod::OutsideRegionShift:
            return inAgdGroup(s.from) ? GeoPoint{lat + kOutsideRegionLatitudeShift,
                                                 lon + kOutsideRegionLongitudeShift}
                                      : GeoPoint{lat - kOutsideRegionLatitudeShift,
                                                 lon - kOutsideRegionLongitudeShift};
        case RouteMethod::GridShift:  // not a formula: the position stays
        case RouteMethod::Unchanged:
            break;
    }
    return p;
}

bool sameDatum(DatumId a, DatumId b) {
    return a == b || (isAgd66Like(a) && isAgd66Like(b));
}

}  // namespace korimba
