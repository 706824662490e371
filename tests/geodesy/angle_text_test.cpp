/*
 * Checks how an angle in decimal degrees is split into degrees, minutes and seconds, joined again
 * and rounded for display. The degrees travel as text because a number printed as 0 loses the sign
 * that values between -1 and 0 need. A plain split leaves the seconds unrounded so that joining
 * returns the input, while the shown forms round the angle as a whole.
 */
#include "geodesy/angle_text.h"

#include <gtest/gtest.h>

#include "text/number_text.h"

namespace korimba {
namespace {

TEST(SplitDegrees, SignsRangesAndParts) {
    struct Case {
        double value;
        bool isLatitude;
        const char* degrees;
        int minutes;
        double seconds;
    };
    // For 151.21, 0.21 * 60 = 12.6 gives 12 minutes, and 0.6 * 60 gives 36 seconds. Values out of
    // range are zeroed, not clamped.
    const Case cases[] = {
        {-33.5, true, "-33", 30, 0.0}, {-0.5, true, "-0", 30, 0.0},
        {0.5, true, "0", 30, 0.0},     {95.0, true, "0", 0, 0.0},  // beyond a latitude
        {-200.0, false, "-0", 0, 0.0},  // beyond a longitude, still negative
        {95.0, false, "95", 0, 0.0},   {151.21, false, "151", 12, 36.0},
        {-90.0, true, "-90", 0, 0.0},  {0.0, true, "0", 0, 0.0},
    };
    for (const Case& c : cases) {
        const DegreesParts p = splitDegrees(c.value, c.isLatitude);
        EXPECT_EQ(p.degrees, c.degrees) << c.value;
        EXPECT_EQ(p.minutes, c.minutes) << c.value;
        // Taking the fraction out of a binary double leaves noise, so the seconds need a tolerance
        // while degrees and minutes must match exactly.
        EXPECT_NEAR(p.seconds, c.seconds, 1e-9) << c.value;
    }
}

// NaN fails every ordered comparison, so a range check that only asks "too small or too large"
// would let it through.
TEST(SplitDegrees, NonFiniteValuesGiveZeroParts) {
    const DegreesParts p = splitDegrees(std::numeric_limits<double>::quiet_NaN(), true);
    EXPECT_EQ(p.minutes, 0);
    EXPECT_EQ(p.seconds, 0.0);
}

TEST(SplitDegrees, DecimalMinutesUseTheUnroundedSeconds) {
    const DegreesParts p = splitDegrees(-33.8676, true);
    EXPECT_EQ(p.degrees, "-33");
    // 0.8676 * 60 = 52.056, rebuilt here from 52 minutes and about 3.36 seconds.
    EXPECT_NEAR(decimalMinutes(p), 52.056, 1e-9);
}

TEST(SplitDegrees, RoundedSecondsDoNotCarryIntoMinutes) {
    const double value = 10.0 + 5.0 / 60.0 + 59.99999 / 3600.0;
    const DegreesParts p = splitDegrees(value, true);
    EXPECT_EQ(p.minutes, 5);
    // 59.99999 rounds to 60.00 while the minutes stay 5, so display code needs roundedDms, which
    // carries.
    EXPECT_EQ(roundDecimals(p.seconds, 2), 60.0);
}

TEST(AngleTexts, PartsToDegrees) {
    struct Case {
        const char* degrees;
        int minutes;
        double seconds;
        double expected;
    };
    // The sign comes from the text and applies to the whole sum: "-33" with 30 minutes is -33.5,
    // not -32.5. Text without digits counts as 0 degrees, and a lone "-" still makes the result
    // negative.
    const Case dms[] = {
        {"-0", 30, 0.0, -0.5},   {"  -33", 30, 0.0, -33.5}, {"151", 12, 36.0, 151.21},
        {"+12", 0, 36.0, 12.01}, {"abc", 30, 0.0, 0.5},     {"-", 30, 0.0, -0.5},
        {"\t-5x", 6, 0.0, -5.1}, {"", 0, 0.0, 0.0},
    };
    for (const Case& c : dms) {
        EXPECT_NEAR(dmsToDegrees(c.degrees, c.minutes, c.seconds), c.expected, 1e-12)
            << '"' << c.degrees << '"';
    }
    EXPECT_NEAR(dmToDegrees("-0", 30.0), -0.5, 1e-12);
    EXPECT_NEAR(dmToDegrees(" 151", 12.6), 151.21, 1e-12);
    EXPECT_NEAR(dmToDegrees("-33", 52.056), -33.8676, 1e-12);
}

TEST(AngleTexts, SplitThenJoinRoundTrips) {
    // Split as longitudes, since 151.2093 and -179.5 would be zeroed as latitudes.
    for (double v : {-89.999, -33.8676, -0.25, 0.0, 0.75, 45.5, 151.2093, -179.5}) {
        const DegreesParts p = splitDegrees(v, false);
        EXPECT_NEAR(dmsToDegrees(p.degrees, p.minutes, p.seconds), v, 1e-12);
        EXPECT_NEAR(dmToDegrees(p.degrees, decimalMinutes(p)), v, 1e-12);
    }
}

TEST(RoundDecimals, HalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    // 2.5 and 0.125 are exact in binary, so these rows are true ties. 1e300 has no fraction and
    // must come back unchanged.
    const Case cases[] = {
        {2.5, 0, 3.0},
        {-2.5, 0, -3.0},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {273741.2974, 3, 273741.297},
        {1.23456789, 5, 1.23457},
        {0.0, 3, 0.0},
        {1e300, 3, 1e300},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(roundDecimals(c.value, c.decimals), c.expected) << c.value;
    }
}

TEST(TrimLeadingSpace, RemovesOnlyLeadingWhiteSpace) {
    EXPECT_EQ(trimLeadingSpace("  \t-33 "), "-33 ");
    EXPECT_EQ(trimLeadingSpace(""), "");
    EXPECT_EQ(trimLeadingSpace("   "), "");
}

}  // namespace
}  // namespace korimba

