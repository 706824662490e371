/*
 * Runs command lines of korimba-convert through the option parser and checks which are taken and
 * which are refused. Each line is written as one string, split into words and given to
 * cli::parseOptions, whose Outcome holds either the options or a fault with a kind, a subject and
 * a message. The first test goes through a table of such lines and compares the fault with the
 * expected one. The second follows a zone further: it reads the parsed fields, then builds two
 * line converters from the options and compares the text they write for the same point.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/converter.h"
#include "geodesy/grid_projection.h"
#include "support/ntv2_writer.h"

// No option of korimba-convert is silently ignored: an option that the conversion does not use
// is refused by name, and with an ANG grid --zone is the ANG zone.

namespace korimba {
namespace {

using testing::TempFolder;

// Splits at whitespace only, with no notion of quotes, so an argument in these tests cannot
// contain a blank: "--ang-params 1,2,3,0,0,0,0" gives two words, the option and its whole list.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    // The extraction skips runs of blanks and fails at the end of the text, which ends the loop,
    // so no empty word is ever added and a blank text gives no words.
    for (std::string w; in >> w;) {
        out.push_back(w);
    }
    return out;
}

// Rows are parsed independently, so their order carries no meaning. Many refusals stand near a row
// that is taken with a small change, which pins down the condition: --auto-zone with --zone 55 is
// refused from dd to en but taken from en to dd, and --isg-subzone 2 is refused with the ISG end
// in dd but taken with it in en.
TEST(UsedOptions, AnOptionTheConversionDoesNotUseIsRefused) {
    const struct {
        const char* args;
        const char* subject;  // "" for options taken
        // Null in a refused row leaves the wording unchecked, while the fault's kind and subject
        // are still compared. In a row of options taken it is never read.
        const char* message;
    } cases[] = {
        // Zones and hemispheres belong to grids.
        {"--from GDA94 --to WGS84 --in dd --out dd --zone 55", "--zone",
         "option --zone is not used: neither end is a grid with zones (--in en or --out en on "
         "AGD66, AGD84, GDA94, GDA2020, WGS84, ISG or ANG)"},
        {"--from NZGD49 --to NZGD2000 --zone 55", "--zone", nullptr},
        {"--from GDA94 --to GDA2020 --in dd --out en --zone 55", "", nullptr},
        {"--from GDA94 --to GDA2020 --in dd --out en --auto-zone --zone 55", "--zone",
         "option --zone is not used: with --auto-zone each point's zone follows its longitude"},
        {"--from GDA94 --to GDA2020 --in en --out dd --auto-zone --zone 55", "", nullptr},
        {"--from GDA94 --to GDA2020 --in dd --out dd --auto-zone", "--auto-zone", nullptr},
        {"--from ANG --to ANG --auto-zone", "--auto-zone", nullptr},
        {"--from GDA94 --to GDA2020 --in dd --out dd --north", "--north",
         "option --north is not used: neither end is a grid with a northern hemisphere (--in en "
         "or --out en on AGD66, AGD84, GDA94, GDA2020 or WGS84)"},
        {"--from NZGD2000 --to NZGD49 --north", "--north", nullptr},
        {"--from ISG --to GDA94 --in en --out dd --north", "--north", nullptr},
        {"--from GDA94 --to WGS84 --in dd --out en --north", "", nullptr},
        {"--from AGD66 --to GDA94 --out dd --isg-subzone 2", "--isg-subzone",
         "option --isg-subzone is not used: neither end is an ISG grid (--in en or --out en on "
         "ISG)"},
        {"--from ISG --to GDA94 --in dd --out dd --isg-subzone 2", "--isg-subzone", nullptr},
        {"--from GDA94 --to ISG --in dd --out en --isg-subzone 2", "", nullptr},
        {"--from ANG --to GDA94 --in dd --out en --ang-zone 3", "--ang-zone",
         "option --ang-zone is not used: neither end is an ANG grid (--in en or --out en on ANG)"},
        // Parameters and epochs belong to the legs that take them.
        {"--from GDA94 --to GDA2020 --ang-params 1,2,3,0,0,0,0", "--ang-params",
         "option --ang-params is not used: no leg of GDA94 -> GDA2020 goes through the ANG datum"},
        {"--from ANG --to ANG --ang-params 1,2,3,0,0,0,0", "--ang-params", nullptr},
        {"--from ANG --to WGS84 --out dd --ang-params 1,2,3,0,0,0,0", "", nullptr},
        {"--from GDA94 --to GDA2020 --epoch 2020", "--epoch",
         "option --epoch is not used: no leg of GDA94 -> GDA2020 depends on the epoch (those to "
         "and from WGS84 do)"},
        {"--from AGD66 --to NZGD2000 --epoch 2020", "--epoch", nullptr},
        {"--from AGD66 --to WGS84 --epoch 2020 --itrf2008", "", nullptr},
        {"--from WGS84 --to WGS84 --in dd --out en --epoch 2020", "--epoch", nullptr},
        {"--from AGD84 --to AGD66 --itrf2008", "--itrf2008",
         "option --itrf2008 is not used: no leg of AGD84 -> AGD66 takes an ITRF set (those to "
         "and from WGS84 do)"},
        {"--from GDA94 --to WGS84 --grid-shift", "--grid-shift",
         "option --grid-shift is not used: no leg of GDA94 -> WGS84 has an NTv2 grid shift"},
        {"--from ISG --to WGS84 --grid-shift", "", nullptr},
        {"--from GDA2020 --to GDA94 --grid-shift", "", nullptr},
        // The GDA94 geoid file belongs to AHD heights on GDA94.
        {"--from GDA94 --to GDA94 --ausgeoid98", "--ausgeoid98",
         "option --ausgeoid98 is not used: it gives the AHD heights of GDA94 points (--height-in "
         "ahd on GDA94 or --height-out ahd on GDA94)"},
        {"--from GDA2020 --to GDA2020 --height-in ellipsoid --height-out ahd --ausgeoid98",
         "--ausgeoid98", nullptr},
        {"--from GDA94 --to GDA94 --height-in ahd --height-out ahd --ausgeoid98", "--ausgeoid98",
         nullptr},
        {"--from GDA2020 --to GDA94 --height-in ellipsoid --height-out ahd --ausgeoid98", "",
         nullptr},
        // --dms-style belongs to dms and dm on standard input.
        {"--from GDA94 --to GDA94 --out dd --dms-style symbols", "--dms-style",
         "option --dms-style needs --out dms or --out dm"},
        {"--from GDA94 --to GDA94 --out dms --dms-style symbols --file a.csv --output b.csv",
         "--dms-style", "option --dms-style works on standard input only, not with --file"},
        {"--from GDA94 --to GDA94 --out dm --dms-style plain", "", nullptr},
        {"--from GDA94 --to GDA94 --out dm --dms-style degrees", "--dms-style",
         "invalid value for --dms-style: degrees (plain or symbols)"},
        // A GIS file keeps its attributes and its geometries: the options that choose the fields
        // of delimited text are refused there, progress and the output's driver are not.
        {"--to GDA2020 --out dd --fields 2,3 --file a.gpkg --output b.gpkg", "--fields",
         "option --fields is not used: it works on delimited text, and a.gpkg is a GIS file"},
        {"--to GDA2020 --out dd --file a.shp --output b.gpkg --header-lines 1", "--header-lines",
         nullptr},
        {"--to GDA2020 --out dd --file a.geojson --output b.gpkg --no-swap", "--no-swap",
         nullptr},
        {"--to GDA2020 --out dd --progress --format SQLite --file a.gpkg --output b.sqlite", "",
         nullptr},
        // Its coordinates are written in full, on one thread.
        {"--to GDA2020 --out dd --decimals 3 --file a.gpkg --output b.gpkg", "--decimals",
         "option --decimals is not used with a GIS file: its coordinates are written in full"},
        {"--to GDA2020 --out dd --file a.gpkg --output b.gpkg --threads 4", "--threads",
         "option --threads is not used with a GIS file: it converts on one thread"},
        {"--from GDA94 --to GDA2020 --out dd --decimals 3 --file a.csv --output b.csv --threads 4",
         "",
         nullptr},
    };
    for (const auto& c : cases) {
        // The rows share the same checks, so the arguments in the trace are what tells which row
        // failed.
        SCOPED_TRACE(c.args);
        const Outcome<cli::Options> options = cli::parseOptions(words(c.args));
        if (std::string(c.subject).empty()) {
            // The fault is read only if the expectation fails, that is, when there is one to read.
            // A failure here lets the remaining rows run.
            EXPECT_TRUE(options) << options.fault().message;
            continue;
        }
        // An assertion, because the checks below read the fault, which exists only after a
        // refusal. One row wrongly taken therefore ends the test, and the rows after it are not
        // tried.
        ASSERT_FALSE(options);
        EXPECT_EQ(options.fault().kind, FaultKind::BadOption);
        EXPECT_EQ(options.fault().subject, c.subject);
        // The guard keeps a null pointer from being compared as text.
        if (c.message != nullptr) {
            EXPECT_EQ(options.fault().message, c.message);
        }
        // A message has to stay on one line. This covers the rows without an expected message too.
        EXPECT_EQ(options.fault().message.find('\n'), std::string::npos);
    }
}

// With an ANG grid and no other grid with zones, --zone is the ANG zone: 146 degrees east is the
// central meridian of ANG zone 7, so the point's easting is the false easting of 400000 yards
// (far west of zone 8's), as with --ang-zone 7.
TEST(UsedOptions, ZoneSetsTheAngZoneOfAnAngGrid) {
    // The two command lines differ only in the name of the zone option, so any difference in their
    // results comes from that option.
    const auto byZone =
        cli::parseOptions(words("--from GDA94 --to ANG --in dd --out en --ang-params "
                                "0,0,0,0,0,0,0 --zone 7"));
    const auto byAngZone =
        cli::parseOptions(words("--from GDA94 --to ANG --in dd --out en --ang-params "
                                "0,0,0,0,0,0,0 --ang-zone 7"));
    // Giving both options is allowed as long as they agree; the conflicting pair is tried further
    // down.
    const auto both =
        cli::parseOptions(words("--from ANG --to ANG --in en --out dd --zone 7 --ang-zone 7"));
    // These must hold before the options are dereferenced below.
    ASSERT_TRUE(byZone) << byZone.fault().message;
    ASSERT_TRUE(byAngZone) << byAngZone.fault().message;
    ASSERT_TRUE(both) << both.fault().message;
    // The value of --zone has to arrive in angZone, the same field that --ang-zone fills.
    EXPECT_EQ(byZone->angZone, 7);
    EXPECT_EQ(both->angZone, 7);

    // Declared before the converters that are given its path, so it is destroyed after them.
    TempFolder dir;
    cli::LineConverter zone(*byZone, dir.path(), nullptr);
    cli::LineConverter angZone(*byAngZone, dir.path(), nullptr);
    std::string a;
    std::string b;
    std::string error;
    // Latitude comes first, then longitude. A failed conversion stops the test here, before its
    // output is compared.
    ASSERT_TRUE(zone.convertLine("-34 146", a, error)) << error;
    ASSERT_TRUE(angZone.convertLine("-34 146", b, error)) << error;
    EXPECT_EQ(a, b);
    // The easting is the text before the first blank. No --decimals is given, so the three
    // decimals are the converter's default.
    EXPECT_EQ(a.substr(0, a.find(' ')), "400000.000");

    // Zone 7 against zone 6: the fault names --ang-zone as its subject, not --zone, and the
    // message quotes both values.
    const auto conflict =
        cli::parseOptions(words("--from ANG --to GDA94 --in en --out dd --zone 7 --ang-zone 6"));
    ASSERT_FALSE(conflict);
    EXPECT_EQ(conflict.fault().subject, "--ang-zone");
    EXPECT_EQ(conflict.fault().message,
              "option --ang-zone 6 contradicts --zone 7, the zone of the ANG grid");
    // The GDA94 end is in degrees, which leaves the ANG grid as the only one with zones, so 9 is
    // measured against the ANG range and refused.
    const auto outOfRange = cli::parseOptions(words("--from ANG --to GDA94 --out dd --zone 9"));
    ASSERT_FALSE(outOfRange);
    EXPECT_EQ(outOfRange.fault().message, "invalid value for --zone: 9 (an ANG zone is 1 to 8)");
    // Beside an MGA grid, --zone is the MGA zone and --ang-zone the ANG zone.
    const auto mga = cli::parseOptions(words("--from ANG --to GDA94 --zone 55 --ang-zone 6"));
    // Without --out dd the GDA94 end is a grid as well. The 55 would be out of range as an ANG
    // zone, so taking it shows that --zone no longer refers to the ANG grid, and the differing 6
    // is no contradiction.
    ASSERT_TRUE(mga) << mga.fault().message;
    EXPECT_EQ(mga->zone, 55);
    EXPECT_EQ(mga->angZone, 6);
}

}  // namespace
}  // namespace korimba
