/*
 * Checks which elementary transformations transformDatum chains for a pair of datums, when a grid
 * shift takes the place of a formula, and what the reported route says. Expected positions come
 * from running the library's own formulas one after another, so these tests catch a wrong choice
 * or order of steps, not a wrong formula. The chains in the routing table run through GDA94 as the
 * hub. Grid legs go to a fake shifter whose fixed step and call log make them recognisable in the
 * result. Special rules for equal datums, the New Zealand region and points outside the Australian
 * region have tests of their own.
 */
#include "geodesy/datum_routing.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "geodesy/ang_grid.h"
#include "geodesy/helmert.h"
#include "geodesy/itrf.h"
#include "geodesy/utm.h"

namespace korimba {
namespace {

using D = DatumId;
// Rotations and scale are zero, which keeps the ANG legs on the three-parameter route. The steps N
// and RN and the transform helper must share these values, or the exact comparisons below fail.
const HelmertParams kAng{-133.0, -48.0, 148.0, 0.0, 0.0, 0.0, 0.0};
// A decimal year, shared by W, RW and the transform helper for the time-dependent legs to and from
// WGS84.
constexpr double kEpoch = 2021.5;

// A grid shifter that moves every point by a fixed amount per call, records the calls, and fails
// on request.
class FakeShifter : public GridShifter {
  public:
    // One attempted shift: agd tells which of the two interface methods was called, from and to
    // are the codes exactly as passed in.
    struct Call {
        bool agd;
        DatumId from;
        DatumId to;
    };
    // Both overrides end in apply and differ only in the flag, so one list keeps the attempts of
    // both kinds in the order they were made.
    bool applyAgdGridShift(double lat, double lon, GeoPoint& out, DatumId from, DatumId to,
                           int& gridUsed) override {
        return apply(true, lat, lon, out, from, to, gridUsed);
    }
    bool applyGda2020GridShift(double lat, double lon, GeoPoint& out, DatumId from, DatumId to,
                               int& gridUsed) override {
        return apply(false, lat, lon, out, from, to, gridUsed);
    }
    // Separate switches let a two-leg chain lose just one of its legs.
    bool failAgd = false;
    bool fail2020 = false;
    std::vector<Call> calls;
    // In degrees. It is far larger than the 1e-12 tolerance used below, so the number of grid legs
    // can be read from the result: one moves the point by 0.001, two by 0.002.
    static constexpr double kStep = 0.001;

