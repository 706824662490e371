#include "cli/converter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "conversion/crs_codes.h"
#include "conversion/point_input.h"
#include "conversion/point_text.h"
#include "fileconv/file_conversion.h"
#include "geodesy/angle_text.h"
#include "geodesy/grid_projection.h"
#include "geodesy/itrf.h"
#include "geodesy/route_plan.h"
#include "geodesy/utm.h"
#include "grids/grid_folders.h"
#include "text/ascii_case.h"
#include "text/number_text.h"
#include "text/tokens.h"

namespace korimba::cli {

namespace {

std::optional<DatumId> datumByName(const std::string& name) {
    for (int code = 0; code < kDatumCount; ++code) {
        const char* known = datumName(code);
        if (equalIgnoringAsciiCase(name, known)) {
            return static_cast<DatumId>(code);
        }
    }
    return std::nullopt;
}

std::optional<CoordType> typeByName(const std::string& name) {
    if (name == "en")
        return CoordType::EastingNorthing;
    if (name == "dms")
        return CoordType::DegMinSec;
    if (name == "dm")
        return CoordType::DegMin;
    if (name == "dd")
        return CoordType::DecimalDegrees;
    return std::nullopt;
}

std::optional<DelimiterKind> delimiterByName(const std::string& name) {
    if (name == "comma")
        return DelimiterKind::Comma;
    if (name == "space")
        return DelimiterKind::Space;
    if (name == "pipe")
        return DelimiterKind::Pipe;
    return std::nullopt;
}

std::optional<HeightType> heightByName(const std::string& name) {
    if (name == "ellipsoid")
        return HeightType::EllipsoidalHeight;
    if (name == "ahd")
        return HeightType::AhdHeight;
    return std::nullopt;
}

// A refused option: its name and the message that names it.
Fault optionFault(const std::string& option, const std::string& message) {
    return Fault{FaultKind::BadOption, option, message};
}

// What an option's value may be, told after a value it refuses; empty where the refusal says it.
const char* valueRange(const std::string& option) {
    static const struct {
        const char* option;
        const char* range;
    } kRanges[] = {
        {"--from", "a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84) or EPSG:CODE"},
        {"--to", "a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84) or EPSG:CODE"},
        {"--in", "en, dms, dm or dd"},
        {"--out", "en, dms, dm or dd"},
        {"--zone", "a zone from 1 to 60"},
        {"--isg-subzone", "a sub-zone from 1 to 3"},
        {"--ang-zone", "an ANG zone from 1 to 8"},
        {"--decimals", "a whole number from 0 to 15"},
        {"--height-decimals", "a whole number from 0 to 15"},
        {"--header-lines", "a whole number from 0 to 1000"},
        {"--threads", "a whole number from 1"},
        {"--delimiter", "comma, space or pipe"},
        {"--fields", "two field numbers from 1, as A,B"},
        {"--height-field", "a field number from 1"},
        {"--name-field", "a field number from 1"},
        {"--description-field", "a field number from 1"},
        {"--altitude-field", "a field number from 1"},
        {"--ang-params", "seven numbers DX,DY,DZ,RX,RY,RZ,M"},
        {"--dms-style", "plain or symbols"},
        {"--height-in", "ellipsoid or ahd"},
        {"--height-out", "ellipsoid or ahd"},
    };
    for (const auto& r : kRanges) {
        if (option == r.option) {
            return r.range;
        }
    }
    return "";
}

// "--name=value" as the two arguments "--name" "value", as getopt_long reads it. "--" ends the
// options; korimba-convert takes no other arguments, so whatever follows it is refused.
std::vector<std::string> splitOptionValues(const std::vector<std::string>& args) {
    std::vector<std::string> split;
    split.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            // Kept, with what follows it, for the parser to refuse; alone at the end, dropped.
            if (i + 1 < args.size()) {
                split.insert(split.end(), args.begin() + static_cast<std::ptrdiff_t>(i),
                             args.end());
            }
            break;
        }
        const std::size_t equals = a.find('=');
        if (a.rfind("--", 0) == 0 && a.size() > 2 && equals != std::string::npos && equals > 2) {
            split.push_back(a.substr(0, equals));
            split.push_back(a.substr(equals + 1));
        } else {
            split.push_back(a);
        }
    }
    return split;
}

const char* typeName(CoordType type) {
    switch (type) {
        case CoordType::EastingNorthing:
            return "en";
        case CoordType::DegMinSec:
            return "dms";
        case CoordType::DegMin:
            return "dm";
        case CoordType::DecimalDegrees:
            break;
    }
    return "dd";
}

// "EPSG:28356 (GDA94 / MGA zone 56)".
std::string crsText(const CrsCode& crs) {
    return crsCodeText(crs.code) + " (" + crs.name + ")";
}

// An end of the conversion named by its EPSG code: the option that named it and its system.
struct CodedEnd {
    const char* option;  // "--from" or "--to"
    std::optional<CrsCode> crs;
};

// What the options gave beside the codes, as the user typed it, to name in a refusal.
struct GivenBesideCodes {
    std::optional<std::string> in;
    std::optional<std::string> out;
    std::optional<std::string> zone;
};

// The type and zone that the ends given by EPSG code set, or the refusal of an option that
// contradicts one: a grid's type is en and a geographic system's any of dd, dms and dm (dd when
// not given); an AMG or MGA grid fixes the zone of both ends, in the southern hemisphere. The
// conversion has one zone for the input and the output, so two grids of different zones are
// refused rather than written in the zone of the input.
std::optional<Fault> applyCodes(Options& o, const CodedEnd (&ends)[2],
                                const GivenBesideCodes& given) {
    const CodedEnd& from = ends[0];
    const CodedEnd& to = ends[1];
    if (from.crs && to.crs && from.crs->zone != 0 && to.crs->zone != 0 &&
        from.crs->zone != to.crs->zone) {
        return optionFault("--to", "options --from " + crsCodeText(from.crs->code) + " and --to " +
                                       crsCodeText(to.crs->code) + " are grids of zones " +
                                       std::to_string(from.crs->zone) + " and " +
                                       std::to_string(to.crs->zone) +
                                       ": korimba-convert writes eastings and northings in the "
                                       "zone of the input");
    }
    for (int end = 0; end < 2; ++end) {
        if (!ends[end].crs) {
            continue;
        }
        const CrsCode& crs = *ends[end].crs;
        const std::string named = std::string(ends[end].option) + " " + crsText(crs);
        const bool grid = crs.type == CoordType::EastingNorthing;
        const char* typeOption = end == 0 ? "--in" : "--out";
        const std::optional<std::string>& typeGiven = end == 0 ? given.in : given.out;
        CoordType& type = end == 0 ? o.in : o.out;
        if (typeGiven && grid != (type == CoordType::EastingNorthing)) {
            return optionFault(typeOption, std::string("option ") + typeOption + " " + *typeGiven +
                                               " contradicts " + named +
                                               (grid ? ", a grid of eastings and northings"
                                                     : ", a system of latitudes and longitudes"));
        }
        if (!typeGiven) {
            type = crs.type;
        }
        if (crs.zone == 0) {
            continue;
        }
        if (given.zone && o.zone != crs.zone) {
            return optionFault("--zone", "option --zone " + *given.zone + " contradicts " + named);
        }
        if (o.autoZone) {
            return optionFault("--auto-zone",
                               "option --auto-zone contradicts " + named + ", a grid of one zone");
        }
        if (!o.southern) {
            return optionFault("--north", "option --north contradicts " + named +
                                              ", a grid of the southern hemisphere");
        }
        o.zone = crs.zone;
    }
    return std::nullopt;
}

