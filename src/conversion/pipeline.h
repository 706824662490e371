#pragma once

#include <optional>
#include <string>

#include "geodesy/angle_text.h"
#include "geodesy/datum_routing.h"
#include "geodesy/grid_projection.h"
#include "grids/geoid.h"

// The one conversion pipeline of the program: a position on the input datum in, the position on
// the output datum out in every representation (easting and northing in the zone, degrees-
// minutes-seconds, degrees-minutes, decimal degrees), with the converted height, the output
// decimals rule, and the route taken (grid files, or formulas with their parameter sets and
// epoch). The main window, korimba-convert and the file conversion all convert through it.

namespace korimba {

// Heights convert only between GDA94 and GDA2020 ellipsoidal and AHD heights, through the
// AUSGeoid grid files.
struct HeightRequest {
    bool enabled = false;
    HeightType input = HeightType::EllipsoidalHeight;
    HeightType output = HeightType::EllipsoidalHeight;
    bool useAusGeoid98 = false;  // for GDA94, instead of AUSGeoid09
    // The geoid looked up at the point's GDA2020 position for the input and the output side
    // alike (the file conversion's rule), instead of at the input and the output position.
    bool atGda2020Position = false;
};

// Everything a conversion needs besides the point.
struct ConversionSettings {
    DatumId inputDatum = DatumId::GDA94;
    DatumId outputDatum = DatumId::GDA94;
    int zone = 56;  // one zone for the input and the output grid
    Hemisphere hemisphere = Hemisphere::Southern;
    int isgSubZone = 1;
    int angZone = 8;
    HelmertParams angParams;
    double epoch = 2000.0;  // decimal year, for the WGS84 steps
    ItrfSet itrf = ItrfSet::Itrf2000;
    bool allowGridShift = false;  // try the NTv2 grid files first
    HeightRequest heights;
    int eastNorthDecimals = 0;  // the user's choice, before the rule below raises it
    int latLonDecimals = 7;
};

// What a caller reads of a conversion besides the output position, the height, the output
// decimals and the route, each computed only when asked for: the window shows every
// representation, korimba-convert and the file conversion write the output position or its
// easting and northing, never the rounded forms.
struct ConversionRequest {
    bool outputGrid = false;  // ConvertedPoint::grid: the output datum's grid in the zone
    bool rounded = false;     // ConvertedPoint::rounded, with the output grid it rounds
};

// Everything the window shows.
constexpr ConversionRequest kWindowRequest{true, true};

// How the pipeline holds the geoid grid: read on demand for each lookup (one conversion in the
// window), or kept for a whole run of conversions (a file, korimba-convert's input).
enum class GeoidUse { EachLookup, KeptForRun };

// The output in the form the window shows it: eastings and northings rounded to the output
// decimals, seconds to half the lat/lon decimals, minutes and decimal degrees to the lat/lon
// decimals, the height to the output decimals. Minutes of the degrees-minutes form come from
// the seconds before rounding.
struct RoundedOutput {
    GridPoint grid;
    DegreesParts latitude;  // seconds rounded, carried into minutes and degrees
    DegreesParts longitude;
    DegreesMinutes latitudeDm;  // degrees-minutes form, minutes rounded and carried
    DegreesMinutes longitudeDm;
    double latitudeMinutes = 0.0;  // the minutes of the degrees-minutes form
    double longitudeMinutes = 0.0;
    double decimalLatitude = 0.0;
    double decimalLongitude = 0.0;
    double height = 0.0;
};

struct ConvertedPoint {
    GeoPoint position;  // on the output datum, degrees, unrounded
    // In the output datum's grid, unrounded; not a number unless the request asked for it.
    GridPoint grid;
    double height = 0.0;  // input height plus the correction, metres, unrounded
    double heightCorrection = 0.0;
    // The geoid could not answer for a height that needed it (a missing or damaged file, or a
    // point outside the grid): height and heightCorrection then mean nothing.
    bool heightFailed = false;
    // ... because the geoid file is missing or damaged (a run that needs it cannot go on), as
    // against a point outside the grid.
    bool heightFileFailed = false;
    bool gridUsed = false;      // an NTv2 grid file moved the position
    int eastNorthDecimals = 0;  // the output decimals after the rule
    bool regular = true;        // false outside the region of the Australian datums
    Route route;
    RoundedOutput rounded;  // as the window shows it; all zero unless the request asked for it
};

// The projection of a datum in the settings' zone, hemisphere, ANG zone and ISG sub-zone.
GridProjection projectionOf(const ConversionSettings& settings, DatumId datum);

// The route options of the settings: the ANG parameters, the epoch and ITRF set of the WGS84
// steps, and whether grid shifts are tried.
RouteOptions routeOptionsOf(const ConversionSettings& settings);

// The output decimals rule: below two decimals, eastings and northings get two when a grid file
// was used or the pair is time dependent (GDA94 or GDA2020 with WGS84).
int outputEastNorthDecimals(const ConversionSettings& settings, bool gridUsed);

// The route in words: "AGD66 -> GDA94: NTv2 grid AGD66_Australia.gsb", or "GDA94 -> WGS84:
// 14-parameter Helmert (ITRF2000) at epoch 2026.50"; the steps joined by "; ".
std::string describeRoute(const Route& route);
// The same, each grid file with the folder it was read from: "AGD66 -> GDA94: NTv2 grid
// AGD66_Australia.gsb in /usr/share/korimba/" (korimba-convert's --verbose).
std::string describeRoute(const Route& route, const GridFolders& folders);

class ConversionPipeline {
  public:
    // shifter (grid shifts) and geoid (heights) may be null when not needed; request says what
    // every conversion computes besides the position and the height.
    ConversionPipeline(GridShifter* shifter, GeoidGrids* geoid, GeoidUse geoidUse,
                       ConversionRequest request);

    // Converts a position (degrees, on the input datum) and its height (metres). heightPosition,
    // when given, is where the geoid is looked up on the input datum instead of the position
    // (the window looks it up at its rounded input fields).
    ConvertedPoint convert(const ConversionSettings& settings, const GeoPoint& position,
                           double inputHeight,
                           const std::optional<GeoPoint>& heightPosition = std::nullopt);

  private:
    // The route of a point of the region, planned once for each region while the settings'
    // datums and route options stay the same (a run converts many points with one plan).
    const RoutePlan& planFor(const ConversionSettings& settings, const TransformOptions& options,
                             const RouteRegion& region);

    GridShifter* shifter_;
    GeoidGrids* geoid_;
    GeoidUse geoidUse_;
    ConversionRequest request_;
    bool firstLookup_ = true;
    // The plans by region (New Zealand, outside), and the settings they were made for.
    RoutePlan plans_[2][2];
    bool planned_[2][2] = {};
    ConversionSettings plannedFor_;
};

}  // namespace korimba
