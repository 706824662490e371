#include "fileconv/dialog/kml_writer.h"

#include <filesystem>
#include <fstream>
#include <utility>

#include "fileconv/dialog/enter_point_name_dlg.h"
#include "fileconv/file_conversion.h"

namespace korimba {

namespace {

constexpr const char* kApplicationTitle = "Korimba";

bool isGpxPath(const std::string& path) {
    return gisDriverOfPath(path) == "GPX";
}

// A document file: created (or truncated) first, written in one piece later. Either step that
// fails tells the user, with the path, and the document counts as not written.
class DocumentFile {
  public:
    DocumentFile(Platform& platform, std::string path)
        : platform_(platform), path_(std::move(path)) {}

    bool create() {
        // Binary, so that every line ends in "\n" alone on every system.
        out_.open(path_, std::ios::out | std::ios::binary | std::ios::trunc);
        return out_.is_open() || fail("Could not create ");
    }

    // Writes the text and closes the file; a full disk shows when the buffer is flushed.
    bool write(const std::string& text) {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        out_.close();
        return !out_.fail() || fail("Could not write ");
    }

    void close() { out_.close(); }

  private:
    bool fail(const char* what) {
        platform_.messageBox(what + path_, kApplicationTitle, MessageButtons::Ok,
                             MessageIcon::Warning);
        return false;
    }

