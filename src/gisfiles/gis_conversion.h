#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/pipeline.h"
#include "fileconv/file_conversion.h"
#include "text/outcome.h"

// GIS vector files through GDAL's vector library (OGR): GeoPackage, ESRI Shapefile, GeoJSON,
// FlatGeobuf and GPX, or any OGR driver named for the output. Every layer of the input is
// written to the output with its name, its fields and their types; every vertex of every
// geometry (points, lines, polygons, multi-geometries, curves) is converted through the one
// conversion pipeline, the Z of a geometry as its height when the conversion has heights. The
// input's coordinate system is taken from each layer (by its EPSG code, or by its datum and
// projection parameters); the output layers carry the output's coordinate system, by its EPSG
// code where it has one. No platform, no Qt.

namespace korimba {

// gisDriverOfPath and isGisPath, the GIS files by their extension, are in
// fileconv/file_conversion.h: a program tells them apart without GDAL.

// A coordinate system Korimba converts: a datum, geographic (longitude and latitude in degrees)
// or its grid in a zone and hemisphere (eastings and northings in grid units).
struct GisCrs {
    DatumId datum = DatumId::GDA94;
    bool geographic = true;
    int zone = 56;
    Hemisphere hemisphere = Hemisphere::Southern;
};

// One layer of an input, as its coordinate system was found.
struct GisLayerPlan {
    std::string name;
    std::string
        geometryType;  // OGR's name of the layer's geometry type ("Point", "3D Line String")
    std::int64_t features = -1;  // -1 when the driver cannot count them without reading them all
    bool hasGeometry = true;     // false for a table of attributes only (it is copied as it is)
    GisCrs crs;
    std::string crsName;      // the file's name of its coordinate system; empty when it has none
    int epsg = 0;             // the EPSG code the layer's system was matched to; 0 for none
    bool crsFromFile = true;  // false when the file has none and the fallback was taken
};

class GisInput {
  public:
    // Opens a GIS file by the OGR driver of its extension and finds the coordinate system of
    // every layer: the file's own, when it is one Korimba converts, or, for a layer without one,
    // the fallback (--from, --in and --zone). Faults: MissingFile or UnreadableFile (the path
    // the subject), DamagedFile for a file the driver cannot read, BadOption for a layer whose
    // system Korimba does not convert (named in the message), a layer without a system and no
    // fallback, or a fallback whose datum contradicts the file's.
    static Outcome<GisInput> open(const std::string& path, const std::optional<GisCrs>& fallback);

    GisInput(GisInput&&) noexcept;
    GisInput& operator=(GisInput&&) noexcept;
    ~GisInput();

    const std::string& path() const { return path_; }
    const std::string& driver() const { return driver_; }
    const std::vector<GisLayerPlan>& layers() const { return layers_; }
    void* dataset() const { return dataset_; }  // GDALDatasetH

  private:
    GisInput() = default;
    std::string path_;
    std::string driver_;
    std::vector<GisLayerPlan> layers_;
    void* dataset_ = nullptr;
};

// Where and how the output is written.
struct GisOutput {
    std::string path;
    std::string driver;      // an OGR driver name; empty for the driver of the path's extension
    bool geographic = true;  // longitude and latitude, else eastings and northings
    // The zone and hemisphere of a grid output for a geographic layer (a grid layer keeps its
    // own zone).
    int zone = 56;
    Hemisphere hemisphere = Hemisphere::Southern;
};

// A feature whose coordinates could not be converted: the check that failed and its two values
// (easting and northing, or latitude and longitude); it is written as read.
struct GisFeatureFault {
    std::string layer;
    std::int64_t fid = 0;
    InvalidCoordinates found;  // its lineNumber is unused
};

class GisConversionHost {
  public:
    virtual ~GisConversionHost() = default;
    virtual void featureNotConverted(const GisFeatureFault& fault) = 0;
    // The height of a 3D feature could not be converted (no geoid value there, or no geoid
    // file): its vertices keep the heights as read.
    virtual void heightNotConverted(const std::string& layer, std::int64_t fid) = 0;
    // A warning of GDAL's about the output (a field name shortened, a type it cannot hold) or
    // a note about the output's coordinate system; each text once.
    virtual void tell(const std::string& message) = 0;
    // The temporary folder the output is written in, before it is created, and "" once it is
    // gone: a program ending on a signal removes what it holds (see gisTemporaryFiles).
    virtual void temporaryOutput(const std::string& /*folder*/) {}
    // Features converted so far, about every kGisProgressInterval features; false stops the
    // conversion (a Cancel), which then leaves nothing of the output.
    virtual bool progress(std::int64_t /*features*/) { return true; }
};

constexpr std::int64_t kGisProgressInterval = 65536;
// Features written to an output per transaction (GeoPackage and any driver with transactions).
constexpr std::int64_t kGisFeaturesPerTransaction = 100000;

struct GisConversionOutcome {
    Status status;  // the fault when the output could not be written: nothing is left of it
    std::int64_t features = 0;      // features written
    std::int64_t notConverted = 0;  // written as read
    std::int64_t heightsKept = 0;   // written with the heights as read
    // Stopped through progress: nothing was written, an existing output stays as it was.
    bool cancelled = false;
};

// Converts every layer of the input into output. settings give the output datum, the epoch, the
// route options and the heights; each layer's system replaces the input datum, zone and
// hemisphere. Refused before anything is written: an output that is the input (SameFile), an
// unknown driver, a GPX output on another system than WGS84 geographic (which GPX requires), and
// more than one layer for a driver that writes one layer a file (BadOption, its subject the
// output). The output is written in a temporary folder beside it and moved into place when every
// layer is written; after a failure nothing of it is left and an existing output stays as it
// was.
GisConversionOutcome convertGisFile(const GisInput& input, const ConversionSettings& settings,
                                    const GisOutput& output, GisConversionHost& host,
                                    GridShifter* shifter, GeoidGrids* geoid);

// The names a driver may leave in the temporary folder for an output's file name (the file
// itself, a shapefile's .shx, .dbf, .prj, .cpg and .qix, a GeoPackage's journals), for a signal
// handler that removes them without reading the folder.
std::vector<std::string> gisTemporaryFiles(const std::string& outputName);

}  // namespace korimba
