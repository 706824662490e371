#include "conversion/pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/proj_pipeline.h"
#include "geodesy/helmert.h"
#include "geodesy/itrf.h"
#include "grids/proj_grid_shift.h"
#include "support/ntv2_writer.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using D = DatumId;

double dms(double degrees, int minutes, double seconds) {
    const double magnitude = std::fabs(degrees) + minutes / 60.0 + seconds / 3600.0;
    return degrees < 0.0 ? -magnitude : magnitude;
}
constexpr double kSecond = 1.0 / 3600.0;

// Flinders Peak, the worked example of the GDA technical manual: the GDA94 position and its MGA
// zone 55 coordinates (to the millimetre), shown by the pipeline in every representation with
// the window's rounding.
TEST(ConversionPipeline, FlindersPeakInEveryRepresentation) {
    ConversionSettings s;
    s.zone = 55;
    s.eastNorthDecimals = 3;
    s.latLonDecimals = 8;  // seconds to 4 decimals, as the manual gives them
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
    const GeoPoint peak{dms(-37, 57, 3.7203), dms(144, 25, 29.5244)};
    const ConvertedPoint c = pipeline.convert(s, peak, 0.0);
    EXPECT_EQ(c.position.latitude, peak.latitude);
    EXPECT_EQ(c.position.longitude, peak.longitude);
    EXPECT_NEAR(c.grid.easting, 273741.297, 5e-4);
    EXPECT_NEAR(c.grid.northing, 5796489.777, 5e-4);
    EXPECT_EQ(c.eastNorthDecimals, 3);
    EXPECT_DOUBLE_EQ(c.rounded.grid.easting, 273741.297);
    EXPECT_DOUBLE_EQ(c.rounded.grid.northing, 5796489.777);
    EXPECT_EQ(c.rounded.latitude.degrees, "-37");
    EXPECT_EQ(c.rounded.latitude.minutes, 57);
    EXPECT_DOUBLE_EQ(c.rounded.latitude.seconds, 3.7203);
    EXPECT_EQ(c.rounded.longitude.degrees, "144");
    EXPECT_EQ(c.rounded.longitude.minutes, 25);
    EXPECT_DOUBLE_EQ(c.rounded.longitude.seconds, 29.5244);
    // 57' 3.7203" is 57.062005', and 37 57' 3.7203" is 37.95103341(6) degrees.
    EXPECT_EQ(c.rounded.latitudeDm.degrees, "-37");
    EXPECT_DOUBLE_EQ(c.rounded.latitudeMinutes, 57.062005);
    EXPECT_DOUBLE_EQ(c.rounded.decimalLatitude, -37.95103342);
    EXPECT_TRUE(c.regular);
    EXPECT_FALSE(c.gridUsed);
    EXPECT_EQ(describeRoute(c.route), "GDA94 -> GDA94: no change");

    // Rounded to whole metres for the user's 0 decimals.
    s.eastNorthDecimals = 0;
    const ConvertedPoint whole = pipeline.convert(s, peak, 0.0);
    EXPECT_EQ(whole.rounded.grid.easting, 273741.0);
    EXPECT_EQ(whole.rounded.grid.northing, 5796490.0);
}

// Alice Springs (ALIC), the GDA94 to GDA2020 worked example of the GDA2020 Technical Manual,
// both ways, as latitude and longitude and in MGA zone 53. The manual gives seconds to five
// decimals (0.3 mm) and grid coordinates to 0.1 mm; the pipeline drops the station's 603 m
// ellipsoidal height, which moves it by 0.2 mm: 2e-5 seconds and 0.5 mm.
TEST(ConversionPipeline, AliceSpringsBetweenGda94AndGda2020) {
    struct Case {
        D from;
        D to;
        GeoPoint in;
        GeoPoint out;
        double easting;
        double northing;
    };
    const GeoPoint gda94{dms(-23, 40, 12.446019), dms(133, 53, 7.847844)};
    const GeoPoint gda2020{dms(-23, 40, 12.39650), dms(133, 53, 7.87779)};
    const Case cases[] = {
        {D::GDA94, D::GDA2020, gda94, gda2020, 386353.2343, 7381852.2986},
        {D::GDA2020, D::GDA94, gda2020, gda94, 386352.3979, 7381850.7689},
    };
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
    for (const Case& k : cases) {
        SCOPED_TRACE(datumName(k.from));
        ConversionSettings s;
        s.inputDatum = k.from;
        s.outputDatum = k.to;
        s.zone = 53;
        const ConvertedPoint c = pipeline.convert(s, k.in, 0.0);
        EXPECT_NEAR(c.position.latitude, k.out.latitude, 2e-5 * kSecond);
        EXPECT_NEAR(c.position.longitude, k.out.longitude, 2e-5 * kSecond);
        EXPECT_NEAR(c.grid.easting, k.easting, 5e-4);
        EXPECT_NEAR(c.grid.northing, k.northing, 5e-4);
        EXPECT_EQ(describeRoute(c.route), std::string(datumName(k.from)) + " -> " +
                                              datumName(k.to) + ": 7-parameter Helmert");
    }
}

