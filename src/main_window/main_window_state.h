#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "conversion/pipeline.h"
#include "conversion/point_input.h"
#include "geodesy/datum_routing.h"
#include "geodesy/grid_projection.h"
#include "geodesy/itrf.h"
#include "geodesy/utm.h"
#include "grids/geoid.h"
#include "settings/settings.h"

// The main window's data and the steps over it, free of any window: deriving the input
// representations from the one the user typed, the conversion command, the zone rules, and the
// Copy and Paste texts. The dialog copies texts in and out.

namespace korimba {

// One panel's geographic fields: degrees-minutes-seconds, degrees-minutes, decimal degrees.
struct GeographicFields {
    std::string latDegrees = "0";
    int latMinutes = 0;
    double latSeconds = 0.0;
    std::string lonDegrees = "0";
    int lonMinutes = 0;
    double lonSeconds = 0.0;
    std::string dmLatDegrees = "0";
    double dmLatMinutes = 0.0;
    std::string dmLonDegrees = "0";
    double dmLonMinutes = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
};

struct MainWindowState {
    // Choices
    DatumId inputDatum = DatumId::GDA94;
    DatumId outputDatum = DatumId::GDA94;
    CoordType inputType = CoordType::EastingNorthing;
    CoordType activeInputType = CoordType::EastingNorthing;
    CoordType outputType = CoordType::EastingNorthing;
    int zone = 56;
    int isgSubZone = 1;
    Hemisphere hemisphere = Hemisphere::Southern;
    HeightType inputHeightType = HeightType::EllipsoidalHeight;
    HeightType outputHeightType = HeightType::EllipsoidalHeight;
    bool keepOnTop = false;
    bool expanded = true;
    int angZone = 8;
    HelmertParams angParams;
    EpochChoice epoch;
    int inputEastNorthDecimals = 0;
    int outputEastNorthDecimals = 0;
    int latLonDecimals = 7;
    bool outputValid = false;
    std::vector<GeoPoint> polyline;
    // The datum of each vertex of the polyline (outDatum when it was added).
    std::vector<DatumId> polylineDatums;

    // Input panel
    double inEasting = 0.0;
    double inNorthing = 0.0;
    std::string inEastingDigits;
    std::string inNorthingDigits;
    GeographicFields in;
    double inHeight = 0.0;
    // Output panel
    double outEasting = 0.0;
    double outNorthing = 0.0;
    GeographicFields out;
    double outHeight = 0.0;
    // The datum the output panel's position is on: the output datum of the last conversion,
    // which the output datum list no longer names once it has been changed.
    DatumId outDatum = DatumId::GDA94;
    // The route of the last conversion in words, with any grid file it wanted and did not find.
    std::string route;
    // Shared by both panels
    std::string zoneText;

