// korimba-convert --file with GIS files: fixtures written by OGR itself at test time (no file
// checked in), converted by the program, read back through OGR, and every vertex checked
// against korimba-convert's stream mode for the same points.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gisfiles/gis_conversion.h"
#include "gisfiles/gis_files_gdal.h"
#include "support/ntv2_writer.h"
#include "support/ogr_fixtures.h"

namespace korimba {
namespace {

using testing::TempFolder;

struct ProgramRun {
    std::string out;
    std::string err;
    int status;
};

using testing::readText;

// Runs a program with arguments and standard input.
ProgramRun run(const std::string& program, const std::string& args, const std::string& input = "") {
    TempFolder dir;
    testing::writeText(dir.file("in"), input);
    const std::string command = "'" + program + "' " + args + " < '" + dir.file("in") + "' > '" +
                                dir.file("out") + "' 2> '" + dir.file("err") + "'";
    const int raw = std::system(command.c_str());
    return {readText(dir.file("out")), readText(dir.file("err")),
            WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

ProgramRun convert(const std::string& args, const std::string& input = "") {
    return run(KORIMBA_CONVERT_PATH, args, input);
}

double parseNumber(const std::string& token) {
    std::istringstream s(token);
    s.imbue(std::locale::classic());
    double v = 0.0;
    s >> v;
    return v;
}

using testing::Dataset;
using testing::FixtureLayer;
using testing::openVector;
using testing::writeFixture;

struct Vertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Every vertex of a geometry, in OGR's order: points, line vertices, rings, parts.
void collectVertices(const OGRGeometry* g, std::vector<Vertex>& out) {
    if (g == nullptr) {
        return;
    }
    const OGRwkbGeometryType flat = wkbFlatten(g->getGeometryType());
    if (flat == wkbPoint) {
        const OGRPoint* p = g->toPoint();
        out.push_back({p->getX(), p->getY(), p->getZ()});
    } else if (OGR_GT_IsSubClassOf(flat, wkbCurve) && flat != wkbCompoundCurve) {
        const OGRSimpleCurve* c = g->toSimpleCurve();
        for (int k = 0; k < c->getNumPoints(); ++k) {
            out.push_back({c->getX(k), c->getY(k), c->getZ(k)});
        }
    } else if (OGR_GT_IsSubClassOf(flat, wkbCurvePolygon)) {
        for (const OGRCurve* ring : *g->toCurvePolygon()) {
            collectVertices(ring, out);
        }
    } else if (OGR_GT_IsSubClassOf(flat, wkbGeometryCollection)) {
        for (const OGRGeometry* part : *g->toGeometryCollection()) {
            collectVertices(part, out);
        }
    }
}

// How a fixture's coordinates read in stream mode: the options and whether the input and the
// output are latitudes and longitudes (written latitude first, where a file holds x first).
struct StreamForm {
    std::string options;
    bool inputGeographic;
    bool outputGeographic;
    bool heights;
};

// The stream mode's conversion of vertices: one line each.
std::vector<Vertex> streamConversion(const std::vector<Vertex>& in, const StreamForm& form) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    for (const Vertex& v : in) {
        text << (form.inputGeographic ? v.y : v.x) << ' ' << (form.inputGeographic ? v.x : v.y);
        if (form.heights) {
            text << ' ' << v.z;
        }
        text << '\n';
    }
    const ProgramRun r = convert(form.options + " --decimals 9", text.str());
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Vertex> out;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string a;
        std::string b;
        std::string c;
        fields >> a >> b >> c;
        Vertex v;
        v.x = parseNumber(form.outputGeographic ? b : a);
        v.y = parseNumber(form.outputGeographic ? a : b);
        v.z = form.heights ? parseNumber(c) : 0.0;
        out.push_back(v);
    }
    return out;
}

// The stream mode writes 9 decimals: half a unit of the last, and a little more.
constexpr double kStreamTolerance = 0.6e-9;

// The output layer against the input layer: the same features in the same order, their fields
// with the same names, types and values, every vertex as the stream mode converts it, and Z
// kept (or converted with heights).
void expectConverted(OGRLayer& in, OGRLayer& out, const StreamForm& form, bool fieldsKept = true) {
    SCOPED_TRACE("layer " + std::string(in.GetName()));
    ASSERT_EQ(out.GetFeatureCount(), in.GetFeatureCount());
    OGRFeatureDefn& inDefn = *in.GetLayerDefn();
    OGRFeatureDefn& outDefn = *out.GetLayerDefn();
    if (fieldsKept) {
        for (int f = 0; f < inDefn.GetFieldCount(); ++f) {
            const int o = outDefn.GetFieldIndex(inDefn.GetFieldDefn(f)->GetNameRef());
            ASSERT_GE(o, 0) << inDefn.GetFieldDefn(f)->GetNameRef();
            EXPECT_EQ(outDefn.GetFieldDefn(o)->GetType(), inDefn.GetFieldDefn(f)->GetType())
                << inDefn.GetFieldDefn(f)->GetNameRef();
        }
    }
    std::vector<Vertex> inVertices;
    std::vector<Vertex> outVertices;
    in.ResetReading();
    out.ResetReading();
    std::unique_ptr<OGRFeature> a;
    std::unique_ptr<OGRFeature> b;
    while (a.reset(in.GetNextFeature()), a) {
        b.reset(out.GetNextFeature());
        ASSERT_TRUE(b);
        if (fieldsKept) {
            for (int f = 0; f < inDefn.GetFieldCount(); ++f) {
                const char* name = inDefn.GetFieldDefn(f)->GetNameRef();
                // A shapefile writes its reals with a fixed precision.
                if (inDefn.GetFieldDefn(f)->GetType() == OFTReal) {
                    EXPECT_EQ(b->GetFieldAsDouble(name), a->GetFieldAsDouble(f)) << name;
                } else {
                    EXPECT_STREQ(b->GetFieldAsString(name), a->GetFieldAsString(f)) << name;
                }
            }
        }
        const OGRGeometry* ga = a->GetGeometryRef();
        const OGRGeometry* gb = b->GetGeometryRef();
        ASSERT_EQ(ga == nullptr, gb == nullptr);
        if (ga != nullptr) {
            EXPECT_EQ(wkbFlatten(gb->getGeometryType()), wkbFlatten(ga->getGeometryType()));
            EXPECT_EQ(gb->Is3D(), ga->Is3D());
        }
        const std::size_t before = outVertices.size();
        collectVertices(ga, inVertices);
        collectVertices(gb, outVertices);
        ASSERT_EQ(outVertices.size() - before, inVertices.size() - before);
    }
    ASSERT_FALSE(inVertices.empty());
    const std::vector<Vertex> expected = streamConversion(inVertices, form);
    ASSERT_EQ(expected.size(), outVertices.size());
    const double tolerance = form.outputGeographic ? kStreamTolerance : 1e3 * kStreamTolerance;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(outVertices[k].x, expected[k].x, tolerance) << "vertex " << k;
        EXPECT_NEAR(outVertices[k].y, expected[k].y, tolerance) << "vertex " << k;
        EXPECT_NEAR(outVertices[k].z, form.heights ? expected[k].z : inVertices[k].z, 1e-6)
            << "vertex " << k;
    }
}

bool isEpsg(OGRLayer& layer, int code) {
    const OGRSpatialReference* srs = layer.GetSpatialRef();
    if (srs == nullptr) {
        return false;
    }
    OGRSpatialReference expected;
    expected.importFromEPSG(code);
    const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES",
                                   "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
    return srs->IsSame(&expected, options) != 0;
}

// Points, a line and a polygon with a hole around Sydney, in GDA94 / MGA zone 56.
const std::vector<std::string> kPoints = {"POINT (334000 6252000)", "POINT (385000 6355000)",
                                          "POINT (301234.567 6201234.5)"};
const std::vector<std::string> kLine = {
    "LINESTRING (330000 6250000,331000 6251500,333000 6250700)"};
const std::vector<std::string> kPolygon = {
    "POLYGON ((320000 6240000,340000 6240000,340000 6260000,320000 6260000,320000 6240000),"
    "(325000 6245000,326000 6245000,326000 6246000,325000 6245000))",
    "MULTIPOLYGON (((300000 6200000,301000 6200000,301000 6201000,300000 6200000)),"
    "((310000 6200000,311000 6200000,311000 6201000,310000 6200000)))"};

const StreamForm kMga56ToGda2020{"--from GDA94 --to GDA2020 --in en --out dd --zone 56", false,
                                 true, false};

struct FormatCase {
    const char* extension;
    const char* driver;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.driver;
}

class GisFormats : public ::testing::TestWithParam<FormatCase> {};

// Each format read and written in itself: a points, a line and a polygon file (a shapefile and
// a FlatGeobuf file hold one geometry type each), converted from MGA zone 56 to GDA2020.
TEST_P(GisFormats, ConvertEveryVertexAndKeepTheFields) {
    const FormatCase& c = GetParam();
    const std::string ext = c.extension;
    TempFolder dir;
    const std::vector<FixtureLayer> layers = {{"sites", 28356, wkbPoint, kPoints},
                                              {"track", 28356, wkbLineString, kLine},
                                              {"parcels", 28356, wkbMultiPolygon, kPolygon}};
    for (const FixtureLayer& l : layers) {
        FixtureLayer layer = l;
        if (l.type == wkbMultiPolygon) {
            // One type a layer: the single polygon as a multi-polygon of one part.
            layer.wkt = {
                "MULTIPOLYGON (((320000 6240000,340000 6240000,340000 6260000,320000 "
                "6260000,320000 6240000),(325000 6245000,326000 6245000,326000 6246000,"
                "325000 6245000)))",
                kPolygon[1]};
        }
        const std::string in = dir.file(l.name + "." + ext);
        const std::string out = dir.file(l.name + "_gda2020." + ext);
        writeFixture(in, c.driver, {layer});
        const ProgramRun r =
            convert("--to GDA2020 --out dd --file '" + in + "' --output '" + out + "'");
        ASSERT_EQ(r.status, 0) << r.err;
        Dataset a = openVector(in);
        Dataset b = openVector(out);
        ASSERT_TRUE(a && b);
        ASSERT_EQ(b->GetLayerCount(), 1);
        EXPECT_TRUE(isEpsg(*b->GetLayer(0), 7844)) << ext;
        expectConverted(*a->GetLayer(0), *b->GetLayer(0), kMga56ToGda2020);
    }
    // Nothing is left of the temporary output beside the outputs.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, GisFormats,
                         ::testing::Values(FormatCase{"gpkg", "GPKG"},
                                           FormatCase{"shp", "ESRI Shapefile"},
                                           FormatCase{"geojson", "GeoJSON"},
                                           FormatCase{"fgb", "FlatGeobuf"}),
                         [](const auto& info) { return std::string(info.param.extension); });

// One GeoPackage of several layers: every layer written with its name, a 3D layer's Z
// converted as the height, a grid output in the input's zone, checked with ogrinfo too.
TEST(GisFiles, EveryLayerOfAGeoPackageWithHeights) {
    TempFolder dir;
    const std::string in = dir.file("survey.gpkg");
    writeFixture(
        in, "GPKG",
        {{"sites", 4283, wkbPoint, {"POINT (151.2 -33.8)", "POINT (150.9 -34.1)"}},
         {"peaks",
          4283,
          wkbPoint25D,
          {"POINT Z (148.26 -36.45 2228.1)", "POINT Z (151.0 -33.5 -12.5)"}},
         {"walk", 4283, wkbLineString25D, {"LINESTRING Z (151.2 -33.8 10,151.21 -33.81 20.5)"}}});
    const std::string out = dir.file("survey_mga.gpkg");
    const ProgramRun r = convert(
        "--to GDA2020 --out en --zone 56 --height-in ellipsoid "
        "--height-out ellipsoid --file '" +
        in + "' --output '" + out + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    Dataset a = openVector(in);
    Dataset b = openVector(out);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(b->GetLayerCount(), 3);
    for (int k = 0; k < 3; ++k) {
        OGRLayer& from = *a->GetLayer(k);
        OGRLayer* to = b->GetLayerByName(from.GetName());
        ASSERT_NE(to, nullptr) << from.GetName();
        EXPECT_TRUE(isEpsg(*to, 7856));
        EXPECT_EQ(to->GetGeomType(), from.GetGeomType());
        const bool threeD = OGR_GT_HasZ(from.GetGeomType()) != 0;
        expectConverted(from, *to,
                        {std::string("--from GDA94 --to GDA2020 --in dd --out en --zone 56") +
                             (threeD ? " --height-in ellipsoid --height-out ellipsoid" : ""),
                         true, false, threeD});
    }
    // What another GIS tool reads of it.
    const ProgramRun info = run("ogrinfo", "-ro -so -al '" + out + "'");
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* expected : {"Layer name: sites", "Layer name: peaks", "Layer name: walk",
                                 "Geometry: 3D Point", "Feature Count: 2", "GDA2020 / MGA zone 56",
                                 "ID[\"EPSG\",7856]", "count: Integer", "value: Real"}) {
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    }
}

// GPX in (the driver's five layers, WGS84) and out (WGS84 only: a waypoint and a track).
TEST(GisFiles, GpxReadAndWritten) {
    TempFolder dir;
    const std::string gpx = dir.file("walk.gpx");
    writeFixture(gpx, "GPX",
                 {{"waypoints", 4326, wkbPoint, {"POINT (151.2 -33.8)", "POINT (150.31 -33.72)"}},
                  {"tracks",
                   4326,
                   wkbMultiLineString,
                   {"MULTILINESTRING ((150.3 -33.7,150.31 -33.71,150.32 -33.705))"}}});
    const std::string gpkg = dir.file("walk.gpkg");
    const ProgramRun in =
        convert("--to GDA2020 --out dd --epoch 2020 --file '" + gpx + "' --output '" + gpkg + "'");
    ASSERT_EQ(in.status, 0) << in.err;
    Dataset a = openVector(gpx);
    Dataset b = openVector(gpkg);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->GetLayerCount(), a->GetLayerCount());
    const StreamForm fromWgs84{"--from WGS84 --to GDA2020 --in dd --out dd --epoch 2020", true,
                               true, false};
    for (const char* name : {"waypoints", "tracks", "track_points"}) {
        ASSERT_NE(b->GetLayerByName(name), nullptr) << name;
        expectConverted(*a->GetLayerByName(name), *b->GetLayerByName(name), fromWgs84);
    }

