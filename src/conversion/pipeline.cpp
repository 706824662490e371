/*
 * Converts one point at a time and puts the route it took into words. convert() copies the route
 * options, has planFor() supply a plan for the point's region, follows it to the output position,
 * and derives the grid coordinates, height and rounded forms from that position. The plans and the
 * first-lookup flag live in the pipeline object and change during convert(), so threads sharing
 * one pipeline would need their own locking. The number of decimals is known only after the plan
 * has been followed, because it depends on whether a grid file was used.
 */
#include "conversion/pipeline.h"

#include <limits>

#include "grids/proj_grid_shift.h"
#include "text/number_text.h"

namespace korimba {

namespace {

// Whether two settings plan the same routes: the same datums and route options.
bool samePlans(const ConversionSettings& a, const ConversionSettings& b) {
    // These fields are the key of the plan cache in planFor(): the two datums plus what
    // setRouteOptions() copies. An option added there that affects planning must be compared here
    // too, or a stale plan would be reused. Zone, decimals and heights are left out, so changing
    // them keeps the plans. A NaN epoch never equals itself and forces a new plan at each call.
    const HelmertParams& p = a.angParams;
    const HelmertParams& q = b.angParams;
    return a.inputDatum == b.inputDatum && a.outputDatum == b.outputDatum && a.epoch == b.epoch &&
           a.itrf == b.itrf && a.allowGridShift == b.allowGridShift && p.dx == q.dx &&
           p.dy == q.dy && p.dz == q.dz && p.rx == q.rx && p.ry == q.ry && p.rz == q.rz &&
           p.m == q.m;
}

// The order of the pair does not matter; WGS84 with itself, or with a datum that is not GDA, gives
// false.
bool timeDependentPair(DatumId a, DatumId b) {
    return (a == DatumId::WGS84 && isGda(b)) || (b == DatumId::WGS84 && isGda(a));
}

std::string describeStep(const RouteStep& s) {
    std::string text = std::string(datumName(s.from)) + " -> " + datumName(s.to) + ": ";
    switch (s.method) {
        case RouteMethod::GridShift:
            return text + "NTv2 grid " + shiftGridFile(s.grid);
        case RouteMethod::Helmert:
            return text + "7-parameter Helmert";
        case RouteMethod::TimeDependentHelmert:
            return text + "14-parameter Helmert (" + itrfSetName(s.itrf) + ") at epoch " +
                   formatFixed(s.epoch, 2);
        case RouteMethod::AngHelmert:
            return text + "7-parameter Helmert (ANG parameters)";
        case RouteMethod::AngMolodensky:
            return text + "abridged Molodensky (ANG parameters)";
        case RouteMethod::OutsideRegionShift:
            return text + "constant shift outside the Australian region";
        case RouteMethod::Unchanged:
            // Leaves the switch for the shared ending below, where the two datums decide between
            // "no change" and "no transformation".
            break;
    }
    return text +
           (sameDatum(s.from, s.to) ? "no change" : "no transformation between these datums");
}

}  // namespace

GridProjection projectionOf(const ConversionSettings& s, DatumId datum) {
    return makeProjection(datum, s.zone, s.hemisphere == Hemisphere::Southern, s.angZone,
                          s.angParams, s.isgSubZone);
}

namespace {

// The route options of the settings, set in o where it stands: a conversion that copied them
// from a result made elsewhere waited, at every point, for that result's stores to be read back.
void setRouteOptions(const ConversionSettings& s, RouteOptions& o) {
    o.angParams = s.angParams;
    o.epoch = s.epoch;
    o.itrf = s.itrf;
    o.allowGridShift = s.allowGridShift;
}

}  // namespace

RouteOptions routeOptionsOf(const ConversionSettings& s) {
    RouteOptions o;
    setRouteOptions(s, o);
    return o;
}

int outputEastNorthDecimals(const ConversionSettings& s, bool gridUsed) {
    const int d = s.eastNorthDecimals;
    // The rule only raises the setting: 0 or 1 becomes 2 when it applies, while 3 stays 3.
    if (d < 2 && (gridUsed || timeDependentPair(s.inputDatum, s.outputDatum))) {
        return 2;
    }
    return d;
}

std::string describeRoute(const Route& route) {
    std::string text;
    for (int i = 0; i < route.count; ++i) {
        if (i > 0)
            text += "; ";
        text += describeStep(route.steps[i]);
    }
    return text;
}

std::string describeRoute(const Route& route, const GridFolders& folders) {
    std::string text;
    for (int i = 0; i < route.count; ++i) {
        const RouteStep& step = route.steps[i];
        if (i > 0)
            text += "; ";
        text += describeStep(step);
        const std::string name = shiftGridFile(step.grid);
        if (step.method == RouteMethod::GridShift && gridFileExists(folders, name)) {
            const std::string path = findGridFile(folders, name);
            // Cutting the file name off the end of the path leaves the folder with its closing
            // separator. This relies on the path ending in exactly that name.
            text += " in " + path.substr(0, path.size() - name.size());
        }
    }
    return text;
}

ConversionPipeline::ConversionPipeline(GridShifter* shifter, GeoidGrids* geoid, GeoidUse geoidUse,
                                       ConversionRequest request)
    : shifter_(shifter), geoid_(geoid), geoidUse_(geoidUse), request_(request) {}

const RoutePlan& ConversionPipeline::planFor(const ConversionSettings& s,
                                             const TransformOptions& options,
                                             const RouteRegion& region) {
    // plannedFor_ starts as default settings that may equal the first caller's, but planned_
    // starts all false, so the first call still makes a plan. On a change only the flags are
    // cleared; each old plan stays in place until its region is needed again.
    if (!samePlans(s, plannedFor_)) {
        plannedFor_ = s;
        for (auto& row : planned_) {
            row[0] = row[1] = false;
        }
    }
    const int nz = region.newZealand ? 1 : 0;
    const int outside = region.outside ? 1 : 0;
    if (!planned_[nz][outside]) {
        plans_[nz][outside] = transformPlan(s.inputDatum, s.outputDatum, options, region);
        planned_[nz][outside] = true;
    }
    // The reference points into plans_, so a later call with other settings can overwrite what it
    // refers to. convert() uses it up within one expression.
    return plans_[nz][outside];
}

ConvertedPoint ConversionPipeline::convert(const ConversionSettings& s, const GeoPoint& position,
                                           double inputHeight,
                                           const std::optional<GeoPoint>& heightPosition) {
    TransformOptions options;
    setRouteOptions(s, options);
    options.shifter = shifter_;
    // The region is taken from the input position, before any datum shift.
    const DatumTransformResult t =
        followPlan(position, planFor(s, options, routeRegionOf(position)), options);

    ConvertedPoint out;
    out.position = t.point;
    out.gridUsed = t.gridUsed;
    out.regular = t.regular;
    out.route = t.route;
    out.eastNorthDecimals = outputEastNorthDecimals(s, t.gridUsed);
    if (request_.outputGrid || request_.rounded) {
        out.grid = geoToGrid(projectionOf(s, s.outputDatum), t.point.latitude, t.point.longitude);
    } else {
        // NaN marks a grid that was not requested, so it cannot be mistaken for a coordinate as 0,
        // 0 could.
        constexpr double kNotAsked = std::numeric_limits<double>::quiet_NaN();
        out.grid = {kNotAsked, kNotAsked};
    }

    if (s.heights.enabled && geoid_ != nullptr) {
        const HeightSettings heights{true, s.heights.useAusGeoid98};
        const bool kept = geoidUse_ == GeoidUse::KeptForRun;
        // The second value is true for every lookup when the geoid is not kept, but only for the
        // pipeline's first lookup when it is.
        const GeoidHold hold{kept, !kept || firstLookup_};
        GeoPoint heightIn = heightPosition.value_or(position);
        GeoPoint heightOut = t.point;
        // Between two GDA datums this rule overrides heightPosition. GDA2020 input is used as it
        // stands, GDA2020 output is the point already converted, and only a pair such as GDA94 to
        // GDA94 needs an extra transformation.
        if (s.heights.atGda2020Position && isGda(s.inputDatum) && isGda(s.outputDatum)) {
            heightIn =
                s.inputDatum == DatumId::GDA2020 ? position
                : s.outputDatum == DatumId::GDA2020
                    ? t.point
                    : transformDatum(position, s.inputDatum, DatumId::GDA2020, options).point;
            heightOut = heightIn;
        }
        out.heightCorrection =
            geoid_->heightCorrection(heights, hold, heightIn, heightOut, s.inputDatum,
                                     s.heights.input, s.outputDatum, s.heights.output);
        out.heightFailed = geoid_->lastLookupFailed();
        const GeoidFailureReport& failure = geoid_->lastFailure();
        out.heightFileFailed = failure && (failure->kind == FaultKind::MissingFile ||
                                           failure->kind == FaultKind::DamagedFile);
        // Cleared even if the lookup failed, so a kept run does not present a later lookup as its
        // first.
        firstLookup_ = false;
    }
    // With heights disabled or no geoid, the correction is still 0 and the input height passes
    // through unchanged.
    out.height = inputHeight + out.heightCorrection;
    if (!request_.rounded) {
        return out;
    }

    // Every representation as shown, from the one output position.
    RoundedOutput& r = out.rounded;
    // Integer division halves l for the seconds: 7 gives 3 decimals of a second, while minutes and
    // decimal degrees keep all 7.
    const int l = s.latLonDecimals;
    const int e = out.eastNorthDecimals;
    r.grid = {roundDecimals(out.grid.easting, e), roundDecimals(out.grid.northing, e)};
    r.latitude = roundedDms(t.point.latitude, true, l / 2);
    r.longitude = roundedDms(t.point.longitude, false, l / 2);
    r.latitudeDm = roundedDm(t.point.latitude, true, l);
    r.longitudeDm = roundedDm(t.point.longitude, false, l);
    r.latitudeMinutes = r.latitudeDm.minutes;
    r.longitudeMinutes = r.longitudeDm.minutes;
    r.decimalLatitude = roundDecimals(t.point.latitude, l);
    r.decimalLongitude = roundDecimals(t.point.longitude, l);
    // The height uses e, the count after the decimals rule, so a grid shift that raises eastings
    // from 0 to 2 decimals raises the height as well.
    r.height = roundDecimals(out.height, e);
    return out;
}

}  // namespace korimba
