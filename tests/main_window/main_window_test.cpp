#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <tuple>

#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "mapsheets/dialog/grid_ref_dlg.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"
#include "support/proj_operation.h"
#include "tools/maidenhead/maidenhead_locator_dlg.h"

namespace korimba {
namespace {

using namespace mw;

// The main window on the scripted platform: no display, every message recorded.
class MainWindowTest : public ::testing::Test {
  protected:
    void open() {
        window = std::make_unique<CKorimbaDlg>(platform, store, geoid, nullptr);
        window->setOfficialIndexPaths({});  // the built-in sheet table, never a user's own
        window->create();
        v = platform.viewOf(kDialogId);
        ASSERT_NE(v, nullptr);
    }
    std::string text(int id) const { return v->text(id); }
    double number(int id) const {
        double value = 0.0;
        EXPECT_TRUE(parseDecimal(text(id), value)) << text(id);
        return value;
    }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const ShownMessage& m : platform.messages)
            out.push_back(m.text);
        return out;
    }
    // Converts with the Enter key, as a user would.
    void enter() { v->key(DialogKey::Enter); }

    testing::TempFolder folder;
    ScriptedPlatform platform;
    MemorySettingsStore store;
    GeoidGrids geoid{GridFolders{folder.path()}, [this](const std::string& m) {
                         platform.messageBox(m, "Korimba", MessageButtons::Ok,
                                             MessageIcon::Warning);
                     }};
    std::unique_ptr<CKorimbaDlg> window;
    ScriptedDialogView* v = nullptr;
};

double parse(const std::string& t) {
    double value = 0.0;
    EXPECT_TRUE(parseDecimal(t, value)) << t;
    return value;
}

// The decimals a field shows: those after its point, none without one.
int decimalsOf(const std::string& t) {
    const std::size_t point = t.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
}

// A field shows a reference value rounded to at most the given decimals: no more are written,
// and the text reads back within half a unit of its last decimal, plus the slack allowed between
// the reference and the program's formulas.
void expectShown(const std::string& t, double reference, int decimals, double slack) {
    EXPECT_LE(decimalsOf(t), decimals) << t;
    EXPECT_NEAR(parse(t), reference, 0.5 * std::pow(10.0, -decimals) + slack) << t;
}

// PROJ's UTM on a south zone (GRS80 or WGS84), the independent reference for the window's grid
// numbers. Its series are exact to well under a millimetre; Redfearn's series of the program
// agree with them to a millimetre within 300 km of the central meridian, 1e-8 degrees.
constexpr double kRedfearnSlackDegrees = 2e-8;
constexpr double kRedfearnSlackMetres = 0.002;

struct UtmReference {
    testing::ProjOperation op;
    UtmReference(int zone, const char* ellipsoid)
        : op("+proj=utm +south +zone=" + std::to_string(zone) + " +ellps=" + ellipsoid) {}
    GeoPoint geographic(double easting, double northing) const {
        const testing::Xyz g = op.inverse({easting, northing, 0.0}, false, true);
        return {g.y, g.x};
    }
    GridPoint grid(double latitude, double longitude) const {
        const testing::Xyz e = op.forward({longitude, latitude, 0.0}, true, false);
        return {e.x, e.y};
    }
};

TEST_F(MainWindowTest, FirstRunWithAnEmptyStore) {
    open();
    EXPECT_EQ(text(kInputDatum), "GDA94");
    EXPECT_EQ(text(kOutputDatum), "GDA94");
    EXPECT_EQ(text(kInCoordType), "Easting and Northing");
    EXPECT_EQ(text(kHemisphere), "Southern hemisphere");
    EXPECT_EQ(text(kZone), "56");
    EXPECT_EQ(text(kInEasting), "300000");
    EXPECT_EQ(text(kInNorthing), "6300000");
    EXPECT_EQ(text(kInEastDigits), "000");
    EXPECT_EQ(text(kZoneText), "Zone 56H");
    // The input latitude and longitude derived from the saved easting and northing.
    const GeoPoint p = UtmReference(56, "GRS80").geographic(300000, 6300000);
    expectShown(text(kInDdLat), p.latitude, 7, kRedfearnSlackDegrees);
    expectShown(text(kInDdLon), p.longitude, 7, kRedfearnSlackDegrees);
    EXPECT_EQ(text(kInDmsLatDeg), "-33");
    EXPECT_FALSE(v->enabled(kInDdLat));
    EXPECT_TRUE(v->enabled(kInEasting));
    // The output panel: zeros, greyed; point buttons off; heights hidden.
    EXPECT_EQ(text(kOutEasting), "0");
    EXPECT_FALSE(v->enabled(kOutEasting));
    EXPECT_FALSE(v->enabled(kShowInViewer));
    EXPECT_FALSE(v->visible(kInHeight));
    EXPECT_TRUE(v->visible(kInfo));
    EXPECT_FALSE(v->visible(kIsgSubZone));
    EXPECT_FALSE(v->visible(kEpoch));
    EXPECT_EQ(text(kExpand), "<<");
    // Start-up wrote the window's settings back.
    EXPECT_EQ(store.getText(settings::kFromXS), "300000.000000");
    EXPECT_EQ(store.getInt(settings::kInputZone), 56);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, ConvertsEastingNorthingToWgs84WithTwoDecimals) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    ASSERT_TRUE(v->choose(kOutCoordType, 3));
    EXPECT_TRUE(v->visible(kEpoch));  // WGS84 with GDA94
    enter();
    ASSERT_TRUE(platform.messages.empty()) << platform.messages[0].text;
    // Every form of the output shows one position: its easting and northing are PROJ's UTM of
    // its latitude and longitude (0.5e-7 degrees of a shown latitude is 6 mm on the ground) to
    // the two decimals of a time-dependent pair, and the DMS and DM rows give its latitude.
    const double lat = parse(text(kOutDdLat));
    const double lon = parse(text(kOutDdLon));
    EXPECT_LE(decimalsOf(text(kOutDdLat)), 7);
    EXPECT_LE(decimalsOf(text(kOutDdLon)), 7);
    const GridPoint g = UtmReference(56, "WGS84").grid(lat, lon);
    expectShown(text(kOutEasting), g.easting, 2, 0.006 + kRedfearnSlackMetres);
    expectShown(text(kOutNorthing), g.northing, 2, 0.006 + kRedfearnSlackMetres);
    EXPECT_EQ(window->state().outputEastNorthDecimals, 2);  // time-dependent pair
    EXPECT_EQ(text(kOutDmsLatDeg), "-33");
    EXPECT_LE(decimalsOf(text(kOutDmsLatSec)), 3);
    const double dms = 33 + parse(text(kOutDmsLatMin)) / 60 + parse(text(kOutDmsLatSec)) / 3600;
    EXPECT_NEAR(-dms, lat, 0.0005 / 3600 + 0.5e-7);
    EXPECT_NEAR(-(33 + parse(text(kOutDmLatMin)) / 60), lat, 0.5e-7 / 60 + 0.5e-7);
    // WGS84 at the end of 2026 stands north-east of GDA94 by the plate's motion since 1994: about
    // two metres, as GDA2020 stands 1.8 m from GDA94 (the published difference at 2020).
    const double east = parse(text(kOutEasting)) - 300000;
    const double north = parse(text(kOutNorthing)) - 6300000;
    EXPECT_GT(east, 0.0);
    EXPECT_GT(north, 0.0);
    EXPECT_NEAR(std::hypot(east, north), 2.0, 0.5);
    EXPECT_TRUE(v->enabled(kOutDdLat));
    EXPECT_TRUE(v->enabled(kShowInViewer));
    EXPECT_FALSE(v->enabled(kRemovePoint));  // no polyline point yet
    EXPECT_EQ(conversionDescription(window->state()),
              "GDA94 East/North --> WGS84 Lat/Lon DD (Zone 56)");
}

