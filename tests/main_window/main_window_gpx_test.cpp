#include <gtest/gtest.h>

#include <sys/wait.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "conversion/pipeline.h"
#include "fileconv/dialog/enter_point_name_dlg.h"
#include "geodesy/itrf.h"
#include "gisfiles/gis_files_gdal.h"
#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"
#include "support/ogr_fixtures.h"
#include "text/number_text.h"

// The main window's save buttons writing GPX on the scripted platform, through the GDAL module's
// GisFiles, each file read back through OGR.

namespace korimba {
namespace {

using namespace mw;

using testing::readText;

constexpr int kPointNameDialog = point_name::kDialogId;
constexpr int kPointNameEdit = point_name::kName;
constexpr int kGpxFilter = 1;  // the save dialog's second file type
constexpr int kGda2020 = static_cast<int>(DatumId::GDA2020);
constexpr int kWgs84 = static_cast<int>(DatumId::WGS84);

using testing::Dataset;
using testing::openVector;

class MainWindowGpxTest : public ::testing::Test {
  protected:
    void open(GisFilesSource source) {
        window = std::make_unique<CKorimbaDlg>(platform, store, geoid, nullptr);
        window->setOfficialIndexPaths({});
        window->setGisFiles(std::move(source));
        window->create();
        v = platform.viewOf(kDialogId);
        ASSERT_NE(v, nullptr);
    }
    // The window's GIS files are GDAL's own; sourceCalls counts the loads asked for.
    void openWithGdal() {
        open([this] {
            ++sourceCalls;
            return Outcome<GisFiles*>(&gdalGisFiles());
        });
    }
    // The output datum chosen and the input (GDA94 grid, zone 56) converted.
    void convertTo(int datum, double easting, double northing) {
        ASSERT_TRUE(v->choose(kOutputDatum, datum));
        v->type(kInEasting, formatFixed(easting, 3));
        v->type(kInNorthing, formatFixed(northing, 3));
        v->key(DialogKey::Enter);
        ASSERT_TRUE(window->state().outputValid);
    }
    GeoPoint output() const {
        return {window->state().out.latitude, window->state().out.longitude};
    }
    // The user answers the name prompt: types a name (unless null) and presses a button; the
    // name offered is kept.
    void answerPrompt(const char* name, int button = IDOK) {
        platform.onOpen(kPointNameDialog, [this, name, button](ScriptedDialogView& d) {
            offered.push_back(d.text(kPointNameEdit));
            if (name != nullptr) {
                d.type(kPointNameEdit, name);
            }
            d.click(button);
        });
    }
    // The save dialog answered with the path, the file type chosen.
    void answerSave(const std::string& path, int filter) {
        platform.fileAnswers.push_back(path);
        platform.fileFilterChoices.push_back(filter);
    }
    // The position (degrees) on GDA2020 as the pipeline moves it to WGS84 with the window's
    // epoch (today's date) and the ITRF2008 parameters the store asks for.
    GeoPoint expectedWgs84(const GeoPoint& onGda2020) const {
        ConversionSettings s;
        s.inputDatum = DatumId::GDA2020;
        s.outputDatum = DatumId::WGS84;
        s.epoch =
            conversionEpoch(window->state().epoch, platform.date.year, platform.date.dayOfYear);
        s.itrf = ItrfSet::Itrf2008;
        ConversionPipeline pipeline(nullptr, nullptr, GeoidUse::EachLookup, ConversionRequest{});
        return pipeline.convert(s, onGda2020, 0.0).position;
    }