    // Back to GPX: the routes and tracks only, not the driver's layers of their points.
    const std::string back = dir.file("back.gpx");
    const ProgramRun out =
        convert("--to WGS84 --out dd --epoch 2020 --file '" + gpkg + "' --output '" + back + "'");
    ASSERT_EQ(out.status, 0) << out.err;
    Dataset c = openVector(back);
    ASSERT_TRUE(c);
    const StreamForm toWgs84{"--from GDA2020 --to WGS84 --in dd --out dd --epoch 2020", true, true,
                             false};
    for (const char* name : {"waypoints", "tracks"}) {
        expectConverted(*b->GetLayerByName(name), *c->GetLayerByName(name), toWgs84, false);
    }
    EXPECT_EQ(c->GetLayerByName("track_points")->GetFeatureCount(), 3);
    const ProgramRun info = run("ogrinfo", "-ro -al '" + back + "'");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("name (String) = waypoints 1"), std::string::npos) << info.out;

    // GPX holds WGS84 only.
    const ProgramRun refused = convert("--to GDA2020 --out dd --file '" + gpkg + "' --output '" +
                                       dir.file("refused.gpx") + "'");
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("GPX output needs --to WGS84 and --out dd"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("refused.gpx")));
}

// A layer without a system takes --from, --in and --zone, and needs them; a system Korimba does
// not convert is refused by its name, and the output is not touched.
TEST(GisFiles, TheInputSystemFromTheFileOrTheOptions) {
    TempFolder dir;
    // A shapefile without its .prj (a GeoJSON file without a system is WGS84 by its rule).
    const std::string bare = dir.file("bare.shp");
    writeFixture(bare, "ESRI Shapefile", {{"bare", 0, wkbPoint, kPoints}});
    const std::string out = dir.file("out.gpkg");
    const ProgramRun missing =
        convert("--to GDA2020 --out dd --file '" + bare + "' --output '" + out + "'");
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("layer bare has no coordinate system: give it with --from"),
              std::string::npos)
        << missing.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    const ProgramRun given = convert(
        "--from GDA94 --in en --zone 56 --to GDA2020 --out dd "
        "--file '" +
        bare + "' --output '" + out + "'");
    ASSERT_EQ(given.status, 0) << given.err;
    Dataset a = openVector(bare);
    Dataset b = openVector(out);
    ASSERT_TRUE(a && b);
    expectConverted(*a->GetLayer(0), *b->GetLayer(0), kMga56ToGda2020);

    const std::string mercator = dir.file("web.gpkg");
    writeFixture(mercator, "GPKG", {{"web", 3857, wkbPoint, {"POINT (16831800 -4010000)"}}});
    testing::writeText(dir.file("kept.gpkg"), "an earlier output");
    const ProgramRun unknown = convert("--to GDA2020 --out dd --file '" + mercator +
                                       "' --output '" + dir.file("kept.gpkg") + "'");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("layer web: its coordinate system WGS 84 / Pseudo-Mercator "
                               "(EPSG:3857) is not one Korimba converts"),
              std::string::npos)
        << unknown.err;
    EXPECT_EQ(readText(dir.file("kept.gpkg")), "an earlier output");

    // A file's own system is not overridden by another datum.
    const std::string sites = dir.file("sites.gpkg");
    writeFixture(sites, "GPKG", {{"sites", 28356, wkbPoint, kPoints}});
    const ProgramRun contradicted =
        convert("--from AGD66 --to GDA2020 --out dd --file '" + sites + "' --output '" + out + "'");
    EXPECT_EQ(contradicted.status, 2);
    EXPECT_NE(contradicted.err.find("layer sites is in GDA94 / MGA zone 56 (EPSG:28356), not on "
                                    "--from AGD66"),
              std::string::npos)
        << contradicted.err;
}

