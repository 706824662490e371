/*
 * Implements the GIS interface on GDAL, so that callers holding a GisFiles reference need no GDAL
 * types. Listing and converting both open a GisInput first and pass its fault on when that fails;
 * conversion then hands the open input to convertGisFile. GPX documents take another path: they
 * are written to a temporary name beside the target and renamed over it once the dataset has
 * closed without an error.
 */
#include "gisfiles/gis_files_gdal.h"

#include <unistd.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "gisfiles/checked_files.h"
#include "gisfiles/gdal_handles.h"
#include "gisfiles/gis_conversion.h"

namespace korimba {

namespace {

class GdalGisFiles final : public GisFiles {
  public:
    // Opens with WhereMissing, so a fallback whose datum differs from the file's is no fault here
    // and the caller can compare the two. The plans are copied out, because the input ends with
    // this call.
    Outcome<std::vector<GisLayerPlan>> layers(const std::string& path,
                                              const std::optional<GisCrs>& fallback) override {
        Outcome<GisInput> input =
            GisInput::open(path, fallback, GisInput::FallbackUse::WhereMissing);
        if (!input) {
            return input.fault();
        }
        return input->layers();
    }

    // Opens the input again rather than reusing one from layers(), now under the default
    // MustAgree: a fallback that layers() accepted can be refused here. An open fault travels in
    // the outcome's status.
    GisConversionOutcome convert(const std::string& inputPath,
                                 const std::optional<GisCrs>& fallback,
                                 const ConversionSettings& settings, const GisOutput& output,
                                 GisConversionHost& host, GridShifter* shifter,
                                 GeoidGrids* geoid) override {
        Outcome<GisInput> input = GisInput::open(inputPath, fallback);
        if (!input) {
            GisConversionOutcome failed;
            failed.status = input.fault();
            return failed;
        }
        return convertGisFile(*input, settings, output, host, shifter, geoid);
    }

    Status writeGpx(const std::string& path, const GpxDocument& document) override {
        return writeGpxFile(path, document);
    }
};

// Keeps the temporary file in the target's own folder, since rename cannot cross file systems. For
// "out/a.gpx" in process 41 the first name is "out/.a.gpx.41-0.tmp"; a path without a slash gets
// "./" in front. The process id separates processes, the atomic counter separates threads and
// repeated calls.
std::string temporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "/." + name + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
}

// Writes the document into a new file at path; the first failure's text, or "" when written.
std::string writeGpxDataset(const std::string& path, const GpxDocument& document) {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPX");
    if (driver == nullptr) {
        return "GDAL has no GPX driver";
    }
    GdalMessages error;
    // GDAL's GPX writer goes on after a failed write: its handles count the failures.
    const std::uint64_t failuresBefore = checkedWriteFailures();
    DatasetHolder dataset(
        driver->Create(checkedGdalPath(path).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!dataset) {
        return error.error().empty() ? "it could not be created" : error.error();
    }
    OGRSpatialReference wgs84;
    wgs84.SetWellKnownGeogCS("WGS84");
    // GDAL 3 would otherwise take latitude as the first axis of WGS84; the points below are built
    // as x = longitude, y = latitude.
    wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    // Waypoints must come before tracks, as GPX fixes that order and the driver writes features as
    // they arrive.
    if (!document.waypoints.empty()) {
        OGRLayer* layer = dataset->CreateLayer("waypoints", &wgs84, wkbPoint, nullptr);
        if (layer == nullptr) {
            return error.error().empty() ? "its waypoints cannot be written" : error.error();
        }
        for (const GpxWaypoint& w : document.waypoints) {
            FeatureHolder feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
            feature->SetField("name", w.name.c_str());
            feature->SetGeometryDirectly(new OGRPoint(w.position.longitude, w.position.latitude));
            if (layer->CreateFeature(feature.get()) != OGRERR_NONE) {
                return error.error().empty() ? "a waypoint could not be written" : error.error();
            }
        }
    }
    if (!document.tracks.empty()) {
        // The geometry type makes these tracks: the driver writes plain line strings as routes.
        // Each track therefore becomes a multi-line with a single segment.
        OGRLayer* layer = dataset->CreateLayer("tracks", &wgs84, wkbMultiLineString, nullptr);
        if (layer == nullptr) {
            return error.error().empty() ? "its track cannot be written" : error.error();
        }
        for (const GpxTrack& t : document.tracks) {
            auto segment = std::make_unique<OGRLineString>();
            for (const GpxPoint& p : t.points) {
                segment->addPoint(p.longitude, p.latitude);
            }
            auto track = std::make_unique<OGRMultiLineString>();
            // The Directly calls take ownership, hence the release().
            track->addGeometryDirectly(segment.release());
            FeatureHolder feature(OGRFeature::CreateFeature(layer->GetLayerDefn()));
            feature->SetField("name", t.name.c_str());
            feature->SetGeometryDirectly(track.release());
            if (layer->CreateFeature(feature.get()) != OGRERR_NONE) {
                return error.error().empty() ? "a track could not be written" : error.error();
            }
        }
    }
    // The GPX driver writes the end of the document when the dataset closes.
    dataset.reset();
    // Checked only after the close, which can itself fail to write. A message from GDAL takes
    // precedence over the failure count.
    if (error.error().empty() && checkedWriteFailures() != failuresBefore) {
        return "cannot be written in full (is the disk full?)";
    }
    return error.error();
}

}  // namespace

GisFiles& gdalGisFiles() {
    static GdalGisFiles files;
    return files;
}

// Registers the drivers before the GPX one is looked up. An existing file at path is replaced only
// by the rename, so a failure before it leaves that file as it was.
Status writeGpxFile(const std::string& path, const GpxDocument& document) {
    GDALAllRegister();
    const std::string temporary = temporaryNameBeside(path);
    std::string why = writeGpxDataset(temporary, document);
    if (why.empty() && ::rename(temporary.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
    }
    // By now the dataset is closed on every path, so the temporary file can be removed.
    if (!why.empty()) {
        ::unlink(temporary.c_str());
        return Fault{FaultKind::UnreadableFile, path, path + ": " + why};
    }
    return {};
}

}  // namespace korimba
