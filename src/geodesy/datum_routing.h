#pragma once

#include <cstddef>

#include "geodesy/datums.h"
#include "geodesy/itrf.h"
#include "geodesy/route_plan.h"

// Datum routing: a position moved from one datum to another along the route that planRoute gives
// for its region (see route_plan.h), with the route it took.

namespace korimba {

// NTv2 grid shifts between the Australian datums, supplied from outside the core (they read
// grid files). Each returns true and writes the output and sets gridUsed to 1 on success, and
// writes nothing on failure.
class GridShifter {
  public:
    virtual ~GridShifter() = default;
    // AGD66 (and ISG) or AGD84 against GDA94, either way.
    virtual bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                                   DatumId to, int& gridUsed) = 0;
    // GDA94 against GDA2020, either way.
    virtual bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out,
                                       DatumId from, DatumId to, int& gridUsed) = 0;
    // One of the two shifts (agdShift: the AGD one) for many points at once, each as the one-
    // point form would shift it: latitudes and longitudes in degrees, moved in place where the
    // shift succeeds, with shifted[i] set to 1 there and to 0 where it fails (that point is left
    // as it was). By default one point at a time through the two above.
    virtual void applyGridShifts(bool agdShift, DatumId from, DatumId to, double* latitudes,
                                 double* longitudes, unsigned char* shifted, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            GeoPoint out;
            int used = 0;
            const bool ok =
                agdShift ? applyAgdGridShift(latitudes[i], longitudes[i], out, from, to, used)
                         : applyGda2020GridShift(latitudes[i], longitudes[i], out, from, to, used);
            shifted[i] = ok ? 1 : 0;
            if (ok) {
                latitudes[i] = out.latitude;
                longitudes[i] = out.longitude;
            }
        }
    }
};

// What the routing is given besides the position and the two datums: the route's options, and
// the grid shifter that the grid legs ask (without one, the formulas).
struct TransformOptions : RouteOptions {
    GridShifter* shifter = nullptr;
};

struct DatumTransformResult {
    GeoPoint point;
    bool regular = true;    // false when the outside-region rule produced the result
    bool gridUsed = false;  // a grid shift file moved the position
    Route route;
};

// Moves a latitude and longitude (degrees) from one datum to another.
DatumTransformResult transformDatum(const GeoPoint& position, DatumId fromDatum, DatumId toDatum,
                                    const TransformOptions& options);

// The plan that transformDatum follows for a position of the region: grid shifts only where
// the options allow them and give a shifter.
RoutePlan transformPlan(DatumId fromDatum, DatumId toDatum, const TransformOptions& options,
                        const RouteRegion& region);

// Moves a position along the plan of its region (transformPlan), as transformDatum does: for a
// run of conversions that plans once for each region.
DatumTransformResult followPlan(const GeoPoint& position, const RoutePlan& plan,
                                const TransformOptions& options);

}  // namespace korimba