// A feature whose coordinates fail a check is told with its layer and id and written as read;
// the others are converted, and the exit status is 1.
TEST(GisFiles, AFeatureThatCannotBeConvertedIsWrittenAsRead) {
    TempFolder dir;
    const std::string in = dir.file("mixed.gpkg");
    writeFixture(in, "GPKG",
                 {{"roads",
                   28356,
                   wkbLineString,
                   {"LINESTRING (330000 6250000,331000 6251500)",
                    "LINESTRING (330000 6250000,331000 99000000)",
                    "LINESTRING (332000 6250000,333000 6251500)"}}});
    const std::string out = dir.file("out.gpkg");
    const ProgramRun r =
        convert("--to GDA2020 --out dd --file '" + in + "' --output '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("layer roads, feature 2: invalid input easting/northing: easting "
                         "331000.000000, northing 99000000.000000; written as read"),
              std::string::npos)
        << r.err;
    Dataset b = openVector(out);
    ASSERT_TRUE(b);
    OGRLayer& roads = *b->GetLayerByName("roads");
    ASSERT_EQ(roads.GetFeatureCount(), 3);
    std::unique_ptr<OGRFeature> second(roads.GetFeature(2));
    ASSERT_TRUE(second);
    std::vector<Vertex> asRead;
    collectVertices(second->GetGeometryRef(), asRead);
    ASSERT_EQ(asRead.size(), 2u);
    EXPECT_EQ(asRead[0].x, 330000.0);
    EXPECT_EQ(asRead[1].y, 99000000.0);
    std::unique_ptr<OGRFeature> third(roads.GetFeature(3));
    std::vector<Vertex> converted;
    collectVertices(third->GetGeometryRef(), converted);
    EXPECT_NEAR(converted[0].x, 151.17, 0.05);
}

