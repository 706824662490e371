#include "conversion/proj_pipeline.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

#include "geodesy/ang_grid.h"
#include "grids/proj_grid_shift.h"
#include "support/ntv2_writer.h"
#include "support/proj_operation.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using D = DatumId;
using korimba::testing::ProjOperation;
using korimba::testing::TempFolder;
constexpr CoordType kEn = CoordType::EastingNorthing;
constexpr CoordType kDd = CoordType::DecimalDegrees;

constexpr double kGridTolerance = 0.001;  // metres, on every grid (yards converted)
constexpr double kDegreeTolerance = 1e-8;

constexpr D kAllDatums[] = {D::AGD66, D::AGD84,  D::GDA94,    D::GDA2020, D::ANG,
                            D::ISG,   D::NZGD49, D::NZGD2000, D::WGS84};

struct Area {
    double south, north, west, east;
};

std::vector<GeoPoint> lattice(const Area& a, int n = 7) {
    std::vector<GeoPoint> points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            points.push_back({a.south + (a.north - a.south) * i / (n - 1),
                              a.west + (a.east - a.west) * j / (n - 1)});
        }
    }
    return points;
}

using Pair = std::array<double, 2>;

// The two values korimba-convert reads for a position on the input datum: easting and
// northing, or latitude and longitude.
Pair inputOf(const ConversionSettings& s, CoordType in, const GeoPoint& p) {
    if (in == kEn) {
        const GridPoint g = geoToGrid(projectionOf(s, s.inputDatum), p.latitude, p.longitude);
        return {g.easting, g.northing};
    }
    return {p.latitude, p.longitude};
}

// korimba-convert's own conversion of those values (its line conversion without the text).
ConvertedPoint korimbaConversion(ConversionPipeline& pipeline, const ConversionSettings& s,
                                 CoordType in, const Pair& v) {
    GeoPoint position{v[0], v[1]};
    if (in == kEn) {
        position = gridToGeo(projectionOf(s, s.inputDatum), v[0], v[1]);
    }
    return pipeline.convert(s, position, 0.0);
}

// The two values korimba-convert writes.
Pair outputOf(const ConvertedPoint& c, CoordType out) {
    if (out == kEn) {
        return {c.grid.easting, c.grid.northing};
    }
    return {c.position.latitude, c.position.longitude};
}

struct Comparison {
    double largest = 0.0;  // metres on grids, degrees otherwise
    bool everyGridUsed = true;
    std::string route;  // korimba's route of the first point
};

// The printed pipeline run through libproj against korimba's conversion on the positions.
Comparison compare(const ConversionSettings& s, CoordType in, CoordType out,
                   const std::vector<GeoPoint>& points, GridShifter* shifter,
                   const std::string& folder) {
    Comparison result;
    const ProjPipeline p = projPipelineFor(s, in, out, GridFolders{folder});
    if (!p.ok()) {
        ADD_FAILURE() << "refused: " << p.refusal;
        result.largest = INFINITY;
        return result;
    }
    ProjOperation op(p.text);
    if (!op.valid()) {
        ADD_FAILURE() << "PROJ does not take " << p.text;
        result.largest = INFINITY;
        return result;
    }
    ConversionPipeline pipeline(shifter, nullptr, GeoidUse::EachLookup, kWindowRequest);
    const double unit = out == kEn && s.outputDatum == D::ANG ? kClarkeYardMetres : 1.0;
    for (const GeoPoint& g : points) {
        const Pair v = inputOf(s, in, g);
        const ConvertedPoint c = korimbaConversion(pipeline, s, in, v);
        const Pair expected = outputOf(c, out);
        if (result.route.empty()) {
            result.route = describeRoute(c.route);
        }
        result.everyGridUsed = result.everyGridUsed && c.gridUsed;
        const testing::Xyz r = op.forward({v[0], v[1], 0.0}, false, false);
        const double d =
            out == kEn ? std::hypot(r.x - expected[0], r.y - expected[1]) * unit
                       : std::fmax(std::fabs(r.x - expected[0]), std::fabs(r.y - expected[1]));
        if (!(d <= result.largest)) {
            result.largest = std::isnan(d) ? INFINITY : d;
        }
    }
    return result;
}

