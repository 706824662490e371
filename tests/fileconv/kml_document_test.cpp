/*
 * Pins the text and numbers of the KML writers for points, polylines, map sheets and converted
 * files, and the names of the temporary files. The tests build a small input, call the writer and
 * compare the whole document or a telling part of it, so a change in decimals, order or line
 * breaks can fail them. One fixed map sheet serves the outline, description and datum tests; the
 * last moves its corners by formula and then through a fake shifter with known offsets.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <utility>
#include <vector>

#include "fileconv/kml_document.h"
#include "geodesy/helmert.h"

namespace korimba {
namespace {

// The line break between the kml and Document tags is part of the expected text. polylineDocument
// writes the two tags without it, so its test spells the header out.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml "
    "xmlns=\"http://earth.google.com/kml/2.1\">\n<Document>\n";
const std::string kFooter = "</Document></kml>\n";

// A viewer reads KML as WGS84: the datums within a metre or two of it are shown, those of the
// older Australian and New Zealand grids, tens to hundreds of metres off, are not.
TEST(KmlDocument, ViewersKnowWgs84AndTheDatumsBesideIt) {
    const std::pair<DatumId, bool> datums[] = {
        {DatumId::AGD66, false},  {DatumId::AGD84, false},   {DatumId::GDA94, true},
        {DatumId::GDA2020, true}, {DatumId::ANG, false},     {DatumId::ISG, false},
        {DatumId::NZGD49, false}, {DatumId::NZGD2000, true}, {DatumId::WGS84, true},
    };
    // A datum added to kDatumCount stops the build here until the table has a row for it.
    static_assert(std::size(datums) == kDatumCount);
    for (const auto& [datum, known] : datums) {
        EXPECT_EQ(isKmlViewerDatum(datum), known) << datumName(datum);
    }
}

// The two orders differ: the description gives latitude then longitude, the coordinates element
// longitude then latitude, as KML requires. The name must be escaped, since a bare ampersand or
// angle bracket would break the XML.
TEST(KmlDocument, PointEscapesItsNameAndWritesLatitudeFirstInTheDescription) {
    EXPECT_EQ(pointDocument("Bush & Beach", -33.865, 151.2094),
              kHeader +
                  "<Placemark><name>Bush &amp; Beach</name><description>-33.865000,151.209400"
                  "</description><Point><coordinates>151.209400,-33.865000</coordinates></Point>"
                  "</Placemark>\n" +
                  kFooter);
    EXPECT_NE(pointDocument("a<b \"c\"", 0, 0).find("<name>a&lt;b &quot;c&quot;</name>"),
              std::string::npos);
}

TEST(KmlDocument, PolylineOfOneVertexIsCentredOnIt) {
    EXPECT_EQ(polylineDocument({{-33.5, 151.25}}),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml "
              "xmlns=\"http://earth.google.com/kml/2.1\"><Document>\n"
              "<Placemark>\n"
              "<name>Centre = -33.500000,151.250000</name>\n"
              "<LineString>\n"
              "<extrude>0</extrude>\n"
              "<tessellate>1</tessellate>\n"
              "<altitudeMode>clampToGround</altitudeMode>\n"
              "<coordinates>\n"
              "151.250000,-33.500000,0.000000\n"
              "</coordinates></LineString></Placemark>\n" +
                  kFooter);
}

TEST(KmlDocument, PolylineIsNamedByTheMeanOfItsVerticesAndKeepsTheirOrder) {
    const PolylinePoints points = {{-33.0, 151.0}, {-34.0, 150.0}, {-35.5, 152.5}};
    const GeoPoint centre = polylineCentre(points);
    // (-33 - 34 - 35.5) / 3 and (151 + 150 + 152.5) / 3. This is the mean of the vertices, not the
    // middle of their extent, which would be -34.25 and 151.25.
    EXPECT_DOUBLE_EQ(centre.latitude, -34.166666666666667);
    EXPECT_DOUBLE_EQ(centre.longitude, 151.16666666666667);
    const std::string doc = polylineDocument(points);
    EXPECT_NE(doc.find("<name>Centre = -34.166667,151.166667</name>\n"), std::string::npos);
    EXPECT_NE(doc.find("<coordinates>\n151.000000,-33.000000,0.000000\n150.000000,-34.000000,"
                       "0.000000\n152.500000,-35.500000,0.000000\n</coordinates>"),
              std::string::npos);
}

// The edges are quarter degrees, which doubles hold exactly; the datum test relies on them as its
// expected result. The ampersand in the name makes the escaping show.
MapSheetOutline wollongong() {
    MapSheetOutline o;
    o.sheetName = "Wollongong & Port Kembla";
    o.areaName = "NSW";
    o.south = -34.5;
    o.north = -34.25;
    o.west = 150.75;
    o.east = 151.0;
    o.zoneText = "56";
    return o;
}

// The ring runs south-west, north-west, north-east, south-east and back to south-west: five
// vertices for four corners, because a LineString does not close itself. Its coordinates have
// eight decimals, unlike the six of the point and polyline documents.
TEST(KmlDocument, MapSheetOutlineIsClosedAndDescribed) {
    const std::string doc = mapSheetDocument(wollongong());
    EXPECT_EQ(doc, kHeader +
                       "<Placemark>\n<name>Wollongong &amp; Port Kembla</name>\n"
                       "<description>Wollongong &amp; Port Kembla, NSW\n"
                       "Latitude range: -34.5 .. -34.25\n"
                       "Longitude range: 150.75 .. 151.000000\n"
                       "Zone 56</description>\n"
                       "<LineString>\n"
                       "<extrude>0</extrude>\n"
                       "<tessellate>1</tessellate>\n"
                       "<altitudeMode>clampToGround</altitudeMode>\n"
                       "<coordinates>\n"
                       "150.75000000,-34.50000000,0.000000\n"
                       "150.75000000,-34.25000000,0.000000\n"
                       "151.00000000,-34.25000000,0.000000\n"
                       "151.00000000,-34.50000000,0.000000\n"
                       "150.75000000,-34.50000000,0.000000\n"
                       "</coordinates></LineString></Placemark>\n" +
                       kFooter);
}

// South, north and west drop trailing zeros, while east has six fixed decimals. In the second row
// the same 150.1234567 becomes 150.123 as the west edge and 150.123457 as the east edge. In the
// third, -0.00001 takes exponent form and -179.9999999 rounds to -180.
TEST(KmlDocument, MapSheetDescriptionUsesSixSignificantDigitsExceptForTheEastEdge) {
    struct Case {
        double south, north, west, east;
        const char* ranges;
    };
    const Case cases[] = {
        {-34.5, -34.0, 150.0, 150.5,
         "Latitude range: -34.5 .. -34\nLongitude range: 150 .. 150.500000"},
        {-33.1234567, -32.99999999, 150.1234567, 150.1234567,
         "Latitude range: -33.1235 .. -33\nLongitude range: 150.123 .. 150.123457"},
        {-0.00001, 0.5, -179.9999999, 179.9999999,
         "Latitude range: -1e-05 .. 0.5\nLongitude range: -180 .. 180.000000"},
    };
    for (const Case& c : cases) {
        MapSheetOutline o = wollongong();
        o.sheetName = "Bega";
        o.areaName = "Bega Valley";
        o.south = c.south;
        o.north = c.north;
        o.west = c.west;
        o.east = c.east;
        o.zoneText = "55";
        EXPECT_EQ(mapSheetDescription(o),
                  std::string("Bega, Bega Valley\n") + c.ranges + "\nZone 55");
    }
}

// Grid shifts that move every point by a fixed, exactly representable offset and record the
// points asked for.
class OffsetShifter : public GridShifter {
  public:
    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override {
        asked.push_back({latitude, longitude});
        EXPECT_EQ(from, DatumId::AGD66);
        EXPECT_EQ(to, DatumId::GDA94);
        out = {latitude + 0.0625, longitude + 0.125};
        gridUsed = 1;
        return true;
    }
    bool applyGda2020GridShift(double, double, GeoPoint&, DatumId, DatumId, int&) override {
        ADD_FAILURE() << "no GDA2020 step on the way from AGD66 to GDA94";
        return false;
    }
    std::vector<GeoPoint> asked;
};

TEST(KmlDocument, MapSheetEdgesMoveFromAgd66ToGda94ByTheirCorners) {
    MapSheetOutline agd66 = wollongong();
    // Each edge is the shared sheet's edge less the fake shifter's offset: -34.5625 + 0.0625 =
    // -34.5 and 150.625 + 0.125 = 150.75. The grid route must therefore give wollongong() again,
    // as the last check asks.
    agd66.south = -34.5625;
    agd66.north = -34.3125;
    agd66.west = 150.625;
    agd66.east = 150.875;

    // The seven-parameter formulas: the south-west corner gives the south and west edges.
    const MapSheetOutline byFormula = mapSheetOnGda94(agd66, {});
    const GeoPoint sw = agd66ToGda94(agd66.south, agd66.west);
    // The north and east edges come from this corner alone; the north-west and south-east corners
    // play no part in the result.
    const GeoPoint ne = agd66ToGda94(agd66.north, agd66.east);
    EXPECT_DOUBLE_EQ(byFormula.south, sw.latitude);
    EXPECT_DOUBLE_EQ(byFormula.west, sw.longitude);
    EXPECT_DOUBLE_EQ(byFormula.north, ne.latitude);
    EXPECT_DOUBLE_EQ(byFormula.east, ne.longitude);
    EXPECT_EQ(byFormula.sheetName, agd66.sheetName);
    EXPECT_EQ(byFormula.zoneText, "56");

    // A shifter is used only when the grid shift setting is on; south-west first.
    OffsetShifter shifter;
    MapSheetDatumOptions off;
    off.shifter = &shifter;
    mapSheetOnGda94(agd66, off);
    EXPECT_TRUE(shifter.asked.empty());

    MapSheetDatumOptions on = off;
    on.useGridShift = true;
    const MapSheetOutline byGrid = mapSheetOnGda94(agd66, on);
    // The list grows over calls, so a count of two also rests on the earlier call having added
    // none. A wrong count ends the test before the indexing below can run past the end.
    ASSERT_EQ(shifter.asked.size(), 2u);
    EXPECT_EQ(shifter.asked[0].latitude, -34.5625);
    EXPECT_EQ(shifter.asked[0].longitude, 150.625);
    EXPECT_EQ(shifter.asked[1].latitude, -34.3125);
    EXPECT_EQ(shifter.asked[1].longitude, 150.875);
    EXPECT_EQ(mapSheetDocument(byGrid), mapSheetDocument(wollongong()));
}

TEST(KmlDocument, ConversionDocumentWithBothPlacemarkForms) {
    std::ostringstream out;
    beginKmlDocument(out);
    // Longitude is passed before latitude, as the coordinates element has it. The height is
    // optional: without it two values are written, and with 12.345 a third, 12.345000.
    writeConversionPlacemark(out, "Trig <A>", "Bush & Beach,", 151.2, -33.85);
    // The single byte E9, an accented e in Latin-1, must come out as the UTF-8 bytes C3 A9,
    // because the header declares UTF-8. An empty description still gets its pair of tags.
    writeConversionPlacemark(out, "Caf\xE9", "", 151.25, -33.5, 12.345);
    endKmlDocument(out);
    EXPECT_EQ(out.str(), kHeader +
                             "<Placemark><name>Trig &lt;A&gt;</name><description>Bush &amp; "
                             "Beach,</description><Point><coordinates>151.200000,-33.850000"
                             "</coordinates></Point></Placemark>\n"
                             "<Placemark><name>Caf\xC3\xA9</name><description></description>"
                             "<Point><coordinates>151.250000,-33.500000,12.345000</coordinates>"
                             "</Point></Placemark>\n" +
                             kFooter);
}

TEST(KmlDocument, FileNamesAndTemporaryPaths) {
    EXPECT_EQ(defaultPointName(3), "Point 3");
    EXPECT_EQ(pointTempFileName(12), "Korimba_Point12.kml");
    struct Case {
        const char* folder;
        const char* path;
    };
    // A separator is added only when the folder does not end in one, and a trailing backslash
    // counts as one too. An empty folder gives the bare file name, not a path from the root.
    const Case cases[] = {
        {"/tmp/", "/tmp/Korimba_map_temp.kml"},
        {"/tmp", "/tmp/Korimba_map_temp.kml"},
        {"C:\\Temp\\", "C:\\Temp\\Korimba_map_temp.kml"},
        {"", "Korimba_map_temp.kml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kmlTempPath(c.folder, kMapSheetTempFileName), c.path) << c.folder;
    }
}

}  // namespace
}  // namespace korimba