// A format that holds one layer is not given several; a delimited input gives no GIS output.
TEST(GisFiles, OutputsThatCannotHoldTheInputAreRefused) {
    TempFolder dir;
    const std::string in = dir.file("two.gpkg");
    writeFixture(in, "GPKG",
                 {{"a", 28356, wkbPoint, {kPoints[0]}}, {"b", 28356, wkbPoint, {kPoints[1]}}});
    const ProgramRun one = convert("--to GDA2020 --out dd --file '" + in + "' --output '" +
                                   dir.file("two.geojson") + "'");
    EXPECT_EQ(one.status, 2);
    EXPECT_NE(one.err.find("a GeoJSON file holds one layer, and the input has 2 (a, b)"),
              std::string::npos)
        << one.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("two.geojson")));

    testing::writeText(dir.file("points.csv"), "334000,6252000\n");
    const ProgramRun delimited =
        convert("--from GDA94 --to GDA2020 --out dd --file '" + dir.file("points.csv") +
                "' --output '" + dir.file("points.gpkg") + "'");
    EXPECT_EQ(delimited.status, 2);
    EXPECT_NE(delimited.err.find("a GIS output needs a GIS file as input"), std::string::npos)
        << delimited.err;

    // --format names another OGR driver for the output.
    const ProgramRun sqlite = convert("--to GDA2020 --out dd --format SQLite --file '" + in +
                                      "' --output '" + dir.file("two.sqlite") + "'");
    ASSERT_EQ(sqlite.status, 0) << sqlite.err;
    Dataset b = openVector(dir.file("two.sqlite"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GetLayerCount(), 2);
}