TEST_F(MainWindowTest, EverySourceTypeConvertsTheSamePosition) {
    store.setInt(settings::kAutoComputeZone, 0);
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 3));  // GDA2020
    struct Case {
        int type;
        std::vector<std::pair<int, std::string>> fields;
    };
    const Case cases[] = {
        {1,
         {{kInDmsLatDeg, "-33"},
          {kInDmsLatMin, "52"},
          {kInDmsLatSec, "12"},
          {kInDmsLonDeg, "151"},
          {kInDmsLonMin, "12"},
          {kInDmsLonSec, "36"}}},
        {2,
         {{kInDmLatDeg, "-33"},
          {kInDmLatMin, "52.2"},
          {kInDmLonDeg, "151"},
          {kInDmLonMin, "12.6"}}},
        {3, {{kInDdLat, "-33.87"}, {kInDdLon, "151.21"}}},
    };
    // EPSG:8048, GDA94 to GDA2020 as PROJ instantiates the published transformation.
    const testing::Xyz expected =
        testing::ProjOperation("urn:ogc:def:coordinateOperation:EPSG::8048")
            .forward({-33.87, 151.21, 0.0}, false, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(v->choose(kInCoordType, c.type));
        for (const auto& [id, value] : c.fields) {
            ASSERT_TRUE(v->type(id, value)) << id;
        }
        EXPECT_FALSE(v->enabled(kOutDdLat));  // typing greys the output
        enter();
        EXPECT_NEAR(parse(text(kOutDdLat)), expected.x, 1e-7);
        EXPECT_NEAR(parse(text(kOutDdLon)), expected.y, 1e-7);
        EXPECT_NEAR(parse(text(kInDdLat)), -33.87, 1e-9);
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, OutOfRangeLongitudeConvertsAsTypedThenShowsZero) {
    store.setInt(settings::kAutoComputeZone, 0);
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    ASSERT_TRUE(v->choose(kOutCoordType, 3));
    v->type(kInDdLat, "-33.8");
    v->type(kInDdLon, "200");
    enter();
    EXPECT_EQ(text(kInDdLon), "0");
    EXPECT_EQ(text(kOutDdLon), "200");  // GDA94 to GDA94 outside the region: unchanged
}

TEST_F(MainWindowTest, AutoZoneFollowsTheTypedLongitude) {
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->type(kInDdLat, "-37.8");
    v->type(kInDdLon, "145");
    enter();
    EXPECT_EQ(text(kZone), "55");
    EXPECT_EQ(text(kZoneText), "Zone 55H");
    const GridPoint g = UtmReference(55, "GRS80").grid(-37.8, 145);
    expectShown(text(kOutEasting), g.easting, 0, kRedfearnSlackMetres);
    expectShown(text(kOutNorthing), g.northing, 0, kRedfearnSlackMetres);
}

TEST_F(MainWindowTest, FieldChecksShowTheirMessageAndFocusTheField) {
    struct Case {
        int type;
        int field;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {1, kInDmsLatMin, "75", "Enter an integer between 0 and 59."},
        {1, kInDmsLatSec, "61", "Enter a number between 0 and 60."},
        {1, kInDmsLonMin, "1.5", "Enter an integer."},
        {2, kInDmLonMin, "60.5", "Enter a number between 0 and 60."},
        {3, kInDdLat, "-90.5", "Enter a number between -90 and 90."},
        {3, kInDdLon, "east", "Enter a number."},
        {0, kInHeight, "high", "Enter a number."},
        {0, kIsgSubZone, "4", "Enter an integer between 1 and 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        platform.messages.clear();
        store = MemorySettingsStore();
        if (c.field == kIsgSubZone)
            store.setInt(settings::kFromDatum, static_cast<int>(DatumId::ISG));
        open();
        ASSERT_TRUE(v->choose(kInCoordType, c.type));
        v->setText(c.field, c.value);  // typed into a field whose edits run no command
        enter();
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(v->focus(), c.field);
        EXPECT_FALSE(window->state().outputValid);
        EXPECT_EQ(text(kOutDdLat), "0");
    }
}

TEST_F(MainWindowTest, ZoneEditChecksAndEnablesTopoMap) {
    open();
    EXPECT_TRUE(v->enabled(kTopoMap));
    v->type(kZone, "58");
    EXPECT_FALSE(v->enabled(kTopoMap));
    EXPECT_EQ(text(kZoneText), "Zone 58");
    v->type(kZone, "56");
    EXPECT_TRUE(v->enabled(kTopoMap));
    v->type(kZone, "61");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Enter an integer between 1 and 60.");
    EXPECT_EQ(v->focus(), kZone);
    // With a geographic input type the zone rule ignores the type.
    v->setText(kZone, "56");
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    EXPECT_FALSE(v->enabled(kTopoMap));
    v->type(kZone, "55");
    EXPECT_TRUE(v->enabled(kTopoMap));
}

TEST_F(MainWindowTest, NewZealandDatumsOnlyWithEachOther) {
    open();
    ASSERT_TRUE(v->choose(kInputDatum, 7));
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    EXPECT_FALSE(v->enabled(kZone));
    enter();
    ASSERT_EQ(messageTexts(), std::vector<std::string>{kNewZealandMessage});
    EXPECT_EQ(text(kOutDdLat), "0");
    EXPECT_TRUE(window->state().outputValid);
    platform.messages.clear();
    ASSERT_TRUE(v->choose(kInputDatum, 6));
    ASSERT_TRUE(v->choose(kOutputDatum, 7));
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->type(kInDdLat, "-41");
    v->type(kInDdLon, "174");
    enter();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_NE(text(kOutDdLat), "0");
}

TEST_F(MainWindowTest, OutputDecimalsFollowTheSettingAndTheTimeDependentPairs) {
    store.setInt(settings::kEastNorthDecPlaces, 3);
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 3));
    enter();
    EXPECT_EQ(window->state().outputEastNorthDecimals, 3);
    EXPECT_EQ(decimalsOf(text(kOutEasting)), 3) << text(kOutEasting);  // this value has a third
}

TEST_F(MainWindowTest, HemisphereWarningThenConversion) {
    open();
    ASSERT_TRUE(v->choose(kHemisphere, 1));
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->type(kInDdLat, "-33.5");
    enter();
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages[0].text, kSouthWarning);
    EXPECT_TRUE(window->state().outputValid);
    // Converted with the northern choice: a negative northing.
    EXPECT_LT(number(kOutNorthing), 0.0);
}