const char* typeName(CoordType t) {
    return t == kEn ? "en" : "dd";
}

double toleranceOf(CoordType out) {
    return out == kEn ? kGridTolerance : kDegreeTolerance;
}

// The Australian settings of the lattice tests, with the central meridians of the zone, the
// ISG sub-zone and the ANG zone inside the lattice.
struct AustralianCase {
    ConversionSettings settings;
    Area area;
};

std::vector<AustralianCase> australianCases() {
    AustralianCase east;
    east.settings.zone = 55;       // 147 E
    east.settings.isgSubZone = 2;  // 147 E
    east.settings.angZone = 7;     // 146 E
    east.settings.angParams = {-127.8, -52.3, 152.9, 0.2, -0.3, 0.1, 1.2};
    east.settings.itrf = ItrfSet::Itrf2000;
    east.settings.epoch = 2026.5;
    east.area = {-43.5, -10.5, 144.2, 148.4};

    AustralianCase west;
    west.settings.zone = 50;  // 117 E, with the northern false northing
    west.settings.hemisphere = Hemisphere::Northern;
    west.settings.isgSubZone = 2;                                  // 117 E
    west.settings.angZone = 1;                                     // 116 E
    west.settings.angParams = {-133.0, -48.0, 148.0, 0, 0, 0, 0};  // three parameters
    west.settings.itrf = ItrfSet::Itrf2008;
    west.settings.epoch = 2011.25;
    west.area = {-35.0, -14.0, 114.6, 118.4};
    return {east, west};
}

// With KORIMBA_PROJ_PIPELINE_REPORT set, the tests print the largest difference of each route.
void report(const std::map<std::string, double>& largestByRoute) {
    if (std::getenv("KORIMBA_PROJ_PIPELINE_REPORT") != nullptr) {
        for (const auto& [route, largest] : largestByRoute) {
            std::printf("%-100s %.3g\n", route.c_str(), largest);
        }
    }
}

ConversionSettings settingsOf(D from, D to) {
    ConversionSettings s = australianCases()[0].settings;
    s.inputDatum = from;
    s.outputDatum = to;
    return s;
}

std::string pipelineTextOf(const ConversionSettings& s, CoordType in, CoordType out,
                           const std::string& folder) {
    const ProjPipeline p = projPipelineFor(s, in, out, GridFolders{folder});
    EXPECT_TRUE(p.ok()) << p.refusal;
    return p.text;
}

struct PairCase {
    D from;
    D to;
    bool gridUsed;  // korimba's conversion goes through a grid file at every point
};

// Runs each pair in both types in and out and expects the pipeline to agree with korimba's
// conversion, which uses the grids exactly where expected.
void checkPairs(const ConversionSettings& base, const Area& area,
                const std::vector<PairCase>& cases, const std::string& folder,
                std::map<std::string, double>& largest) {
    ProjGridShifter shifter(GridFolders{folder});
    for (const PairCase& g : cases) {
        for (CoordType in : {kEn, kDd}) {
            for (CoordType out : {kEn, kDd}) {
                ConversionSettings s = base;
                s.inputDatum = g.from;
                s.outputDatum = g.to;
                const Comparison c = compare(s, in, out, lattice(area), &shifter, folder);
                const std::string what = std::string(datumName(g.from)) + " -> " + datumName(g.to) +
                                         " " + typeName(in) + " -> " + typeName(out);
                EXPECT_LE(c.largest, toleranceOf(out)) << what;
                EXPECT_EQ(c.everyGridUsed, g.gridUsed) << what;
                const std::string key = c.route + " [" + typeName(in) + "->" + typeName(out) + "]";
                largest[key] = std::fmax(largest[key], c.largest);
            }
        }
    }
}

