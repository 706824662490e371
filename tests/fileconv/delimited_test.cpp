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
        // Delimiters and quotes on either side of the eight-byte words a line is scanned in.
        {"abcdefg,hijklmno,p", DelimiterKind::Comma, {"abcdefg", "hijklmno", "p"}},
        {"abcdefgh\"ijklmn,o\"pq,r", DelimiterKind::Comma, {"abcdefgh\"ijklmn,o\"pq", "r"}},
        {"1234567|\"89|012345\"|6", DelimiterKind::Pipe, {"1234567", "\"89|012345\"", "6"}},
        {",,,,,,,,,,,,,,,,", DelimiterKind::Comma, std::vector<std::string>(17)},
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
        // locateFields finds each field where splitFields has it, and none past the last.
        for (int i = -1; i <= n; ++i) {
            const int wanted[3] = {i, n + 5, i};
            FieldBounds bounds[3];
            EXPECT_EQ(locateFields(c.line, c.kind, wanted, bounds, 3), n);
            EXPECT_EQ(bounds[0].found(), i >= 0 && i < n) << "field " << i;
            EXPECT_EQ(bounds[0].in(c.line), i >= 0 && i < n ? c.fields[i] : "") << "field " << i;
            EXPECT_EQ(bounds[2].in(c.line), bounds[0].in(c.line));
            EXPECT_FALSE(bounds[1].found());
        }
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
    EXPECT_EQ(extractField(line, 1, DelimiterKind::Comma), "334000.5");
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
}  // namespace
}  // namespace korimba