// The conversion options that work only in some conversions, as given.
struct GivenConversionOptions {
    bool autoZone = false;
    bool north = false;
    bool isgSubZone = false;
    std::optional<std::string> angZone;
    bool angParams = false;
    bool epoch = false;
    bool itrf2008 = false;
    bool gridShift = false;
    bool ausGeoid98 = false;
};

// Whether any leg of the conversion, in any region a point may lie in, does what the test asks.
template <typename StepTest>
bool anyLeg(const Options& o, StepTest test) {
    RouteRegion regions[3];
    regions[1].newZealand = true;
    regions[2].outside = true;
    RouteOptions options;
    options.angParams = o.angParams;
    options.allowGridShift = true;
    for (const RouteRegion& region : regions) {
        const RoutePlan plan = planRoute(o.from, o.to, options, region);
        for (const Route* route : {&plan.grids, &plan.legs}) {
            for (int k = 0; k < route->count; ++k) {
                if (test(route->steps[static_cast<std::size_t>(k)].method)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The grids whose zone is a UTM zone (AMG, MGA and UTM), and the ISG with its zones 54 to 56.
bool hasUtmZones(DatumId datum) {
    return datum == DatumId::AGD66 || datum == DatumId::AGD84 || datum == DatumId::GDA94 ||
           datum == DatumId::GDA2020 || datum == DatumId::WGS84;
}

// The refusal of the first option given that the conversion does not use, so that no option is
// silently ignored; with an ANG grid and no other grid with zones, --zone is the ANG zone.
std::optional<Fault> unusedOption(Options& o, const GivenBesideCodes& given,
                                  const GivenConversionOptions& used) {
    const bool gridIn = o.in == CoordType::EastingNorthing;
    const bool gridOut = o.out == CoordType::EastingNorthing;
    auto anyGridEnd = [&](auto test) {
        return (gridIn && test(o.from)) || (gridOut && test(o.to));
    };
    const bool utmGrid = anyGridEnd(hasUtmZones);
    const bool zonedGrid =
        anyGridEnd([](DatumId d) { return hasUtmZones(d) || d == DatumId::ISG; });
    const bool zonedInput = gridIn && (hasUtmZones(o.from) || o.from == DatumId::ISG);
    const bool angGrid = anyGridEnd([](DatumId d) { return d == DatumId::ANG; });
    const bool isgGrid = anyGridEnd([](DatumId d) { return d == DatumId::ISG; });
    const std::string pair = std::string(datumName(o.from)) + " -> " + datumName(o.to);
    auto unused = [](const std::string& option, const std::string& why) {
        return optionFault(option, "option " + option + " is not used: " + why);
    };
    if (given.zone) {
        if (!zonedGrid && angGrid) {
            if (o.zone > 8) {
                return optionFault("--zone", "invalid value for --zone: " + *given.zone +
                                                 " (an ANG zone is 1 to 8)");
            }
            if (used.angZone && *used.angZone != *given.zone) {
                return optionFault("--ang-zone", "option --ang-zone " + *used.angZone +
                                                     " contradicts --zone " + *given.zone +
                                                     ", the zone of the ANG grid");
            }
            o.angZone = o.zone;
        } else if (!zonedGrid) {
            return unused("--zone",
                          "neither end is a grid with zones (--in en or --out en on "
                          "AGD66, AGD84, GDA94, GDA2020, WGS84, ISG or ANG)");
        } else if (o.autoZone && !zonedInput) {
            return unused("--zone", "with --auto-zone each point's zone follows its longitude");
        }
    }
    if (used.autoZone && !zonedGrid) {
        return unused("--auto-zone",
                      "neither end is a grid with UTM zones (--in en or --out en "
                      "on AGD66, AGD84, GDA94, GDA2020, WGS84 or ISG)");
    }
    if (used.north && !utmGrid) {
        return unused("--north",
                      "neither end is a grid with a northern hemisphere (--in en or "
                      "--out en on AGD66, AGD84, GDA94, GDA2020 or WGS84)");
    }
    if (used.isgSubZone && !isgGrid) {
        return unused("--isg-subzone", "neither end is an ISG grid (--in en or --out en on ISG)");
    }
    if (used.angZone && !angGrid) {
        return unused("--ang-zone", "neither end is an ANG grid (--in en or --out en on ANG)");
    }
    if (used.angParams && !anyLeg(o, [](RouteMethod m) {
            return m == RouteMethod::AngHelmert || m == RouteMethod::AngMolodensky;
        })) {
        return unused("--ang-params", "no leg of " + pair + " goes through the ANG datum");
    }
    const bool timeDependent =
        anyLeg(o, [](RouteMethod m) { return m == RouteMethod::TimeDependentHelmert; });
    if (used.epoch && !timeDependent) {
        return unused("--epoch",
                      "no leg of " + pair + " depends on the epoch (those to and from WGS84 do)");
    }
    if (used.itrf2008 && !timeDependent) {
        return unused("--itrf2008",
                      "no leg of " + pair + " takes an ITRF set (those to and from WGS84 do)");
    }
    if (used.gridShift && !anyLeg(o, [](RouteMethod m) { return m == RouteMethod::GridShift; })) {
        return unused("--grid-shift", "no leg of " + pair + " has an NTv2 grid shift");
    }
    const bool gda94Ahd = (o.from == DatumId::GDA94 && o.heightIn == HeightType::AhdHeight) ||
                          (o.to == DatumId::GDA94 && o.heightOut == HeightType::AhdHeight);
    if (used.ausGeoid98 && (!o.heights || !isGda(o.from) || !isGda(o.to) || !gda94Ahd ||
                            (o.from == o.to && o.heightIn == o.heightOut))) {
        return unused("--ausgeoid98",
                      "it gives the AHD heights of GDA94 points (--height-in "
                      "ahd on GDA94 or --height-out ahd on GDA94)");
    }
    return std::nullopt;
}

}  // namespace

std::string usage() {
    return "usage: korimba-convert --from DATUM --to DATUM [--in TYPE] [--out TYPE] [--zone N]\n"
           "                       [--auto-zone] [--isg-subzone N] [--north] [--epoch YEAR]\n"
           "                       [--itrf2008] [--grid-shift] [--ang-zone N]\n"
           "                       [--ang-params DX,DY,DZ,RX,RY,RZ,M]\n"
           "                       [--height-in ellipsoid|ahd --height-out ellipsoid|ahd]\n"
           "                       [--ausgeoid98] [--decimals N] [--dms-style plain|symbols]\n"
           "                       [--threads N] [--verbose] [--proj-pipeline] [--help]\n"
           "                       [--version] [--list-crs]\n"
           "       korimba-convert --from DATUM --to DATUM [conversion options] --file INPUT\n"
           "                       --output OUTPUT [--delimiter comma|space|pipe]\n"
           "                       [--header-lines N] [--fields A,B] [--height-field N]\n"
           "                       [--name-field N] [--description-field N] [--altitude-field N]\n"
           "                       [--decimals N] [--height-decimals N] [--swap | --no-swap]\n"
           "                       [--names-from-header | --no-names-from-header]\n"
           "                       [--progress | --no-progress] [--threads N]\n"
           "       korimba-convert [--from DATUM] --to DATUM [conversion options] --file GISFILE\n"
           "                       --output GISFILE [--format DRIVER] [--progress | "
           "--no-progress]\n"
           "DATUM: AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84, or EPSG:CODE\n"
           "TYPE:  en (easting northing, default), dms, dm, dd (latitude longitude)\n"
           "EPSG:CODE names a coordinate system of the EPSG dataset (EPSG:28356 is GDA94 / MGA\n"
           "zone 56), which sets the datum, the type and the zone together: a grid is en in its\n"
           "zone, a geographic system dd (or dms or dm by --in or --out). An --in, --out, --zone,\n"
           "--auto-zone or --north that contradicts a code is refused, and so are two grids of\n"
           "different zones, since the output is written in the zone of the input. --list-crs\n"
           "prints the codes korimba-convert converts: code, name, datum, type and zone, one\n"
           "line each, separated by tabs.\n"
           "An option that the conversion does not use is refused, not ignored: --zone and\n"
           "--auto-zone need a grid end with zones (en on AGD66, AGD84, GDA94, GDA2020, WGS84 or\n"
           "ISG; --zone with --auto-zone an en input), --north one of AMG, MGA or UTM,\n"
           "--isg-subzone an ISG grid, --ang-zone an ANG grid, --ang-params a leg through the\n"
           "ANG datum, --epoch and --itrf2008 a leg to or from WGS84, --grid-shift a leg with an\n"
           "NTv2 grid, --ausgeoid98 AHD heights on GDA94. With an ANG grid and no other grid\n"
           "with zones, --zone is the ANG zone (1 to 8), and an --ang-zone that differs is\n"
           "refused.\n"
           "Points are read from standard input, one per line, and written to standard output.\n"
           "A line holds two values (easting northing, or latitude longitude), then the height\n"
           "with --height-in and --height-out; the text after them is copied to the output line\n"
           "as it stands, and blank lines and lines beginning with # are copied whole. dms and\n"
           "dm lines write the parts apart (\"-33 52 10.5, 151 12 30\") or with their symbols\n"
           "(\"33°52′10.5″S 151°12′30″E\", ' and \" for the minutes and seconds), with a\n"
           "hemisphere letter before or after each angle (S and W negative; a sign together\n"
           "with a letter is refused), the latitude and longitude apart by blanks or a comma.\n"
           "--dms-style symbols writes dms and dm that way, as 33°52′04.12300″S 151°12′27.0″E\n"
           "(degrees unsigned, minutes and seconds of two digits, the letter last; one blank\n"
           "before the longitude and before the height); plain, the default, writes\n"
           "-33 52 4.12300, 151 12 27.00000.\n"
           "--auto-zone takes each point's zone from its longitude; with --out en on a datum\n"
           "with zones the line then begins with the zone and the latitude band of the point,\n"
           "as GeographicLib's GeoConvert writes them (\"56H 334567.477 6250001.415\"; the zone\n"
           "alone beyond the bands, south of 80 and north of 84 degrees), and a refused line\n"
           "with a * for them. An en input line may begin with them too (\"56H 334567 6250000\"):\n"
           "it is read in that zone, and a band of the other hemisphere is refused.\n"
           "--verbose tells on standard error the EPSG codes of both ends where there are any\n"
           "(\"EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:7844 (GDA2020)\"), then the epoch of a\n"
           "conversion to or from WGS84 (\"epoch 2020.500 (--epoch)\", or without --epoch\n"
           "\"epoch 2026.997, today's date (--epoch YEAR converts at another)\"), then the route\n"
           "of the first line: the grid file and the folder it was read from, or the formula\n"
           "with its parameter set and epoch. A grid or geoid file that is missing is told with\n"
           "the folders searched (\"... does not exist (looked for in /usr/bin/, ...)\"): beside\n"
           "the program, $XDG_DATA_HOME/korimba/ (~/.local/share/korimba/), then korimba/ in\n"
           "each folder of $XDG_DATA_DIRS (/usr/local/share/korimba/, /usr/share/korimba/).\n"
           "With --proj-pipeline it tells the codes and the epoch as comment lines (\"# ...\").\n"
           "--proj-pipeline prints, instead of converting, one PROJ pipeline that reproduces the\n"
           "conversion: it reads and writes the same columns in the same order and units (en:\n"
           "easting northing in metres, yards on ANG; dd: latitude longitude in degrees), so that\n"
           "\"cct -d 9 -z 0 $PIPELINE\" (unquoted) gives korimba-convert's numbers. Redfearn's "
           "zones\n"
           "become PROJ's exact tmerc, which agrees to a fraction of a millimetre within the "
           "zone.\n"
           "The pipeline reproduces the route inside the Australian region: points outside the\n"
           "region of the Australian datums (north of the equator, west of 0 or from 180 degrees\n"
           "east) take korimba-convert's constant shift of 5.2\" and 4.7\" between the AGD datums "
           "and\n"
           "GDA94 or WGS84 (other pairs unchanged), and points in New Zealand's region (south of "
           "30\n"
           "and east of 160 degrees) its New Zealand route, with AGD66, AGD84 and ISG taken as\n"
           "NZGD49 and GDA94 and WGS84 as NZGD2000. Points outside a grid file's cover fail in "
           "PROJ,\n"
           "where korimba-convert uses the formulas. Refused, with the reason: dms and dm, "
           "heights\n"
           "that the conversion changes, a New Zealand datum with an Australian one, --auto-zone,\n"
           "and --grid-shift when a grid file is missing.\n"
           "--file converts the chosen fields of every line of a delimited file into OUTPUT, a\n"
           "file of the same kind, or a KML document when OUTPUT ends in .kml; INPUT - is\n"
           "standard input and OUTPUT - standard output, and OUTPUT is replaced only when the\n"
           "conversion finished. Options take their value as --name VALUE or --name=VALUE. Fields "
           "count\n"
           "from 1; --fields are easting and northing for en input, latitude and longitude\n"
           "otherwise. What is not given is guessed from the first lines: the delimiter, the\n"
           "header lines (those before the first line with two fields that read as numbers),\n"
           "the fields named EAST... and NORTH... (else the first two numbers of the first data\n"
           "line), the swap (when exactly one of --in and --out is en) and the names from a\n"
           "single header line; --verbose tells every guess. The decimals are those of standard\n"
           "input. A hemisphere letter before or after a number sets its sign (S and W\n"
           "negative); a field with no number is an invalid coordinate. Heights of\n"
           "--height-field convert between --height-in and --height-out (ellipsoid when not\n"
           "given).\n"
           "A GISFILE is a GeoPackage (.gpkg), ESRI Shapefile (.shp), GeoJSON (.geojson, .json),\n"
           "FlatGeobuf (.fgb) or GPX (.gpx) file, read and written through GDAL; --format names\n"
           "another OGR driver for the output. Every layer is converted, its fields kept, every\n"
           "vertex of its geometries converted, Z as the height with --height-in and "
           "--height-out.\n"
           "A layer's coordinate system is the file's (one of --list-crs, or WGS 84 / UTM); a\n"
           "layer without one takes --from, --in and --zone. The output's layers are written on\n"
           "--to in --out (en or dd), with its EPSG code. A feature that cannot be converted is\n"
           "told with its layer and feature id and written as read (exit status 1). GPX output\n"
           "needs --to WGS84 --out dd.\n"
           "--threads N converts on N threads (default: the cores the process may run on), in\n"
           "blocks of lines written in input order, so the output is the same for any N; on\n"
           "standard input only when it is not a terminal. Heights convert on one thread.\n"
           "Exit status: 0 converted; 1 some lines had invalid coordinates or a height the\n"
           "geoid could not convert (each told on standard error; on standard input written\n"
           "as * for what was not converted, with --file the line written as converted, or as\n"
           "read when its coordinates hold no number, and the height as read); 2 bad options,\n"
           "an output that is the input, or a refused --proj-pipeline; 3 a file could not be\n"
           "read or written, standard output could not be written (\"cannot write to standard\n"
           "output: No space left on device\"), or a line was longer than 64 MB.\n";
}

Outcome<Options> parseOptions(const std::vector<std::string>& arguments) {
    const std::vector<std::string> args = splitOptionValues(arguments);
    Options o;
    bool haveFrom = false;
    CodedEnd codedEnds[2] = {{"--from", std::nullopt}, {"--to", std::nullopt}};
    GivenBesideCodes given;
    bool haveTo = false;
    bool haveHeightIn = false;
    bool haveHeightOut = false;
    FileOptions f;
    bool haveFile = false;
    std::string fileOnly;  // the first option given that works with --file only
    std::string delimitedOnly;  // the first given that only delimited files use
    std::string dmsStyle;  // --dms-style as given
    GivenConversionOptions used;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                return false;
            }
            v = args[++i];
            return true;
        };
        auto noValue = [&] { return optionFault(a, "option " + a + " needs a value"); };
        auto bad = [&](const std::string& v) {
            const std::string range = valueRange(a);
            return optionFault(a, "invalid value for " + a + ": " + v +
                                      (range.empty() ? "" : " (" + range + ")"));
        };
        auto fileOption = [&] {
            if (fileOnly.empty())
                fileOnly = a;
            if (delimitedOnly.empty() && a != "--progress" && a != "--no-progress" &&
                a != "--output" && a != "--format")
                delimitedOnly = a;
        };
        // A field number from 1.
        auto fieldNumber = [&](const std::string& text, int& n) {
            return parseInteger(text, n) && n >= 1;
        };
        std::string v;
        if (a == "--") {
            return optionFault(args[i + 1], "unexpected argument " + args[i + 1] +
                                                " (korimba-convert takes options only)");
        }
        if (a == "--file" || a == "--output") {
            if (!value(v))
                return noValue();
            if (v.empty())
                return bad(v);
            // "-" is standard input (the input reader knows it) and standard output, which is
            // written directly as /dev/stdout is.
            (a == "--file" ? f.input : f.output) = a == "--output" && v == "-" ? "/dev/stdout" : v;
            if (a == "--file")
                haveFile = true;
            else
                fileOption();
        } else if (a == "--format") {
            if (!value(v))
                return noValue();
            if (v.empty())
                return bad(v);
            f.format = v;
            fileOption();
        } else if (a == "--delimiter") {
            if (!value(v))
                return noValue();
            f.delimiter = delimiterByName(v);
            if (!f.delimiter)
                return bad(v);
            fileOption();
        } else if (a == "--header-lines" || a == "--height-decimals") {
            if (!value(v))
                return noValue();
            int n = 0;
            const int most = a == "--header-lines" ? 1000 : 15;
            if (!parseInteger(v, n) || n < 0 || n > most)
                return bad(v);
            if (a == "--header-lines")
                f.headerLines = n;
            else
                f.heightDecimals = n;
            fileOption();
        } else if (a == "--fields") {
            if (!value(v))
                return noValue();
            const std::vector<std::string> parts = splitAt(v, ',');
            int first = 0;
            int second = 0;
            if (parts.size() != 2 || !fieldNumber(parts[0], first) ||
                !fieldNumber(parts[1], second))
                return bad(v);
            f.fields = std::make_pair(first, second);
            fileOption();
        } else if (a == "--height-field" || a == "--name-field" || a == "--description-field" ||
                   a == "--altitude-field") {
            if (!value(v))
                return noValue();
            int n = 0;
            if (!fieldNumber(v, n))
                return bad(v);
            (a == "--height-field"        ? f.heightField
             : a == "--name-field"        ? f.nameField
             : a == "--description-field" ? f.descriptionField
                                          : f.altitudeField) = n;
            fileOption();
        } else if (a == "--swap" || a == "--no-swap") {
            f.swap = a == "--swap";
            fileOption();
        } else if (a == "--names-from-header" || a == "--no-names-from-header") {
            f.namesFromHeader = a == "--names-from-header";
            fileOption();
        } else if (a == "--progress" || a == "--no-progress") {
            f.progress = a == "--progress";
            fileOption();
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--list-crs") {
            o.listCrs = true;
        } else if (a == "--auto-zone") {
            o.autoZone = true;
            used.autoZone = true;
        } else if (a == "--north") {
            o.southern = false;
            used.north = true;
        } else if (a == "--itrf2008") {
            o.itrf2008 = true;
            used.itrf2008 = true;
        } else if (a == "--grid-shift") {
            o.gridShift = true;
            used.gridShift = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--proj-pipeline") {
            o.projPipeline = true;
        } else if (a == "--ausgeoid98") {
            o.ausGeoid98 = true;
            used.ausGeoid98 = true;
        } else if (a == "--from" || a == "--to") {
            if (!value(v))
                return noValue();
            const bool isFrom = a == "--from";
            std::optional<CrsCode>& crs = codedEnds[isFrom ? 0 : 1].crs;
            crs.reset();
            if (namesEpsgCode(v)) {
                const std::optional<int> code = readEpsgCode(v);
                if (!code)
                    return bad(v);
                crs = crsByCode(*code);
                if (!crs)
                    return optionFault(a, crsCodeText(*code) +
                                              " is not a coordinate system korimba-convert "
                                              "converts (--list-crs lists those it does)");
                (isFrom ? o.from : o.to) = crs->datum;
            } else {
                const auto d = datumByName(v);
                if (!d)
                    return bad(v);
                (isFrom ? o.from : o.to) = *d;
            }
            (isFrom ? haveFrom : haveTo) = true;
        } else if (a == "--in" || a == "--out") {
            if (!value(v))
                return noValue();
            const auto t = typeByName(v);
            if (!t)
                return bad(v);
            (a == "--in" ? o.in : o.out) = *t;
            (a == "--in" ? given.in : given.out) = v;
        } else if (a == "--zone" || a == "--isg-subzone" || a == "--ang-zone" ||
                   a == "--decimals" || a == "--threads") {
            if (!value(v))
                return noValue();
            int n = 0;
            if (!parseInteger(v, n))
                return bad(v);
            if (a == "--zone") {
                if (n < 1 || n > 60)
                    return bad(v);
                o.zone = n;
                given.zone = v;
            } else if (a == "--isg-subzone") {
                if (n < 1 || n > 3)
                    return bad(v);
                o.isgSubZone = n;
                used.isgSubZone = true;
            } else if (a == "--ang-zone") {
                if (n < 1 || n > 8)
                    return bad(v);
                o.angZone = n;
                used.angZone = v;
            } else if (a == "--threads") {
                if (n < 1)
                    return bad(v);
                o.threads = n;
            } else {
                if (n < 0 || n > 15)
                    return bad(v);
                o.decimals = n;
            }
        } else if (a == "--epoch") {
            if (!value(v))
                return noValue();
            double e = 0.0;
            if (!parseDecimal(v, e) || e < kEarliestEpoch || e > kLatestEpoch)
                return bad(v + " (an epoch is a year from 1900 to 2200)");
            o.epoch = e;
            used.epoch = true;
        } else if (a == "--ang-params") {
            if (!value(v))
                return noValue();
            const std::vector<std::string> parts = splitAt(v, ',');
            double p[7];
            if (parts.size() != 7)
                return bad(v);
            for (int k = 0; k < 7; ++k) {
                if (!parseDecimal(parts[k], p[k]))
                    return bad(v);
            }
            o.angParams = {p[0], p[1], p[2], p[3], p[4], p[5], p[6]};
            used.angParams = true;
        } else if (a == "--dms-style") {
            if (!value(v))
                return noValue();
            if (v != "plain" && v != "symbols")
                return bad(v);
            o.dmsSymbols = v == "symbols";
            dmsStyle = v;
        } else if (a == "--height-in" || a == "--height-out") {
            if (!value(v))
                return noValue();
            const auto h = heightByName(v);
            if (!h)
                return bad(v);
            (a == "--height-in" ? o.heightIn : o.heightOut) = *h;
            (a == "--height-in" ? haveHeightIn : haveHeightOut) = true;
        } else {
            return optionFault(a, "unknown option " + a);
        }
    }
    if (o.help || o.version || o.listCrs) {
        return o;
    }
    // A GIS file names its own coordinate system.
    const bool gisInput = haveFile && isGisPath(f.input);
    if ((!haveFrom && !gisInput) || !haveTo) {
        return haveFrom || gisInput ? optionFault("--to", "option --to is required")
                                    : optionFault("--from", "option --from is required");
    }
    if (haveHeightIn != haveHeightOut) {
        return haveHeightIn ? optionFault("--height-in", "option --height-in needs --height-out")
                            : optionFault("--height-out", "option --height-out needs --height-in");
    }
    o.heights = haveHeightIn;
    if (const std::optional<Fault> contradiction = applyCodes(o, codedEnds, given)) {
        return *contradiction;
    }
    // A GIS file whose layers name their systems may convert from any datum.
    if (!(gisInput && !haveFrom)) {
        if (const std::optional<Fault> unused = unusedOption(o, given, used)) {
            return *unused;
        }
    }
    if (!dmsStyle.empty() &&
        (haveFile || (o.out != CoordType::DegMinSec && o.out != CoordType::DegMin))) {
        return optionFault("--dms-style",
                           haveFile ? "option --dms-style works on standard input only, not "
                                      "with --file"
                                    : "option --dms-style needs --out dms or --out dm");
    }
    if (o.projPipeline && (o.autoZone || haveFile)) {
        return optionFault("--proj-pipeline",
                           o.autoZone ? "option --proj-pipeline does not work with --auto-zone: a "
                                        "pipeline has one zone, the one of --zone"
                                      : "option --proj-pipeline does not work with --file: it "
                                        "prints the pipeline instead of converting");
    }
    if (!haveFile) {
        if (!fileOnly.empty()) {
            return optionFault(fileOnly, "option " + fileOnly + " needs --file");
        }
        return o;
    }
    if (f.output.empty()) {
        return optionFault("--file", "option --file needs --output");
    }
    if (o.autoZone) {
        return optionFault("--auto-zone",
                           "option --auto-zone works on standard input only, not with --file");
    }
    // A GIS file's fields are its attributes, kept as they are, and its coordinates are its
    // geometries: the options that choose fields and decimals of delimited text do nothing there.
    if (gisInput && !delimitedOnly.empty()) {
        return optionFault(delimitedOnly, "option " + delimitedOnly +
                                              " is not used: it works on delimited text, and " +
                                              f.input + " is a GIS file");
    }
    if (!f.format.empty() && !gisInput) {
        return optionFault("--format",
                           "option --format needs a GIS file as --file (.gpkg, .shp, "
                           ".geojson, .json, .fgb or .gpx)");
    }
    f.fromGiven = haveFrom;
    // A GIS file's heights are the Z of its geometries.
    if (o.heights && !f.heightField && !gisInput) {
        return optionFault("--height-field",
                           "options --height-in and --height-out need --height-field with --file");
    }
    o.file = f;
    return o;
}

std::string crsListText() {
    std::string text;
    for (const CrsCode& crs : crsCodes()) {
        text += crsCodeText(crs.code) + '\t' + crs.name + '\t' + datumName(crs.datum) + '\t' +
                typeName(crs.type) + '\t' + (crs.zone == 0 ? "-" : std::to_string(crs.zone)) + '\n';
    }
    return text;
}

std::string crsCodesOfEnds(const Options& options) {
    const Hemisphere hemisphere = options.southern ? Hemisphere::Southern : Hemisphere::Northern;
    auto codeOf = [&](DatumId datum, CoordType type) -> std::optional<CrsCode> {
        if (options.autoZone && type == CoordType::EastingNorthing) {
            return std::nullopt;
        }
        return crsOf(datum, type, options.zone, hemisphere);
    };
    const std::optional<CrsCode> from = codeOf(options.from, options.in);
    const std::optional<CrsCode> to = codeOf(options.to, options.out);
    if (!from && !to) {
        return "";
    }
    auto endText = [](DatumId datum, const std::optional<CrsCode>& crs) {
        return crs ? crsText(*crs) : std::string(datumName(datum)) + " (no EPSG code)";
    };
    return endText(options.from, from) + " -> " + endText(options.to, to);
}

std::unique_ptr<Session> openSession(const Options& options, const GridFolders& folders,
                                     MessageSink messages) {
    SessionSetup setup;
    setup.folders = folders;
    setup.gridShifts = options.gridShift;
    setup.onDemandGeoidLookups = kOnDemandGeoidLookups;
    setup.telling = Telling::OncePerRun;
    setup.gridFileSearch = GridFileSearch::OncePerRun;
    setup.namesSearchedFolders = true;
    auto session = std::make_unique<Session>(std::move(setup), std::move(messages));
    // A grid shift that cannot be made falls back to the formulas: say so before converting.
    session->checkGridFiles(options.from, options.to);
    return session;
}

LineConverter::LineConverter(const Options& options, const std::string& programFolder,
                             MessageSink messages, double todayEpoch)
    : LineConverter(options, GridFolders{programFolder}, std::move(messages), todayEpoch) {}

LineConverter::LineConverter(const Options& options, const GridFolders& folders,
                             MessageSink messages, double todayEpoch)
    : LineConverter(options, openSession(options, folders, std::move(messages)), todayEpoch) {}

LineConverter::LineConverter(const Options& options, std::unique_ptr<Session> session,
                             double todayEpoch)
    : LineConverter(options, *session, todayEpoch) {
    ownSession_ = std::move(session);
}

// A line's output is its position, or its easting and northing: never the window's rounded
// forms.
LineConverter::LineConverter(const Options& options, Session& session, double todayEpoch)
    : options_(options),
      settings_(conversionSettingsOf(options_, todayEpoch)),
      lineSettings_(settings_),
      inputProjection_(projectionOf(settings_, settings_.inputDatum)),
      session_(session),
      pipeline_(session_.shifter(), &session_.geoid(), GeoidUse::KeptForRun,
                ConversionRequest{options_.out == CoordType::EastingNorthing, false}),
      zoneTold_(options_.autoZone && options_.out == CoordType::EastingNorthing &&
                (hasUtmZones(options_.to) || options_.to == DatumId::ISG)) {}

std::string epochTold(const Options& options, double todayEpoch) {
    if (!anyLeg(options, [](RouteMethod m) { return m == RouteMethod::TimeDependentHelmert; })) {
        return "";
    }
    const std::string epoch = formatFixed(options.epoch.value_or(todayEpoch), 3);
    return options.epoch ? "epoch " + epoch + " (--epoch)"
                         : "epoch " + epoch + ", today's date (--epoch YEAR converts at another)";
}

ConversionSettings conversionSettingsOf(const Options& options, double todayEpoch) {
    ConversionSettings c;
    c.inputDatum = options.from;
    c.outputDatum = options.to;
    c.zone = options.zone;
    c.hemisphere = options.southern ? Hemisphere::Southern : Hemisphere::Northern;
    c.isgSubZone = options.isgSubZone;
    c.angZone = options.angZone;
    c.angParams = options.angParams;
    c.epoch = options.epoch.value_or(todayEpoch);
    c.itrf = options.itrf2008 ? ItrfSet::Itrf2008 : ItrfSet::Itrf2000;
    c.allowGridShift = options.gridShift;
    c.heights.enabled = options.heights;
    c.heights.input = options.heightIn;
    c.heights.output = options.heightOut;
    c.heights.useAusGeoid98 = options.ausGeoid98;
    return c;
}

ProjPipeline projPipelineOf(const Options& options, const GridFolders& folders, double todayEpoch) {
    return projPipelineFor(conversionSettingsOf(options, todayEpoch), options.in, options.out,
                           folders);
}

namespace {

// The first few runs of a text between separators, as views into it, and how many runs there
// are in all.
template <std::size_t N>
struct Runs {
    std::string_view run[N];
    std::size_t count = 0;
};

template <std::size_t N, typename IsSeparator>
Runs<N> runsOf(std::string_view text, IsSeparator isSeparator) {
    Runs<N> runs;
    forEachRun(
        text,
        [isSeparator](std::string_view t, std::size_t i) -> std::size_t {
            return isSeparator(t[i]) ? 1 : 0;
        },
        [&](std::size_t begin, std::size_t end) {
            if (runs.count < N) {
                runs.run[runs.count] = text.substr(begin, end - begin);
            }
            ++runs.count;
            return true;
        });
    return runs;
}

// The separators of the values of a line, and of the parts of an angle (as function objects,
// so that the splitting inlines them).
struct BlankOrComma {
    bool operator()(char c) const { return c == ' ' || c == '\t' || c == ','; }
};
struct Blank {
    bool operator()(char c) const { return c == ' ' || c == '\t'; }
};

// Numbers are written as the file engine writes them: C's "%.*f" of the binary value.
void appendFixed(std::string& out, double value, int decimals) {
    char buffer[kNumberTextCapacity];
    out.append(buffer, writeNumberText(buffer, value, decimals, TextRounding::BinaryFixed));
}

void appendInteger(std::string& out, int value) {
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

}  // namespace

namespace {

// The text after the values a line needs, as the line has it (from the separator after the last
// value on), when it holds more than separators: extra columns are copied to the output line.
std::string_view restOf(std::string_view line, std::size_t end) {
    const std::string_view rest = line.substr(end);
    return rest.find_first_not_of(" \t,") == std::string_view::npos ? std::string_view() : rest;
}

// A UTM zone and latitude band before an easting ("56H"): the zone from 1 to 60 and a band
// letter from C to X without I and O (either case), C to M in the southern hemisphere; zone 0
// for a text that is none.
struct ZoneDesignator {
    int zone = 0;
    char band = ' ';
    bool southern = true;
};

ZoneDesignator zoneDesignatorOf(std::string_view text) {
    ZoneDesignator z;
    if (text.size() < 2 || text.size() > 3) {
        return z;
    }
    const char letter = text.back();
    const char band =
        letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
    const std::string_view digits = text.substr(0, text.size() - 1);
    int zone = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return z;
        }
        zone = zone * 10 + (c - '0');
    }
    if (zone < 1 || zone > 60 || band < 'C' || band > 'X' || band == 'I' || band == 'O') {
        return z;
    }
    z.zone = zone;
    z.band = band;
    z.southern = band < 'N';
    return z;
}

// Why an angle of a degrees-minutes(-seconds) line was refused.
std::string angleError(const WrittenAngle& angle, bool isLatitude, bool dms, bool heights) {
    const std::string what = isLatitude ? "latitude" : "longitude";
    switch (angle.fault) {
        case WrittenAngleFault::None:
        case WrittenAngleFault::Shape:
            break;
        case WrittenAngleFault::SignAndLetter:
            return what + " has both a sign and a hemisphere letter";
        case WrittenAngleFault::WrongLetter:
            return what + (isLatitude ? " takes the hemisphere letter N or S"
                                      : " takes the hemisphere letter E or W");
        case WrittenAngleFault::Part:
            switch (angle.part) {
                case AnglePart::Degrees:
                    return what + " degrees must be an integer";
                case AnglePart::Minutes:
                    return what + (dms ? " minutes must be an integer between 0 and 59"
                                       : " minutes must be a number between 0 and 60");
                case AnglePart::Seconds:
                    return what + " seconds must be a number between 0 and 60";
            }
            break;
    }
    std::string error = dms ? "expected \"D M S, D M S\"" : "expected \"D M, D M\"";
    if (heights)
        error += " and a height";
    return error;
}

}  // namespace