TEST_F(MainWindowTest, HeightRowsAndHeightConversion) {
    // A geoid file of N = 22.5 m beside the program.
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{22.5f, 0, 0, 0};
        }));
    testing::writeBytes(folder.file("AUSGeoid2020.gsb"), testing::ntv2Bytes(f));
    store.setInt(settings::kShowHeightFields, 1);
    store.setInt(settings::kEastNorthDecPlaces, 1);
    store.setInt(settings::kFromDatum, 3);
    store.setInt(settings::kToDatum, 3);
    open();
    EXPECT_TRUE(v->visible(kInHeight));
    EXPECT_TRUE(v->visible(kOutHeightType));
    ASSERT_TRUE(v->choose(kInHeightType, 1));  // AHD in, ellipsoid out
    v->setText(kInHeight, "100");
    enter();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text(kOutHeight), "122.5");
    // Without the file: the message, and the height passes through.
    std::remove(folder.file("AUSGeoid2020.gsb").c_str());
    enter();
    ASSERT_EQ(messageTexts(),
              std::vector<std::string>{folder.path() + "AUSGeoid2020.gsb does not exist"});
    EXPECT_EQ(text(kOutHeight), "100");
    // WGS84 on either side hides the rows.
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    EXPECT_FALSE(v->visible(kInHeight));
    EXPECT_FALSE(v->visible(kOutHeight));
}

TEST_F(MainWindowTest, CompactLayoutMovesRowsAndShrinksTheWindow) {
    open();
    const int fullHeight = v->clientRect().height;
    ASSERT_TRUE(v->click(kExpand));
    EXPECT_EQ(text(kExpand), ">>");
    EXPECT_EQ(store.getInt(settings::kExpandedMode), 0);
    // Easting and Northing: the derived decimal degrees show under the grid rows, greyed.
    EXPECT_FALSE(v->visible(kInDmsLatDeg));
    EXPECT_FALSE(v->visible(kInDmLatDeg));
    EXPECT_TRUE(v->visible(kInDdLat));
    EXPECT_FALSE(v->enabled(kInDdLat));
    EXPECT_FALSE(v->visible(kPolylineGroup));
    EXPECT_FALSE(v->visible(kAddPoint));
    auto py = [this](int units) { return v->unitsToPixelsY(units); };
    const int a = py(148) - py(84);
    const int b = py(117) - py(84);
    const int d = py(211) - py(180) + a - 5;
    EXPECT_EQ(v->controlRect(kInDdLat).y, py(146) - a);
    EXPECT_EQ(v->controlRect(IDOK).y, py(86) - (d - a));
    EXPECT_EQ(v->controlRect(kHemisphere).y, py(212) - d);
    EXPECT_EQ(v->clientRect().height, py(231) - d);
    EXPECT_LT(v->clientRect().height, fullHeight);
    EXPECT_EQ(v->controlRect(kInputGroup).height, v->controlRect(kOutputGroup).height);
    // Degrees, minutes: its rows take the place of the DMS rows.
    ASSERT_TRUE(v->choose(kInCoordType, 2));
    EXPECT_TRUE(v->visible(kInDmLatDeg));
    EXPECT_FALSE(v->visible(kInDdLat));
    EXPECT_EQ(v->controlRect(kInDmLatDeg).y, py(114) - b);
    EXPECT_NEAR(v->controlRect(kInDmLatDeg).y, py(82), 2);  // where the full layout's DMS row is
    // Back to the full layout: every row, the polyline group, 231 units without heights.
    ASSERT_TRUE(v->click(kExpand));
    EXPECT_TRUE(v->visible(kInDmsLatDeg));
    EXPECT_TRUE(v->visible(kPolylineGroup));
    EXPECT_EQ(v->clientRect().height, py(231));
    EXPECT_EQ(v->controlRect(kHemisphere).y, py(212));
}

TEST_F(MainWindowTest, SwapReadsTheInputAsTheOtherDatum) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    ASSERT_TRUE(v->choose(kOutCoordType, 3));
    enter();
    const std::string outputLat = text(kOutDdLat);
    ASSERT_TRUE(v->click(kSwap));
    EXPECT_EQ(text(kInputDatum), "WGS84");
    EXPECT_EQ(text(kOutputDatum), "GDA94");
    EXPECT_EQ(text(kInCoordType), "Decimal degrees");
    EXPECT_EQ(text(kOutCoordType), "Easting and Northing");
    EXPECT_TRUE(v->enabled(kInDdLat));
    EXPECT_FALSE(v->enabled(kInEasting));
    const GeoPoint p = UtmReference(56, "WGS84").geographic(300000, 6300000);
    expectShown(text(kInDdLat), p.latitude, 7, kRedfearnSlackDegrees);
    EXPECT_EQ(text(kOutDdLat), outputLat);  // the output panel keeps its values
    EXPECT_EQ(store.getInt(settings::kFromDatum), 8);
    EXPECT_EQ(store.getInt(settings::kFromCoordType), 3);
}

TEST_F(MainWindowTest, CopyFormatsByOutputType) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    enter();
    ASSERT_TRUE(v->click(kCopy));
    ASSERT_TRUE(platform.clipboard.has_value());
    // Two decimals always, as the time-dependent pair raised them.
    const std::string en = *platform.clipboard;
    const std::size_t comma = en.find(", ");
    ASSERT_NE(comma, std::string::npos);
    EXPECT_EQ(en.size() - en.find('.', comma) - 1, 2u) << en;
    EXPECT_EQ(en.find('.') - 0, comma - 3) << en;
    ASSERT_TRUE(v->choose(kOutCoordType, 1));
    ASSERT_TRUE(v->click(kCopy));
    EXPECT_EQ(*platform.clipboard, text(kOutDmsLatDeg) + " " + text(kOutDmsLatMin) + " " +
                                       text(kOutDmsLatSec) + ", " + text(kOutDmsLonDeg) + " " +
                                       text(kOutDmsLonMin) + " " + text(kOutDmsLonSec));
    ASSERT_TRUE(v->choose(kOutCoordType, 2));
    ASSERT_TRUE(v->click(kCopy));
    EXPECT_EQ(*platform.clipboard, text(kOutDmLatDeg) + " " + text(kOutDmLatMin) + ", " +
                                       text(kOutDmLonDeg) + " " + text(kOutDmLonMin));
    ASSERT_TRUE(v->choose(kOutCoordType, 3));
    ASSERT_TRUE(v->click(kCopy));
    EXPECT_EQ(*platform.clipboard, text(kOutDdLat) + ", " + text(kOutDdLon));
}

