/*
 * Checks map projections in both directions, from latitude and longitude to easting and northing
 * and back. The tests build a GridProjection through projectionOf, first checking its constants,
 * then passing it to geoToGrid and gridToGeo. Results are held against a published worked example,
 * points whose answer follows from the projection's definition, and PROJ's own Transverse Mercator
 * over a lattice of points. Because the later tests take their false origins and ellipsoid values
 * from the projection itself, the constants are pinned separately in the first tests.
 */
#include "geodesy/transverse_mercator.h"
#include "geodesy/grid_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geodesy/angle_text.h"
#include "geodesy/constants.h"
#include "geodesy/ellipsoid.h"
#include "support/proj_operation.h"

namespace korimba {
namespace {

const HelmertParams kNoParams{};

// The sub-zone matters for ISG, where it selects one of three meridians within a zone; the other
// datums are built with the default of 1.
GridProjection projectionOf(DatumId datum, int zone, bool southern = true, int isgSubZone = 1) {
    return makeProjection(datum, zone, southern, 8, kNoParams, isgSubZone);
}

TEST(MakeProjection, FillsEveryDatumRow) {
    struct Row {
        DatumId datum;
        ProjectionKind kind;
        int ellipsoidIndex;
        double falseEasting;
        double falseNorthingSouth;
        double falseNorthingNorth;
        // NZGD2000 expects 0 although 55 is passed, because it has one fixed meridian rather than
        // numbered zones.
        int zone;  // for argument 55
        // Filled only for NZGD2000. The 0 in the other rows is not a usable meridian: for GDA94,
        // WGS84 and ISG, centralMeridianOf derives it from the zone, as the next test checks.
        double centralMeridian;
    };
    const Row rows[] = {
        {DatumId::AGD66, ProjectionKind::TransverseMercator, 0, 500000, 1e7, 0, 55, 0},
        {DatumId::AGD84, ProjectionKind::TransverseMercator, 0, 500000, 1e7, 0, 55, 0},
        {DatumId::GDA94, ProjectionKind::TransverseMercator, 1, 500000, 1e7, 0, 55, 0},
        {DatumId::GDA2020, ProjectionKind::TransverseMercator, 1, 500000, 1e7, 0, 55, 0},
        {DatumId::WGS84, ProjectionKind::TransverseMercator, 4, 500000, 1e7, 0, 55, 0},
        {DatumId::ISG, ProjectionKind::IntegratedSurveyGrid, 0, 300000, 5e6, 5e6, 55, 0},
        {DatumId::ANG, ProjectionKind::AustralianNationalGrid, 3, 500000, 1e7, 0, 55, 0},
        {DatumId::NZGD49, ProjectionKind::NewZealandMapGrid, 2, 2510000, 6023150, 6023150, 55, 0},
        {DatumId::NZGD2000, ProjectionKind::TransverseMercator, 1, 1600000, 1e7, 1e7, 0, 173},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(datumName(r.datum));
        const GridProjection south = projectionOf(r.datum, 55, true);
        const GridProjection north = projectionOf(r.datum, 55, false);
        EXPECT_EQ(south.kind, r.kind);
        EXPECT_EQ(south.ellipsoidIndex, r.ellipsoidIndex);
        EXPECT_EQ(south.falseEasting, r.falseEasting);
        EXPECT_EQ(south.falseNorthing, r.falseNorthingSouth);
        EXPECT_EQ(north.falseNorthing, r.falseNorthingNorth);
        EXPECT_EQ(south.zone, r.zone);
        EXPECT_EQ(south.centralMeridian, r.centralMeridian);
        // Looked up by the expected index, not by the projection's own, so a projection with the
        // right index but the axis of another ellipsoid still fails.
        const auto e = projectionEllipsoid(r.ellipsoidIndex);
        EXPECT_EQ(south.a, e->a);
        EXPECT_EQ(south.e2, e->e2);
    }
}

// A zone's meridian is 6 * zone - 183: zone 55 gives 147 and zone 1 gives -177. ISG sub-zones lie
// 2 degrees to either side of it, so zone 56 with sub-zone 1 gives 153 - 2 = 151.
TEST(MakeProjection, CentralMeridiansAndScaleFactors) {
    EXPECT_EQ(centralMeridianOf(projectionOf(DatumId::GDA94, 55)), 147.0);
    EXPECT_EQ(centralMeridianOf(projectionOf(DatumId::GDA94, 56)), 153.0);
    EXPECT_EQ(centralMeridianOf(projectionOf(DatumId::WGS84, 1)), -177.0);
    const double isgMeridians[3][3] = {{139, 141, 143}, {145, 147, 149}, {151, 153, 155}};
    for (int zone = 54; zone <= 56; ++zone) {
        for (int sub = 1; sub <= 3; ++sub) {
            EXPECT_EQ(centralMeridianOf(projectionOf(DatumId::ISG, zone, true, sub)),
                      isgMeridians[zone - 54][sub - 1]);
        }
    }
    EXPECT_EQ(scaleFactorOf(projectionOf(DatumId::ISG, 56)), 0.99994);
    EXPECT_EQ(scaleFactorOf(projectionOf(DatumId::NZGD2000, 56)), 0.9996);
}

// Flinders Peak, the worked example of the GDA technical manual.
TEST(TransverseMercator, FlindersPeakWorkedExample) {
    // The degrees are text that carries the sign for the whole angle: 37 degrees 57 minutes 3.7203
    // seconds south becomes about -37.951033, so the minutes and seconds add to the size of the
    // angle.
    const double lat = dmsToDegrees("-37", 57, 3.7203);
    const double lon = dmsToDegrees("144", 25, 29.5244);
    const GridProjection zone55 = projectionOf(DatumId::GDA94, 55);
    const GridPoint g = geoToGrid(zone55, lat, lon);
    // Half a unit in the third decimal, the precision of the expected values.
    EXPECT_NEAR(g.easting, 273741.297, 0.0005);
    EXPECT_NEAR(g.northing, 5796489.777, 0.0005);
    const GeoPoint back = gridToGeo(zone55, g.easting, g.northing);
    EXPECT_NEAR(back.latitude, lat, 1e-8);
    EXPECT_NEAR(back.longitude, lon, 1e-8);

    // Only the false northing differs between the hemispheres, 10000000 against 0, so this
    // southern point gets a negative northing, about -4203510.223, and the same easting.
    const GridPoint north = geoToGrid(projectionOf(DatumId::GDA94, 55, false), lat, lon);
    EXPECT_NEAR(north.northing, g.northing - 10000000.0, 1e-6);
    EXPECT_DOUBLE_EQ(north.easting, g.easting);
}

TEST(TransverseMercator, OriginOfEachGridMapsToItsFalseOrigin) {
    struct Row {
        GridProjection projection;
        double longitude;
    };
    // Each longitude is the central meridian of its projection. On that meridian at the equator
    // the offsets vanish and only the false origin is left, for ISG 300000 east and 5000000 north.
    const Row rows[] = {{projectionOf(DatumId::GDA94, 56), 153.0},
                        {projectionOf(DatumId::AGD66, 54), 141.0},
                        {projectionOf(DatumId::ISG, 56, true, 1), 151.0},
                        {projectionOf(DatumId::NZGD2000, 7), 173.0}};
    for (const Row& r : rows) {
        const GridPoint g = geoToGrid(r.projection, 0.0, r.longitude);
        EXPECT_DOUBLE_EQ(g.easting, r.projection.falseEasting);
        EXPECT_DOUBLE_EQ(g.northing, r.projection.falseNorthing);
        // N' equals the meridian distance of the start latitude here: the foot-point loop must
        // still run once, or the radii it leaves behind would be zero.
        const GeoPoint back =
            gridToGeo(r.projection, r.projection.falseEasting, r.projection.falseNorthing);
        EXPECT_DOUBLE_EQ(back.latitude, 0.0);
        // The series rebuild the longitude with their own factor 57.295779514, which differs
        // from 180/pi by 1.6e-11 relative: about 2.5e-9 degrees (0.3 mm) at these meridians.
        EXPECT_NEAR(back.longitude, r.longitude, 3e-9);
    }
}

// Exact equality is meant: both zone arguments should yield the same projection on the 173
// meridian, so the arithmetic is identical.
TEST(TransverseMercator, Nzgd2000IgnoresTheZoneArgument) {
    const GridPoint z1 = geoToGrid(projectionOf(DatumId::NZGD2000, 1), -41.3, 174.7);
    const GridPoint z60 = geoToGrid(projectionOf(DatumId::NZGD2000, 60), -41.3, 174.7);
    EXPECT_EQ(z1.easting, z60.easting);
    EXPECT_EQ(z1.northing, z60.northing);
}

TEST(TransverseMercator, IsgPointOnSubZoneMeridianHasFalseEasting) {
    // On its own meridian a point has no easting offset at any latitude, so 300000 remains. With
    // sub-zone 2 the meridian would be 153 and the point would lie 2 degrees west of it.
    const GridPoint g = geoToGrid(projectionOf(DatumId::ISG, 56, true, 1), -33.8, 151.0);
    EXPECT_NEAR(g.easting, 300000.0, 1e-9);
}

TEST(TransverseMercator, MeridianDistanceOfEquatorAndQuarterMeridian) {
    const ProjectionEllipsoid grs80 = *projectionEllipsoid(1);
    EXPECT_EQ(meridianDistance(grs80.e2, grs80.a, 0.0), 0.0);
    // GRS80 quarter meridian: 10001965.729 m.
    EXPECT_NEAR(meridianDistance(grs80.e2, grs80.a, kPi / 2), 10001965.729, 1e-3);
}

// PROJ's tmerc (the exact Poder/Engsager algorithm) against Redfearn's series over a lattice
// filling a zone from 10 to 45 degrees south. Redfearn's series truncated at the eighth power
// agrees with an exact Transverse Mercator to well under a millimetre within 3 degrees of the
// central meridian, so 1 mm bounds the forward difference and 1e-8 degrees (about a millimetre)
// the inverse.
TEST(TransverseMercator, AgreesWithProjTmercOverAZone) {
    struct Case {
        GridProjection projection;
        // Written out rather than read from scaleFactorOf, so a wrong factor in the projection
        // shows as a difference from PROJ.
        double k0;
    };
    const Case cases[] = {{projectionOf(DatumId::GDA94, 56), 0.9996},
                          {projectionOf(DatumId::AGD66, 50), 0.9996},
                          {projectionOf(DatumId::WGS84, 55), 0.9996},
                          {projectionOf(DatumId::ISG, 55, true, 2), 0.99994},
                          {projectionOf(DatumId::NZGD2000, 0), 0.9996}};
    for (const Case& c : cases) {
        const double lon0 = centralMeridianOf(c.projection);
        // PROJ gets the same meridian, false origin and ellipsoid as the projection under test, so
        // the differences measure the series and the scale factor, not the constants.
        const std::string definition =
            "+proj=tmerc +lat_0=0 +lon_0=" + testing::num(lon0) + " +k=" + testing::num(c.k0) +
            " +x_0=" + testing::num(c.projection.falseEasting) +
            " +y_0=" + testing::num(c.projection.falseNorthing) +
            " +a=" + testing::num(c.projection.a) + " +es=" + testing::num(c.projection.e2);
        testing::ProjOperation tmerc(definition);
        ASSERT_TRUE(tmerc.valid()) << definition;
        SCOPED_TRACE(definition);
        // ISG sub-zone meridians are 2 degrees apart, so a point lies at most 1 degree from its
        // own; the other zones are 6 degrees wide.
        const double halfWidth =
            c.projection.kind == ProjectionKind::IntegratedSurveyGrid ? 1.0 : 3.0;
        double worstForward = 0.0;
        for (double lat = -45.0; lat <= -10.0; lat += 2.5) {
            // Thirteen longitudes from edge to edge. The step of 1/6 for ISG is not exact in
            // binary, and the added 1e-9 keeps rounding from dropping the last one.
            for (double dl = -halfWidth; dl <= halfWidth + 1e-9; dl += halfWidth / 6.0) {
                const GridPoint ours = geoToGrid(c.projection, lat, lon0 + dl);
                // PROJ's wrapper takes longitude before latitude, the reverse of geoToGrid.
                const testing::Xyz ref = tmerc.forward({lon0 + dl, lat, 0.0}, true, false);
                worstForward = std::max({worstForward, std::fabs(ours.easting - ref.x),
                                         std::fabs(ours.northing - ref.y)});
                // The inverse starts from PROJ's coordinates, not ours; otherwise matching errors
                // in our forward and inverse could cancel out unseen.
                const GeoPoint back = gridToGeo(c.projection, ref.x, ref.y);
                EXPECT_NEAR(back.latitude, lat, 1e-8);
                EXPECT_NEAR(back.longitude, lon0 + dl, 1e-8);
            }
        }
        // The forward difference is checked once per projection through its largest value, so a
        // failure reports the worst case instead of one message a point.
        EXPECT_LT(worstForward, 1e-3);
    }
}

TEST(TransverseMercator, RoundTripsOutsideTheZoneStayClose) {
    // A point may be projected into a neighbouring zone; the series still invert each other to
    // within a few millimetres there.
    const GridProjection zone55 = projectionOf(DatumId::GDA94, 55);
    // Longitude 153 is the meridian of zone 56, 6 degrees from the 147 of zone 55 and twice the
    // usual half width. The tolerance is therefore ten times that of the lattice test.
    const GridPoint g = geoToGrid(zone55, -28.0, 153.0);
    const GeoPoint back = gridToGeo(zone55, g.easting, g.northing);
    EXPECT_NEAR(back.latitude, -28.0, 1e-7);
    EXPECT_NEAR(back.longitude, 153.0, 1e-7);
}

}  // namespace
}  // namespace korimba