// Largest differences measured with libproj 9.1.1 over these lattices (en within 2.8 degrees
// of the zone's central meridian in Australia; NZTM and NZMG over the whole of New Zealand):
//   datum legs, dd -> dd: each Helmert leg (AGD66, AGD84, GDA2020, ANG with seven parameters,
//     ITRF2000 and ITRF2008 at the epoch) 1.5e-11 degrees, two legs through GDA94 2.9e-11;
//     NZGD49 - NZGD2000 2.8e-14; ANG with three parameters (molodensky) 2.8e-14
//   projections (Redfearn's series against PROJ's exact tmerc, NZMG against nzmg):
//     dd -> en 0.23 mm in Australia (UTM-type, ISG, ANG), 0.39 mm NZTM, 1e-8 mm NZMG;
//     en -> en 0.27 mm in Australia, 0.66 mm NZTM to NZMG;
//     en -> dd 2.7e-9 degrees in Australia, 6.9e-9 NZTM (the series' own degree factor)
TEST(ProjPipeline, EveryRouteAgreesWithTheConversion) {
    std::map<std::string, double> largest;
    std::vector<PairCase> australian;
    for (D from : kAllDatums) {
        for (D to : kAllDatums) {
            if (!isNewZealand(from) && !isNewZealand(to)) {
                australian.push_back({from, to, false});
            }
        }
    }
    for (const AustralianCase& a : australianCases()) {
        checkPairs(a.settings, a.area, australian, "/nonexistent/", largest);
    }
    const Area newZealand{-47.3, -34.4, 166.4, 178.6};
    checkPairs(ConversionSettings{}, newZealand,
               {{D::NZGD49, D::NZGD2000, false},
                {D::NZGD2000, D::NZGD49, false},
                {D::NZGD49, D::NZGD49, false},
                {D::NZGD2000, D::NZGD2000, false}},
               "/nonexistent/", largest);
    report(largest);
}

constexpr const char* kProjDataGrid = "/usr/share/proj/nzgd2kgrid0005.gsb";

// proj-data holds no Australian grid; New Zealand's NZGD49 to NZGD2000 grid stands in for all
// three under their file names here, in a folder with a blank in its name (quoted in the
// pipeline). Inside New Zealand the grid pairs take their grids before any other rule.
// Measured: dd -> dd 0 degrees through one grid and 2.8e-14 through two (PROJ's own hgridshift
// on both sides); 0.28 mm on grids and 2.9e-9 degrees from grids (the projections).
TEST(ProjPipeline, GridShiftsOnAProjDataGrid) {
    if (!std::filesystem::is_regular_file(kProjDataGrid)) {
        GTEST_SKIP() << kProjDataGrid << " is missing (Debian package proj-data)";
    }
    TempFolder temp;
    const std::string folder = temp.path() + "grid files/";
    std::filesystem::create_directory(folder);
    for (const char* name : {kAgd66GridFile, kAgd84GridFile, kGda2020GridFile}) {
        std::filesystem::copy_file(kProjDataGrid, folder + name);
    }
    ConversionSettings base;
    base.zone = 59;  // 171 E
    base.allowGridShift = true;
    const Area cover{-46.0, -36.0, 168.4, 173.6};
    std::map<std::string, double> largest;
    checkPairs(base, cover,
               {{D::AGD66, D::GDA94, true},
                {D::GDA94, D::AGD66, true},
                {D::AGD84, D::GDA94, true},
                {D::GDA94, D::AGD84, true},
                {D::GDA94, D::GDA2020, true},
                {D::GDA2020, D::GDA94, true},
                {D::AGD66, D::GDA2020, true},
                {D::GDA2020, D::AGD84, true}},
               folder, largest);
    report(largest);

    base.inputDatum = D::AGD66;
    base.outputDatum = D::GDA2020;
    EXPECT_NE(pipelineTextOf(base, kDd, kDd, folder)
                  .find("+step +proj=hgridshift +grids=\"" + folder + kAgd66GridFile +
                        "\" +step +proj=hgridshift +grids=\"" + folder + kGda2020GridFile + "\""),
              std::string::npos);
}