namespace korimba {
namespace {

// The shown forms round as a whole: seconds (or minutes) that round to 60 carry, so no part
// reads 60; a value whose shown parts are all zero has no sign.
TEST(ShownAngles, RoundedPartsCarryAndZeroHasNoSign) {
    struct Case {
        double value;
        bool isLatitude;
        int secondsDecimals;
        const char* dms;  // degrees minutes seconds, seconds as "%.15g"
        int minutesDecimals;
        const char* dm;
    };
    const double justUnder153 = 153.0 - 0.01 / 3600.0;  // 152 59 59.99
    // One decimal turns 59.99 seconds into 60.0, which carries through 59 minutes to 153 0 0; two
    // decimals keep it. -0.5 keeps its sign because 30 minutes remain, but -1e-10 shows only zeros
    // and loses it.
    const Case cases[] = {
        {justUnder153, false, 1, "153 0 0", 1, "153 0"},
        {justUnder153, false, 2, "152 59 59.99", 4, "152 59.9998"},
        {-(10.0 + 5.0 / 60.0 + 59.99999 / 3600.0), true, 2, "-10 6 0", 6, "-10 6"},
        {-0.5, true, 3, "-0 30 0", 7, "-0 30"},
        {-1e-10, true, 3, "0 0 0", 7, "0 0"},
        {-0.0, false, 3, "0 0 0", 7, "0 0"},
        {89.9999999999, true, 3, "90 0 0", 7, "90 0"},
        {-33.5, true, 3, "-33 30 0", 7, "-33 30"},
        {180.9999999999, false, 3, "0 0 0", 7, "0 0"},  // carried out of range
        {-90.99999999999, true, 3, "0 0 0", 7, "0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const DegreesParts p = roundedDms(c.value, c.isLatitude, c.secondsDecimals);
        // Joined into one string, a part reading 60 or a stray minus sign shows up directly in the
        // failure message.
        EXPECT_EQ(p.degrees + " " + std::to_string(p.minutes) + " " + formatG15(p.seconds), c.dms);
        const DegreesMinutes m = roundedDm(c.value, c.isLatitude, c.minutesDecimals);
        EXPECT_EQ(m.degrees + " " + formatG15(m.minutes), c.dm);
    }
}

}  // namespace
}  // namespace korimba
