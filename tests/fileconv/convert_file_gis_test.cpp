// The Convert File dialog with GIS files on the scripted platform: fixtures written by OGR at
// test time (no file checked in), previewed as their layers, converted through GDAL's GisFiles
// and read back through OGR, every vertex checked against the conversion pipeline.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "conversion/point_input.h"
#include "fileconv/dialog/convert_file_dlg.h"
#include "gisfiles/gis_files_gdal.h"
#include "grids/geoid.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"
#include "support/ogr_fixtures.h"

namespace korimba {
namespace {

using namespace convert_file;
using testing::TempFolder;
using testing::Dataset;
using testing::FixtureLayer;
using testing::openVector;
using testing::writeFixture;

struct Vertex {
    double x = 0.0;
    double y = 0.0;
};

// The vertices of a point or a line string.
std::vector<Vertex> verticesOf(const OGRGeometry* g) {
    std::vector<Vertex> out;
    if (g == nullptr) {
        return out;
    }
    const OGRwkbGeometryType flat = wkbFlatten(g->getGeometryType());
    if (flat == wkbPoint) {
        out.push_back({g->toPoint()->getX(), g->toPoint()->getY()});
    } else if (flat == wkbLineString) {
        for (const OGRPoint& p : *g->toLineString()) {
            out.push_back({p.getX(), p.getY()});
        }
    }
    return out;
}

// A layer of an output as read back: its EPSG code, names and vertices.
struct LayerRead {
    int epsg = 0;
    std::vector<std::string> names;
    std::vector<int> counts;
    std::vector<Vertex> vertices;
};

LayerRead readLayer(const std::string& path, const std::string& name) {
    LayerRead r;
    const Dataset ds = openVector(path);
    EXPECT_TRUE(ds) << path;
    if (!ds) {
        return r;
    }
    OGRLayer* layer = ds->GetLayerByName(name.c_str());
    EXPECT_NE(layer, nullptr) << name;
    if (layer == nullptr) {
        return r;
    }
    if (const OGRSpatialReference* srs = layer->GetSpatialRef()) {
        const char* code = srs->GetAuthorityCode(nullptr);
        r.epsg = code != nullptr ? std::atoi(code) : 0;
        // A shapefile's .prj names no authority: the system PROJ finds equivalent to it.
        int count = 0;
        int* confidence = nullptr;
        OGRSpatialReferenceH* matches =
            code == nullptr ? srs->FindMatches(nullptr, &count, &confidence) : nullptr;
        if (count > 0 && confidence[0] >= 70) {
            const char* matched =
                OGRSpatialReference::FromHandle(matches[0])->GetAuthorityCode(nullptr);
            r.epsg = matched != nullptr ? std::atoi(matched) : 0;
        }
        OSRFreeSRSArray(matches);
        CPLFree(confidence);
    }
    const int countField = layer->GetLayerDefn()->GetFieldIndex("count");
    for (const auto& feature : *layer) {
        r.names.push_back(feature->GetFieldAsString("name"));
        if (countField >= 0) {
            r.counts.push_back(feature->GetFieldAsInteger(countField));
        }
        const std::vector<Vertex> v = verticesOf(feature->GetGeometryRef());
        r.vertices.insert(r.vertices.end(), v.begin(), v.end());
    }
    return r;
}

// The main window's conversion: the input datum and type, GDA2020 or another output.
ConvertFileContext windowConversion(DatumId from, CoordType inType, DatumId to, CoordType outType,
                                    bool withGis = true) {
    ConvertFileContext c;
    c.conversion.settings.inputDatum = from;
    c.conversion.settings.outputDatum = to;
    c.conversion.settings.zone = 56;
    c.conversion.inputType = inType;
    c.conversion.outputType = outType;
    c.description = "the main window's conversion";
    if (withGis) {
        c.gisFiles = [] { return Outcome<GisFiles*>(&gdalGisFiles()); };
    }
    return c;
}

ConvertFileContext mgaToGda2020Degrees() {
    return windowConversion(DatumId::GDA94, CoordType::EastingNorthing, DatumId::GDA2020,
                            CoordType::DecimalDegrees);
}

// The pipeline's longitude and latitude of a vertex in the layer's system.
Vertex expected(const ConversionSettings& windowSettings, DatumId from, bool geographic,
                const Vertex& v) {
    ConversionSettings s = windowSettings;
    s.inputDatum = from;
    const TypedPoint typed = geographic ? TypedPoint::latitudeLongitude(v.y, v.x)
                                        : TypedPoint::eastingNorthing(v.x, v.y);
    const InputPosition in = inputPosition(s, typed, ZoneRule::Fixed);
    EXPECT_TRUE(in.ok());
    ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::KeptForRun, {});
    const ConvertedPoint out = pipeline.convert(s, in.position, 0.0);
    return {out.position.longitude, out.position.latitude};
}

void expectVertices(const std::vector<Vertex>& got, const std::vector<Vertex>& input,
                    const ConversionSettings& settings, DatumId from, bool geographic) {
    ASSERT_EQ(got.size(), input.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        const Vertex e = expected(settings, from, geographic, input[k]);
        EXPECT_NEAR(got[k].x, e.x, 1e-9) << k;
        EXPECT_NEAR(got[k].y, e.y, 1e-9) << k;
        // The pipeline moved the point: the output is not the input written back.
        EXPECT_GT(std::fabs(got[k].x - input[k].x) + std::fabs(got[k].y - input[k].y), 1e-7);
    }
}

// The files of a folder, by name: a conversion leaves no temporary folder behind.
std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

class ConvertFileGisTest : public ::testing::Test {
  protected:
    DialogRecord run(std::vector<std::function<void(ScriptedDialogView&)>> actions,
                     const ConvertFileContext& context) {
        for (auto& a : actions) {
            platform.onOpen(kDialogId, std::move(a));
        }
        runConvertFileCommand(platform, context);
        const DialogRecord* r = platform.lastRecord(kDialogId);
        EXPECT_NE(r, nullptr);
        return r ? *r : DialogRecord();
    }
    static std::function<void(ScriptedDialogView&)> press(int id) {
        return [id](ScriptedDialogView& v) { v.click(id); };
    }