// The engine's caller stops it at a progress report (the window's Cancel): nothing of the output
// is left, and an existing output stays as it was.
class CancellingHost : public GisConversionHost {
  public:
    void featureNotConverted(const GisFeatureFault&) override { ++faults; }
    void heightNotConverted(const std::string&, std::int64_t) override {}
    void tell(const std::string&) override {}
    void temporaryOutput(const std::string& folder) override {
        if (!folder.empty()) {
            temporary = folder;
        }
    }
    // Cancels at the first progress, or (whileFinishing) once every feature is written, while
    // the driver finishes the output.
    bool progress(std::int64_t features) override {
        reported = features;
        return whileFinishing;
    }
    bool finishing(std::int64_t features) override {
        finished = features;
        return !whileFinishing;
    }
    bool whileFinishing = false;
    std::string temporary;
    std::int64_t reported = 0;
    std::int64_t finished = -1;
    int faults = 0;
};

TEST(GisFiles, ACancelLeavesTheOutputAsItWas) {
    TempFolder dir;
    const std::string in = dir.file("many.gpkg");
    {
        GDALAllRegister();
        Dataset ds(GetGDALDriverManager()->GetDriverByName("GPKG")->Create(in.c_str(), 0, 0, 0,
                                                                           GDT_Unknown, nullptr));
        ASSERT_TRUE(ds);
        OGRSpatialReference srs;
        srs.importFromEPSG(28356);
        OGRLayer* layer = ds->CreateLayer("many", &srs, wkbPoint);
        ASSERT_NE(layer, nullptr);
        ds->StartTransaction();
        for (std::int64_t k = 0; k < kGisProgressInterval + 10; ++k) {
            OGRFeature feature(layer->GetLayerDefn());
            feature.SetGeometryDirectly(new OGRPoint(300000.0 + static_cast<double>(k % 1000),
                                                     6250000.0 + static_cast<double>(k / 1000)));
            ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
        }
        ds->CommitTransaction();
    }
    const Outcome<GisInput> input = GisInput::open(in, std::nullopt);
    ASSERT_TRUE(input.ok()) << input.fault().message;
    ASSERT_EQ(input->layers().size(), 1u);
    EXPECT_EQ(input->layers()[0].epsg, 28356);
    EXPECT_EQ(input->layers()[0].features, kGisProgressInterval + 10);

    const std::string out = dir.file("out.gpkg");
    testing::writeText(out, "an earlier output");
    ConversionSettings settings;
    settings.outputDatum = DatumId::GDA2020;
    GisOutput output;
    output.path = out;
    for (const bool whileFinishing : {false, true}) {
        SCOPED_TRACE(whileFinishing ? "cancelled while the driver finishes" : "cancelled");
        CancellingHost host;
        host.whileFinishing = whileFinishing;
        const GisConversionOutcome outcome =
            convertGisFile(*input, settings, output, host, nullptr, nullptr);
        EXPECT_TRUE(outcome.status.ok());
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(host.reported, kGisProgressInterval);
        // The driver finishes only once every feature is written.
        EXPECT_EQ(host.finished, whileFinishing ? kGisProgressInterval + 10 : -1);
        EXPECT_EQ(host.faults, 0);
        EXPECT_EQ(readText(out), "an earlier output");
        ASSERT_FALSE(host.temporary.empty());
        EXPECT_FALSE(std::filesystem::exists(host.temporary));
    }
}

