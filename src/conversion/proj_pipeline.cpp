#include "conversion/proj_pipeline.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "geodesy/ang_grid.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/helmert.h"
#include "geodesy/itrf.h"
#include "geodesy/nzmg.h"
#include "geodesy/transverse_mercator.h"
#include "grids/proj_grid_shift.h"

namespace korimba {

namespace {

// A value as PROJ reads it back exactly: the shortest decimal text that round-trips, without
// an exponent and never "-0".
std::string num(double value) {
    if (value == 0.0) {
        value = 0.0;
    }
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, r.ptr);
}

// One pipeline step without its "+step", and whether it runs inverted.
struct Step {
    std::string operation;
    bool inverse = false;
};
using Steps = std::vector<Step>;

void append(Steps& to, const Steps& from) {
    to.insert(to.end(), from.begin(), from.end());
}

// The steps run backwards: reversed, each inverted.
Steps inverted(const Steps& steps) {
    Steps out(steps.rbegin(), steps.rend());
    for (Step& s : out) {
        s.inverse = !s.inverse;
    }
    return out;
}

// ---- Projections: longitude and latitude in radians to easting and northing ----

std::string tmercStep(double a, double e2, double k0, double centralMeridian, double falseEasting,
                      double falseNorthing) {
    // The squared eccentricity of the projection table as it stands (+es), not the one the
    // flattening gives: the two differ in the last digits for GRS80 and WGS84.
    return "+proj=tmerc +lat_0=0 +lon_0=" + num(centralMeridian) + " +k_0=" + num(k0) +
           " +x_0=" + num(falseEasting) + " +y_0=" + num(falseNorthing) + " +a=" + num(a) +
           " +es=" + num(e2);
}

Steps projectionSteps(const GridProjection& p) {
    switch (p.kind) {
        case ProjectionKind::AustralianNationalGrid:
            // Unit scale on Clarke 1858 in metres, then Clarke's yards (PROJ knows only the
            // international yard by name: the unit goes as its length in metres) and the yard
            // false origin.
            return {{tmercStep(p.a, p.e2, 1.0, angCentralMeridian(p.angZone), 0.0, 0.0)},
                    {"+proj=unitconvert +xy_in=m +xy_out=" + num(kClarkeYardMetres)},
                    {"+proj=affine +xoff=" + num(kAngFalseEastingYards) +
                     " +yoff=" + num(kAngNorthingOffsetYards)}};
        case ProjectionKind::NewZealandMapGrid:
            return {{"+proj=nzmg +ellps=intl +lat_0=" + num(kNzmgOriginLatitude) +
                     " +lon_0=" + num(kNzmgOriginLongitude) + " +x_0=" + num(kNzmgFalseEastingM) +
                     " +y_0=" + num(kNzmgFalseNorthingM)}};
        case ProjectionKind::TransverseMercator:
        case ProjectionKind::IntegratedSurveyGrid:
            break;
    }
    return {{tmercStep(p.a, p.e2, scaleFactorOf(p), centralMeridianOf(p), p.falseEasting,
                       p.falseNorthing)}};
}

// Latitude and longitude in degrees, in that order, to longitude and latitude in radians, and
// back.
Steps decimalDegreesIn() {
    return {{"+proj=axisswap +order=2,1"}, {"+proj=unitconvert +xy_in=deg +xy_out=rad"}};
}
Steps decimalDegreesOut() {
    return {{"+proj=unitconvert +xy_in=rad +xy_out=deg"}, {"+proj=axisswap +order=2,1"}};
}

// ---- Datum steps: longitude and latitude in radians on one datum to another ----

std::string ellipsoidOf(DatumId d) {
    auto flattened = [](const Ellipsoid& e) {
        return "+a=" + num(e.a) + " +rf=" + num(e.inverseFlattening);
    };
    auto axes = [](const EllipsoidAxes& e) { return "+a=" + num(e.a) + " +b=" + num(e.b); };
    switch (d) {
        case DatumId::AGD66:
        case DatumId::AGD84:
        case DatumId::ISG:
            return flattened(ellipsoids::kAns);
        case DatumId::GDA94:
        case DatumId::GDA2020:
            return flattened(ellipsoids::kGrs80);
        case DatumId::WGS84:
            return flattened(ellipsoids::kWgs84);
        case DatumId::ANG:
            return flattened(ellipsoids::kClarke1858);
        case DatumId::NZGD49:
            return axes(ellipsoids::kInternational1924Axes);
        case DatumId::NZGD2000:
            break;
    }
    return axes(ellipsoids::kGrs80Axes);
}

// Datum legs start from zero height, as the conversion takes them.
constexpr const char* kZeroHeight = "+proj=set +v_3=0";

HelmertParams negated(const HelmertParams& p) {
    return {-p.dx, -p.dy, -p.dz, -p.rx, -p.ry, -p.rz, -p.m};
}

// A seven-parameter leg at zero height: geodetic to geocentric on the source ellipsoid, the
// Helmert step (small-angle rotation matrix, coordinate-frame convention, as helmertForward and
// helmertInverse here), and back on the target ellipsoid.
Steps helmertLeg(DatumId from, DatumId to, const HelmertParams& p, bool inverse) {
    const std::string helmert = "+proj=helmert +x=" + num(p.dx) + " +y=" + num(p.dy) +
                                " +z=" + num(p.dz) + " +rx=" + num(p.rx) + " +ry=" + num(p.ry) +
                                " +rz=" + num(p.rz) + " +s=" + num(p.m) +
                                " +convention=coordinate_frame";
    return {{kZeroHeight},
            {"+proj=cart " + ellipsoidOf(from)},
            {helmert, inverse},
            {"+proj=cart " + ellipsoidOf(to), true}};
}

// The three-parameter ANG leg at zero height. The formula here is the standard Molodensky one
// with its radii and eccentricity taken on the target ellipsoid; PROJ's molodensky (without
// +abridged) computes the same with the ellipsoid it is given, so it is given the target's, and
// the differences target minus source. Towards ANG every shift is negated.
Steps molodenskyLeg(bool toGda94, const HelmertParams& p) {
    const Ellipsoid& target = toGda94 ? ellipsoids::kGrs80 : ellipsoids::kClarke1858;
    const double sign = toGda94 ? 1.0 : -1.0;
    const double da = ellipsoids::kGrs80.a - ellipsoids::kClarke1858.a;
    const double df = 1.0 / ellipsoids::kGrs80.inverseFlattening -
                      1.0 / ellipsoids::kClarke1858.inverseFlattening;
    return {{kZeroHeight},
            {"+proj=molodensky +a=" + num(target.a) + " +rf=" + num(target.inverseFlattening) +
             " +dx=" + num(sign * p.dx) + " +dy=" + num(sign * p.dy) + " +dz=" + num(sign * p.dz) +
             " +da=" + num(sign * da) + " +df=" + num(sign * df)}};
}

std::string absoluteFolder(const std::string& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    if (error) {
        path = folder;
    }
    std::string text = path.lexically_normal().string();
    if (text.empty() || text.back() != '/') {
        text += '/';
    }
    return text;
}

// The folders made absolute; no folder is the current one.
GridFolders absoluteFolders(const GridFolders& folders) {
    GridFolders out;
    for (const std::string& folder : folders) {
        out.push_back(absoluteFolder(folder));
    }
    if (out.empty()) {
        out.push_back(absoluteFolder(std::string()));
    }
    return out;
}

bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The PROJ steps of a route's legs, as the conversion takes them inside the region with every
// grid shift made, or a refusal.
class LegWriter {
  public:
    LegWriter(const HelmertParams& angParams, GridFolders gridFolders)
        : angParams_(angParams), folders_(std::move(gridFolders)) {}