    TempFolder dir;
    ScriptedPlatform platform;
};

constexpr int kDelimitedOnly[] = {kFileType,    kHeaderLines,     kFirstField,       kSecondField,
                                  kHeightField, kNameField,       kDescriptionField, kAltitudeField,
                                  kSwapOrder,   kNamesFromHeader, kDecimalPlaces};

const std::vector<Vertex> kSites = {{334000.0, 6250000.0}, {335123.25, 6251456.5}, {500000, 7e6}};
const std::vector<Vertex> kTrack = {{334000.0, 6250000.0}, {334500.0, 6250500.0}};

// A GeoPackage of two layers in GDA94 / MGA zone 56: the preview lists them, the controls of
// delimited text are disabled while it is the input and enabled again by a CSV file, and its
// conversion to GDA2020 degrees writes both layers with their fields in EPSG:7844.
TEST_F(ConvertFileGisTest, AGeoPackageIsPreviewedAsItsLayersAndConverts) {
    const std::string gpkg = dir.file("survey.gpkg");
    writeFixture(
        gpkg, "GPKG",
        {{"sites",
          28356,
          wkbPoint,
          {"POINT (334000 6250000)", "POINT (335123.25 6251456.5)", "POINT (500000 7000000)"}},
         {"track", 28356, wkbLineString, {"LINESTRING (334000 6250000,334500 6250500)"}}});
    const std::string csv = dir.file("pts.csv");
    testing::writeText(csv, "Name,Easting,Northing\n1,334000,6250000\n");
    const std::string preview =
        "Layer sites: Point, 3 features, GDA94 / MGA zone 56 (EPSG:28356)\n"
        "Layer track: Line String, 1 feature, GDA94 / MGA zone 56 (EPSG:28356)\n";

    const ConvertFileContext context = mgaToGda2020Degrees();
    platform.fileAnswers = {gpkg, csv, gpkg, dir.file("converted")};
    const DialogRecord r =
        run({press(kChooseInput),
             [&](ScriptedDialogView& v) {
                 EXPECT_EQ(v.text(kPreview), preview);
                 for (const int id : kDelimitedOnly) {
                     EXPECT_FALSE(v.enabled(id)) << id;
                 }
                 EXPECT_TRUE(v.items(kFirstField).empty());
                 EXPECT_TRUE(v.enabled(IDOK));
                 v.click(kChooseInput);  // the CSV file
                 EXPECT_EQ(v.text(kPreview), "Name,Easting,Northing\n1,334000,6250000\n");
                 for (const int id : kDelimitedOnly) {
                     EXPECT_TRUE(v.enabled(id)) << id;
                 }
                 EXPECT_EQ(v.text(kFirstField), "Easting");
                 EXPECT_EQ(v.text(kHeaderLines), "1");
                 v.click(kChooseInput);  // the GeoPackage again
                 EXPECT_EQ(v.text(kPreview), preview);
             },
             press(IDOK)},
            context);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.result, IDOK);
    EXPECT_EQ(platform.fileRequests.at(0).filter, kInputFileFilter);
    ASSERT_EQ(platform.fileRequests.size(), 4u);
    const FileDialogRequest& save = platform.fileRequests[3];
    EXPECT_EQ(save.filter, kGisOutputFileFilter);
    EXPECT_EQ(parseFileFilter(save.filter).at(static_cast<std::size_t>(save.selectedFilter)).name,
              "GeoPackage files (*.gpkg)");
    EXPECT_EQ(save.suggestedName, dir.file("survey_out"));
    const std::string output = dir.file("converted.gpkg");
    ASSERT_EQ(platform.messages.size(), 1u) << platform.messages[0].text;
    EXPECT_EQ(platform.messages[0].text, output + " has been created");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(platform.waitCursorDepth, 0);
    EXPECT_EQ(platform.progressWindowsOpen, 0);

