/*
 * Runs the korimba-convert program through a shell in a temporary folder and checks the file it
 * writes, its standard error and its exit status. Most tests follow the same path: write small
 * inputs, build an option string, run, then compare text. Expected coordinates come from the core
 * conversion called in this process, so the tests check how the command reads, guesses and writes
 * rather than the geodesy itself. One test skips the shell and calls the option parser and job
 * setup directly, to look at the fault values behind the messages. Runs in one folder share its
 * files, so an output or error text must be read before the next run replaces it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/file_mode.h"
#include "geodesy/datum_routing.h"
#include "support/core_conversion.h"
#include "support/ntv2_writer.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using testing::TempFolder;

using testing::readText;

struct FileRun {
    std::string err;
    // The program's exit code, or -1 when the shell did not end normally, so that a crash of the
    // shell cannot pass for a real code.
    int status;
};

// korimba-convert (or a copy of it) run in the folder with the arguments; standard error kept.
FileRun runIn(const TempFolder& dir, const std::string& args,
              const std::string& program = KORIMBA_CONVERT_PATH) {
    // The paths are quoted but the arguments are not, so the shell splits them into words. The
    // redirections belong to the program alone, not to the cd. Standard input is empty, so a run
    // that falls back to reading it ends at once instead of waiting on a terminal.
    const std::string command = "cd '" + dir.path() + "' && '" + program + "' " + args +
                                " < /dev/null > /dev/null 2> '" + dir.file("err") + "'";
    // std::system gives a wait status, not an exit code: an exit with 2 has to be unpacked with
    // WEXITSTATUS before it can be compared.
    const int raw = std::system(command.c_str());
    return {readText(dir.file("err")), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

// The expected point for one input. x is the easting or longitude and y the northing or latitude,
// whatever the column order in the file. Just the output datum and the epoch are set here; the
// other settings keep their defaults, so those must describe the same input as the command line
// does.
testing::CorePoint core(double x, double y, CoordType in, CoordType out, DatumId to) {
    ConversionSettings s;
    s.outputDatum = to;
    // Must equal the --epoch given in kGridToWgs84, or the expected WGS84 coordinates would move
    // away from the program's.
    s.epoch = 2020.0;
    return testing::coreConversion(s, in, out, x, y);
}

// Ends in a space so that further options can be appended directly. It has no --in, so the input
// type is left to the program's default, eastings and northings.
const char* kGridToWgs84 = "--from GDA94 --to WGS84 --out dd --epoch 2020 ";

// With nothing but the files given, the dialog's guesses: one header line of names, renamed;
// the easting and northing columns found by name; the output swapped to latitude first; and the
// stream mode's decimals, nine for degrees.
TEST(ConvertFileCommand, DefaultsAreTheDialogsGuesses) {
    TempFolder dir;
    testing::writeText(dir.file("in.csv"),
                       "Id,Code,Easting,Northing\n1,a,334000,6250000\n2,b,335000,6251000\n");
    const FileRun r = runIn(dir, std::string(kGridToWgs84) + "--file in.csv --output out.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const testing::CorePoint p1 = core(334000, 6250000, CoordType::EastingNorthing,
                                       CoordType::DecimalDegrees, DatumId::WGS84);
    const testing::CorePoint p2 = core(335000, 6251000, CoordType::EastingNorthing,
                                       CoordType::DecimalDegrees, DatumId::WGS84);
    // y is written before x because of the swap: latitude goes into the column that held the
    // easting. Id and Code pass through unchanged.
    EXPECT_EQ(readText(dir.file("out.csv")), "Id,Code,Latitude,Longitude\n1,a," +
                                                formatFixed(p1.y, 9) + "," + formatFixed(p1.x, 9) +
                                                "\n2,b," + formatFixed(p2.y, 9) + "," +
                                                formatFixed(p2.x, 9) + "\n");
}

// The default decimals follow the output type as in the stream mode: 3 for eastings and
// northings, 9 for decimal degrees, 5 for seconds and 7 for decimal minutes.
TEST(ConvertFileCommand, DefaultDecimalsAreTheStreamModes) {
    EXPECT_EQ(cli::defaultFileDecimals(CoordType::EastingNorthing), 3);
    EXPECT_EQ(cli::defaultFileDecimals(CoordType::DecimalDegrees), 9);
    EXPECT_EQ(cli::defaultFileDecimals(CoordType::DegMinSec), 5);
    EXPECT_EQ(cli::defaultFileDecimals(CoordType::DegMin), 7);
    TempFolder dir;
    testing::writeText(dir.file("in.csv"), "-33.5,151.25\n");
    const FileRun r = runIn(dir, "--from GDA94 --to GDA94 --in dd --file in.csv --output out.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    // The file line is latitude first, but core takes x first, hence the exchanged order of the
    // two numbers.
    const testing::CorePoint p =
        core(151.25, -33.5, CoordType::DecimalDegrees, CoordType::EastingNorthing, DatumId::GDA94);
    EXPECT_EQ(readText(dir.file("out.csv")), formatFixed(p.x, 3) + "," + formatFixed(p.y, 3) + "\n");
}

// A surveyor's file, a point name first on every line: its header line is guessed, the
// coordinates are the first two numbers of the data, and --verbose tells every guess.
TEST(ConvertFileCommand, NameFirstFilesAndVerboseGuesses) {
    TempFolder dir;
    testing::writeText(dir.file("named.csv"), "Name,Code,E,N\nP1,T,334567.5,6250000.25\n");
    testing::writeText(dir.file("bare.csv"), "P1,334567.5,6250000.25\n");
    const std::string convert = "--from GDA94 --to GDA94 --decimals 1 --output out.csv --file ";
    FileRun r = runIn(dir, convert + "named.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    // 6250000.25 to one decimal is expected as 6250000.3: the exact half goes up, where printf in
    // its default rounding mode would give 6250000.2.
    EXPECT_EQ(readText(dir.file("out.csv")), "Name,Code,E,N\nP1,T,334567.5,6250000.3\n");
    r = runIn(dir, convert + "bare.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readText(dir.file("out.csv")), "P1,334567.5,6250000.3\n");

    // This run leaves out --decimals, so that the choice of nine decimals is reported among the
    // guesses as well.
    r = runIn(dir,
              "--from GDA94 --to WGS84 --out dd --epoch 2020 --verbose --output out.csv "
              "--file named.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole text is compared, so the wording and order of the messages are fixed here. The
    // header's E and N are not used as column names: the fields come from the first data line,
    // where P1 and T are no numbers and the first two numbers are fields 3 and 4.
    EXPECT_EQ(r.err,
              "EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:4326 (WGS 84)\n"
              "epoch 2020.000 (--epoch)\n"
              "korimba-convert: guessed delimiter: comma (from the first line)\n"
              "korimba-convert: guessed header lines: 1 (the lines before the first with two "
              "numbers)\n"
              "korimba-convert: guessed names from header: yes (one header line)\n"
              "korimba-convert: guessed fields: 3,4 (easting from the numbers of the first data "
              "line, northing from the numbers of the first data line)\n"
              "korimba-convert: guessed swap: yes (exactly one of --in and --out is en)\n"
              "korimba-convert: guessed decimals: 9 (the default for --out dd)\n");
    // What is given is no guess.
    r = runIn(dir,
              "--from GDA94 --to GDA94 --verbose --delimiter comma --header-lines 1 "
              "--no-names-from-header --fields 3,4 --no-swap --decimals 2 --output out.csv "
              "--file named.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    // With each guess replaced by an option, just the line naming the two coordinate systems is
    // left, even under --verbose.
    EXPECT_EQ(r.err, "EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:28356 (GDA94 / MGA zone 56)\n");
}

// Hemisphere letters set the sign; fields that are no coordinates are invalid lines, told with
// their numbers, and the exit status is 1.
TEST(ConvertFileCommand, HemisphereLettersAndFieldsThatAreNoCoordinates) {
    TempFolder dir;
    testing::writeText(dir.file("in.csv"),
                       "Site,Lat,Lon\nA,33.5S,151.25E\nB,N/A,151\nC,-33.5S,151\nD,P11,150\n"
                       "E,1e400,150\nF,S33.5,151.25\n");
    const FileRun r = runIn(
        dir,
        "--from GDA94 --to GDA94 --in dd --out dd --decimals 2 --file in.csv --output out.csv");
    EXPECT_EQ(r.status, 1);
    for (const char* line : {"line 3:", "line 4:", "line 5:", "line 6:"}) {
        EXPECT_NE(r.err.find(std::string("korimba-convert: ") + line + " invalid input lat/lon"),
                  std::string::npos)
            << line << "\n"
            << r.err;
    }
    // The half that could be read is still reported: latitude fails on N/A while longitude 151 is
    // shown with six decimals.
    EXPECT_NE(r.err.find("line 3: invalid input lat/lon: latitude not a number, longitude "
                         "151.000000; written as read"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("line 2:"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 7:"), std::string::npos) << r.err;
    const std::string out = readText(dir.file("out.csv"));
    // Converted lines get signed values with two decimals, so 33.5S becomes -33.50. Invalid ones
    // keep their own text, so B ends in 151 and not 151.00.
    EXPECT_EQ(out,
              "Site,Lat,Lon\nA,-33.50,151.25\nB,N/A,151\nC,-33.5S,151\nD,P11,150\nE,1e400,150\n"
              "F,-33.50,151.25\n");
}

TEST(ConvertFileCommand, EachOptionOverridesItsGuess) {
    TempFolder dir;
    const testing::CorePoint p = core(334000, 6250000, CoordType::EastingNorthing,
                                      CoordType::DecimalDegrees, DatumId::WGS84);
    // The same two numbers taken the wrong way round, as the program reads in.psv when it must
    // ignore the header names and takes the first number as the easting.
    const testing::CorePoint q = core(6250000, 334000, CoordType::EastingNorthing,
                                      CoordType::DecimalDegrees, DatumId::WGS84);
    auto f2 = [](double v) { return formatFixed(v, 2); };
    // A pipe file whose columns are named the other way round: found by their names.
    testing::writeText(dir.file("in.psv"), "Northing|Easting|h\n6250000|334000|7\n");
    // Three lines beginning with letters: three header lines, copied.
    testing::writeText(dir.file("notes.psv"), "x|y\nnotes\nmore\n334000|6250000|7\n");
    // A "|" in the first line makes it a pipe file unless told otherwise.
    testing::writeText(dir.file("blank.psv"), "334000 6250000|h\n");
    const struct {
        const char* file;
        const char* options;
        // A std::string and not a literal, since the expected text is put together at run time
        // from p and q. In the first row the names give easting in field 2 and northing in field
        // 1; the swap then puts latitude into field 2 and longitude into field 1, hence
        // Longitude|Latitude. With --no-swap the same fields give Latitude|Longitude.
        std::string expected;
    } cases[] = {
        {"in.psv", "--decimals 2", "Longitude|Latitude|h\n" + f2(p.x) + "|" + f2(p.y) + "|7\n"},
        {"in.psv", "--decimals 2 --no-names-from-header",
         "Northing|Easting|h\n" + f2(q.y) + "|" + f2(q.x) + "|7\n"},
        {"in.psv", "--decimals 2 --fields 2,1 --no-swap",
         "Latitude|Longitude|h\n" + f2(p.y) + "|" + f2(p.x) + "|7\n"},
        {"notes.psv", "--decimals 2", "x|y\nnotes\nmore\n" + f2(p.y) + "|" + f2(p.x) + "|7\n"},
        {"notes.psv", "--decimals 2 --header-lines 4", "x|y\nnotes\nmore\n334000|6250000|7\n"},
        {"blank.psv", "--delimiter space --decimals 2", f2(p.y) + " " + f2(p.x) + "\n"},
    };
    for (const auto& k : cases) {
        // Without this, a run that wrote nothing could be compared with the output of the case
        // before it and pass.
        std::filesystem::remove(dir.file("out.psv"));
        const FileRun r = runIn(
            dir, std::string(kGridToWgs84) + k.options + " --file " + k.file + " --output out.psv");
        SCOPED_TRACE(std::string(k.file) + " " + k.options);
        // Status 0 or 1 is accepted, as the text is what matters here; 2 and 3, a refused option
        // or a failed file, are not.
        EXPECT_LE(r.status, 1) << r.err;
        const std::string out = readText(dir.file("out.psv"));
        // Compares the beginning of the output only, up to the length of the expected text;
        // anything after it goes unchecked.
        EXPECT_EQ(out.substr(0, k.expected.size()), k.expected) << r.err;
    }
}

TEST(ConvertFileCommand, KmlWithNameDescriptionAndAltitudeFields) {
    TempFolder dir;
    testing::writeText(dir.file("in.txt"), "-33.5 151.25 Bondi Beach 12.5\n");
    // The mixed case of out.KmL shows that the extension selects KML whatever its letter case. The
    // line splits at spaces, so Bondi is field 3, Beach field 4 and 12.5 field 5.
    const FileRun r = runIn(dir,
                            "--from GDA94 --to GDA2020 --in dd --out dd --file in.txt "
                            "--output out.KmL --name-field 3 --description-field 4 "
                            "--altitude-field 5");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string kml = readText(dir.file("out.KmL"));
    EXPECT_NE(kml.find("<Placemark><name>Bondi</name><description>Beach</description>"),
              std::string::npos)
        << kml;
    EXPECT_NE(kml.find(",12.500000</coordinates>"), std::string::npos);
    // The closing tags and the newline are 18 characters, so this checks that the document is
    // finished and that nothing follows it.
    EXPECT_EQ(kml.substr(kml.size() - 18), "</Document></kml>\n");
}

TEST(ConvertFileCommand, HeightFieldThroughTheGeoidBesideTheProgram) {
    TempFolder dir;
    // The program is copied into the folder because the geoid file is looked for beside the
    // running program; the installed build's own folder stays untouched.
    const std::string program = dir.file("korimba-convert");
    std::filesystem::copy_file(KORIMBA_CONVERT_PATH, program);
    testing::TestGridFile f;
    // One grid from 45 to 10 degrees south and 110 to 155 east, with the same 22.5 at each node,
    // so interpolation cannot change the result. An ellipsoidal height of 100 becomes 100 - 22.5 =
    // 77.50, and 50.25 becomes 27.75.
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{22.5f, 0, 0, 0};
        }));
    testing::writeBytes(dir.file("AUSGeoid2020.gsb"), testing::ntv2Bytes(f));
    testing::writeText(dir.file("in.csv"), "-33.5,151.25,100\n-30,140,50.25\n");
    const std::string options =
        "--from GDA2020 --to GDA2020 --in dd --out dd --decimals 2 --height-in ellipsoid "
        "--height-out ahd --height-field 3 --height-decimals 2 --output out.csv --file ";
    FileRun r = runIn(dir, options + "in.csv", program);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readText(dir.file("out.csv")), "-33.50,151.25,77.50\n-30.00,140.00,27.75\n");

    // A point outside the grid keeps its height as read, and says so.
    testing::writeText(dir.file("north.csv"), "-33.5,151.25,100\n-5,151,8.25\n");
    // Latitude -5 lies north of the grid's edge at -10. The position is still converted and just
    // the height is kept, which is enough for status 1.
    r = runIn(dir, options + "north.csv", program);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "korimba-convert: line 2: height not converted (no geoid value there); "
              "written as read\n");
    EXPECT_EQ(readText(dir.file("out.csv")), "-33.50,151.25,77.50\n-5.00,151.00,8.25\n");
}

TEST(ConvertFileCommand, InvalidLinesAreToldWrittenAndGiveStatusOne) {
    TempFolder dir;
    // The point number comes first, so --fields 2,3 is needed to keep it from being taken as a
    // coordinate. With the empty line left out, the record beginning with 3 is the third.
    testing::writeText(dir.file("in.csv"), "1,334000,6250000\n2,99999999,1\n\n3,1,-30000000\n");
    const FileRun r =
        runIn(dir, "--from GDA94 --to GDA94 --fields 2,3 --file in.csv --output out.csv");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("line 2: invalid input easting/northing: easting 99999999.000000"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("line 3: invalid input"), std::string::npos) << r.err;
    const std::string out = readText(dir.file("out.csv"));
    // The input has four line ends and the output three: both invalid records are written, the
    // empty line is not.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3);
}

TEST(ConvertFileCommand, RefusalsLeaveEveryFileAsItWas) {
    TempFolder dir;
    const std::string text = "334000,6250000\n";
    testing::writeText(dir.file("in.csv"), text);
    testing::writeText(dir.file("keep.csv"), "keep\n");
    // The link and the ./in.csv spelling below are different paths to one file, so comparing the
    // path texts would not be enough to protect the input.
    std::filesystem::create_symlink(dir.file("in.csv"), dir.file("link.csv"));
    const struct {
        const char* args;
        int status;
        // A fragment the error text must contain; it ties the refusal to the intended cause, since
        // many rows share status 2. /dev/full can be opened but fails on writing, so it reaches a
        // later failure than the missing folder no/such.
        const char* said;
    } cases[] = {
        {"--file in.csv --output link.csv", 2, "is the input file"},
        {"--file in.csv --output ./in.csv", 2, "is the input file"},
        {"--file in.csv --output out.kml", 2, "KML output needs"},
        {"--file missing.csv --output keep.csv", 3, "missing.csv: Could not read input file!"},
        {"--file . --output keep.csv", 3, "Could not read input file!"},
        {"--file in.csv --output /dev/full", 3, "/dev/full: Could not write output file!"},
        {"--file in.csv --output no/such/out.csv", 3, "Could not open output file!"},
        {"--file in.csv --output keep.csv --fields 1,3", 2, "--fields: field 3 is beyond"},
        {"--file in.csv --output keep.csv --name-field 9", 2, "--name-field"},
        {"--file in.csv --output keep.csv --fields 0,1", 2, "--fields"},
        {"--file in.csv --output keep.csv --delimiter tab", 2, "--delimiter"},
        {"--file in.csv --output keep.csv --header-lines 1001", 2, "--header-lines"},
        {"--file in.csv --output keep.csv --auto-zone", 2, "--auto-zone"},
        {"--file in.csv --output keep.csv --height-in ahd --height-out ahd", 2, "--height-field"},
        {"--file in.csv", 2, "--output"},
        {"--output keep.csv", 2, "needs --file"},
        {"--header-lines 2", 2, "needs --file"},
    };
    for (const auto& k : cases) {
        const FileRun r = runIn(dir, std::string("--from GDA94 --to GDA94 ") + k.args);
        EXPECT_EQ(r.status, k.status) << k.args << ": " << r.err;
        EXPECT_NE(r.err.find(k.said), std::string::npos) << k.args << ": " << r.err;
        // Checked after each case, so a run that damages a file is reported with its own arguments
        // and not at the end.
        EXPECT_EQ(readText(dir.file("in.csv")), text);
        EXPECT_EQ(readText(dir.file("keep.csv")), "keep\n") << k.args;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.kml")));
    }
}

// A job that cannot be set up is a fault of its kind, naming the file or option it concerns,
// and the kind gives the exit status: a file that cannot be read is 3, the rest bad options.
TEST(ConvertFileCommand, JobFaultsNameTheirFileOrOption) {
    // No shell changes the folder here, so the paths are the full ones from dir.file, and the
    // fault's subject must repeat them exactly.
    TempFolder dir;
    testing::writeText(dir.file("in.csv"), "334000,6250000\n");
    const std::string in = dir.file("in.csv");
    const struct {
        std::string input;
        std::string output;
        std::vector<std::string> more;
        FaultKind kind;
        std::string subject;
        int status;
    } cases[] = {
        {dir.file("missing.csv"), dir.file("out.csv"), {}, FaultKind::MissingFile,
         dir.file("missing.csv"), cli::kExitFileFailed},
        {dir.path(), dir.file("out.csv"), {}, FaultKind::UnreadableFile, dir.path(),
         cli::kExitFileFailed},
        {in, in, {}, FaultKind::SameFile, in, cli::kExitBadOptions},
        {in, dir.file("out.kml"), {}, FaultKind::BadOption, dir.file("out.kml"),
         cli::kExitBadOptions},
        {in, dir.file("out.csv"), {"--fields", "1,3"}, FaultKind::BadOption, "--fields",
         cli::kExitBadOptions},
        {in, dir.file("out.csv"), {"--name-field", "9"}, FaultKind::BadOption, "--name-field",
         cli::kExitBadOptions},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--from", "GDA94",  "--to",     "GDA94",
                                         "--file", c.input, "--output", c.output};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Outcome<cli::Options> options = cli::parseOptions(args);
        // Parsing has to succeed in each row, so that the fault comes from the job setup. Fields
        // 1,3 is well formed, for example, and turns out wrong only against a file with two
        // fields.
        ASSERT_TRUE(options) << options.fault().message;
        const Outcome<cli::FileJob> job = cli::fileJob(*options, 2020.0);
        // Stops before fault() is read from a job that was set up after all.
        ASSERT_FALSE(job) << c.subject;
        EXPECT_EQ(job.fault().kind, c.kind) << c.subject;
        EXPECT_EQ(job.fault().subject, c.subject);
        // MissingFile and UnreadableFile are different kinds but share one exit status, which is
        // why kind and status are checked separately.
        EXPECT_EQ(cli::fileJobExitStatus(job.fault()), c.status) << c.subject;
    }
}

TEST(ConvertFileCommand, ProgressBarOnStandardError) {
    TempFolder dir;
    std::string text;
    // Grows the input to at least three progress intervals; a line is 15 bytes, so it overshoots
    // by 14 at the most.
    while (text.size() < 3 * kProgressInterval) {
        text += "334000,6250000\n";
    }
    testing::writeText(dir.file("in.csv"), text);
    const FileRun r =
        runIn(dir, "--from GDA94 --to GDA94 --progress --file in.csv --output out.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 looks at the start alone, so the bar must be the first thing written.
    // Its leading carriage return lets one drawing overwrite another.
    EXPECT_EQ(r.err.rfind("\rkorimba-convert: [", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("] 100% "), std::string::npos) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
    // Each drawing fits the terminal's width and blanks the rest of its line, at 40 columns too
    // (the width of standard error's terminal, else $COLUMNS).
    for (const int columns : {80, 40, 20}) {
        ::setenv("COLUMNS", std::to_string(columns).c_str(), 1);
        // The variable set above reaches the program through the shell's environment. Standard
        // error is a file here, so the width comes from it. It is unset right after the run so
        // that later runs do not inherit it.
        const FileRun narrow =
            runIn(dir, "--from GDA94 --to GDA94 --progress --file in.csv --output out.csv");
        ::unsetenv("COLUMNS");
        ASSERT_EQ(narrow.status, 0) << narrow.err;
        std::size_t drawings = 0;
        for (std::size_t at = narrow.err.find('\r'); at != std::string::npos;
             at = narrow.err.find('\r', at + 1)) {
            // A drawing runs from its carriage return to the next one or to the final newline. At
            // 80 columns it must be 79 characters, which keeps the last column free so that the
            // terminal does not wrap.
            const std::size_t end = narrow.err.find_first_of("\r\n", at + 1);
            EXPECT_EQ(end - at - 1, static_cast<std::size_t>(columns - 1)) << columns;
            ++drawings;
        }
        // Keeps the loop from passing without having measured a drawing.
        EXPECT_GT(drawings, 0u) << columns;
        // Looks for the percentage without the bracket checked earlier, so this holds for a layout
        // at 20 columns that leaves the bar out.
        EXPECT_NE(narrow.err.find("100%"), std::string::npos) << columns << narrow.err;
    }
    // Off by default when standard error is not a terminal.
    EXPECT_EQ(runIn(dir, "--from GDA94 --to GDA94 --file in.csv --output out.csv").err, "");
}

}  // namespace
}  // namespace korimba
