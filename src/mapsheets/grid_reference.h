#pragma once

#include <string>
#include <vector>

#include "geodesy/grid_projection.h"
#include "mapsheets/map_sheet_catalogue.h"
#include "text/outcome.h"

// Six-digit grid references on a topographic map sheet, and the state of one map lookup: the
// sheets under a position, the sheet chosen, its extent in degrees, metres and grid reference
// digits, and a typed reference turned back into an easting and northing. Eastings and northings
// are metres on the lookup's projection; the sheets' edges are degrees on AGD66 and are compared
// with positions on the projection's datum unchanged.

namespace korimba {

// A sheet that holds the lookup's position, and its text in the choice list:
// "1:25,000, 81281N, New South Wales".
struct SheetCandidate {
    int series = 0;
    int sheet = 0;
    std::string text;
};

// The grid reference dialog's texts, as shown.
struct GridRefTexts {
    std::string coordinateSystem;  // "GDA94, Zone 55"
    std::string gridRef;           // the six digits
    std::string latitudeRange;     // "-34.625 .. -34.5"
    std::string longitudeRange;    // "146.25 .. 146.5"
    std::string eastingRange;      // "%d .. %d" of the corners
    std::string northingRange;
    std::string eastingGridRefRange;  // "%03d .. %03d"
    std::string northingGridRefRange;
};

struct GridRefLookup {
    double easting = 0.0;  // metres: the position, replaced by "Use this grid ref"
    double northing = 0.0;
    // The zone the easting and northing are in: the input zone at start, the zone of the sheet
    // a grid reference was read on after that. The position is always read back in this zone,
    // whatever sheet (and so whatever zone of the projection) is shown.
    int positionZone = 0;
    GridProjection projection;  // its zone follows the sheet shown
    MapSheetCatalogue catalogue;
    std::vector<SheetCandidate> candidates;
    std::string datumName;  // as the datum list shows it
    int zone = 0;
    std::string currentAreaText;  // the area selected before the last series change
    int series = 0;
    int sheet = 0;
    bool freeChoice = false;  // "Choose my own map"
    GridRefTexts texts;

    // The current series holds the current sheet (false only for an empty series).
    bool hasSheet() const;
    const MapSheet& currentSheet() const { return catalogue.series[series].sheets[sheet]; }
};

// The six digits of a position: the hundreds of metres within the 100 km square, truncated
// (412399.9 gives 123): "%03d%03d".
std::string gridRefText(double easting, double northing);

// The UTM zone of a sheet from its middle longitude c: 31 + floor(c / 6) for east longitudes,
// within 1 to 60 (a middle of 149 gives 55, of 150 gives 56).
int sheetZone(const MapSheet& sheet);

// The datum name, ", Zone " and the zone: "GDA94, Zone 56".
std::string coordinateSystemText(const std::string& datumName, int zone);

// Fills the candidates: every sheet of every series, in catalogue order, that the lookup's
// position lies on.
void findSheetsAt(GridRefLookup& lookup);

// Makes the sheet under the position in the series current: first among the sheets of the
// current area text, then among all. False when the position lies on none of them; the current
// sheet is then the first sheet of that area it does not lie on (else the first of all), or 0.
bool locateSheetInSeries(GridRefLookup& lookup, int series);

// Sets the projection's zone to the current sheet's, and the zone, coordinate system and range
// texts for the sheet; without a sheet the range texts are empty.
void describeCurrentSheet(GridRefLookup& lookup);

// The field a grid reference fault concerns.
constexpr const char* kGridRefField = "grid ref";

// Turns six digits into an easting and northing on the current sheet: each three digits go into
// the 100 km square of the sheet's south-west corner, or the next one when they lie west or south
// of the corner's 100 m square. The corner's own square counts as on the sheet when the corner
// lies exactly on a multiple of 100 m, as the range texts show it; otherwise it begins off the
// sheet and the digits go on. Refused as outside when the result lies north of the north edge or
// east of the east edge.
//
// Ok when the easting and northing are the lookup's now; otherwise a fault on kGridRefField:
// BadField (kMalformedGridRefMessage) for text that is not six digits, and nothing changed;
// OutOfRange (outsideSheetMessage) when the lookup holds the easting and northing but they are off
// the sheet; NotFound (kChooseSheetMessage) when the series has no sheet to read the reference on.
Status gridRefToEastNorth(GridRefLookup& lookup, const std::string& text);

constexpr const char* kNoSheetsHereMessage = "Sorry, no map sheets were found for this location.";
constexpr const char* kNoSheetInSeriesMessage = "No map sheet found for this location";
constexpr const char* kMalformedGridRefMessage =
    "The grid ref must consist of 6 digits: 3 for easting and then 3 for northing.";
constexpr const char* kChooseSheetMessage = "Please choose a map sheet first.";
constexpr const char* kChooseOwnMapEntry = "Choose my own map";

// "Sorry, but this grid ref is outside the selected map sheet.\nPlease use a value within ..."
// with the lookup's grid reference ranges and an example from their low ends.
std::string outsideSheetMessage(const GridRefTexts& texts);
// "Sorry, " + the search text + " was not found".
std::string sheetNotFoundMessage(const std::string& upperCaseSearch);

}  // namespace korimba