    const LayerRead sites = readLayer(output, "sites");
    EXPECT_EQ(sites.epsg, 7844);
    EXPECT_EQ(sites.names, (std::vector<std::string>{"sites 1", "sites 2", "sites 3"}));
    EXPECT_EQ(sites.counts, (std::vector<int>{1, 11, 21}));
    expectVertices(sites.vertices, kSites, context.conversion.settings, DatumId::GDA94, false);
    const LayerRead track = readLayer(output, "track");
    EXPECT_EQ(track.epsg, 7844);
    expectVertices(track.vertices, kTrack, context.conversion.settings, DatumId::GDA94, false);
    EXPECT_EQ(filesIn(dir.path()),
              (std::set<std::string>{"survey.gpkg", "pts.csv", "converted.gpkg"}));
}

// A shapefile without a coordinate system takes the main window's input; a GeoJSON in GDA94
// degrees and a GPX file of WGS84 waypoints take their own. Each converts in the format the save
// dialog opens on (a GPX into a GeoPackage: GPX output needs WGS84), and a feature whose
// coordinates cannot be converted is written as read and named in the closing message.
TEST_F(ConvertFileGisTest, AShapefileAGeoJsonAndAGpxFileConvert) {
    const std::vector<Vertex> degrees = {{151.2, -33.9}, {151.25, -33.85}};
    const struct {
        const char* file;
        const char* driver;
        FixtureLayer layer;
        DatumId windowDatum;
        CoordType windowType;
        const char* previewLine;
        const char* filterName;
        const char* output;             // the name typed in the save dialog
        const char* outLayer;           // the layer read back
        std::vector<Vertex> converted;  // the input vertices that convert
        bool geographic;
        const char* notConverted;  // in the closing message
    } cases[] = {
        {"pts.shp",
         "ESRI Shapefile",
         {"pts",
          0,
          wkbPoint,
          {"POINT (30000000 6250000)", "POINT (334000 6250000)", "POINT (335123.25 6251456.5)"}},
         DatumId::GDA94,
         CoordType::EastingNorthing,
         "Layer pts: Point, 3 features, none in the file: GDA94 / MGA zone 56 (EPSG:28356)\n",
         "Shapefiles (*.shp)",
         "pts_gda2020",
         "pts_gda2020",
         {{334000.0, 6250000.0}, {335123.25, 6251456.5}},
         false,
         "1 feature could not be converted and was written as read: layer pts feature 0."},
        {"route.geojson",
         "GeoJSON",
         {"route", 4283, wkbLineString, {"LINESTRING (151.2 -33.9,151.25 -33.85)"}},
         DatumId::GDA94,
         CoordType::DecimalDegrees,
         "Layer route: Line String, 1 feature, GDA94 (EPSG:4283)\n",
         "GeoJSON files (*.geojson)",
         "route_gda2020",
         "route",
         degrees,
         true,
         ""},
        {"walk.gpx",
         "GPX",
         {"waypoints", 4326, wkbPoint, {"POINT (151.2 -33.9)", "POINT (151.25 -33.85)"}},
         DatumId::WGS84,
         CoordType::DecimalDegrees,
         "Layer waypoints: Point, unknown number of features, WGS 84 (EPSG:4326)\n",
         "GPX files (*.gpx)",
         "walk.gpkg",
         "waypoints",
         degrees,
         true,
         ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.file);
        const std::string input = dir.file(k.file);
        writeFixture(input, k.driver, {k.layer});
        const ConvertFileContext context = windowConversion(
            k.windowDatum, k.windowType, DatumId::GDA2020, CoordType::DecimalDegrees);
        platform.messages.clear();
        platform.fileRequests.clear();
        platform.fileAnswers = {input, dir.file(k.output)};
        const DialogRecord r = run({press(kChooseInput),
                                    [&](ScriptedDialogView& v) {
                                        EXPECT_EQ(v.text(kPreview).rfind(k.previewLine, 0), 0u)
                                            << v.text(kPreview);
                                        v.click(IDOK);
                                    }},
                                   context);
        EXPECT_TRUE(r.ended);
        ASSERT_EQ(platform.fileRequests.size(), 2u);
        const FileDialogRequest& save = platform.fileRequests[1];
        EXPECT_EQ(
            parseFileFilter(save.filter).at(static_cast<std::size_t>(save.selectedFilter)).name,
            k.filterName);
        ASSERT_FALSE(platform.messages.empty());
        const std::string written =
            withExtension(dir.file(k.output), saveExtension(save, save.selectedFilter));
        std::string closing = written + " has been created";
        if (*k.notConverted != '\0') {
            closing += std::string("\n\n") + k.notConverted;
        }
        EXPECT_EQ(platform.messages.back().text, closing);
        const LayerRead read = readLayer(written, k.outLayer);
        EXPECT_EQ(read.epsg, 7844);
        std::vector<Vertex> got = read.vertices;
        if (*k.notConverted != '\0') {
            // Written as read, the others converted.
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front().x, 30000000.0);
            got.erase(got.begin());
        }
        expectVertices(got, k.converted, context.conversion.settings, k.windowDatum, k.geographic);
    }
}