    bool write(const Route& route, Steps& steps, std::string& refusal) const {
        for (int i = 0; i < route.count; ++i) {
            if (!leg(route.steps[i], steps, refusal)) {
                return false;
            }
        }
        return true;
    }

  private:
    bool leg(const RouteStep& leg, Steps& steps, std::string& refusal) const {
        switch (leg.method) {
            case RouteMethod::GridShift:
                return gridStep(shiftGridFile(leg.grid), leg.inverse, steps, refusal);
            case RouteMethod::Helmert:
                helmert(leg, steps);
                return true;
            case RouteMethod::TimeDependentHelmert:
                append(steps, helmertLeg(leg.from, leg.to, itrfParametersAt(leg.itrf, leg.epoch),
                                         leg.from == DatumId::GDA94));
                return true;
            case RouteMethod::AngHelmert:
            case RouteMethod::AngMolodensky:
                angLeg(leg.to == DatumId::GDA94, steps);
                return true;
            case RouteMethod::OutsideRegionShift:  // not inside the region
            case RouteMethod::Unchanged:
                break;
        }
        if (sameDatum(leg.from, leg.to)) {
            return true;
        }
        refusal = std::string("korimba-convert has no transformation between ") +
                  datumName(leg.from) + " and " + datumName(leg.to) +
                  ": it keeps the latitude and longitude as they are";
        return false;
    }

    // A fixed seven-parameter leg, to GDA94 or from it, or between the New Zealand datums.
    static void helmert(const RouteStep& leg, Steps& steps) {
        if (isNewZealand(leg.from)) {
            // The reverse direction is the forward formula with every parameter negated.
            const HelmertParams& p = helmertSets::kNzgd49ToNzgd2000;
            append(steps, helmertLeg(leg.from, leg.to, leg.from == DatumId::NZGD49 ? p : negated(p),
                                     false));
            return;
        }
        const bool fromGda94 = leg.from == DatumId::GDA94;
        const DatumId d = fromGda94 ? leg.to : leg.from;
        const HelmertParams& p = d == DatumId::AGD84     ? helmertSets::kAgd84ToGda94
                                 : d == DatumId::GDA2020 ? helmertSets::kGda2020ToGda94
                                                         : helmertSets::kAgd66ToGda94;
        append(steps, helmertLeg(leg.from, leg.to, p, fromGda94));
    }

