#include "tools/convergence/convergence_formulas.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <string>

#include "text/number_text.h"

namespace korimba {
namespace {

const std::string kDeg = "\xC2\xB0";

TEST(GridConvergence, SydneyLongitudeWestOfTheCentralMeridian) {
    const GridConvergence c = gridConvergence(-33.0, 152.0);
    EXPECT_EQ(c.zone, 56);
    EXPECT_EQ(c.centralMeridian, 153);
    EXPECT_LT(c.convergence, 0.0);
    const ConvergenceTexts t = convergenceTexts(c);
    EXPECT_EQ(t.zone, "56");
    EXPECT_EQ(t.centralMeridian, "153" + kDeg);
    EXPECT_EQ(t.dms, "-0" + kDeg + " 32' 40.8406\"");
    EXPECT_EQ(t.dm, "-0" + kDeg + " 32.680676'");
    EXPECT_EQ(t.decimalDegrees, "-0.54467794");
}

TEST(GridConvergence, ZoneAndCentralMeridianOfALongitude) {
    struct Case {
        double longitude;
        int zone;
        int centralMeridian;
    };
    const Case cases[] = {
        {-180.0, 1, -177},  {180.0, 60, 177},  // the east edge of zone 60, not a zone 61
        {179.999, 60, 177}, {-6.0, 30, -3},    // a boundary belongs to the zone east of it
        {-6.0001, 29, -9},  {-0.5, 30, -3},    {0.0, 31, 3},     {6.0, 32, 9},
        {151.0, 56, 153},   {-181.0, 1, -177}, {181.0, 60, 177},
    };
    for (const Case& c : cases) {
        const GridConvergence g = gridConvergence(-20.0, c.longitude);
        EXPECT_EQ(g.zone, c.zone) << c.longitude;
        EXPECT_EQ(g.centralMeridian, c.centralMeridian) << c.longitude;
    }
    EXPECT_EQ(convergenceZone(NAN), 1);
    EXPECT_EQ(convergenceZone(1e300), 60);
    EXPECT_EQ(convergenceZone(-1e300), 1);
    // Longitude 180 lies 3 degrees east of its central meridian, as -180 lies 3 degrees west.
    EXPECT_NEAR(gridConvergence(-40.0, 180.0).convergence,
                -gridConvergence(-40.0, -180.0).convergence, 1e-12);
}

TEST(GridConvergence, OnTheEquatorIsZeroWithoutASign) {
    for (double longitude : {-179.0, -100.0, 0.0, 151.0, 152.0, 154.5}) {
        const ConvergenceTexts t = convergenceTexts(gridConvergence(0.0, longitude));
        EXPECT_EQ(t.dms, "0" + kDeg + " 0' 0.0000\"") << longitude;
        EXPECT_EQ(t.dm, "0" + kDeg + " 0.000000'") << longitude;
        EXPECT_EQ(t.decimalDegrees, "0.00000000") << longitude;
    }
}

TEST(GridConvergence, RoundedPartsCarryAndTinyAnglesHaveNoSign) {
    struct Case {
        double convergence;
        const char* dms;
        const char* dm;
        const char* decimalDegrees;
    };
    // Texts without the degree sign, put in below.
    const Case cases[] = {
        // 29' 59.99999" and 29.9999999' round up to the next minute.
        {-(0.5 - 1e-9), "-0@ 30' 0.0000\"", "-0@ 30.000000'", "-0.50000000"},
        // 0 59' 59.99999" rounds up to the next degree.
        {1.0 - 1e-9, "1@ 0' 0.0000\"", "1@ 0.000000'", "1.00000000"},
        {-1e-12, "0@ 0' 0.0000\"", "0@ 0.000000'", "0.00000000"},
        {2.08496087, "2@ 5' 5.8591\"", "2@ 5.097652'", "2.08496087"},
    };
    auto withDegree = [](std::string s) { return s.replace(s.find('@'), 1, kDeg); };
    for (const Case& c : cases) {
        const ConvergenceTexts t = convergenceTexts({56, 153, c.convergence});
        EXPECT_EQ(t.dms, withDegree(c.dms)) << c.convergence;
        EXPECT_EQ(t.dm, withDegree(c.dm)) << c.convergence;
        EXPECT_EQ(t.decimalDegrees, c.decimalDegrees) << c.convergence;
    }
}

TEST(PointScaleFactor, CentralMeridianAndAPointInland) {
    struct Case {
        double easting;
        double height;
        const char* texts[4];  // grid, elevation, combined, 1 / combined
    };
    const Case cases[] = {
        {500000.0, 0.0, {"0.99960000", "1.00000000", "0.99960000", "1.00040016"}},
        {300000.0, 1000.0, {"1.00009200", "0.99984292", "0.99993491", "1.00006510"}},
        {700000.0, 1000.0, {"1.00009200", "0.99984292", "0.99993491", "1.00006510"}},
        // The growth divided by 81300813017479.94: 1.0002401549999853, where multiplying by
        // 1.23e-14 gives 1.0002401550000588 and shows 1.00024016.
        {271866.0, 0.0, {"1.00024015", "1.00000000", "1.00024015", "0.99975990"}},
    };
    for (const Case& c : cases) {
        const PointScaleFactors f = pointScaleFactor(c.easting, c.height);
        const double values[] = {f.grid, f.elevation, f.combined, f.inverseCombined};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(formatFixed(values[i], 8), c.texts[i]) << c.easting << " " << i;
    }
}

// PROJ's factors of the exact Transverse Mercator on GRS80 at one point.
struct ProjFactors {
    double easting;
    double convergenceDeg;
    double scale;
};

class ProjTmerc {
  public:
    explicit ProjTmerc(int centralMeridian) {
        const std::string definition = "+proj=tmerc +lon_0=" + std::to_string(centralMeridian) +
                                       " +k=0.9996 +x_0=500000 +y_0=10000000 +ellps=GRS80";
        pj_ = proj_create(ctx_, definition.c_str());
    }
    ~ProjTmerc() {
        proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    ProjTmerc(const ProjTmerc&) = delete;
    ProjTmerc& operator=(const ProjTmerc&) = delete;
    bool valid() const { return pj_ != nullptr; }

    ProjFactors at(double latitude, double longitude) const {
        const PJ_COORD lp = proj_coord(proj_torad(longitude), proj_torad(latitude), 0, 0);
        const PJ_FACTORS f = proj_factors(pj_, lp);
        const PJ_COORD xy = proj_trans(pj_, PJ_FWD, lp);
        return {xy.enu.e, proj_todeg(f.meridian_convergence), f.meridional_scale};
    }

  private:
    PJ_CONTEXT* ctx_ = proj_context_create();
    PJ* pj_ = nullptr;
};

// Against the exact Transverse Mercator over the latitudes of Australia and New Zealand and
// their northern mirror, across whole zones. Tolerances: the convergence is the spherical closed
// form, out by at most 1.6e-5 degrees three degrees from the central meridian; the grid scale
// factor uses one fixed radius of curvature that fits 44 degrees best: out by at most 1e-6 from
// 40 to 45 degrees and 9.1e-6 at the zone edge on the equator.
TEST(ConvergenceAgainstProj, ExactTransverseMercatorOnGrs80) {
    for (int zone : {50, 56, 59}) {
        const int cm = gridConvergence(0.0, zone * 6.0 - 183.0).centralMeridian;
        ProjTmerc proj(cm);
        ASSERT_TRUE(proj.valid());
        for (double latitude = -45.0; latitude <= 45.0; latitude += 5.0) {
            for (double offset = -2.9; offset <= 2.95; offset += 0.58) {
                const double longitude = cm + offset;
                SCOPED_TRACE(::testing::Message() << latitude << ", " << longitude);
                const GridConvergence c = gridConvergence(latitude, longitude);
                ASSERT_EQ(c.zone, zone);
                const ProjFactors p = proj.at(latitude, longitude);
                // PROJ measures the angle the other way round.
                EXPECT_NEAR(c.convergence, -p.convergenceDeg, 2e-5);
                const double scaleTolerance = std::fabs(latitude) >= 40.0 ? 1e-6 : 1e-5;
                EXPECT_NEAR(pointScaleFactor(p.easting, 0.0).grid, p.scale, scaleTolerance);
            }
        }
    }
}

}  // namespace
}  // namespace korimba