// A height that needs the geoid where it has none (here its file is missing) is kept as read,
// and told before the closing message.
TEST_F(ConvertFileGisTest, HeightsThatCannotBeConvertedAreKeptAndTold) {
    const std::string gpkg = dir.file("levels.gpkg");
    writeFixture(gpkg, "GPKG", {{"levels", 28356, wkbPoint25D, {"POINT Z (334000 6250000 42.5)"}}});
    ConvertFileContext context = mgaToGda2020Degrees();
    context.conversion.settings.heights.enabled = true;
    context.conversion.settings.heights.input = HeightType::AhdHeight;
    context.conversion.settings.heights.output = HeightType::EllipsoidalHeight;
    GeoidGrids geoid(GridFolders{dir.path()}, [](const std::string&) {});
    context.services.geoid = &geoid;
    platform.fileAnswers = {gpkg, dir.file("levels_out.gpkg")};
    const DialogRecord r = run({press(kChooseInput), press(IDOK)}, context);
    EXPECT_TRUE(r.ended);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text, gisHeightsKeptMessage(1));
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(platform.messages[1].text, dir.file("levels_out.gpkg") + " has been created");
    const Dataset ds = openVector(dir.file("levels_out.gpkg"));
    ASSERT_TRUE(ds);
    OGRLayer* layer = ds->GetLayerByName("levels");
    ASSERT_NE(layer, nullptr);
    const std::unique_ptr<OGRFeature> feature(layer->GetNextFeature());
    ASSERT_TRUE(feature);
    const OGRPoint* point = feature->GetGeometryRef()->toPoint();
    EXPECT_EQ(point->getZ(), 42.5);
    const Vertex e =
        expected(context.conversion.settings, DatumId::GDA94, false, {334000, 6250000});
    EXPECT_NEAR(point->getX(), e.x, 1e-9);
}