// GDAL's GeoJSON and GPX writers go on after a failed write. Under a file size limit (as on a
// full disk) the output is refused, and an existing file of its name stays as it was.
TEST(GisFiles, AnOutputThatCannotBeWrittenInFullIsRefused) {
    TempFolder dir;
    const std::string in = dir.file("many.gpkg");
    std::vector<std::string> points;
    for (int k = 0; k < 3000; ++k) {
        points.push_back("POINT (" + std::to_string(300000 + k) + " 6250000)");
    }
    writeFixture(in, "GPKG", {{"many", 28356, wkbPoint, points}});
    for (const char* name : {"out.geojson", "out.gpx"}) {
        SCOPED_TRACE(name);
        TempFolder outDir;
        const std::string out = outDir.file(name);
        testing::writeText(out, "an earlier output");
        const std::string gpx = std::string(name) == "out.gpx" ? " --to WGS84 --epoch 2026"
                                                                : " --to GDA2020";
        // A file size limit of 64 KB, and SIGXFSZ ignored so that a write past it fails.
        const std::string script = outDir.file("limited.sh");
        testing::writeText(script, std::string("trap '' XFSZ\nulimit -f 64\nexec '") +
                                       KORIMBA_CONVERT_PATH + "'" + gpx + " --out dd --file '" +
                                       in + "' --output '" + out + "'\n");
        const ProgramRun r = run("bash", "'" + script + "'");
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find(out + ": cannot be written in full (is the disk full?)"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(readText(out), "an earlier output");
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(outDir.path())) {
            left.push_back(e.path().filename().string());
        }
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"limited.sh", name}));
    }
}