TEST_F(MainWindowTest, PasteByInputType) {
    open();
    struct Case {
        int type;
        const char* clipboard;
        std::vector<std::pair<int, std::string>> expected;
    };
    const Case cases[] = {
        {0, "334567.5 6250000 12", {{kInEasting, "334567.5"}, {kInNorthing, "6250000"}}},
        {0, "12abc\t6250000", {{kInEasting, "12"}, {kInNorthing, "6250000"}}},
        {1,
         "-33 52 4.1, 151 12 30",
         {{kInDmsLatDeg, "-33"},
          {kInDmsLatMin, "52"},
          {kInDmsLatSec, "4.1"},
          {kInDmsLonDeg, "151"},
          {kInDmsLonMin, "12"},
          {kInDmsLonSec, "30"}}},
        {1,
         "-33\xC2\xB0"
         "52'4.1\",151\xC2\xB0"
         "12\xE2\x80\xB2"
         "30\xE2\x80\xB3",
         {{kInDmsLatDeg, "-33"},
          {kInDmsLatMin, "52"},
          {kInDmsLatSec, "4.1"},
          {kInDmsLonDeg, "151"},
          {kInDmsLonMin, "12"},
          {kInDmsLonSec, "30"}}},
        {2,
         "-0 30.5, 151 12.25",
         {{kInDmLatDeg, "-0"},
          {kInDmLatMin, "30.5"},
          {kInDmLonDeg, "151"},
          {kInDmLonMin, "12.25"}}},
        // The first value is always the latitude, checked only by the next command.
        {3, "151.2,-33.8", {{kInDdLat, "151.2"}, {kInDdLon, "-33.8"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        ASSERT_TRUE(v->choose(kInCoordType, c.type));
        platform.clipboard = c.clipboard;
        ASSERT_TRUE(v->click(kPaste));
        for (const auto& [id, value] : c.expected) {
            EXPECT_EQ(text(id), value) << id;
        }
    }
    // A single coordinate sets nothing; no text on the clipboard does nothing.
    v->setText(kInDdLat, "-33.8");
    ASSERT_TRUE(v->choose(kInCoordType, 1));
    const std::string before = text(kInDmsLatDeg);
    platform.clipboard = "-12 1 1";
    ASSERT_TRUE(v->click(kPaste));
    EXPECT_EQ(text(kInDmsLatDeg), before);
    platform.clipboard.reset();
    ASSERT_TRUE(v->click(kPaste));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, DatumRulesForIsgAngAndTheEpochButton) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 5));  // ISG on the output side alone
    EXPECT_FALSE(v->visible(kInfo));
    EXPECT_TRUE(v->visible(kIsgSubZone));
    ASSERT_TRUE(v->choose(kInputDatum, 8));  // WGS84 to ISG
    EXPECT_TRUE(v->visible(kEpoch));
    ASSERT_TRUE(v->choose(kInputDatum, 4));  // ANG
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    EXPECT_FALSE(v->visible(kEpoch));
    EXPECT_TRUE(v->visible(kAngInput));
    EXPECT_FALSE(v->visible(kAngOutput));
    EXPECT_FALSE(v->enabled(kTopoMap));
    EXPECT_TRUE(v->visible(kInfo));
    // ANG keeps the zone and its text as they were.
    const std::string zoneText = text(kZoneText);
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->type(kInDdLon, "120");
    enter();
    EXPECT_EQ(text(kZone), "56");
    EXPECT_EQ(text(kZoneText), zoneText);
    // Output datum AGD66 after a conversion turns the point buttons off; WGS84 on again.
    ASSERT_TRUE(v->choose(kInputDatum, 2));
    enter();
    EXPECT_TRUE(v->enabled(kShowInViewer));
    ASSERT_TRUE(v->choose(kOutputDatum, 0));
    EXPECT_FALSE(v->enabled(kShowInViewer));
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    EXPECT_TRUE(v->enabled(kShowInViewer));
}

TEST_F(MainWindowTest, EastingEditsRegreyOnlyWhenTheNumberChanges) {
    open();
    enter();
    EXPECT_TRUE(v->enabled(kOutEasting));
    v->type(kInEasting, "300000.");
    EXPECT_TRUE(v->enabled(kOutEasting));
    EXPECT_EQ(text(kInEasting), "300000.");  // the text being typed is left alone
    v->type(kInEasting, "334567");
    EXPECT_FALSE(v->enabled(kOutEasting));
    EXPECT_EQ(text(kInEastDigits), "346");
}

TEST_F(MainWindowTest, EscapeAsksAndTheCloseBoxDoesNot) {
    open();
    platform.messageAnswers.push_back(IDNO);
    v->key(DialogKey::Escape);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Are you sure you want to close Korimba ?");
    EXPECT_EQ(platform.messages[0].caption, "Close Korimba");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(v->ended());
    platform.messageAnswers.push_back(IDYES);
    v->key(DialogKey::Escape);
    EXPECT_TRUE(v->ended());

    platform.messages.clear();
    open();
    v->closeBox();
    EXPECT_TRUE(v->ended());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(MainWindowTest, KeepOnTopIsAppliedAndStored) {
    open();
    ASSERT_TRUE(v->click(kKeepOnTop));
    EXPECT_TRUE(v->topMost());
    EXPECT_EQ(store.getInt(settings::kKeepOnTop), 1);
    open();  // a restart
    EXPECT_TRUE(v->topMost());
    EXPECT_TRUE(v->checked(kKeepOnTop));
}

TEST_F(MainWindowTest, RestartRestoresTheStateFromTheSavedEastingAndNorthing) {
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    ASSERT_TRUE(v->choose(kOutputDatum, 3));
    ASSERT_TRUE(v->choose(kOutCoordType, 1));
    v->type(kInDdLat, "-33.8567891");
    v->type(kInDdLon, "151.2151234");
    enter();
    ASSERT_TRUE(v->click(kExpand));
    const std::string savedEasting = store.getText(settings::kFromXS);
    open();
    EXPECT_EQ(text(kInCoordType), "Decimal degrees");
    EXPECT_EQ(text(kOutputDatum), "GDA2020");
    EXPECT_EQ(text(kOutCoordType), "Degrees, minutes, seconds");
    EXPECT_EQ(text(kExpand), ">>");
    EXPECT_FALSE(v->visible(kInDmsLatDeg));
    EXPECT_EQ(store.getText(settings::kFromXS), savedEasting);
    // The decimal degrees come back from the easting and northing, rounded to whole metres.
    const UtmReference zone56(56, "GRS80");
    const GridPoint g = zone56.grid(-33.8567891, 151.2151234);
    const GeoPoint back = zone56.geographic(std::round(g.easting), std::round(g.northing));
    expectShown(text(kInDdLat), back.latitude, 7, kRedfearnSlackDegrees);
    EXPECT_NEAR(parse(text(kInDdLat)), -33.8567891, 1e-5);
    // Nothing about the epoch is stored: each run starts from the current date.
    EXPECT_TRUE(window->state().epoch.useCurrentDate);
}

// A position that gives no finite coordinates is refused at the field it came from, and the
// window stays usable: nothing that is not finite reaches a field or the store.
TEST_F(MainWindowTest, NonFiniteResultsAreRefusedAtTheirField) {
    struct Case {
        int type;
        int field;
        std::string value;
        const char* mended;
        const char* message;
    };
    const std::string manyDigits(400, '9');  // degrees beyond the largest double
    const Case cases[] = {
        {0, kInEasting, "1e308", "300000", "Enter a number."},
        {1, kInDmsLonDeg, manyDigits, "150", "Enter an integer between -180 and 180."},
        {2, kInDmLatDeg, "-" + manyDigits, "-33", "Enter an integer between -90 and 90."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mended);
        store = MemorySettingsStore();
        platform.messages.clear();
        open();
        ASSERT_TRUE(v->choose(kInCoordType, c.type));
        enter();
        const std::string outputBefore = text(kOutDdLat);
        const std::string savedEasting = store.getText(settings::kFromXS);
        v->setText(c.field, c.value);
        platform.messages.clear();
        enter();
        ASSERT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(v->focus(), c.field);
        EXPECT_EQ(text(kOutDdLat), outputBefore);
        EXPECT_EQ(store.getText(settings::kFromXS), savedEasting);
        EXPECT_EQ(text(kZone), "56");
        for (int id : {kInDdLat, kInDdLon, kInDmsLatSec, kInEasting, kInNorthing}) {
            EXPECT_EQ(text(id).find("nan"), std::string::npos) << id;
            EXPECT_EQ(text(id).find("inf"), std::string::npos) << id;
        }
        // Mended, the field converts again: the window is not locked.
        v->setText(c.field, c.mended);
        platform.messages.clear();
        enter();
        EXPECT_TRUE(platform.messages.empty()) << messageTexts().front();
    }
    // Pasting the huge easting and swapping refuses the swap the same way.
    store = MemorySettingsStore();
    open();
    platform.clipboard = "1e308 6300000";
    ASSERT_TRUE(v->click(kPaste));
    platform.messages.clear();
    ASSERT_TRUE(v->click(kSwap));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Enter a number."});
    EXPECT_EQ(text(kInputDatum), "GDA94");
    ASSERT_TRUE(v->click(kRecompute));
    EXPECT_EQ(platform.messages.size(), 2u);
}

// An easting and northing far outside the zone's grid give latitudes of 1e15 degrees: that is
// no position, and the window says so (not with a latitude's message: no latitude was typed).
TEST_F(MainWindowTest, GridCoordinatesWithNoPositionAreRefused) {
    open();
    enter();
    const std::string before = text(kOutDdLat);
    for (const char* northing : {"1e20", "-1e20"}) {
        platform.messages.clear();
        v->setText(kInNorthing, northing);
        enter();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{kNoPositionMessage});
        EXPECT_EQ(v->focus(), kInNorthing);
        EXPECT_EQ(text(kOutDdLat), before);
    }
}

