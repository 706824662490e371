#include "cli/converter.h"

#include <cmath>
#include <cstring>

#include "conversion/point_input.h"
#include "conversion/point_text.h"
#include "geodesy/angle_text.h"
#include "geodesy/grid_projection.h"
#include "geodesy/itrf.h"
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

void appendFixed(std::string& out, double value, int decimals) {
    out += numberText(value, decimals, TextRounding::BinaryFixed);
}

// A refused option: its name and the message that names it.
Fault optionFault(const std::string& option, const std::string& message) {
    return Fault{FaultKind::BadOption, option, message};
}

}  // namespace

std::string usage() {
    return "usage: korimba-convert --from DATUM --to DATUM [--in TYPE] [--out TYPE] [--zone N]\n"
           "                       [--auto-zone] [--isg-subzone N] [--north] [--epoch YEAR]\n"
           "                       [--itrf2008] [--grid-shift] [--ang-zone N]\n"
           "                       [--ang-params DX,DY,DZ,RX,RY,RZ,M]\n"
           "                       [--height-in ellipsoid|ahd --height-out ellipsoid|ahd]\n"
           "                       [--ausgeoid98] [--decimals N] [--verbose] [--proj-pipeline]\n"
           "                       [--help] [--version]\n"
           "       korimba-convert --from DATUM --to DATUM [conversion options] --file INPUT\n"
           "                       --output OUTPUT [--delimiter comma|space|pipe]\n"
           "                       [--header-lines N] [--fields A,B] [--height-field N]\n"
           "                       [--name-field N] [--description-field N] [--altitude-field N]\n"
           "                       [--decimals N] [--height-decimals N] [--swap | --no-swap]\n"
           "                       [--names-from-header | --no-names-from-header]\n"
           "                       [--progress | --no-progress]\n"
           "DATUM: AGD66 AGD84 GDA94 GDA2020 ANG ISG NZGD49 NZGD2000 WGS84\n"
           "TYPE:  en (easting northing, default), dms, dm, dd (latitude longitude)\n"
           "Points are read from standard input, one per line, and written to standard output.\n"
           "--verbose tells on standard error the route of the first line: the grid file, or\n"
           "the formula with its parameter set and epoch.\n"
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
           "standard input, and OUTPUT is replaced only when the conversion finished. Fields count\n"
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
           "Exit status: 0 converted; 1 some lines had invalid coordinates or a height the\n"
           "geoid could not convert (each told on standard error; on standard input written\n"
           "as * for what was not converted, with --file the line written as converted, or as\n"
           "read when its coordinates hold no number, and the height as read); 2 bad options,\n"
           "an output that is the input, or a refused --proj-pipeline; 3 a file could not be\n"
           "read or written, or a line was longer than 64 MB.\n";
}

