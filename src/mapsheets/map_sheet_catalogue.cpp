/*
 * Fills a map sheet catalogue in memory, from the national numbering or from rows the caller
 * gives, and compares area names, series names and positions with what it holds. Both builders run
 * through one helper that lays out the three named series first, because sheets are added by
 * indexing straight into them. Adding a sheet clears the mark that says the catalogue is purely
 * the numbering's, so the built-in builder sets that mark last.
 */
#include "mapsheets/map_sheet_catalogue.h"

#include <new>

#include "mapsheets/numbering.h"
#include "text/ascii_case.h"

namespace korimba {

namespace {

std::string withoutCommas(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ',') {
            out += c;
        }
    }
    return out;
}

// Empties the catalogue, starts the three series and fills them; false, with the catalogue left
// empty, when memory runs out.
template <typename Fill>
bool build(MapSheetCatalogue& catalogue, Fill fill) {
    // Only running out of memory is turned into false; another exception from the fill passes on
    // to the caller. A half-filled catalogue is cleared, so after false there are no series to
    // index.
    try {
        catalogue.series.clear();
        catalogue.fromNumbering = false;
        for (const char* name : kMapSeriesNames) {
            MapSeries s;
            s.name = name;
            catalogue.series.push_back(std::move(s));
        }
        fill();
        return true;
    } catch (const std::bad_alloc&) {
        catalogue.series.clear();
        return false;
    }
}

}  // namespace

bool sameAreaName(const std::string& a, const std::string& b) {
    return equalIgnoringAsciiCase(a, b);
}

// The match is exact apart from the comma: "1:25,000" and "1:25000" both give 0, while surrounding
// blanks give -1, so callers trim first.
int mapSeriesIndex(const std::string& name) {
    for (int i = 0; i < kMapSeriesCount; ++i) {
        if (name == kMapSeriesNames[i] || name == withoutCommas(kMapSeriesNames[i])) {
            return i;
        }
    }
    return -1;
}

void addMapSheet(MapSheetCatalogue& catalogue, int series, const std::string& name, double north,
                 double south, double east, double west, const std::string& area) {
    catalogue.fromNumbering = false;
    MapSeries& s = catalogue.series[series];
    // The area keeps the spelling it was first seen with. Areas are only appended, so the indexes
    // held by earlier sheets stay valid.
    int areaIndex = 0;
    while (areaIndex < static_cast<int>(s.areas.size()) &&
           !sameAreaName(s.areas[areaIndex], area)) {
        ++areaIndex;
    }
    if (areaIndex == static_cast<int>(s.areas.size())) {
        s.areas.push_back(area);
    }
    MapSheet sheet;
    sheet.name = name.substr(0, kMaxSheetNameLength);
    sheet.north = north;
    sheet.south = south;
    sheet.east = east;
    sheet.west = west;
    sheet.area = areaIndex;
    s.sheets.push_back(std::move(sheet));
}

bool buildMapSheetCatalogue(MapSheetCatalogue& catalogue) {
    const bool built = build(catalogue, [&catalogue] {
        for (int i = 0; i < kMapSeriesCount; ++i) {
            const std::vector<NumberedSheet> sheets = numberedSheets(i);
            catalogue.series[i].sheets.reserve(sheets.size());
            for (const NumberedSheet& s : sheets) {
                addMapSheet(catalogue, i, s.name, s.north, s.south, s.east, s.west, s.area);
            }
        }
    });
    // Set after the fill, since every addMapSheet call in it has cleared the flag.
    catalogue.fromNumbering = built;
    return built;
}

bool buildMapSheetCatalogue(MapSheetCatalogue& catalogue, const std::vector<MapSheetRecord>& rows) {
    return build(catalogue, [&catalogue, &rows] {
        // One pass over the rows for each series keeps the rows' order within it, however the
        // series are mixed. A row whose series is not 0 to 2 is passed over.
        for (int i = 0; i < kMapSeriesCount; ++i) {
            for (const MapSheetRecord& row : rows) {
                if (row.series == i) {
                    addMapSheet(catalogue, i, row.name, row.north, row.south, row.east, row.west,
                                row.area);
                }
            }
        }
    });
}

// With edges -34.625 and -34.5, latitude -34.5 is on the sheet to the north. A NaN coordinate
// fails the comparisons and lies on no sheet.
bool sheetContains(const MapSheet& sheet, double latitude, double longitude) {
    return sheet.south <= latitude && latitude < sheet.north && sheet.west <= longitude &&
           longitude < sheet.east;
}

}  // namespace korimba