// Only numbers that are not finite, list indexes outside their lists and display decimals that
// cannot be shown read as their defaults; every other stored value reads as stored, and the
// field that holds it refuses it at the next reading of the panel.
TEST_F(MainWindowTest, StoredValuesReadAsStoredUnlessTheyCannotBeShown) {
    store.setText(settings::kFromXS, "nan");
    store.setText(settings::kFromYS, "inf");
    store.setText(settings::kFromHeightS, "-nan");
    store.setInt(settings::kFromDatum, 42);
    store.setInt(settings::kToCoordType, -1);
    store.setInt(settings::kLatLonDecPlaces, 400);
    store.setInt(settings::kAngZone, 9);
    store.setText(settings::kAngDX, "inf");
    open();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text(kInEasting), "300000");
    EXPECT_EQ(text(kInNorthing), "6300000");
    EXPECT_EQ(text(kInHeight), "0");
    EXPECT_EQ(text(kInputDatum), "GDA94");
    EXPECT_EQ(text(kOutCoordType), "Easting and Northing");
    EXPECT_EQ(window->state().latLonDecimals, 7);
    EXPECT_EQ(window->state().angZone, 9);  // as stored: the ANG settings dialog checks it
    EXPECT_EQ(window->state().angParams.dx, 0.0);
    enter();
    EXPECT_TRUE(platform.messages.empty());

    struct Case {
        const SettingDefinition* setting;
        int stored;
        int field;
        const char* message;
    };
    const Case cases[] = {
        {&settings::kInputZone, 61, kZone, "Enter an integer between 1 and 60."},
        {&settings::kInputZone, 0, kZone, "Enter an integer between 1 and 60."},
        {&settings::kIsgSubZone, 4, kIsgSubZone, "Enter an integer between 1 and 3."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting->name) + " " + std::to_string(c.stored));
        store = MemorySettingsStore();
        store.setFlag(settings::kAutoComputeZone, false);
        store.setInt(*c.setting, c.stored);
        platform.messages.clear();
        open();
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(text(c.field), std::to_string(c.stored));
        enter();
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(v->focus(), c.field);
    }

    // A finite saved position that gives no coordinates (an older build saved it) starts from
    // the default position instead of locking every command.
    store = MemorySettingsStore();
    platform.messages.clear();
    store.setText(settings::kFromXS, "1e308");
    open();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text(kInEasting), "300000");
    EXPECT_EQ(text(kInDmsLatDeg), "-33");
    EXPECT_EQ(store.getText(settings::kFromXS), "300000.000000");
}

// While an edit is changing, a text that may still become a number is no error yet; the checks
// stay at the commands.
TEST_F(MainWindowTest, UnfinishedNumbersWhileTypingShowNoMessage) {
    open();
    enter();
    for (const char* typed : {"", "-", "+", ".", "1e", "1e-", "-1.5E+"}) {
        SCOPED_TRACE(typed);
        v->type(kInEasting, typed);
        v->type(kInNorthing, typed);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(text(kInEasting), typed);
        EXPECT_FALSE(v->enabled(kOutEasting));
    }
    for (const char* typed : {"", "-", "+"}) {
        v->type(kZone, typed);
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(text(kZone), typed);
    }
    enter();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Enter a number."});
    EXPECT_EQ(v->focus(), kInEasting);
    // Text that can never become a number is told at once, as before.
    platform.messages.clear();
    v->type(kInEasting, "12a");
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Enter a number."});
}

TEST_F(MainWindowTest, TheTextBeingTypedIsNeverRewritten) {
    open();
    v->type(kInEasting, "999999999999999");
    v->type(kInEasting, "9999999999999999");  // a sixteenth digit
    EXPECT_EQ(text(kInEasting), "9999999999999999");
    v->type(kInEasting, "99999999999999999");
    EXPECT_EQ(text(kInEasting), "99999999999999999");
    v->type(kZone, "055");
    EXPECT_EQ(text(kZone), "055");
    EXPECT_EQ(text(kZoneText), "Zone 55");
}

TEST_F(MainWindowTest, PastedCoordinatesGreyTheOutput) {
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    enter();
    ASSERT_TRUE(v->enabled(kOutDdLat));
    platform.clipboard = "-33.8, 151.2";
    ASSERT_TRUE(v->click(kPaste));
    EXPECT_EQ(text(kInDdLat), "-33.8");
    EXPECT_FALSE(v->enabled(kOutDdLat));
    // Unusable text changes nothing, the output's state included.
    enter();
    platform.clipboard = "nothing";
    ASSERT_TRUE(v->click(kPaste));
    EXPECT_TRUE(v->enabled(kOutDdLat));
}

// The polyline collects the output position; its buttons follow whether it holds a vertex.
TEST_F(MainWindowTest, PolylinePlusMinusAndClear) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    EXPECT_FALSE(v->click(kAddPoint));  // no conversion yet
    enter();
    ASSERT_TRUE(v->click(kAddPoint));
    ASSERT_TRUE(v->click(kAddPoint));
    EXPECT_EQ(text(kPolylineCount), "2");
    ASSERT_EQ(window->state().polyline.size(), 2u);
    // The vertex is the output position, as shown to its seven decimals.
    EXPECT_NEAR(window->state().polyline[0].latitude, parse(text(kOutDdLat)), 0.5e-7);
    EXPECT_NEAR(window->state().polyline[0].longitude, parse(text(kOutDdLon)), 0.5e-7);
    ASSERT_TRUE(v->click(kRemovePoint));
    EXPECT_EQ(text(kPolylineCount), "1");
    for (int id : {kRemovePoint, kClearPolyline, kSavePolyline, kPolylineViewer})
        EXPECT_TRUE(v->enabled(id)) << id;
    ASSERT_TRUE(v->click(kRemovePoint));
    EXPECT_EQ(text(kPolylineCount), "0");
    for (int id : {kRemovePoint, kClearPolyline, kSavePolyline, kPolylineViewer})
        EXPECT_FALSE(v->enabled(id)) << id;
    EXPECT_TRUE(v->enabled(kAddPoint));
    ASSERT_TRUE(v->click(kAddPoint));
    ASSERT_TRUE(v->click(kAddPoint));
    ASSERT_TRUE(v->click(kClearPolyline));
    EXPECT_TRUE(window->state().polyline.empty());
    EXPECT_FALSE(v->enabled(kClearPolyline));
}