// One zone for the input and the output grid: a zone 55 position that lies in zone 56's
// longitudes comes out in zone 55 (far east of 500 km), a plate motion's 1.5 m from where it
// went in, not hundreds of kilometres.
TEST(ConversionPipeline, OneZoneForBothGrids) {
    ConversionSettings s;
    s.zone = 55;
    s.outputDatum = D::GDA2020;
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
    const GeoPoint at{-28.0, 153.5};
    const ConvertedPoint moved = pipeline.convert(s, at, 0.0);
    s.outputDatum = D::GDA94;
    const ConvertedPoint kept = pipeline.convert(s, at, 0.0);
    EXPECT_GT(kept.grid.easting, 1.0e6);
    const double d = std::hypot(moved.grid.easting - kept.grid.easting,
                                moved.grid.northing - kept.grid.northing);
    EXPECT_GT(d, 1.0);
    EXPECT_LT(d, 2.5);
}

// Rounding carries: 33 59' 59.99996" shown with 4 lat/lon decimals (seconds to 2) is 34 0' 0",
// in degrees-minutes 34 0.0000', in decimal degrees 34.0000.
TEST(ConversionPipeline, RoundedSecondsAndMinutesCarry) {
    ConversionSettings s;
    s.latLonDecimals = 4;
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
    const ConvertedPoint c = pipeline.convert(s, {dms(-33, 59, 59.99996), 151.0}, 0.0);
    EXPECT_EQ(c.rounded.latitude.degrees, "-34");
    EXPECT_EQ(c.rounded.latitude.minutes, 0);
    EXPECT_EQ(c.rounded.latitude.seconds, 0.0);
    EXPECT_EQ(c.rounded.latitudeDm.degrees, "-34");
    EXPECT_EQ(c.rounded.latitudeMinutes, 0.0);
    EXPECT_EQ(c.rounded.decimalLatitude, -34.0);
    EXPECT_EQ(c.rounded.longitude.degrees, "151");
    EXPECT_EQ(c.rounded.longitude.minutes, 0);
}

// A time-dependent conversion reports its set and epoch, shows eastings to at least two
// decimals, and leaves a height without height conversion as it came.
TEST(ConversionPipeline, TimeDependentRouteDecimalsAndHeight) {
    ConversionSettings s;
    s.inputDatum = D::GDA94;
    s.outputDatum = D::WGS84;
    s.epoch = 2026.5;
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
    const ConvertedPoint c = pipeline.convert(s, {-33.8567891, 151.2151234}, 12.0);
    EXPECT_EQ(c.eastNorthDecimals, 2);
    EXPECT_EQ(c.height, 12.0);
    EXPECT_EQ(c.heightCorrection, 0.0);
    EXPECT_EQ(describeRoute(c.route),
              "GDA94 -> WGS84: 14-parameter Helmert (ITRF2000) at epoch 2026.50");
    // Plate motion since 1994: more than a metre, less than two.
    const double dLat = (c.position.latitude + 33.8567891) * 111.0e3;
    const double dLon = (c.position.longitude - 151.2151234) * 111.0e3 * std::cos(0.59);
    EXPECT_GT(std::hypot(dLat, dLon), 1.0);
    EXPECT_LT(std::hypot(dLat, dLon), 2.0);
}

