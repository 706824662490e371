#include "mapsheets/grid_reference.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace korimba {

namespace {

constexpr long long kMetresPerDigit = 100;     // a grid reference digit step: 100 m
constexpr long long kDigitsPerSquare = 1000;   // three digits within a 100 km square
constexpr long long kSquareMetres = 100'000;   // the side of a 100 km square
constexpr double kLargestCoordinate = 1.0e15;  // metres; beyond any grid, and safe to truncate
constexpr int kZoneWidthDegrees = 6;
constexpr int kFirstZone = 1;
constexpr int kLastZone = 60;

// The whole metres of a coordinate, its fraction dropped (toward zero).
long long wholeMetres(double metres) {
    if (std::isnan(metres)) {
        return 0;
    }
    return static_cast<long long>(
        std::trunc(std::clamp(metres, -kLargestCoordinate, kLargestCoordinate)));
}

// The hundreds of metres of a coordinate within its 100 km square, as C's (m / 100) % 1000 of
// the whole metres.
long long squareDigits(double metres) {
    return wholeMetres(metres) / kMetresPerDigit % kDigitsPerSquare;
}

std::string threeDigits(long long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%03lld", value);
    return buffer;
}

// C's "%g": six significant digits, trailing zeros dropped.
std::string general(double value) {
    char buffer[32];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

// The low and high grid reference digits of a sheet along one axis: the first whole 100 m
// square on the sheet from the south-west corner, and the square of the north-east corner.
std::string gridRefRange(double low, double high) {
    const long long corner = wholeMetres(low);
    long long first = squareDigits(low);
    if (corner % kMetresPerDigit != 0) {
        first = (first + 1) % kDigitsPerSquare;
    }
    return threeDigits(first) + " .. " + threeDigits(squareDigits(high));
}

// The coordinate of three digits read on a sheet whose south-west corner lies at corner metres.
double coordinateOfDigits(double corner, int digits) {
    const long long whole = wholeMetres(corner);
    const long long hundreds = whole / kMetresPerDigit;
    const long long base = hundreds / kDigitsPerSquare * kDigitsPerSquare;
    const long long cornerDigits = hundreds - base;
    // The corner's own square is on the sheet only when the corner is its south-west corner.
    const bool nextSquare =
        whole % kMetresPerDigit == 0 ? digits < cornerDigits : digits <= cornerDigits;
    return static_cast<double>(kMetresPerDigit * (base + digits) +
                               (nextSquare ? kSquareMetres : 0));
}

int leadingNumber(const std::string& text, std::size_t count) {
    const std::string head = text.substr(0, count);
    int value = 0;
    std::sscanf(head.c_str(), "%d", &value);
    return value;
}

// The lookup's position in latitude and longitude, read in the zone it was computed in.
GeoPoint lookupPosition(const GridRefLookup& lookup) {
    GridProjection own = lookup.projection;
    own.zone = lookup.positionZone;
    return gridToGeo(own, lookup.easting, lookup.northing);
}

}  // namespace

bool GridRefLookup::hasSheet() const {
    return series >= 0 && series < static_cast<int>(catalogue.series.size()) && sheet >= 0 &&
           sheet < static_cast<int>(catalogue.series[series].sheets.size());
}

std::string gridRefText(double easting, double northing) {
    return threeDigits(squareDigits(easting)) + threeDigits(squareDigits(northing));
}

int sheetZone(const MapSheet& sheet) {
    const double centre = (sheet.west + sheet.east) / 2.0;
    const int k = static_cast<int>(centre / -kZoneWidthDegrees);  // toward zero
    if (centre >= 0.0) {
        return std::min(31 - k, kLastZone);
    }
    return std::max(30 - k, kFirstZone);
}

std::string coordinateSystemText(const std::string& datumName, int zone) {
    return datumName + ", Zone " + std::to_string(zone);
}

void findSheetsAt(GridRefLookup& lookup) {
    lookup.candidates.clear();
    const GeoPoint p = lookupPosition(lookup);
    for (int s = 0; s < static_cast<int>(lookup.catalogue.series.size()); ++s) {
        const MapSeries& series = lookup.catalogue.series[s];
        for (int i = 0; i < static_cast<int>(series.sheets.size()); ++i) {
            if (sheetContains(series.sheets[i], p.latitude, p.longitude)) {
                lookup.candidates.push_back({s, i,
                                             series.name + ", " + series.sheets[i].name + ", " +
                                                 lookup.catalogue.areaName(s, i)});
            }
        }
    }
}

bool locateSheetInSeries(GridRefLookup& lookup, int series) {
    lookup.series = series;
    const GeoPoint p = lookupPosition(lookup);
    const std::vector<MapSheet>& sheets = lookup.catalogue.series[series].sheets;
    const int count = static_cast<int>(sheets.size());
    int fallback = -1;
    for (int i = 0; i < count; ++i) {
        if (!sameAreaName(lookup.catalogue.areaName(series, i), lookup.currentAreaText)) {
            continue;
        }
        if (sheetContains(sheets[i], p.latitude, p.longitude)) {
            lookup.sheet = i;
            return true;
        }
        if (fallback < 0) {
            fallback = i;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (sheetContains(sheets[i], p.latitude, p.longitude)) {
            lookup.sheet = i;
            return true;
        }
        if (fallback < 0) {
            fallback = i;
        }
    }
    lookup.sheet = fallback < 0 ? 0 : fallback;
    return false;
}

void describeCurrentSheet(GridRefLookup& lookup) {
    GridRefTexts& t = lookup.texts;
    if (!lookup.hasSheet()) {
        t.coordinateSystem = coordinateSystemText(lookup.datumName, lookup.zone);
        t.latitudeRange = t.longitudeRange = t.eastingRange = t.northingRange = "";
        t.eastingGridRefRange = t.northingGridRefRange = "";
        return;
    }
    const MapSheet& sheet = lookup.currentSheet();
    lookup.zone = sheetZone(sheet);
    lookup.projection.zone = lookup.zone;
    t.coordinateSystem = coordinateSystemText(lookup.datumName, lookup.zone);
    t.latitudeRange = general(sheet.south) + " .. " + general(sheet.north);
    t.longitudeRange = general(sheet.west) + " .. " + general(sheet.east);
    const GridPoint sw = geoToGrid(lookup.projection, sheet.south, sheet.west);
    const GridPoint ne = geoToGrid(lookup.projection, sheet.north, sheet.east);
    t.eastingRange =
        std::to_string(wholeMetres(sw.easting)) + " .. " + std::to_string(wholeMetres(ne.easting));
    t.northingRange = std::to_string(wholeMetres(sw.northing)) + " .. " +
                      std::to_string(wholeMetres(ne.northing));
    t.eastingGridRefRange = gridRefRange(sw.easting, ne.easting);
    t.northingGridRefRange = gridRefRange(sw.northing, ne.northing);
}

Status gridRefToEastNorth(GridRefLookup& lookup, const std::string& text) {
    if (text.size() != 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return Fault{FaultKind::BadField, kGridRefField, kMalformedGridRefMessage};
    }
    if (!lookup.hasSheet()) {
        return Fault{FaultKind::NotFound, kGridRefField, kChooseSheetMessage};
    }
    const int e = std::stoi(text.substr(0, 3));
    const int n = std::stoi(text.substr(3, 3));
    const MapSheet& sheet = lookup.currentSheet();
    const GridPoint sw = geoToGrid(lookup.projection, sheet.south, sheet.west);
    lookup.easting = coordinateOfDigits(sw.easting, e);
    lookup.northing = coordinateOfDigits(sw.northing, n);
    lookup.positionZone = lookup.projection.zone;
    const GeoPoint p = gridToGeo(lookup.projection, lookup.easting, lookup.northing);
    if (p.longitude > sheet.east || p.latitude > sheet.north) {
        return Fault{FaultKind::OutOfRange, kGridRefField, outsideSheetMessage(lookup.texts)};
    }
    return {};
}

std::string outsideSheetMessage(const GridRefTexts& texts) {
    const long long e = (leadingNumber(texts.eastingGridRefRange, 3) + 1) % kDigitsPerSquare;
    const long long n = (leadingNumber(texts.northingGridRefRange, 3) + 1) % kDigitsPerSquare;
    return "Sorry, but this grid ref is outside the selected map sheet.\nPlease use a value "
           "within " +
           texts.eastingGridRefRange + " for the easting part and within " +
           texts.northingGridRefRange + " for the northing part.\ne.g. " + threeDigits(e) +
           threeDigits(n);
}

std::string sheetNotFoundMessage(const std::string& upperCaseSearch) {
    return "Sorry, " + upperCaseSearch + " was not found";
}

}  // namespace korimba