// A GeoPackage of many points in EPSG:28356.
void writeManyPoints(const std::string& gpkg, int points) {
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    Dataset ds(driver->Create(gpkg.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds);
    OGRSpatialReference srs;
    ASSERT_EQ(srs.importFromEPSG(28356), OGRERR_NONE);
    OGRLayer* layer = ds->CreateLayer("many", &srs, wkbPoint);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(ds->StartTransaction(), OGRERR_NONE);
    for (int k = 0; k < points; ++k) {
        OGRFeature feature(layer->GetLayerDefn());
        OGRPoint point(334000.0 + k % 1000, 6250000.0 + k / 1000);
        feature.SetGeometry(&point);
        ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    ASSERT_EQ(ds->CommitTransaction(), OGRERR_NONE);
}

// Cancel in the progress window of a long GeoPackage: the progress counts features out of the
// layers' total, and nothing of the output is left, an existing file of its name as it was.
TEST_F(ConvertFileGisTest, CancelInTheProgressWindowLeavesNothing) {
    const std::string gpkg = dir.file("many.gpkg");
    constexpr int kPoints = 100000;
    writeManyPoints(gpkg, kPoints);
    const std::string output = dir.file("many_out.gpkg");
    testing::writeText(output, "old\n");
    platform.fileAnswers = {gpkg, output};
    platform.cancelProgressAtUpdate = 1;
    const DialogRecord r =
        run({press(kChooseInput), press(IDOK), press(IDCANCEL)}, mgaToGda2020Degrees());
    EXPECT_EQ(r.result, IDCANCEL);  // still open after the cancelled conversion
    ASSERT_EQ(platform.progressUpdates.size(), 1u);
    EXPECT_EQ(platform.progressUpdates[0].caption, "Convert File");
    EXPECT_EQ(platform.progressUpdates[0].done, static_cast<std::uint64_t>(kGisProgressInterval));
    EXPECT_EQ(platform.progressUpdates[0].total, static_cast<std::uint64_t>(kPoints));
    EXPECT_EQ(platform.progressUpdates[0].text,
              std::to_string(kGisProgressInterval) + " of 100000 features");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kConversionCancelled);
    EXPECT_EQ(platform.progressWindowsOpen, 0);
    EXPECT_EQ(platform.waitCursorDepth, 0);
    EXPECT_EQ(testing::readText(output), "old\n");
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"many.gpkg", "many_out.gpkg"}));
}

// Once every feature is written, GDAL finishes the output (a GeoPackage's spatial index, seconds
// for a large layer): the progress window goes on answering, says so, and a Cancel there
// discards the output when GDAL is done.
TEST_F(ConvertFileGisTest, CancelWhileGdalFinishesTheFileLeavesNothing) {
    const std::string gpkg = dir.file("many.gpkg");
    constexpr int kPoints = 10000;
    writeManyPoints(gpkg, kPoints);
    const std::string output = dir.file("many_out.gpkg");
    testing::writeText(output, "old\n");
    platform.fileAnswers = {gpkg, output};
    const int featureUpdates = kPoints / static_cast<int>(kGisProgressInterval);
    platform.cancelProgressAtUpdate = featureUpdates + 1;
    const DialogRecord r =
        run({press(kChooseInput), press(IDOK), press(IDCANCEL)}, mgaToGda2020Degrees());
    EXPECT_EQ(r.result, IDCANCEL);
    ASSERT_GE(platform.progressUpdates.size(), static_cast<std::size_t>(featureUpdates + 1));
    const auto& finishing = platform.progressUpdates[static_cast<std::size_t>(featureUpdates)];
    EXPECT_EQ(finishing.done, static_cast<std::uint64_t>(kPoints));
    EXPECT_EQ(finishing.total, static_cast<std::uint64_t>(kPoints));
    EXPECT_EQ(finishing.text, "10000 features converted, finishing the file");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kConversionCancelled);
    EXPECT_EQ(platform.progressWindowsOpen, 0);
    EXPECT_EQ(testing::readText(output), "old\n");
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"many.gpkg", "many_out.gpkg"}));
}

// A pipe chosen after a GIS file is refused, and leaves nothing to convert: Convert would
// otherwise read the pipe, which holds the window until a writer comes.
TEST_F(ConvertFileGisTest, APipeAfterAGisFileLeavesNothingToConvert) {
    const std::string gpkg = dir.file("survey.gpkg");
    writeFixture(gpkg, "GPKG", {{"sites", 28356, wkbPoint, {"POINT (334000 6250000)"}}});
    const std::string fifo = dir.file("pipe.gpkg");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    platform.fileAnswers = {gpkg, fifo};
    bool enabledBetween = false;
    bool enabledAfter = true;
    std::string preview = "unset";
    run({[&](ScriptedDialogView& v) {
            v.click(kChooseInput);
            enabledBetween = v.enabled(IDOK);
            v.click(kChooseInput);
            enabledAfter = v.enabled(IDOK);
            preview = v.text(kPreview);
            v.click(IDCANCEL);
        }},
        mgaToGda2020Degrees());
    EXPECT_TRUE(enabledBetween);
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(preview, "");
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, kInputNotAFile);
}

