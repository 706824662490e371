#pragma once

#include "conversion/pipeline.h"
#include "geodesy/grid_projection.h"

// Typed values of one coordinate type to a position on the input datum: easting and northing
// through the input datum's projection in the zone (fixed, or following the longitude of the
// position they give), latitude and longitude as they are; and the checks that say a pair gives
// no position. The window, korimba-convert's standard input and the file conversion engine all
// take their input position here.

namespace korimba {

// The values the user typed: an easting and northing (grid units: metres, yards on ANG), or a
// latitude and longitude (degrees).
struct TypedPoint {
    bool grid = true;
    double first = 0.0;   // easting, or latitude
    double second = 0.0;  // northing, or longitude

    static TypedPoint eastingNorthing(double easting, double northing) {
        return {true, easting, northing};
    }
    static TypedPoint latitudeLongitude(double latitude, double longitude) {
        return {false, latitude, longitude};
    }
};

// The zone of an easting and northing: the one of the settings, or the UTM zone of the position
// they give, in which the same easting and northing are then read again (once). The ANG grid
// keeps its own zone whatever the rule.
enum class ZoneRule { Fixed, FollowLongitude };

enum class PositionFault {
    None,
    NotFinite,   // a typed value or the position is not finite
    NoPosition,  // the easting and northing give a latitude beyond the poles or a longitude
                 // beyond 180 degrees
};

struct InputPosition {
    GeoPoint position;  // degrees, on the input datum
    int zone = 0;       // the zone the position was read in
    PositionFault fault = PositionFault::None;
    // For NoPosition: the latitude lies beyond the poles (else the longitude beyond 180).
    bool latitudeBeyond = false;
    bool ok() const { return fault == PositionFault::None; }
};

// A pair that a latitude and longitude can be: finite, within the poles and +-180 degrees.
bool isPosition(const GeoPoint& p);

// The position of typed values through a projection made for the input datum, without checks.
GeoPoint positionOf(const GridProjection& inputProjection, const TypedPoint& typed);

// The position of typed values in the settings' input datum and zone, by the zone rule, with the
// checks: values or a position that are not finite, and an easting and northing that give no
// position, in the settings' zone or in the zone the rule moves to. A latitude and longitude are
// taken as typed (their range is the front end's check).
InputPosition inputPosition(const ConversionSettings& settings, const TypedPoint& typed,
                            ZoneRule rule);
// The same by the fixed zone rule, through the projection of the settings' input datum in
// their zone, made once for a run of conversions (projectionOf(settings, inputDatum)).
InputPosition inputPosition(const GridProjection& inputProjection, int zone,
                            const TypedPoint& typed);

// The range check of the coordinates of a converted file's line, input and output alike: a
// latitude y within 90 and a longitude x within 180 degrees, or an easting x and northing y
// within kGridLimit grid units either way. False for values that are not finite.
constexpr double kGridLimit = 20000000.0;
bool withinCoordinateLimits(bool geographic, double x, double y);

}  // namespace korimba
