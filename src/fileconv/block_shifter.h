#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "conversion/pipeline.h"

// Grid shifts of a file's points made ahead, a block at a time, in one call of the shifter's
// array form for each grid leg of the conversion's route; the conversion of each point then
// finds its shifts waiting. The route is planned once for the file (inside the Australian
// region, where every grid leg lies): the first grid leg shifts the positions themselves, a
// later one where the legs before it took each point, as the conversion of that point takes it.
// The engine names the point it converts next; a request that was not made ahead goes to the
// shifter as it comes, so the results are those of the one-point form either way.

namespace korimba {

class BlockShifter : public GridShifter {
  public:
    // The index of a point that was not among the positions prepared.
    static constexpr std::size_t kNotAhead = static_cast<std::size_t>(-1);

    BlockShifter(GridShifter& shifter, const ConversionSettings& settings);

    // Whether the route has grid legs to make ahead.
    bool batches() const { return legCount_ > 0; }

    // Makes the grid legs of the positions ahead, in order.
    void prepare(const std::vector<GeoPoint>& positions);
    // The point converted next: its index among the positions prepared, or kNotAhead.
    void select(std::size_t index) { selected_ = index; }

    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override;
    bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                               DatumId to, int& gridUsed) override;

  private:
    // One grid leg made ahead: where each point went, and whether its grid shifted it (1), did
    // not (0), or the conversion never asks (2: an earlier grid of an all-or-nothing chain
    // failed there).
    struct Leg {
        RouteStep step;
        std::vector<double> latitudes;
        std::vector<double> longitudes;
        std::vector<unsigned char> shifted;
        std::size_t servedFor = kNotAhead;  // the point whose request it served last
    };
    static constexpr unsigned char kNeverAsked = 2;

    bool serve(bool agdShift, double latitude, double longitude, GeoPoint& out, DatumId from,
               DatumId to, int& gridUsed);

    GridShifter& shifter_;
    HelmertParams angParams_;
    RoutePlan plan_;
    std::array<Leg, 4> legs_;
    int legCount_ = 0;
    std::size_t selected_ = kNotAhead;
    // Where each point is before the leg made next, and whether the conversion reaches it.
    std::vector<GeoPoint> at_;
    std::vector<unsigned char> reached_;
};

}  // namespace korimba
