#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geodesy/datums.h"
#include "mapsheets/grid_reference.h"
#include "mapsheets/map_sheet_catalogue.h"

// Questions put to a catalogue (the built-in one or an official index) by name, by position and
// by grid reference, as korimba-mapsheets asks them. Edges are degrees on AGD66.

namespace korimba {

// One sheet of a catalogue as a row: its series, name, area and edges.
MapSheetRecord sheetRecord(const MapSheetCatalogue& catalogue, int series, int sheet);

// The sheets of one series (every series when series is negative) in catalogue order.
std::vector<MapSheetRecord> catalogueRows(const MapSheetCatalogue& catalogue, int series);

// The sheets that hold a position (south <= latitude < north, west <= longitude < east), series
// by series in catalogue order: from their numbers for the built-in catalogue, by a look at
// every sheet for an index.
std::vector<MapSheetRecord> sheetsHolding(const MapSheetCatalogue& catalogue, double latitude,
                                          double longitude);

// The sheets whose name holds text, ignoring case (ASCII letters), of one series (every series
// when series is negative), in catalogue order.
std::vector<MapSheetRecord> sheetsNameHolding(const MapSheetCatalogue& catalogue,
                                              const std::string& text, int series);

// The indexes of the sheets of a series whose name is name ignoring case, and whose area is
// area ignoring case when one is given.
std::vector<int> sheetsNamed(const MapSheetCatalogue& catalogue, int series,
                             const std::string& name, const std::optional<std::string>& area);

// The datum of a name ignoring case, among those whose grids are UTM-type zones, on which a
// sheet's zone applies as it stands: AGD66, AGD84, GDA94, GDA2020 and WGS84.
std::optional<DatumId> gridRefDatum(const std::string& name);

// An accepted grid reference: metres in the sheet's zone.
struct GridRefPosition {
    double easting = 0.0;
    double northing = 0.0;
    int zone = 0;
};

// A six-digit grid reference read on a sheet of the catalogue (series and sheet indexes) on the
// datum, in the sheet's zone, as the grid reference dialog reads it; or why it was refused, the
// fault and message of gridRefToEastNorth.
Outcome<GridRefPosition> readGridRefOnSheet(MapSheetCatalogue catalogue, int series, int sheet,
                                            DatumId datum, const std::string& digits);

// A row as korimba-mapsheets prints it: series, name, area, north, south, east, west, separated
// by tabs (the columns of an index), without a line end.
std::string sheetLine(const MapSheetRecord& row);

}  // namespace korimba
