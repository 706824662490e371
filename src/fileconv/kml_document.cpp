/*
 * Builds KML documents as plain strings by joining fixed tag fragments with formatted numbers.
 * Point, polyline and map sheet documents are each returned whole, while a converted file's
 * document is streamed in pieces: beginKmlDocument, then the placemarks, then endKmlDocument, an
 * order left to the caller. No state is kept between calls, so nothing checks that order or the
 * stream's state. Text from callers is escaped just before it joins the markup, and coordinate
 * tuples put longitude before latitude.
 */
#include "fileconv/kml_document.h"

#include <charconv>

#include "conversion/point_text.h"
#include "fileconv/xml_text.h"

namespace korimba {

namespace {

// C's "%f" and "%.8f" of the binary value, as every coordinate the program writes to a file.
std::string f6(double value) {
    return numberText(value, 6, TextRounding::BinaryFixed);
}
std::string f8(double value) {
    return numberText(value, 8, TextRounding::BinaryFixed);
}

// C's "%g": six significant digits, fixed or exponent notation, trailing zeros dropped.
std::string g6(double value) {
    // The longest result, such as "-1.23457e-308", takes 13 characters, so the buffer cannot run
    // out and the error code needs no check. to_chars writes no terminating null; the string's end
    // comes from r.ptr.
    char buffer[32];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, r.ptr);
}

std::string header() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"") + KmlNamespace +
           "\">\n<Document>\n";
}

// The polyline document keeps the document tag on the line of the root element.
std::string polylineHeader() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"") + KmlNamespace +
           "\"><Document>\n";
}

// Closes both elements that header() and polylineHeader() leave open.
constexpr const char* kFooter = "</Document></kml>\n";

// Leaves the coordinates element open for the tuples. The caller has already opened the Placemark
// and LineString, and kLineStringEnd closes all three.
constexpr const char* kLineStringPreamble =
    "<extrude>0</extrude>\n"
    "<tessellate>1</tessellate>\n"
    "<altitudeMode>clampToGround</altitudeMode>\n"
    "<coordinates>\n";

constexpr const char* kLineStringEnd = "</coordinates></LineString></Placemark>\n";

// Inserts its arguments as they are, so callers must pass a name and description that are already
// escaped.
std::string pointPlacemark(const std::string& name, const std::string& description,
                           const std::string& coordinates) {
    return "<Placemark><name>" + name + "</name><description>" + description +
           "</description><Point><coordinates>" + coordinates +
           "</coordinates></Point></Placemark>\n";
}

}  // namespace

std::string defaultPointName(int pointCounter) {
    return "Point " + std::to_string(pointCounter);
}

std::string pointTempFileName(int pointCounter) {
    return "Korimba_Point" + std::to_string(pointCounter) + ".kml";
}

std::string kmlTempPath(const std::string& folder, const std::string& fileName) {
    // The empty test must come first, since back() on an empty string is undefined. "/tmp" gains a
    // "/", "/tmp/" does not.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') {
        return folder + fileName;
    }
    return folder + '/' + fileName;
}

std::string pointDocument(const std::string& name, double latitude, double longitude) {
    return header() +
           pointPlacemark(xmlEscape(name), f6(latitude) + ',' + f6(longitude),
                          f6(longitude) + ',' + f6(latitude)) +
           kFooter;
}

GeoPoint polylineCentre(const PolylinePoints& points) {
    // Without this return, no vertices would mean dividing zero by zero below.
    if (points.empty()) {
        return {};
    }
    double latitudes = 0.0;
    double longitudes = 0.0;
    for (const GeoPoint& p : points) {
        latitudes += p.latitude;
        longitudes += p.longitude;
    }
    // Each vertex weighs the same, whatever the segment lengths: (-33, 151) and (-35, 149) give
    // (-34, 150). A repeated vertex counts twice.
    const double n = static_cast<double>(points.size());
    return {latitudes / n, longitudes / n};
}

