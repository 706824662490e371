/*
 * Runs the grid legs of a planned route over a whole block of points, then answers the
 * conversion's single-point requests from the stored results. prepare fills one result set per
 * grid leg, and serve finds the set by grid, datums and selected index, passing anything unmatched
 * to the wrapped shifter. Since prepare clears the selection, select has to come after it, once
 * per point.
 */
#include "fileconv/block_shifter.h"

namespace korimba {

BlockShifter::BlockShifter(GridShifter& shifter, const ConversionSettings& s)
    : shifter_(shifter),
      angParams_(s.angParams),
      plan_(planRoute(s.inputDatum, s.outputDatum, routeOptionsOf(s), RouteRegion{})) {
    // Grid legs are numbered across both routes in this order; prepare walks them the same way, so
    // its running index meets the matching entry.
    for (const Route* route : {&plan_.grids, &plan_.legs}) {
        for (int k = 0; k < route->count; ++k) {
            if (route->steps[k].method == RouteMethod::GridShift) {
                legs_[legCount_++].step = route->steps[k];
            }
        }
    }
}

void BlockShifter::prepare(const std::vector<GeoPoint>& positions) {
    const std::size_t n = positions.size();
    selected_ = kNotAhead;
    int next = 0;  // the grid leg made next
    for (const Route* route : {&plan_.grids, &plan_.legs}) {
        // The grid shifts tried first are all or nothing; a grid leg among the legs falls back
        // to its formula.
        const bool chain = route == &plan_.grids;
        // Steps after the last grid leg are skipped, as no stored result depends on them: with
        // Helmert, grid, Helmert, last is 1 and the third step never runs.
        int last = -1;
        for (int k = 0; k < route->count; ++k) {
            if (route->steps[k].method == RouteMethod::GridShift) {
                last = k;
            }
        }
        if (last < 0) {
            continue;
        }
        at_.assign(positions.begin(), positions.end());
        reached_.assign(n, 1);
        for (int k = 0; k <= last; ++k) {
            const RouteStep& step = route->steps[k];
            if (step.method != RouteMethod::GridShift) {
                for (std::size_t i = 0; i < n; ++i) {
                    at_[i] = applyFormulaStep(step, at_[i], angParams_);
                }
                continue;
            }
            Leg& leg = legs_[next++];
            // Indices restart with each block, so an old mark could make a new point look already
            // served.
            leg.servedFor = kNotAhead;
            leg.latitudes.resize(n);
            leg.longitudes.resize(n);
            leg.shifted.assign(n, 0);
            for (std::size_t i = 0; i < n; ++i) {
                leg.latitudes[i] = at_[i].latitude;
                leg.longitudes[i] = at_[i].longitude;
            }
            shifter_.applyGridShifts(step.grid != ShiftGrid::Gda2020, step.shiftFrom, step.shiftTo,
                                     leg.latitudes.data(), leg.longitudes.data(),
                                     leg.shifted.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                // Tested first because the array call also covers points that dropped out. In a
                // chain of two grids, a point failing the first holds 0 there and 2 in the second.
                if (reached_[i] == 0) {
                    leg.shifted[i] = kNeverAsked;
                } else if (leg.shifted[i] != 0) {
                    at_[i] = {leg.latitudes[i], leg.longitudes[i]};
                } else if (chain) {
                    reached_[i] = 0;
                } else {
                    at_[i] = applyFormulaStep(formulaFallback(step), at_[i], angParams_);
                }
            }
        }
    }
}

bool BlockShifter::serve(bool agdShift, double latitude, double longitude, GeoPoint& out,
                         DatumId from, DatumId to, int& gridUsed) {
    const std::size_t j = selected_;
    for (int k = 0; k < legCount_ && j != kNotAhead; ++k) {
        Leg& leg = legs_[k];
        const RouteStep& s = leg.step;
        // Coordinates are not compared, so the selected index must be that of the point being
        // converted. A leg answers once per point, letting a repeated request reach a later leg
        // with the same grid and datums.
        if ((s.grid != ShiftGrid::Gda2020) != agdShift || s.shiftFrom != from || s.shiftTo != to ||
            j >= leg.shifted.size() || leg.shifted[j] == kNeverAsked || leg.servedFor == j) {
            continue;
        }
        leg.servedFor = j;
        // A stored failure is final: out and gridUsed stay untouched and the shifter is not asked
        // again.
        if (leg.shifted[j] == 0) {
            return false;
        }
        out = {leg.latitudes[j], leg.longitudes[j]};
        gridUsed = 1;
        return true;
    }
    return agdShift ? shifter_.applyAgdGridShift(latitude, longitude, out, from, to, gridUsed)
                    : shifter_.applyGda2020GridShift(latitude, longitude, out, from, to, gridUsed);
}

bool BlockShifter::applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                                     DatumId to, int& gridUsed) {
    return serve(true, latitude, longitude, out, from, to, gridUsed);
}

bool BlockShifter::applyGda2020GridShift(double latitude, double longitude, GeoPoint& out,
                                         DatumId from, DatumId to, int& gridUsed) {
    return serve(false, latitude, longitude, out, from, to, gridUsed);
}

}  // namespace korimba
