#pragma once

#include <array>

#include "geodesy/datums.h"
#include "geodesy/itrf.h"

// The route of a datum transformation as data: the legs that move a position from one datum to
// another, with GDA94 as the hub. Each leg names its method and what the method needs: the grid
// file and its direction for an NTv2 grid shift, the ITRF set and its epoch for the time-
// dependent steps, the ANG step by the user's parameters. Converting a point follows the plan,
// and so do the PROJ pipeline written for a conversion, the list of grid files a run needs and
// the grid shifts of a file made a block at a time.
//
// The chains: AGD66 (and ISG, on the same datum) and AGD84 to GDA94 by the published
// seven-parameter sets or the NTv2 grids; GDA2020 to GDA94 by its seven-parameter set or grid;
// WGS84 to GDA94 by the time-dependent ITRF sets at the epoch; ANG by the user's parameters;
// NZGD49 to NZGD2000 by its seven-parameter set. Points east of 160 and south of 30 degrees
// are taken to lie on the New Zealand datums; outside the region of the Australian datums a
// constant shift (or none) applies.

namespace korimba {

// The constant shift used outside the region of the Australian datums (5.2" and 4.7").
constexpr double kOutsideRegionLatitudeShift = 5.2 / 3600.0;
constexpr double kOutsideRegionLongitudeShift = 4.7 / 3600.0;

// How one step of a route moves the position.
enum class RouteMethod {
    GridShift,             // an NTv2 grid file
    Helmert,               // a fixed published seven-parameter set
    TimeDependentHelmert,  // an ITRF set evaluated at the epoch (fourteen parameters)
    AngHelmert,            // the user's seven ANG parameters
    AngMolodensky,         // the user's three ANG parameters, abridged Molodensky
    OutsideRegionShift,    // the constant shift outside the region
    Unchanged,             // no transformation: the same datum, or a pair without a chain
};

// The three grid files of the shifts.
enum class ShiftGrid { Agd66, Agd84, Gda2020 };

// One leg of a route.
struct RouteStep {
    DatumId from = DatumId::GDA94;
    DatumId to = DatumId::GDA94;
    RouteMethod method = RouteMethod::Unchanged;
    ShiftGrid grid = ShiftGrid::Agd66;  // GridShift only
    // GridShift only: run against the grid's own direction (towards the AGD datum, or from
    // GDA2020 to GDA94).
    bool inverse = false;
    // GridShift only: the datums the grid shifter is asked to shift between. ISG next to WGS84
    // is asked as AGD66; elsewhere these are from and to.
    DatumId shiftFrom = DatumId::GDA94;
    DatumId shiftTo = DatumId::GDA94;
    ItrfSet itrf = ItrfSet::Itrf2000;  // TimeDependentHelmert only
    double epoch = 0.0;                // TimeDependentHelmert only, decimal year
};

// The steps of one transformation, at most one to the hub and one from it (two grid shifts
// through GDA94 at the most).
struct Route {
    std::array<RouteStep, 2> steps{};
    int count = 0;
    void add(const RouteStep& step) {
        if (count < static_cast<int>(steps.size()))
            steps[count++] = step;
    }
};

// What the route of a point depends on besides its datums.
struct RouteRegion {
    // South of 30 degrees south and east of 160 degrees east: the Australian datums are taken
    // for the New Zealand ones there (AGD66, AGD84 and ISG for NZGD49, GDA94 and WGS84 for
    // NZGD2000).
    bool newZealand = false;
    // North of the equator, west of 0 degrees, from 180 degrees east, or past the south pole:
    // outside the region of the Australian datums.
    bool outside = false;
};

// The region of a position (degrees) on its input datum.
RouteRegion routeRegionOf(const GeoPoint& position);

// What the route depends on besides the datums and the region.
struct RouteOptions {
    HelmertParams angParams;  // the Australian National Grid parameters
    double epoch = 2000.0;    // decimal year, for the WGS84 steps
    ItrfSet itrf = ItrfSet::Itrf2000;
    bool allowGridShift = false;  // try the grid shifts first
};

// The legs of a transformation.
struct RoutePlan {
    // With grid shifts allowed, the grid shifts tried first, at any position, each from where
    // the one before took the point: when every one of them shifts it, they are the route; when
    // one cannot, the legs below run from the start.
    Route grids;
    // The route otherwise, each leg from where the one before took the point. A grid shift among
    // them (the AGD leg next to WGS84) falls back to its formula leg where its grid cannot shift
    // the point.
    Route legs;
    bool regular = true;  // false when the outside-region rule makes the legs
};

RoutePlan planRoute(DatumId from, DatumId to, const RouteOptions& options,
                    const RouteRegion& region);

// The formula leg that a grid shift among a plan's legs falls back to: the seven-parameter set
// between the same datums.
RouteStep formulaFallback(const RouteStep& gridStep);

// Moves a position (degrees) by one leg that is not a grid shift.
GeoPoint applyFormulaStep(const RouteStep& step, const GeoPoint& position,
                          const HelmertParams& angParams);

// Two datums that are one: the same, or AGD66 and ISG (ISG lies on AGD66, with its own grid
// only).
bool sameDatum(DatumId a, DatumId b);

}  // namespace korimba