  private:
    bool apply(bool agd, double lat, double lon, GeoPoint& out, DatumId from, DatumId to,
               int& gridUsed) {
        // Logged before the failure check, so refused attempts are counted too.
        calls.push_back({agd, from, to});
        if (agd ? failAgd : fail2020) {
            // out and gridUsed stay untouched on failure; the caller has to go by the return
            // value.
            return false;
        }
        out = {lat + kStep, lon + kStep};
        gridUsed = 1;
        return true;
    }
};

using Step = std::function<GeoPoint(GeoPoint)>;
// Each step wraps one formula so that a chain is a plain list, applied from left to right. A
// leading R marks the opposite direction: R66 leads back from GDA94 to AGD66, RY from GDA2020 to
// GDA94.
const Step A66 = [](GeoPoint p) { return agd66ToGda94(p.latitude, p.longitude); };
const Step A84 = [](GeoPoint p) { return agd84ToGda94(p.latitude, p.longitude); };
const Step R66 = [](GeoPoint p) { return gda94ToAgd66(p.latitude, p.longitude); };
const Step R84 = [](GeoPoint p) { return gda94ToAgd84(p.latitude, p.longitude); };
const Step Y = [](GeoPoint p) { return gda94ToGda2020(p.latitude, p.longitude); };
const Step RY = [](GeoPoint p) { return gda2020ToGda94(p.latitude, p.longitude); };
// W and RW are tied to kItrf2000, matching the default set of the transform helper; a test of the
// other set has to call the formula itself.
const Step W = [](GeoPoint p) { return gda94ToWgs84(p.latitude, p.longitude, kEpoch, kItrf2000); };
const Step RW = [](GeoPoint p) { return wgs84ToGda94(p.latitude, p.longitude, kEpoch, kItrf2000); };
const Step N = [](GeoPoint p) { return angToGda94(p.latitude, p.longitude, kAng); };
const Step RN = [](GeoPoint p) { return gda94ToAng(p.latitude, p.longitude, kAng); };

// The transformation with the ANG parameters and epoch above; grid shifts are allowed, through
// shifter, when one is given.
DatumTransformResult transform(const GeoPoint& p, D from, D to, GridShifter* shifter = nullptr,
                               ItrfSet set = ItrfSet::Itrf2000, double epoch = kEpoch) {
    TransformOptions o;
    o.angParams = kAng;
    o.epoch = epoch;
    o.itrf = set;
    // Permission follows the pointer here, so passing no shifter means formulas only.
    o.allowGridShift = shifter != nullptr;
    o.shifter = shifter;
    return transformDatum(p, from, to, o);
}

// Every row of the formula routing, inside the Australian region.
TEST(TransformDatum, RoutingTableByFormula) {
    // An empty chain means that the point is expected back unchanged.
    struct Row {
        D from;
        D to;
        std::vector<Step> chain;
    };
    // The ISG rows repeat the AGD66 chains, as both use the same formulas. AGD66 to AGD84 has no
    // step of its own and goes A66 to GDA94, then R84 from there.
    const std::vector<Row> rows = {
        {D::AGD66, D::AGD84, {A66, R84}},
        {D::ISG, D::AGD84, {A66, R84}},
        {D::AGD66, D::GDA94, {A66}},
        {D::ISG, D::GDA94, {A66}},
        {D::AGD66, D::GDA2020, {A66, Y}},
        {D::ISG, D::GDA2020, {A66, Y}},
        {D::AGD66, D::ANG, {A66, RN}},
        {D::ISG, D::ANG, {A66, RN}},
        {D::AGD66, D::WGS84, {A66, W}},
        {D::ISG, D::WGS84, {A66, W}},
        {D::AGD84, D::AGD66, {A84, R66}},
        {D::AGD84, D::ISG, {A84, R66}},
        {D::AGD84, D::GDA94, {A84}},
        {D::AGD84, D::GDA2020, {A84, Y}},
        {D::AGD84, D::ANG, {A84, RN}},
        {D::AGD84, D::WGS84, {A84, W}},
        {D::GDA94, D::AGD66, {R66}},
        {D::GDA94, D::ISG, {R66}},
        {D::GDA94, D::AGD84, {R84}},
        {D::GDA94, D::GDA2020, {Y}},
        {D::GDA94, D::ANG, {RN}},
        {D::GDA94, D::WGS84, {W}},
        {D::GDA2020, D::AGD66, {RY, R66}},
        {D::GDA2020, D::ISG, {RY, R66}},
        {D::GDA2020, D::AGD84, {RY, R84}},
        {D::GDA2020, D::GDA94, {RY}},
        {D::GDA2020, D::ANG, {RY, RN}},
        {D::GDA2020, D::WGS84, {RY, W}},
        {D::ANG, D::AGD66, {N, R66}},
        {D::ANG, D::ISG, {N, R66}},
        {D::ANG, D::AGD84, {N, R84}},
        {D::ANG, D::GDA94, {N}},
        {D::ANG, D::GDA2020, {N, Y}},
        {D::ANG, D::WGS84, {N, W}},
        {D::WGS84, D::AGD66, {RW, R66}},
        {D::WGS84, D::ISG, {RW, R66}},
        {D::WGS84, D::AGD84, {RW, R84}},
        {D::WGS84, D::GDA94, {RW}},
        {D::WGS84, D::GDA2020, {RW, Y}},
        {D::WGS84, D::ANG, {RW, RN}},
        // No chain: the same datum, and Australian datums with New Zealand ones.
        {D::AGD66, D::ISG, {}},
        {D::ISG, D::AGD66, {}},
        {D::GDA94, D::NZGD2000, {}},
        {D::NZGD49, D::AGD66, {}},
        {D::WGS84, D::NZGD49, {}},
        {D::NZGD2000, D::GDA2020, {}},
    };
    // South of 30 S but west of 160 E, so the New Zealand rule stays out of play.
    const GeoPoint start{-33.86, 151.21};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(datumName(row.from)) + " -> " + datumName(row.to));
        GeoPoint expected = start;
        for (const Step& step : row.chain) {
            expected = step(expected);
        }
        const DatumTransformResult r = transform(start, row.from, row.to);
        // Pairs without a chain count as regular too; the flag does not say that the point moved.
        EXPECT_TRUE(r.regular);
        // Exact equality is meant: the same functions on the same doubles in the same order give
        // the same bits, while a swapped or additional step would normally show.
        EXPECT_EQ(r.point.latitude, expected.latitude);
        EXPECT_EQ(r.point.longitude, expected.longitude);
    }
}