// The KML buttons write the output position and the polyline; the point counter of the window
// numbers the temporary point files.
TEST_F(MainWindowTest, KmlButtonsWriteThePointAndThePolyline) {
    testing::TempFolder tmp;
    platform.temporaryFolderPath = tmp.path();
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    enter();
    // The name prompt (dialog 155) takes its offer, "Point N".
    const auto acceptName = [](ScriptedDialogView& prompt) { prompt.click(IDOK); };
    platform.onOpen(155, acceptName);
    ASSERT_TRUE(v->click(kShowInViewer));
    platform.onOpen(155, acceptName);
    ASSERT_TRUE(v->click(kShowInViewer));
    ASSERT_EQ(platform.openedDocuments.size(), 2u);
    EXPECT_EQ(platform.openedDocuments[0], tmp.file("Korimba_Point1.kml"));
    EXPECT_EQ(platform.openedDocuments[1], tmp.file("Korimba_Point2.kml"));
    std::ifstream point(tmp.file("Korimba_Point2.kml"));
    const std::string text((std::istreambuf_iterator<char>(point)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<name>Point 2</name><description>" +
                        formatFixed(parse(v->text(kOutDdLat)), 6) + ","),
              std::string::npos)
        << text;

    ASSERT_TRUE(v->click(kAddPoint));
    platform.fileAnswers.push_back(tmp.file("line.kml"));
    ASSERT_TRUE(v->click(kPolylineViewer));
    ASSERT_EQ(platform.openedDocuments.size(), 3u);
    EXPECT_EQ(platform.openedDocuments[2], tmp.file("line.kml"));
    EXPECT_EQ(platform.fileRequests.back().suggestedName, "Polyline.kml");

    platform.fileAnswers.push_back(tmp.file("saved.kml"));
    platform.messageAnswers.push_back(IDNO);
    platform.onOpen(155, acceptName);
    ASSERT_TRUE(v->click(kSavePoint));
    EXPECT_EQ(platform.fileRequests.back().suggestedName, "KorimbaPoint.kml");
    EXPECT_EQ(platform.messages.back().text,
              "Would you like to open the output file in Google Earth ?");
    EXPECT_EQ(platform.openedDocuments.size(), 3u);  // "No": nothing more opened
}

// The tool buttons open their dialogs; "MH" starts from the output position.
TEST_F(MainWindowTest, ToolButtonsOpenTheirDialogs) {
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->type(kInDdLat, "-33.854");
    v->type(kInDdLon, "151.209");
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    enter();
    std::string locator;
    platform.onOpen(159, [&locator](ScriptedDialogView& d) {
        locator = d.text(kMaidenheadLocatorEdit);
        d.closeBox();
    });
    ASSERT_TRUE(v->click(kMaidenhead));
    EXPECT_EQ(locator.substr(0, 4), "QF56");
    for (const auto& [button, dialog] : {std::pair<int, int>{kConvertUnits, 151}, {kZones, 156}}) {
        bool opened = false;
        platform.onOpen(dialog, [&opened](ScriptedDialogView& d) {
            opened = true;
            d.closeBox();
        });
        ASSERT_TRUE(v->click(button));
        EXPECT_TRUE(opened) << dialog;
    }
}

// Prefs, Epoch, the ANG "s", "i", More... and About reach their dialogs and take back what
// those dialogs return.
TEST_F(MainWindowTest, SettingsAndInformationCommands) {
    open();
    // Preferences: four lat/lon decimals, with the height rows on.
    platform.onOpen(160, [](ScriptedDialogView& d) {
        d.setText(1075, "4");
        d.setChecked(1098, true);
        d.click(IDOK);
    });
    ASSERT_TRUE(v->click(kPrefs));
    EXPECT_EQ(window->state().latLonDecimals, 4);
    EXPECT_EQ(store.getInt(settings::kLatLonDecPlaces), 4);
    EXPECT_TRUE(v->visible(kInHeight));  // the height rows follow at once

    // Epoch: the window's choice takes the dialog's values on OK.
    platform.onOpen(154, [](ScriptedDialogView& d) {
        d.click(1069);  // untick "Use current date"
        d.setText(1077, "2010");
        d.setText(1071, "73");
        d.click(IDOK);
    });
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    ASSERT_TRUE(v->click(kEpoch));
    EXPECT_FALSE(window->state().epoch.useCurrentDate);
    EXPECT_EQ(window->state().epoch.year, 2010);
    EXPECT_EQ(window->state().epoch.day, 73);

    // ANG settings: OK stores the zone, Cancel changes nothing.
    ASSERT_TRUE(v->choose(kInputDatum, 4));
    platform.onOpen(150, [](ScriptedDialogView& d) {
        d.setText(1059, "5");
        d.click(IDOK);
    });
    ASSERT_TRUE(v->click(kAngInput));
    EXPECT_EQ(window->state().angZone, 5);
    EXPECT_EQ(store.getInt(settings::kAngZone), 5);
    platform.onOpen(150, [](ScriptedDialogView& d) { d.click(IDCANCEL); });
    ASSERT_TRUE(v->click(kAngInput));
    EXPECT_EQ(window->state().angZone, 5);
    ASSERT_TRUE(v->choose(kInputDatum, 2));

    // "i": one modeless window, built when first asked for and shown however often it is.
    EXPECT_EQ(platform.viewOf(137), nullptr);
    ASSERT_TRUE(v->click(kInfo));
    ASSERT_TRUE(v->click(kInfo));
    ScriptedDialogView* zones = platform.viewOf(137);
    ASSERT_NE(zones, nullptr);
    EXPECT_TRUE(zones->shown());

    // More..., the About button, the window menu item and the help key.
    std::vector<int> opened;
    const auto expectOpen = [&](int dialog) {
        platform.onOpen(dialog, [&opened, dialog](ScriptedDialogView& d) {
            opened.push_back(dialog);
            d.closeBox();
        });
    };
    expectOpen(164);
    ASSERT_TRUE(v->click(kMore));
    expectOpen(100);
    ASSERT_TRUE(v->click(kAbout));
    expectOpen(100);
    ASSERT_TRUE(v->windowMenu(kAboutCommand));
    expectOpen(100);
    v->key(DialogKey::Help);
    EXPECT_EQ(opened, (std::vector<int>{164, 100, 100, 100}));
}

// "Topo map": the first sheet under the input position, a grid reference typed on it, and the
// window converting the easting and northing that reference gives.
TEST_F(MainWindowTest, TopoMapPutsTheGridReferenceIntoThePanelAndConverts) {
    open();
    ASSERT_TRUE(v->enabled(kTopoMap));
    platform.onOpen(147, [](ScriptedDialogView& d) { d.click(IDOK); });  // the first candidate
    std::string typed;
    platform.onOpen(139, [&typed](ScriptedDialogView& d) {
        typed = d.text(grid_ref::kGridRef).substr(0, 2) + "5" +
                d.text(grid_ref::kGridRef).substr(3, 2) + "5";
        d.type(grid_ref::kGridRef, typed);
        d.click(IDOK);
    });
    ASSERT_TRUE(v->click(kTopoMap));
    ASSERT_EQ(typed.size(), 6u);
    EXPECT_EQ(text(kInEastDigits), typed.substr(0, 3));
    EXPECT_EQ(text(kInNorthDigits), typed.substr(3, 3));
    EXPECT_TRUE(window->state().outputValid);  // the conversion ran
    EXPECT_TRUE(v->enabled(kOutEasting));
    EXPECT_EQ(text(kOutEasting), text(kInEasting));  // GDA94 to GDA94
}

