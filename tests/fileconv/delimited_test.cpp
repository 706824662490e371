#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fileconv/delimited.h"

namespace korimba {
namespace {

struct SplitCase {
    const char* line;
    DelimiterKind kind;
    std::vector<std::string> fields;
};

// Every field of each line, by extractField one at a time, by splitFields at once and by count.
TEST(Delimited, FieldsOfALine) {
    const SplitCase cases[] = {
        {"Name,Easting,Northing", DelimiterKind::Comma, {"Name", "Easting", "Northing"}},
        {"", DelimiterKind::Comma, {""}},
        {"1,2,", DelimiterKind::Comma, {"1", "2", ""}},
        {",,3", DelimiterKind::Comma, {"", "", "3"}},
        {"\"Bondi, Beach\",334000,6250000",
         DelimiterKind::Comma,
         {"\"Bondi, Beach\"", "334000", "6250000"}},
        {"a|\"x|y\"|b", DelimiterKind::Pipe, {"a", "\"x|y\"", "b"}},
        {"a,b|c", DelimiterKind::Pipe, {"a,b", "c"}},
        // Quotes kept as they stand: an empty quoted field, doubled and stray quotes.
        {"a,\"\",b", DelimiterKind::Comma, {"a", "\"\"", "b"}},
        {"\"\"\"x\"\"\",1", DelimiterKind::Comma, {"\"\"\"x\"\"\"", "1"}},
        {"ab\"c,d\",e", DelimiterKind::Comma, {"ab\"c,d\"", "e"}},
        // An unclosed quote runs to the end of the line.
        {"\"open,1,2", DelimiterKind::Comma, {"\"open,1,2"}},
        {"  1\t 2   3 ", DelimiterKind::Space, {"1", "2", "3"}},
        {"\"a b\" c", DelimiterKind::Space, {"\"a", "b\"", "c"}},
        {"   ", DelimiterKind::Space, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.line);
        const int n = static_cast<int>(c.fields.size());
        EXPECT_EQ(countFields(c.line, c.kind), n);
        std::vector<std::string_view> all;
        splitFields(c.line, c.kind, all);
        ASSERT_EQ(all.size(), c.fields.size());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(extractField(c.line, i, c.kind), c.fields[i]) << "field " << i;
            EXPECT_EQ(all[i], c.fields[i]) << "field " << i;
        }
        EXPECT_EQ(extractField(c.line, n, c.kind), "");
        EXPECT_EQ(extractField(c.line, n + 5, c.kind), "");
        // Comma and Pipe fields joined again give the line back.
        if (c.kind != DelimiterKind::Space) {
            std::string joined;
            for (int i = 0; i < n; ++i) {
                joined += (i > 0 ? std::string(1, outputSeparator(c.kind)) : "") + c.fields[i];
            }
            EXPECT_EQ(joined, c.line);
        }
    }
}

TEST(Delimited, AHundredThousandCharacterLineKeepsEveryField) {
    std::string name(100000, 'x');
    const std::string line = "\"" + name + "\",334000.5," + name;
    EXPECT_EQ(countFields(line, DelimiterKind::Comma), 3);
    EXPECT_EQ(stripQuotes(extractField(line, 0, DelimiterKind::Comma)), name);
    EXPECT_EQ(parseNumberField(extractField(line, 1, DelimiterKind::Comma)), 334000.5);
    EXPECT_EQ(extractField(line, 2, DelimiterKind::Comma), name);
}

TEST(Delimited, LineEndsAndQuotes) {
    EXPECT_EQ(withoutLineEnd("a\r\n"), "a");
    EXPECT_EQ(withoutLineEnd("a\n"), "a");
    EXPECT_EQ(withoutLineEnd("a\r"), "a");
    EXPECT_EQ(withoutLineEnd("a\r\r\n"), "a\r");  // two characters at most
    EXPECT_EQ(withoutLineEnd("\n"), "");

    EXPECT_EQ(stripQuotes("\"Bondi, Beach\""), "Bondi, Beach");
    EXPECT_EQ(stripQuotes("\"open"), "open");
    EXPECT_EQ(stripQuotes("closed\""), "closed");  // with or without a leading quote
    EXPECT_EQ(stripQuotes("\"\"\""), "\"");
    EXPECT_EQ(stripQuotes("\""), "");
    EXPECT_EQ(stripQuotes(""), "");
}

TEST(Delimited, NumberFields) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"334567.125", 334567.125},
        {"151.25E", 151.25},
        {"E151.25", 0.0},
        {"\"1,234.5\"", 1234.5},  // the separator is dropped, quotes too
        {"12 m", 12.0},
        {"-33.5S", -33.5},
        {"+7", 7.0},
        {".5", 0.5},
        {"1e3", 1000.0},
        {"2.5e", 2.5},
        {"1-2", 1.0},
        {"--1", 0.0},
        {"", 0.0},
        {"abc", 0.0},
        {"1e999", HUGE_VAL},  // beyond a double, as strtod reads it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseNumberField(c.text), c.value) << c.text;
    }
    EXPECT_EQ(parseNumberField(std::string(255, '1')), std::stod(std::string(255, '1')));
    EXPECT_TRUE(std::isnan(parseNumberField(std::string(256, '1'))));
    EXPECT_TRUE(std::isnan(parseNumberField("x" + std::string(256, '2'))));
}