Outcome<Options> parseOptions(const std::vector<std::string>& args) {
    Options o;
    bool haveFrom = false;
    bool haveTo = false;
    bool haveHeightIn = false;
    bool haveHeightOut = false;
    FileOptions f;
    bool haveFile = false;
    std::string fileOnly;  // the first option given that works with --file only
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
            return optionFault(a, "invalid value for " + a + ": " + v);
        };
        auto fileOption = [&] {
            if (fileOnly.empty())
                fileOnly = a;
        };
        // A field number from 1.
        auto fieldNumber = [&](const std::string& text, int& n) {
            return parseInteger(text, n) && n >= 1;
        };
        std::string v;
        if (a == "--file" || a == "--output") {
            if (!value(v))
                return noValue();
            if (v.empty())
                return bad(v);
            (a == "--file" ? f.input : f.output) = v;
            if (a == "--file")
                haveFile = true;
            else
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
        } else if (a == "--auto-zone") {
            o.autoZone = true;
        } else if (a == "--north") {
            o.southern = false;
        } else if (a == "--itrf2008") {
            o.itrf2008 = true;
        } else if (a == "--grid-shift") {
            o.gridShift = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--proj-pipeline") {
            o.projPipeline = true;
        } else if (a == "--ausgeoid98") {
            o.ausGeoid98 = true;
        } else if (a == "--from" || a == "--to") {
            if (!value(v))
                return noValue();
            const auto d = datumByName(v);
            if (!d)
                return bad(v);
            (a == "--from" ? o.from : o.to) = *d;
            (a == "--from" ? haveFrom : haveTo) = true;
        } else if (a == "--in" || a == "--out") {
            if (!value(v))
                return noValue();
            const auto t = typeByName(v);
            if (!t)
                return bad(v);
            (a == "--in" ? o.in : o.out) = *t;
        } else if (a == "--zone" || a == "--isg-subzone" || a == "--ang-zone" ||
                   a == "--decimals") {
            if (!value(v))
                return noValue();
            int n = 0;
            if (!parseInteger(v, n))
                return bad(v);
            if (a == "--zone") {
                if (n < 1 || n > 60)
                    return bad(v);
                o.zone = n;
            } else if (a == "--isg-subzone") {
                if (n < 1 || n > 3)
                    return bad(v);
                o.isgSubZone = n;
            } else if (a == "--ang-zone") {
                if (n < 1 || n > 8)
                    return bad(v);
                o.angZone = n;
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
    if (o.help || o.version) {
        return o;
    }
    if (!haveFrom || !haveTo) {
        return haveFrom ? optionFault("--to", "option --to is required")
                        : optionFault("--from", "option --from is required");
    }
    if (haveHeightIn != haveHeightOut) {
        return haveHeightIn ? optionFault("--height-in", "option --height-in needs --height-out")
                            : optionFault("--height-out", "option --height-out needs --height-in");
    }
    o.heights = haveHeightIn;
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
    if (o.heights && !f.heightField) {
        return optionFault("--height-field",
                           "options --height-in and --height-out need --height-field with --file");
    }
    o.file = f;
    return o;
}

std::unique_ptr<Session> openSession(const Options& options, const GridFolders& folders,
                                     MessageSink messages) {
    SessionSetup setup;
    setup.folders = folders;
    setup.gridShifts = options.gridShift;
    setup.onDemandGeoidLookups = kOnDemandGeoidLookups;
    setup.telling = Telling::OncePerRun;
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
    : ownSession_(std::move(session)),
      options_(options),
      settings_(conversionSettingsOf(options_, todayEpoch)),
      session_(*ownSession_),
      pipeline_(session_.shifter(), &session_.geoid(), GeoidUse::KeptForRun) {}

LineConverter::LineConverter(const Options& options, Session& session, double todayEpoch)
    : options_(options),
      settings_(conversionSettingsOf(options_, todayEpoch)),
      session_(session),
      pipeline_(session_.shifter(), &session_.geoid(), GeoidUse::KeptForRun) {}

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

bool LineConverter::parse(const std::string& line, Input& input, std::string& error) const {
    const std::size_t values = options_.heights ? 3 : 2;
    if (!isGeographic(options_.in) || options_.in == CoordType::DecimalDegrees) {
        const std::vector<std::string> t = splitRuns(line, " \t,");
        if (t.size() != values) {
            error =
                "expected " + std::to_string(values) + " values, found " + std::to_string(t.size());
            return false;
        }
        const std::optional<double> first = readNumber(t[0], NumberLeniency::StrictField);
        const std::optional<double> second = readNumber(t[1], NumberLeniency::StrictField);
        const std::optional<double> height =
            options_.heights ? readNumber(t[2], NumberLeniency::StrictField) : 0.0;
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
    // Degrees-minutes(-seconds): latitude and longitude separated by a comma, parts by blanks.
    const bool dms = options_.in == CoordType::DegMinSec;
    const std::size_t parts = dms ? 3 : 2;
    std::vector<std::string> groups = splitAt(line, ',');
    std::vector<std::vector<std::string>> fields;
    for (const std::string& g : groups) {
        fields.push_back(splitRuns(g, " \t"));
    }
    if (options_.heights && fields.size() == 2 && fields[1].size() == parts + 1) {
        fields.push_back({fields[1].back()});
        fields[1].pop_back();
    }
    if (fields.size() != (options_.heights ? 3u : 2u) || fields[0].size() != parts ||
        fields[1].size() != parts || (options_.heights && fields[2].size() != 1)) {
        error = dms ? "expected \"D M S, D M S\"" : "expected \"D M, D M\"";
        if (options_.heights)
            error += " and a height";
        return false;
    }
    double angles[2];
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::string>& f = fields[k];
        const std::string what = k == 0 ? "latitude" : "longitude";
        const AngleReading angle = readAngle({f[0], f[1], dms ? f[2] : std::string()},
                                             options_.in, NumberLeniency::StrictField);
        if (!angle.degrees) {
            switch (angle.refused) {
                case AnglePart::Degrees:
                    error = what + " degrees must be an integer";
                    break;
                case AnglePart::Minutes:
                    error = what + (dms ? " minutes must be an integer between 0 and 59"
                                        : " minutes must be a number between 0 and 60");
                    break;
                case AnglePart::Seconds:
                    error = what + " seconds must be a number between 0 and 60";
                    break;
            }
            return false;
        }
        angles[k] = *angle.degrees;
    }
    if (options_.heights) {
        const std::optional<double> height =
            readNumber(fields[2][0], NumberLeniency::StrictField);
        if (!height) {
            error = "height is not a number";
            return false;
        }
        input.height = *height;
    }
    if (angles[0] < -90.0 || angles[0] > 90.0) {
        error = "latitude must be between -90 and 90";
        return false;
    }
    if (angles[1] < -180.0 || angles[1] > 180.0) {
        error = "longitude must be between -180 and 180";
        return false;
    }
    input.latitude = angles[0];
    input.longitude = angles[1];
    return true;
}

void LineConverter::format(const ConvertedPoint& point, std::string& out) const {
    const double x =
        options_.out == CoordType::EastingNorthing ? point.grid.easting : point.position.longitude;
    const double y =
        options_.out == CoordType::EastingNorthing ? point.grid.northing : point.position.latitude;
    const double height = point.height;
    const int enDecimals = options_.decimals.value_or(3);
    switch (options_.out) {
        case CoordType::EastingNorthing:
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
                if (k == 1)
                    out += ", ";
                if (options_.out == CoordType::DegMinSec) {
                    const int decimals = options_.decimals.value_or(5);
                    const DegreesParts p = roundedDms(v, k == 0, decimals);
                    out += p.degrees;
                    out += ' ';
                    out += std::to_string(p.minutes);
                    out += ' ';
                    appendFixed(out, p.seconds, decimals);
                } else {
                    const int decimals = options_.decimals.value_or(7);
                    const DegreesMinutes m = roundedDm(v, k == 0, decimals);
                    out += m.degrees;
                    out += ' ';
                    appendFixed(out, m.minutes, decimals);
                }
            }
            break;
    }
    if (options_.heights) {
        out +=
            options_.out == CoordType::EastingNorthing || options_.out == CoordType::DecimalDegrees
                ? " "
                : ", ";
        appendFixed(out, height, enDecimals);
    }
}

void LineConverter::failed(std::string& out) const {
    switch (options_.out) {
        case CoordType::DegMinSec:
            out = "* * *, * * *";
            break;
        case CoordType::DegMin:
            out = "* *, * *";
            break;
        default:
            out = "* *";
            break;
    }
    if (options_.heights) {
        out += options_.out == CoordType::DegMinSec || options_.out == CoordType::DegMin ? ", *"
                                                                                         : " *";
    }
}

bool LineConverter::convertLine(const std::string& line, std::string& out, std::string& error) {
    out.clear();
    error.clear();
    // A CRLF line loses its carriage return, whether it is data, a comment or blank.
    std::string text = line;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos || text[first] == '#') {
        out = text;
        return true;
    }
    Input input;
    if (!parse(text, input, error)) {
        failed(out);
        return false;
    }

    // The input position, on the input datum; with --auto-zone the zone follows it, and the
    // same easting and northing are then read in the zone of the position they gave.
    ConversionSettings settings = settings_;
    const TypedPoint typed = options_.in == CoordType::EastingNorthing
                                 ? TypedPoint::eastingNorthing(input.easting, input.northing)
                                 : TypedPoint::latitudeLongitude(input.latitude, input.longitude);
    const ZoneRule rule = options_.autoZone ? ZoneRule::FollowLongitude : ZoneRule::Fixed;
    const InputPosition taken = inputPosition(settings, typed, rule);
    if (!taken.ok()) {
        error = "the easting and northing give no position in the zone";
        failed(out);
        return false;
    }
    settings.zone = taken.zone;
    const ConvertedPoint point = pipeline_.convert(settings, taken.position, input.height);
    if (firstRoute_.empty()) {
        firstRoute_ = describeRoute(point.route);
    }
    format(point, out);
    if (point.heightFailed) {
        // The height the geoid could not give is "*"; a missing or damaged geoid file has been
        // told once through the sink, a point outside the grid is told for its line.
        out.erase(out.find_last_of(' ') + 1);
        out += '*';
        if (session_.geoid().lastFailure() &&
            session_.geoid().lastFailure()->kind == FaultKind::NoValue) {
            error = "no geoid height at this position";
        }
        return false;
    }
    return true;
}

}  // namespace korimba::cli
