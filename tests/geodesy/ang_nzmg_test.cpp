#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/ang_grid.h"
#include "geodesy/grid_projection.h"
#include "geodesy/nzmg.h"
#include "geodesy/transverse_mercator.h"
#include "support/proj_operation.h"

namespace korimba {
namespace {

GridProjection angProjection(int angZone, const HelmertParams& params = {}) {
    return makeProjection(DatumId::ANG, 56, true, angZone, params, 1);
}

// The grid's definition: its true origin, 34 degrees south on each zone's central meridian, is
// at 400000 E, 800000 N in Clarke's yards. The published false northing falls 0.052 yd (5 cm)
// short of the meridian distance to 34 degrees south on this ellipsoid (PROJ's exact
// Transverse Mercator gives 799999.948 too), so the northing is held to 0.06 yd; the
// international yard would put it at 800036.874.
TEST(AustralianNationalGrid, TrueOriginOfEveryZoneInClarkesYards) {
    for (int zone = 1; zone <= 8; ++zone) {
        const GridPoint origin = geoToGrid(angProjection(zone), -34.0, angCentralMeridian(zone));
        EXPECT_NEAR(origin.easting, 400000.0, 1e-9) << zone;
        EXPECT_NEAR(origin.northing, 800000.0, 0.06) << zone;
        const GeoPoint back = gridToGeo(angProjection(zone), origin.easting, origin.northing);
        EXPECT_NEAR(back.latitude, -34.0, 1e-8) << zone;
        EXPECT_NEAR(back.longitude, angCentralMeridian(zone), 1e-8) << zone;
    }
}

// Across a zone, against PROJ's exact Transverse Mercator on the same ellipsoid in Clarke's
// yards (Redfearn's series stay within 0.4 mm of it, 0.0004 yd), and back to better than 1e-8
// degrees. 152 E, 33 S is 502208.612 E, 920808.526 N.
TEST(AustralianNationalGrid, AgreesWithProjAndReturnsThePoint) {
    const GridProjection zone8 = angProjection(8);
    testing::ProjOperation proj(
        "+proj=pipeline +step +proj=tmerc +lat_0=0 +lon_0=151 +k_0=1 +x_0=0 +y_0=0 "
        "+a=6378293.639 +es=0.006785145922 +step +proj=unitconvert +xy_in=m +xy_out=" +
        testing::num(kClarkeYardMetres) + " +step +proj=affine +xoff=400000 +yoff=4915813.467");
    ASSERT_TRUE(proj.valid());
    const GridPoint published = geoToGrid(zone8, -33.0, 152.0);
    EXPECT_NEAR(published.easting, 502208.612, 0.0005);
    EXPECT_NEAR(published.northing, 920808.526, 0.0005);
    for (double latitude = -44.0; latitude <= -10.0; latitude += 4.25) {
        for (double longitude = 148.5; longitude <= 153.5; longitude += 1.25) {
            const GridPoint g = geoToGrid(zone8, latitude, longitude);
            const testing::Xyz p = proj.forward({longitude, latitude, 0.0}, true, false);
            EXPECT_NEAR(g.easting, p.x, 0.0004) << latitude << " " << longitude;
            EXPECT_NEAR(g.northing, p.y, 0.0004) << latitude << " " << longitude;
            const GeoPoint back = gridToGeo(zone8, g.easting, g.northing);
            EXPECT_NEAR(back.latitude, latitude, 1e-8) << latitude << " " << longitude;
            EXPECT_NEAR(back.longitude, longitude, 1e-8) << latitude << " " << longitude;
        }
    }
}

TEST(AustralianNationalGrid, ZoneSetsTheCentralMeridian) {
    EXPECT_EQ(angCentralMeridian(1), 116.0);
    EXPECT_EQ(angCentralMeridian(7), 146.0);
    EXPECT_EQ(angCentralMeridian(8), 151.0);
    const GridPoint zone7 = geoToGrid(angProjection(7), -34.0, 146.0);
    EXPECT_NEAR(zone7.easting, 400000.0, 1e-9);
    const GeoPoint back = gridToGeo(angProjection(7), 400000.0, zone7.northing);
    EXPECT_NEAR(back.longitude, 146.0, 3e-9);  // the series' own degree factor, see the TM tests
}

TEST(AustralianNationalGrid, ThreeOrSevenParameterRoute) {
    const HelmertParams translations{-133.0, -48.0, 148.0, 0, 0, 0, 0};
    const GeoPoint three = angToGda94(-33.0, 151.0, translations);

    // Translations only: the abridged Molodensky shift, a move of some hundred metres.
    EXPECT_GT(std::fabs(three.latitude + 33.0) + std::fabs(three.longitude - 151.0), 1e-4);
    const GeoPoint threeBack = gda94ToAng(three.latitude, three.longitude, translations);
    EXPECT_NEAR(threeBack.latitude, -33.0, 1e-6);  // Molodensky is not exactly invertible
    EXPECT_NEAR(threeBack.longitude, 151.0, 1e-6);

    // Any one rotation or the scale switches to the seven-parameter Helmert route.
    for (int which = 0; which < 4; ++which) {
        HelmertParams p = translations;
        double* field[] = {&p.rx, &p.ry, &p.rz, &p.m};
        *field[which] = 1e-12;
        const GeoPoint seven = angToGda94(-33.0, 151.0, p);
        // The two routes differ by the approximations of the abridged formula (centimetres
        // to decimetres), far more than the negligible rotation explains.
        EXPECT_NE(seven.latitude, three.latitude) << which;
        // The way back starts at height 0 although the forward step ended some hundred metres
        // off the GRS80 surface, whose normal there differs by seconds of arc: about 5 mm.
        const GeoPoint back = gda94ToAng(seven.latitude, seven.longitude, p);
        EXPECT_NEAR(back.latitude, -33.0, 1e-7);
        EXPECT_NEAR(back.longitude, 151.0, 1e-7);
    }

    // All parameters zero still shift the point through the ellipsoid differences.
    const GeoPoint zero = angToGda94(-33.0, 151.0, HelmertParams{});
    EXPECT_NE(zero.latitude, -33.0);
}

TEST(NewZealandMapGrid, PublishedValuesAndInverse) {
    const GridPoint origin = nzmgForward(-41.0, 173.0);
    EXPECT_DOUBLE_EQ(origin.easting, 2510000.0);
    EXPECT_DOUBLE_EQ(origin.northing, 6023150.0);
    const GridPoint east = nzmgForward(-41.0, 174.0);
    EXPECT_NEAR(east.easting, 2594130.457, 0.0005);
    EXPECT_NEAR(east.northing, 6022667.139, 0.0005);
    const GeoPoint back = nzmgInverse(east.easting, east.northing);
    EXPECT_NEAR(back.latitude, -41.0, 1e-9);
    EXPECT_NEAR(back.longitude, 174.0, 1e-9);
}

TEST(NewZealandMapGrid, GeoToGridUsesTheMagnitudeOfTheLatitude) {
    const GridProjection nzmg = makeProjection(DatumId::NZGD49, 59, true, 8, {}, 1);
    const GridPoint north = geoToGrid(nzmg, 41.0, 174.0);
    const GridPoint south = geoToGrid(nzmg, -41.0, 174.0);
    EXPECT_EQ(north.easting, south.easting);
    EXPECT_EQ(north.northing, south.northing);
    const GeoPoint back = gridToGeo(nzmg, south.easting, south.northing);
    EXPECT_NEAR(back.latitude, -41.0, 1e-9);
}

// PROJ's nzmg uses the same published coefficients, so any wrong or missing coefficient shows
// up here. Over the mainland the two agree to a tenth of a millimetre forward; PROJ's inverse
// iterates to convergence where ours takes two Newton steps, which stays within 1e-9 degrees.
TEST(NewZealandMapGrid, AgreesWithProjOverNewZealand) {
    testing::ProjOperation nzmg(
        "+proj=nzmg +lat_0=-41 +lon_0=173 +x_0=2510000 +y_0=6023150 +ellps=intl");
    ASSERT_TRUE(nzmg.valid());
    for (double lat = -47.0; lat <= -34.5; lat += 0.5) {
        for (double lon = 166.5; lon <= 178.5; lon += 0.5) {
            const GridPoint ours = nzmgForward(lat, lon);
            const testing::Xyz ref = nzmg.forward({lon, lat, 0.0}, true, false);
            EXPECT_NEAR(ours.easting, ref.x, 1e-4) << lat << " " << lon;
            EXPECT_NEAR(ours.northing, ref.y, 1e-4) << lat << " " << lon;
            const GeoPoint back = nzmgInverse(ref.x, ref.y);
            EXPECT_NEAR(back.latitude, lat, 1e-9);
            EXPECT_NEAR(back.longitude, lon, 1e-9);
        }
    }
}

}  // namespace
}  // namespace korimba
