#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "support/ntv2_writer.h"

// The lines of korimba-convert's standard input as people write them: extra columns after the
// values, and degrees with symbols and hemisphere letters.

namespace korimba {
namespace {

using testing::TempFolder;

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

struct LineCase {
    const char* args;  // after "--from GDA94 --to GDA94"
    const char* line;
    const char* out;    // the output line
    const char* error;  // "" for a line converted
};

void expectLines(const LineCase* begin, const LineCase* end) {
    TempFolder dir;
    for (const LineCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->args) + " | " + c->line);
        const auto options =
            cli::parseOptions(words(std::string("--from GDA94 --to GDA94 ") + c->args));
        ASSERT_TRUE(options) << options.fault().message;
        cli::LineConverter converter(*options, dir.path(), nullptr);
        std::string out;
        std::string error;
        EXPECT_EQ(converter.convertLine(c->line, out, error), std::string(c->error).empty());
        EXPECT_EQ(out, c->out);
        EXPECT_EQ(error, c->error);
    }
}

// Text after the values a line needs is copied as the line has it, from the separator after the
// last value on; separators alone after the values are dropped; a refused line keeps its extra
// columns after its stars, so that they stay in their place.
TEST(StreamLines, ExtraColumnsPassThrough) {
    const LineCase cases[] = {
        {"--in dd --out dd --decimals 2", "-33.5 151.25 Obs Hill", "-33.50 151.25 Obs Hill", ""},
        {"--in dd --out dd --decimals 2", "-33.5,151.25,7,\"x y\"", "-33.50 151.25,7,\"x y\"", ""},
        {"--in dd --out dd --decimals 2", "-33.5\t151.25\tT1\t", "-33.50 151.25\tT1\t", ""},
        {"--in dd --out dd --decimals 2", "-33.5 151.25 , \t", "-33.50 151.25", ""},
        {"--in dd --out dd --decimals 2", "-33.5 151.25 # trig", "-33.50 151.25 # trig", ""},
        {"--in en --out en --decimals 1", "334567.25 6250000.5 P11", "334567.2 6250000.5 P11", ""},
        // With heights the height is the third value; what follows it passes through.
        {"--in dd --out dd --height-in ellipsoid --height-out ellipsoid --decimals 1",
         "-33.5 151 12.25 12 m", "-33.5 151.0 12.2 12 m", ""},
        {"--in dms --out dms --decimals 1", "-33 30 0, 151 0 0 Obs", "-33 30 0.0, 151 0 0.0 Obs",
         ""},
        {"--in dm --out dm --height-in ellipsoid --height-out ellipsoid --decimals 1",
         "-33 30, 151 0, 7.5, gate 3", "-33 30.0, 151 0.0, 7.5, gate 3", ""},
        // Refused lines keep their columns where the values were found.
        {"--in dd --out dd", "-91 151 T1", "* * T1", "latitude must be between -90 and 90"},
        {"--in dd --out dd", "-33.5 x T1", "* * T1", "not a number"},
        {"--in dd --out dd", "-33.5", "* *", "expected 2 values, found 1"},
        {"--in dms --out dms", "-33 30 0, 151 0 T1", "* * *, * * *",
         "longitude seconds must be a number between 0 and 60"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

// With --auto-zone an easting and northing may follow their zone and band, as they are written
// with --auto-zone: the zone given is the zone they are read in, and a band of the other
// hemisphere is refused.
TEST(StreamLines, ZoneAndBandBeforeTheEasting) {
    const LineCase cases[] = {
        {"--in en --out dd --auto-zone --decimals 6", "56H 333374.816 6258562.961 a",
         "-33.800000 151.200000 a", ""},
        {"--in en --out dd --auto-zone --decimals 6", "55h 323920.551 5814491.019",
         "-37.800000 145.000000", ""},
        {"--in en --out en --auto-zone --decimals 1", "54H 333375.22 6258564.33",
         "54H 333375.2 6258564.3", ""},
        {"--in dd --out en --auto-zone --decimals 3", "-33.8 151.2 a",
         "56H 333374.816 6258562.961 a", ""},
        {"--in en --out dd --auto-zone --north --decimals 6", "31N 500000 4000000",
         "36.144718 3.000000", ""},
        {"--in en --out dd --auto-zone", "56N 333375 6258564", "* *",
         "band N lies in the northern hemisphere (--north)"},
        {"--in en --out dd --auto-zone --north", "56H 333375 6258564", "* *",
         "band H lies in the southern hemisphere (without --north)"},
        {"--in en --out dd --auto-zone", "56H 333375", "* *",
         "expected 2 values after the zone, found 1"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

// Degrees and minutes with their symbols (° ′ ″, or ' and "), and a hemisphere letter before or
// after, attached or after a blank; S and W negative; the latitude and longitude separated by a
// comma or blanks.
TEST(StreamLines, DegreesAsPeopleWriteThem) {
    const char* plain = "-33 52 10.50, 151 12 30.00";
    const LineCase cases[] = {
        {"--in dms --out dms --decimals 2", "33°52′10.5″S 151°12′30″E", plain, ""},
        {"--in dms --out dms --decimals 2", "33°52'10.5\"S, 151°12'30\"E", plain, ""},
        {"--in dms --out dms --decimals 2", "33°52'10.5''S 151°12'30''E", plain, ""},
        {"--in dms --out dms --decimals 2", "S33°52′10.5″ E151°12′30″", plain, ""},
        {"--in dms --out dms --decimals 2", "S 33 52 10.5 E 151 12 30", plain, ""},
        {"--in dms --out dms --decimals 2", "33 52 10.5 S 151 12 30 E", plain, ""},
        {"--in dms --out dms --decimals 2", "33 52 10.5s, 151 12 30e", plain, ""},
        {"--in dms --out dms --decimals 2", "-33° 52′ 10.5″, 151° 12′ 30″", plain, ""},
        {"--in dms --out dms --decimals 2", "33°52′10.5″N 151°12′30″W",
         "33 52 10.50, -151 12 30.00", ""},
        {"--in dms --out dms --decimals 2", "0°30′0″S 0°0′1″W", "-0 30 0.00, -0 0 1.00", ""},
        {"--in dm --out dm --decimals 3", "33°52.175′S 151°12.5′E", "-33 52.175, 151 12.500", ""},
        {"--in dm --out dm --decimals 3", "S33 52.175, E151 12.5", "-33 52.175, 151 12.500", ""},
        // A word after the longitude is an extra column, not a hemisphere letter.
        {"--in dms --out dms --decimals 2", "33°52′10.5″S 151°12′30″E East gate",
         "-33 52 10.50, 151 12 30.00 East gate", ""},
        // Refusals.
        {"--in dms --out dms", "-33°52′10.5″S 151°12′30″E", "* * *, * * *",
         "latitude has both a sign and a hemisphere letter"},
        {"--in dms --out dms", "S-33 52 10.5, 151 12 30", "* * *, * * *",
         "latitude has both a sign and a hemisphere letter"},
        {"--in dms --out dms", "33 52 10.5E, 151 12 30", "* * *, * * *",
         "latitude takes the hemisphere letter N or S"},
        {"--in dms --out dms", "33 52 10.5S, 151 12 30N", "* * *, * * *",
         "longitude takes the hemisphere letter E or W"},
        {"--in dms --out dms", "S33 52 10.5S, 151 12 30", "* * *, * * *",
         "expected \"D M S, D M S\""},
        {"--in dms --out dms", "33°52″10.5′S 151°12′30″E", "* * *, * * *",
         "expected \"D M S, D M S\""},
        {"--in dms --out dms", "33°52′S 151°12′E", "* * *, * * *", "expected \"D M S, D M S\""},
        {"--in dms --out dms", "33°52′10.5″x 151 12 30", "* * *, * * *",
         "expected \"D M S, D M S\""},
        {"--in dms --out dms", "33°61′10.5″S 151°12′30″E", "* * *, * * *",
         "latitude minutes must be an integer between 0 and 59"},
        {"--in dms --out dms", "95 0 0 S, 151 12 30", "* * *, * * *",
         "latitude must be between -90 and 90"},
    };
    expectLines(std::begin(cases), std::end(cases));
}

// --dms-style symbols writes unsigned degrees, minutes and seconds of two integer digits, each
// with its symbol, and the hemisphere letter; the latitude and longitude separated by a blank,
// and a height after one more blank. What it writes reads back as the same angle.
TEST(StreamLines, SymbolStyleIsWrittenAndReadBack) {
    const LineCase cases[] = {
        {"--in dd --out dms --dms-style symbols --decimals 3", "-33.867812 151.2075",
         "33°52′04.123″S 151°12′27.000″E", ""},
        {"--in dd --out dms --dms-style symbols --decimals 0", "12.0 -0.5", "12°00′00″N 0°30′00″W",
         ""},
        {"--in dd --out dms --dms-style symbols --decimals 2", "-33.9999999 151.9999999",
         "34°00′00.00″S 152°00′00.00″E", ""},
        {"--in dd --out dm --dms-style symbols --decimals 4", "-33.5 151.25",
         "33°30.0000′S 151°15.0000′E", ""},
        {"--in dd --out dms --dms-style symbols --decimals 1 --height-in ellipsoid "
         "--height-out ellipsoid",
         "-33.5 151.25 12.25 T1", "33°30′00.0″S 151°15′00.0″E 12.2 T1", ""},
        {"--in dd --out dms --dms-style symbols --height-in ellipsoid --height-out ellipsoid",
         "-95 151.25 12 T1", "* * * T1", "latitude must be between -90 and 90"},
        {"--in dms --out dms --dms-style symbols --decimals 3", "33°52′04.123″S 151°12′27.000″E",
         "33°52′04.123″S 151°12′27.000″E", ""},
        {"--in dm --out dm --dms-style symbols --decimals 4", "33°30.0000′S 151°15.0000′E",
         "33°30.0000′S 151°15.0000′E", ""},
    };
    expectLines(std::begin(cases), std::end(cases));
}

using testing::readText;

// Every write to standard output is checked: into a device that takes nothing, each mode exits
// with status 3 and says why, whether the output is shorter than the buffer (--version) or longer,
// on one thread or many.
TEST(StreamOutput, AFailedWriteIsToldWithStatusThree) {
    if (!std::ifstream("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    TempFolder dir;
    std::string many;
    for (int i = 0; i < 50000; ++i) {
        many += "-33.8 151.2\n";
    }
    testing::writeText(dir.file("one"), "-33.8 151.2\n");
    testing::writeText(dir.file("many"), many);
    const std::string convert = "--from GDA94 --to GDA2020 --in dd --out dd";
    const struct {
        std::string args;
        const char* input;
    } cases[] = {
        {"--version", "one"},
        {"--help", "one"},
        {"--list-crs", "one"},
        {"--from GDA94 --to GDA2020 --proj-pipeline", "one"},
        {convert, "one"},
        {convert + " --threads 1", "many"},
        {convert + " --threads 4", "many"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string command = std::string("'") + KORIMBA_CONVERT_PATH + "' " + c.args +
                                    " < '" + dir.file(c.input) + "' > /dev/full 2> '" +
                                    dir.file("err") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 3);
        EXPECT_EQ(readText(dir.file("err")),
                  "korimba-convert: cannot write to standard output: No space left on device\n");
    }
}

}  // namespace
}  // namespace korimba