bool LineConverter::parse(std::string_view line, Input& input, std::string& error) const {
    const std::size_t values = options_.heights ? 3 : 2;
    input.rest = std::string_view();
    input.zone = 0;
    if (!isGeographic(options_.in) || options_.in == CoordType::DecimalDegrees) {
        const Runs<4> t = runsOf<4>(line, BlankOrComma{});
        // With --auto-zone an easting and northing may come after their zone and band, as
        // korimba-convert writes them ("56H 334567.477 6250001.415").
        std::size_t k = 0;
        if (options_.autoZone && options_.in == CoordType::EastingNorthing && t.count > 0) {
            const ZoneDesignator zone = zoneDesignatorOf(t.run[0]);
            if (zone.zone != 0) {
                if (zone.southern != options_.southern) {
                    error = std::string("band ") + zone.band +
                            (zone.southern ? " lies in the southern hemisphere (without --north)"
                                           : " lies in the northern hemisphere (--north)");
                    return false;
                }
                input.zone = zone.zone;
                k = 1;
            }
        }
        if (t.count < values + k) {
            error = "expected " + std::to_string(values) + " values" +
                    (k == 1 ? " after the zone" : "") + ", found " + std::to_string(t.count - k);
            return false;
        }
        const std::string_view& last = t.run[values - 1 + k];
        input.rest =
            restOf(line, static_cast<std::size_t>(last.data() - line.data()) + last.size());
        const std::optional<double> first = readNumber(t.run[k], NumberLeniency::StrictField);
        const std::optional<double> second = readNumber(t.run[k + 1], NumberLeniency::StrictField);
        const std::optional<double> height =
            options_.heights ? readNumber(t.run[k + 2], NumberLeniency::StrictField) : 0.0;
        if (!first || !second || !height) {
            error = "not a number";
            return false;
        }
        const double a = *first;
        const double b = *second;
        input.height = *height;
        if (options_.in == CoordType::EastingNorthing) {
            input.easting = a;
            input.northing = b;
            return true;
        }
        if (a < -90.0 || a > 90.0) {
            error = "latitude must be between -90 and 90";
            return false;
        }
        if (b < -180.0 || b > 180.0) {
            error = "longitude must be between -180 and 180";
            return false;
        }
        input.latitude = a;
        input.longitude = b;
        return true;
    }
    // Degrees-minutes(-seconds) as people write them (see readWrittenAngle): the latitude, then
    // the longitude after blanks or a comma; with a height, the height after blanks or a comma.
    const bool dms = options_.in == CoordType::DegMinSec;
    auto skipSeparator = [&line](std::size_t i) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i < line.size() && line[i] == ',')
            ++i;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        return i;
    };
    const WrittenAngle latitude = readWrittenAngle(line, 0, options_.in, true);
    if (!latitude.degrees) {
        error = angleError(latitude, true, dms, options_.heights);
        return false;
    }
    const WrittenAngle longitude =
        readWrittenAngle(line, skipSeparator(latitude.end), options_.in, false);
    if (!longitude.degrees) {
        error = angleError(longitude, false, dms, options_.heights);
        return false;
    }
    std::size_t end = longitude.end;
    if (options_.heights) {
        const std::size_t begin = skipSeparator(end);
        end = begin;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',')
            ++end;
        if (end == begin) {
            error = angleError(WrittenAngle{}, true, dms, true);
            return false;
        }
        input.rest = restOf(line, end);
        const std::optional<double> height =
            readNumber(line.substr(begin, end - begin), NumberLeniency::StrictField);
        if (!height) {
            error = "height is not a number";
            return false;
        }
        input.height = *height;
    }
    input.rest = restOf(line, end);
    if (*latitude.degrees < -90.0 || *latitude.degrees > 90.0) {
        error = "latitude must be between -90 and 90";
        return false;
    }
    if (*longitude.degrees < -180.0 || *longitude.degrees > 180.0) {
        error = "longitude must be between -180 and 180";
        return false;
    }
    input.latitude = *latitude.degrees;
    input.longitude = *longitude.degrees;
    return true;
}

