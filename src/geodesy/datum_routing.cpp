#include "geodesy/datum_routing.h"

namespace korimba {

namespace {

// Asks the shifter for the grid shift of a grid leg.
bool shiftByGrid(GridShifter& shifter, const RouteStep& step, const GeoPoint& p, GeoPoint& out,
                 int& gridUsed) {
    return step.grid == ShiftGrid::Gda2020
               ? shifter.applyGda2020GridShift(p.latitude, p.longitude, out, step.shiftFrom,
                                               step.shiftTo, gridUsed)
               : shifter.applyAgdGridShift(p.latitude, p.longitude, out, step.shiftFrom,
                                           step.shiftTo, gridUsed);
}

}  // namespace

RoutePlan transformPlan(DatumId fromDatum, DatumId toDatum, const TransformOptions& options,
                        const RouteRegion& region) {
    RouteOptions routeOptions = options;
    routeOptions.allowGridShift = options.allowGridShift && options.shifter != nullptr;
    return planRoute(fromDatum, toDatum, routeOptions, region);
}

DatumTransformResult transformDatum(const GeoPoint& position, DatumId fromDatum, DatumId toDatum,
                                    const TransformOptions& options) {
    return followPlan(position, transformPlan(fromDatum, toDatum, options, routeRegionOf(position)),
                      options);
}

DatumTransformResult followPlan(const GeoPoint& position, const RoutePlan& plan,
                                const TransformOptions& options) {
    GridShifter* shifter = options.allowGridShift ? options.shifter : nullptr;
    DatumTransformResult result;
    result.point = position;
    int gridUsed = 0;
    if (plan.grids.count > 0) {
        GeoPoint p = position;
        bool shifted = true;
        for (int i = 0; i < plan.grids.count && shifted; ++i) {
            shifted = shiftByGrid(*shifter, plan.grids.steps[i], p, p, gridUsed);
        }
        if (shifted) {
            result.point = p;
            result.gridUsed = true;
            result.route = plan.grids;
            return result;
        }
        // A first grid that shifted the point before the second failed still counts as a grid
        // used, though the legs then run from the start.
    }

    result.regular = plan.regular;
    for (int i = 0; i < plan.legs.count; ++i) {
        const RouteStep& step = plan.legs.steps[i];
        if (step.method == RouteMethod::GridShift) {
            GeoPoint out;
            if (shiftByGrid(*shifter, step, result.point, out, gridUsed)) {
                result.point = out;
                result.route.add(step);
                continue;
            }
            const RouteStep fallback = formulaFallback(step);
            result.point = applyFormulaStep(fallback, result.point, options.angParams);
            result.route.add(fallback);
            continue;
        }
        result.point = applyFormulaStep(step, result.point, options.angParams);
        result.route.add(step);
    }
    result.gridUsed = gridUsed != 0;
    return result;
}

}  // namespace korimba
