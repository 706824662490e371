#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "text/ascii_case.h"
#include "text/number_text.h"
#include "text/tokens.h"

namespace korimba {
namespace {

using Pieces = std::vector<std::string>;

// The C library's leading number without its locale, beyond the range of a double too: an
// overflow is infinite with its sign (the calculators refuse it), an underflow the value nearest
// zero, a subnormal kept as it reads.
TEST(NumberText, LeadingDecimalKeepsTheCLibraryValueBeyondTheRange) {
    const double inf = INFINITY;
    const std::pair<const char*, double> cases[] = {
        {"12 m", 12.0},   {" -33,5", -33.0},  {"+1.5e3x", 1500.0}, {"abc", 0.0},
        {"", 0.0},        {"-", 0.0},         {"+-1", 0.0},        {"1e400", inf},
        {"-1e400", -inf}, {"1e99999", inf},   {"1e-400", 0.0},     {"-1e-99999", 0.0},
        {"inf", inf},     {"1e-320", 1e-320},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(leadingDecimal(text), value) << text;
    }
    EXPECT_TRUE(std::signbit(leadingDecimal("-1e-400")));
    EXPECT_TRUE(std::isnan(leadingDecimal("nan")));
}

// Only the 26 ASCII letters fold: digits, punctuation, the bytes either side of the letter ranges
// ('@', '[', '`', '{') and UTF-8 or Windows-1252 letters stay as they are.
TEST(AsciiCase, FoldsTheAsciiLettersAlone) {
    EXPECT_EQ(asciiUppercase("gda2020 @[`{ az"), "GDA2020 @[`{ AZ");
    EXPECT_EQ(asciiLowercase("AGD66 @[`{ AZ"), "agd66 @[`{ az");
    EXPECT_EQ(asciiUppercase("M\xC3\xBCnchen \xE4"), "M\xC3\xBCNCHEN \xE4");
    EXPECT_EQ(asciiLowercase("\xC3\x9C\xC4"), "\xC3\x9C\xC4");
    EXPECT_EQ(asciiUppercase(""), "");
}

TEST(AsciiCase, ComparesButForTheCaseOfAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
        bool aStartsWithB;
    };
    const Case cases[] = {
        {"gsb", "GSB", true, true},
        {"Nzgd2000", "NZGD2000", true, true},
        {"NONE    ", "none    ", true, true},
        {"Easting (m)", "EAST", false, true},
        {"EAS", "EAST", false, false},  // a prefix longer than the text
        {"", "", true, true},
        {"kml", "", false, true},
        {"\xC3\xBC", "\xC3\x9C", false, false},  // no folding beyond ASCII
        {"a@", "A`", false, false},              // '@' and '`' are no letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(equalIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(startsWithIgnoringAsciiCase(c.a, c.b), c.aStartsWithB) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(isAsciiLetter('z'));
    EXPECT_FALSE(isAsciiLetter('['));
    EXPECT_FALSE(isAsciiLetter('\xE9'));
}

// Runs: separators at either end and several together give no empty piece; a NUL byte is text.
TEST(Tokens, RunsBetweenSeparators) {
    struct Case {
        std::string text;
        const char* separators;
        Pieces runs;
    };
    const Case cases[] = {
        {"  -33.86, 151.2\t", " \t,", {"-33.86", "151.2"}},
        {",,a,,b,,", ",", {"a", "b"}},
        {"", " ", {}},
        {" \t ", " \t", {}},
        {"one", " ", {"one"}},
        {std::string("a\0b c", 5), " ", {std::string("a\0b", 3), "c"}},
        {"300000 6000000", "", {"300000 6000000"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitRuns(c.text, c.separators), c.runs) << '"' << c.text << '"';
    }
}

// A separator of several bytes is skipped whole, and a byte that only begins one is text.
TEST(Tokens, RunsAtSeparatorsOfSeveralBytes) {
    const std::string degree = "\xC2\xB0";
    const auto separatorAt = [&](std::string_view t, std::size_t i) -> std::size_t {
        return t.substr(i, 2) == degree ? 2 : (t[i] == ' ' ? 1 : 0);
    };
    const std::string text = "33" + degree + "52 \xC2" + "x" + degree;
    Pieces runs;
    forEachRun(text, separatorAt, [&](std::size_t b, std::size_t e) {
        runs.push_back(text.substr(b, e - b));
        return true;
    });
    EXPECT_EQ(runs, (Pieces{"33", "52", "\xC2x"}));

    int calls = 0;
    forEachRun(std::string_view("a b c"), separatorAt, [&](std::size_t, std::size_t) {
        return ++calls < 2;  // stops after the second run
    });
    EXPECT_EQ(calls, 2);
}

// Fields: every separator ends one, empty fields kept; quotes guard separators as the mode says.
TEST(Tokens, FieldsBetweenSingleSeparators) {
    struct Case {
        const char* text;
        char separator;
        FieldQuotes quotes;
        Pieces fields;
        bool closed;
    };
    const Case cases[] = {
        {"a,,b", ',', FieldQuotes::None, {"a", "", "b"}, true},
        {"", ',', FieldQuotes::None, {""}, true},
        {",", ',', FieldQuotes::None, {"", ""}, true},
        {"\"a,b\",c", ',', FieldQuotes::None, {"\"a", "b\"", "c"}, true},
        {"\"a,b\",c", ',', FieldQuotes::Toggle, {"\"a,b\"", "c"}, true},
        {"x\"a|b\"|c", '|', FieldQuotes::Toggle, {"x\"a|b\"", "c"}, true},
        {"\"a,b", ',', FieldQuotes::Toggle, {"\"a,b"}, false},
        // CSV: a quote opens only at the start of a field (after blanks) and only once.
        {"x\"a,b\"", ',', FieldQuotes::Csv, {"x\"a", "b\""}, true},
        {"  \"a,b\",c", ',', FieldQuotes::Csv, {"  \"a,b\"", "c"}, true},
        {"\"a\"\",\"\"b\",c", ',', FieldQuotes::Csv, {"\"a\"\",\"\"b\"", "c"}, true},
        {"\"a\"b\",c\"", ',', FieldQuotes::Csv, {"\"a\"b\"", "c\""}, true},
        {"\"a,b", ',', FieldQuotes::Csv, {"\"a,b"}, false},
    };
    for (const Case& c : cases) {
        const std::string_view text(c.text);
        Pieces fields;
        const bool closed =
            forEachField(text, c.separator, c.quotes, [&](std::size_t b, std::size_t e) {
                fields.emplace_back(text.substr(b, e - b));
                return true;
            });
        EXPECT_EQ(fields, c.fields) << '"' << c.text << '"';
        EXPECT_EQ(closed, c.closed) << '"' << c.text << '"';
    }
    EXPECT_EQ(splitAt("1,2,,", ','), (Pieces{"1", "2", "", ""}));
}

// The values of CSV records: quotes and leading blanks before them go, "" is a quote, what
// follows a closing quote is kept as text, and an unclosed quote runs to the end of the record.
TEST(Tokens, CsvRecordValues) {
    struct Case {
        const char* record;
        Pieces values;
        bool closed;
    };
    const Case cases[] = {
        {"100k,8930,\"Sydney, NSW\",-33.5", {"100k", "8930", "Sydney, NSW", "-33.5"}, true},
        {"  \"He said \"\"hi\"\"\" ,x", {"He said \"hi\" ", "x"}, true},
        {"\"ab\"cd\"e,f", {"abcd\"e", "f"}, true},
        {"a\"b,c", {"a\"b", "c"}, true},
        {"\"\",", {"", ""}, true},
        {"\"open, never closed", {"open, never closed"}, false},
        {"", {""}, true},
    };
    for (const Case& c : cases) {
        Pieces values{"left over"};
        EXPECT_EQ(splitCsvRecord(c.record, values), c.closed) << c.record;
        EXPECT_EQ(values, c.values) << c.record;
    }
    EXPECT_EQ(stripQuotes("\"Point 1\""), "Point 1");
    EXPECT_EQ(stripQuotes("\"open"), "open");
    EXPECT_EQ(stripQuotes("\""), "");
    EXPECT_EQ(stripQuotes("in\"side"), "in\"side");
}

}  // namespace
}  // namespace korimba