    // A grid shift forward (the AGD datum or GDA94 of the GDA2020 grid to the other) or inverse.
    // The file is the one the conversion reads, from the first folder that holds it. A missing
    // grid file is refused (named in the first folder): korimba-convert would convert by the
    // formulas instead, silently, and a pipeline without the grid must not pass for one with it.
    bool gridStep(const char* file, bool inverse, Steps& steps, std::string& refusal) const {
        const std::string path = findGridFile(folders_, file);
        if (!isRegularFile(path)) {
            refusal = "the grid file " + path + " does not exist" + searchedFoldersNote(folders_) +
                      ", so korimba-convert converts by the formulas instead; "
                      "without the grid shift the pipeline is that of the formulas";
            return false;
        }
        if (path.find('"') != std::string::npos) {
            refusal = "the grid file " + path +
                      " has a double quote in its name, which a PROJ pipeline cannot hold";
            return false;
        }
        const bool blank = path.find_first_of(" \t") != std::string::npos;
        steps.push_back(
            {"+proj=hgridshift +grids=" + (blank ? "\"" + path + "\"" : path), inverse});
        return true;
    }

    void angLeg(bool toGda94, Steps& steps) const {
        const HelmertParams& p = angParams_;
        if (angUsesMolodensky(p)) {
            append(steps, molodenskyLeg(toGda94, p));
        } else if (toGda94) {
            append(steps, helmertLeg(DatumId::ANG, DatumId::GDA94, p, false));
        } else {
            // GDA94 to ANG is the forward formula with every parameter negated.
            append(steps, helmertLeg(DatumId::GDA94, DatumId::ANG, negated(p), false));
        }
    }

    const HelmertParams& angParams_;
    GridFolders folders_;
};

// Why a height conversion has no pipeline, or "" when the conversion leaves heights as they
// are (as for every pair but GDA94 and GDA2020).
std::string heightRefusal(const ConversionSettings& s) {
    const HeightRequest& h = s.heights;
    if (!h.enabled || !isGda(s.inputDatum) || !isGda(s.outputDatum)) {
        return {};
    }
    const bool sameDatum = s.inputDatum == s.outputDatum;
    const bool fromAhd = h.input == HeightType::AhdHeight;
    const bool toAhd = h.output == HeightType::AhdHeight;
    if ((sameDatum && h.input == h.output) || (!sameDatum && fromAhd && toAhd)) {
        return {};
    }
    if (sameDatum || fromAhd || toAhd) {
        return "AHD heights come from the AUSGeoid .gsb files, and PROJ's vgridshift does not "
               "read AUSGeoid .gsb files";
    }
    return "korimba-convert adds to an ellipsoidal height the change that the GDA94-GDA2020 "
           "transformation gives a point at zero height, and no PROJ step adds it";
}

bool expressible(CoordType t) {
    return t == CoordType::EastingNorthing || t == CoordType::DecimalDegrees;
}

}  // namespace

ProjPipeline projPipelineFor(const ConversionSettings& settings, CoordType input, CoordType output,
                             const GridFolders& gridFolders) {
    ProjPipeline result;
    if (!expressible(input) || !expressible(output)) {
        result.refusal =
            "a PROJ pipeline reads and writes easting and northing (en) or decimal degrees (dd); "
            "degrees, minutes and seconds (dms, dm) stay korimba-convert's own";
        return result;
    }
    result.refusal = heightRefusal(settings);
    if (!result.ok()) {
        return result;
    }
    // The route inside the region: the grid shifts when every one is made, the legs otherwise.
    const RoutePlan plan = planRoute(settings.inputDatum, settings.outputDatum,
                                     routeOptionsOf(settings), RouteRegion{});
    Steps datum;
    const LegWriter legs(settings.angParams, absoluteFolders(gridFolders));
    if (!legs.write(plan.grids.count > 0 ? plan.grids : plan.legs, datum, result.refusal)) {
        return result;
    }

    Steps steps;
    if (input == CoordType::EastingNorthing) {
        append(steps, inverted(projectionSteps(projectionOf(settings, settings.inputDatum))));
    } else {
        append(steps, decimalDegreesIn());
    }
    append(steps, datum);
    if (output == CoordType::EastingNorthing) {
        append(steps, projectionSteps(projectionOf(settings, settings.outputDatum)));
    } else {
        append(steps, decimalDegreesOut());
    }

    // The datum legs run at zero height; the third coordinate is kept aside meanwhile.
    bool atZeroHeight = false;
    for (const Step& s : datum) {
        atZeroHeight = atZeroHeight || s.operation == kZeroHeight;
    }
    if (atZeroHeight) {
        steps.insert(steps.begin(), {"+proj=push +v_3"});
        steps.push_back({"+proj=pop +v_3"});
    }

    result.text = "+proj=pipeline";
    for (const Step& s : steps) {
        result.text += s.inverse ? " +step +inv " : " +step ";
        result.text += s.operation;
    }
    return result;
}

}  // namespace korimba