// What the dialog refuses, each by message box with Convert disabled or the dialog left open:
// a file on another datum than the main window's input (naming the datum to choose there), a
// system Korimba does not convert, a file that cannot be read, the GIS module that cannot be
// loaded; and at Convert, a GPX output of another system than WGS84 degrees, an output that is
// not a GIS file, and the input itself.
TEST_F(ConvertFileGisTest, InputsAndOutputsThatCannotConvertAreRefused) {
    const std::string mga = dir.file("mga.gpkg");
    writeFixture(mga, "GPKG", {{"sites", 28356, wkbPoint, {"POINT (334000 6250000)"}}});
    const std::string mercator = dir.file("web.gpkg");
    writeFixture(mercator, "GPKG", {{"tiles", 3857, wkbPoint, {"POINT (16830000 -4010000)"}}});
    const std::string twoDatums = dir.file("two.gpkg");
    writeFixture(twoDatums, "GPKG",
                 {{"mga", 28356, wkbPoint, {"POINT (334000 6250000)"}},
                  {"amg", 20256, wkbPoint, {"POINT (334000 6250000)"}}});
    const std::string damaged = dir.file("damaged.gpkg");
    testing::writeText(damaged, "not a GeoPackage\n");

    const ConvertFileContext agd66 = windowConversion(DatumId::AGD66, CoordType::EastingNorthing,
                                                      DatumId::GDA2020, CoordType::DecimalDegrees);
    ConvertFileContext noModule = mgaToGda2020Degrees();
    const std::string moduleFault =
        "GIS files are converted through GDAL, and its module could not be loaded: test";
    noModule.gisFiles = [moduleFault] {
        return Outcome<GisFiles*>(Fault{FaultKind::UnreadableFile, "korimba-gis.so", moduleFault});
    };
    const struct {
        std::string path;
        ConvertFileContext context;
        std::string message;
    } refusedInputs[] = {
        {mga, agd66,
         mga + ": layer sites is in GDA94 / MGA zone 56 (EPSG:28356), on GDA94, and the main "
               "dialog's input datum is AGD66.\n\nPlease choose GDA94 as the input datum on the "
               "main dialog: the file is converted with the main dialog's conversion."},
        {mercator, mgaToGda2020Degrees(),
         mercator + ": layer tiles: its coordinate system WGS 84 / Pseudo-Mercator (EPSG:3857) "
                    "is not one Korimba converts"},
        {twoDatums, mgaToGda2020Degrees(),
         twoDatums + ": its layers are on more than one datum. Korimba converts the layers of a "
                     "file from one datum: please convert them as separate files."},
        {damaged, mgaToGda2020Degrees(), kCouldNotOpenFile},
        {mga, noModule, moduleFault},
    };
    for (const auto& k : refusedInputs) {
        SCOPED_TRACE(k.message);
        platform.messages.clear();
        platform.fileAnswers = {k.path};
        const DialogRecord r = run({press(kChooseInput), press(IDCANCEL)}, k.context);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, k.message);
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
        EXPECT_FALSE(r.control(IDOK).enabled);
        EXPECT_FALSE(r.control(kFirstField).enabled);
        EXPECT_EQ(r.control(kPreview).text, "");
    }

    const struct {
        std::string output;
        std::string message;
    } refusedOutputs[] = {
        {dir.file("sites.gpx"), kGpxOutputUnsuitable},
        {dir.file("sites.csv"), kGisOutputNeedsGisFormat},
        {mga, kSameFileMessage},
    };
    for (const auto& k : refusedOutputs) {
        SCOPED_TRACE(k.output);
        platform.messages.clear();
        platform.fileAnswers = {mga, k.output};
        const DialogRecord r =
            run({press(kChooseInput), press(IDOK), press(IDCANCEL)}, mgaToGda2020Degrees());
        EXPECT_EQ(r.result, IDCANCEL);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, k.message);
        EXPECT_EQ(platform.waitCursorDepth, 0);
    }
    EXPECT_EQ(filesIn(dir.path()),
              (std::set<std::string>{"mga.gpkg", "web.gpkg", "two.gpkg", "damaged.gpkg"}));
}

}  // namespace
}  // namespace korimba