// "Convert file" keeps the New Zealand rule, then opens the file dialog on the window's
// conversion.
TEST_F(MainWindowTest, ConvertFileOpensOnTheWindowsConversion) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 7));  // NZGD2000 with GDA94
    ASSERT_TRUE(v->click(kConvertFile));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{kNewZealandMessage});
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    ASSERT_TRUE(v->choose(kOutCoordType, 3));
    std::string description;
    platform.onOpen(133, [&description](ScriptedDialogView& d) {
        description = d.text(1035);
        d.closeBox();
    });
    ASSERT_TRUE(v->click(kConvertFile));
    EXPECT_EQ(description, "GDA94 East/North --> WGS84 Lat/Lon DD (Zone 56)");
}

// The swap exchanges the datums as a change of the lists does: the output keeps the last
// conversion's values but is greyed, since they are no longer those of the labels above them.
TEST_F(MainWindowTest, SwapGreysTheOutputAndKeepsItsValues) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    enter();
    const std::string before = text(kOutEasting);
    ASSERT_TRUE(v->enabled(kOutEasting));
    ASSERT_TRUE(v->click(kSwap));
    EXPECT_EQ(text(kInputDatum), "WGS84");
    EXPECT_EQ(text(kOutEasting), before);
    for (int id : {kOutEasting, kOutNorthing, kOutDdLat, kOutDmsLatSec})
        EXPECT_FALSE(v->enabled(id)) << id;
    EXPECT_TRUE(v->visible(kEpoch));  // the datum rules ran for the exchanged pair
}

