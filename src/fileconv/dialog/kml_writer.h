#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fileconv/gis_files.h"
#include "fileconv/kml_document.h"
#include "platform/platform.h"
#include "settings/settings.h"

// The KML writers of the main window and the grid reference dialog: a point, a polyline and a
// map sheet outline, each written to a file the user names or to a temporary file handed to the
// program associated with KML files (a globe viewer). The main window's save buttons also write
// the point and the polyline as GPX, for a GPS unit or a GIS. Failures are told by message box.

namespace korimba {

constexpr const char* kOpenInViewerQuestion =
    "Would you like to open the output file in Google Earth ?";
constexpr const char* kOpenInViewerCaption = "Open in Google Earth ?";

// The save dialogs of the main window's point and polyline: KML first (the one selected), then
// GPX.
constexpr const char* kKmlOrGpxFileFilter =
    "Google Earth KML files (*.kml)|*.kml|GPX files (*.gpx)|*.gpx||";

// What a GPX save needs besides the path: the GIS files that write GPX (the source is called
// only when a GPX file is written, so that GDAL is loaded then and not before; without a source
// the save dialogs offer KML alone), and the move of positions (degrees, each on the output
// datum it was converted to) to WGS84, in order, as GPX holds them.
struct GpxSaving {
    GisFilesSource gisFiles;
    std::function<std::vector<GpxPoint>(const PolylinePoints&)> toWgs84;
};

// Told when no program could be started for a KML file.
inline std::string noViewerMessage(const std::string& path) {
    return "No program opens KML files on this computer, so " + path +
           " could not be shown. Install a globe viewer such as Google Earth, or open the file "
           "with a program of your choice.";
}

// The UseGridShift and UseITRF2008 settings as they stand now, with the grid shifts to use.
MapSheetDatumOptions mapSheetDatumOptions(const SettingsStore& settings, GridShifter* shifter);

class KmlWriter {
  public:
    explicit KmlWriter(Platform& platform);

    // Numbers the default point names and the temporary point files: 1 at first, one more after
    // each point document written.
    int pointCounter() const { return pointCounter_; }

    // The file name in the platform's temporary folder.
    std::string kmlTempPath(const std::string& fileName);
    // Hands the file to the program associated with its type; tells the user when there is
    // none.
    void openDocument(const std::string& path);

    // Creates the file, asks for the point's name (offering "Point N") and writes the point
    // document (degrees). False when the file could not be created or written (the user was
    // told) or the prompt was cancelled (the file then stays, empty).
    bool writePointKml(const std::string& path, double latitude, double longitude);
    // The point in a numbered temporary file, opened in the viewer.
    void exportPointToViewer(double latitude, double longitude);
    // The point in a file chosen in a save dialog; then offers to open it.
    void savePointKml(double latitude, double longitude);
    // The point in a file chosen in a save dialog that offers KML and GPX. A KML file is written
    // and offered as savePointKml does; a GPX file holds the point, moved to WGS84, as one
    // waypoint named in the same prompt (the same offer "Point N", the same counter), and its
    // creation is told. A cancelled prompt writes no GPX file.
    void savePoint(double latitude, double longitude, const GpxSaving& gpx);

    // The polyline in a file chosen in a save dialog; the path written, or "" when the user
    // cancelled, the file could not be written (the user was told) or there are no vertices.
    std::string writePolylineKml(const PolylinePoints& points);
    // The polyline in a file chosen in a save dialog that offers KML and GPX: a KML file as
    // writePolylineKml writes it, or a GPX file whose one track, named by the file's stem, holds
    // the vertices moved to WGS84 in the order they were added (its creation is told). The path
    // written, or "" as for writePolylineKml.
    std::string savePolyline(const PolylinePoints& points, const GpxSaving& gpx);
    // writePolylineKml, then the file opened in the viewer.
    void exportPolylineToViewer(const PolylinePoints& points);

    // The outline (edges on AGD66) moved to GDA94 and written to the file; false when the file
    // could not be created or written (the user was told).
    bool writeMapSheetKml(const std::string& path, const MapSheetOutline& outline,
                          const MapSheetDatumOptions& datum);
    // The outline in the one temporary map sheet file, opened in the viewer.
    void exportMapSheetToViewer(const MapSheetOutline& outline, const MapSheetDatumOptions& datum);
    // The outline in a file chosen in a save dialog; then offers to open it.
    void saveMapSheetKml(const MapSheetOutline& outline, const MapSheetDatumOptions& datum);

  private:
    std::optional<std::string> askSavePath(const char* suggestedName, const char* extension,
                                           const char* filter = kKmlFileFilter);
    void offerToOpen(const std::string& path);
    // The point's or the polyline's GPX file; false when nothing was written (the user was told,
    // or cancelled the name prompt).
    bool writePointGpx(const std::string& path, double latitude, double longitude,
                       const GpxSaving& gpx);
    bool writePolylineGpx(const std::string& path, const PolylinePoints& points,
                          const GpxSaving& gpx);
    // The GIS files of the saving, or null when they could not be loaded (the user was told).
    GisFiles* gisFilesOf(const GpxSaving& gpx);
    // Writes the document; false when it could not be written (the user was told).
    bool writeGpx(GisFiles& files, const std::string& path, const GpxDocument& document);
    void warn(const std::string& text);

    Platform& platform_;
    int pointCounter_ = 1;
};

}  // namespace korimba
