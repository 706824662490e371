#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "conversion/crs_codes.h"
#include "support/ntv2_writer.h"

// korimba-convert's --from and --to by EPSG code: what a code sets, the options that contradict
// it, the list of codes, the codes told by --verbose, and conversions by code that are the same
// as by datum name.

namespace korimba {
namespace {

using testing::TempFolder;
using D = DatumId;
constexpr CoordType kEn = CoordType::EastingNorthing;
constexpr CoordType kDd = CoordType::DecimalDegrees;
constexpr CoordType kDms = CoordType::DegMinSec;

using testing::readText;

struct ProgramRun {
    std::string out;
    std::string err;
    int status;
};

// korimba-convert run in the folder with the arguments and standard input.
ProgramRun run(const TempFolder& dir, const std::string& args, const std::string& input) {
    testing::writeText(dir.file("stdin"), input);
    const std::string command = "cd '" + dir.path() + "' && '" KORIMBA_CONVERT_PATH "' " + args +
                                " < stdin > stdout 2> stderr";
    const int raw = std::system(command.c_str());
    return {readText(dir.file("stdout")), readText(dir.file("stderr")),
            WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string l; std::getline(s, l);) {
        out.push_back(l);
    }
    return out;
}

// A code sets the datum, the type and, for an AMG or MGA grid, the zone of both ends; what the
// code leaves open (the type of a name's end, the zone beside a geographic system) comes from
// the other options as before, and an option that agrees with the code is no contradiction.
TEST(CrsCodeOptions, ACodeSetsTheDatumTheTypeAndTheZone) {
    struct Case {
        std::vector<std::string> args;
        D from;
        CoordType in;
        D to;
        CoordType out;
        int zone;
    };
    const Case cases[] = {
        {{"--from", "EPSG:28356", "--to", "EPSG:7844"}, D::GDA94, kEn, D::GDA2020, kDd, 56},
        {{"--from", "epsg:4202", "--to", "Epsg:20255"}, D::AGD66, kDd, D::AGD66, kEn, 55},
        {{"--from", "EPSG:20349", "--to", "EPSG:4203"}, D::AGD84, kEn, D::AGD84, kDd, 49},
        {{"--from", "EPSG:6736", "--to", "EPSG:7846"}, D::GDA94, kEn, D::GDA2020, kEn, 46},
        {{"--from", "EPSG:27200", "--to", "EPSG:2193"}, D::NZGD49, kEn, D::NZGD2000, kEn, 56},
        {{"--from", "EPSG:4272", "--to", "EPSG:4167"}, D::NZGD49, kDd, D::NZGD2000, kDd, 56},
        {{"--from", "EPSG:4326", "--to", "GDA2020", "--zone", "50"},
         D::WGS84,
         kDd,
         D::GDA2020,
         kEn,
         50},
        // The zone of a grid holds for the other end, named by its datum.
        {{"--from", "GDA94", "--to", "EPSG:7855"}, D::GDA94, kEn, D::GDA2020, kEn, 55},
        {{"--from", "EPSG:4283", "--in", "dms", "--to", "EPSG:7854"},
         D::GDA94,
         kDms,
         D::GDA2020,
         kEn,
         54},
        {{"--in", "en", "--zone", "55", "--from", "EPSG:28355", "--to", "GDA2020", "--out", "dd"},
         D::GDA94,
         kEn,
         D::GDA2020,
         kDd,
         55},
        {{"--from", "EPSG:28356", "--to", "EPSG:7856"}, D::GDA94, kEn, D::GDA2020, kEn, 56},
        // A later --from by name replaces the code before it.
        {{"--from", "EPSG:28355", "--from", "GDA94", "--zone", "54", "--to", "GDA2020"},
         D::GDA94,
         kEn,
         D::GDA2020,
         kEn,
         54},
        {{"--from", "EPSG:2193", "--to", "NZGD49"}, D::NZGD2000, kEn, D::NZGD49, kEn, 56},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) {
            trace += a + " ";
        }
        SCOPED_TRACE(trace);
        const Outcome<cli::Options> o = cli::parseOptions(c.args);
        ASSERT_TRUE(o) << o.fault().message;
        EXPECT_EQ(o->from, c.from);
        EXPECT_EQ(o->in, c.in);
        EXPECT_EQ(o->to, c.to);
        EXPECT_EQ(o->out, c.out);
        EXPECT_EQ(o->zone, c.zone);
    }
}

// A code Korimba does not convert, and an option that contradicts a code, are bad options: one
// line that names them, with the option refused as the fault's subject.
TEST(CrsCodeOptions, UnknownCodesAndContradictionsAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* subject;
        const char* message;
    } cases[] = {
        {{"--from", "EPSG:3857", "--to", "GDA94"},
         "--from",
         "EPSG:3857 is not a coordinate system korimba-convert converts (--list-crs lists those "
         "it does)"},
        {{"--from", "GDA94", "--to", "epsg:32756"},
         "--to",
         "EPSG:32756 is not a coordinate system korimba-convert converts (--list-crs lists those "
         "it does)"},
        {{"--from", "EPSG:20248", "--to", "GDA94"},
         "--from",
         "EPSG:20248 is not a coordinate system korimba-convert converts (--list-crs lists those "
         "it does)"},
        {{"--from", "EPSG:", "--to", "GDA94"}, "--from", "invalid value for --from: EPSG:"
         " (a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84) or EPSG:CODE)"},
        {{"--from", "EPSG:28356x", "--to", "GDA94"},
         "--from",
         "invalid value for --from: EPSG:28356x"
         " (a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84) or EPSG:CODE)"},
        {{"--from", "EPSG:28356", "--to", "GDA94", "--in", "dd"},
         "--in",
         "option --in dd contradicts --from EPSG:28356 (GDA94 / MGA zone 56), a grid of eastings "
         "and northings"},
        {{"--out", "en", "--from", "GDA94", "--to", "EPSG:7844"},
         "--out",
         "option --out en contradicts --to EPSG:7844 (GDA2020), a system of latitudes and "
         "longitudes"},
        {{"--from", "EPSG:28356", "--to", "GDA94", "--zone", "55"},
         "--zone",
         "option --zone 55 contradicts --from EPSG:28356 (GDA94 / MGA zone 56)"},
        {{"--zone", "55", "--from", "EPSG:4283", "--to", "EPSG:7856"},
         "--zone",
         "option --zone 55 contradicts --to EPSG:7856 (GDA2020 / MGA zone 56)"},
        {{"--from", "EPSG:28355", "--to", "EPSG:7856"},
         "--to",
         "options --from EPSG:28355 and --to EPSG:7856 are grids of zones 55 and 56: "
         "korimba-convert writes eastings and northings in the zone of the input"},
        {{"--from", "EPSG:20256", "--to", "GDA94", "--auto-zone"},
         "--auto-zone",
         "option --auto-zone contradicts --from EPSG:20256 (AGD66 / AMG zone 56), a grid of one "
         "zone"},
        {{"--from", "GDA94", "--to", "EPSG:7856", "--north"},
         "--north",
         "option --north contradicts --to EPSG:7856 (GDA2020 / MGA zone 56), a grid of the "
         "southern hemisphere"},
    };
    for (const auto& c : cases) {
        const Outcome<cli::Options> o = cli::parseOptions(c.args);
        ASSERT_FALSE(o) << c.message;
        EXPECT_EQ(o.fault().kind, FaultKind::BadOption);
        EXPECT_EQ(o.fault().subject, c.subject);
        EXPECT_EQ(o.fault().message, c.message);
    }