TEST(TransformDatum, SameDatumAndNewZealandPairs) {
    // The casts rely on the datum codes running from 0 to kDatumCount - 1, so that a new datum is
    // covered without a change here.
    for (int d = 0; d < kDatumCount; ++d) {
        FakeShifter shifter;
        // The point lies outside the Australian region, yet the result must be regular and
        // unmoved: equal datums are settled before the region matters. The shifter is offered to
        // prove that it is not asked.
        const auto r = transform({12.3, -45.6}, static_cast<D>(d), static_cast<D>(d), &shifter);
        EXPECT_TRUE(r.regular);
        EXPECT_TRUE(shifter.calls.empty());
        EXPECT_EQ(r.point.latitude, 12.3);
        EXPECT_EQ(r.point.longitude, -45.6);
    }
    const GeoPoint nz{-41.0, 174.0};
    const GeoPoint forward = nzgdTransform(D::NZGD49, D::NZGD2000, nz);
    const auto r = transform(nz, D::NZGD49, D::NZGD2000);
    EXPECT_EQ(r.point.latitude, forward.latitude);
    const auto back = transform(nz, D::NZGD2000, D::NZGD49);
    EXPECT_EQ(back.point.latitude, nzgdTransform(D::NZGD2000, D::NZGD49, nz).latitude);
}

TEST(TransformDatum, NewZealandRegionRule) {
    // Meets both limits of the region, latitude below -30 and longitude above 160. The two
    // boundary points further down each meet one limit and sit exactly on the other.
    const GeoPoint nz{-41.0, 174.0};
    // AGD66 to GDA94 there runs as NZGD49 to NZGD2000.
    const auto asNz = transform(nz, D::AGD66, D::GDA94);
    // Both codes are replaced, AGD66 by NZGD49 and GDA94 by NZGD2000, before a formula is chosen.
    EXPECT_EQ(asNz.point.latitude, nzgdTransform(D::NZGD49, D::NZGD2000, nz).latitude);
    // WGS84 to NZGD2000 becomes NZGD2000 to NZGD2000; NZGD2000 to WGS84 likewise.
    for (auto [from, to] : {std::pair{D::WGS84, D::NZGD2000}, std::pair{D::NZGD2000, D::WGS84}}) {
        const auto r = transform(nz, from, to);
        // With both codes equal after the replacement, no time-dependent formula runs, so the
        // coordinates come back bit for bit.
        EXPECT_EQ(r.point.latitude, nz.latitude);
        EXPECT_EQ(r.point.longitude, nz.longitude);
    }
    // Exactly -30 or exactly 160 is not in the region: the Australian formula runs.
    for (const GeoPoint& p : {GeoPoint{-30.0, 174.0}, GeoPoint{-41.0, 160.0}}) {
        const auto r = transform(p, D::AGD66, D::GDA94);
        EXPECT_EQ(r.point.latitude, agd66ToGda94(p.latitude, p.longitude).latitude);
    }
}

