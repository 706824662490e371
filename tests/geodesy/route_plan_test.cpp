/*
 * Checks how a pair of datums becomes the planned steps of a conversion, without converting a
 * coordinate. A table of cases goes through planRoute, whose result holds two routes: plan.grids,
 * a chain of grid shifts alone, and plan.legs, where a grid shift may stand beside formula steps.
 * The cases state their expected legs through small builder functions, and expectRoute compares
 * them with the plan step by step. The remaining tests cover the formula that replaces a grid
 * step, the region found from a position, and the rule by which two datums count as one.
 */
#include "geodesy/route_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodesy/helmert.h"

namespace korimba {
namespace {

using D = DatumId;
using M = RouteMethod;
using G = ShiftGrid;

// A leg as the plan must give it. Only the fields its method reads are compared.
struct Leg {
    D from;
    D to;
    M method;
    G grid = G::Agd66;
    bool inverse = false;
    // The datums asked of the shifter, which can differ from the leg's own. In ISG to WGS84 the
    // first leg runs from ISG to GDA94, but its shift is asked from AGD66 to GDA94.
    D shiftFrom = D::GDA94;
    D shiftTo = D::GDA94;
    ItrfSet itrf = ItrfSet::Itrf2000;
    double epoch = 0.0;
};

// The three values fill the first members of the aggregate and the rest keep their defaults, so
// from, to and method must stay first and in this order in Leg.
Leg formula(D from, D to, M method) {
    return {from, to, method};
}
Leg helmert(D from, D to) {
    return formula(from, to, M::Helmert);
}
Leg unchanged(D from, D to) {
    return formula(from, to, M::Unchanged);
}
// Needed where the shifter is asked for other datums than the leg joins; the shorter overload
// passes the leg's own datums twice.
Leg shift(D from, D to, G grid, bool inverse, D shiftFrom, D shiftTo) {
    Leg l = formula(from, to, M::GridShift);
    l.grid = grid;
    l.inverse = inverse;
    l.shiftFrom = shiftFrom;
    l.shiftTo = shiftTo;
    return l;
}
// A grid shift asked of the shifter between the leg's own datums.
Leg shift(D from, D to, G grid, bool inverse) {
    return shift(from, to, grid, inverse, from, to);
}
// The datums are not compared with the set here: the same set and epoch serve both directions,
// GDA94 to WGS84 and WGS84 to GDA94.
Leg itrf(D from, D to, ItrfSet set, double epoch) {
    Leg l = formula(from, to, M::TimeDependentHelmert);
    l.itrf = set;
    l.epoch = epoch;
    return l;
}

void expectRoute(const Route& route, const std::vector<Leg>& expected, const char* which) {
    SCOPED_TRACE(which);
    // The counts must agree before the loop, which indexes expected by route.count. A failed
    // ASSERT leaves only this function, so the calling test still checks its other route and the
    // rows after it.
    ASSERT_EQ(route.count, static_cast<int>(expected.size()));
    for (int i = 0; i < route.count; ++i) {
        SCOPED_TRACE("leg " + std::to_string(i));
        const RouteStep& s = route.steps[i];
        const Leg& e = expected[i];
        EXPECT_EQ(s.from, e.from);
        EXPECT_EQ(s.to, e.to);
        EXPECT_EQ(s.method, e.method);
        // For other methods the grid fields of a Leg are mere defaults, so comparing them would
        // tie the test to values that mean nothing for the step.
        if (e.method == M::GridShift) {
            EXPECT_EQ(s.grid, e.grid);
            EXPECT_EQ(s.inverse, e.inverse);
            EXPECT_EQ(s.shiftFrom, e.shiftFrom);
            EXPECT_EQ(s.shiftTo, e.shiftTo);
        }
        if (e.method == M::TimeDependentHelmert) {
            EXPECT_EQ(s.itrf, e.itrf);
            // Compared exactly: the epoch should pass through the plan without arithmetic, and
            // 2021.5 has an exact binary form.
            EXPECT_EQ(s.epoch, e.epoch);
        }
    }
}

const HelmertParams kAng7{-117.763, -51.51, 139.061, -0.292, -0.443, -0.277, -0.191};
// The last four values are zero, and that is what separates the two sets in the table: rows with
// this one expect AngMolodensky, rows with kAng7 that involve ANG expect AngHelmert.
const HelmertParams kAng3{-133.0, -48.0, 148.0, 0.0, 0.0, 0.0, 0.0};
constexpr double kEpoch = 2021.5;

enum class Where { Inside, NewZealand, Outside };

// Inside clears both flags. This helper cannot set both at once, though a position can:
// routeRegionOf gives both for 35 south, 180 east.
RouteRegion regionOf(Where w) {
    RouteRegion r;
    r.newZealand = w == Where::NewZealand;
    r.outside = w == Where::Outside;
    return r;
}

// Every kind of route: grid shifts allowed or not, inside the region, in the New Zealand corner
// and outside, the WGS84 legs with their set and epoch, ANG by seven and by three parameters,
// ISG on AGD66, and the same datum.
TEST(PlanRoute, LegsOfEveryKindOfPair) {
    struct Case {
        const char* what;
        D from;
        D to;
        bool grids;
        Where where;
        ItrfSet set;
        HelmertParams ang;
        // Expected plan.grids. It is empty where grids are not allowed or no chain of grids alone
        // joins the pair. A row can still have a grid shift in legs: WGS84 to AGD84 has no grid
        // chain, yet its second leg is a shift on the AGD84 grid.
        std::vector<Leg> gridLegs;
        // Expected plan.legs, present in every row. Where gridLegs is filled these legs are
        // formulas only, for example two Helmert steps through GDA94 for AGD84 to GDA2020.
        std::vector<Leg> legs;
        // False in the rows outside the region whose two datums differ, even when the leg is
        // Unchanged; the same datum stays regular there.
        bool regular;
    };
    constexpr ItrfSet k2000 = ItrfSet::Itrf2000;
    constexpr ItrfSet k2008 = ItrfSet::Itrf2008;
    constexpr Where in = Where::Inside;
    // One row a case.
    // clang-format off
    const std::vector<Case> cases = {
        {"AGD66 to GDA94 by formula", D::AGD66, D::GDA94, false, in, k2000, kAng7,
         {}, {helmert(D::AGD66, D::GDA94)}, true},
        {"AGD66 to GDA94, its grid first", D::AGD66, D::GDA94, true, in, k2000, kAng7,
         {shift(D::AGD66, D::GDA94, G::Agd66, false)}, {helmert(D::AGD66, D::GDA94)}, true},
        {"ISG is shifted on the AGD66 grid, asked as ISG", D::ISG, D::GDA94, true, in, k2000,
         kAng7, {shift(D::ISG, D::GDA94, G::Agd66, false)}, {helmert(D::ISG, D::GDA94)}, true},
        {"GDA94 to AGD84 runs its grid inverse", D::GDA94, D::AGD84, true, in, k2000, kAng7,
         {shift(D::GDA94, D::AGD84, G::Agd84, true)}, {helmert(D::GDA94, D::AGD84)}, true},
        {"GDA94 to GDA2020 on its grid forward", D::GDA94, D::GDA2020, true, in, k2000, kAng7,
         {shift(D::GDA94, D::GDA2020, G::Gda2020, false)}, {helmert(D::GDA94, D::GDA2020)}, true},
        {"AGD84 to GDA2020 through two grids", D::AGD84, D::GDA2020, true, in, k2000, kAng7,
         {shift(D::AGD84, D::GDA94, G::Agd84, false),
          shift(D::GDA94, D::GDA2020, G::Gda2020, false)},
         {helmert(D::AGD84, D::GDA94), helmert(D::GDA94, D::GDA2020)}, true},
        {"GDA2020 to ISG through two grids inverse", D::GDA2020, D::ISG, true, in, k2000, kAng7,
         {shift(D::GDA2020, D::GDA94, G::Gda2020, true), shift(D::GDA94, D::ISG, G::Agd66, true)},
         {helmert(D::GDA2020, D::GDA94), helmert(D::GDA94, D::ISG)}, true},
        {"AGD66 to AGD84 has no grid chain", D::AGD66, D::AGD84, true, in, k2000, kAng7,
         {}, {helmert(D::AGD66, D::GDA94), helmert(D::GDA94, D::AGD84)}, true},
        {"ISG to WGS84: the AGD66 grid asked as AGD66, then ITRF2008", D::ISG, D::WGS84, true, in,
         k2008, kAng7, {},
         {shift(D::ISG, D::GDA94, G::Agd66, false, D::AGD66, D::GDA94),
          itrf(D::GDA94, D::WGS84, k2008, kEpoch)},
         true},
        {"WGS84 to AGD84: ITRF2000, then the AGD84 grid inverse", D::WGS84, D::AGD84, true, in,
         k2000, kAng7, {},
         {itrf(D::WGS84, D::GDA94, k2000, kEpoch), shift(D::GDA94, D::AGD84, G::Agd84, true)},
         true},
        {"WGS84 to ISG shifts to AGD66", D::WGS84, D::ISG, true, in, k2000, kAng7, {},
         {itrf(D::WGS84, D::GDA94, k2000, kEpoch),
          shift(D::GDA94, D::ISG, G::Agd66, true, D::GDA94, D::AGD66)},
         true},
        {"AGD66 to WGS84 by formula", D::AGD66, D::WGS84, false, in, k2008, kAng7, {},
         {helmert(D::AGD66, D::GDA94), itrf(D::GDA94, D::WGS84, k2008, kEpoch)}, true},
        {"GDA2020 to WGS84 never by grid", D::GDA2020, D::WGS84, true, in, k2000, kAng7, {},
         {helmert(D::GDA2020, D::GDA94), itrf(D::GDA94, D::WGS84, k2000, kEpoch)}, true},
        {"ANG by seven parameters", D::GDA94, D::ANG, true, in, k2000, kAng7, {},
         {formula(D::GDA94, D::ANG, M::AngHelmert)}, true},
        {"ANG by three parameters", D::ANG, D::GDA2020, false, in, k2000, kAng3, {},
         {formula(D::ANG, D::GDA94, M::AngMolodensky), helmert(D::GDA94, D::GDA2020)}, true},
        {"ANG to WGS84", D::ANG, D::WGS84, false, in, k2000, kAng3, {},
         {formula(D::ANG, D::GDA94, M::AngMolodensky), itrf(D::GDA94, D::WGS84, k2000, kEpoch)},
         true},
        {"AGD66 and ISG are one datum", D::AGD66, D::ISG, true, in, k2000, kAng7, {},
         {unchanged(D::AGD66, D::ISG)}, true},
        {"the same datum", D::WGS84, D::WGS84, true, in, k2000, kAng7, {},
         {unchanged(D::WGS84, D::WGS84)}, true},
        {"the New Zealand datums", D::NZGD49, D::NZGD2000, true, Where::NewZealand, k2000, kAng7,
         {}, {helmert(D::NZGD49, D::NZGD2000)}, true},
        {"an Australian datum with a New Zealand one has no chain", D::GDA94, D::NZGD2000, true,
         in, k2000, kAng7, {}, {unchanged(D::GDA94, D::NZGD2000)}, true},
        {"AGD66 to GDA94 in New Zealand runs as NZGD49 to NZGD2000; its grid is still tried",
         D::AGD66, D::GDA94, true, Where::NewZealand, k2000, kAng7,
         {shift(D::AGD66, D::GDA94, G::Agd66, false)}, {helmert(D::NZGD49, D::NZGD2000)}, true},
        {"WGS84 to NZGD2000 in New Zealand is one datum", D::WGS84, D::NZGD2000, false,
         Where::NewZealand, k2000, kAng7, {}, {unchanged(D::WGS84, D::NZGD2000)}, true},
        {"GDA2020 stays itself in New Zealand: no chain to NZGD2000", D::GDA2020, D::AGD84, false,
         Where::NewZealand, k2000, kAng7, {}, {unchanged(D::GDA2020, D::NZGD49)}, true},
        {"outside the region, AGD to WGS84 by the constant shift", D::AGD66, D::WGS84, true,
         Where::Outside, k2000, kAng7, {}, {formula(D::AGD66, D::WGS84, M::OutsideRegionShift)},
         false},
        {"outside the region, GDA94 to AGD84: its grid first, then the shift", D::GDA94, D::AGD84,
         true, Where::Outside, k2000, kAng7, {shift(D::GDA94, D::AGD84, G::Agd84, true)},
         {formula(D::GDA94, D::AGD84, M::OutsideRegionShift)}, false},
        {"outside the region, any other pair is unchanged", D::GDA94, D::GDA2020, false,
         Where::Outside, k2000, kAng7, {}, {unchanged(D::GDA94, D::GDA2020)}, false},
        {"outside the region, the same datum is regular", D::AGD84, D::AGD84, false,
         Where::Outside, k2000, kAng7, {}, {unchanged(D::AGD84, D::AGD84)}, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each row, so no option carries over from the row before.
        RouteOptions o;
        o.angParams = c.ang;
        o.epoch = kEpoch;
        o.itrf = c.set;
        o.allowGridShift = c.grids;
        // The region is passed in as flags rather than worked out from a position, so a row tests
        // the planning alone. The two routes may name different datums: for AGD66 to GDA94 in the
        // New Zealand corner, the grid route keeps that pair while the legs run from NZGD49 to
        // NZGD2000.
        const RoutePlan plan = planRoute(c.from, c.to, o, regionOf(c.where));
        expectRoute(plan.grids, c.gridLegs, "grid shifts tried first");
        expectRoute(plan.legs, c.legs, "legs");
        EXPECT_EQ(plan.regular, c.regular);
    }
}

// A grid leg falls back to the seven-parameter set between the same datums.
TEST(PlanRoute, GridLegsFallBackToTheirFormula) {
    RouteOptions o;
    o.allowGridShift = true;
    // These pairs put grid steps in both routes. By the table above, the first two have one each
    // in plan.legs, and AGD84 to GDA2020 has two in plan.grids, so four steps reach the fallback.
    for (auto [from, to] : {std::pair{D::ISG, D::WGS84}, std::pair{D::WGS84, D::AGD84},
                            std::pair{D::AGD84, D::GDA2020}}) {
        const RoutePlan plan = planRoute(from, to, o, RouteRegion{});
        for (const Route* route : {&plan.grids, &plan.legs}) {
            for (int i = 0; i < route->count; ++i) {
                const RouteStep& s = route->steps[i];
                // Formula legs, such as GDA94 to WGS84, have no grid to fall back from.
                if (s.method != M::GridShift) {
                    continue;
                }
                const RouteStep f = formulaFallback(s);
                EXPECT_EQ(f.method, M::Helmert);
                // The fallback must keep the leg's own datums, not those asked of the shifter: the
                // ISG leg asked as AGD66 still falls back from ISG. Otherwise it would no longer
                // join up with its neighbours in the route.
                EXPECT_EQ(f.from, s.from);
                EXPECT_EQ(f.to, s.to);
            }
        }
    }
}

// The region of a position: the New Zealand corner and the outside of the Australian datums,
// each with its edges.
TEST(RouteRegionOf, CornerAndOutsideWithTheirEdges) {
    struct Case {
        GeoPoint at;
        bool newZealand;
        bool outside;
    };
    // Latitude comes first in each position. The rows fix which edges belong to the region: the
    // equator, 90 south and longitude 0 are inside, while 180 is outside. The steps of 1e-9
    // degrees fall just past an edge, so a swap of < and <= on either side shows. The two flags
    // are independent, and the row at 180 sets both.
    const Case cases[] = {
        {{-33.9, 151.2}, false, false}, {{-41.0, 174.0}, true, false},
        {{-30.0, 174.0}, false, false},  // exactly 30 south is not the corner
        {{-41.0, 160.0}, false, false},  // nor exactly 160 east
        {{0.0, 147.0}, false, false},    // the equator is inside
        {{1e-9, 147.0}, false, true},   {{-35.0, 0.0}, false, false},
        {{-35.0, -1e-9}, false, true},  {{-35.0, 180.0}, true, true},  // 180 is outside
        {{-90.0, 147.0}, false, false}, {{-90.5, 147.0}, false, true},
    };
    for (const Case& c : cases) {
        // std::to_string writes six decimals, so the row at 1e-9 north is traced as 0.000000, like
        // the equator row; the expected flags tell them apart.
        SCOPED_TRACE(std::to_string(c.at.latitude) + " " + std::to_string(c.at.longitude));
        const RouteRegion r = routeRegionOf(c.at);
        EXPECT_EQ(r.newZealand, c.newZealand);
        EXPECT_EQ(r.outside, c.outside);
    }
}

// Equality is tested in both argument orders, since a route may start or end at ISG. AGD66 and
// AGD84 must stay apart because they have separate grids, and GDA94 and WGS84 because a
// time-dependent step joins them.
TEST(SameDatum, Agd66AndIsgAreOne) {
    EXPECT_TRUE(sameDatum(D::AGD66, D::ISG));
    EXPECT_TRUE(sameDatum(D::ISG, D::AGD66));
    EXPECT_TRUE(sameDatum(D::NZGD49, D::NZGD49));
    EXPECT_FALSE(sameDatum(D::AGD66, D::AGD84));
    EXPECT_FALSE(sameDatum(D::GDA94, D::WGS84));
}

}  // namespace
}  // namespace korimba