    // The program says it in one line, and where to read more, with exit status 2.
    TempFolder dir;
    const ProgramRun r = run(dir, "--from EPSG:3857 --to GDA94", "300000 6300000\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "korimba-convert: EPSG:3857 is not a coordinate system korimba-convert converts "
              "(--list-crs lists those it does)\nTry 'korimba-convert --help' for more "
              "information.\n");
}

// --list-crs prints every code of the table, one line of five tab-separated fields each, and
// every code it prints is taken by --from as that datum, type and zone.
TEST(CrsCodeOptions, ListCrsPrintsTheCodesThatFromTakes) {
    TempFolder dir;
    const ProgramRun r = run(dir, "--list-crs", "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, cli::crsListText());
    const std::vector<std::string> listed = lines(r.out);
    const std::vector<CrsCode> table = crsCodes();
    ASSERT_EQ(listed.size(), table.size());
    for (const char* line : {"EPSG:28356\tGDA94 / MGA zone 56\tGDA94\ten\t56",
                             "EPSG:4202\tAGD66\tAGD66\tdd\t-", "EPSG:4326\tWGS 84\tWGS84\tdd\t-",
                             "EPSG:2193\tNZGD2000 / New Zealand Transverse Mercator 2000\tNZGD2000"
                             "\ten\t-"}) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), line), listed.end()) << line;
    }
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        std::vector<std::string> fields;
        std::stringstream s(listed[i]);
        for (std::string f; std::getline(s, f, '\t');) {
            fields.push_back(f);
        }
        ASSERT_EQ(fields.size(), 5u);
        const Outcome<cli::Options> o = cli::parseOptions({"--from", fields[0], "--to", "GDA94"});
        ASSERT_TRUE(o) << o.fault().message;
        EXPECT_EQ(o->from, table[i].datum);
        EXPECT_EQ(fields[1], table[i].name);
        EXPECT_EQ(fields[2], datumName(o->from));
        EXPECT_EQ(fields[3], o->in == kEn ? "en" : "dd");
        if (table[i].zone != 0) {
            EXPECT_EQ(fields[4], std::to_string(o->zone));
        } else {
            EXPECT_EQ(fields[4], "-");
        }
    }
}

