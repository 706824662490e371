/*
 * Turns a typed pair into a position with a fault code, and range-checks coordinate pairs. Both
 * inputPosition() forms go through positionOf() and then faultOf(); the one taking settings may
 * read the pair a second time in the zone its longitude falls in.
 */
#include "conversion/point_input.h"

#include <cmath>

#include "geodesy/utm.h"

namespace korimba {

namespace {

bool within(double value, double limit) {
    return value >= -limit && value <= limit;  // false for NaN
}

bool finite(const GeoPoint& p) {
    return std::isfinite(p.latitude) && std::isfinite(p.longitude);
}

// The checks of one reading of the typed values.
PositionFault faultOf(const TypedPoint& typed, const GeoPoint& p, bool& latitudeBeyond) {
    // Finiteness comes first, so an infinite latitude is NotFinite rather than beyond the poles.
    // latitudeBeyond is written only for NoPosition, and if both coordinates are out of range the
    // latitude is the one reported.
    if (!std::isfinite(typed.first) || !std::isfinite(typed.second) || !finite(p)) {
        return PositionFault::NotFinite;
    }
    if (typed.grid && !isPosition(p)) {
        latitudeBeyond = std::fabs(p.latitude) > 90.0;
        return PositionFault::NoPosition;
    }
    return PositionFault::None;
}

}  // namespace

bool isPosition(const GeoPoint& p) {
    return finite(p) && std::fabs(p.latitude) <= 90.0 && std::fabs(p.longitude) <= 180.0;
}

GeoPoint positionOf(const GridProjection& inputProjection, const TypedPoint& typed) {
    if (typed.grid) {
        return gridToGeo(inputProjection, typed.first, typed.second);
    }
    return {typed.first, typed.second};
}

InputPosition inputPosition(const ConversionSettings& settings, const TypedPoint& typed,
                            ZoneRule rule) {
    InputPosition out;
    ConversionSettings s = settings;
    // Captures s by reference, so a call after s.zone changes projects the same values in the new
    // zone.
    auto read = [&] {
        out.zone = s.zone;
        out.position = positionOf(projectionOf(s, s.inputDatum), typed);
        out.fault = faultOf(typed, out.position, out.latitudeBeyond);
        return out.ok();
    };
    if (!read()) {
        return out;
    }
    if (rule == ZoneRule::FollowLongitude && s.inputDatum != DatumId::ANG) {
        const int zone = utmZoneForLongitude(out.position.longitude);
        if (zone != s.zone) {
            s.zone = zone;
            if (typed.grid) {
                // The result can be ignored because out already holds any fault of this second
                // reading.
                read();
            } else {
                // Latitude and longitude do not depend on the zone: with zone 55 set, longitude
                // 151 only changes the recorded zone to 56.
                out.zone = zone;
            }
        }
    }
    return out;
}

InputPosition inputPosition(const GridProjection& inputProjection, int zone,
                            const TypedPoint& typed) {
    InputPosition out;
    out.zone = zone;
    out.position = positionOf(inputProjection, typed);
    out.fault = faultOf(typed, out.position, out.latitudeBeyond);
    return out;
}

bool withinCoordinateLimits(bool geographic, double x, double y) {
    // Here x is the longitude and y the latitude, the reverse of TypedPoint's order. The limits
    // themselves are accepted.
    if (geographic) {
        return within(y, 90.0) && within(x, 180.0);
    }
    return within(x, kGridLimit) && within(y, kGridLimit);
}

}  // namespace korimba
