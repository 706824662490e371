#include "mapsheets/numbering.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "mapsheets/map_sheet_catalogue.h"
#include "mapsheets/sheet_lookup.h"

namespace korimba {
namespace {

// The rows of the sheet table the program carried before the numbering rule replaced it, as an
// index CSV (series,name,area,north,south,east,west) in its order, edges as the shortest texts of
// their doubles. scripts/generate-mapsheets --csv writes the same file from its land data.
const char* const kBuiltInSheetsCsv = KORIMBA_FIXTURES_DIR "/mapsheets/built_in_sheets.csv.gz";

double number(const std::string& text) {
    double value = std::numeric_limits<double>::quiet_NaN();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The fixture's rows; its series are quoted ("1:25,000") and no other field holds a comma.
std::vector<MapSheetRecord> fixtureRows() {
    std::vector<MapSheetRecord> rows;
    gzFile in = gzopen(kBuiltInSheetsCsv, "rb");
    if (in == nullptr) {
        ADD_FAILURE() << "cannot read " << kBuiltInSheetsCsv;
        return rows;
    }
    char buffer[256];
    bool header = true;
    while (gzgets(in, buffer, sizeof buffer) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        if (header) {
            header = false;
            continue;
        }
        const std::size_t seriesEnd = line.find("\",", 1);
        std::vector<std::string> fields{line.substr(1, seriesEnd - 1)};
        for (std::size_t from = seriesEnd + 2;;) {
            const std::size_t comma = line.find(',', from);
            fields.push_back(line.substr(from, comma - from));
            if (comma == std::string::npos) {
                break;
            }
            from = comma + 1;
        }
        if (fields.size() != 7) {
            ADD_FAILURE() << "fixture line: " << line;
            continue;
        }
        rows.push_back({mapSeriesIndex(fields[0]), fields[1], fields[2], number(fields[3]),
                        number(fields[4]), number(fields[5]), number(fields[6])});
    }
    gzclose(in);
    return rows;
}

const std::vector<MapSheetRecord>& tableRows() {
    static const std::vector<MapSheetRecord> rows = fixtureRows();
    return rows;
}

const MapSheetCatalogue& builtIn() {
    static const MapSheetCatalogue catalogue = [] {
        MapSheetCatalogue c;
        EXPECT_TRUE(buildMapSheetCatalogue(c));
        return c;
    }();
    return catalogue;
}

std::string describe(const MapSheetRecord& r) {
    return std::string(kMapSeriesNames[r.series]) + " " + r.name + " " + r.area;
}

// Every row of the old table comes out of the rule and the presence mask: the same sheets in the
// same order, with the same names, areas and edges to the bit; and each name read back as a
// number gives its row again.
TEST(MapSheetNumbering, BuiltInCatalogueIsTheOldTableRowForRow) {
    const std::vector<MapSheetRecord>& table = tableRows();
    ASSERT_EQ(table.size(), 44990u);
    const MapSheetCatalogue& c = builtIn();
    std::size_t row = 0;
    for (int s = 0; s < kMapSeriesCount; ++s) {
        const std::vector<MapSheet>& sheets = c.series[s].sheets;
        for (std::size_t i = 0; i < sheets.size(); ++i, ++row) {
            ASSERT_LT(row, table.size()) << "more sheets than the table has";
            const MapSheetRecord& want = table[row];
            const MapSheet& got = sheets[i];
            ASSERT_EQ(s, want.series) << "row " << row << ": " << describe(want);
            ASSERT_EQ(got.name, want.name) << "row " << row;
            ASSERT_EQ(c.areaName(s, static_cast<int>(i)), want.area) << describe(want);
            ASSERT_EQ(got.north, want.north) << describe(want);
            ASSERT_EQ(got.south, want.south) << describe(want);
            ASSERT_EQ(got.east, want.east) << describe(want);
            ASSERT_EQ(got.west, want.west) << describe(want);

            const std::optional<NumberedSheet> n = numberedSheet(s, want.name);
            ASSERT_TRUE(n) << describe(want);
            EXPECT_TRUE(n->exists) << describe(want);
            EXPECT_EQ(n->series, s);
            EXPECT_EQ(n->name, want.name);
            EXPECT_EQ(std::string(n->area), want.area);
            ASSERT_EQ(n->north, want.north) << describe(want);
            ASSERT_EQ(n->south, want.south) << describe(want);
            ASSERT_EQ(n->east, want.east) << describe(want);
            ASSERT_EQ(n->west, want.west) << describe(want);
        }
    }
    EXPECT_EQ(row, table.size()) << "fewer sheets than the table has";
}

// The sheets at a position found from the numbers are those a look at every sheet finds, in the
// catalogue's order: at corners (which belong to the sheet north-east of them), just inside the
// south and west edges, just outside them and in the middle of sheets, and on every TASMAP sheet,
// whose boxes overlap their neighbours'.
TEST(MapSheetNumbering, SheetsAtAPositionAreThoseEverySheetHolds) {
    const MapSheetCatalogue& c = builtIn();
    const auto everySheetAt = [&c](double latitude, double longitude) {
        std::vector<std::string> out;
        for (int s = 0; s < kMapSeriesCount; ++s) {
            for (std::size_t i = 0; i < c.series[s].sheets.size(); ++i) {
                if (sheetContains(c.series[s].sheets[i], latitude, longitude)) {
                    out.push_back(std::string(kMapSeriesNames[s]) + " " +
                                  c.series[s].sheets[i].name);
                }
            }
        }
        return out;
    };
    const auto fromNumbers = [](double latitude, double longitude) {
        std::vector<std::string> out;
        for (const NumberedSheet& s : numberedSheetsAt(latitude, longitude)) {
            out.push_back(std::string(kMapSeriesNames[s.series]) + " " + s.name);
        }
        return out;
    };
    const double down = -std::numeric_limits<double>::infinity();
    std::size_t positions = 0;
    std::size_t found = 0;
    for (int s = 0; s < kMapSeriesCount; ++s) {
        const std::vector<MapSheet>& sheets = c.series[s].sheets;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const MapSheet& m = sheets[i];
            if (i % 61 != 0 && c.areaName(s, static_cast<int>(i)) != "Tasmania") {
                continue;
            }
            const double points[][2] = {
                {m.south, m.west},
                {m.north, m.east},
                {std::nextafter(m.south, down), m.west},
                {m.south, std::nextafter(m.west, down)},
                {(m.north + m.south) / 2, (m.east + m.west) / 2},
            };
            for (const auto& p : points) {
                const std::vector<std::string> want = everySheetAt(p[0], p[1]);
                ASSERT_EQ(fromNumbers(p[0], p[1]), want) << p[0] << " " << p[1];
                ++positions;
                found += want.size();
            }
        }
    }
    EXPECT_GT(positions, 4000u);
    EXPECT_GT(found, positions);
}

TEST(MapSheetNumbering, NoSheetsAtPositionsOffTheGridOrNotNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const auto& p : std::vector<std::pair<double, double>>{{-41.29, 174.78},
                                                                {-38.0, 160.0},
                                                                {34.0, -118.0},
                                                                {-1e300, 1e300},
                                                                {nan, 150.0},
                                                                {-34.0, nan},
                                                                {-inf, 150.0},
                                                                {-34.0, inf}}) {
        EXPECT_TRUE(numberedSheetsAt(p.first, p.second).empty()) << p.first << " " << p.second;
    }
}

// A number in each form, its extent whether or not the sheet exists, and texts that are no
// number of the series.
TEST(MapSheetNumbering, SheetFromItsNumber) {
    struct Case {
        int series;
        const char* number;
        const char* area;
        double north, south, east, west;
        bool exists;
    } cases[] = {
        {2, "9029", "Australia", -34.0, -34.5, 151.0, 150.5, true},
        {2, "0000", "Australia", -48.5, -49.0, 106.0, 105.5, false},  // the grid's origin, at sea
        {1, "90294", "Australia", -34.0, -34.25, 150.75, 150.5, true},
        {1, "90292", "Australia", -34.25, -34.5, 151.0, 150.75, true},
        {1, "9029S", "New South Wales", -34.25, -34.5, 151.0, 150.5, true},
        {0, "81281S", "New South Wales", -34.625, -34.75, 146.5, 146.25, true},
        {0, "7922-2-S", "Victoria", -37.875, -38.0, 145.5, 145.25, true},
        {0, "9543-32", "Queensland", -27.375, -27.5, 153.25, 153.125, true},
        {0, "2233II SW", "Western Australia", -32.375, -32.5, 116.875, 116.75, true},
        {0, "2233IV NE", "Western Australia", -32.0, -32.125, 116.75, 116.625, true},
        // The New South Wales number of that Victorian sheet.
        {0, "79222S", "New South Wales", -37.875, -38.0, 145.5, 145.25, false},
        // TASMAP 4636: 460 to 480 km east, 5360 to 5370 km north on zone 55.
        {0, "4636", "Tasmania", -41.8207244, -41.9115494, 146.7591784, 146.5176865, true},
    };
    for (const Case& k : cases) {
        const std::optional<NumberedSheet> s = numberedSheet(k.series, k.number);
        ASSERT_TRUE(s) << k.number;
        EXPECT_EQ(s->name, k.number);
        EXPECT_EQ(s->series, k.series) << k.number;
        EXPECT_EQ(std::string(s->area), k.area) << k.number;
        EXPECT_EQ(s->north, k.north) << k.number;
        EXPECT_EQ(s->south, k.south) << k.number;
        EXPECT_EQ(s->east, k.east) << k.number;
        EXPECT_EQ(s->west, k.west) << k.number;
        EXPECT_EQ(s->exists, k.exists) << k.number;
    }
    const std::pair<int, const char*> notNumbers[] = {
        {2, "90294"},      {1, "9029"},    {1, "90295"},          {1, "9029n"},    {0, "90294"},
        {0, "9029-5-N"},   {0, "9029-4-"}, {0, "9543-35"},        {0, "2233V NE"}, {0, "2233II N"},
        {0, "2233II  SW"}, {0, "4536"},    {0, "4600"},           {2, "12a4"},     {2, ""},
        {3, "9029"},       {-1, "9029"},   {0, "81281N  LEETON"},
    };
    for (const auto& [series, text] : notNumbers) {
        EXPECT_FALSE(numberedSheet(series, text)) << series << " " << text;
    }
}

// The built-in catalogue finds its sheets at a position from their numbers; once a sheet is added
// to it, or for an index, by a look at every sheet.
TEST(MapSheetNumbering, CatalogueLooksUpByNumberOnlyAsBuilt) {
    MapSheetCatalogue c;
    ASSERT_TRUE(buildMapSheetCatalogue(c));
    EXPECT_TRUE(c.fromNumbering);
    EXPECT_EQ(sheetsHolding(c, -34.06, 150.6).size(), 4u);
    EXPECT_TRUE(sheetsHolding(c, -41.29, 174.78).empty());
    addMapSheet(c, 2, "WELLINGTON", -41.0, -41.5, 175.0, 174.5, "New Zealand");
    EXPECT_FALSE(c.fromNumbering);
    const std::vector<MapSheetRecord> found = sheetsHolding(c, -41.29, 174.78);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "WELLINGTON");
    ASSERT_TRUE(buildMapSheetCatalogue(c, {{2, "9029", "Australia", -34.0, -34.5, 151.0, 150.5}}));
    EXPECT_FALSE(c.fromNumbering);
    EXPECT_EQ(sheetsHolding(c, -34.06, 150.6).size(), 1u);
}

}  // namespace
}  // namespace korimba
