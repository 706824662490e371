#include "geodesy/helmert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/proj_operation.h"

namespace korimba {
namespace {

std::string helmertDefinition(const HelmertParams& p) {
    using testing::num;
    return "+proj=helmert +convention=coordinate_frame +x=" + num(p.dx) + " +y=" + num(p.dy) +
           " +z=" + num(p.dz) + " +rx=" + num(p.rx) + " +ry=" + num(p.ry) + " +rz=" + num(p.rz) +
           " +s=" + num(p.m);
}

std::string cartDefinition(const Ellipsoid& e) {
    return "+proj=cart +a=" + testing::num(e.a) + " +rf=" + testing::num(e.inverseFlattening);
}

// North and east components (metres) of the move from one position to another.
struct Move {
    double north;
    double east;
};
Move moveBetween(const GeoPoint& from, const GeoPoint& to) {
    const double metresPerDegree = 111320.0;
    return {
        (to.latitude - from.latitude) * metresPerDegree,
        (to.longitude - from.longitude) * metresPerDegree * std::cos(from.latitude * 0.0174533)};
}

// PROJ's helmert with the coordinate-frame convention is the same linearised similarity
// transformation; both agree to rounding (well under a micrometre).
TEST(Helmert, ForwardAndInverseAgreeWithProjForEverySet) {
    const HelmertParams sets[] = {helmertSets::kAgd66ToGda94, helmertSets::kAgd84ToGda94,
                                  helmertSets::kGda2020ToGda94, helmertSets::kNzgd49ToNzgd2000};
    const Geocentric points[] = {{-4052051.764, 4212836.201, -2545106.017},
                                 {-4646390.0, 2553206.0, -3534467.0},
                                 {6378137.0, 0.0, 0.0}};
    for (const HelmertParams& p : sets) {
        testing::ProjOperation helmert(helmertDefinition(p));
        ASSERT_TRUE(helmert.valid()) << helmertDefinition(p);
        for (const Geocentric& v : points) {
            const Geocentric ours = helmertForward(p, v);
            const testing::Xyz ref = helmert.forward({v.x, v.y, v.z}, false, false);
            EXPECT_NEAR(ours.x, ref.x, 1e-6);
            EXPECT_NEAR(ours.y, ref.y, 1e-6);
            EXPECT_NEAR(ours.z, ref.z, 1e-6);
            const Geocentric inv = helmertInverse(p, v);
            const testing::Xyz refInv = helmert.inverse({v.x, v.y, v.z}, false, false);
            EXPECT_NEAR(inv.x, refInv.x, 1e-6);
            EXPECT_NEAR(inv.y, refInv.y, 1e-6);
            EXPECT_NEAR(inv.z, refInv.z, 1e-6);
        }
    }
}

// The whole chain (geographic on one ellipsoid, Helmert, geographic on the other) against a PROJ
// pipeline. The closed-form geodetic conversion differs from PROJ's iteration by far less than
// 1e-9 degrees (0.1 mm).
TEST(Helmert, DatumFunctionsAgreeWithProjPipelines) {
    struct Case {
        const char* name;
        std::function<GeoPoint(double, double)> ours;
        Ellipsoid from;
        HelmertParams params;
        bool inverse;
        Ellipsoid to;
    };
    const Case cases[] = {
        {"AGD66 to GDA94", agd66ToGda94, ellipsoids::kAns, helmertSets::kAgd66ToGda94, false,
         ellipsoids::kGrs80},
        {"AGD84 to GDA94", agd84ToGda94, ellipsoids::kAns, helmertSets::kAgd84ToGda94, false,
         ellipsoids::kGrs80},
        {"GDA94 to AGD66", gda94ToAgd66, ellipsoids::kGrs80, helmertSets::kAgd66ToGda94, true,
         ellipsoids::kAns},
        {"GDA94 to AGD84", gda94ToAgd84, ellipsoids::kGrs80, helmertSets::kAgd84ToGda94, true,
         ellipsoids::kAns},
        {"GDA2020 to GDA94", [](double la, double lo) { return gda2020ToGda94(la, lo); },
         ellipsoids::kGrs80, helmertSets::kGda2020ToGda94, false, ellipsoids::kGrs80},
        {"GDA94 to GDA2020", [](double la, double lo) { return gda94ToGda2020(la, lo); },
         ellipsoids::kGrs80, helmertSets::kGda2020ToGda94, true, ellipsoids::kGrs80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pipeline = "+proj=pipeline +step " + cartDefinition(c.from) + " +step " +
                                     (c.inverse ? "+inv " : "") + helmertDefinition(c.params) +
                                     " +step +inv " + cartDefinition(c.to);
        testing::ProjOperation op(pipeline);
        ASSERT_TRUE(op.valid()) << pipeline;
        for (double lat : {-10.5, -27.47, -33.86, -37.95, -43.5}) {
            for (double lon : {113.5, 131.0, 144.42, 153.0}) {
                const GeoPoint p = c.ours(lat, lon);
                const testing::Xyz ref = op.forward({lon, lat, 0.0}, true, true);
                EXPECT_NEAR(p.latitude, ref.y, 1e-9);
                EXPECT_NEAR(p.longitude, ref.x, 1e-9);
            }
        }
    }
}

TEST(Helmert, RoundTripsReturnTheStartingPoint) {
    struct Pair {
        const char* name;
        std::function<GeoPoint(double, double)> there;
        std::function<GeoPoint(double, double)> back;
    };
    const Pair pairs[] = {
        {"AGD66", agd66ToGda94, gda94ToAgd66},
        {"AGD84", agd84ToGda94, gda94ToAgd84},
        {"GDA2020", [](double la, double lo) { return gda2020ToGda94(la, lo); },
         [](double la, double lo) { return gda94ToGda2020(la, lo); }},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        for (double lat : {-12.0, -25.0, -37.95}) {
            const GeoPoint there = pair.there(lat, 144.42);
            const GeoPoint back = pair.back(there.latitude, there.longitude);
            // Each step drops the ellipsoidal height it produces, so the way back starts from a
            // point some metres off along the normal; that costs up to 1.5 mm (1.3e-8 degrees).
            EXPECT_NEAR(back.latitude, lat, 2e-8);
            EXPECT_NEAR(back.longitude, 144.42, 2e-8);
        }
    }
}

TEST(Helmert, Gda2020ToGda94MovesAboutOnePointSevenMetresSouthWest) {
    const GeoPoint start{-30.0, 135.0};
    const GeoPoint gda94 = gda2020ToGda94(start.latitude, start.longitude);
    const Move move = moveBetween(start, gda94);
    EXPECT_LT(move.north, 0.0);
    EXPECT_LT(move.east, 0.0);
    EXPECT_NEAR(std::hypot(move.north, move.east), 1.7, 0.1);
    const GeoPoint back = gda94ToGda2020(gda94.latitude, gda94.longitude);
    EXPECT_NEAR(back.latitude, start.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, start.longitude, 1e-9);
}

TEST(Helmert, Gda2020HeightComesBackOnlyWhenAskedFor) {
    double height = -1.0;
    gda94ToGda2020(-30.0, 135.0, 100.0, &height);
    // The two frames differ by centimetres in height here.
    EXPECT_NEAR(height, 100.0, 0.2);
    EXPECT_NE(height, 100.0);
    double back = 0.0;
    const GeoPoint p = gda94ToGda2020(-30.0, 135.0, 100.0);
    gda2020ToGda94(p.latitude, p.longitude, height, &back);
    EXPECT_NEAR(back, 100.0, 1e-3);
}

TEST(NzgdTransform, SameDatumUntouchedAndReverseNegatesTheParameters) {
    const GeoPoint wellington{-41.3, 174.78};
    const GeoPoint same = nzgdTransform(DatumId::NZGD2000, DatumId::NZGD2000, wellington);
    EXPECT_EQ(same.latitude, wellington.latitude);
    EXPECT_EQ(same.longitude, wellington.longitude);

    const GeoPoint nz2000 = nzgdTransform(DatumId::NZGD49, DatumId::NZGD2000, wellington);
    // NZGD49 to NZGD2000 is a shift of roughly 200 m north-east... about 190 m in latitude.
    EXPECT_GT(
        std::hypot(moveBetween(wellington, nz2000).north, moveBetween(wellington, nz2000).east),
        100.0);
    const GeoPoint back = nzgdTransform(DatumId::NZGD2000, DatumId::NZGD49, nz2000);
    EXPECT_NE(back.latitude, wellington.latitude);
    EXPECT_NEAR(back.latitude, wellington.latitude, 1e-8);
    EXPECT_NEAR(back.longitude, wellington.longitude, 1e-8);

    // The forward step against PROJ: International 1924 and GRS80 by their axes.
    testing::ProjOperation op("+proj=pipeline +step +proj=cart +a=6378388 +b=6356911.946 +step " +
                              helmertDefinition(helmertSets::kNzgd49ToNzgd2000) +
                              " +step +inv +proj=cart +a=6378137 +b=6356752.3141");
    ASSERT_TRUE(op.valid());
    const testing::Xyz ref = op.forward({wellington.longitude, wellington.latitude, 0}, true, true);
    EXPECT_NEAR(nz2000.latitude, ref.y, 1e-9);
    EXPECT_NEAR(nz2000.longitude, ref.x, 1e-9);
}

TEST(AbridgedMolodensky, ZeroShiftLeavesThePointAndKnownShiftMatchesProj) {
    const GeodeticPosition start{-33.9, 151.2, 0.0};
    const GeodeticPosition same =
        abridgedMolodensky(start, 0, 0, 0, 6378137.0, 1 / 298.257222101, 0.0, 0.0);
    EXPECT_EQ(same.latitude, start.latitude);
    EXPECT_EQ(same.longitude, start.longitude);
    EXPECT_EQ(same.height, start.height);

    // Translations only, from Clarke 1858 to GRS80: PROJ's abridged Molodensky.
    const double f = 0.003352810681182319;
    const GeodeticPosition shifted = abridgedMolodensky(
        start, -120.0, -45.0, 150.0, 6378137.0, f, -156.63900000043213, -0.00004553666172465781);
    testing::ProjOperation op(
        "+proj=molodensky +a=6378293.639 +rf=294.26068 +dx=-120 +dy=-45 +dz=150 "
        "+da=-156.63900000043213 +df=-0.00004553666172465781");
    ASSERT_TRUE(op.valid());
    const testing::Xyz ref = op.forward({start.longitude, start.latitude, 0.0}, true, true);
    // Our arrangement is algebraically PROJ's Molodensky formula evaluated with the target
    // ellipsoid's a and f instead of the source's; the radii of curvature then differ by 2.5e-5
    // relative, which for a shift of some 400 m changes the result by one or two centimetres.
    EXPECT_NEAR(shifted.latitude, ref.y, 3e-7);
    EXPECT_NEAR(shifted.longitude, ref.x, 3e-7);
    EXPECT_NEAR(shifted.height, ref.z, 0.5);
}

}  // namespace
}  // namespace korimba