    testing::TempFolder folder;
    ScriptedPlatform platform;
    MemorySettingsStore store;
    GeoidGrids geoid{GridFolders{folder.path()}, [](const std::string&) {}};
    std::unique_ptr<CKorimbaDlg> window;
    ScriptedDialogView* v = nullptr;
    int sourceCalls = 0;
    std::vector<std::string> offered;
};

void expectNear(double x, double y, const GeoPoint& expected) {
    EXPECT_NEAR(x, expected.longitude, 1e-9);
    EXPECT_NEAR(y, expected.latitude, 1e-9);
}

// The point's SV: KML stays the first file type and writes as before; a .gpx name writes the
// output position, moved from GDA2020 to WGS84 at the window's epoch, as a waypoint named in
// the same prompt with the same counter. GDAL is asked for only when a GPX file is written.
TEST_F(MainWindowGpxTest, PointIsSavedAsANamedWaypointOnWgs84) {
    store.setFlag(settings::kUseITRF2008, true);
    platform.date = {2026, 183};
    openWithGdal();
    convertTo(kGda2020, 334567.0, 6250001.0);
    const GeoPoint onGda2020 = output();

    const std::string kml = folder.file("first.kml");
    answerSave(kml, 0);
    platform.messageAnswers.push_back(IDNO);
    answerPrompt(nullptr);
    ASSERT_TRUE(v->click(kSavePoint));
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    const FileDialogRequest& request = platform.fileRequests[0];
    EXPECT_EQ(request.filter, "Google Earth KML files (*.kml)|*.kml|GPX files (*.gpx)|*.gpx||");
    EXPECT_EQ(request.selectedFilter, 0);
    EXPECT_EQ(request.suggestedName, "KorimbaPoint.kml");
    EXPECT_EQ(readText(kml), pointDocument("Point 1", onGda2020.latitude, onGda2020.longitude));
    EXPECT_EQ(platform.messages.back().text,
              "Would you like to open the output file in Google Earth ?");
    EXPECT_EQ(sourceCalls, 0);

    // A name typed without an extension takes the GPX type's.
    const std::string gpx = folder.file("camp.gpx");
    answerSave(folder.file("camp"), kGpxFilter);
    answerPrompt("Camp & <Creek>");
    ASSERT_TRUE(v->click(kSavePoint));
    EXPECT_EQ(offered, (std::vector<std::string>{"Point 1", "Point 2"}));
    EXPECT_EQ(sourceCalls, 1);
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].text, gpx + " has been created");
    EXPECT_EQ(platform.messages[1].icon, MessageIcon::Information);
    EXPECT_TRUE(platform.openedDocuments.empty());

    Dataset file = openVector(gpx);
    ASSERT_TRUE(file);
    OGRLayer* waypoints = file->GetLayerByName("waypoints");
    ASSERT_NE(waypoints, nullptr);
    ASSERT_EQ(waypoints->GetFeatureCount(), 1);
    std::unique_ptr<OGRFeature> w(waypoints->GetNextFeature());
    EXPECT_STREQ(w->GetFieldAsString("name"), "Camp & <Creek>");
    const OGRPoint* p = w->GetGeometryRef()->toPoint();
    const GeoPoint expected = expectedWgs84(onGda2020);
    expectNear(p->getX(), p->getY(), expected);
    // GDA2020 and WGS84 part by some decimetres at this epoch: the move was made.
    EXPECT_GT(std::abs(expected.latitude - onGda2020.latitude) +
                  std::abs(expected.longitude - onGda2020.longitude),
              1e-6);
    EXPECT_EQ(file->GetLayerByName("tracks")->GetFeatureCount(), 0);

    // ogrinfo reads the waypoint back as GPX 1.1 with its name.
    const std::string out = folder.file("ogrinfo.txt");
    const std::string command = "ogrinfo -ro -al '" + gpx + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readText(out);
    const std::string info = readText(out);
    EXPECT_NE(info.find("Layer name: waypoints"), std::string::npos) << info;
    EXPECT_NE(info.find("name (String) = Camp & <Creek>"), std::string::npos) << info;

    // The counter went on: the next point is offered as "Point 3".
    answerSave(folder.file("third.gpx"), kGpxFilter);
    answerPrompt(nullptr);
    ASSERT_TRUE(v->click(kSavePoint));
    EXPECT_EQ(offered.back(), "Point 3");
}