// A point and a polyline as GPX: the waypoint with its name (XML's special characters kept), the
// track of one segment, both read back through OGR and by ogrinfo.
TEST(GisFiles, GpxDocumentsOfAWaypointAndATrack) {
    TempFolder dir;
    const std::string path = dir.file("saved.gpx");
    GpxDocument document;
    document.waypoints.push_back({"Mt Kosciuszko & <summit>", {-36.455833, 148.263611}});
    document.tracks.push_back(
        {"Polyline", {{-33.7, 150.3}, {-33.71, 150.31}, {-33.705, 150.32}}});
    ASSERT_TRUE(writeGpxFile(path, document));

    Dataset gpx = openVector(path);
    ASSERT_TRUE(gpx);
    OGRLayer* waypoints = gpx->GetLayerByName("waypoints");
    ASSERT_NE(waypoints, nullptr);
    ASSERT_EQ(waypoints->GetFeatureCount(), 1);
    std::unique_ptr<OGRFeature> w(waypoints->GetNextFeature());
    EXPECT_STREQ(w->GetFieldAsString("name"), "Mt Kosciuszko & <summit>");
    const OGRPoint* p = w->GetGeometryRef()->toPoint();
    EXPECT_NEAR(p->getX(), 148.263611, 1e-9);
    EXPECT_NEAR(p->getY(), -36.455833, 1e-9);
    OGRLayer* tracks = gpx->GetLayerByName("tracks");
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->GetFeatureCount(), 1);
    std::unique_ptr<OGRFeature> t(tracks->GetNextFeature());
    EXPECT_STREQ(t->GetFieldAsString("name"), "Polyline");
    const OGRMultiLineString* line = t->GetGeometryRef()->toMultiLineString();
    ASSERT_EQ(line->getNumGeometries(), 1);
    const OGRLineString* segment = line->getGeometryRef(0);
    ASSERT_EQ(segment->getNumPoints(), 3);
    EXPECT_NEAR(segment->getX(2), 150.32, 1e-9);
    EXPECT_NEAR(segment->getY(2), -33.705, 1e-9);
    const ProgramRun info = run("ogrinfo", "-ro -al '" + path + "'");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Feature Count: 1"), std::string::npos) << info.out;

    // A document of a waypoint only has no track layer; nothing but the file is left beside it.
    const std::string point = dir.file("point.gpx");
    ASSERT_TRUE(writeGpxFile(point, {{{"Point 1", {-33.8, 151.2}}}, {}}));
    Dataset pointGpx = openVector(point);
    ASSERT_TRUE(pointGpx);
    EXPECT_EQ(pointGpx->GetLayerByName("waypoints")->GetFeatureCount(), 1);
    EXPECT_EQ(pointGpx->GetLayerByName("tracks")->GetFeatureCount(), 0);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"point.gpx", "saved.gpx"}));
}

