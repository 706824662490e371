#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "conversion/point_text.h"
#include "text/number_text.h"

namespace korimba {
namespace {

// The value a full decimal reader gives for a plain decimal text: its sign, then the correctly
// rounded value of the rest.
double decimalReaderValue(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::size_t from = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    double value = 0.0;
    const auto r = std::from_chars(text.data() + from, text.data() + text.size(), value);
    EXPECT_EQ(r.ec, std::errc()) << text;
    return negative ? -value : value;
}

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The numbers of file fields are the full decimal reading of their text, bit for bit, on both
// sides of the limits of the reading straight from the digits (19 digits, an integer of 2^53)
// and for the short forms a decimal reader takes.
TEST(FileFieldNumbers, ReadAsAFullDecimalReaderReadsThem) {
    const std::vector<std::string> texts = {
        // Usual fields, and the short forms.
        "6250001.415", "-6250001.415", "+334000", "0", "-0", "-0.000", "5.", ".5", "-.5", "0.1",
        "0.30000000000000004", "-33.8688197", "151.2092955",
        // 2^53 and past it, 19 digits and past them.
        "9007199254740992", "9007199254740993", "900719925474099.3", "9007199254740993.",
        "1234567890123456789", "12345678901234567891", "0.0000000000000000001",
        "00000000000000000001", "179.99999999999999999", "99999999999999999999.5"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        const double expected = decimalReaderValue(t);
        const std::optional<double> coordinate = readFileCoordinate(t, CoordType::EastingNorthing);
        const std::optional<double> degrees = readFileCoordinate(t, CoordType::DecimalDegrees);
        const std::optional<double> number = readNumber(t, NumberLeniency::FileField);
        ASSERT_TRUE(coordinate && degrees && number);
        EXPECT_TRUE(sameBits(*coordinate, expected)) << *coordinate;
        EXPECT_TRUE(sameBits(*degrees, expected)) << *degrees;
        EXPECT_TRUE(sameBits(*number, expected)) << *number;
        double exact = 0.0;
        if (readExactDecimal(t, exact)) {
            EXPECT_TRUE(sameBits(exact, expected)) << exact;
        }
    }
    // The exact reading takes the plain decimals whose digits allow it, and nothing else.
    double v = 0.0;
    for (const char* t : {"6250001.415", "-0", "5.", ".5", "+1", "9007199254740992",
                          "0.000000000000000001", ".0000000000000000001"}) {
        EXPECT_TRUE(readExactDecimal(t, v)) << t;
    }
    for (const char* t :
         {"", "-", ".", "9007199254740993", "00000000000000000001", "0.0000000000000000001", "1e3",
          " 1", "1 ", "1.2.3", "+-1", "334567m", "\"1\""}) {
        EXPECT_FALSE(readExactDecimal(t, v)) << t;
    }
    // Texts of the same characters that are no plain decimal keep the general reading: their
    // leading number, or none.
    EXPECT_EQ(readFileCoordinate("12.5.3", CoordType::EastingNorthing), 12.5);
    EXPECT_EQ(readFileCoordinate("1-2", CoordType::EastingNorthing), 1.0);
    EXPECT_EQ(readFileCoordinate("+-1", CoordType::EastingNorthing), std::nullopt);
    EXPECT_EQ(readFileCoordinate(".", CoordType::EastingNorthing), std::nullopt);
    EXPECT_EQ(readFileCoordinate("-", CoordType::EastingNorthing), std::nullopt);
    EXPECT_EQ(readNumber("", NumberLeniency::FileField), 0.0);
    EXPECT_EQ(readNumber("1e3", NumberLeniency::FileField), 1000.0);
}

// Numbers are written as C's "%.*f" writes them for every number of decimals, up to the
// largest that are written from their digits (below 9e15 once scaled) and past them: every count
// of integer digits, powers of ten and the values just below them, ties and either sign.
TEST(FileFieldNumbers, WrittenAsPrintfWritesThemAtEveryMagnitude) {
    std::vector<double> values;
    for (int k = 0; k <= 17; ++k) {
        const double power = std::pow(10.0, k);
        for (const double v : {power, std::nextafter(power, 0.0), power * 0.999999, power * 1.5,
                               power / 7.0, power + 0.5, power + 0.125}) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    for (const double v :
         {0.0, -0.0, 6250001.415, 334000.477, 8999999999999999.0, 9.0e15, 4.5e-16, 1e-300}) {
        values.push_back(v);
        values.push_back(-v);
    }
    for (const double v : values) {
        for (int d = 0; d <= 15; ++d) {
            EXPECT_EQ(numberText(v, d, TextRounding::BinaryFixed), formatFixed(v, d))
                << v << " with " << d << " decimals";
        }
    }
}

}  // namespace
}  // namespace korimba