// The polyline's SV: one track named by the file's stem, every vertex in the order added, each
// moved to WGS84 from the datum it was added on (a vertex on WGS84 as it is), even after the
// output datum list has changed.
TEST_F(MainWindowGpxTest, PolylineIsSavedAsOneTrackOnWgs84) {
    store.setFlag(settings::kUseITRF2008, true);
    openWithGdal();
    std::vector<GeoPoint> expected;
    convertTo(kGda2020, 334567.0, 6250001.0);
    ASSERT_TRUE(v->click(kAddPoint));
    expected.push_back(expectedWgs84(output()));
    convertTo(kGda2020, 335000.0, 6251000.0);
    ASSERT_TRUE(v->click(kAddPoint));
    expected.push_back(expectedWgs84(output()));
    convertTo(kWgs84, 336000.0, 6250500.0);
    ASSERT_TRUE(v->click(kAddPoint));
    expected.push_back(output());
    ASSERT_TRUE(v->choose(kOutputDatum, kGda2020));  // the list no longer names the last output

    const std::string path = folder.file("Bush walk.GPX");
    answerSave(path, kGpxFilter);
    ASSERT_TRUE(v->click(kSavePolyline));
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].suggestedName, "Polyline.kml");
    EXPECT_EQ(platform.fileRequests[0].filter,
              "Google Earth KML files (*.kml)|*.kml|GPX files (*.gpx)|*.gpx||");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, path + " has been created");
    EXPECT_TRUE(platform.records(kPointNameDialog).empty());  // a track is not named by prompt

    Dataset file = openVector(path);
    ASSERT_TRUE(file);
    OGRLayer* tracks = file->GetLayerByName("tracks");
    ASSERT_NE(tracks, nullptr);
    ASSERT_EQ(tracks->GetFeatureCount(), 1);
    std::unique_ptr<OGRFeature> t(tracks->GetNextFeature());
    EXPECT_STREQ(t->GetFieldAsString("name"), "Bush walk");
    const OGRMultiLineString* line = t->GetGeometryRef()->toMultiLineString();
    ASSERT_EQ(line->getNumGeometries(), 1);
    const OGRLineString* segment = line->getGeometryRef(0);
    ASSERT_EQ(segment->getNumPoints(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expectNear(segment->getX(i), segment->getY(i), expected[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(file->GetLayerByName("waypoints")->GetFeatureCount(), 0);

    // KML, the first type, writes the polyline's document as before, without GDAL.
    const std::string kml = folder.file("walk.kml");
    answerSave(kml, 0);
    ASSERT_TRUE(v->click(kSavePolyline));
    EXPECT_EQ(readText(kml), polylineDocument(window->state().polyline));
    EXPECT_EQ(sourceCalls, 1);
    EXPECT_EQ(platform.messages.size(), 1u);
}

// A cancelled name prompt writes nothing and counts no point; a GIS module that cannot be loaded
// and a file that cannot be written are told with their fault's text. Nothing is left of the
// file, and the next point is offered as "Point 1" again.
struct FailureCase {
    const char* what;
    int button;  // the point's or the polyline's SV
    bool moduleLoads;
    const char* file;     // in the test's folder
    int promptButton;     // the name prompt's answer (a point's)
    const char* message;  // the start of the one message told; "" for none ("@": the path)
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.what;
}

constexpr const char* kMissingModule =
    "GIS files are converted through GDAL, and its module could not be loaded: korimba-gis.so: "
    "cannot open shared object file";

const FailureCase kFailureCases[] = {
    {"PointPromptCancelled", kSavePoint, true, "cancelled.gpx", IDCANCEL, ""},
    {"PointModuleMissing", kSavePoint, false, "nomodule.gpx", IDOK, kMissingModule},
    {"PolylineModuleMissing", kSavePolyline, false, "nomodule.gpx", IDOK, kMissingModule},
    {"PointFolderMissing", kSavePoint, true, "no such folder/out.gpx", IDOK, "@: "},
    {"PolylineFolderMissing", kSavePolyline, true, "no such folder/out.gpx", IDOK, "@: "},
};

class MainWindowGpxFailureTest : public MainWindowGpxTest,
                                 public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MainWindowGpxFailureTest, WritesNothingAndCountsNoPoint) {
    const FailureCase& c = GetParam();
    const int button = c.button;
    if (c.moduleLoads) {
        openWithGdal();
    } else {
        open([this] {
            ++sourceCalls;
            return Outcome<GisFiles*>(
                Fault{FaultKind::UnreadableFile, "korimba-gis.so", kMissingModule});
        });
    }
    convertTo(kGda2020, 334567.0, 6250001.0);
    ASSERT_TRUE(v->click(kAddPoint));
    const std::string path = folder.file(c.file);
    answerSave(path, kGpxFilter);
    answerPrompt("Named", c.promptButton);
    ASSERT_TRUE(v->click(button));
    EXPECT_EQ(sourceCalls, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::string message = c.message;
    if (message.empty()) {
        EXPECT_TRUE(platform.messages.empty());
    } else {
        ASSERT_EQ(platform.messages.size(), 1u);
        const ShownMessage& m = platform.messages[0];
        const std::string start = message[0] == '@' ? path + message.substr(1) : message;
        EXPECT_EQ(m.text.rfind(start, 0), 0u) << m.text;
        EXPECT_EQ(m.caption, "Korimba");
        EXPECT_EQ(m.icon, MessageIcon::Warning);
    }
    // The name is asked for once the module is loaded, and only for a point.
    EXPECT_EQ(offered.size(), button == kSavePoint && c.moduleLoads ? 1u : 0u);

    answerSave(folder.file("next.kml"), 0);
    platform.messageAnswers.push_back(IDNO);
    answerPrompt(nullptr);
    ASSERT_TRUE(v->click(kSavePoint));
    EXPECT_EQ(offered.back(), "Point 1");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
        left.push_back(e.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"next.kml"});
}

INSTANTIATE_TEST_SUITE_P(SaveButtons, MainWindowGpxFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.what);
                         });

}  // namespace
}  // namespace korimba