// --verbose names the EPSG codes of both ends where the dataset has them, given by code or by
// name, before the route; beside --proj-pipeline as a comment line on standard error, the
// pipeline on standard output unchanged.
TEST(CrsCodeOptions, VerboseNamesTheCodesOfBothEnds) {
    const struct {
        std::vector<std::string> args;
        const char* codes;
    } cases[] = {
        {{"--from", "GDA94", "--to", "WGS84", "--out", "dd"},
         "EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:4326 (WGS 84)"},
        {{"--from", "AGD66", "--to", "GDA2020", "--zone", "55", "--in", "dms", "--out", "en"},
         "EPSG:4202 (AGD66) -> EPSG:7855 (GDA2020 / MGA zone 55)"},
        {{"--from", "ISG", "--to", "GDA94", "--out", "dd"},
         "ISG (no EPSG code) -> EPSG:4283 (GDA94)"},
        // The ISG's latitudes and longitudes are AGD66's.
        {{"--from", "GDA94", "--to", "ISG", "--out", "dms"},
         "EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:4202 (AGD66)"},
        {{"--from", "GDA94", "--to", "GDA2020", "--out", "dd", "--auto-zone"},
         "GDA94 (no EPSG code) -> EPSG:7844 (GDA2020)"},
        {{"--from", "NZGD49", "--to", "NZGD2000"},
         "EPSG:27200 (NZGD49 / New Zealand Map Grid) -> EPSG:2193 (NZGD2000 / New Zealand "
         "Transverse Mercator 2000)"},
        {{"--from", "GDA94", "--to", "GDA2020", "--north"}, ""},
        {{"--from", "ANG", "--to", "WGS84"}, ""},
        {{"--from", "GDA94", "--to", "GDA2020", "--zone", "45"}, ""},
    };
    for (const auto& c : cases) {
        const Outcome<cli::Options> o = cli::parseOptions(c.args);
        ASSERT_TRUE(o) << o.fault().message;
        EXPECT_EQ(cli::crsCodesOfEnds(*o), c.codes);
    }

    TempFolder dir;
    const std::string codes = "EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:7844 (GDA2020)\n";
    const ProgramRun verbose =
        run(dir, "--from EPSG:28356 --to EPSG:7844 --verbose", "334567 6250000\n");
    EXPECT_EQ(verbose.status, 0);
    EXPECT_EQ(verbose.err, codes + "GDA94 -> GDA2020: 7-parameter Helmert\n");
    const ProgramRun pipeline =
        run(dir, "--from EPSG:28356 --to EPSG:7844 --proj-pipeline --verbose", "");
    EXPECT_EQ(pipeline.status, 0);
    EXPECT_EQ(pipeline.err, "# " + codes);
    const ProgramRun byName = run(dir, "--from GDA94 --to GDA2020 --out dd --proj-pipeline", "");
    EXPECT_EQ(byName.err, "");
    EXPECT_EQ(pipeline.out, byName.out);
}

// A conversion by codes writes what the same conversion by datum names writes, on standard input
// and with --file.
TEST(CrsCodeOptions, ConversionsByCodeAreThoseByName) {
    const struct {
        const char* byCode;
        const char* byName;
        const char* points;
    } cases[] = {
        {"--from EPSG:28356 --to EPSG:7844", "--from GDA94 --to GDA2020 --zone 56 --out dd",
         "334567.5 6250000.25\n290000 6280000\n"},
        {"--from EPSG:4202 --to EPSG:28355 --decimals 4",
         "--from AGD66 --in dd --to GDA94 --zone 55 --decimals 4", "-37.8 144.96\n-36 146.5\n"},
        {"--from EPSG:27200 --to EPSG:2193", "--from NZGD49 --to NZGD2000",
         "2667000 6479000\n2487000 5954000\n"},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byCode);
        const ProgramRun code = run(dir, c.byCode, c.points);
        const ProgramRun name = run(dir, c.byName, c.points);
        ASSERT_EQ(code.status, 0) << code.err;
        ASSERT_EQ(name.status, 0) << name.err;
        EXPECT_EQ(code.out, name.out);
        EXPECT_EQ(lines(code.out).size(), 2u);
        EXPECT_EQ(code.out.find('*'), std::string::npos) << code.out;
    }

    testing::writeText(dir.file("points.csv"),
                       "Name,Easting,Northing\nA,334567.5,6250000.25\n"
                       "B,290000,6280000\n");
    const ProgramRun code =
        run(dir, "--from EPSG:28356 --to EPSG:7844 --file points.csv --output code.csv", "");
    const ProgramRun name =
        run(dir, "--from GDA94 --to GDA2020 --zone 56 --out dd --file points.csv --output name.csv",
            "");
    ASSERT_EQ(code.status, 0) << code.err;
    ASSERT_EQ(name.status, 0) << name.err;
    EXPECT_EQ(readText(dir.file("code.csv")), readText(dir.file("name.csv")));
    EXPECT_EQ(lines(readText(dir.file("code.csv"))).size(), 3u);
}

}  // namespace
}  // namespace korimba