// Paste counts the clipboard's coordinates first: with fewer than two it stops without reading
// the panel (so a field that would be refused says nothing). A hemisphere letter gives the sign
// as in files; a letter together with a sign gives no coordinate.
TEST_F(MainWindowTest, PasteTakesHemisphereLettersAndStopsSilentlyOnOneToken) {
    struct Case {
        int type;
        const char* clipboard;
        int latField;
        const char* lat;
        int lonField;
        const char* lon;
    };
    const Case cases[] = {
        {1,
         "33\xC2\xB0"
         "52'04\"S, 151\xC2\xB0"
         "12'30\"E",
         kInDmsLatDeg, "-33", kInDmsLonDeg, "151"},
        {1, "S 33 52 4, W 0 12 30", kInDmsLatDeg, "-33", kInDmsLonDeg, "-0"},
        {2, "33 52.07S, 151 12.5E", kInDmLatDeg, "-33", kInDmLonDeg, "151"},
        {3, "33.86S 151.2E", kInDdLat, "-33.86", kInDdLon, "151.2"},
        {3, "33.86 S, 151.2 W", kInDdLat, "-33.86", kInDdLon, "-151.2"},
        {3, "S 33.86, E 151.2", kInDdLat, "-33.86", kInDdLon, "151.2"},
        {3, "-33.86S, 151.25", kInDdLat, "unchanged", kInDdLon, "151.25"},
        {3, "33.86s 151.2e", kInDdLat, "-33.86", kInDdLon, "151.2"},  // either case, as in files
        {3, "S33.86S, 151.25", kInDdLat, "unchanged", kInDdLon, "151.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        store = MemorySettingsStore();
        platform.messages.clear();
        open();
        ASSERT_TRUE(v->choose(kInCoordType, c.type));
        const std::string latBefore = text(c.latField);
        platform.clipboard = c.clipboard;
        ASSERT_TRUE(v->click(kPaste));
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_EQ(text(c.latField), std::string(c.lat) == "unchanged" ? latBefore : c.lat);
        EXPECT_EQ(text(c.lonField), c.lon);
    }
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->setText(kInDdLat, "abc");  // would be refused by a reading of the panel
    platform.messages.clear();
    platform.clipboard = "-33.86";
    ASSERT_TRUE(v->click(kPaste));
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(text(kInDdLat), "abc");
}

// The degrees fields of the DMS and DM rows hold whole degrees within the row's range; "-0"
// (a value between -1 and 0) is one of them.
TEST_F(MainWindowTest, DegreesFieldsTakeIntegersWithinTheirRowsRange) {
    struct Case {
        int type;
        int field;
        const char* typed;
        const char* message;  // "" when it converts
    };
    const std::string twentyDigits(20, '1');
    const Case cases[] = {
        {1, kInDmsLatDeg, "abc", "Enter an integer between -90 and 90."},
        {1, kInDmsLatDeg, "1e5", "Enter an integer between -90 and 90."},
        {1, kInDmsLatDeg, "91", "Enter an integer between -90 and 90."},
        {1, kInDmsLonDeg, twentyDigits.c_str(), "Enter an integer between -180 and 180."},
        {2, kInDmLonDeg, "-181", "Enter an integer between -180 and 180."},
        {2, kInDmLatDeg, "12.5", "Enter an integer between -90 and 90."},
        {1, kInDmsLatDeg, "-0", ""},
        {2, kInDmLonDeg, "180", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        store = MemorySettingsStore();
        platform.messages.clear();
        open();
        ASSERT_TRUE(v->choose(kInCoordType, c.type));
        v->setText(c.field, c.typed);
        enter();
        if (*c.message == '\0') {
            EXPECT_TRUE(platform.messages.empty()) << messageTexts().front();
            EXPECT_TRUE(v->enabled(kOutEasting));
        } else {
            EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
            EXPECT_EQ(v->focus(), c.field);
        }
    }
}

// Rounded seconds (and minutes) that reach 60 carry into the minutes and degrees in every panel;
// a value that rounds to zero shows "0", never "-0".
TEST_F(MainWindowTest, RoundedSixtiesCarryAndZeroHasNoSign) {
    open();
    ASSERT_TRUE(v->choose(kInCoordType, 3));
    v->setText(kInDdLat, "-33.99999999");
    v->setText(kInDdLon, "151.9999999999");
    v->setText(kInHeight, "-0.0001");
    enter();
    ASSERT_TRUE(platform.messages.empty()) << messageTexts().front();
    for (const auto& [deg, min, sec, want] :
         {std::tuple{kInDmsLatDeg, kInDmsLatMin, kInDmsLatSec, "-34 0 0"},
          std::tuple{kInDmsLonDeg, kInDmsLonMin, kInDmsLonSec, "152 0 0"},
          std::tuple{kOutDmsLatDeg, kOutDmsLatMin, kOutDmsLatSec, "-34 0 0"},
          std::tuple{kOutDmsLonDeg, kOutDmsLonMin, kOutDmsLonSec, "152 0 0"}}) {
        EXPECT_EQ(text(deg) + " " + text(min) + " " + text(sec), want);
    }
    EXPECT_EQ(text(kInDmLonDeg) + " " + text(kInDmLonMin), "152 0");
    EXPECT_EQ(text(kOutDmLonDeg) + " " + text(kOutDmLonMin), "152 0");
    EXPECT_EQ(text(kOutHeight), "0");
    EXPECT_EQ(text(kInHeight), "-0.0001");
    // A latitude a hair south of the equator: every part rounds to zero.
    v->setText(kInDdLat, "-0.0000000001");
    enter();
    EXPECT_EQ(text(kInDmsLatDeg) + " " + text(kInDmsLatSec), "0 0");
    EXPECT_EQ(text(kOutDdLat), "0");
    EXPECT_EQ(text(kOutDmLatDeg), "0");
}

// When no program opens KML files, GE and GEM say so instead of doing nothing.
TEST_F(MainWindowTest, ViewerCommandsSayWhenNoProgramOpensKml) {
    testing::TempFolder tmp;
    platform.temporaryFolderPath = tmp.path();
    platform.documentsOpen = false;
    open();
    enter();
    platform.onOpen(155, [](ScriptedDialogView& prompt) { prompt.click(IDOK); });
    ASSERT_TRUE(v->click(kShowInViewer));
    ASSERT_EQ(messageTexts(),
              std::vector<std::string>{noViewerMessage(tmp.file("Korimba_Point1.kml"))});
    ASSERT_TRUE(v->click(kAddPoint));
    platform.messages.clear();
    platform.fileAnswers.push_back(tmp.file("line.kml"));
    ASSERT_TRUE(v->click(kPolylineViewer));
    EXPECT_EQ(messageTexts(), std::vector<std::string>{noViewerMessage(tmp.file("line.kml"))});
}

// After each conversion the output panel's tooltip tells the conversion and its route, and names
// a grid file the route wanted and did not find.
TEST_F(MainWindowTest, TheRouteOfEachConversionIsTheOutputsTooltip) {
    open();
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    enter();
    const std::string tip = v->toolTip(kOutputGroup);
    EXPECT_EQ(tip.substr(0, tip.find('\n')), "GDA94 East/North --> WGS84 East/North (Zone 56)");
    EXPECT_NE(tip.find("GDA94 -> WGS84: 14-parameter Helmert (ITRF2000) at epoch 2027.00"),
              std::string::npos)
        << tip;
    EXPECT_EQ(v->toolTip(kOutDdLat), tip);

    store.setFlag(settings::kUseGridShift, true);
    ASSERT_TRUE(v->choose(kInputDatum, 0));
    ASSERT_TRUE(v->choose(kOutputDatum, 2));
    enter();
    EXPECT_NE(v->toolTip(kOutputGroup)
                  .find("AGD66 -> GDA94: 7-parameter Helmert (NTv2 grid AGD66_Australia.gsb "
                        "wanted, not found)"),
              std::string::npos)
        << v->toolTip(kOutputGroup);
}

// Enter on a focused push button presses that button; elsewhere it converts.
TEST_F(MainWindowTest, EnterPressesTheFocusedButton) {
    open();
    v->setFocus(kCopy);
    enter();
    EXPECT_FALSE(v->enabled(kOutEasting));  // no conversion
    EXPECT_EQ(platform.clipboard, std::optional<std::string>("0, 0"));
    v->setFocus(kInEasting);
    enter();
    EXPECT_TRUE(v->enabled(kOutEasting));
}

// The New Zealand rule stops the conversion at its message: the input panel is not shown again,
// so the fields keep what was typed.
TEST_F(MainWindowTest, NewZealandRuleLeavesTheTypedFieldsAlone) {
    open();
    ASSERT_TRUE(v->choose(kInputDatum, 7));
    ASSERT_TRUE(v->choose(kOutputDatum, 8));
    v->setText(kInEasting, "1750000.00");
    enter();
    EXPECT_EQ(messageTexts(), std::vector<std::string>{kNewZealandMessage});
    EXPECT_EQ(text(kInEasting), "1750000.00");
}

TEST(MainWindowSteps, BandLettersGridDigitsAndDescription) {
    const std::pair<double, char> bands[] = {{-80.0, 'C'}, {-33.8, 'H'}, {-37.8, 'H'}, {0.0, 'N'},
                                             {83.9, 'X'},  {72.0, 'X'},  {-80.1, ' '}, {84.1, ' '}};
    for (auto [lat, letter] : bands) {
        EXPECT_EQ(latitudeBandLetter(lat), letter) << lat;
    }
    const std::pair<double, const char*> digits[] = {{334567, "346"},    {300000, "000"},
                                                     {6249949.9, "499"}, {6249950, "500"},
                                                     {99950, "000"},     {-1250, "-12"}};
    for (auto [metres, text] : digits) {
        EXPECT_EQ(gridRefDigits(metres), text) << metres;
    }
    MainWindowState s;
    s.inputDatum = DatumId::ISG;
    s.activeInputType = CoordType::DegMinSec;
    s.zone = 56;
    s.isgSubZone = 2;
    EXPECT_EQ(conversionDescription(s), "ISG Lat/Lon --> GDA94 East/North (Zone 56/2)");
    s.inputDatum = DatumId::ANG;
    s.outputType = CoordType::DegMin;
    EXPECT_EQ(conversionDescription(s), "ANG Lat/Lon --> GDA94 Lat/Lon DM (Zone 56)");
}

// A step of the state that is refused names the input field the value came from, in its own
// terms (the window knows which control that is): the mistyped one of an easting and northing,
// the latitude or longitude of the form that was read; a refused step changes nothing.
TEST(MainWindowSteps, ARefusalNamesTheFieldTheValueCameFrom) {
    const std::string beyond(400, '9');  // degrees beyond the largest double
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        CoordType type;
        std::function<void(MainWindowState&)> typeIn;
        InputField field;
    };
    const Case cases[] = {
        {"easting", CoordType::EastingNorthing, [](MainWindowState& s) { s.inEasting = 1e308; },
         InputField::Easting},
        {"northing", CoordType::EastingNorthing, [](MainWindowState& s) { s.inNorthing = 1e300; },
         InputField::Northing},
        {"DMS latitude", CoordType::DegMinSec,
         [&](MainWindowState& s) { s.in.latDegrees = "-" + beyond; }, InputField::DmsLatitude},
        {"DMS longitude", CoordType::DegMinSec,
         [&](MainWindowState& s) { s.in.lonDegrees = beyond; }, InputField::DmsLongitude},
        {"DM latitude", CoordType::DegMin, [&](MainWindowState& s) { s.in.dmLatDegrees = beyond; },
         InputField::DmLatitude},
        {"DM longitude", CoordType::DegMin,
         [&](MainWindowState& s) { s.in.dmLonDegrees = "-" + beyond; }, InputField::DmLongitude},
        {"DD latitude", CoordType::DecimalDegrees,
         [&](MainWindowState& s) { s.in.latitude = infinity; }, InputField::DdLatitude},
        {"DD longitude", CoordType::DecimalDegrees,
         [&](MainWindowState& s) { s.in.longitude = -infinity; }, InputField::DdLongitude},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySettingsStore store;
        GeoidGrids geoid(GridFolders{}, MessageSink{});
        std::vector<InputField> refused;
        MainWindowServices services{store, geoid, nullptr, {}, {}, {}, {}};
        services.refuse = [&refused](InputField field, const std::string&) {
            refused.push_back(field);
        };
        MainWindowState s;
        s.inEasting = 334567;
        s.inNorthing = 6250000;
        s.in.latDegrees = "-33";
        s.in.lonDegrees = "151";
        s.in.dmLatDegrees = "-33";
        s.in.dmLonDegrees = "151";
        s.in.latitude = -33.8;
        s.in.longitude = 151.2;
        s.inputType = c.type;
        c.typeIn(s);
        const MainWindowState before = s;
        EXPECT_FALSE(recomputeInput(s, c.type, services));
        EXPECT_EQ(refused, std::vector<InputField>{c.field});
        EXPECT_EQ(s.inEasting, before.inEasting);
        EXPECT_EQ(s.activeInputType, before.activeInputType);
        EXPECT_EQ(store.getText(settings::kFromXS),
                  MemorySettingsStore().getText(settings::kFromXS));
    }
}

}  // namespace
}  // namespace korimba
