#include "mapsheets/sheet_lookup.h"

#include <utility>

#include "geodesy/grid_projection.h"
#include "mapsheets/numbering.h"
#include "text/ascii_case.h"
#include "text/number_text.h"

namespace korimba {

namespace {

bool inSeries(int wanted, int series) {
    return wanted < 0 || wanted == series;
}

}  // namespace

MapSheetRecord sheetRecord(const MapSheetCatalogue& catalogue, int series, int sheet) {
    const MapSheet& s = catalogue.series[series].sheets[sheet];
    return {series, s.name, catalogue.areaName(series, sheet), s.north, s.south, s.east, s.west};
}

std::vector<MapSheetRecord> catalogueRows(const MapSheetCatalogue& catalogue, int series) {
    std::vector<MapSheetRecord> out;
    for (int s = 0; s < static_cast<int>(catalogue.series.size()); ++s) {
        if (!inSeries(series, s)) {
            continue;
        }
        for (int i = 0; i < static_cast<int>(catalogue.series[s].sheets.size()); ++i) {
            out.push_back(sheetRecord(catalogue, s, i));
        }
    }
    return out;
}

std::vector<MapSheetRecord> sheetsHolding(const MapSheetCatalogue& catalogue, double latitude,
                                          double longitude) {
    std::vector<MapSheetRecord> out;
    if (catalogue.fromNumbering) {
        for (const NumberedSheet& s : numberedSheetsAt(latitude, longitude)) {
            out.push_back({s.series, s.name, s.area, s.north, s.south, s.east, s.west});
        }
        return out;
    }
    for (int s = 0; s < static_cast<int>(catalogue.series.size()); ++s) {
        for (int i = 0; i < static_cast<int>(catalogue.series[s].sheets.size()); ++i) {
            if (sheetContains(catalogue.series[s].sheets[i], latitude, longitude)) {
                out.push_back(sheetRecord(catalogue, s, i));
            }
        }
    }
    return out;
}

std::vector<MapSheetRecord> sheetsNameHolding(const MapSheetCatalogue& catalogue,
                                              const std::string& text, int series) {
    const std::string wanted = asciiLowercase(text);
    std::vector<MapSheetRecord> out;
    for (int s = 0; s < static_cast<int>(catalogue.series.size()); ++s) {
        if (!inSeries(series, s)) {
            continue;
        }
        for (int i = 0; i < static_cast<int>(catalogue.series[s].sheets.size()); ++i) {
            if (asciiLowercase(catalogue.series[s].sheets[i].name).find(wanted) !=
                std::string::npos) {
                out.push_back(sheetRecord(catalogue, s, i));
            }
        }
    }
    return out;
}

std::vector<int> sheetsNamed(const MapSheetCatalogue& catalogue, int series,
                             const std::string& name, const std::optional<std::string>& area) {
    std::vector<int> out;
    const MapSeries& s = catalogue.series[series];
    for (int i = 0; i < static_cast<int>(s.sheets.size()); ++i) {
        if (sameAreaName(s.sheets[i].name, name) &&
            (!area || sameAreaName(catalogue.areaName(series, i), *area))) {
            out.push_back(i);
        }
    }
    return out;
}

std::optional<DatumId> gridRefDatum(const std::string& name) {
    for (const DatumId d :
         {DatumId::AGD66, DatumId::AGD84, DatumId::GDA94, DatumId::GDA2020, DatumId::WGS84}) {
        if (sameAreaName(name, datumName(d))) {
            return d;
        }
    }
    return std::nullopt;
}

Outcome<GridRefPosition> readGridRefOnSheet(MapSheetCatalogue catalogue, int series, int sheet,
                                            DatumId datum, const std::string& digits) {
    GridRefLookup lookup;
    lookup.catalogue = std::move(catalogue);
    lookup.series = series;
    lookup.sheet = sheet;
    lookup.datumName = datumName(datum);
    if (lookup.hasSheet()) {
        lookup.projection =
            makeProjection(datum, sheetZone(lookup.currentSheet()), true, 8, HelmertParams{}, 1);
        describeCurrentSheet(lookup);
    }
    const Status read = gridRefToEastNorth(lookup, digits);
    if (!read) {
        return read.fault();
    }
    return GridRefPosition{lookup.easting, lookup.northing, lookup.zone};
}

std::string sheetLine(const MapSheetRecord& row) {
    return std::string(kMapSeriesNames[row.series]) + "\t" + row.name + "\t" + row.area + "\t" +
           formatG15(row.north) + "\t" + formatG15(row.south) + "\t" + formatG15(row.east) + "\t" +
           formatG15(row.west);
}

}  // namespace korimba
