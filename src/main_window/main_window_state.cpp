#include "main_window/main_window_state.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "conversion/point_input.h"
#include "conversion/point_text.h"
#include "fileconv/kml_document.h"
#include "geodesy/angle_text.h"
#include "grids/proj_grid_shift.h"
#include "text/ascii_case.h"
#include "text/number_text.h"
#include "text/tokens.h"

namespace korimba {

namespace {

GridProjection projectionOf(const MainWindowState& s, DatumId datum) {
    return makeProjection(datum, s.zone, s.southern(), s.angZone, s.angParams, s.isgSubZone);
}

// The DMS fields of a position as shown: seconds rounded to secondsDecimals, carried into the
// minutes and degrees where the rounding reaches 60.
void setDmsFields(GeographicFields& f, double latitude, double longitude, int secondsDecimals) {
    const DegreesParts lat = roundedDms(latitude, true, secondsDecimals);
    const DegreesParts lon = roundedDms(longitude, false, secondsDecimals);
    f.latDegrees = lat.degrees;
    f.latMinutes = lat.minutes;
    f.latSeconds = lat.seconds;
    f.lonDegrees = lon.degrees;
    f.lonMinutes = lon.minutes;
    f.lonSeconds = lon.seconds;
}

// The DM fields of a position: minutes (from the unrounded seconds) rounded to minutesDecimals
// and carried in the same way.
void setDmFields(GeographicFields& f, double latitude, double longitude, int minutesDecimals) {
    const DegreesMinutes lat = roundedDm(latitude, true, minutesDecimals);
    const DegreesMinutes lon = roundedDm(longitude, false, minutesDecimals);
    f.dmLatDegrees = lat.degrees;
    f.dmLatMinutes = lat.minutes;
    f.dmLonDegrees = lon.degrees;
    f.dmLonMinutes = lon.minutes;
}

}  // namespace

GridProjection inputProjection(const MainWindowState& s) {
    return projectionOf(s, s.inputDatumId());
}

TypedPoint typedInput(const MainWindowState& s, CoordType source) {
    switch (source) {
        case CoordType::EastingNorthing:
            return TypedPoint::eastingNorthing(s.inEasting, s.inNorthing);
        case CoordType::DegMinSec:
            return TypedPoint::latitudeLongitude(
                dmsToDegrees(s.in.latDegrees, s.in.latMinutes, s.in.latSeconds),
                dmsToDegrees(s.in.lonDegrees, s.in.lonMinutes, s.in.lonSeconds));
        case CoordType::DegMin:
            return TypedPoint::latitudeLongitude(dmToDegrees(s.in.dmLatDegrees, s.in.dmLatMinutes),
                                                 dmToDegrees(s.in.dmLonDegrees, s.in.dmLonMinutes));
        case CoordType::DecimalDegrees:
            break;
    }
    return TypedPoint::latitudeLongitude(s.in.latitude, s.in.longitude);
}

ConversionSettings projectionSettings(const MainWindowState& s) {
    ConversionSettings c;
    c.inputDatum = s.inputDatumId();
    c.outputDatum = s.outputDatumId();
    c.zone = s.zone;
    c.hemisphere = s.hemisphere;
    c.isgSubZone = s.isgSubZone;
    c.angZone = s.angZone;
    c.angParams = s.angParams;
    return c;
}

GeoPoint deriveInput(MainWindowState& s, CoordType source, const MainWindowServices* warn) {
    const int l = s.latLonDecimals;
    const int halfL = l / 2;
    const int ein = s.inputEastNorthDecimals;
    GeographicFields& f = s.in;
    const GeoPoint p = positionOf(inputProjection(s), typedInput(s, source));
    if (warn != nullptr && isGeographic(source)) {
        warnHemisphere(s, p.latitude, *warn);
    }
    auto setGrid = [&] {
        const GridPoint g = geoToGrid(inputProjection(s), p.latitude, p.longitude);
        s.inEasting = roundDecimals(g.easting, ein);
        s.inNorthing = roundDecimals(g.northing, ein);
    };
    switch (source) {
        case CoordType::EastingNorthing:
            setDmsFields(f, p.latitude, p.longitude, halfL);
            setDmFields(f, p.latitude, p.longitude, l);
            f.latitude = roundDecimals(p.latitude, l);
            f.longitude = roundDecimals(p.longitude, l);
            break;
        case CoordType::DegMinSec:
            // The DM fields of the typed position: its degrees and seconds / 60 + minutes.
            setDmFields(f, p.latitude, p.longitude, l);
            f.latitude = roundDecimals(p.latitude, l);
            f.longitude = roundDecimals(p.longitude, l);
            setGrid();
            break;
        case CoordType::DegMin: {
            f.latitude = roundDecimals(p.latitude, l);
            f.longitude = roundDecimals(p.longitude, l);
            setGrid();
            // The DMS fields come from the rounded decimal degrees; the DM fields stay as typed.
            setDmsFields(f, f.latitude, f.longitude, halfL);
            break;
        }
        case CoordType::DecimalDegrees: {
            const double typedLat = f.latitude;
            const double typedLon = f.longitude;
            setDmsFields(f, p.latitude, p.longitude, halfL);
            setDmFields(f, p.latitude, p.longitude, l);
            f.latitude = typedLat;
            f.longitude = typedLon;
            setGrid();
            break;
        }
    }
    s.inEastingDigits = gridRefDigits(s.inEasting);
    s.inNorthingDigits = gridRefDigits(s.inNorthing);
    return p;
}

void clampInput(MainWindowState& s) {
    GeographicFields& f = s.in;
    if (f.latitude < -90.0 || f.latitude > 90.0)
        f.latitude = 0.0;
    if (f.longitude < -180.0 || f.longitude > 180.0)
        f.longitude = 0.0;
    if (f.latMinutes < 0 || f.latMinutes > 60)
        f.latMinutes = 0;
    if (f.lonMinutes < 0 || f.lonMinutes > 60)
        f.lonMinutes = 0;
    if (f.latSeconds < 0.0 || f.latSeconds > 60.0)
        f.latSeconds = 0.0;
    if (f.lonSeconds < 0.0 || f.lonSeconds > 60.0)
        f.lonSeconds = 0.0;
}

void setZoneText(MainWindowState& s, double latitude) {
    const char band = latitudeBandLetter(latitude);
    s.zoneText = "Zone " + std::to_string(s.zone);
    if (band != ' ') {
        s.zoneText += band;
    }
}

void warnHemisphere(const MainWindowState& s, double latitude, const MainWindowServices& services) {
    if (latitude < 0.0 && s.hemisphere == Hemisphere::Northern) {
        services.tell(kSouthWarning);
    } else if (latitude > 0.0 && s.hemisphere == Hemisphere::Southern) {
        services.tell(kNorthWarning);
    }
}

namespace {

bool finite(const GeographicFields& f) {
    return std::isfinite(f.latSeconds) && std::isfinite(f.lonSeconds) &&
           std::isfinite(f.dmLatMinutes) && std::isfinite(f.dmLonMinutes) &&
           std::isfinite(f.latitude) && std::isfinite(f.longitude);
}

bool inputFinite(const MainWindowState& s) {
    return std::isfinite(s.inEasting) && std::isfinite(s.inNorthing) && std::isfinite(s.inHeight) &&
           finite(s.in);
}

void refuse(const MainWindowServices& services, InputField field, const std::string& message = "") {
    if (services.refuse) {
        services.refuse(field, message);
    }
}

}  // namespace

InputField refusedField(const MainWindowState& s, CoordType source, const GeoPoint& taken) {
    const bool latitude = !std::isfinite(taken.latitude);
    switch (source) {
        case CoordType::EastingNorthing: {
            // A grid coordinate of 100,000 km or more is surely the one mistyped.
            const double e = std::fabs(s.inEasting);
            const double n = std::fabs(s.inNorthing);
            return !(n < 1e8) && !(n <= e) ? InputField::Northing : InputField::Easting;
        }
        case CoordType::DegMinSec:
            return latitude ? InputField::DmsLatitude : InputField::DmsLongitude;
        case CoordType::DegMin:
            return latitude ? InputField::DmLatitude : InputField::DmLongitude;
        case CoordType::DecimalDegrees:
            break;
    }
    return latitude ? InputField::DdLatitude : InputField::DdLongitude;
}

std::optional<GeoPoint> recomputeInput(MainWindowState& s, CoordType source,
                                       const MainWindowServices& services) {
    // The panel is worked out on a copy, so that a refusal leaves it as it was.
    MainWindowState t = s;
    t.activeInputType = t.inputType;
    // With AutoComputeZone the zone follows the longitude of the position (ANG keeps its zone).
    const ZoneRule rule = services.settings.getFlag(settings::kAutoComputeZone)
                              ? ZoneRule::FollowLongitude
                              : ZoneRule::Fixed;
    const InputPosition p = inputPosition(projectionSettings(t), typedInput(t, source), rule);
    switch (p.fault) {
        case PositionFault::NotFinite:
            refuse(services, refusedField(t, source, p.position));
            return std::nullopt;
        case PositionFault::NoPosition:
            // An easting and northing far outside the zone's grid give no position on the earth.
            refuse(services, p.latitudeBeyond ? InputField::Northing : InputField::Easting,
                   kNoPositionMessage);
            return std::nullopt;
        case PositionFault::None:
            break;
    }
    if (t.inputDatumId() != DatumId::ANG) {
        t.zone = p.zone;
        setZoneText(t, p.position.latitude);
    }
    const GeoPoint taken = deriveInput(t, source, &services);
    if (!inputFinite(t)) {
        refuse(services, refusedField(t, source, taken));
        return std::nullopt;
    }
    clampInput(t);
    s = std::move(t);

    SettingsStore& st = services.settings;
    st.setNumber(settings::kFromXS, s.inEasting);
    st.setNumber(settings::kFromYS, s.inNorthing);
    st.setNumber(settings::kFromHeightS, s.inHeight);
    st.setInt(settings::kFromDatum, static_cast<int>(s.inputDatum));
    st.setInt(settings::kToDatum, static_cast<int>(s.outputDatum));
    st.setInt(settings::kFromCoordType, static_cast<int>(s.inputType));
    st.setInt(settings::kToCoordType, static_cast<int>(s.outputType));
    st.setInt(settings::kInputZone, s.zone);
    st.setInt(settings::kIsgSubZone, s.isgSubZone);
    st.setFlag(settings::kSouthernHemisphere, s.southern());
    st.setFlag(settings::kKeepOnTop, s.keepOnTop);
    st.setInt(settings::kFromHeightType, static_cast<int>(s.inputHeightType));
    st.setInt(settings::kToHeightType, static_cast<int>(s.outputHeightType));
    return taken;
}

namespace {
// The grid file of a step that a grid shift could have made.
const char* gridFileOfStep(const RouteStep& step) {
    auto pair = [&step](DatumId a, DatumId b) {
        return (step.from == a && step.to == b) || (step.from == b && step.to == a);
    };
    if (pair(DatumId::AGD66, DatumId::GDA94) || pair(DatumId::ISG, DatumId::GDA94)) {
        return kAgd66GridFile;
    }
    if (pair(DatumId::AGD84, DatumId::GDA94)) {
        return kAgd84GridFile;
    }
    if (pair(DatumId::GDA94, DatumId::GDA2020)) {
        return kGda2020GridFile;
    }
    return nullptr;
}
}  // namespace

std::string routeText(const Route& route, bool allowGridShift,
                      const std::function<bool(const std::string&)>& gridFileFound) {
    std::string text = describeRoute(route);
    if (!allowGridShift) {
        return text;
    }
    for (int i = 0; i < route.count; ++i) {
        const RouteStep& step = route.steps[i];
        const char* file = gridFileOfStep(step);
        if (step.method != RouteMethod::Helmert || file == nullptr) {
            continue;
        }
        const bool missing = gridFileFound && !gridFileFound(file);
        text += std::string(" (NTv2 grid ") + file + " wanted, " +
                (missing ? "not found)" : "not used)");
    }
    return text;
}

ConversionSettings conversionSettings(const MainWindowState& s, const SettingsStore& store,
                                      int todayYear, int todayDayOfYear) {
    ConversionSettings c = projectionSettings(s);
    c.epoch = conversionEpoch(s.epoch, todayYear, todayDayOfYear);
    c.itrf = store.getFlag(settings::kUseITRF2008) ? ItrfSet::Itrf2008 : ItrfSet::Itrf2000;
    c.allowGridShift = store.getFlag(settings::kUseGridShift);
    c.heights.enabled = store.getFlag(settings::kShowHeightFields);
    c.heights.input = s.inputHeightType;
    c.heights.output = s.outputHeightType;
    c.heights.useAusGeoid98 = store.getFlag(settings::kUseAusGeoid98);
    c.eastNorthDecimals = store.getInt(settings::kEastNorthDecPlaces);
    c.latLonDecimals = s.latLonDecimals;
    return c;
}

bool mixesNewZealandDatums(const MainWindowState& s) {
    return isNewZealand(s.inputDatumId()) != isNewZealand(s.outputDatumId());
}

ConversionOutcome runConversion(MainWindowState& s, const MainWindowServices& services) {
    const std::optional<GeoPoint> recomputed = recomputeInput(s, s.activeInputType, services);
    if (!recomputed) {
        return ConversionOutcome::Refused;
    }
    const GeoPoint taken = *recomputed;
    s.outputValid = true;
    if (mixesNewZealandDatums(s)) {
        services.tell(kNewZealandMessage);
        return ConversionOutcome::NewZealandRefused;
    }
    // Derived again, now in the zone the recompute may have chosen. A typed latitude or
    // longitude converts as typed: clamping only resets the field afterwards, it never changes
    // the position already taken (so longitude 200 converts as 200 and then shows 0).
    GeoPoint position = deriveInput(s, s.activeInputType, nullptr);
    if (isGeographic(s.activeInputType)) {
        position = taken;
    }
    clampInput(s);

    const auto [year, day] = services.today();
    const ConversionSettings settings = conversionSettings(s, services.settings, year, day);
    ConversionPipeline pipeline(services.gridShifter, &services.geoid, GeoidUse::EachLookup,
                                kWindowRequest);
    // The geoid is read at the input fields as they now stand, rounded and clamped.
    const ConvertedPoint c =
        pipeline.convert(settings, position, s.inHeight, GeoPoint{s.in.latitude, s.in.longitude});
    const RoundedOutput& r = c.rounded;

    GeographicFields o;
    o.latDegrees = r.latitude.degrees;
    o.latMinutes = r.latitude.minutes;
    o.latSeconds = r.latitude.seconds;
    o.lonDegrees = r.longitude.degrees;
    o.lonMinutes = r.longitude.minutes;
    o.lonSeconds = r.longitude.seconds;
    o.dmLatDegrees = r.latitudeDm.degrees;
    o.dmLatMinutes = r.latitudeDm.minutes;
    o.dmLonDegrees = r.longitudeDm.degrees;
    o.dmLonMinutes = r.longitudeDm.minutes;
    o.latitude = r.decimalLatitude;
    o.longitude = r.decimalLongitude;
    // A result that is not finite is never shown: the output panel keeps its last values.
    if (!finite(o) || !std::isfinite(r.grid.easting) || !std::isfinite(r.grid.northing)) {
        refuse(services, refusedField(s, s.activeInputType, taken));
        return ConversionOutcome::Refused;
    }
    if (!std::isfinite(r.height)) {
        refuse(services, InputField::Height);
        return ConversionOutcome::Refused;
    }
    s.outputEastNorthDecimals = c.eastNorthDecimals;
    s.route = routeText(c.route, settings.allowGridShift, services.gridFileFound);
    s.out = o;
    s.outDatum = settings.outputDatum;
    s.outEasting = r.grid.easting;
    s.outNorthing = r.grid.northing;
    s.outHeight = r.height;
    return ConversionOutcome::Converted;
}

bool pointButtonsEnabled(const MainWindowState& s) {
    return s.outputValid && isKmlViewerDatum(s.outputDatumId());
}

bool polylineButtonsEnabled(const MainWindowState& s) {
    return pointButtonsEnabled(s) && !s.polyline.empty();
}

std::string conversionDescription(const MainWindowState& s) {
    std::string text = datumName(s.inputDatum);
    text += isGeographic(s.activeInputType) ? " Lat/Lon --> " : " East/North --> ";
    text += datumName(s.outputDatum);
    switch (s.outputType) {
        case CoordType::EastingNorthing:
            text += " East/North";
            break;
        case CoordType::DegMinSec:
            text += " Lat/Lon DMS";
            break;
        case CoordType::DegMin:
            text += " Lat/Lon DM";
            break;
        case CoordType::DecimalDegrees:
            text += " Lat/Lon DD";
            break;
    }
    if (s.inputDatumId() == DatumId::ISG || s.outputDatumId() == DatumId::ISG) {
        text += " (Zone " + std::to_string(s.zone) + "/" + std::to_string(s.isgSubZone) + ")";
    } else {
        text += " (Zone " + std::to_string(s.zone) + ")";
    }
    return text;
}

std::string shownNumber(double value) {
    return numberText(value, kAsItStands, TextRounding::WindowG15);
}

std::string copyText(const MainWindowState& s) {
    const GeographicFields& o = s.out;
    switch (s.outputType) {
        case CoordType::EastingNorthing: {
            const int d = s.outputEastNorthDecimals;
            const int shown = d >= 0 && d <= 2 ? d : 3;
            auto fixed = [&](double v) {
                return numberText(d == shown ? v : roundDecimals(v, d), shown,
                                  TextRounding::WindowFixed);
            };
            return fixed(s.outEasting) + ", " + fixed(s.outNorthing);
        }
        case CoordType::DegMinSec:
            return o.latDegrees + " " + std::to_string(o.latMinutes) + " " +
                   shownNumber(o.latSeconds) + ", " + o.lonDegrees + " " +
                   std::to_string(o.lonMinutes) + " " + shownNumber(o.lonSeconds);
        case CoordType::DegMin:
            return o.dmLatDegrees + " " + shownNumber(o.dmLatMinutes) + ", " + o.dmLonDegrees +
                   " " + shownNumber(o.dmLonMinutes);
        case CoordType::DecimalDegrees:
            break;
    }
    return shownNumber(o.latitude) + ", " + shownNumber(o.longitude);
}

namespace {

// Splits at any of the one-byte separators, and at the degree sign and the prime marks in UTF-8
// ("\xC2\xB0", "\xE2\x80\xB2", "\xE2\x80\xB3") or as the Windows-1252 byte 0xB0.
std::vector<std::string> splitPasted(const std::string& text, const char* separators,
                                     bool angleMarks) {
    const std::string_view ascii(separators);
    auto separatorAt = [&](std::string_view t, std::size_t i) -> std::size_t {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (ascii.find(t[i]) != std::string_view::npos) {
            return 1;
        }
        if (!angleMarks) {
            return 0;
        }
        auto at = [&](std::size_t k) { return static_cast<unsigned char>(t[i + k]); };
        if (c == 0xC2 && i + 1 < t.size() && at(1) == 0xB0) {
            return 2;
        }
        if (c == 0xE2 && i + 2 < t.size() && at(1) == 0x80 && (at(2) == 0xB2 || at(2) == 0xB3)) {
            return 3;
        }
        return c == 0xB0 ? 1 : 0;
    };
    std::vector<std::string> out;
    forEachRun(text, separatorAt, [&](std::size_t begin, std::size_t end) {
        out.push_back(text.substr(begin, end - begin));
        return true;
    });
    return out;
}

}  // namespace

namespace {

// Either case, as in files.
bool isHemisphereLetter(char c) {
    switch (c) {
        case 'N':
        case 'S':
        case 'E':
        case 'W':
        case 'n':
        case 's':
        case 'e':
        case 'w':
            return true;
        default:
            return false;
    }
}

// A pasted coordinate without its hemisphere letter, and the sign the letter gives.
struct Signed {
    std::string text;
    int sign = 0;       // -1 for S and W, +1 for N and E, 0 without a letter
    bool both = false;  // a letter and a sign of its own together: no coordinate
};

// A hemisphere letter leading or trailing the coordinate (spaces around it allowed, but no other
// letter beside it: "33S" and "S 33" have one, "33 sec" has none) sets the sign, S and W
// negative, as in files. A letter at both ends, or a letter with a sign, gives no coordinate.
Signed takeHemisphere(const std::string& token) {
    Signed out{token};
    std::size_t b = 0;
    std::size_t e = token.size();
    while (b < e && std::isspace(static_cast<unsigned char>(token[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(token[e - 1])))
        --e;
    if (e - b < 2) {
        return out;
    }
    std::size_t at = std::string::npos;
    const bool trailing = isHemisphereLetter(token[e - 1]) && !isAsciiLetter(token[e - 2]);
    const bool leading = isHemisphereLetter(token[b]) && !isAsciiLetter(token[b + 1]);
    if (trailing) {
        at = e - 1;
    } else if (leading) {
        at = b;
    }
    if (at == std::string::npos) {
        return out;
    }
    const char letter = asciiUpper(token[at]);
    out.sign = letter == 'S' || letter == 'W' ? -1 : 1;
    out.text = token.substr(0, at) + token.substr(at + 1);
    const std::string rest = trimLeadingSpace(out.text);
    out.both = (trailing && leading) || (!rest.empty() && (rest[0] == '-' || rest[0] == '+'));
    return out;
}

// The degrees text with the hemisphere's sign: "-" before its digits for S and W.
std::string signedDegrees(const std::string& degrees, int sign) {
    const std::string t = trimLeadingSpace(degrees);
    return sign < 0 ? "-" + t : t;
}

}  // namespace

std::vector<std::string> pastedTokens(CoordType inputType, const std::string& clipboard) {
    const std::string text = clipboard.substr(0, 1024);
    const bool angles = inputType == CoordType::DegMinSec || inputType == CoordType::DegMin;
    std::vector<std::string> tokens = splitPasted(text, angles ? "," : " ,\t", false);
    if (inputType != CoordType::DecimalDegrees) {
        return tokens;
    }
    // "33.86 S, 151.2 E" and "S 33.86, E 151.2": a hemisphere letter standing alone belongs to
    // the number before it, unless that one has its letter already; then to the number after it.
    auto lettered = [](const std::string& t) {
        return !t.empty() && (isHemisphereLetter(t.front()) || isHemisphereLetter(t.back()));
    };
    std::vector<std::string> joined;
    std::string leading;
    for (std::string& t : tokens) {
        if (t.size() == 1 && isHemisphereLetter(t[0])) {
            if (leading.empty() && !joined.empty() && !lettered(joined.back())) {
                joined.back() += t;
            } else {
                leading += t;
            }
            continue;
        }
        joined.push_back(leading + t);
        leading.clear();
    }
    if (!leading.empty()) {
        joined.push_back(leading);
    }
    return joined;
}

bool pasteCoordinates(MainWindowState& s, const std::vector<std::string>& tokens) {
    if (tokens.size() < 2) {
        return false;
    }
    switch (s.inputType) {
        case CoordType::EastingNorthing: {
            // A number that is not finite ("1e400") leaves its field as it was.
            const std::optional<double> e = readNumber(tokens[0], NumberLeniency::PasteToken);
            const std::optional<double> n = readNumber(tokens[1], NumberLeniency::PasteToken);
            s.inEasting = e.value_or(s.inEasting);
            s.inNorthing = n.value_or(s.inNorthing);
            return e || n;
        }
        case CoordType::DecimalDegrees: {
            bool any = false;
            for (int k = 0; k < 2; ++k) {
                const Signed c = takeHemisphere(tokens[k]);
                if (c.both) {
                    continue;  // "-33.86S": no coordinate; the field stays as it is
                }
                const std::optional<double> v = readNumber(c.text, NumberLeniency::PasteToken);
                if (!v) {
                    continue;
                }
                (k == 0 ? s.in.latitude : s.in.longitude) = c.sign < 0 ? -std::fabs(*v) : *v;
                any = true;
            }
            return any;
        }
        case CoordType::DegMinSec:
        case CoordType::DegMin:
            break;
    }
    const bool dms = s.inputType == CoordType::DegMinSec;
    bool any = false;
    for (int k = 0; k < 2; ++k) {
        const Signed c = takeHemisphere(tokens[k]);
        const std::vector<std::string> parts = splitPasted(c.text, " \"'\t", true);
        if (c.both || parts.size() < (dms ? 3u : 2u)) {
            continue;
        }
        // Seconds or minutes that are not finite leave the coordinate as it was.
        const std::optional<double> last =
            readNumber(parts[dms ? 2 : 1], NumberLeniency::PasteToken);
        if (!last) {
            continue;
        }
        any = true;
        const std::string degrees = signedDegrees(parts[0], c.sign);
        if (dms) {
            (k == 0 ? s.in.latDegrees : s.in.lonDegrees) = degrees;
            (k == 0 ? s.in.latMinutes : s.in.lonMinutes) =
                *readInteger(parts[1], NumberLeniency::PasteToken);
            (k == 0 ? s.in.latSeconds : s.in.lonSeconds) = *last;
        } else {
            (k == 0 ? s.in.dmLatDegrees : s.in.dmLonDegrees) = degrees;
            (k == 0 ? s.in.dmLatMinutes : s.in.dmLonMinutes) = *last;
        }
    }
    return any;
}

bool pasteCoordinates(MainWindowState& s, const std::string& clipboard) {
    return pasteCoordinates(s, pastedTokens(s.inputType, clipboard));
}

bool swapCoordinateSystems(MainWindowState& s, const MainWindowServices& services) {
    MainWindowState t = s;
    const CoordType oldInput = t.inputType;
    std::swap(t.inputDatum, t.outputDatum);
    std::swap(t.inputHeightType, t.outputHeightType);
    t.inputType = t.outputType;
    t.outputType = oldInput;
    if (!recomputeInput(t, oldInput, services)) {
        return false;
    }
    s = std::move(t);
    return true;
}

void restoreState(MainWindowState& s, const SettingsStore& st) {
    s.angZone = st.getInt(settings::kAngZone);
    s.angParams = {st.getNumber(settings::kAngDX), st.getNumber(settings::kAngDY),
                   st.getNumber(settings::kAngDZ), st.getNumber(settings::kAngRX),
                   st.getNumber(settings::kAngRY), st.getNumber(settings::kAngRZ),
                   st.getNumber(settings::kAngM)};
    s.inEasting = st.getNumber(settings::kFromXS);
    s.inNorthing = st.getNumber(settings::kFromYS);
    s.inHeight = st.getNumber(settings::kFromHeightS);
    s.inputDatum = static_cast<DatumId>(st.getInt(settings::kFromDatum));
    s.outputDatum = static_cast<DatumId>(st.getInt(settings::kToDatum));
    s.inputType = static_cast<CoordType>(st.getInt(settings::kFromCoordType));
    s.outputType = static_cast<CoordType>(st.getInt(settings::kToCoordType));
    s.hemisphere =
        st.getFlag(settings::kSouthernHemisphere) ? Hemisphere::Southern : Hemisphere::Northern;
    s.keepOnTop = st.getFlag(settings::kKeepOnTop);
    s.expanded = st.getFlag(settings::kExpandedMode);
    s.inputHeightType = static_cast<HeightType>(st.getInt(settings::kFromHeightType));
    s.outputHeightType = static_cast<HeightType>(st.getInt(settings::kToHeightType));
}

void restoreZones(MainWindowState& s, const SettingsStore& st) {
    s.zone = st.getInt(settings::kInputZone);
    s.isgSubZone = st.getInt(settings::kIsgSubZone);
    s.zoneText = "Zone " + std::to_string(s.zone);
}

}  // namespace korimba