TEST(Delimited, CoordinateFieldsByInputType) {
    const struct {
        const char* text;
        CoordType type;
        double value;
    } cases[] = {
        {"-33 52 10.5", CoordType::DegMinSec, -(33 + 52 / 60.0 + 10.5 / 3600.0)},
        {"33 52.5 10", CoordType::DegMinSec, 33 + 52 / 60.0 + 10 / 3600.0},
        {"151  12   30", CoordType::DegMinSec, 151 + 12 / 60.0 + 30 / 3600.0},
        {"-0 30 0", CoordType::DegMinSec, -0.5},
        {"\"-33 52 10.5\"", CoordType::DegMinSec, -(33 + 52 / 60.0 + 10.5 / 3600.0)},
        {"-33", CoordType::DegMinSec, -33.0},
        {"-33 52.5", CoordType::DegMin, -(33 + 52.5 / 60.0)},
        {"334567.5", CoordType::EastingNorthing, 334567.5},
        // A hemisphere letter before or after the number sets its sign.
        {"33.86S", CoordType::DecimalDegrees, -33.86},
        {"151.2W", CoordType::DecimalDegrees, -151.2},
        {"151.25E", CoordType::DecimalDegrees, 151.25},
        {"E151.25", CoordType::DecimalDegrees, 151.25},
        {"s 33.86", CoordType::DecimalDegrees, -33.86},
        {" \"33.86 S\" ", CoordType::DecimalDegrees, -33.86},
        {"N12.5", CoordType::DecimalDegrees, 12.5},
        {"33 52 10.5S", CoordType::DegMinSec, -(33 + 52 / 60.0 + 10.5 / 3600.0)},
        {"W 151 12 30", CoordType::DegMinSec, -(151 + 12 / 60.0 + 30 / 3600.0)},
        {"0 30 0 S", CoordType::DegMinSec, -0.5},
        {"33 52.5 S", CoordType::DegMin, -(33 + 52.5 / 60.0)},
        // A unit after the number is no part of it.
        {"334567m", CoordType::EastingNorthing, 334567.0},
        {"6250000.5 mN", CoordType::EastingNorthing, 6250000.5},
        {"\"1,234.5\"", CoordType::EastingNorthing, 1234.5},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(parseCoordinateField(c.text, c.type), c.value) << c.text;
    }
}

// Fields that hold no coordinate read as NaN, which the range checks refuse, instead of 0 (a
// point in the Gulf of Guinea) or infinity.
TEST(Delimited, FieldsThatAreNoCoordinates) {
    const struct {
        const char* text;
        CoordType type;
    } cases[] = {
        {"", CoordType::DecimalDegrees},
        {"   ", CoordType::EastingNorthing},
        {"-", CoordType::DecimalDegrees},
        {"N/A", CoordType::DecimalDegrees},
        {"\"\"", CoordType::EastingNorthing},
        {"P11", CoordType::EastingNorthing},
        {"Easting", CoordType::EastingNorthing},
        {"NE12", CoordType::DecimalDegrees},
        {"-33.86S", CoordType::DecimalDegrees},
        {"+151.2E", CoordType::DecimalDegrees},
        {"S-33.86", CoordType::DecimalDegrees},
        {"N33S", CoordType::DecimalDegrees},
        {"--1", CoordType::DecimalDegrees},
        {"1e400", CoordType::EastingNorthing},
        {"-1e400", CoordType::DecimalDegrees},
        {"", CoordType::DegMinSec},
        {"N/A", CoordType::DegMin},
        {"33 xx 10", CoordType::DegMinSec},
        {"-33 52 10.5S", CoordType::DegMinSec},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(std::isnan(parseCoordinateField(c.text, c.type))) << "[" << c.text << "]";
    }
}

}  // namespace
}  // namespace korimba
