/*
 * Checks the map sheet catalogue: the built-in one against known sheets, edges and empty places,
 * and small ones made from rows for the rules of adding and rebuilding. The built-in catalogue is
 * built once, on first use, and then shared read-only through builtIn; findSheet and sheetsAt
 * search it sheet by sheet. Tests that change a catalogue make their own, so the shared one stays
 * as built. A sheet refers to its area by an index into its own series' list of areas, which is
 * why series and sheet are looked up together.
 */
#include "mapsheets/map_sheet_catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace korimba {
namespace {

using Texts = std::vector<std::string>;

// The static is initialised by the first caller, so a failed build is reported in that test alone;
// later tests just see what the catalogue holds.
const MapSheetCatalogue& builtIn() {
    static const MapSheetCatalogue catalogue = [] {
        MapSheetCatalogue c;
        EXPECT_TRUE(buildMapSheetCatalogue(c));
        return c;
    }();
    return catalogue;
}

// Gives null when no sheet matches. The series must be one mapSeriesIndex knows, since its -1 for
// others would be used as an index here. The pointer stays valid because the catalogue is static
// and const.
const MapSheet* findSheet(const std::string& series, const std::string& area,
                          const std::string& name) {
    const MapSheetCatalogue& c = builtIn();
    const int s = mapSeriesIndex(series);
    for (std::size_t i = 0; i < c.series[s].sheets.size(); ++i) {
        const MapSheet& sheet = c.series[s].sheets[i];
        // The area is compared as well as the name, because numbers are particular to an area's
        // own scheme.
        if (sheet.name == name && c.series[s].areas[sheet.area] == area) {
            return &sheet;
        }
    }
    return nullptr;
}

// The sheets of a series that hold a position.
Texts sheetsAt(int series, double latitude, double longitude) {
    const MapSheetCatalogue& c = builtIn();
    Texts out;
    for (std::size_t i = 0; i < c.series[series].sheets.size(); ++i) {
        const MapSheet& sheet = c.series[series].sheets[i];
        if (sheetContains(sheet, latitude, longitude)) {
            out.push_back(sheet.name + " " + c.series[series].areas[sheet.area]);
        }
    }
    return out;
}

// Area indices are stored in the sheets, so the order of these lists matters as well as their
// contents.
TEST(MapSheetCatalogue, SeriesAndAreasInTheirOrder) {
    const MapSheetCatalogue& c = builtIn();
    ASSERT_EQ(c.series.size(), 3u);
    EXPECT_EQ(c.series[0].name, "1:25,000");
    EXPECT_EQ(c.series[1].name, "1:50,000");
    EXPECT_EQ(c.series[2].name, "1:100,000");
    EXPECT_EQ(c.series[0].areas, (Texts{"New South Wales", "Queensland", "Tasmania", "Victoria",
                                        "Western Australia"}));
    EXPECT_EQ(c.series[1].areas, (Texts{"Australia", "New South Wales"}));
    // The 1:100,000 series is one area holding every sheet.
    EXPECT_EQ(c.series[2].areas, Texts{"Australia"});
    for (const MapSheet& s : c.series[2].sheets) {
        // ASSERT stops at the first wrong sheet rather than reporting a thousand or more.
        ASSERT_EQ(s.area, 0) << s.name;
    }
    for (const MapSeries& s : c.series) {
        EXPECT_GT(s.sheets.size(), 1000u) << s.name;
    }
}

// Published sheets whose numbers and neatlines the national numbering gives exactly.
TEST(MapSheetCatalogue, KnownSheetsHaveTheirNumbersAndEdges) {
    struct Known {
        const char* series;
        const char* area;
        const char* name;
        double north, south, east, west;
        double tolerance;
    } known[] = {
        {"1:100,000", "Australia", "1446", -25.5, -26.0, 113.0, 112.5, 0.0},
        {"1:100,000", "Australia", "9029", -34.0, -34.5, 151.0, 150.5, 0.0},
        {"1:50,000", "Australia", "15502", -23.75, -24.0, 113.5, 113.25, 0.0},
        {"1:50,000", "Australia", "90294", -34.0, -34.25, 150.75, 150.5, 0.0},
        {"1:50,000", "New South Wales", "8432N", -32.5, -32.75, 148.0, 147.5, 0.0},
        {"1:25,000", "New South Wales", "90294N", -34.0, -34.125, 150.75, 150.5, 0.0},
        {"1:25,000", "New South Wales", "81281N", -34.5, -34.625, 146.5, 146.25, 0.0},
        {"1:25,000", "New South Wales", "81281S", -34.625, -34.75, 146.5, 146.25, 0.0},
        {"1:25,000", "Victoria", "7922-2-S", -37.875, -38.0, 145.5, 145.25, 0.0},
        {"1:25,000", "Queensland", "9543-32", -27.375, -27.5, 153.25, 153.125, 0.0},
        {"1:25,000", "Western Australia", "2233II SW", -32.375, -32.5, 116.875, 116.75, 0.0},
        // TASMAP 4636: 460 to 480 km east, 5360 to 5370 km north on zone 55.
        {"1:25,000", "Tasmania", "4636", -41.821, -41.912, 146.759, 146.518, 0.0005},
    };
    // A tolerance of 0 demands equality, which works because those edges are multiples of an
    // eighth of a degree and so exact in binary. The Tasmanian edges come from a metre grid and
    // are written to three decimals, hence 0.0005.
    for (const Known& k : known) {
        const MapSheet* s = findSheet(k.series, k.area, k.name);
        // Ends the test before a missing sheet is dereferenced below.
        ASSERT_NE(s, nullptr) << k.series << " " << k.name;
        EXPECT_NEAR(s->north, k.north, k.tolerance) << k.name;
        EXPECT_NEAR(s->south, k.south, k.tolerance) << k.name;
        EXPECT_NEAR(s->east, k.east, k.tolerance) << k.name;
        EXPECT_NEAR(s->west, k.west, k.tolerance) << k.name;
    }
}

// Each smaller sheet lies within a 1:100,000 sheet of the table: a land test that keeps a part
// must keep the whole.
TEST(MapSheetCatalogue, SmallerSheetsLieWithinTableSheets) {
    const MapSheetCatalogue& c = builtIn();
    std::set<std::string> hundreds;
    for (const MapSheet& s : c.series[2].sheets) {
        hundreds.insert(s.name);
    }
    for (int s = 0; s < 2; ++s) {
        for (const MapSheet& sheet : c.series[s].sheets) {
            if (c.series[s].areas[sheet.area] == "Tasmania") {
                continue;  // on the zone 55 grid, not the national one
            }
            // The first four characters are the 1:100,000 number in each of the other forms:
            // 81281N gives 8128, 7922-2-S gives 7922 and 2233II SW gives 2233.
            ASSERT_EQ(hundreds.count(sheet.name.substr(0, 4)), 1u) << sheet.name;
        }
    }
}

// A sheet holds its south and west edges but not its north and east ones, so neighbours never both
// claim a shared edge. Latitude -34.625 is the south edge of 81281N and stays in it; longitude
// 146.5 is its east edge and goes to 82284N.
TEST(MapSheetCatalogue, SharedEdgeBelongsToTheSheetNorthOrEastOfIt) {
    // 81281N spans -34.625 to -34.5 and 146.25 to 146.5; 81292S lies north of it.
    EXPECT_EQ(sheetsAt(0, -34.5, 146.3), Texts{"81292S New South Wales"});
    EXPECT_EQ(sheetsAt(0, -34.625, 146.3), Texts{"81281N New South Wales"});
    EXPECT_EQ(sheetsAt(0, -34.6, 146.25), Texts{"81281N New South Wales"});
    EXPECT_EQ(sheetsAt(0, -34.6, 146.5), Texts{"82284N New South Wales"});
    // A corner shared by four sheets belongs to the north-east one alone.
    EXPECT_EQ(sheetsAt(2, -34.0, 150.5), Texts{"9030 Australia"});
    // Two sheets are right here: this series has quarter sheets under Australia and half sheets
    // under New South Wales, and 90303 and 9030S share this south-west corner.
    EXPECT_EQ(sheetsAt(1, -34.0, 150.5), (Texts{"90303 Australia", "9030S New South Wales"}));
}

TEST(MapSheetCatalogue, NewZealandAndTheOpenSeaLieOnNoSheet) {
    for (int s = 0; s < 3; ++s) {
        EXPECT_TRUE(sheetsAt(s, -41.29, 174.78).empty()) << s;  // Wellington
        EXPECT_TRUE(sheetsAt(s, -36.85, 174.76).empty()) << s;  // Auckland
        EXPECT_TRUE(sheetsAt(s, -38.0, 160.0).empty()) << s;    // the Tasman Sea
    }
}

// Areas are matched without regard to case and keep the spelling first added, so TASMANIA and
// tasmania both get index 0 and Victoria gets 1. Sheet names are cut to 99 characters.
TEST(MapSheetCatalogue, AreasMatchIgnoringCaseAndLongNamesAreCut) {
    MapSheetCatalogue c;
    // An empty list of rows is not the same as no list: it gives the three series without sheets
    // instead of the built-in catalogue.
    ASSERT_TRUE(buildMapSheetCatalogue(c, {}));
    ASSERT_EQ(c.series.size(), 3u);
    // The edges come in the order north, south, east, west: this sheet runs from latitude -2 to -1
    // and longitude 1 to 2.
    addMapSheet(c, 1, "A", -1, -2, 2, 1, "Tasmania");
    addMapSheet(c, 1, "B", -1, -2, 3, 2, "TASMANIA");
    addMapSheet(c, 1, std::string(120, 'x'), -1, -2, 4, 3, "Victoria");
    addMapSheet(c, 1, "D", -1, -2, 5, 4, "tasmania");
    EXPECT_EQ(c.series[1].areas, (Texts{"Tasmania", "Victoria"}));
    ASSERT_EQ(c.series[1].sheets.size(), 4u);
    EXPECT_EQ(c.series[1].sheets[1].area, 0);
    EXPECT_EQ(c.series[1].sheets[2].area, 1);
    EXPECT_EQ(c.series[1].sheets[2].name, std::string(99, 'x'));
    EXPECT_EQ(c.series[1].sheets[3].area, 0);
    EXPECT_EQ(c.areaName(1, 3), "Tasmania");
    EXPECT_TRUE(c.series[0].sheets.empty());
    // Building again empties the catalogue first.
    ASSERT_TRUE(buildMapSheetCatalogue(c, {{2, "Z", "Australia", -1, -2, 2, 1}}));
    EXPECT_TRUE(c.series[1].sheets.empty());
    ASSERT_EQ(c.series[2].sheets.size(), 1u);
    EXPECT_EQ(c.series[2].sheets[0].name, "Z");
}

// The comma may be left out but the leading 1: may not, so 1:50000 is found and 25000 is not. An
// unknown scale gives -1, which must be checked before it is used as an index.
TEST(MapSheetCatalogue, SeriesByName) {
    EXPECT_EQ(mapSeriesIndex("1:25,000"), 0);
    EXPECT_EQ(mapSeriesIndex("1:50000"), 1);
    EXPECT_EQ(mapSeriesIndex("1:100,000"), 2);
    EXPECT_EQ(mapSeriesIndex("1:250,000"), -1);
    EXPECT_EQ(mapSeriesIndex("25000"), -1);
}

}  // namespace
}  // namespace korimba