void LineConverter::format(const ConvertedPoint& point, bool heightFailed, std::string& out) const {
    const double x =
        options_.out == CoordType::EastingNorthing ? point.grid.easting : point.position.longitude;
    const double y =
        options_.out == CoordType::EastingNorthing ? point.grid.northing : point.position.latitude;
    const int enDecimals = options_.decimals.value_or(3);
    const bool angles = options_.out == CoordType::DegMinSec || options_.out == CoordType::DegMin;
    switch (options_.out) {
        case CoordType::EastingNorthing:
            // With --auto-zone the zone and band come first ("56H"), as GeoConvert writes them:
            // without them the eastings of two zones cannot be told apart.
            if (zoneTold_) {
                appendInteger(out, lineSettings_.zone);
                const char band = latitudeBandLetter(point.position.latitude);
                if (band != ' ')
                    out += band;
                out += ' ';
            }
            appendFixed(out, x, enDecimals);
            out += ' ';
            appendFixed(out, y, enDecimals);
            break;
        case CoordType::DecimalDegrees:
            appendFixed(out, y, options_.decimals.value_or(9));
            out += ' ';
            appendFixed(out, x, options_.decimals.value_or(9));
            break;
        case CoordType::DegMinSec:
        case CoordType::DegMin:
            // Seconds (or minutes) rounded to 60 carry into the minutes and degrees.
            for (int k = 0; k < 2; ++k) {
                const double v = k == 0 ? y : x;
                const int decimals =
                    options_.decimals.value_or(options_.out == CoordType::DegMinSec ? 5 : 7);
                if (options_.dmsSymbols) {
                    if (k == 1)
                        out += ' ';
                    appendSymbolAngle(out, v, k == 0, options_.out, decimals);
                    continue;
                }
                if (k == 1)
                    out += ", ";
                if (options_.out == CoordType::DegMinSec) {
                    const DegreesParts p = roundedDms(v, k == 0, decimals);
                    out += p.degrees;
                    out += ' ';
                    appendInteger(out, p.minutes);
                    out += ' ';
                    appendFixed(out, p.seconds, decimals);
                } else {
                    const DegreesMinutes m = roundedDm(v, k == 0, decimals);
                    out += m.degrees;
                    out += ' ';
                    appendFixed(out, m.minutes, decimals);
                }
            }
            break;
    }
    if (options_.heights) {
        out += angles && !options_.dmsSymbols ? ", " : " ";
        if (heightFailed) {
            out += '*';
        } else {
            appendFixed(out, point.height, enDecimals);
        }
    }
}

