#include "cli/converter.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "cli/option_table.h"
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

// The lines of the usage synopsis: points on standard input, a delimited file, a GIS file, the
// list of codes, and the help and version.
constexpr unsigned kStream = 1u << 0;
constexpr unsigned kDelimited = 1u << 1;
constexpr unsigned kGis = 1u << 2;
constexpr unsigned kListing = 1u << 3;
constexpr unsigned kAbout = 1u << 4;
constexpr unsigned kEveryConversion = kStream | kDelimited | kGis;
// The groups of options, as the manual page's sections.
constexpr int kConversion = 0;
constexpr int kFileGroup = 1;

constexpr const char* kDatums = "AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84";
constexpr const char* kDatumRange =
    "a datum (AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84) or EPSG:CODE";

const OptionTable kConvertOptions{
    "korimba-convert",
    {
        {"from", 0, OptionValue::Choice, "DATUM", kDatums, kDatumRange, kConversion,
         kEveryConversion, kStream | kDelimited, Pairing::Alone,
         "The datum of the input, by name in any case or by EPSG code (EPSG:CODE); required, "
         "except with a GIS file whose layers name their coordinate system. A code that "
         "korimba-convert does not convert is refused with its number. So is an --in, --out, "
         "--zone, --auto-zone or --north that contradicts a code, and two grids of different "
         "zones, such as EPSG:28355 and EPSG:7856: the output is written in the zone of the "
         "input."},
        {"to", 0, OptionValue::Choice, "DATUM", kDatums, kDatumRange, kConversion, kEveryConversion,
         kEveryConversion, Pairing::Alone,
         "The datum of the output, by name in any case or by EPSG code (EPSG:CODE); required."},
        {"in", 0, OptionValue::Choice, "TYPE", "en dms dm dd", "en, dms, dm or dd", kConversion,
         kStream, 0, Pairing::Alone,
         "The coordinate type of the input: en (easting and northing, the default), dms "
         "(degrees, minutes and seconds), dm (degrees and decimal minutes) or dd (decimal "
         "degrees)."},
        {"out", 0, OptionValue::Choice, "TYPE", "en dms dm dd", "en, dms, dm or dd", kConversion,
         kStream, 0, Pairing::Alone,
         "The coordinate type of the output, en (the default), dms, dm or dd, as for --in."},
        {"zone", 0, OptionValue::Text, "N", "", "a zone from 1 to 60", kConversion, kStream, 0,
         Pairing::Alone,
         "The projection zone of eastings and northings, 1 to 60; 56 when not given. With an ANG "
         "grid and no other grid with zones, the zone of the Australian National Grid, 1 to 8, "
         "and an --ang-zone that differs is refused."},
        {"auto-zone", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Take each point's zone from its longitude, on standard input only. With --out en on a "
         "datum with zones, each output line begins with the zone and the latitude band of its "
         "point, as GeographicLib's GeoConvert(1) writes them: \"56H 334567.477 6250001.415\" (the "
         "zone alone south of 80 and north of 84 degrees, beyond the bands); a line that cannot "
         "be converted has a * for them. An en input line may begin with its zone and band in "
         "the same way, as \"56H 334567 6250000\": it is read in that zone, and a band of the "
         "other hemisphere (N to X without --north, C to M with it) is refused."},
        {"isg-subzone", 0, OptionValue::Text, "N", "", "a sub-zone from 1 to 3", kConversion,
         kStream, 0, Pairing::Alone,
         "The sub-zone of the NSW Integrated Survey Grid, 1 to 3; 1 when not given."},
        {"north", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Positions in the northern hemisphere (southern when not given)."},
        {"epoch", 0, OptionValue::Text, "YEAR", "", "", kConversion, kStream, 0, Pairing::Alone,
         "The epoch of conversions to and from WGS84, as a decimal year from 1900 to 2200 such "
         "as 2026.5; today's date when not given."},
        {"itrf2008", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Convert to and from WGS84 with the ITRF2008 parameter set instead of ITRF2000."},
        {"grid-shift", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Convert between AGD66, AGD84, GDA94 and GDA2020 through the NTv2 grid shift files "
         "where they are found in the folders searched for grid files; the published "
         "seven-parameter formulas otherwise."},
        {"ang-zone", 0, OptionValue::Text, "N", "", "an ANG zone from 1 to 8", kConversion, kStream,
         0, Pairing::Alone,
         "The zone of the Australian National Grid, 1 to 8; 8 when not given, or the --zone of "
         "an ANG grid beside no other grid with zones."},
        {"ang-params", 0, OptionValue::Text, "DX,DY,DZ,RX,RY,RZ,M", "",
         "seven numbers DX,DY,DZ,RX,RY,RZ,M", kConversion, kStream, 0, Pairing::Alone,
         "The transformation from the Australian National Grid's datum to GDA94: shifts in "
         "metres, rotations in seconds of arc and the scale in parts per million."},
        {"height-in", 0, OptionValue::Choice, "ellipsoid|ahd", "ellipsoid ahd", "ellipsoid or ahd",
         kConversion, kStream, 0, Pairing::Together,
         "The type of the input's heights, ellipsoid or ahd: each point carries a height in "
         "metres as a third value (with --file, in --height-field), converted between "
         "ellipsoidal and AHD heights with the AUSGeoid files when both datums are GDA94 or "
         "GDA2020. It goes together with --height-out."},
        {"height-out", 0, OptionValue::Choice, "ellipsoid|ahd", "ellipsoid ahd", "ellipsoid or ahd",
         kConversion, kStream, 0, Pairing::Alone,
         "The type of the converted heights, ellipsoid or ahd. It goes together with "
         "--height-in."},
        {"ausgeoid98", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Use AUSGeoid98.gsb for the heights of GDA94 points."},
        {"decimals", 0, OptionValue::Text, "N", "", "a whole number from 0 to 15", kConversion,
         kStream, 0, Pairing::Alone,
         "The decimal places of the output, 0 to 15. When not given: 3 for eastings, northings "
         "and heights, 9 for decimal degrees, 5 for seconds and 7 for decimal minutes, on "
         "standard input and with --file alike."},
        {"dms-style", 0, OptionValue::Choice, "plain|symbols", "plain symbols", "plain or symbols",
         kConversion, kStream, 0, Pairing::Alone,
         "How --out dms and --out dm are written on standard input. plain (the default) writes "
         "the parts apart, the degrees signed and the longitude after a comma: "
         "\"-33 52 4.12300, 151 12 27.00000\". symbols writes the degrees unsigned, the minutes "
         "and seconds with two integer digits, each part with its symbol, then the hemisphere "
         "letter (N or E for zero), the longitude and a height each after one blank: "
         "\"33°52′04.12300″S 151°12′27.00000″E\", or \"33°52.0687200′S 151°12.4500000′E\" for "
         "dm; korimba-convert reads it back."},
        {"threads", 0, OptionValue::Text, "N", "", "a whole number from 1", kConversion, kStream, 0,
         Pairing::Alone,
         "Convert on N threads, 1 or more; by default as many as the cores the process may run "
         "on (its CPU affinity). The lines go through in blocks of a few thousand, converted "
         "side by side and written in input order, so the output, the messages and the exit "
         "status are those of one thread, and the memory stays a few blocks for each thread "
         "whatever the size of the input. Standard input converts on threads only when it is "
         "not a terminal (a terminal gets each line's answer at once); heights convert on one "
         "thread."},
        {"verbose", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Tell on standard error the EPSG codes of both ends where there are any, whether they "
         "were given by code or by name, as \"EPSG:28356 (GDA94 / MGA zone 56) -> EPSG:7844 "
         "(GDA2020)\" (an end without one as \"ISG (no EPSG code)\"), then the epoch of a "
         "conversion to or from WGS84, as \"epoch 2020.500 (--epoch)\", or without --epoch "
         "\"epoch 2026.997, today's date (--epoch YEAR converts at another)\", then how the "
         "first line was converted, so you can see whether a grid file was used and which "
         "folder it was read from: for example \"AGD66 -> GDA94: NTv2 grid AGD66_Australia.gsb "
         "in /usr/share/korimba/\". With --proj-pipeline, tell the codes and the epoch as comment "
         "lines beginning with #. With --file, tell every guess made of the file (delimiter, "
         "header lines, names from header, fields, swap, decimals) before converting."},
        {"proj-pipeline", 0, OptionValue::None, "", "", "", kConversion, kStream, 0, Pairing::Alone,
         "Print, instead of converting, one PROJ pipeline that reproduces the conversion, for "
         "data converted with PROJ in GDAL, PDAL, PostGIS or QGIS. It reads and writes the same "
         "columns in the same order and units: easting and northing in metres (yards on ANG) for "
         "en, latitude and longitude in decimal degrees for dd, so that \"cct -d 9 -z 0 "
         "$PIPELINE\" (unquoted) gives korimba-convert's numbers. Redfearn's zones become PROJ's "
         "exact tmerc, which agrees to a fraction of a millimetre within the zone. The pipeline "
         "reproduces the route inside the Australian region; outside it korimba-convert takes "
         "its constant shift, or in New Zealand's region its New Zealand route, and points "
         "outside a grid file's cover fail in PROJ where korimba-convert uses the formulas. "
         "Refused, with the reason on standard error and exit status 2: dms and dm, heights that "
         "the conversion changes, a New Zealand datum with an Australian one, --auto-zone, "
         "--file, and --grid-shift when a grid file is missing."},
        {"list-crs", 0, OptionValue::None, "", "", "", kConversion, kListing, kListing,
         Pairing::Alone,
         "Print the coordinate systems that --from and --to take by EPSG code, one line each: "
         "the code, the name, the datum, the type (en or dd) and the zone (- for a system "
         "without zones), separated by tabs."},
        {"help", 'h', OptionValue::None, "", "", "", kConversion, kAbout, kAbout,
         Pairing::Exclusive, "Print the usage and exit."},
        {"version", 0, OptionValue::None, "", "", "", kConversion, kAbout, kAbout, Pairing::Alone,
         "Print the version and exit."},
        {"file", 0, OptionValue::File, "INPUT", "", "", kFileGroup, kDelimited | kGis,
         kDelimited | kGis, Pairing::Alone,
         "The delimited file or the GIS file to convert; - reads standard input. A pipe, a FIFO "
         "or standard input is read once: the guesses are taken from its first lines, which "
         "are then converted with the rest. A leading UTF-8 byte order mark is skipped."},
        {"output", 0, OptionValue::File, "OUTPUT", "", "", kFileGroup, kDelimited | kGis,
         kDelimited | kGis, Pairing::Alone,
         "The file to write, of the same kind as the input, or a KML document when its name "
         "ends in .kml; - writes standard output. A KML document needs --out dms, dm or dd and "
         "--to GDA94, GDA2020, NZGD2000 or WGS84. The output must not be the input. It is "
         "written to a temporary file beside it and renamed over it only when the conversion "
         "has finished; a failed or interrupted run leaves an existing output as it was."},
        {"delimiter", 0, OptionValue::Choice, "comma|space|pipe", "comma space pipe",
         "comma, space or pipe", kFileGroup, kDelimited, 0, Pairing::Alone, "The field delimiter."},
        {"header-lines", 0, OptionValue::Text, "N", "", "a whole number from 0 to 1000", kFileGroup,
         kDelimited, 0, Pairing::Alone,
         "The number of header lines copied before the data, 0 to 1000; guessed as the lines "
         "before the first line in which two fields read as numbers (so that a point name may "
         "begin every line)."},
        {"fields", 0, OptionValue::Text, "A,B", "", "two field numbers from 1, as A,B", kFileGroup,
         kDelimited, 0, Pairing::Alone,
         "The fields holding the easting and the northing for en input, the latitude and the "
         "longitude otherwise; guessed from header names beginning EAST and NORTH, else as the "
         "first two fields of the first data line that read as numbers. A hemisphere letter "
         "before or after a coordinate sets its sign (S and W negative, N and E positive); a "
         "field without a digit, one that begins with another letter, a sign together with a "
         "hemisphere letter and a number too large for a double are invalid coordinates."},
        {"height-field", 0, OptionValue::Text, "N", "", "a field number from 1", kFileGroup,
         kDelimited, 0, Pairing::Alone,
         "The field of the height, converted between --height-in and --height-out (ellipsoid "
         "when not given)."},
        {"height-decimals", 0, OptionValue::Text, "N", "", "a whole number from 0 to 15",
         kFileGroup, kDelimited, 0, Pairing::Alone,
         "The decimal places of converted heights, 0 to 15; 3 when not given."},
        {"name-field", 0, OptionValue::Text, "N", "", "a field number from 1", kFileGroup,
         kDelimited, 0, Pairing::Alone, "The field of the placemark names of a KML output."},
        {"description-field", 0, OptionValue::Text, "N", "", "a field number from 1", kFileGroup,
         kDelimited, 0, Pairing::Alone, "The field of the placemark descriptions of a KML output."},
        {"altitude-field", 0, OptionValue::Text, "N", "", "a field number from 1", kFileGroup,
         kDelimited, 0, Pairing::Alone, "The field of the placemark altitudes of a KML output."},
        {"swap", 0, OptionValue::None, "", "", "", kFileGroup, kDelimited, 0, Pairing::Exclusive,
         "Write the two output values in the other order; by default when exactly one of --in "
         "and --out is en."},
        {"no-swap", 0, OptionValue::None, "", "", "", kFileGroup, kDelimited, 0, Pairing::Alone,
         "Write the two output values in the order of the input."},
        {"names-from-header", 0, OptionValue::None, "", "", "", kFileGroup, kDelimited, 0,
         Pairing::Exclusive,
         "Read the names of the fields from a single header line; by default when there is "
         "exactly one header line. The names guide the guess of --fields, and the header line "
         "written to the output names the converted fields anew."},
        {"no-names-from-header", 0, OptionValue::None, "", "", "", kFileGroup, kDelimited, 0,
         Pairing::Alone, "Take no names of fields from the header."},
        {"progress", 0, OptionValue::None, "", "", "", kFileGroup, kDelimited | kGis, 0,
         Pairing::Exclusive,
         "Draw a progress bar on standard error, fitted to the terminal's width; by default when "
         "standard error is a terminal."},
        {"no-progress", 0, OptionValue::None, "", "", "", kFileGroup, kDelimited | kGis, 0,
         Pairing::Alone, "Draw no progress bar."},
        {"format", 0, OptionValue::Text, "DRIVER", "", "", kFileGroup, kGis, 0, Pairing::Alone,
         "With a GIS file as INPUT, the GDAL vector driver that writes OUTPUT (as ogr2ogr -f "
         "names it), when not the one of its extension."},
    },
    {"CONVERSION OPTIONS", "FILE OPTIONS"},
    {
        {"", "", ""},
        {"to", "[conversion options]", ""},
        {"to", "[conversion options]", ""},
        {"", "", ""},
        {"", "", ""},
    },
};

}  // namespace

const OptionTable& convertOptionTable() {
    return kConvertOptions;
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

namespace {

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
    // The synopsis and the option list come from the table; the notes around them are of the
    // tool as a whole.
    std::string text =
        synopsisText(kConvertOptions) + "\n" +
        "DATUM: AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84, or EPSG:CODE\n"
        "TYPE:  en (easting northing, default), dms, dm, dd (latitude longitude)\n"
        "\n" +
        optionListText(kConvertOptions) + "\n";
    const char* const notes[] = {
        "EPSG:CODE names a coordinate system of the EPSG dataset (EPSG:28356 is GDA94 / MGA "
        "zone 56), which sets the datum, the type and the zone together: a grid is en in its "
        "zone, a geographic system dd (or dms or dm by --in or --out).",
        "Options take their value apart or after an equals sign (--zone 55, --zone=55), and -- "
        "ends the options. An option that the conversion does not use is refused, not ignored.",
        "Points are read from standard input, one per line, and written to standard output. A "
        "line holds two values (easting northing, or latitude longitude), then the height with "
        "--height-in and --height-out; the text after them is copied to the output line as it "
        "stands, and blank lines and lines beginning with # are copied whole. dms and dm lines "
        "write the parts apart (\"-33 52 10.5, 151 12 30\") or with their symbols "
        "(\"33°52′10.5″S 151°12′30″E\", ' and \" for the minutes and seconds), with a "
        "hemisphere letter before or after each angle (S and W negative; a sign together with "
        "a letter is refused), the latitude and longitude apart by blanks or a comma.",
        "--file converts the chosen fields of every line of a delimited file into OUTPUT; what "
        "is not given is guessed from its first lines, as the window's \"Convert file\" guesses "
        "it. A GIS file is a GeoPackage (.gpkg), ESRI Shapefile (.shp), GeoJSON (.geojson, "
        ".json), FlatGeobuf (.fgb) or GPX (.gpx) file, read and written through GDAL: every "
        "layer is converted, its fields kept, every vertex of its geometries converted, Z as "
        "the height with --height-in and --height-out. A layer's coordinate system is the "
        "file's (one of --list-crs, or WGS 84 / UTM); a layer without one takes --from, --in "
        "and --zone. GPX output needs --to WGS84 --out dd.",
        "Grid and geoid files are looked for beside the program, in $XDG_DATA_HOME/korimba/ "
        "(~/.local/share/korimba/), then in korimba/ in each folder of $XDG_DATA_DIRS "
        "(/usr/local/share/korimba/, /usr/share/korimba/).",
        "Exit status: 0 converted; 1 some lines had invalid coordinates or a height the geoid "
        "could not convert (each told on standard error; on standard input written as * for "
        "what was not converted, with --file the line written as converted, or as read when "
        "its coordinates hold no number, and the height as read); 2 bad options, an output "
        "that is the input, or a refused --proj-pipeline; 3 a file could not be read or "
        "written, standard output could not be written (\"cannot write to standard output: No "
        "space left on device\"), or a line was longer than 64 MB.",
    };
    for (const char* note : notes) {
        text += wrapWords(note, 0, 0, 80);
    }
    return text;
}

Outcome<Options> parseOptions(const std::vector<std::string>& arguments) {
    const Outcome<ParsedArguments> parsed = parseArguments(convertOptionTable(), arguments);
    if (!parsed) {
        return parsed.fault();
    }
    Options o;
    bool haveFrom = false;
    CodedEnd codedEnds[2] = {{"--from", std::nullopt}, {"--to", std::nullopt}};
    GivenBesideCodes given;
    bool haveTo = false;
    bool haveHeightIn = false;
    bool haveHeightOut = false;
    FileOptions f;
    bool haveFile = false;
    std::string fileOnly;       // the first option given that works with --file only
    std::string delimitedOnly;  // the first given that only delimited files use
    std::string dmsStyle;       // --dms-style as given
    GivenConversionOptions used;
    for (const GivenOption& option : parsed->options) {
        // The long name, whichever way the option was written ("--help" for -h).
        const std::string a = std::string("--") + option.tableEntry->name;
        const std::string& v = option.value;
        auto bad = [&](const std::string& refused) {
            const std::string range = option.tableEntry->range;
            return optionFault(a, "invalid value for " + a + ": " + refused +
                                      (range.empty() ? "" : " (" + range + ")"));
        };
        // The options named on no usage line of a GIS file are those of delimited text only.
        auto fileOption = [&] {
            if (fileOnly.empty())
                fileOnly = a;
            if (delimitedOnly.empty() && (option.tableEntry->forms & kGis) == 0)
                delimitedOnly = a;
        };
        // A field number from 1.
        auto fieldNumber = [&](const std::string& text, int& n) {
            return parseInteger(text, n) && n >= 1;
        };
        if (a == "--file" || a == "--output") {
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
            if (v.empty())
                return bad(v);
            f.format = v;
            fileOption();
        } else if (a == "--delimiter") {
            f.delimiter = delimiterByName(v);
            if (!f.delimiter)
                return bad(v);
            fileOption();
        } else if (a == "--header-lines" || a == "--height-decimals") {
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
        } else if (a == "--help") {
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
            const auto t = typeByName(v);
            if (!t)
                return bad(v);
            (a == "--in" ? o.in : o.out) = *t;
            (a == "--in" ? given.in : given.out) = v;
        } else if (a == "--zone" || a == "--isg-subzone" || a == "--ang-zone" ||
                   a == "--decimals" || a == "--threads") {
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
            double e = 0.0;
            if (!parseDecimal(v, e) || e < kEarliestEpoch || e > kLatestEpoch)
                return bad(v + " (an epoch is a year from 1900 to 2200)");
            o.epoch = e;
            used.epoch = true;
        } else if (a == "--ang-params") {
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
            if (v != "plain" && v != "symbols")
                return bad(v);
            o.dmsSymbols = v == "symbols";
            dmsStyle = v;
        } else if (a == "--height-in" || a == "--height-out") {
            const auto h = heightByName(v);
            if (!h)
                return bad(v);
            (a == "--height-in" ? o.heightIn : o.heightOut) = *h;
            (a == "--height-in" ? haveHeightIn : haveHeightOut) = true;
        }
    }
    // korimba-convert takes options only. A value an option refused is told first: "--from
    // --to GDA2020" gave --from the value "--to", and GDA2020 was left over.
    if (!parsed->operands.empty()) {
        const std::string& operand = parsed->operands.front();
        return parsed->operandsBeforeEnd > 0
                   ? optionFault(operand, "unknown option " + operand)
                   : optionFault(operand, "unexpected argument " + operand +
                                              " (korimba-convert takes options only)");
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
    // OGR writes a geometry's coordinates as full doubles, and a GIS file converts on one
    // thread: the decimals and the threads of text would do nothing there.
    if (gisInput && (o.decimals || o.threads)) {
        const char* option = o.decimals ? "--decimals" : "--threads";
        return optionFault(option, std::string("option ") + option + " is not used with a GIS "
                                       "file: " + (o.decimals ? "its coordinates are written "
                                                                "in full"
                                                              : "it converts on one thread"));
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