TEST(GisFiles, AGpxFileThatCannotBeWrittenIsAFaultThatNamesIt) {
    TempFolder dir;
    const std::string path = dir.file("no such folder/saved.gpx");
    const Status written = writeGpxFile(path, {{{"Point 1", {-33.8, 151.2}}}, {}});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.fault().subject, path);
    EXPECT_EQ(written.fault().message.rfind(path + ": ", 0), 0U) << written.fault().message;

    // A track longer than the file size limit allows (as on a full disk): refused, and the
    // earlier file of its name kept.
    const std::string saved = dir.file("walk.gpx");
    testing::writeText(saved, "an earlier walk");
    GpxTrack track{"walk", {}};
    for (int k = 0; k < 5000; ++k) {
        track.points.push_back({-33.7 - k * 1e-5, 150.3 + k * 1e-5});
    }
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = before;
    limited.rlim_cur = 16384;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const Status full = writeGpxFile(saved, {{}, {track}});
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);
    ASSERT_FALSE(full);
    EXPECT_EQ(full.fault().message, saved + ": cannot be written in full (is the disk full?)");
    EXPECT_EQ(readText(saved), "an earlier walk");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        left.push_back(e.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"walk.gpx"});
}

// A program reaches GDAL through the module it loads: its GisFiles finds the layers of a file
// and converts it as korimba-convert does.
TEST(GisFiles, TheModulesGisFilesListAndConvertLayers) {
    TempFolder dir;
    const std::string in = dir.file("in.gpkg");
    writeFixture(in, "GPKG",
                 {{"sites", 28356, wkbPoint, {"POINT (334567 6250001)", "POINT (335000 6251000)"}},
                  {"roads", 28356, wkbLineString, {"LINESTRING (334567 6250001,335000 6251000)"}}});
    const std::string programFolder =
        std::filesystem::path(KORIMBA_CONVERT_PATH).parent_path().string() + "/";
    const Outcome<GisFiles*> files = gisFilesOfModule(programFolder);
    ASSERT_TRUE(files) << files.fault().message;
    const Outcome<std::vector<GisLayerPlan>> layers = (*files)->layers(in, std::nullopt);
    ASSERT_TRUE(layers) << layers.fault().message;
    ASSERT_EQ(layers->size(), 2U);
    EXPECT_EQ((*layers)[0].name, "sites");
    EXPECT_EQ((*layers)[0].geometryType, "Point");
    EXPECT_EQ((*layers)[0].features, 2);
    EXPECT_EQ((*layers)[0].epsg, 28356);
    EXPECT_EQ((*layers)[1].geometryType, "Line String");

    class QuietHost : public GisConversionHost {
      public:
        void featureNotConverted(const GisFeatureFault&) override { ++faults; }
        void heightNotConverted(const std::string&, std::int64_t) override {}
        void tell(const std::string&) override {}
        int faults = 0;
    } host;
    ConversionSettings settings;
    settings.inputDatum = DatumId::GDA94;
    settings.outputDatum = DatumId::GDA2020;
    GisOutput output;
    output.path = dir.file("out.gpkg");
    const GisConversionOutcome outcome =
        (*files)->convert(in, std::nullopt, settings, output, host, nullptr, nullptr);
    ASSERT_TRUE(outcome.status) << outcome.status.fault().message;
    EXPECT_EQ(outcome.features, 3);
    EXPECT_EQ(host.faults, 0);
    Dataset out = openVector(output.path);
    ASSERT_TRUE(out);
    const StreamForm form{"--from GDA94 --to GDA2020 --in en --out dd --zone 56", false, true,
                          false};
    expectConverted(*openVector(in)->GetLayerByName("sites"), *out->GetLayerByName("sites"),
                    form);

    // A file that is not there is the fault of the input.
    const GisConversionOutcome missing = (*files)->convert(dir.file("none.gpkg"), std::nullopt,
                                                           settings, output, host, nullptr,
                                                           nullptr);
    ASSERT_FALSE(missing.status);
    EXPECT_EQ(missing.status.fault().kind, FaultKind::MissingFile);
}

}  // namespace
}  // namespace korimba