std::string polylineDocument(const PolylinePoints& points) {
    const GeoPoint centre = polylineCentre(points);
    std::string out = polylineHeader();
    out += "<Placemark>\n";
    out += "<name>Centre = " + f6(centre.latitude) + ',' + f6(centre.longitude) + "</name>\n";
    out += "<LineString>\n";
    out += kLineStringPreamble;
    for (const GeoPoint& p : points) {
        out += f6(p.longitude) + ',' + f6(p.latitude) + ",0.000000\n";
    }
    out += kLineStringEnd;
    out += kFooter;
    return out;
}

MapSheetOutline mapSheetOnGda94(const MapSheetOutline& agd66, const MapSheetDatumOptions& options) {
    TransformOptions o;
    o.angParams = HelmertParams{};
    o.epoch = 0.0;
    o.itrf = options.useITRF2008 ? ItrfSet::Itrf2008 : ItrfSet::Itrf2000;
    o.allowGridShift = options.useGridShift;
    o.shifter = options.shifter;
    // Just two opposite corners are transformed. Their four values become the new edges, so the
    // outline remains a rectangle in latitude and longitude.
    const GeoPoint southWest =
        transformDatum({agd66.south, agd66.west}, DatumId::AGD66, DatumId::GDA94, o).point;
    const GeoPoint northEast =
        transformDatum({agd66.north, agd66.east}, DatumId::AGD66, DatumId::GDA94, o).point;
    // Copied whole first, so that the sheet name, area name and zone text carry over unchanged.
    MapSheetOutline out = agd66;
    out.south = southWest.latitude;
    out.west = southWest.longitude;
    out.north = northEast.latitude;
    out.east = northEast.longitude;
    return out;
}

// Returns unescaped text; mapSheetDocument escapes the finished string once, and escaping the
// names here too would double it.
std::string mapSheetDescription(const MapSheetOutline& outline) {
    return outline.sheetName + ", " + outline.areaName + "\nLatitude range: " + g6(outline.south) +
           " .. " + g6(outline.north) + "\nLongitude range: " + g6(outline.west) + " .. " +
           f6(outline.east) + "\nZone " + outline.zoneText;
}

std::string mapSheetDocument(const MapSheetOutline& outline) {
    std::string out = header();
    out += "<Placemark>\n<name>" + xmlEscape(outline.sheetName) + "</name>\n<description>" +
           xmlEscape(mapSheetDescription(outline)) + "</description>\n<LineString>\n";
    out += kLineStringPreamble;
    // The south-west corner stands first and last, because the line string closes only if its
    // starting point is repeated.
    const GeoPoint corners[] = {{outline.south, outline.west},
                                {outline.north, outline.west},
                                {outline.north, outline.east},
                                {outline.south, outline.east},
                                {outline.south, outline.west}};
    for (const GeoPoint& c : corners) {
        out += f8(c.longitude) + ',' + f8(c.latitude) + ',' + f6(0.0) + '\n';
    }
    out += kLineStringEnd;
    out += kFooter;
    return out;
}

void beginKmlDocument(std::ostream& file) {
    file << header();
}

// Takes longitude before latitude, the reverse of pointDocument; both are doubles, so the compiler
// won't catch a swap.
void writeConversionPlacemark(std::ostream& file, const std::string& name,
                              const std::string& description, double longitude, double latitude) {
    file << pointPlacemark(xmlEscape(name), xmlEscape(description),
                           f6(longitude) + ',' + f6(latitude));
}

void writeConversionPlacemark(std::ostream& file, const std::string& name,
                              const std::string& description, double longitude, double latitude,
                              double altitude) {
    file << pointPlacemark(xmlEscape(name), xmlEscape(description),
                           f6(longitude) + ',' + f6(latitude) + ',' + f6(altitude));
}

void endKmlDocument(std::ostream& file) {
    file << kFooter;
}

}  // namespace korimba