TEST(TransformDatum, OutsideRegionConstantShifts) {
    struct Case {
        D from;
        D to;
        GeoPoint in;
        // Expected change in degrees, added to the input point.
        double dLat;
        double dLon;
    };
    const double a = kOutsideRegionLatitudeShift;
    const double b = kOutsideRegionLongitudeShift;
    // Going from AGD66 or ISG to GDA94 or WGS84 adds the constants, and the opposite direction to
    // AGD66 or AGD84 subtracts them. The GDA94 to GDA2020 and ANG to GDA94 rows leave the point
    // where it is.
    const Case cases[] = {
        {D::AGD66, D::GDA94, {10.0, 147.0}, a, b},
        {D::ISG, D::WGS84, {-35.0, -10.0}, a, b},
        {D::GDA94, D::AGD84, {-35.0, -10.0}, -a, -b},
        {D::WGS84, D::AGD66, {5.0, 180.0}, -a, -b},  // 180 counts as outside
        {D::GDA94, D::GDA2020, {10.0, 147.0}, 0.0, 0.0},
        {D::ANG, D::GDA94, {10.0, 147.0}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto r = transform(c.in, c.from, c.to);
        // False even in the rows with zero shift, so a caller can tell an unmoved point out here
        // from a computed one.
        EXPECT_FALSE(r.regular);
        EXPECT_EQ(r.point.latitude, c.in.latitude + c.dLat);
        EXPECT_EQ(r.point.longitude, c.in.longitude + c.dLon);
    }
    // Latitude exactly 0 is inside.
    const auto equator = transform({0.0, 147.0}, D::AGD66, D::GDA94);
    EXPECT_TRUE(equator.regular);
    EXPECT_EQ(equator.point.latitude, agd66ToGda94(0.0, 147.0).latitude);
}

// Which grid steps run, with which datum codes, and what happens when one fails.
TEST(TransformDatum, GridShiftAttemptsAndFallbacks) {
    const GeoPoint p{-33.86, 151.21};
    const double k = FakeShifter::kStep;
    // calls lists the attempts in order, including refused ones. expected is a function so that
    // each row can state its own mix of formulas and fixed steps.
    struct Case {
        const char* what;
        D from;
        D to;
        bool failAgd;
        bool fail2020;
        std::vector<FakeShifter::Call> calls;
        std::function<GeoPoint()> expected;
        bool gridUsed;
    };
    // A chain of two grid legs is all or nothing: when the second fails, the position from the
    // first is dropped and the row expects Y(A84(p)), computed from the original point.
    const std::vector<Case> cases = {
        {"ISG to GDA94 passes ISG",
         D::ISG,
         D::GDA94,
         false,
         false,
         {{true, D::ISG, D::GDA94}},
         [&] {
             // One leg: -33.86 becomes -33.859 and 151.21 becomes 151.211.
             return GeoPoint{p.latitude + k, p.longitude + k};
         },
         true},
        {"GDA94 to AGD84",
         D::GDA94,
         D::AGD84,
         false,
         false,
         {{true, D::GDA94, D::AGD84}},
         [&] {
             return GeoPoint{p.latitude + k, p.longitude + k};
         },
         true},
        {"AGD84 to GDA2020 two steps",
         D::AGD84,
         D::GDA2020,
         false,
         false,
         {{true, D::AGD84, D::GDA94}, {false, D::GDA94, D::GDA2020}},
         [&] {
             // Two legs, each adding 0.001: -33.858 and 151.212.
             return GeoPoint{p.latitude + 2 * k, p.longitude + 2 * k};
         },
         true},
        {"second step fails: formulas from the start, flag already set",
         D::AGD84,
         D::GDA2020,
         false,
         true,
         {{true, D::AGD84, D::GDA94}, {false, D::GDA94, D::GDA2020}},
         [&] { return Y(A84(p)); },
         true},
        {"GDA2020 to ISG",
         D::GDA2020,
         D::ISG,
         false,
         false,
         {{false, D::GDA2020, D::GDA94}, {true, D::GDA94, D::ISG}},
         [&] {
             return GeoPoint{p.latitude + 2 * k, p.longitude + 2 * k};
         },
         true},
        {"ISG to WGS84 shifts as AGD66 then the formula",
         D::ISG,
         D::WGS84,
         false,
         false,
         {{true, D::AGD66, D::GDA94}},
         [&] {
             // The formula to WGS84 starts from the shifted point, not from p. The shifter is
             // asked for AGD66 here, although the direct ISG to GDA94 row passes ISG.
             return W({p.latitude + k, p.longitude + k});
         },
         true},
        {"AGD84 to WGS84 with the grid failing",
         D::AGD84,
         D::WGS84,
         true,
         false,
         {{true, D::AGD84, D::GDA94}},
         [&] { return W(A84(p)); },
         false},
        {"WGS84 to ISG shifts to AGD66",
         D::WGS84,
         D::ISG,
         false,
         false,
         {{true, D::GDA94, D::AGD66}},
         [&] {
             // The order is reversed on the way back: the formula brings the point to GDA94 first,
             // since the grid leg starts there.
             const GeoPoint g = RW(p);
             return GeoPoint{g.latitude + k, g.longitude + k};
         },
         true},
        {"WGS84 to AGD84 falling back",
         D::WGS84,
         D::AGD84,
         true,
         false,
         {{true, D::GDA94, D::AGD84}},
         [&] { return R84(RW(p)); },
         false},
        {"GDA94 to WGS84 has no grid step",
         D::GDA94,
         D::WGS84,
         false,
         false,
         {},
         [&] { return W(p); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeShifter shifter;
        shifter.failAgd = c.failAgd;
        shifter.fail2020 = c.fail2020;
        const auto r = transform(p, c.from, c.to, &shifter);
        // Must stop the test on a mismatch, because the loop below indexes both lists up to the
        // expected size.
        ASSERT_EQ(shifter.calls.size(), c.calls.size());
        for (std::size_t i = 0; i < c.calls.size(); ++i) {
            EXPECT_EQ(shifter.calls[i].agd, c.calls[i].agd);
            EXPECT_EQ(shifter.calls[i].from, c.calls[i].from);
            EXPECT_EQ(shifter.calls[i].to, c.calls[i].to);
        }
        const GeoPoint e = c.expected();
        // A tolerance is needed here because adding k twice can round differently from adding 2 *
        // k once.
        EXPECT_NEAR(r.point.latitude, e.latitude, 1e-12);
        EXPECT_NEAR(r.point.longitude, e.longitude, 1e-12);
        EXPECT_EQ(r.gridUsed, c.gridUsed);
    }
    // Not allowed: no attempt at all, though a shifter is there.
    FakeShifter shifter;
    // Built by hand because the transform helper always allows grids when it gets a shifter; here
    // allowGridShift keeps its default.
    TransformOptions o;
    o.shifter = &shifter;
    const auto r = transformDatum(p, D::AGD66, D::GDA94, o);
    EXPECT_TRUE(shifter.calls.empty());
    EXPECT_FALSE(r.gridUsed);
    EXPECT_EQ(r.point.latitude, A66(p).latitude);
}

TEST(TransformDatum, Itrf2008FlagSelectsTheSet) {
    const auto r =
        transform({-30.0, 135.0}, D::GDA94, D::WGS84, nullptr, ItrfSet::Itrf2008, 2020.0);
    // Compared exactly against the formula with kItrf2008, so silently falling back to the
    // ITRF2000 set would fail.
    EXPECT_EQ(r.point.latitude, gda94ToWgs84(-30.0, 135.0, 2020.0, kItrf2008).latitude);
}

TEST(UtmZone, FromLongitude) {
    // Zones are 6 degrees wide and counted from 180 W: 150 gives (150 + 180) / 6 + 1 = 56, and 156
    // opens zone 57. A longitude far beyond the range, such as 1000, ends at 60.
    const std::pair<double, int> cases[] = {{150.0, 56}, {155.999, 56}, {156.0, 57}, {-3.0, 30},
                                            {-6.0, 29},  {0.0, 31},     {179.9, 60}, {-179.9, 1},
                                            {145.0, 55}, {1000.0, 60}};
    for (auto [lon, zone] : cases) {
        EXPECT_EQ(utmZoneForLongitude(lon), zone) << lon;
    }
}

// The route names every step that moved the position, in order, with the grid or the formula
// that did it, so that a user can tell whether a grid file was used.
TEST(TransformDatum, RouteNamesEachStep) {
    using M = RouteMethod;
    struct Case {
        const char* what;
        D from;
        D to;
        bool grids;
        bool failAgd;
        GeoPoint at;
        // Each entry is ((from, to), method), in the order in which the steps ran.
        std::vector<std::pair<std::pair<D, D>, M>> steps;
    };
    const GeoPoint sydney{-33.86, 151.21};
    // An unmoved pair still reports one step, marked Unchanged, and a point outside the region
    // gets a single step straight from source to target without the hub. The route keeps the datum
    // the user asked for: the last leg to ISG is named ISG, even though the shifter is asked for
    // AGD66.
    const std::vector<Case> cases = {
        {"formulas through the hub",
         D::AGD66,
         D::WGS84,
         false,
         false,
         sydney,
         {{{D::AGD66, D::GDA94}, M::Helmert}, {{D::GDA94, D::WGS84}, M::TimeDependentHelmert}}},
        {"AGD leg by grid, then ITRF",
         D::AGD84,
         D::WGS84,
         true,
         false,
         sydney,
         {{{D::AGD84, D::GDA94}, M::GridShift}, {{D::GDA94, D::WGS84}, M::TimeDependentHelmert}}},
        {"ITRF, then AGD leg by grid",
         D::WGS84,
         D::ISG,
         true,
         false,
         sydney,
         {{{D::WGS84, D::GDA94}, M::TimeDependentHelmert}, {{D::GDA94, D::ISG}, M::GridShift}}},
        {"two grids",
         D::GDA2020,
         D::AGD66,
         true,
         false,
         sydney,
         {{{D::GDA2020, D::GDA94}, M::GridShift}, {{D::GDA94, D::AGD66}, M::GridShift}}},
        {"grid refused: formulas",
         D::AGD66,
         D::GDA94,
         true,
         true,
         sydney,
         {{{D::AGD66, D::GDA94}, M::Helmert}}},
        {"ANG by the user's three parameters",
         D::ANG,
         D::GDA2020,
         false,
         false,
         sydney,
         {{{D::ANG, D::GDA94}, M::AngMolodensky}, {{D::GDA94, D::GDA2020}, M::Helmert}}},
        {"same datum",
         D::AGD66,
         D::ISG,
         false,
         false,
         sydney,
         {{{D::AGD66, D::ISG}, M::Unchanged}}},
        {"outside the region",
         D::AGD66,
         D::WGS84,
         false,
         false,
         {10.0, 151.0},
         {{{D::AGD66, D::WGS84}, M::OutsideRegionShift}}},
        {"no chain to New Zealand",
         D::GDA94,
         D::NZGD2000,
         false,
         false,
         sydney,
         {{{D::GDA94, D::NZGD2000}, M::Unchanged}}},
        {"New Zealand",
         D::NZGD49,
         D::NZGD2000,
         false,
         false,
         {-41.3, 174.8},
         {{{D::NZGD49, D::NZGD2000}, M::Helmert}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeShifter shifter;
        shifter.failAgd = c.failAgd;
        TransformOptions o;
        o.epoch = kEpoch;
        // Chosen so that the check on the step's set below shows that the route carries the value
        // from the options.
        o.itrf = ItrfSet::Itrf2008;
        o.allowGridShift = c.grids;
        // Set for every row, so the formula rows also show that allowGridShift decides, not the
        // presence of a shifter.
        o.shifter = &shifter;
        const DatumTransformResult r = transformDatum(c.at, c.from, c.to, o);
        // Guards the indexing of c.steps in the loop below.
        ASSERT_EQ(r.route.count, static_cast<int>(c.steps.size()));
        for (int i = 0; i < r.route.count; ++i) {
            const RouteStep& step = r.route.steps[i];
            EXPECT_EQ(step.from, c.steps[i].first.first) << i;
            EXPECT_EQ(step.to, c.steps[i].first.second) << i;
            EXPECT_EQ(step.method, c.steps[i].second) << i;
            // Set and epoch are checked for this method alone, the one whose result depends on
            // them.
            if (step.method == M::TimeDependentHelmert) {
                EXPECT_EQ(step.itrf, ItrfSet::Itrf2008);
                EXPECT_EQ(step.epoch, kEpoch);
            }
        }
        bool anyGrid = false;
        for (int i = 0; i < r.route.count; ++i)
            anyGrid = anyGrid || r.route.steps[i].method == M::GridShift;
        // The flag and the route have to tell the same story; in the refused row the formula step
        // leaves both without a grid.
        EXPECT_EQ(r.gridUsed, anyGrid);
    }
}

}  // namespace
}  // namespace korimba