// The grid legs next to WGS84 and those of ISG are tried in Australia only (in New Zealand the
// conversion takes other routes), outside proj-data's grid: a grid made here covers the
// continent with a smooth shift of some 5 seconds, and the pairs without a grid leg keep to the
// formulas with grid shifts allowed.
// Measured: dd -> dd 1.4e-11 degrees (the time-dependent leg); 0.26 mm on grids.
TEST(ProjPipeline, GridShiftsOnAGridOverAustralia) {
    TempFolder folder;
    testing::TestGridFile file;
    file.subGrids = {testing::subGridDegrees(
        "AUSTRAL", "NONE", -45.0, -9.0, 108.0, 156.0, 1.0, 1.0, [](int r, int c) {
            return std::array<float, 4>{static_cast<float>(5.1 + 0.013 * r),
                                        static_cast<float>(-4.4 - 0.007 * c), 0.1f, 0.1f};
        })};
    for (const char* name : {kAgd66GridFile, kAgd84GridFile, kGda2020GridFile}) {
        testing::writeBytes(folder.file(name), testing::ntv2Bytes(file));
    }
    AustralianCase a = australianCases()[0];
    a.settings.allowGridShift = true;
    std::map<std::string, double> largest;
    checkPairs(a.settings, a.area,
               {{D::AGD66, D::WGS84, true},
                {D::WGS84, D::AGD84, true},
                {D::ISG, D::GDA94, true},
                {D::ISG, D::WGS84, true},
                {D::WGS84, D::ISG, true},
                {D::GDA2020, D::AGD66, true},
                {D::WGS84, D::GDA2020, false},
                {D::AGD66, D::AGD84, false},
                {D::ANG, D::AGD66, false}},
               folder.path(), largest);
    report(largest);
}

// Each grid file comes from the first folder that holds it, as the conversion reads it, though
// the files of one route lie in different folders; a missing one is named in the first folder.
TEST(ProjPipeline, GridFilesFromTheFirstFolderHoldingEach) {
    TempFolder first;
    TempFolder second;
    testing::TestGridFile file;
    file.subGrids = {
        testing::subGridDegrees("AUS", "NONE", -45.0, -9.0, 108.0, 156.0, 1.0, 1.0, [](int, int) {
            return std::array<float, 4>{5.0f, -4.0f, 0, 0};
        })};
    testing::writeBytes(first.file(kAgd66GridFile), testing::ntv2Bytes(file));
    testing::writeBytes(second.file(kAgd66GridFile), testing::ntv2Bytes(file));
    testing::writeBytes(second.file(kGda2020GridFile), testing::ntv2Bytes(file));
    ConversionSettings s;
    s.inputDatum = D::AGD66;
    s.outputDatum = D::GDA2020;
    s.allowGridShift = true;
    const ProjPipeline p = projPipelineFor(s, kDd, kDd, {first.path(), second.path()});
    ASSERT_TRUE(p.ok()) << p.refusal;
    EXPECT_NE(p.text.find("+step +proj=hgridshift +grids=" + first.path() + kAgd66GridFile +
                          " +step +proj=hgridshift +grids=" + second.path() + kGda2020GridFile),
              std::string::npos)
        << p.text;

    s.inputDatum = D::AGD84;
    const ProjPipeline missing = projPipelineFor(s, kDd, kDd, {first.path(), second.path()});
    EXPECT_NE(missing.refusal.find(first.path() + kAgd84GridFile + " does not exist"),
              std::string::npos)
        << missing.refusal;
}