void LineConverter::failed(std::string_view rest, std::string& out) const {
    const bool angles = options_.out == CoordType::DegMinSec || options_.out == CoordType::DegMin;
    if (options_.dmsSymbols) {
        out += "* *";
    } else if (options_.out == CoordType::DegMinSec) {
        out += "* * *, * * *";
    } else if (options_.out == CoordType::DegMin) {
        out += "* *, * *";
    } else {
        out += zoneTold_ ? "* * *" : "* *";
    }
    if (options_.heights) {
        out += angles && !options_.dmsSymbols ? ", *" : " *";
    }
    out += rest;
}

bool LineConverter::convertLine(std::string_view line, std::string& out, std::string& error) {
    out.clear();
    return appendLine(line, out, error);
}

bool LineConverter::appendLine(std::string_view line, std::string& out, std::string& error) {
    error.clear();
    // A CRLF line loses its carriage return, whether it is data, a comment or blank.
    std::string_view text = line;
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || text[first] == '#') {
        out += text;
        return true;
    }
    Input input;
    if (!parse(text, input, error)) {
        failed(input.rest, out);
        return false;
    }

    // The input position, on the input datum; with --auto-zone the zone follows it, and the
    // same easting and northing are then read in the zone of the position they gave, unless the
    // line gave their zone.
    const TypedPoint typed = options_.in == CoordType::EastingNorthing
                                 ? TypedPoint::eastingNorthing(input.easting, input.northing)
                                 : TypedPoint::latitudeLongitude(input.latitude, input.longitude);
    auto inGivenZone = [&] {
        lineSettings_.zone = input.zone;
        return inputPosition(projectionOf(lineSettings_, lineSettings_.inputDatum), input.zone,
                             typed);
    };
    const InputPosition taken = input.zone != 0 ? inGivenZone()
                                : options_.autoZone
                                    ? inputPosition(settings_, typed, ZoneRule::FollowLongitude)
                                    : inputPosition(inputProjection_, settings_.zone, typed);
    if (!taken.ok()) {
        error = "the easting and northing give no position in the zone";
        failed(input.rest, out);
        return false;
    }
    lineSettings_.zone = taken.zone;
    const ConvertedPoint point = pipeline_.convert(lineSettings_, taken.position, input.height);
    if (!routeTaken_) {
        firstRoute_ = describeRoute(point.route, session_.folders());
        routeTaken_ = true;
    }
    // The height the geoid could not give is "*"; a missing or damaged geoid file has been told
    // once through the sink, a point outside the grid is told for its line.
    format(point, point.heightFailed, out);
    out += input.rest;
    if (point.heightFailed) {
        if (session_.geoid().lastFailure() &&
            session_.geoid().lastFailure()->kind == FaultKind::NoValue) {
            error = "no geoid height at this position";
        }
        return false;
    }
    return true;
}

}  // namespace korimba::cli