    DatumId inputDatumId() const { return inputDatum; }
    DatumId outputDatumId() const { return outputDatum; }
    bool southern() const { return hemisphere == Hemisphere::Southern; }
};

// The input fields a refused step names: the easting and northing, the degrees of each
// latitude and longitude form (degrees-minutes-seconds, degrees-minutes, decimal degrees), and
// the height. The window knows which of its controls each one is.
enum class InputField {
    Easting,
    Northing,
    DmsLatitude,
    DmsLongitude,
    DmLatitude,
    DmLongitude,
    DdLatitude,
    DdLongitude,
    Height,
};

// What the steps need from outside: the settings store, the geoid grids, the grid shifts, a
// way to tell the user (a message box with an OK button), today's date (calendar year and day
// of the year from 0), and a way to refuse a step that would give a value that is not finite:
// refuse names the input field the value came from, and the window shows that field's message
// and puts the focus there. Without refuse a step fails silently.
struct MainWindowServices {
    SettingsStore& settings;
    GeoidGrids& geoid;
    GridShifter* gridShifter;
    std::function<void(const std::string&)> tell;
    std::function<std::pair<int, int>()> today;
    // message: the text to show, or "" for the field's own standard message.
    std::function<void(InputField field, const std::string& message)> refuse;
    // Whether a grid file of that name lies where the program looks for grid files; without it
    // a grid file that was not used is not said to be missing.
    std::function<bool(const std::string& fileName)> gridFileFound;
};

constexpr const char* kNewZealandMessage =
    "If using New Zealand datums, please use them for both the input and output datums.";
constexpr const char* kNoPositionMessage =
    "The easting and northing give no position on the earth in this zone.";
constexpr const char* kSouthWarning =
    "Warning: Negative latitudes are in the southern hemisphere.\nFor correct Easting and "
    "Northing coordinate output, please change the hemisphere selector.";
constexpr const char* kNorthWarning =
    "Warning: Positive latitudes are in the northern hemisphere.\nFor correct Easting and "
    "Northing coordinate output, please change the hemisphere selector.";

// The projection of the input datum in the window's zone, hemisphere, ANG zone and parameters
// and ISG sub-zone.
GridProjection inputProjection(const MainWindowState& s);

// The values held by the input fields of a source type: the easting and northing, or the
// latitude and longitude (degrees, unrounded) of the DMS, DM or decimal fields.
TypedPoint typedInput(const MainWindowState& s, CoordType source);
// The window's datums, zone, hemisphere, ANG zone and parameters and ISG sub-zone as the
// pipeline's settings (no epoch, heights or decimals).
ConversionSettings projectionSettings(const MainWindowState& s);

// Re-derives every input representation from the fields of the source type, with the rounding
// of each, and returns the position. warn calls warnHemisphere for geographic sources.
GeoPoint deriveInput(MainWindowState& s, CoordType source, const MainWindowServices* warn);

// Out-of-range input values become 0 (after the position was taken from them).
void clampInput(MainWindowState& s);

// The zone text: "Zone 56" and the latitude's band letter.
void setZoneText(MainWindowState& s, double latitude);
// Tells the user when the latitude's sign disagrees with the hemisphere choice.
void warnHemisphere(const MainWindowState& s, double latitude, const MainWindowServices& services);

// recomputeInput without its field enabling: makes the selected input type active, derives the
// other representations from the source type, and writes the window's settings. Returns the
// position taken from the source fields, before any clamping. A position or a derived value that
// is not finite (an easting of 1e308, say) is refused through services.refuse: the state and the
// store are then left exactly as they were, and none is returned.
std::optional<GeoPoint> recomputeInput(MainWindowState& s, CoordType source,
                                       const MainWindowServices& services);

// The input field a value that is not finite is blamed on, for a position taken from a source.
InputField refusedField(const MainWindowState& s, CoordType source, const GeoPoint& taken);

enum class ConversionOutcome { Converted, NewZealandRefused, Refused };
// The convert command after the panel was read: every step up to the rounding of the output.
ConversionOutcome runConversion(MainWindowState& s, const MainWindowServices& services);

// The route in words ("AGD66 -> GDA94: NTv2 grid AGD66_Australia.gsb"), followed, when grid
// shifts are allowed, by each grid file a step would have used and did not: "(NTv2 grid
// AGD66_Australia.gsb wanted, not found)", or "not used" when the file is there (the point lies
// outside it, or it could not be read).
std::string routeText(const Route& route, bool allowGridShift,
                      const std::function<bool(const std::string&)>& gridFileFound);

// The conversion settings of the window: its choices, the epoch of its epoch choice on the given
// day, and the store's grid-shift, ITRF, height and decimals settings.
ConversionSettings conversionSettings(const MainWindowState& s, const SettingsStore& store,
                                      int todayYear, int todayDayOfYear);

// Exactly one datum of the pair is a New Zealand datum.
bool mixesNewZealandDatums(const MainWindowState& s);

// The point buttons need a conversion and an output datum that viewers understand; the polyline
// buttons a point as well.
bool pointButtonsEnabled(const MainWindowState& s);
bool polylineButtonsEnabled(const MainWindowState& s);

// "GDA94 East/North --> WGS84 Lat/Lon DD (Zone 56)".
std::string conversionDescription(const MainWindowState& s);

// The Copy text of the output position in the output coordinate type.
std::string copyText(const MainWindowState& s);
// A number as the window shows it: "%.15g", with a value that is zero (or rounded to -0) as "0".
std::string shownNumber(double value);

// The coordinates of a pasted text (its first 1024 characters) for an input coordinate type:
// split at spaces, commas and tabs (commas alone for the degrees forms); in decimal degrees a
// hemisphere letter standing alone joins its number.
std::vector<std::string> pastedTokens(CoordType inputType, const std::string& clipboard);
// Takes coordinates of the input coordinate type from the pasted tokens (nothing from fewer than
// two); returns whether any were taken. A hemisphere letter before or after a latitude or
// longitude gives its sign (S and W negative); with a sign of its own as well, that coordinate
// is left as it was.
bool pasteCoordinates(MainWindowState& s, const std::vector<std::string>& tokens);
bool pasteCoordinates(MainWindowState& s, const std::string& clipboard);
// Exchanges the datums, height types and coordinate types, and reads the input fields as a
// position on the new input datum. Refused (and nothing changed) like recomputeInput.
bool swapCoordinateSystems(MainWindowState& s, const MainWindowServices& services);

// Reads the saved state at start-up: ANG settings, the input easting, northing and height, and
// the choices. A text that is not a finite number, and a list index outside its list, read as
// their defaults. (The display decimals are read when the window is constructed.)
void restoreState(MainWindowState& s, const SettingsStore& settings);
// The zone and ISG sub-zone, read after the datum rules have run, as stored (the zone field's
// own check refuses a zone outside 1 to 60 at the next reading of the panel); the zone text.
void restoreZones(MainWindowState& s, const SettingsStore& settings);

}  // namespace korimba