TEST(ProjPipeline, RefusesWhatNoPipelineReproduces) {
    TempFolder empty;
    TempFolder agd84Only;
    testing::writeBytes(agd84Only.file(kAgd84GridFile), {});
    auto heights = [](D from, D to, HeightType in, HeightType out) {
        ConversionSettings s = settingsOf(from, to);
        s.heights.enabled = true;
        s.heights.input = in;
        s.heights.output = out;
        return s;
    };
    auto grids = [](D from, D to) {
        ConversionSettings s = settingsOf(from, to);
        s.allowGridShift = true;
        return s;
    };
    constexpr HeightType kEll = HeightType::EllipsoidalHeight;
    constexpr HeightType kAhd = HeightType::AhdHeight;
    const char* geoid = "PROJ's vgridshift does not read AUSGeoid .gsb files";
    struct Case {
        ConversionSettings settings;
        CoordType in;
        CoordType out;
        std::string folder;
        std::string says;
    };
    const Case cases[] = {
        {settingsOf(D::GDA94, D::GDA2020), CoordType::DegMinSec, kEn, "/", "(dms, dm)"},
        {settingsOf(D::GDA94, D::GDA2020), kDd, CoordType::DegMin, "/", "(dms, dm)"},
        {heights(D::GDA94, D::GDA2020, kEll, kAhd), kDd, kDd, "/", geoid},
        {heights(D::GDA2020, D::GDA94, kAhd, kEll), kEn, kEn, "/", geoid},
        {heights(D::GDA94, D::GDA94, kEll, kAhd), kDd, kDd, "/", geoid},
        {heights(D::GDA2020, D::GDA94, kEll, kEll), kDd, kDd, "/", "at zero height"},
        {settingsOf(D::NZGD49, D::GDA94), kEn, kEn, "/",
         "no transformation between NZGD49 and GDA94"},
        {settingsOf(D::WGS84, D::NZGD2000), kDd, kDd, "/",
         "no transformation between WGS84 and NZGD2000"},
        {grids(D::AGD66, D::GDA94), kDd, kDd, empty.path(),
         empty.path() + kAgd66GridFile + " does not exist"},
        {grids(D::AGD84, D::GDA2020), kDd, kDd, agd84Only.path(),
         agd84Only.path() + kGda2020GridFile + " does not exist"},
        {grids(D::WGS84, D::AGD84), kEn, kDd, empty.path(),
         empty.path() + kAgd84GridFile + " does not exist"},
    };
    for (const Case& c : cases) {
        const ProjPipeline p = projPipelineFor(c.settings, c.in, c.out, GridFolders{c.folder});
        EXPECT_FALSE(p.ok()) << c.says;
        EXPECT_TRUE(p.text.empty()) << c.says;
        EXPECT_NE(p.refusal.find(c.says), std::string::npos) << p.refusal;
    }

    // Heights that the conversion leaves alone, and grid shifts allowed on a pair without a
    // grid, have their pipeline.
    const ConversionSettings accepted[] = {
        heights(D::AGD66, D::GDA94, kEll, kEll), heights(D::GDA94, D::GDA2020, kAhd, kAhd),
        heights(D::GDA2020, D::GDA2020, kAhd, kAhd), grids(D::WGS84, D::GDA94)};
    for (const ConversionSettings& s : accepted) {
        const ProjPipeline p = projPipelineFor(s, kEn, kDd, GridFolders{empty.path()});
        EXPECT_TRUE(p.ok()) << p.refusal;
        EXPECT_EQ(p.text.find("hgridshift"), std::string::npos);
    }
}

