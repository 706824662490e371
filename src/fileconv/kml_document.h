#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "geodesy/datum_routing.h"
#include "geodesy/datums.h"

// The KML documents Korimba writes for a globe viewer: a single point, a polyline, the placemarks
// of a converted file and the outline of a topographic map sheet. Plain text, one piece after
// another, every line ending in "\n", no indentation. Numbers are written as C's "%f" (six
// decimals), "%.8f" and "%g" (six significant digits) would write them in the "C" locale, whatever
// the locale of the process. Coordinate tuples are longitude, latitude[, altitude] in decimal
// degrees (altitude in metres). Every name and description passes through xmlEscape, so each
// document is well-formed XML in UTF-8.

namespace korimba {

// The namespace name published for KML 2.1; the xmlns of every document's root element.
constexpr const char* KmlNamespace = "http://earth.google.com/kml/2.1";

// The datums a globe viewer reads KML coordinates on without a shift worth showing: WGS84 and the
// datums that stand within a metre or two of it (GDA94, GDA2020, NZGD2000). KML output, and the
// buttons that show a point or a polyline in the viewer, need the output on one of them.
constexpr bool isKmlViewerDatum(DatumId d) {
    return d == DatumId::GDA94 || d == DatumId::GDA2020 || d == DatumId::NZGD2000 ||
           d == DatumId::WGS84;
}

// The save dialogs' filter, and the names of the files written.
constexpr const char* kKmlFileFilter = "Google Earth KML files (*.kml)|*.kml||";
constexpr const char* kSavedPointFileName = "KorimbaPoint.kml";
constexpr const char* kSavedPolylineFileName = "Polyline.kml";
constexpr const char* kMapSheetTempFileName = "Korimba_map_temp.kml";
constexpr const char* kSavedMapSheetFileName = "KorimbaMap.kml";

// "Point 3": the name a point is offered under, by the point counter.
std::string defaultPointName(int pointCounter);
// "Korimba_Point3.kml": the temporary file of a point shown in the viewer.
std::string pointTempFileName(int pointCounter);

// The folder, with "/" appended when it ends in no path separator, followed by the file name;
// an empty folder (one the platform could not tell) gives the file name alone.
std::string kmlTempPath(const std::string& folder, const std::string& fileName);

// The point document: the escaped name, and the position (degrees) as description (latitude
// first) and as coordinates (longitude first).
std::string pointDocument(const std::string& name, double latitude, double longitude);

// The polyline's vertices (degrees) in the order they were added.
using PolylinePoints = std::vector<GeoPoint>;

// The mean latitude and the mean longitude of the vertices; (0, 0) for none.
GeoPoint polylineCentre(const PolylinePoints& points);
// The polyline document: one line string, clamped to the ground, named by its centre.
std::string polylineDocument(const PolylinePoints& points);

// What the map sheet document needs of a sheet: its names, its edges in decimal degrees and the
// zone number as decimal text.
struct MapSheetOutline {
    std::string sheetName;
    std::string areaName;
    double north = 0.0;
    double south = 0.0;
    double east = 0.0;
    double west = 0.0;
    std::string zoneText;
};

// How the outline's AGD66 corners move to GDA94: the UseGridShift and UseITRF2008 settings and
// the grid shifts (null: the seven-parameter formulas only).
struct MapSheetDatumOptions {
    bool useGridShift = false;
    bool useITRF2008 = false;
    GridShifter* shifter = nullptr;
};

// The outline with its edges moved from AGD66 (the datum of the map sheet catalogue) to GDA94:
// the south-west corner, then the north-east corner, through transformDatum without ANG
// parameters at epoch 0.
MapSheetOutline mapSheetOnGda94(const MapSheetOutline& agd66, const MapSheetDatumOptions& options);

// "Sheet, Area\nLatitude range: S .. N\nLongitude range: W .. E\nZone Z": the south, north and
// west edges as "%g", the east edge as "%f".
std::string mapSheetDescription(const MapSheetOutline& outline);
// The map sheet document: the sheet's outline as a closed line string from the south-west
// corner round by north-west, north-east and south-east, with the description above.
std::string mapSheetDocument(const MapSheetOutline& outline);

// The pieces of a converted file's document, written to an output the caller opened: the
// header, one placemark per converted point (escaped name and description, longitude and
// latitude in degrees, the altitude in metres as read from the file), and the footer.
void beginKmlDocument(std::ostream& file);
void writeConversionPlacemark(std::ostream& file, const std::string& name,
                              const std::string& description, double longitude, double latitude);
void writeConversionPlacemark(std::ostream& file, const std::string& name,
                              const std::string& description, double longitude, double latitude,
                              double altitude);
void endKmlDocument(std::ostream& file);

}  // namespace korimba