    Platform& platform_;
    std::string path_;
    std::ofstream out_;
};

}  // namespace

MapSheetDatumOptions mapSheetDatumOptions(const SettingsStore& settings, GridShifter* shifter) {
    MapSheetDatumOptions o;
    o.useGridShift = settings.getFlag(settings::kUseGridShift);
    o.useITRF2008 = settings.getFlag(settings::kUseITRF2008);
    o.shifter = shifter;
    return o;
}

KmlWriter::KmlWriter(Platform& platform) : platform_(platform) {}

std::string KmlWriter::kmlTempPath(const std::string& fileName) {
    return korimba::kmlTempPath(platform_.temporaryFolder(), fileName);
}

void KmlWriter::openDocument(const std::string& path) {
    if (!platform_.openDocument(path)) {
        platform_.messageBox(noViewerMessage(path), kApplicationTitle, MessageButtons::Ok,
                             MessageIcon::Warning);
    }
}

bool KmlWriter::writePointKml(const std::string& path, double latitude, double longitude) {
    DocumentFile file(platform_, path);
    if (!file.create()) {
        return false;
    }
    CEnterPointNameDlg prompt(platform_, defaultPointName(pointCounter_));
    if (prompt.doModal() != IDOK) {
        file.close();
        return false;
    }
    if (!file.write(pointDocument(prompt.name(), latitude, longitude))) {
        return false;
    }
    ++pointCounter_;
    return true;
}

void KmlWriter::exportPointToViewer(double latitude, double longitude) {
    const std::string path = kmlTempPath(pointTempFileName(pointCounter_));
    if (writePointKml(path, latitude, longitude)) {
        openDocument(path);
    }
}

void KmlWriter::savePointKml(double latitude, double longitude) {
    savePoint(latitude, longitude, GpxSaving{});  // without GIS files, KML alone
}

void KmlWriter::savePoint(double latitude, double longitude, const GpxSaving& gpx) {
    const bool offersGpx = static_cast<bool>(gpx.gisFiles);
    const std::optional<std::string> path =
        askSavePath(kSavedPointFileName, "kml", offersGpx ? kKmlOrGpxFileFilter : kKmlFileFilter);
    if (!path) {
        return;
    }
    if (!offersGpx || !isGpxPath(*path)) {
        if (writePointKml(*path, latitude, longitude)) {
            offerToOpen(*path);
        }
        return;
    }
    // A GPX file is for a GPS unit or a GIS, not the globe viewer the question names: its
    // creation is told instead.
    if (writePointGpx(*path, latitude, longitude, gpx)) {
        platform_.messageBox(*path + " has been created", kApplicationTitle, MessageButtons::Ok,
                             MessageIcon::Information);
    }
}

std::string KmlWriter::savePolyline(const PolylinePoints& points, const GpxSaving& gpx) {
    if (points.empty()) {
        return {};
    }
    const bool offersGpx = static_cast<bool>(gpx.gisFiles);
    const std::optional<std::string> path = askSavePath(
        kSavedPolylineFileName, "KML", offersGpx ? kKmlOrGpxFileFilter : kKmlFileFilter);
    if (!path) {
        return {};
    }
    if (!offersGpx || !isGpxPath(*path)) {
        DocumentFile file(platform_, *path);
        return file.create() && file.write(polylineDocument(points)) ? *path : std::string();
    }
    if (!writePolylineGpx(*path, points, gpx)) {
        return {};
    }
    platform_.messageBox(*path + " has been created", kApplicationTitle, MessageButtons::Ok,
                         MessageIcon::Information);
    return *path;
}

bool KmlWriter::writePointGpx(const std::string& path, double latitude, double longitude,
                              const GpxSaving& gpx) {
    // GDAL is loaded before the name is asked for, so that a missing module is told before the
    // user names a point that cannot be saved.
    GisFiles* files = gisFilesOf(gpx);
    if (files == nullptr) {
        return false;
    }
    CEnterPointNameDlg prompt(platform_, defaultPointName(pointCounter_));
    if (prompt.doModal() != IDOK) {
        return false;
    }
    GpxDocument document;
    document.waypoints.push_back({prompt.name(), gpx.toWgs84({{latitude, longitude}}).front()});
    if (!writeGpx(*files, path, document)) {
        return false;
    }
    ++pointCounter_;
    return true;
}

bool KmlWriter::writePolylineGpx(const std::string& path, const PolylinePoints& points,
                                 const GpxSaving& gpx) {
    GisFiles* files = gisFilesOf(gpx);
    if (files == nullptr) {
        return false;
    }
    GpxDocument document;
    document.tracks.push_back({std::filesystem::path(path).stem().string(), gpx.toWgs84(points)});
    return writeGpx(*files, path, document);
}

GisFiles* KmlWriter::gisFilesOf(const GpxSaving& gpx) {
    Outcome<GisFiles*> files = gpx.gisFiles();
    if (!files) {
        warn(files.fault().message);
        return nullptr;
    }
    return *files;
}

bool KmlWriter::writeGpx(GisFiles& files, const std::string& path, const GpxDocument& document) {
    const Status written = files.writeGpx(path, document);
    if (!written) {
        warn(written.fault().message);
        return false;
    }
    return true;
}

void KmlWriter::warn(const std::string& text) {
    platform_.messageBox(text, kApplicationTitle, MessageButtons::Ok, MessageIcon::Warning);
}

std::string KmlWriter::writePolylineKml(const PolylinePoints& points) {
    return savePolyline(points, GpxSaving{});  // without GIS files, KML alone
}

void KmlWriter::exportPolylineToViewer(const PolylinePoints& points) {
    const std::string path = writePolylineKml(points);
    if (!path.empty()) {
        openDocument(path);
    }
}

bool KmlWriter::writeMapSheetKml(const std::string& path, const MapSheetOutline& outline,
                                 const MapSheetDatumOptions& datum) {
    const std::string document = mapSheetDocument(mapSheetOnGda94(outline, datum));
    DocumentFile file(platform_, path);
    return file.create() && file.write(document);
}

void KmlWriter::exportMapSheetToViewer(const MapSheetOutline& outline,
                                       const MapSheetDatumOptions& datum) {
    const std::string path = kmlTempPath(kMapSheetTempFileName);
    if (writeMapSheetKml(path, outline, datum)) {
        openDocument(path);
    }
}

void KmlWriter::saveMapSheetKml(const MapSheetOutline& outline, const MapSheetDatumOptions& datum) {
    const std::optional<std::string> path = askSavePath(kSavedMapSheetFileName, "kml");
    if (path && writeMapSheetKml(*path, outline, datum)) {
        offerToOpen(*path);
    }
}

std::optional<std::string> KmlWriter::askSavePath(const char* suggestedName, const char* extension,
                                                  const char* filter) {
    FileDialogRequest request;
    request.filter = filter;
    request.defaultExtension = extension;
    request.suggestedName = suggestedName;
    request.overwritePrompt = true;
    return platform_.saveFileName(request);
}

void KmlWriter::offerToOpen(const std::string& path) {
    if (platform_.messageBox(kOpenInViewerQuestion, kOpenInViewerCaption, MessageButtons::YesNo,
                             MessageIcon::Question) == IDYES) {
        openDocument(path);
    }
}

}  // namespace korimba
