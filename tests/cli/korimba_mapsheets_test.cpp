/*
 * Runs the built korimba-mapsheets program through the shell and compares its exit status,
 * standard output and standard error with what is expected. Expected values are partly literal
 * lines and partly worked out in the test process by the library's own index, catalogue and grid
 * reference functions, so program and library must agree. Four statuses are told apart: 0 for an
 * answer, 1 when nothing is found or a grid reference does not fit, 2 for arguments or an index
 * that cannot be used, 3 for output that cannot be written. Commands go through run(), except
 * where standard output must be /dev/full.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "korimba_version.h"
#include "mapsheets/grid_reference.h"
#include "mapsheets/official_index.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;
using Texts = std::vector<std::string>;

// status is the program's exit code, or -1 when the command did not exit normally.
struct ProgramRun {
    std::string out;
    std::string err;
    int status;
};

using testing::readText;

// A newline at the end adds no empty last element: "a\nb\n" gives two lines, so the size can be
// compared with a row count.
Texts lines(const std::string& text) {
    Texts out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

// Runs korimba-mapsheets with its per-user settings folder in an empty scratch folder, so that
// no index of the user running the tests comes in.
ProgramRun run(const std::string& args) {
    TempFolder dir;
    // args goes in unquoted so that the shell splits it into words; a caller must itself quote a
    // value that holds spaces, such as a sheet name.
    const std::string command = "env XDG_CONFIG_HOME='" + dir.path() + "' '" +
                                KORIMBA_MAPSHEETS_PATH + "' " + args + " > '" + dir.file("out") +
                                "' 2> '" + dir.file("err") + "'";
    const int raw = std::system(command.c_str());
    // system() returns a wait status, not the exit code, hence the macros. Both files are read
    // here, while dir still exists.
    return {readText(dir.file("out")), readText(dir.file("err")),
            WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

// The whole catalogue as CSV, which reads back as the built-in table.
TEST(KorimbaMapsheets, ListIsTheCatalogueAsAnIndex) {
    const ProgramRun r = run("list");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream in(r.out);
    const OfficialIndexReading reading = readOfficialIndex(in, "list");
    const std::vector<MapSheetRecord>& rows = reading.rows;
    // front() is safe on an empty list of faults here, because the streamed message is evaluated
    // only when the expectation fails.
    EXPECT_TRUE(reading.faults.empty()) << reading.faults.front().message;
    MapSheetCatalogue fromList, builtIn;
    ASSERT_TRUE(buildMapSheetCatalogue(fromList, rows));
    ASSERT_TRUE(buildMapSheetCatalogue(builtIn));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(fromList.series[s].areas, builtIn.series[s].areas);
        // Stops the test on a difference in size, as the loop below indexes both lists up to the
        // built-in one's length.
        ASSERT_EQ(fromList.series[s].sheets.size(), builtIn.series[s].sheets.size());
        for (std::size_t i = 0; i < builtIn.series[s].sheets.size(); ++i) {
            const MapSheet& a = fromList.series[s].sheets[i];
            const MapSheet& b = builtIn.series[s].sheets[i];
            // ASSERT ends the test at the first differing sheet instead of reporting thousands.
            // The edges are compared exactly, so list must print enough digits for each to read
            // back as the same value.
            ASSERT_EQ(a.name, b.name);
            ASSERT_EQ(a.north, b.north);
            ASSERT_EQ(a.south, b.south);
            ASSERT_EQ(a.east, b.east);
            ASSERT_EQ(a.west, b.west);
        }
    }
    const ProgramRun hundreds = run("list --series 1:100,000");
    ASSERT_EQ(hundreds.status, 0);
    const Texts h = lines(hundreds.out);
    // One line more than there are sheets, for the header row.
    EXPECT_EQ(h.size(), builtIn.series[2].sheets.size() + 1);
    EXPECT_EQ(h[0], "series,name,area,north,south,east,west");
    EXPECT_EQ(h[1], "\"1:100,000\",1446,Australia,-25.5,-26,113,112.5");
}

// at prints the columns of list, in list's order (series, name, area, north, south, east, west).
TEST(KorimbaMapsheets, AtListsTheSheetsHoldingAPosition) {
    const ProgramRun r = run("at -34.06 150.6");
    EXPECT_EQ(r.status, 0) << r.err;
    const Texts found = lines(r.out);
    EXPECT_EQ(found, (Texts{"1:25,000\t90294N\tNew South Wales\t-34\t-34.125\t150.75\t150.5",
                            "1:50,000\t90294\tAustralia\t-34\t-34.25\t150.75\t150.5",
                            "1:50,000\t9029N\tNew South Wales\t-34\t-34.25\t151\t150.5",
                            "1:100,000\t9029\tAustralia\t-34\t-34.5\t151\t150.5"}));
    const std::string listed = run("list").out;
    // Taken by value because the line is rewritten into its CSV form. The series is quoted first,
    // since it holds a comma itself, and then the tabs become commas: 1:100,000, tab, 9029 turns
    // into "1:100,000",9029.
    for (std::string line : found) {
        const std::size_t seriesEnd = line.find('\t');
        line = "\"" + line.substr(0, seriesEnd) + "\"" + line.substr(seriesEnd);
        std::replace(line.begin(), line.end(), '\t', ',');
        // The newlines on both sides make this match a whole row, not part of one; the header line
        // gives even the first row a newline before it.
        EXPECT_NE(listed.find("\n" + line + "\n"), std::string::npos) << line;
    }
    // On a shared edge: the sheet north of it.
    const ProgramRun edge = run("at -34 150.6");
    EXPECT_EQ(lines(edge.out)[0], "1:25,000\t90303S\tNew South Wales\t-33.875\t-34\t150.75\t150.5");
    // A TASMAP sheet, on the zone 55 grid (4636: 460 to 480 km east, 5360 to 5370 km north).
    EXPECT_NE(
        run("at -41.87 146.6")
            .out.find(
                "1:25,000\t4636\tTasmania\t-41.8207244\t-41.9115494\t146.7591784\t146.5176865\n"),
        std::string::npos);

    // A well-formed position that no sheet holds gives status 1 and no output, unlike the
    // malformed ones below, which give 2 and the hint.
    const ProgramRun nz = run("at -41.29 174.78");
    EXPECT_EQ(nz.status, 1);
    EXPECT_EQ(nz.out, "");
    for (const char* bad : {"at -34,06 150.6", "at -34.06", "at north 150"}) {
        const ProgramRun b = run(bad);
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_EQ(b.out, "") << bad;
        EXPECT_NE(b.err.find("Try 'korimba-mapsheets --help'"), std::string::npos) << bad;
    }
}

// Writes a fresh five-row index for each test. The two LEETON rows have the same edges but differ
// in name and area, and the last row has an eighth field so that reading it yields a fault. Tests
// depend on the order of the rows: in the 1:25,000 series the Victorian sheet is number 1, counted
// from 0.
class KorimbaMapsheetsIndex : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeText(
            folder.file("index.csv"),
            "\"1:25,000\",81281N  LEETON,New South Wales,-34.5,-34.625,146.5,146.25\n"
            "\"1:25,000\",8128-1-N  LEETON,Victoria,-34.5,-34.625,146.5,146.25\n"
            "\"1:25,000\",81281S  FIXTURE SOUTH,New South Wales,-34.625,-34.75,146.5,146.25\n"
            "\"1:100,000\",8128  FIXTURE WEST,Australia,-34.5,-35,146.5,146\n"
            "\"1:100,000\",8128  FIXTURE WEST,Australia,-34.5,-35,146.5,146,extra\n");
    }
    // Goes before the command word; the space at the end separates the two.
    std::string index() const { return "--index '" + folder.file("index.csv") + "' "; }
    TempFolder folder;
};

TEST_F(KorimbaMapsheetsIndex, FindMatchesNamesIgnoringCase) {
    const ProgramRun r = run(index() + "find leeton");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines(r.out),
              (Texts{"1:25,000\t81281N  LEETON\tNew South Wales\t-34.5\t-34.625\t146.5\t146.25",
                     "1:25,000\t8128-1-N  LEETON\tVictoria\t-34.5\t-34.625\t146.5\t146.25"}));
    // A bad row of the index is told with its line and left out.
    EXPECT_EQ(r.err, "korimba-mapsheets: " + folder.file("index.csv") +
                         ", line 5: expected 7 fields (series,name,area,north,south,east,west), "
                         "found 8\n");
    // The series is also accepted without its comma. Only one row comes back although two share
    // this name, as the one with the extra field was dropped.
    EXPECT_EQ(lines(run(index() + "find 8128 --series 1:100000").out),
              Texts{"1:100,000\t8128  FIXTURE WEST\tAustralia\t-34.5\t-35\t146.5\t146"});
    // Status 1 means a valid question without a match, here an unknown name and then a name that
    // exists only in other series. An unknown series or a missing index file gives 2.
    EXPECT_EQ(run(index() + "find wagga").status, 1);
    EXPECT_EQ(run(index() + "find 8128 --series 1:50,000").status, 1);
    EXPECT_EQ(run(index() + "find leeton --series 1:250,000").status, 2);
    EXPECT_EQ(run("--index '" + folder.file("none.csv") + "' find leeton").status, 2);
}

TEST_F(KorimbaMapsheetsIndex, GridrefGivesTheEastingNorthingAndZone) {
    // The dialog's own conversion on the same sheet.
    MapSheetCatalogue c;
    std::ifstream in(folder.file("index.csv"));
    ASSERT_TRUE(buildMapSheetCatalogue(c, readOfficialIndex(in, "index").rows));
    GridRefLookup lookup;
    lookup.catalogue = c;
    lookup.series = 0;
    lookup.sheet = 1;  // the Victorian LEETON
    lookup.projection = makeProjection(DatumId::GDA94, 55, true, 8, HelmertParams{}, 1);
    // Must follow the choice of series, sheet and projection, and come before lookup.texts is read
    // for the ranges below.
    describeCurrentSheet(lookup);
    char digits[32];
    // Adds 5 to the first three digits of each range to get a reference inside the sheet, away
    // from its corner. %03d restores the leading zeros that stoi drops: "007" becomes 7, then 12,
    // then "012".
    std::snprintf(digits, sizeof digits, "%03d%03d",
                  std::stoi(lookup.texts.eastingGridRefRange.substr(0, 3)) + 5,
                  std::stoi(lookup.texts.northingGridRefRange.substr(0, 3)) + 5);
    // Leaves the result in lookup.easting and lookup.northing, which the expected output below is
    // made from.
    ASSERT_TRUE(gridRefToEastNorth(lookup, digits).ok());

    // Name and datum are in lower case on purpose, as both must match whatever their case. No
    // --area is needed because only one sheet has this name.
    const std::string sheet = "--series 1:25,000 --sheet '8128-1-n  leeton' --datum gda94 ";
    const ProgramRun r = run(index() + "gridref " + sheet + digits);
    EXPECT_EQ(r.status, 0) << r.err;
    // The cast drops the fraction rather than rounding, so 412650.9 would be expected as 412650.
    EXPECT_EQ(r.out, std::to_string(static_cast<long>(lookup.easting)) + " " +
                         std::to_string(static_cast<long>(lookup.northing)) + " 55\n");

    // Five digits still make a complete command line, so this is a failed lookup with status 1 and
    // not a usage error.
    const ProgramRun malformed = run(index() + "gridref " + sheet + "12345");
    EXPECT_EQ(malformed.status, 1);
    EXPECT_EQ(malformed.out, "");
    EXPECT_NE(malformed.err.find("korimba-mapsheets: The grid ref must consist of 6 digits: 3 for "
                                 "easting and then 3 for northing.\n"),
              std::string::npos);
    // Six digits, so the form is right, but the place is off the sheet; the message must quote the
    // same ranges that describeCurrentSheet put in lookup.texts.
    const ProgramRun outside = run(index() + "gridref " + sheet + "000000");
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.err.find("korimba-mapsheets: " + outsideSheetMessage(lookup.texts) + "\n"),
              std::string::npos);

    // Which sheet: by name and, where names repeat, by area.
    EXPECT_EQ(
        run(index() + "gridref --series 1:25,000 --sheet nowhere --datum GDA94 123456").status, 1);
    // The sheet exists in this series, so the status 2 comes from the datum.
    EXPECT_EQ(run(index() + "gridref --series 1:25,000 --sheet '81281N  LEETON' --datum NZGD2000 "
                            "123456")
                  .status,
              2);
    // gridref cannot do without --series, even when the name occurs in one series only.
    EXPECT_EQ(run(index() + "gridref --sheet '81281N  LEETON' --datum GDA94 123456").status, 2);
}

TEST(KorimbaMapsheets, UsageErrorsExitWithTwo) {
    // In turn: no command, an unknown command, an operand too many, an option without its value,
    // and an unknown option.
    for (const char* args : {"", "bogus", "list extra", "--series", "list --frobnicate"}) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("Try 'korimba-mapsheets --help'"), std::string::npos) << args;
    }
    // An option the command does not use is refused by its name.
    for (const auto& [args, option] : std::vector<std::pair<const char*, const char*>>{
             {"at -34 150 --series 1:100,000", "--series"},
             {"list --sheet LEETON", "--sheet"},
             {"find leeton --datum GDA94", "--datum"},
             {"at -34 150 --area NSW", "--area"}}) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find(std::string("option ") + option + " is not used by "),
                  std::string::npos)
            << args << ": " << r.err;
    }
    const ProgramRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(help.out.rfind("usage: korimba-mapsheets", 0), 0u);
    const ProgramRun version = run("--version");
    EXPECT_EQ(version.status, 0);
    // The version is joined to the text by the compiler, so KORIMBA_VERSION must be a string
    // literal.
    EXPECT_EQ(version.out, "korimba-mapsheets " KORIMBA_VERSION "\n");
}

// An answer that cannot be written is a failure with a message, whether it overflows the output
// buffer (the whole catalogue) or sits in it until the end (one line, the usage text).
TEST(KorimbaMapsheets, AWriteErrorExitsWithThreeAndSaysSo) {
    for (const char* args : {"list", "list --series 1:100,000", "at -33.8 151.2",
                             "gridref --series 1:100,000 --sheet 9130 --datum GDA94 412650",
                             "--help", "--version"}) {
        TempFolder dir;
        // /dev/full refuses each write with "no space left". The command is built here because
        // run() sends standard output to a file.
        const std::string command = "env XDG_CONFIG_HOME='" + dir.path() + "' '" +
                                    KORIMBA_MAPSHEETS_PATH + "' " + args + " > /dev/full 2> '" +
                                    dir.file("err") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw)) << args;
        EXPECT_EQ(WEXITSTATUS(raw), 3) << args;
        // Compares the whole of standard error, so a second message about the same failure would
        // be caught too.
        EXPECT_EQ(readText(dir.file("err")),
                  "korimba-mapsheets: cannot write to standard output: No space left on device\n")
            << args;
    }
    // Nothing found writes nothing, so nothing can fail: the answer stays "no".
    TempFolder dir;
    const std::string nothing = "env XDG_CONFIG_HOME='" + dir.path() + "' '" +
                                KORIMBA_MAPSHEETS_PATH + "' at -41.29 174.78 > /dev/full";
    const int raw = std::system(nothing.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
}

}  // namespace
}  // namespace korimba
