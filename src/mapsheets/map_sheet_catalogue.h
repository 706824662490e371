#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The catalogue of topographic map sheets: three series, each with its areas in order of first
// appearance and its sheets in table order. Edges are degrees on AGD66. Built in memory for each
// lookup and not changed after.

namespace korimba {

constexpr int kMapSeriesCount = 3;
constexpr const char* kMapSeriesNames[kMapSeriesCount] = {"1:25,000", "1:50,000", "1:100,000"};
constexpr std::size_t kMaxSheetNameLength = 99;

struct MapSheet {
    std::string name;  // at most kMaxSheetNameLength characters
    double north = 0.0;
    double south = 0.0;
    double east = 0.0;
    double west = 0.0;
    int area = 0;  // index into the series' areas
};

struct MapSeries {
    std::string name;
    std::vector<std::string> areas;
    std::vector<MapSheet> sheets;
};

struct MapSheetCatalogue {
    std::vector<MapSeries> series;
    // The built-in catalogue, just as the national numbering gives it (not an index's rows, and
    // no sheet added since), so that its sheets at a position can be found from their numbers.
    bool fromNumbering = false;

    const std::string& areaName(int seriesIndex, int sheetIndex) const {
        const MapSeries& s = series[seriesIndex];
        return s.areas[s.sheets[sheetIndex].area];
    }
};

// One row of a sheet table in the catalogue's terms: the series by its index.
struct MapSheetRecord {
    int series = 0;
    std::string name;
    std::string area;
    double north = 0.0;
    double south = 0.0;
    double east = 0.0;
    double west = 0.0;
};

// Area names are compared ignoring case (ASCII letters).
bool sameAreaName(const std::string& a, const std::string& b);

// The index of a series by its name ("1:25,000"; the thousands comma may be left out), or -1.
int mapSeriesIndex(const std::string& name);

// Appends a sheet to a series: its area is looked up among the series' areas ignoring case and
// appended when new; a name longer than kMaxSheetNameLength is cut.
void addMapSheet(MapSheetCatalogue& catalogue, int series, const std::string& name, double north,
                 double south, double east, double west, const std::string& area);

// Empties the catalogue and fills it with the three series of the built-in catalogue (the
// national numbering's sheets that exist, mapsheets/numbering.h), or with the given rows (each
// series' rows in their order). False only when memory ran out.
bool buildMapSheetCatalogue(MapSheetCatalogue& catalogue);
bool buildMapSheetCatalogue(MapSheetCatalogue& catalogue, const std::vector<MapSheetRecord>& rows);

// A position (degrees) lies on a sheet when south <= latitude < north and west <= longitude <
// east: the south and west edges belong to the sheet, the north and east edges to its neighbours.
bool sheetContains(const MapSheet& sheet, double latitude, double longitude);

}  // namespace korimba
