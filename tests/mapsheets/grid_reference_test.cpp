/*
 * Checks how a six-digit grid reference becomes an easting and northing on a chosen map sheet, and
 * how that sheet is found and described beforehand. The helpers build a GridRefLookup on AGD66
 * zone 55 over a few rows written in the test, so the expected values can be worked out by hand.
 * Order matters: catalogue and position are filled first, then describeCurrentSheet sets the zone
 * and the range texts, and the digits are read against the sheet so described. The helpers return
 * a fresh lookup by value, so the tests share no state.
 */
#include "mapsheets/grid_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korimba {
namespace {

using Texts = std::vector<std::string>;

GridProjection agd66(int zone) {
    return makeProjection(DatumId::AGD66, zone, true, 8, HelmertParams{}, 1);
}

// A lookup on AGD66 zone 55 whose position lies at the given degrees.
GridRefLookup lookupAt(double latitude, double longitude, std::vector<MapSheetRecord> rows) {
    // The zones start at 55 whatever the longitude; describeCurrentSheet may move zone and
    // projection to the sheet's own zone afterwards, as it does for a sheet at 150.6 degrees.
    GridRefLookup l;
    l.projection = agd66(55);
    l.positionZone = 55;
    l.zone = 55;
    l.datumName = "AGD66";
    const GridPoint g = geoToGrid(l.projection, latitude, longitude);
    l.easting = g.easting;
    l.northing = g.northing;
    // Rows are added in list order, so a sheet's index is its place among the rows of its own
    // series. A failed build is recorded, but the lookup is still returned.
    EXPECT_TRUE(buildMapSheetCatalogue(l.catalogue, rows));
    return l;
}

// One 1:25,000 sheet, 0.125 by 0.25 degrees, whose south-west corner lies at the given zone 55
// easting and northing.
GridRefLookup lookupOnSheetAt(double cornerEasting, double cornerNorthing) {
    // The corner is wanted in metres but a sheet is bounded in degrees, so it is converted first.
    // The position then goes 0.05 degrees north and 0.1 east of it, inside the sheet.
    const GeoPoint sw = gridToGeo(agd66(55), cornerEasting, cornerNorthing);
    GridRefLookup l = lookupAt(sw.latitude + 0.05, sw.longitude + 0.1,
                               {{0, "T1", "Victoria", sw.latitude + 0.125, sw.latitude,
                                 sw.longitude + 0.25, sw.longitude}});
    // No sheet is selected before this call: the single row is sheet 0 of series 0, which a new
    // lookup must already point at.
    describeCurrentSheet(l);
    return l;
}

// Drops the metres below 100, then keeps three digits: 412399.9 gives 4123, then 123. Zeros are
// padded, so 99.9 gives 000.
TEST(GridRefText, HundredsOfMetresWithinTheSquareTruncated) {
    EXPECT_EQ(gridRefText(412399.9, 6123456.7), "123234");
    EXPECT_EQ(gridRefText(412400.0, 6123499.99), "124234");
    EXPECT_EQ(gridRefText(300000.0, 6300000.0), "000000");
    EXPECT_EQ(gridRefText(99.9, 5099999.0), "000999");
}

// A middle on a zone boundary goes to the eastern zone at 150 degrees (56) but to the western one
// at -6 (29). A middle of 180 stays in zone 60, as there is no 61.
TEST(SheetZone, FromTheMiddleLongitude) {
    struct Case {
        double west, east;
        int zone;
    } cases[] = {
        {148.75, 149.25, 55}, {149.75, 150.25, 56}, {150.0, 150.25, 56}, {143.5, 144.0, 54},
        {0.25, 0.75, 31},     {-0.75, -0.25, 30},   {-6.25, -5.75, 29},  {-179.5, -178.5, 1},
        {179.5, 180.0, 60},   {179.9, 180.1, 60},
    };
    for (const Case& c : cases) {
        MapSheet s;
        s.west = c.west;
        s.east = c.east;
        EXPECT_EQ(sheetZone(s), c.zone) << c.west << " " << c.east;
    }
}

TEST(FindSheetsAt, EverySeriesInOrderWithTheirTexts) {
    GridRefLookup l =
        lookupAt(-34.5, 146.3,
                 {{2, "8128", "Australia", -34.5, -35.0, 146.5, 146.0},
                  {0, "81281N  LEETON", "New South Wales", -34.5, -34.625, 146.5, 146.25},
                  {0, "81292S", "New South Wales", -34.375, -34.5, 146.5, 146.25},
                  {2, "8129", "Australia", -34.0, -34.5, 146.5, 146.0},
                  {1, "81292", "Australia", -34.25, -34.5, 146.5, 146.25}});
    findSheetsAt(l);
    Texts texts;
    for (const SheetCandidate& c : l.candidates) {
        // Series and sheet index follow the text, so the order and the indices are checked too:
        // 81292S is the second series 0 row, hence 0/1. The rows are listed out of series order on
        // purpose of the comparison below, which expects series order.
        texts.push_back(c.text + " @" + std::to_string(c.series) + "/" + std::to_string(c.sheet));
    }
    // The position lies exactly on the north edge of 81281N and 8128: it belongs to the sheets
    // north of them.
    EXPECT_EQ(texts, (Texts{"1:25,000, 81292S, New South Wales @0/1",
                            "1:50,000, 81292, Australia @1/0", "1:100,000, 8129, Australia @2/1"}));
}

class LocateSheetTest : public ::testing::Test {
  protected:
    // In series 1: A1 (Alpha) away from the position, B1 (Beta) and A2 (Alpha) under it.
    GridRefLookup at(double latitude, double longitude) {
        return lookupAt(latitude, longitude,
                        {{1, "A1", "Alpha", -35.0, -35.25, 146.25, 146.0},
                         {1, "B1", "Beta", -34.0, -34.25, 146.5, 146.0},
                         {1, "A2", "Alpha", -34.0, -34.25, 146.25, 146.0}});
    }
};

TEST_F(LocateSheetTest, TheCurrentAreaFirstThenAnyArea) {
    struct Case {
        const char* area;
        double latitude, longitude;
        bool found;
        int sheet;
    } cases[] = {
        {"alpha", -34.1, 146.1, true, 2},  // its own area first, ignoring case
        {"Beta", -34.1, 146.1, true, 1},
        {"Gamma", -34.1, 146.1, true, 1},  // no sheet of that area: the first of all
        {"", -34.1, 146.3, true, 1},
        {"Alpha", -34.1, 146.3, true, 1},   // only Beta's sheet reaches 146.3
        {"Alpha", -30.0, 146.1, false, 0},  // nowhere: the first sheet of the area
        {"Beta", -30.0, 146.1, false, 1},
        {"Gamma", -30.0, 146.1, false, 0},  // nowhere, no such area: the first of all
    };
    for (const Case& c : cases) {
        GridRefLookup l = at(c.latitude, c.longitude);
        l.currentAreaText = c.area;
        // An index no row has, so an expected 0 or 1 proves that the call wrote it, even when it
        // returns false.
        l.sheet = 7;
        EXPECT_EQ(locateSheetInSeries(l, 1), c.found) << c.area << " " << c.longitude;
        EXPECT_EQ(l.series, 1);
        EXPECT_EQ(l.sheet, c.sheet) << c.area << " " << c.longitude;
    }
    // Series 2 has no rows. The index is 0 here as well, so hasSheet is what tells an empty series
    // from its first sheet.
    GridRefLookup empty = at(-34.1, 146.1);
    EXPECT_FALSE(locateSheetInSeries(empty, 2));
    EXPECT_EQ(empty.sheet, 0);
    EXPECT_FALSE(empty.hasSheet());
}

// The ranges run from the south-west to the north-east corner, cut to whole metres. The half
// metres in the corner keep the cut steady if the trip through degrees shifts it slightly. The
// digits start at the first square line on the sheet: 412345 lies past 412300, so 124 and not 123.
TEST(DescribeSheet, RangesInDegreesMetresAndDigits) {
    GridRefLookup l = lookupOnSheetAt(412345.5, 6123456.5);
    EXPECT_EQ(l.zone, 55);
    EXPECT_EQ(l.projection.zone, 55);
    EXPECT_EQ(l.texts.coordinateSystem, "AGD66, Zone 55");
    const MapSheet& s = l.currentSheet();
    const GridPoint ne = geoToGrid(l.projection, s.north, s.east);
    EXPECT_EQ(l.texts.eastingRange,
              "412345 .. " + std::to_string(static_cast<long long>(ne.easting)));
    EXPECT_EQ(l.texts.northingRange,
              "6123456 .. " + std::to_string(static_cast<long long>(ne.northing)));
    char high[8];
    // The upper end is cut, not rounded up: an easting of 435280 would give 4352, then 352.
    std::snprintf(high, sizeof high, "%03d", static_cast<int>(ne.easting) / 100 % 1000);
    EXPECT_EQ(l.texts.eastingGridRefRange, std::string("124 .. ") + high);
    EXPECT_EQ(l.texts.northingGridRefRange.substr(0, 7), "235 .. ");

    GridRefLookup leeton =
        lookupAt(-34.6, 146.3, {{0, "81281N", "New South Wales", -34.5, -34.625, 146.5, 146.25}});
    describeCurrentSheet(leeton);
    EXPECT_EQ(leeton.texts.latitudeRange, "-34.625 .. -34.5");
    EXPECT_EQ(leeton.texts.longitudeRange, "146.25 .. 146.5");
    EXPECT_EQ(leeton.zone, 55);
}

// The lookup starts in zone 55, but the sheet's middle longitude, 150.625, lies in zone 56. Zone,
// projection and range texts must change together, or digits would be read on the wrong grid.
TEST(DescribeSheet, TheZoneFollowsTheSheet) {
    GridRefLookup l =
        lookupAt(-34.06, 150.6, {{0, "90294N", "New South Wales", -34.0, -34.125, 150.75, 150.5}});
    describeCurrentSheet(l);
    EXPECT_EQ(l.zone, 56);
    EXPECT_EQ(l.projection.zone, 56);
    EXPECT_EQ(l.texts.coordinateSystem, "AGD66, Zone 56");
    const GridPoint sw = geoToGrid(agd66(56), -34.125, 150.5);
    EXPECT_EQ(l.texts.eastingRange.substr(0, 6), std::to_string(static_cast<long>(sw.easting)));
}

// The digits lack the 100 km part, which comes from the sheet's corner: the first matching square
// at or beyond it is taken. With the corner at 412345, 124 gives 412400, while 123 would give
// 412300, west of the corner, and so becomes 512300.
TEST(GridRefToEastNorth, DigitsWithinTheSheetsSquares) {
    struct Case {
        double cornerE, cornerN;
        const char* digits;
        bool accepted;  // else outside the sheet
        double easting, northing;
    } cases[] = {
        {412345.5, 6123456.5, "124235", true, 412400, 6123500},
        {412345.5, 6123456.5, "200300", true, 420000, 6130000},
        // 100 lies west of the corner's square: the next 100 km square, off this sheet.
        {412345.5, 6123456.5, "100235", false, 510000, 6123500},
        // The corner's own square begins west of the corner: also the next square.
        {412345.5, 6123456.5, "123235", false, 512300, 6123500},
        // A corner on a whole 100 m: its square is on the sheet, as the range shows it.
        {412300.4, 6123400.2, "123234", true, 412300, 6123400},
        {412300.4, 6123400.2, "122234", false, 512200, 6123400},
        // Digits that run over into the next 100 km square from 999.
        {499950.5, 6199950.5, "000000", true, 500000, 6200000},
        {499950.5, 6199950.5, "999999", false, 599900, 6299900},
    };
    for (const Case& c : cases) {
        GridRefLookup l = lookupOnSheetAt(c.cornerE, c.cornerN);
        const Status read = gridRefToEastNorth(l, c.digits);
        EXPECT_EQ(read.ok(), c.accepted) << c.digits;
        if (!read) {
            EXPECT_EQ(read.fault().kind, FaultKind::OutOfRange);
            EXPECT_EQ(read.fault().subject, kGridRefField);
            EXPECT_EQ(read.fault().message, outsideSheetMessage(l.texts));
        }
        // Checked for refused digits too: a reference outside the sheet still stores its easting
        // and northing, so a caller must look at the status before using them.
        EXPECT_DOUBLE_EQ(l.easting, c.easting) << c.digits;
        EXPECT_DOUBLE_EQ(l.northing, c.northing) << c.digits;
    }
    // The range texts must agree with the reading above: from 499950 the next square line is
    // 500000, shown as 000, whereas a corner at 412300.4 counts as 412300 and keeps its own
    // square, 123.
    GridRefLookup wrap = lookupOnSheetAt(499950.5, 6199950.5);
    EXPECT_EQ(wrap.texts.eastingGridRefRange.substr(0, 3), "000");
    EXPECT_EQ(wrap.texts.northingGridRefRange.substr(0, 3), "000");
    GridRefLookup exact = lookupOnSheetAt(412300.4, 6123400.2);
    EXPECT_EQ(exact.texts.eastingGridRefRange.substr(0, 3), "123");
    EXPECT_EQ(exact.texts.northingGridRefRange.substr(0, 3), "234");
}

// Spaces, signs and letters are refused, and so are full-width digits, which take several bytes
// each in UTF-8. Unlike a reference outside the sheet, malformed text leaves the easting as it
// was.
TEST(GridRefToEastNorth, OnlySixDigitsAreRead) {
    for (const char* text : {"", "12345", "1234567", "12a456", " 12345", "12345 ", "-12345",
                             "12 456", "１２３４５６"}) {
        GridRefLookup l = lookupOnSheetAt(412345.5, 6123456.5);
        const double e = l.easting;
        const Status read = gridRefToEastNorth(l, text);
        ASSERT_FALSE(read) << text;
        EXPECT_EQ(read.fault().kind, FaultKind::BadField);
        EXPECT_EQ(read.fault().subject, kGridRefField);
        EXPECT_EQ(read.fault().message, kMalformedGridRefMessage);
        EXPECT_EQ(l.easting, e);
    }
    // The digits are well formed here, so the fault comes from the empty catalogue.
    GridRefLookup none = lookupAt(-34.0, 146.0, {});
    const Status read = gridRefToEastNorth(none, "123456");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.fault().kind, FaultKind::NotFound);
    EXPECT_EQ(read.fault().message, kChooseSheetMessage);
}

// The example in the message is the lower end of each range plus one: 124 and 235 give 125236.
TEST(GridRefMessages, OutsideAndNotFound) {
    GridRefTexts t;
    t.eastingGridRefRange = "124 .. 355";
    t.northingGridRefRange = "235 .. 372";
    EXPECT_EQ(outsideSheetMessage(t),
              "Sorry, but this grid ref is outside the selected map sheet.\nPlease use a value "
              "within 124 .. 355 for the easting part and within 235 .. 372 for the northing "
              "part.\ne.g. 125236");
    // One more than 999 wraps to 000, keeping the example at six digits.
    t.eastingGridRefRange = "999 .. 120";
    EXPECT_EQ(outsideSheetMessage(t).substr(outsideSheetMessage(t).size() - 6), "000236");
    EXPECT_EQ(sheetNotFoundMessage("LEETON"), "Sorry, LEETON was not found");
}

}  // namespace
}  // namespace korimba
