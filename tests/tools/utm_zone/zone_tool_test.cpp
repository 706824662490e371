#include "tools/utm_zone/zone_tool.h"

#include <gtest/gtest.h>

#include <limits>

#include "geodesy/utm.h"

namespace korimba {
namespace {

// The whole part of (longitude + 180) / 6, plus one, with the sum taken in double precision: a
// longitude a last digit short of a boundary whose sum with 180 rounds onto it goes east.
TEST(UtmZoneContaining, BoundariesBelongToTheZoneEast) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double longitude;
        int zone;
    } cases[] = {
        {151.0, 56},      {150.0, 56},  {155.999, 56},
        {156.0, 57},      {6.0, 32},    {5.999999999999999, 32},
        {5.99999999, 31}, {0.0, 31},    {-0.0, 31},
        {-0.5, 30},       {-1e-20, 31}, {-6.0, 30},
        {-6.001, 29},     {-174.0, 2},  {-180.0, 1},
        {179.9, 60},      {180.0, 60},  {-181.0, 1},
        {181.0, 60},      {-inf, 1},    {inf, 60},
        {nan, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utmZoneContaining(c.longitude), c.zone) << c.longitude;
    }
}

// From Greenwich eastwards the tool and the main window's zone rule are one rule; west of it
// they part only on the boundaries themselves.
TEST(UtmZoneContaining, AgreesWithTheSharedZoneRuleOffTheWesternBoundaries) {
    for (double longitude = -179.75; longitude <= 180.0; longitude += 0.5) {
        EXPECT_EQ(utmZoneContaining(longitude), utmZoneForLongitude(longitude)) << longitude;
    }
    for (double longitude = 0.0; longitude <= 180.0; longitude += 6.0) {
        EXPECT_EQ(utmZoneContaining(longitude), utmZoneForLongitude(longitude)) << longitude;
    }
}

TEST(ZoneLongitudes, EdgesAndCentralMeridian) {
    struct Case {
        int zone, west, east, centralMeridian;
    } cases[] = {{1, -180, -174, -177},
                 {31, 0, 6, 3},
                 {55, 144, 150, 147},
                 {56, 150, 156, 153},
                 {60, 174, 180, 177}};
    for (const Case& c : cases) {
        const ZoneLongitudes z = zoneLongitudes(c.zone);
        EXPECT_EQ(z.west, c.west) << c.zone;
        EXPECT_EQ(z.east, c.east) << c.zone;
        EXPECT_EQ(z.centralMeridian, c.centralMeridian) << c.zone;
        // Every zone contains its west edge and central meridian, not its east edge.
        EXPECT_EQ(utmZoneContaining(c.west), c.zone);
        EXPECT_EQ(utmZoneContaining(c.centralMeridian), c.zone);
        if (c.zone < 60) {
            EXPECT_EQ(utmZoneContaining(c.east), c.zone + 1);
        }
    }
}

}  // namespace
}  // namespace korimba
