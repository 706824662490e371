/*
 * Tests korimba-convert both as a program and through the functions behind it. run() starts the
 * executable in a shell, feeds it standard input from a file and returns both output texts and the
 * exit status; the in-process tests call parseOptions() and LineConverter directly, where a fault
 * or the reason for a refused line can be read as a value. The expected statuses are 0 for
 * success, 1 when a line or height failed and 2 when options or a pipeline were refused. Tests
 * that need grids write small NTv2 files into a temporary folder and let the program or converter
 * search there.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/converter.h"
#include "geodesy/datum_routing.h"
#include "geodesy/grid_projection.h"
#include "geodesy/transverse_mercator.h"
#include "grids/damaged_grids.h"
#include "grids/geoid.h"
#include "korimba_version.h"
#include "support/core_conversion.h"
#include "support/ntv2_writer.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using testing::TempFolder;

struct ProgramRun {
    std::string out;
    std::string err;
    // The exit code, or -1 when the shell did not exit normally; as exit codes run from 0 to 255,
    // -1 cannot pass for an expected one.
    int status;
};

using testing::readText;

// Runs korimba-convert (or a copy of it) with arguments and standard input.
ProgramRun run(const std::string& args, const std::string& input,
               const std::string& program = KORIMBA_CONVERT_PATH) {
    // Holds the input and both outputs of this one run, so runs do not overwrite one another's
    // files. It has to stay in scope until both outputs are read back.
    TempFolder dir;
    testing::writeText(dir.file("in"), input);
    // A program already quoted (with an environment in front of it) is used as it stands.
    const std::string quoted = program.rfind("env ", 0) == 0 ? program : "'" + program + "'";
    // The arguments are pasted in unquoted, so the shell splits them at blanks. A path among them
    // must bring its own single quotes, as the --file test does. Standard output and standard
    // error go to separate files, so a test can demand that one of them is empty.
    const std::string command = quoted + " " + args + " < '" + dir.file("in") + "' > '" +
                                dir.file("out") + "' 2> '" + dir.file("err") + "'";
    // The result is a wait status and not the exit code itself: on Linux an exit with 2 arrives as
    // 512, which is why the macros below take it apart.
    const int raw = std::system(command.c_str());
    return {readText(dir.file("out")), readText(dir.file("err")),
            WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

// A decimal number with a point, whatever the locale.
double parseDecimal(const std::string& token) {
    // The stream starts with the global locale, so the classic one must be set before the number
    // is read. With a decimal comma in force, "151.25" would stop at the point and give 151.
    std::istringstream s(token);
    s.imbue(std::locale::classic());
    // A token that is no number, such as "*" or a place name, gives 0. Callers that must tell a
    // refused line from a real value have to check the status or the stars as well.
    double v = 0.0;
    s >> v;
    return v;
}

// Splits at white space only and drops one comma at the end of a token: "-33 30.5, 151 0.0" gives
// four values. Two values joined by a comma without a blank stay one token, so this suits the
// program's output and not every form of its input.
std::vector<double> numbers(const std::string& line) {
    std::vector<double> out;
    std::string token;
    std::stringstream s(line);
    while (s >> token) {
        if (!token.empty() && token.back() == ',')
            token.pop_back();
        out.push_back(parseDecimal(token));
    }
    return out;
}

// Compares the program's text with the same conversion made in-process, digit for digit. The
// settings here name only the output datum and the epoch, so what they leave at its default must
// agree with --from GDA94 and with the zone the program takes when --zone is absent.
TEST(KorimbaConvert, EastingNorthingToDecimalDegreesMatchesTheCore) {
    const ProgramRun r = run("--from GDA94 --to WGS84 --out dd --epoch 2020.5", "300000 6300000\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ConversionSettings s;
    s.outputDatum = DatumId::WGS84;
    s.epoch = 2020.5;
    const testing::CorePoint expected = testing::coreConversion(
        s, CoordType::EastingNorthing, CoordType::DecimalDegrees, 300000, 6300000);
    char line[64];
    // The latitude, y, is written first, in the program's column order, and with the nine decimals
    // that it uses for degrees when --decimals is not given.
    std::snprintf(line, sizeof line, "%.9f %.9f\n", expected.y, expected.x);
    std::string text = line;
    for (char& c : text) {
        if (c == ',')
            c = '.';  // the tests run under a decimal-comma locale
    }
    EXPECT_EQ(r.out, text);
}

TEST(KorimbaConvert, BadLinesKeepTheirPlaceAndTheRestConverts) {
    // Seven lines: a point, a comment, an empty line, two lines that cannot be read, the first
    // point again with a comma, and two blanks. Each must come out at its own place, so that the
    // output can be matched with the input line by line.
    const std::string input = "300000 6300000\n# a comment\n\nabc def\n1\n300000,6300000\n  \n";
    const ProgramRun r = run("--from gda94 --to gda2020", input);
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> lines;
    std::stringstream s(r.out);
    // getline() starts no further line after the last line end, so seven lines written give
    // exactly seven entries.
    for (std::string l; std::getline(s, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1], "# a comment");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "* *");
    EXPECT_EQ(lines[4], "* *");
    // The same two numbers split by a blank and by a comma must give the same text.
    EXPECT_EQ(lines[0], lines[5]);
    EXPECT_EQ(lines[6], "  ");
    EXPECT_NE(r.err.find("line 4:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 5:"), std::string::npos) << r.err;
    const std::vector<double> v = numbers(lines[0]);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0], 300000.0, 2.0);  // GDA2020 moves about 1.8 m
}

TEST(KorimbaConvert, OptionErrorsNameTheOption) {
    // Each command line is paired with the option that the first line of the error must name. A
    // missing --to, a missing value, an unknown name and values outside the allowed range are all
    // told in this way.
    const std::pair<const char*, const char*> cases[] = {
        {"--from GDA94 --to MARS", "--to"},
        {"--from GDA94", "--to"},
        {"--from GDA94 --to WGS84 --zone 61", "--zone"},
        {"--from GDA94 --to WGS84 --in xy", "--in"},
        {"--from GDA94 --to WGS84 --frobnicate", "--frobnicate"},
        {"--from GDA94 --to GDA2020 --height-in ahd", "--height-in"},
        {"--from ANG --to GDA94 --ang-params 1,2,3", "--ang-params"},
        {"--from GDA94 --to WGS84 --epoch", "--epoch"},
        {"--from GDA94 --to WGS84 --threads 0", "--threads"},
        {"--from GDA94 --to WGS84 --threads -3", "--threads"},
        {"--from GDA94 --to WGS84 --threads two", "--threads"},
        {"--from GDA94 --to WGS84 --threads", "--threads"},
    };
    for (auto [args, named] : cases) {
        // The input is a good point, so the empty output checked below comes from the refused
        // options and not from a lack of lines to convert.
        const ProgramRun r = run(args, "300000 6300000\n");
        EXPECT_EQ(r.status, 2) << args;
        // Only the first line is searched for the option, so a mention in a later line cannot
        // satisfy the test. Without any line end, find() gives npos and substr() takes the whole
        // text.
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first.find(named), std::string::npos) << first;
        EXPECT_NE(r.err.find("Try 'korimba-convert --help' for more information.\n"),
                  std::string::npos);
        EXPECT_EQ(r.err.find("usage:"), std::string::npos);  // one line, not the whole help
        EXPECT_EQ(r.out, "");
    }
    const ProgramRun help = run("--help", "");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
    const ProgramRun version = run("--version", "");
    EXPECT_EQ(version.status, 0);
    // The literals are joined by the preprocessor's output alone, so KORIMBA_VERSION has to be a
    // string literal.
    EXPECT_EQ(version.out, "korimba-convert " KORIMBA_VERSION "\n");
}

// A refused option is a fault that names it as its subject, with the message the program prints.
TEST(KorimbaConvert, RefusedOptionsAreFaultsWithTheOptionAsSubject) {
    // The arguments arrive already split, without a shell. "--from=GDA94" and "--zone=61" cover
    // the form with an equals sign. In the third case "--" ends the options, so "--verbose" behind
    // it is a stray argument even though it is a known option elsewhere.
    const struct {
        std::vector<std::string> args;
        const char* subject;
        const char* message;
    } cases[] = {
        {{"--from", "GDA94", "--to", "MARS"},
         "--to",
         "invalid value for --to: MARS (a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 "
         "WGS84) or EPSG:CODE)"},
        {{"--from=GDA94", "--to", "WGS84", "--zone=61"}, "--zone",
         "invalid value for --zone: 61 (a zone from 1 to 60)"},
        {{"--from", "GDA94", "--to", "WGS84", "--", "--verbose"}, "--verbose",
         "unexpected argument --verbose (korimba-convert takes options only)"},
        {{"--from", "GDA94"}, "--to", "option --to is required"},
        {{"--from", "GDA94", "--to", "WGS84", "--epoch"}, "--epoch",
         "option --epoch needs a value"},
        {{"--from", "GDA94", "--to", "WGS84", "--frobnicate"}, "--frobnicate",
         "unknown option --frobnicate"},
        // --from takes "--to" as its value, which is told before the GDA2020 left over.
        {{"--from", "--to", "GDA2020"}, "--from",
         "invalid value for --from: --to (a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 "
         "NZGD2000 WGS84) or EPSG:CODE)"},
        {{"--from", "GDA94", "--to", "WGS84", "--header-lines", "2"}, "--header-lines",
         "option --header-lines needs --file"},
        {{"--from", "GDA94", "--to", "WGS84", "--file", "in.csv"}, "--file",
         "option --file needs --output"},
    };
    for (const auto& c : cases) {
        const Outcome<cli::Options> options = cli::parseOptions(c.args);
        // This has to stop the test on failure, because fault() is read right after it and is
        // meaningful only when the parse was refused.
        ASSERT_FALSE(options) << c.message;
        EXPECT_EQ(options.fault().kind, FaultKind::BadOption);
        EXPECT_EQ(options.fault().subject, c.subject);
        EXPECT_EQ(options.fault().message, c.message);
    }
}

TEST(KorimbaConvert, AngleFormsInAndOut) {
    // The same datum: the text forms convert into one another exactly.
    struct Case {
        const char* args;
        const char* in;
        const char* out;
    };
    // The sign belongs to the whole angle: "-33 30.6" is -(33 + 30.6/60) = -33.51, and "-0 30 0"
    // keeps its minus although its degrees are zero. For the carry, 33.9999999 degrees is 33 59
    // 59.99964, which two decimals round to 60.00, so the text becomes 34 0 0.00. On input, by
    // contrast, "-33 60 0" is refused.
    const Case cases[] = {
        {"--in dms --out dms", "-33 52 10.5, 151 12 30\n", "-33 52 10.50000, 151 12 30.00000\n"},
        {"--in dms --out dm", "-0 30 0, 151 12 36\n", "-0 30.0000000, 151 12.6000000\n"},
        {"--in dm --out dd", "-33 30.6, 151 12.6\n", "-33.510000000 151.210000000\n"},
        {"--in dd --out dms --decimals 2", "-33.5 151.21\n", "-33 30 0.00, 151 12 36.00\n"},
        {"--in dd --out dd --decimals 4", "-33.123456 151.5\n", "-33.1235 151.5000\n"},
        // Seconds and minutes rounded to 60 carry into the minutes and degrees.
        {"--in dd --out dms --decimals 2", "-33.9999999 151.9999999\n", "-34 0 0.00, 152 0 0.00\n"},
        {"--in dd --out dm --decimals 3", "-33.9999999 151.9999999\n", "-34 0.000, 152 0.000\n"},
        {"--in dms --out dms", "-33 60 0, 151 0 0\n", "* * *, * * *\n"},
        {"--in dms --out dms", "-33 52, 151 0 0\n", "* * *, * * *\n"},
        {"--in dd --out dd", "-91 151\n", "* *\n"},
    };
    for (const Case& c : cases) {
        // Standard error is not compared here but added to the failure text, so that a refused
        // line shows its reason.
        const ProgramRun r = run(std::string("--from GDA94 --to GDA94 ") + c.args, c.in);
        EXPECT_EQ(r.out, c.out) << c.args << " " << c.in << r.err;
    }
}

// Each way a line is read, and each reason a line is refused, with the output it leaves: values
// split at any run of blanks, tabs and commas; angle parts at blanks, latitude and longitude at
// a comma, and a height after a second comma or as one more part of the longitude.
TEST(LineConverter, LinesReadAndRefusedWithTheirReasons) {
    struct Case {
        const char* args;
        const char* line;
        // Has one star for each number of the chosen form when the line is refused, with the
        // commas kept: "* *, * *" for degrees and minutes, and one more star where a height is
        // written.
        const char* out;    // the output line
        const char* error;  // "" for a line converted
    };
    // 334567.25 and 12.25 are exact in binary, so one decimal is a true tie, and it goes to the
    // even digit: 334567.2 and 12.2. Without a height option, a third value such as "12" is passed
    // through as it stands; with one, it is the height, and only what follows it is passed
    // through. "151 60" in degrees and minutes carries to 152 0.0, while whole minutes of 60
    // before seconds are refused.
    const Case cases[] = {
        {"--in dd --out dd --decimals 2", " \t-33.5,, 151.25\t", "-33.50 151.25", ""},
        {"--in dd --out dd --decimals 2", "+33.5 +151", "33.50 151.00", ""},
        {"--in dd --out dd --decimals 1", "-33.5 151 12", "-33.5 151.0 12", ""},
        {"--in dd --out dd", "-33.5", "* *", "expected 2 values, found 1"},
        {"--in dd --out dd", "-33.5 1e400", "* *", "not a number"},
        {"--in dd --out dd", "-33.5 151x", "* *", "not a number"},
        {"--in dd --out dd", "-91 151", "* *", "latitude must be between -90 and 90"},
        {"--in dd --out dd", "-33 181", "* *", "longitude must be between -180 and 180"},
        {"--in en --out en --decimals 1", "334567.25 6250000.5", "334567.2 6250000.5", ""},
        {"--in en --out en", "1e300 5", "* *",
         "the easting and northing give no position in the zone"},
        {"--in dd --out dd --height-in ellipsoid --height-out ellipsoid --decimals 1",
         "-33.5 151 12.25", "-33.5 151.0 12.2", ""},
        {"--in dd --out dd --height-in ellipsoid --height-out ellipsoid", "-33.5 151", "* * *",
         "expected 3 values, found 2"},
        {"--in dms --out dms --decimals 1", "-33 30 0,151 0 0", "-33 30 0.0, 151 0 0.0", ""},
        {"--in dms --out dms", "-33 30 0, 151 0", "* * *, * * *", "expected \"D M S, D M S\""},
        {"--in dms --out dms --decimals 1", "-33 30 0, 151 0 0, 1", "-33 30 0.0, 151 0 0.0, 1",
         ""},
        {"--in dms --out dms", "-33.5 30 0, 151 0 0", "* * *, * * *",
         "latitude degrees must be an integer"},
        {"--in dms --out dms", "-33 30 0, 151 60 0", "* * *, * * *",
         "longitude minutes must be an integer between 0 and 59"},
        {"--in dms --out dms", "-33 30 61, 151 0 0", "* * *, * * *",
         "latitude seconds must be a number between 0 and 60"},
        {"--in dm --out dm --decimals 1", "-33 30.5, 151 60", "-33 30.5, 152 0.0", ""},
        {"--in dm --out dm", "-33 61, 151 0", "* *, * *",
         "latitude minutes must be a number between 0 and 60"},
        {"--in dm --out dm", "-91 0, 151 0", "* *, * *", "latitude must be between -90 and 90"},
        {"--in dm --out dm --height-in ellipsoid --height-out ellipsoid --decimals 1",
         "-33 30, 151 0 7.5", "-33 30.0, 151 0.0, 7.5", ""},
        {"--in dm --out dm --height-in ellipsoid --height-out ellipsoid --decimals 1",
         "-33 30, 151 0, 7.5", "-33 30.0, 151 0.0, 7.5", ""},
        {"--in dm --out dm --height-in ellipsoid --height-out ellipsoid --decimals 1",
         "-33 30, 151 0, 7 5", "-33 30.0, 151 0.0, 7.0 5", ""},
        {"--in dm --out dm --height-in ellipsoid --height-out ellipsoid", "-33 30, 151 0,",
         "* *, * *, *", "expected \"D M, D M\" and a height"},
        {"--in dm --out dm --height-in ellipsoid --height-out ellipsoid", "-33 30, 151 0, x",
         "* *, * *, *", "height is not a number"},
    };
    TempFolder dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " | " + c.line);
        // The words are split at blanks only, with no shell in between, so no option value in the
        // table may hold a blank or rely on quotes.
        std::istringstream words(std::string("--from GDA94 --to GDA94 ") + c.args);
        std::vector<std::string> args;
        for (std::string w; words >> w;) {
            args.push_back(w);
        }
        const auto options = cli::parseOptions(args);
        ASSERT_TRUE(options) << options.fault().message;
        // The options are fixed when a converter is made, so each case needs its own. The folder
        // is empty, which is enough here because both datums and both height kinds are the same,
        // and nullptr means that no function receives messages.
        cli::LineConverter converter(*options, dir.path(), nullptr);
        // Both strings start with old text to prove that convertLine() replaces them: the error
        // must be emptied after a good line, not just left alone.
        std::string out = "left from before";
        std::string error = "left from before";
        // The result must be true exactly when the expected error is empty, so that a caller may
        // rely on either one.
        EXPECT_EQ(converter.convertLine(c.line, out, error), std::string(c.error).empty());
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(error, c.error);
    }
}

// Lines appended one after another make the text of each line converted alone.
TEST(LineConverter, AppendedLinesAreTheLinesConvertedOneByOne) {
    const auto options = cli::parseOptions(
        {"--from", "GDA94", "--to", "WGS84", "--in", "dd", "--out", "dms", "--epoch", "2020"});
    ASSERT_TRUE(options) << options.fault().message;
    TempFolder dir;
    // Two converters, so that whatever one keeps from line to line cannot help the other. Each
    // sees the same lines in the same order.
    cli::LineConverter alone(*options, dir.path(), nullptr);
    cli::LineConverter appending(*options, dir.path(), nullptr);
    // A point, a comment, a refused line, an empty line and a point with a carriage return: each
    // takes part in the appended text in its own way.
    const std::vector<std::string> lines = {"-33.5 151.25", "# note", "x y", "", "-12 131\r"};
    std::string expected;
    std::string all;
    std::string out;
    std::string error;
    for (const std::string& line : lines) {
        // convertLine() replaces its output while appendLine() adds to the end of all, which
        // already holds the lines before. Their results must agree on which lines failed.
        EXPECT_EQ(alone.convertLine(line, out, error), appending.appendLine(line, all, error));
        // Neither method writes the line end; the caller adds it, here once on each side.
        expected += out + "\n";
        all += "\n";
    }
    EXPECT_EQ(all, expected);
}

// With --auto-zone each easting and northing comes after its zone and band ("55H"), so that
// two zones' points are told apart; a refused line keeps a star for them.
TEST(KorimbaConvert, AutoZoneFollowsTheLongitudeAndTellsIt) {
    const ProgramRun r = run("--from GDA94 --to GDA94 --in dd --out en --auto-zone",
                             "-37.8 145 Melbourne\n-12.46 130.84\n-95 1\n");
    // The third line has a latitude of -95, which makes the status 1 although the other two
    // convert.
    ASSERT_EQ(r.status, 1);
    std::vector<std::string> lines;
    std::stringstream s(r.out);
    for (std::string l; std::getline(s, l);)
        lines.push_back(l);
    ASSERT_EQ(lines.size(), 3u);
    const struct {
        const char* zoneAndBand;
        int zone;
        double latitude;
        double longitude;
    } points[] = {{"55H ", 55, -37.8, 145.0}, {"52L ", 52, -12.46, 130.84}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(lines[k]);
        // rfind() with position 0 can match only at the start, so this is a test of the prefix.
        ASSERT_EQ(lines[k].rfind(points[k].zoneAndBand, 0), 0u);
        const GridPoint grid =
            geoToGrid(makeProjection(DatumId::GDA94, points[k].zone, true, 8, {}, 1),
                      points[k].latitude, points[k].longitude);
        // Skips the four characters of zone, band and blank, as "55H" would otherwise be read as a
        // value.
        const std::vector<double> v = numbers(lines[k].substr(4));
        // At least two and not exactly two, because the trailing "Melbourne" also becomes an entry
        // of the list.
        ASSERT_GE(v.size(), 2u);
        // The program writes three decimals, so rounding alone may differ by 0.0005; the tolerance
        // is just above that.
        EXPECT_NEAR(v[0], grid.easting, 0.0006);
        EXPECT_NEAR(v[1], grid.northing, 0.0006);
    }
    EXPECT_NE(lines[0].find(" Melbourne"), std::string::npos);
    // One star stands for zone and band together, and one each for the easting and the northing.
    EXPECT_EQ(lines[2], "* * *");
}

TEST(KorimbaConvert, HeightsThroughTheGeoidBesideTheProgram) {
    // A copy of the program in a folder of its own, with an AUSGeoid2020 file of N = 22.5 m.
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    // The grid search starts in the folder of the running program, so a copy is needed for a test
    // to put files beside it without touching the built executable's folder.
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    testing::TestGridFile f;
    // Every node has the same value, so interpolation cannot change it and the expected heights
    // are plain sums: the AHD height is the ellipsoidal height less N, 100 - 22.5 = 77.5 and 50.25
    // - 22.5 = 27.75.
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{22.5f, 0, 0, 0};
        }));
    testing::writeBytes(dir.file("AUSGeoid2020.gsb"), testing::ntv2Bytes(f));
    const ProgramRun r =
        run("--from GDA2020 --to GDA2020 --in dd --out dd --height-in ellipsoid --height-out ahd",
            "-33.8 151.2 100\n-30 140, 50.25\n", program);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-33.800000000 151.200000000 77.500\n-30.000000000 140.000000000 27.750\n");
    EXPECT_EQ(r.err, "");

    // Outside the grid: "*" for the height, the line told, exit 1.
    const ProgramRun outside =
        run("--from GDA2020 --to GDA2020 --in dd --out dd --height-in ellipsoid --height-out ahd",
            "-50 151.2 100\n-33.8 151.2 100\n", program);
    EXPECT_EQ(outside.status, 1);
    // Latitude -50 lies south of the grid's edge at -45. Only the height is lost: the position is
    // still written, and the line after it converts as usual.
    EXPECT_EQ(outside.out, "-50.000000000 151.200000000 *\n-33.800000000 151.200000000 77.500\n");
    EXPECT_EQ(outside.err, "korimba-convert: line 1: no geoid height at this position\n");

    // Without the file: the message once, "*" for every height, exit 1.
    const ProgramRun missing =
        run("--from GDA94 --to GDA94 --in dms --out dms --height-in ahd --height-out ellipsoid",
            "-33 0 0, 151 0 0, 10\n-34 0 0, 151 0 0 20\n", program);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "-33 0 0.00000, 151 0 0.00000, *\n-34 0 0.00000, 151 0 0.00000, *\n");
    // The message names the folders searched, the program's first.
    EXPECT_EQ(missing.err.rfind("korimba-convert: " + dir.path() +
                                    "AUSGeoid09.gsb does not exist (looked for in " + dir.path() +
                                    ", ",
                                0),
              0u)
        << missing.err;
}

// Grid files beside the program come first, then the user's data folder, then the system's.
TEST(KorimbaConvert, GridFilesAreFoundBesideTheProgramThenInTheDataFolders) {
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    // These are only names at first; a folder comes into being when geoid() writes a file into it,
    // so the search also meets folders that do not exist.
    const std::string user = dir.file("user/");
    const std::string system1 = dir.file("system1/");
    const std::string system2 = dir.file("system2/");
    // Writes a geoid file with the same N at every node. Each place gets a different N, so the
    // height in the output tells which file was read.
    auto geoid = [](const std::string& path, float n) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing::TestGridFile f;
        f.subGrids.push_back(
            testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 1, 1, [n](int, int) {
                return std::array<float, 4>{n, 0, 0, 0};
            }));
        testing::writeBytes(path, testing::ntv2Bytes(f));
    };
    // Gives the program's output for one point of height 100 with both XDG variables set, so the
    // data folders of the machine play no part. The relative entry between the two system folders
    // must not stop the search from reaching the second one.
    auto ahd = [&]() {
        const ProgramRun r =
            run("--from GDA2020 --to GDA2020 --in dd --out dd --height-in ellipsoid "
                "--height-out ahd",
                "-33.8 151.2 100\n",
                "env XDG_DATA_HOME='" + user + "' XDG_DATA_DIRS='" + system1 +
                    ":relative/dir:" + system2 + "' '" + program + "'");
        return r.out;
    };
    // The files are added from the last place searched to the first, and the earlier ones stay.
    // Every new file therefore has to win over those already there: N = 40 gives 60, then 30 gives
    // 70, 20 gives 80 and 10 gives 90.
    geoid(system2 + "korimba/AUSGeoid2020.gsb", 40.0f);
    EXPECT_EQ(ahd(), "-33.800000000 151.200000000 60.000\n");  // the last system folder
    geoid(system1 + "korimba/AUSGeoid2020.gsb", 30.0f);
    EXPECT_EQ(ahd(), "-33.800000000 151.200000000 70.000\n");  // the first system folder
    geoid(user + "korimba/AUSGeoid2020.gsb", 20.0f);
    EXPECT_EQ(ahd(), "-33.800000000 151.200000000 80.000\n");  // the user's folder
    // Beside the program the file lies in the folder itself, while in the data folders it lies
    // below "korimba/".
    geoid(dir.file("AUSGeoid2020.gsb"), 10.0f);
    EXPECT_EQ(ahd(), "-33.800000000 151.200000000 90.000\n");  // beside the program
}

// A missing grid file is told with every folder searched, in the order of the search; --verbose
// names the folder the grid file was read from.
TEST(KorimbaConvert, GridFileMessagesNameTheirFolders) {
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    const std::string user = dir.file("user/");
    const std::string system1 = dir.file("system1/");
    const std::string system2 = dir.file("system2/");
    // Fixing both variables makes the list of folders the same on any machine, so the message can
    // be compared with every folder in it. The "env " at the start keeps run() from adding quotes
    // around the whole text.
    const std::string isolated = "env XDG_DATA_HOME='" + user + "' XDG_DATA_DIRS='" + system1 +
                                 ":" + system2 + "' '" + program + "'";
    const std::string options = "--from AGD84 --to GDA94 --in dd --out dd --grid-shift --verbose";
    const ProgramRun missing = run(options, "-27.5 152.9\n", isolated);
    // A missing shift grid does not fail the run, since the formulas can take its place. A missing
    // geoid file has no such substitute and gives status 1 in the height tests.
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("korimba-convert: " + dir.file("AGD84_Australia.gsb") +
                               " does not exist (looked for in " + dir.path() + ", " + user +
                               "korimba/, " + system1 + "korimba/ and " + system2 +
                               "korimba/); converting by the formulas"),
              std::string::npos)
        << missing.err;

    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{4.5f, -3.0f, 0.0f, 0.0f};
        }));
    std::filesystem::create_directories(system1 + "korimba");
    // Put in the second of the four places, so the message has to name the folder where the file
    // was found and not merely the first one searched.
    testing::writeBytes(system1 + "korimba/AGD84_Australia.gsb", testing::ntv2Bytes(f));
    const ProgramRun found = run(options, "-27.5 152.9\n", isolated);
    EXPECT_EQ(found.status, 0);
    EXPECT_NE(found.err.find("AGD84 -> GDA94: NTv2 grid AGD84_Australia.gsb in " + system1 +
                             "korimba/\n"),
              std::string::npos)
        << found.err;
}

// A long input starts on demand and goes on with the grid loaded whole: every line, before and
// after, gives the height of the geoid at its point.
TEST(LineConverterHeights, SameHeightsBeforeAndAfterTheGridIsLoadedWhole) {
    TempFolder dir;
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 0.5, 0.5, [](int r, int c) {
            return std::array<float, 4>{10.0f + 0.731f * r - 0.377f * c, 0, 0, 0};
        }));
    testing::writeBytes(dir.file(kAusGeoid2020File), testing::ntv2Bytes(f));
    // Loaded here separately as the reference, so the converter's heights are compared with values
    // that did not pass through the converter.
    const Outcome<NTv2GridPtr> whole = loadNTv2Grid(dir.file(kAusGeoid2020File));
    ASSERT_TRUE(whole.ok());

    std::string message;
    const auto options =
        cli::parseOptions({"--from", "GDA2020", "--to", "GDA2020", "--in", "dd", "--out", "dd",
                           "--height-in", "ellipsoid", "--height-out", "ahd", "--decimals", "9"});
    ASSERT_TRUE(options) << options.fault().message;
    cli::LineConverter converter(*options, dir.path(), nullptr);
    std::vector<std::string> firstOut;
    // The lines go round 37 points. The last is at -43 + 0.83 * 36 = -13.12 and 112 + 1.07 * 36 =
    // 150.52, still inside the grid, so no line may fail.
    const int distinct = 37;
    // Runs 500 lines past the number of lookups made on demand, so that the loop covers both ways
    // of reading the grid.
    for (long i = 0; i < cli::kOnDemandGeoidLookups + 500; ++i) {
        const double lat = -43.0 + 0.83 * (i % distinct);
        const double lon = 112.0 + 1.07 * (i % distinct);
        // The numbers need a decimal point, because the converter splits a line at commas as well.
        const std::string line = formatFixed(lat, 6) + " " + formatFixed(lon, 6) + " 100";
        std::string out;
        ASSERT_TRUE(converter.convertLine(line, out, message)) << line << " " << message;
        // The first round is checked against the reference grid and kept; each later line must
        // then repeat the text of its point exactly, with no tolerance for the change to the whole
        // grid.
        if (i < distinct) {
            const std::vector<double> v = numbers(out);
            ASSERT_EQ(v.size(), 3u) << out;
            double n = 0.0;
            ASSERT_TRUE(geoidValueAt(**whole, false, v[0], v[1], n));
            EXPECT_NEAR(v[2], 100.0 - n, 1e-9) << line;
            firstOut.push_back(out);
        } else {
            ASSERT_EQ(out, firstOut[i % distinct]) << "line " << i;
        }
    }
}

// Every datum pair and every type pair runs and writes one line per point.
TEST(KorimbaConvert, EveryDatumPairAndType) {
    // Nine datums give 81 pairs, a datum with itself included, each in a process of its own.
    const char* const datums[] = {"AGD66", "AGD84",  "GDA94",    "GDA2020", "ANG",
                                  "ISG",   "NZGD49", "NZGD2000", "WGS84"};
    for (const char* from : datums) {
        for (const char* to : datums) {
            const ProgramRun r =
                run(std::string("--from ") + from + " --to " + to + " --in dd --out en",
                    "-33.8 151.2\n");
            EXPECT_EQ(r.status, 0) << from << " " << to << r.err;
            // The count alone would accept "* *", which numbers() reads as two zeros; the status 0
            // checked before it is what rules out a refused line.
            EXPECT_EQ(numbers(r.out).size(), 2u) << from << " " << to << r.out;
        }
    }
    for (const char* in : {"en", "dms", "dm", "dd"}) {
        for (const char* out : {"en", "dms", "dm", "dd"}) {
            // The three angle forms are one point: 48 / 60 = 0.8 and 12 / 60 = 0.2, so -33 48 and
            // 151 12 are -33.8 and 151.2.
            const std::string input = std::string(in) == "en"   ? "334567 6250000\n"
                                      : std::string(in) == "dd" ? "-33.8 151.2\n"
                                      : std::string(in) == "dm" ? "-33 48, 151 12\n"
                                                                : "-33 48 0, 151 12 0\n";
            const ProgramRun r =
                run(std::string("--from GDA94 --to WGS84 --in ") + in + " --out " + out, input);
            EXPECT_EQ(r.status, 0) << in << " " << out << r.err;
            EXPECT_EQ(r.out.find('*'), std::string::npos) << r.out;
        }
    }
}

// --verbose tells, once, how the first line was converted: a user can see whether a grid file
// was used or the formulas, and with which parameter set and epoch.
TEST(KorimbaConvert, VerboseTellsTheRouteOfTheFirstLine) {
    // Two lines go in and the expected text holds the route once, so a message for each line would
    // fail the comparison.
    const ProgramRun r = run("--from GDA94 --to WGS84 --out dd --epoch 2020.5 --verbose",
                             "300000 6300000\n310000 6300000\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:4326 (WGS 84)\n"
              "epoch 2020.500 (--epoch)\n"
              "GDA94 -> WGS84: 14-parameter Helmert (ITRF2000) at epoch 2020.50\n");
    EXPECT_EQ(run("--from GDA94 --to WGS84 --out dd --epoch 2020.5", "300000 6300000\n").err, "");
    // Without --epoch the epoch is today's, and it says so; a conversion that no epoch changes
    // tells none.
    const ProgramRun today = run("--from WGS84 --to GDA2020 --in dd --out dd --verbose",
                                 "-33.8 151.2\n");
    EXPECT_EQ(today.status, 0);
    // The date changes from day to day, so the number is skipped: the line end, "epoch " and a
    // number such as 2020.500 take 1 + 6 + 8 = 15 characters. What is compared is the rest of that
    // line, up to the next line end.
    const std::size_t told = today.err.find("\nepoch 20");
    ASSERT_NE(told, std::string::npos) << today.err;
    EXPECT_EQ(today.err.substr(told + 15, today.err.find('\n', told + 1) - told - 15),
              ", today's date (--epoch YEAR converts at another)")
        << today.err;
    // No step of AGD66 to GDA94 uses an epoch, so the word must not appear at all.
    EXPECT_EQ(run("--from AGD66 --to GDA94 --verbose", "300000 6300000\n").err.find("epoch"),
              std::string::npos);

    // With the AGD84 grid in the program folder and --grid-shift, the grid is named.
    TempFolder dir;
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{4.5f, -3.0f, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file("AGD84_Australia.gsb"), testing::ntv2Bytes(f));
    std::string message;
    // The grid file is there in both rounds. Without --grid-shift it must be left unused, so its
    // presence alone does not change the route.
    for (const bool gridShift : {true, false}) {
        std::vector<std::string> args = {"--from", "AGD84", "--to",    "WGS84",
                                         "--in",   "dd",    "--epoch", "2020"};
        if (gridShift)
            args.push_back("--grid-shift");
        const auto options = cli::parseOptions(args);
        ASSERT_TRUE(options) << options.fault().message;
        // The folder passed here takes the place of the program's own, so no copy of the
        // executable is needed.
        cli::LineConverter converter(*options, dir.path(), nullptr);
        std::string out;
        ASSERT_TRUE(converter.convertLine("-27.5 152.9", out, message)) << message;
        // AGD84 reaches WGS84 in two steps through GDA94, told in order and joined by "; ". The
        // option changes only the first step; the second alone carries the epoch.
        EXPECT_EQ(converter.firstRoute(),
                  (gridShift ? "AGD84 -> GDA94: NTv2 grid AGD84_Australia.gsb in " + dir.path() +
                                   "; "
                             : std::string("AGD84 -> GDA94: 7-parameter Helmert; ")) +
                      "GDA94 -> WGS84: 14-parameter Helmert (ITRF2000) at epoch 2020.00");
    }
}

// --proj-pipeline prints a pipeline that cct runs to korimba-convert's own numbers.
TEST(KorimbaConvert, ProjPipelineGivesKorimbaConvertsNumbersThroughCct) {
    // cct belongs to PROJ and may not be installed; the test is then skipped and does not count as
    // failed.
    if (!std::filesystem::is_regular_file("/usr/bin/cct")) {
        GTEST_SKIP() << "cct is missing (Debian package proj-bin)";
    }
    struct Case {
        const char* options;
        const char* points;
        // Is in the unit of the output: 1e-8 degrees of latitude is about 1 mm on the ground, the
        // same as the 1e-3 m used for eastings and northings.
        double tolerance;
    };
    const Case cases[] = {
        {"--from AGD66 --to GDA94 --zone 55 --out dd --decimals 10",
         "300000 6300000\n500000 5800000\n650000 6100000\n", 1e-8},
        {"--from GDA94 --to WGS84 --in dd --out en --epoch 2020.5 --zone 56",
         "-33.8 151.2\n-30.25 152.5\n", 1e-3},
    };
    for (const Case& k : cases) {
        const ProgramRun pipeline = run(std::string(k.options) + " --proj-pipeline", "");
        ASSERT_EQ(pipeline.status, 0) << pipeline.err;
        ASSERT_EQ(pipeline.out.rfind("+proj=pipeline ", 0), 0u) << pipeline.out;
        EXPECT_EQ(pipeline.err, "");
        const ProgramRun own = run(k.options, k.points);
        ASSERT_EQ(own.status, 0) << own.err;

        TempFolder dir;
        testing::writeText(dir.file("points"), k.points);
        std::string text = pipeline.out;
        // The line end would cut the shell command in two and part cct from its points file.
        text.pop_back();  // the line end
        // The points have two columns, so -z 0 supplies the height that cct would otherwise look
        // for. LC_ALL=C makes it read and write decimal points although the tests run under a
        // locale with a decimal comma.
        const ProgramRun cct = run("-d 9 -z 0 " + text + " '" + dir.file("points") + "'", "",
                                   "env LC_ALL=C /usr/bin/cct");
        ASSERT_EQ(cct.status, 0) << cct.err;
        std::stringstream ownLines(own.out);
        std::stringstream cctLines(cct.out);
        std::string a;
        std::string b;
        int n = 0;
        // Stops at the end of the shorter output, so lines missing on either side go unnoticed
        // here; the count after the loop catches them.
        while (std::getline(ownLines, a) && std::getline(cctLines, b)) {
            const std::vector<double> x = numbers(a);
            const std::vector<double> y = numbers(b);
            ASSERT_EQ(x.size(), 2u) << a;
            // cct writes height and time after the two coordinates. Only the first two are
            // compared, and in place, so the pipeline must also give the columns in the program's
            // own order.
            ASSERT_GE(y.size(), 2u) << b;
            EXPECT_NEAR(x[0], y[0], k.tolerance) << k.options << "\n" << a << "\n" << b;
            EXPECT_NEAR(x[1], y[1], k.tolerance) << k.options << "\n" << a << "\n" << b;
            ++n;
        }
        EXPECT_EQ(n,
                  static_cast<int>(std::count(k.points, k.points + std::strlen(k.points), '\n')));
    }
}

// A refused pipeline says why on standard error with exit 2; a grid file is named where the
// conversion would find it, beside the program first, then in the data folders.
TEST(KorimbaConvert, ProjPipelineRefusalsAndGridFolders) {
    // Each pair holds options that cannot be put into a pipeline and the word that the message
    // must contain, so the user learns which of them is the cause.
    const std::pair<const char*, const char*> refused[] = {
        {"--from GDA94 --to GDA2020 --in dms --out dd", "dms"},
        {"--from GDA94 --to NZGD2000 --in dd --out dd", "NZGD2000"},
        {"--from GDA94 --to GDA2020 --auto-zone", "--auto-zone"},
        {"--from GDA94 --to GDA2020 --file in.csv --output out.csv", "--file"},
        {"--from GDA94 --to GDA2020 --in dd --out dd --height-in ellipsoid --height-out ahd",
         "AUSGeoid"},
    };
    for (auto [options, named] : refused) {
        const ProgramRun r = run(std::string(options) + " --proj-pipeline", "");
        EXPECT_EQ(r.status, 2) << options;
        EXPECT_EQ(r.out, "") << options;
        EXPECT_NE(r.err.find(named), std::string::npos) << options << ": " << r.err;
    }

    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    const std::string user = dir.file("user/");
    // The system folder "none/" is never created, which leaves the program's folder and the user's
    // as the two places where the grid can turn up.
    const std::string withData = "env XDG_DATA_HOME='" + user + "' XDG_DATA_DIRS='" +
                                 dir.file("none/") + "' '" + program + "'";
    auto grid = [](const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        testing::TestGridFile f;
        f.subGrids.push_back(
            testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
                return std::array<float, 4>{4.5f, -3.0f, 0.0f, 0.0f};
            }));
        testing::writeBytes(path, testing::ntv2Bytes(f));
    };
    const std::string options = "--from AGD84 --to GDA94 --grid-shift --proj-pipeline";
    const ProgramRun missing = run(options, "", withData);
    // Unlike a conversion, which falls back to the formulas with status 0, a pipeline that asks
    // for the grid is refused when the file is missing.
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(dir.file("AGD84_Australia.gsb")), std::string::npos) << missing.err;
    grid(user + "korimba/AGD84_Australia.gsb");
    const ProgramRun inUserFolder = run(options, "", withData);
    EXPECT_EQ(inUserFolder.status, 0) << inUserFolder.err;
    EXPECT_NE(inUserFolder.out.find(user + "korimba/AGD84_Australia.gsb"), std::string::npos)
        << inUserFolder.out;
    // The user's copy is still there, so finding this path shows that the program's folder is
    // preferred. The "=" in the check ties the path to the start of a parameter's value.
    grid(dir.file("AGD84_Australia.gsb"));
    const ProgramRun beside = run(options, "", withData);
    EXPECT_EQ(beside.status, 0) << beside.err;
    EXPECT_NE(beside.out.find("=" + dir.file("AGD84_Australia.gsb")), std::string::npos)
        << beside.out;
}

// Values that are no position, out of range or not finite are refused with "*", a message naming
// the line, and exit 1; a NUL byte separates nothing.
TEST(KorimbaConvert, OutOfRangeValuesAreRefused) {
    struct Case {
        const char* options;
        // A std::string and not a C string, because one case holds a NUL byte, at which a C string
        // would end.
        std::string line;
        const char* refused;
        const char* told;
    };
    // A finite number can still be refused: 1e308 is read as a number and then fails the range of
    // the longitude. "0000151" would be 151, yet it is refused as degrees. The NUL case passes its
    // length, 6 + 1 + 1 + 7 = 15, so that the bytes after the NUL are kept.
    const Case cases[] = {
        {"--in dms --out dms", "95 0 0, 151 0 0", "* * *, * * *", "latitude"},
        {"--in dms --out dms", "-33 0 0, 190 0 0", "* * *, * * *", "longitude"},
        {"--in dm --out dd", "-33 0, 0000151 0", "* *", "degrees"},
        {"--in dms --out dd", "-33 0 0, 1" + std::string(400, '0') + " 0 0", "* *", "degrees"},
        {"--in dd --out dd", "-33.5 1e308", "* *", "longitude"},
        {"--in dd --out dd", "-33.5 -181", "* *", "longitude"},
        {"--out dd", "1e308 1e308", "* *", "position"},
        {"--out dd", "1e20 1e20", "* *", "position"},
        {"--out dd", "-0 -0", "* *", "position"},
        {"--out dd --auto-zone", "1e20 6300000", "* *", "position"},
        {"", std::string("334567\0 6250000", 15), "* *", "number"},
    };
    for (const Case& k : cases) {
        const ProgramRun r = run(std::string("--from GDA94 --to GDA94 ") + k.options,
                                 k.line + "\n-33 0 0, 151 0 0\n");
        EXPECT_EQ(r.status, 1) << k.line;
        EXPECT_EQ(r.out.substr(0, r.out.find('\n')), k.refused) << k.line;
        EXPECT_EQ(r.err.rfind("korimba-convert: line 1: ", 0), 0u) << k.line << ": " << r.err;
        EXPECT_NE(r.err.find(k.told), std::string::npos) << k.line << ": " << r.err;
    }
    // A bad epoch is refused as an option, with status 2 and before any line is read as a point.
    // The values just outside the range are 1899.9 and 2200.1; 2200 itself is accepted below.
    for (const char* epoch : {"1e308", "1899.9", "2200.1", "nan"}) {
        const ProgramRun r =
            run(std::string("--from GDA94 --to WGS84 --epoch ") + epoch, "300000 6300000\n");
        EXPECT_EQ(r.status, 2) << epoch;
        EXPECT_NE(r.err.find("--epoch"), std::string::npos) << r.err;
    }
    EXPECT_EQ(run("--from GDA94 --to WGS84 --epoch 2200", "300000 6300000\n").status, 0);
}

// Comment and blank lines of CRLF input lose their carriage return as data lines do.
TEST(KorimbaConvert, CrlfLinesAllLoseTheirCarriageReturn) {
    const ProgramRun r =
        run("--from GDA94 --to GDA94", "# a comment\r\n\r\n  \r\n300000 6300000\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the carriage return goes: the two blanks of the third line stay. Input and output datum
    // are the same, so the point returns unchanged with its three decimals.
    EXPECT_EQ(r.out, "# a comment\n\n  \n300000.000 6300000.000\n");
}

// --grid-shift with a grid file missing or damaged: one warning naming the file and why, then
// the formulas, as --verbose shows.
TEST(KorimbaConvert, GridShiftThatCannotBeMadeIsTold) {
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    // Both variables name the same folder, and the message below lists it once, so a folder that
    // occurs twice in the search is told only once.
    const std::string isolated = "env XDG_DATA_HOME='" + dir.file("none/") + "' XDG_DATA_DIRS='" +
                                 dir.file("none/") + "' '" + program + "'";
    const std::string options = "--from AGD84 --to GDA94 --in dd --out dd --grid-shift --verbose";
    const std::string points = "-27.5 152.9\n-28 153\n";
    // The reference is a run without --grid-shift, which uses the formulas whatever files are
    // present.
    const ProgramRun formulas = run("--from AGD84 --to GDA94 --in dd --out dd", points);
    const ProgramRun missing = run(options, points, isolated);
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(missing.out, formulas.out);
    // The order is fixed: the codes of the two datums, then the warning, then the route that was
    // used. Two points go in, but the warning comes once.
    EXPECT_EQ(missing.err, "EPSG:4203 (AGD84) -> EPSG:4283 (GDA94)\nkorimba-convert: " +
                               dir.file("AGD84_Australia.gsb") + " does not exist (looked for in " +
                               dir.path() + " and " + dir.file("none/korimba/") +
                               "); converting by the formulas instead of the grid "
                               "shift\nAGD84 -> GDA94: 7-parameter Helmert\n");
    // The file now exists but is no NTv2 grid, so the search succeeds and the reading fails.
    testing::writeText(dir.file("AGD84_Australia.gsb"), std::string(200, 'x'));
    const ProgramRun damaged = run(options, points, isolated);
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(damaged.out, formulas.out);
    const std::string codes = "EPSG:4203 (AGD84) -> EPSG:4283 (GDA94)\n";
    // The reason after the file name is left open, as it depends on how the reading fails; the
    // line count and the mention of the formulas pin down the rest.
    EXPECT_EQ(damaged.err.rfind(codes + "korimba-convert: " + dir.file("AGD84_Australia.gsb") +
                                    ": ",
                                0),
              0u)
        << damaged.err;
    EXPECT_EQ(std::count(damaged.err.begin(), damaged.err.end(), '\n'), 3) << damaged.err;
    EXPECT_NE(damaged.err.find("converting by the formulas"), std::string::npos);
}

// Every damaged geoid file of the corpus is told by name and gives no height: "*" and a failed
// line, never the ellipsoidal height passed through as if it were AHD.
TEST(LineConverterHeights, EveryDamagedGeoidFileIsReportedAndGivesNoHeight) {
    std::string message;
    const auto options =
        cli::parseOptions({"--from", "GDA2020", "--to", "GDA2020", "--in", "dd", "--out", "dd",
                           "--height-in", "ellipsoid", "--height-out", "ahd"});
    ASSERT_TRUE(options) << options.fault().message;
    for (const testing::DamagedGrid& damaged : testing::damagedGrids()) {
        SCOPED_TRACE(damaged.what);
        TempFolder dir;
        testing::writeDamagedGrid(dir.file(kAusGeoid2020File), damaged);
        std::vector<std::string> told;
        // The function collects the messages in told, which it refers to and so has to be declared
        // before the converter that keeps the function.
        cli::LineConverter converter(*options, dir.path(),
                                     [&told](const std::string& m) { told.push_back(m); });
        std::string out;
        std::string error;
        EXPECT_FALSE(converter.convertLine("-35 145 100", out, error));
        EXPECT_NE(out.find('*'), std::string::npos) << out;
        // Stops the test when nothing was told, since front() of an empty vector is undefined.
        ASSERT_FALSE(told.empty());
        EXPECT_NE(told.front().find(kAusGeoid2020File), std::string::npos) << told.front();
    }
}

}  // namespace
}  // namespace korimba

namespace korimba {
namespace {

// Lines of every kind for the stream mode, in many blocks: points inside and outside an AGD66
// grid, comments, blank lines and lines that cannot be read.
std::string streamLines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i % 2000 == 17) {
            text += "not a point\n";
        } else if (i % 3000 == 5) {
            text += "# comment " + std::to_string(i) + "\n\n";
        } else {
            // Latitudes run from -41 to just below -29 and longitudes from 139 to just below 156,
            // one degree past the test grid on each side. 997 and 1009 are primes, so no pair of
            // values returns within about a million lines, and neighbouring lines lie in different
            // parts of the range.
            text += formatFixed(-41.0 + 12.0 * (i % 997) / 997.0, 9) + " " +
                    formatFixed(139.0 + 17.0 * (i % 1009) / 1009.0, 9) + "\n";
        }
    }
    return text;
}

// Standard input from a file converts on threads: the same output, the same messages in the
// same order and the same status as one thread, with and without a grid beside the program.
TEST(KorimbaConvertThreads, StreamWritesWhatOneThreadWrites) {
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AGD66", "NONE", -40, -30, 140, 155, 0.5, 0.5, [](int r, int c) {
            return std::array<float, 4>{5.2f + 0.013f * r, -4.4f + 0.021f * c, 0, 0};
        }));
    testing::writeBytes(dir.file("AGD66_Australia.gsb"), testing::ntv2Bytes(f));
    const std::string input = streamLines(20000);
    // The grid file is present for both; --grid-shift decides whether it is used. The second set
    // of options adds an epoch instead.
    for (const char* args : {"--from AGD66 --to GDA94 --in dd --out dms --grid-shift --verbose",
                             "--from AGD66 --to WGS84 --in dd --epoch 2020 --verbose"}) {
        SCOPED_TRACE(args);
        const ProgramRun one = run(std::string(args) + " --threads 1", input, program);
        // The lines "not a point" make the status 1, so equal statuses below also show that
        // threads do not lose a failure.
        EXPECT_EQ(one.status, 1);
        EXPECT_NE(one.err.find("line 19: not a number"), std::string::npos)
            << one.err.substr(0, 200);
        // The empty entry leaves the number of threads to the program's own choice.
        for (const char* threads : {" --threads 2", " --threads 8", ""}) {
            SCOPED_TRACE(threads);
            const ProgramRun many = run(args + std::string(threads), input, program);
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(many.err, one.err);
            // EXPECT_TRUE and not EXPECT_EQ, so that a difference does not print two texts of some
            // twenty thousand lines.
            EXPECT_TRUE(many.out == one.out) << "the outputs differ";
        }
    }
}

// --file with a grid shift on 8 threads writes the bytes of one thread.
TEST(KorimbaConvertThreads, FileWritesWhatOneThreadWrites) {
    TempFolder dir;
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AGD66", "NONE", -40, -30, 140, 155, 0.5, 0.5, [](int r, int c) {
            return std::array<float, 4>{5.2f + 0.013f * r, -4.4f + 0.021f * c, 0, 0};
        }));
    testing::writeBytes(dir.file("AGD66_Australia.gsb"), testing::ntv2Bytes(f));
    std::string text = "Name,Latitude,Longitude\n";
    for (int i = 0; i < 20000; ++i) {
        // The points follow a diagonal that enters the grid near i = 1667, where the latitude
        // passes -40, and leaves it near i = 18333, at -30. Rows 9, 4010, 8011, 12012 and 16013
        // get the latitude -95, which is refused, so failures are spread over the file.
        text += "P" + std::to_string(i) + "," +
                (i % 4001 == 9 ? std::string("-95") : formatFixed(-41.0 + 0.0006 * i, 9)) + "," +
                formatFixed(139.0 + 0.00085 * i, 9) + "\n";
    }
    testing::writeText(dir.file("in.csv"), text);
    std::string first;
    // The single thread must come first, as its output is the reference for the other.
    for (const char* threads : {"1", "8"}) {
        SCOPED_TRACE(threads);
        // The paths carry their own single quotes, because run() hands the arguments to the shell
        // as they are.
        const std::string args = "--from AGD66 --to GDA94 --in dd --out en --zone 55 "
                                 "--grid-shift --file '" + dir.file("in.csv") + "' --output '" +
                                 dir.file("out.csv") + "' --threads " + threads;
        const ProgramRun r = run(args, "", program);
        EXPECT_EQ(r.status, 1) << r.err;  // the invalid latitudes
        const std::string written = readText(dir.file("out.csv"));
        // Guards the comparison below, which two empty or cut-off files would also pass.
        EXPECT_GT(written.size(), text.size() / 2);
        if (first.empty()) {
            first = written;
        } else {
            EXPECT_TRUE(written == first) << "the outputs differ";
        }
    }
}

}  // namespace
}  // namespace korimba