// A caller that asks for less gets the same position, height, decimals and route as the window,
// its output grid only when it asks, and never the rounded forms: a grid not asked for is no
// number, so that a front end reading it by mistake writes nothing plausible.
TEST(ConversionPipeline, ComputesWhatTheRequestAsksFor) {
    struct Case {
        D from;
        D to;
        int zone;
        GeoPoint at;
    };
    const Case cases[] = {
        {D::GDA94, D::WGS84, 56, {-33.8567891, 151.2151234}},
        {D::AGD66, D::GDA2020, 55, {-37.9510334, 144.4248679}},
        {D::NZGD49, D::NZGD2000, 59, {-41.3, 174.8}},
        {D::GDA94, D::ANG, 56, {-27.5, 152.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(datumName(c.from)) + " -> " + datumName(c.to));
        ConversionSettings s;
        s.inputDatum = c.from;
        s.outputDatum = c.to;
        s.zone = c.zone;
        s.epoch = 2026.5;
        s.eastNorthDecimals = 1;
        ConversionPipeline window(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
        ConversionPipeline gridOnly(nullptr, nullptr, GeoidUse::EachLookup,
                                    ConversionRequest{true, false});
        ConversionPipeline positionOnly(nullptr, nullptr, GeoidUse::EachLookup,
                                        ConversionRequest{});
        const ConvertedPoint all = window.convert(s, c.at, 42.0);
        const ConvertedPoint grid = gridOnly.convert(s, c.at, 42.0);
        const ConvertedPoint position = positionOnly.convert(s, c.at, 42.0);
        ASSERT_TRUE(std::isfinite(all.grid.easting));
        ASSERT_NE(all.rounded.decimalLatitude, 0.0);
        for (const ConvertedPoint* p : {&grid, &position}) {
            EXPECT_EQ(p->position.latitude, all.position.latitude);
            EXPECT_EQ(p->position.longitude, all.position.longitude);
            EXPECT_EQ(p->height, all.height);
            EXPECT_EQ(p->eastNorthDecimals, all.eastNorthDecimals);
            EXPECT_EQ(describeRoute(p->route), describeRoute(all.route));
            EXPECT_EQ(p->rounded.decimalLatitude, 0.0);
            EXPECT_EQ(p->rounded.grid.easting, 0.0);
            EXPECT_TRUE(p->rounded.latitude.degrees.empty());
        }
        EXPECT_EQ(grid.grid.easting, all.grid.easting);
        EXPECT_EQ(grid.grid.northing, all.grid.northing);
        EXPECT_TRUE(std::isnan(position.grid.easting));
        EXPECT_TRUE(std::isnan(position.grid.northing));
    }
}

// One pipeline converting point after point, across the regions that change a route (New
// Zealand's, outside the Australian datums') and with the settings changed between points,
// converts each as a pipeline made for that point alone: the routes it plans once are those of
// the settings and the region at hand.
TEST(ConversionPipeline, OnePipelineForManyPointsAndSettings) {
    ConversionSettings wgs;
    wgs.inputDatum = D::AGD66;
    wgs.outputDatum = D::WGS84;
    wgs.epoch = 2020.0;
    ConversionSettings later = wgs;
    later.epoch = 2030.0;
    ConversionSettings itrf2008 = later;
    itrf2008.itrf = ItrfSet::Itrf2008;
    ConversionSettings ang;
    ang.inputDatum = D::ANG;
    ang.outputDatum = D::GDA94;
    ang.angParams = {-133, -48, 148, 0, 0, 0, 0};
    ConversionSettings otherAng = ang;
    otherAng.angParams.dz = 150;
    ConversionSettings reversed = wgs;
    std::swap(reversed.inputDatum, reversed.outputDatum);
    const GeoPoint sydney{-33.86, 151.21};
    const GeoPoint wellington{-41.29, 174.78};
    const GeoPoint north{12.5, 121.0};
    const struct {
        const ConversionSettings* settings;
        GeoPoint at;
    } steps[] = {
        {&wgs, sydney},        {&wgs, wellington},  {&wgs, north},      {&wgs, sydney},
        {&later, sydney},      {&itrf2008, sydney}, {&itrf2008, north}, {&ang, sydney},
        {&otherAng, sydney},   {&ang, wellington},  {&reversed, north}, {&reversed, sydney},
        {&reversed, wellington},
    };
    ConversionPipeline run(nullptr, nullptr, GeoidUse::KeptForRun, ConversionRequest{});
    for (const auto& step : steps) {
        ConversionPipeline alone(nullptr, nullptr, GeoidUse::KeptForRun, ConversionRequest{});
        const ConvertedPoint a = run.convert(*step.settings, step.at, 0.0);
        const ConvertedPoint b = alone.convert(*step.settings, step.at, 0.0);
        SCOPED_TRACE(describeRoute(b.route));
        EXPECT_EQ(a.position.latitude, b.position.latitude);
        EXPECT_EQ(a.position.longitude, b.position.longitude);
        EXPECT_EQ(a.regular, b.regular);
        EXPECT_EQ(describeRoute(a.route), describeRoute(b.route));
    }
}

TEST(ConversionPipeline, OutputDecimalsRule) {
    struct Case {
        D from;
        D to;
        int setting;
        bool gridUsed;
        int expected;
    };
    const Case cases[] = {
        {D::GDA94, D::GDA2020, 0, false, 0}, {D::GDA94, D::GDA2020, 3, false, 3},
        {D::GDA94, D::GDA2020, 0, true, 2},  {D::GDA2020, D::WGS84, 1, false, 2},
        {D::WGS84, D::GDA94, 0, false, 2},   {D::WGS84, D::AGD66, 0, false, 0},
        {D::WGS84, D::GDA94, 3, false, 3},
    };
    for (const Case& c : cases) {
        ConversionSettings s;
        s.inputDatum = c.from;
        s.outputDatum = c.to;
        s.eastNorthDecimals = c.setting;
        EXPECT_EQ(outputEastNorthDecimals(s, c.gridUsed), c.expected)
            << datumName(c.from) << " " << datumName(c.to) << " " << c.setting;
    }
}

TEST(ConversionPipeline, RouteTexts) {
    Route r;
    RouteStep grid;
    grid.from = D::AGD66;
    grid.to = D::GDA94;
    grid.method = RouteMethod::GridShift;
    grid.grid = ShiftGrid::Agd66;
    r.add(grid);
    RouteStep itrf;
    itrf.from = D::GDA94;
    itrf.to = D::WGS84;
    itrf.method = RouteMethod::TimeDependentHelmert;
    itrf.itrf = ItrfSet::Itrf2008;
    itrf.epoch = 2026.499;
    r.add(itrf);
    EXPECT_EQ(describeRoute(r),
              "AGD66 -> GDA94: NTv2 grid AGD66_Australia.gsb; "
              "GDA94 -> WGS84: 14-parameter Helmert (ITRF2008) at epoch 2026.50");
    Route same;
    RouteStep none;
    none.from = D::AGD66;
    none.to = D::ISG;
    same.add(none);
    EXPECT_EQ(describeRoute(same), "AGD66 -> ISG: no change");
}

// ---- The conversion and the PROJ pipeline read the same legs ----

// A datum step of a PROJ pipeline text: its operation, whether it runs inverted, and the one
// value that names what it applies (the grid file, or the X translation of a parameter set).
struct ProjDatumStep {
    std::string operation;
    bool inverse = false;
    std::string grids;
    double x = 0.0;
};

std::vector<ProjDatumStep> datumStepsOf(const std::string& pipeline) {
    std::vector<ProjDatumStep> steps;
    const std::string separator = " +step ";
    std::size_t at = pipeline.find(separator);
    while (at != std::string::npos) {
        const std::size_t from = at + separator.size();
        at = pipeline.find(separator, from);
        std::istringstream words(pipeline.substr(from, at == std::string::npos ? at : at - from));
        ProjDatumStep step;
        std::string word;
        while (words >> word) {
            const std::size_t eq = word.find('=');
            const std::string key = word.substr(0, eq);
            const std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
            if (key == "+inv") {
                step.inverse = true;
            } else if (key == "+proj") {
                step.operation = value;
            } else if (key == "+grids") {
                step.grids = value;
            } else if (key == "+x" || key == "+dx") {
                EXPECT_TRUE(parseDecimal(value, step.x)) << value;
            }
        }
        if (step.operation == "helmert" || step.operation == "molodensky" ||
            step.operation == "hgridshift") {
            steps.push_back(step);
        }
    }
    return steps;
}

// The X translation of the parameter set a formula leg applies, by magnitude (the sign depends
// on the direction, which the numerical comparison of the PROJ pipeline test checks).
double setTranslationOf(const RouteStep& leg, const HelmertParams& ang) {
    switch (leg.method) {
        case RouteMethod::TimeDependentHelmert:
            return std::fabs(itrfParametersAt(leg.itrf, leg.epoch).dx);
        case RouteMethod::AngHelmert:
        case RouteMethod::AngMolodensky:
            return std::fabs(ang.dx);
        default:
            break;
    }
    const D d = leg.from == D::GDA94 ? leg.to : leg.from;
    const HelmertParams& p = isNewZealand(d)   ? helmertSets::kNzgd49ToNzgd2000
                             : d == D::AGD84   ? helmertSets::kAgd84ToGda94
                             : d == D::GDA2020 ? helmertSets::kGda2020ToGda94
                                               : helmertSets::kAgd66ToGda94;
    return std::fabs(p.dx);
}

// A grid over south-eastern Australia with a shift that varies from node to node.
void writeShiftGrid(const testing::TempFolder& dir, const char* file, float seconds) {
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -40, -30, 140, 155, 0.5, 0.5, [=](int r, int c) {
            return std::array<float, 4>{seconds + 0.01f * r, -seconds + 0.02f * c, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file(file), testing::ntv2Bytes(f));
}

// For a set of pairs, the plan's legs, the route the conversion of a point reports, and the
// datum steps of the PROJ pipeline printed for the same settings are one and the same: the grid
// shifts with their file and direction, each Helmert or ITRF set, the ANG step.
TEST(ConversionPipeline, ConversionAndProjPipelineReadThePlansLegs) {
    testing::TempFolder dir;
    writeShiftGrid(dir, kAgd66GridFile, 5.0f);
    writeShiftGrid(dir, kAgd84GridFile, 4.5f);
    writeShiftGrid(dir, kGda2020GridFile, 0.05f);
    ProjGridShifter shifter(GridFolders{dir.path()});
    const HelmertParams ang7{-117.763, -51.51, 139.061, -0.292, -0.443, -0.277, -0.191};
    const HelmertParams ang3{-133.0, -48.0, 148.0, 0.0, 0.0, 0.0, 0.0};
    const GeoPoint sydney{-33.86, 151.21};
    struct Case {
        D from;
        D to;
        bool grids;
        ItrfSet set;
        HelmertParams ang;
        GeoPoint at;
        bool byGridChain;  // the grid shifts tried first make the route
    };
    const Case cases[] = {
        {D::AGD66, D::GDA2020, true, ItrfSet::Itrf2000, ang7, sydney, true},
        {D::GDA2020, D::AGD84, true, ItrfSet::Itrf2000, ang7, sydney, true},
        {D::ISG, D::WGS84, true, ItrfSet::Itrf2008, ang7, sydney, false},
        {D::WGS84, D::AGD84, true, ItrfSet::Itrf2000, ang7, sydney, false},
        {D::AGD84, D::WGS84, false, ItrfSet::Itrf2008, ang7, sydney, false},
        {D::ANG, D::GDA2020, false, ItrfSet::Itrf2000, ang3, sydney, false},
        {D::GDA94, D::ANG, true, ItrfSet::Itrf2000, ang7, sydney, false},
        {D::NZGD2000, D::NZGD49, false, ItrfSet::Itrf2000, ang7, {-41.3, 174.8}, false},
        {D::AGD66, D::ISG, true, ItrfSet::Itrf2000, ang7, sydney, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(datumName(c.from)) + " -> " + datumName(c.to));
        ConversionSettings s;
        s.inputDatum = c.from;
        s.outputDatum = c.to;
        s.allowGridShift = c.grids;
        s.itrf = c.set;
        s.epoch = 2021.5;
        s.angParams = c.ang;
        const RoutePlan plan = planRoute(c.from, c.to, routeOptionsOf(s), routeRegionOf(c.at));
        const Route& legs = c.byGridChain ? plan.grids : plan.legs;
        ASSERT_GT(legs.count, 0);

        ConversionPipeline pipeline(&shifter, nullptr, GeoidUse::EachLookup, kWindowRequest);
        const ConvertedPoint converted = pipeline.convert(s, c.at, 0.0);
        ASSERT_EQ(converted.route.count, legs.count);
        bool gridLeg = false;
        for (int i = 0; i < legs.count; ++i) {
            gridLeg = gridLeg || legs.steps[i].method == RouteMethod::GridShift;
        }
        EXPECT_EQ(converted.gridUsed, gridLeg);  // every point lies inside the grids
        for (int i = 0; i < legs.count; ++i) {
            SCOPED_TRACE(i);
            const RouteStep& want = legs.steps[i];
            const RouteStep& got = converted.route.steps[i];
            EXPECT_EQ(got.from, want.from);
            EXPECT_EQ(got.to, want.to);
            EXPECT_EQ(got.method, want.method);
            EXPECT_EQ(got.grid, want.grid);
            EXPECT_EQ(got.inverse, want.inverse);
            EXPECT_EQ(got.itrf, want.itrf);
            EXPECT_EQ(got.epoch, want.epoch);
        }

        const ProjPipeline proj = projPipelineFor(
            s, CoordType::DecimalDegrees, CoordType::DecimalDegrees, GridFolders{dir.path()});
        ASSERT_TRUE(proj.ok()) << proj.refusal;
        const std::vector<ProjDatumStep> steps = datumStepsOf(proj.text);
        std::size_t next = 0;
        for (int i = 0; i < legs.count; ++i) {
            SCOPED_TRACE(i);
            const RouteStep& leg = legs.steps[i];
            if (leg.method == RouteMethod::Unchanged) {
                continue;
            }
            ASSERT_LT(next, steps.size()) << proj.text;
            const ProjDatumStep& step = steps[next++];
            if (leg.method == RouteMethod::GridShift) {
                EXPECT_EQ(step.operation, "hgridshift");
                EXPECT_EQ(step.inverse, leg.inverse);
                EXPECT_EQ(step.grids, dir.path() + shiftGridFile(leg.grid));
                continue;
            }
            EXPECT_EQ(step.operation,
                      leg.method == RouteMethod::AngMolodensky ? "molodensky" : "helmert");
            EXPECT_DOUBLE_EQ(std::fabs(step.x), setTranslationOf(leg, c.ang));
        }
        EXPECT_EQ(next, steps.size()) << proj.text;
    }
}

// ---- Heights ----

// Heights: a constant geoid of 20 m gives AHD = ellipsoidal - 20 on GDA2020, through the grid
// kept for a run as through one read for each lookup.
TEST(ConversionPipeline, HeightsThroughTheGeoidInBothModes) {
    testing::TempFolder dir;
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{20.0f, 0.0f, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file("AUSGeoid2020.gsb"), testing::ntv2Bytes(f));
    ConversionSettings s;
    s.inputDatum = D::GDA2020;
    s.outputDatum = D::GDA2020;
    s.heights = {true, HeightType::EllipsoidalHeight, HeightType::AhdHeight, false};
    for (GeoidUse use : {GeoidUse::EachLookup, GeoidUse::KeptForRun}) {
        GeoidGrids geoid(GridFolders{dir.path()}, nullptr);
        ConversionPipeline pipeline(nullptr, &geoid, use, kWindowRequest);
        for (int i = 0; i < 3; ++i) {
            const ConvertedPoint c = pipeline.convert(s, {-33.5, 151.5}, 100.0);
            EXPECT_NEAR(c.height, 80.0, 1e-6);
            EXPECT_NEAR(c.heightCorrection, -20.0, 1e-6);
        }
        geoid.releaseGeoidGrids();
    }
}

// A geoid that cannot answer (a missing file, a point outside the grid) is never a height.
TEST(ConversionPipeline, HeightsTheGeoidCannotGiveAreFlagged) {
    testing::TempFolder dir;
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{20.0f, 0.0f, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file("AUSGeoid2020.gsb"), testing::ntv2Bytes(f));
    ConversionSettings s;
    s.inputDatum = D::GDA2020;
    s.outputDatum = D::GDA2020;
    s.heights = {true, HeightType::EllipsoidalHeight, HeightType::AhdHeight, false};
    std::vector<std::string> told;
    GeoidGrids geoid(GridFolders{dir.path()}, [&told](const std::string& m) { told.push_back(m); });
    ConversionPipeline pipeline(nullptr, &geoid, GeoidUse::EachLookup, kWindowRequest);
    EXPECT_FALSE(pipeline.convert(s, {-33.5, 151.5}, 100.0).heightFailed);
    EXPECT_TRUE(pipeline.convert(s, {-5.0, 151.5}, 100.0).heightFailed);  // outside the grid
    s.inputDatum = s.outputDatum = D::GDA94;                              // AUSGeoid09 is missing
    EXPECT_TRUE(pipeline.convert(s, {-33.5, 151.5}, 100.0).heightFailed);
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("AUSGeoid09.gsb"), std::string::npos);
    s.heights.enabled = false;  // no height asked for: nothing failed
    EXPECT_FALSE(pipeline.convert(s, {-33.5, 151.5}, 100.0).heightFailed);
}

}  // namespace
}  // namespace korimba