// A third coordinate passes through unchanged, and the position is that of zero height, as
// korimba-convert converts it: at 812.5 m an AGD66 position taken at its height would move by
// some 2e-7 degrees.
TEST(ProjPipeline, HeightPassesThroughAndThePositionIsAtZeroHeight) {
    ConversionSettings s = settingsOf(D::AGD66, D::GDA94);
    s.heights.enabled = true;
    ProjOperation op(pipelineTextOf(s, kDd, kDd, "/"));
    ASSERT_TRUE(op.valid());
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
    for (const GeoPoint& g : lattice({-43.0, -11.0, 114.0, 153.0}, 4)) {
        const ConvertedPoint c = pipeline.convert(s, g, 812.5);
        const testing::Xyz r = op.forward({g.latitude, g.longitude, 812.5}, false, false);
        EXPECT_EQ(r.z, 812.5);
        EXPECT_EQ(c.height, 812.5);
        EXPECT_NEAR(r.x, c.position.latitude, kDegreeTolerance);
        EXPECT_NEAR(r.y, c.position.longitude, kDegreeTolerance);
    }
}

// The ANG grid leaves the pipeline in Clarke's yards, the grid's own unit: 34 degrees south on
// the zone's central meridian is its true origin, 400000 E and 800000 N (the published false
// northing falls 0.052 yd short of the meridian distance); in international yards it would lie
// 36.9 yd north.
TEST(ProjPipeline, AngGridIsInClarkesYards) {
    ConversionSettings s = settingsOf(D::ANG, D::ANG);
    s.angZone = 8;
    ProjOperation op(pipelineTextOf(s, kDd, kEn, "/"));
    ASSERT_TRUE(op.valid());
    const testing::Xyz origin = op.forward({-34.0, 151.0, 0.0}, false, false);
    EXPECT_NEAR(origin.x, 400000.0, 1e-6);
    EXPECT_NEAR(origin.y, 800000.0, 0.06);
}

// cct as the README uses it: the pipeline as separate words, two columns with -z 0.
TEST(ProjPipeline, CctGivesKorimbaConvertsNumbers) {
    if (!std::filesystem::is_regular_file("/usr/bin/cct")) {
        GTEST_SKIP() << "cct is missing (Debian package proj-bin)";
    }
    TempFolder folder;
    struct Case {
        D from;
        D to;
        CoordType in;
        CoordType out;
    };
    for (const Case& k : {Case{D::AGD66, D::GDA2020, kEn, kDd}, Case{D::WGS84, D::ANG, kDd, kEn}}) {
        const ConversionSettings s = settingsOf(k.from, k.to);
        std::vector<Pair> inputs;
        std::string text;
        for (const GeoPoint& g : lattice(australianCases()[0].area, 3)) {
            inputs.push_back(inputOf(s, k.in, g));
            text += testing::num(inputs.back()[0]) + " " + testing::num(inputs.back()[1]) + "\n";
        }
        testing::writeText(folder.file("points"), text);
        const std::string command = "LC_ALL=C /usr/bin/cct -d 9 -z 0 " +
                                    pipelineTextOf(s, k.in, k.out, "/") + " " +
                                    folder.file("points");
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            output += buffer;
        }
        EXPECT_EQ(::pclose(pipe), 0) << command;
        std::istringstream lines(output);
        ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, kWindowRequest);
        const double tolerance = toleranceOf(k.out);
        std::size_t n = 0;
        for (std::string line; std::getline(lines, line); ++n) {
            ASSERT_LT(n, inputs.size()) << output;
            std::istringstream words(line);
            std::string a;
            std::string b;
            words >> a >> b;
            double x = 0.0;
            double y = 0.0;
            ASSERT_TRUE(parseDecimal(a, x) && parseDecimal(b, y)) << line;
            const Pair expected = outputOf(korimbaConversion(pipeline, s, k.in, inputs[n]), k.out);
            EXPECT_NEAR(x, expected[0], tolerance) << line;
            EXPECT_NEAR(y, expected[1], tolerance) << line;
        }
        EXPECT_EQ(n, inputs.size()) << output;
    }
}

}  // namespace
}  // namespace korimba
