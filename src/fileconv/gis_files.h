#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/pipeline.h"
#include "fileconv/file_conversion.h"
#include "text/outcome.h"

// GIS vector files as a program sees them without GDAL: the coordinate systems and layers of a
// GIS file, the output and its outcome, the GPX document of a point or a polyline, and GisFiles,
// the conversions themselves. GisFiles is implemented by the gisfiles library over GDAL's vector
// library; programs reach it through the module that holds GDAL (korimba-gis.so), loaded only
// when a GIS file is first used, so that no other run pays for loading GDAL and its dependencies.

namespace korimba {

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
    // Every feature is written and the driver finishes the output (a GeoPackage builds its
    // spatial index then, seconds for a large layer): told at once and then about every tenth
    // of a second until it is done. False discards the output once the driver is done with it,
    // as a Cancel; a finishing driver cannot be stopped midway.
    virtual bool finishing(std::int64_t features) { return progress(features); }
};

// Often enough for a window to answer its user (and a Cancel) within a tenth of a second at the
// slowest drivers' tens of thousands of features a second.
constexpr std::int64_t kGisProgressInterval = 4096;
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

// A point of a GPX document, in WGS84 degrees.
struct GpxPoint {
    double latitude = 0;
    double longitude = 0;
};

// A GPX document: waypoints, each with its name, and tracks of one segment each.
struct GpxWaypoint {
    std::string name;
    GpxPoint position;
};
struct GpxTrack {
    std::string name;
    std::vector<GpxPoint> points;
};
struct GpxDocument {
    std::vector<GpxWaypoint> waypoints;
    std::vector<GpxTrack> tracks;
};

// The GIS files of a program, over GDAL.
class GisFiles {
  public:
    virtual ~GisFiles() = default;

    // The layers of a GIS file with the coordinate system of each: the file's own, whatever its
    // datum, or for a layer without one the fallback (crsFromFile false). Faults as
    // GisInput::open in gisfiles/gis_conversion.h: a file that cannot be read, a system Korimba
    // does not convert. The caller compares the layers' datums with what it converts from.
    virtual Outcome<std::vector<GisLayerPlan>> layers(const std::string& path,
                                                      const std::optional<GisCrs>& fallback) = 0;
    // Opens the input and converts every layer of it into output, as convertGisFile in
    // gisfiles/gis_conversion.h does (a fault of the input in the status): a fallback given
    // must be on the datum of every layer that has a system of its own.
    virtual GisConversionOutcome convert(const std::string& inputPath,
                                         const std::optional<GisCrs>& fallback,
                                         const ConversionSettings& settings,
                                         const GisOutput& output, GisConversionHost& host,
                                         GridShifter* shifter, GeoidGrids* geoid) = 0;
    // Writes the document as a GPX 1.1 file: the waypoints as wpt, the tracks as trk. The file
    // is written under a temporary name beside it and moved into place when complete; after a
    // failure (its fault names the path) an existing file stays as it was.
    virtual Status writeGpx(const std::string& path, const GpxDocument& document) = 0;
};

// How a program reaches its GisFiles: loaded at the first call.
using GisFilesSource = std::function<Outcome<GisFiles*>()>;

// The module that holds GDAL, loaded once for the process from programFolder (a build folder
// holds it beside the programs) or else from the library folder of an installed program
// (KORIMBA_GIS_MODULE_RELATIVE, relative to programFolder). The fault, when it cannot be loaded
// (UnreadableFile), says why: "GIS files are converted through GDAL, and its module could not be
// loaded: ...". The module stays loaded to the end of the process, as GDAL keeps state until
// exit.
Outcome<void*> loadGisModule(const std::string& programFolder);

// The module's symbol of that name, or a fault that names it.
Outcome<void*> gisModuleSymbol(const std::string& programFolder, const char* name);

// The GisFiles of the module (its entry point korimba_gis_files).
Outcome<GisFiles*> gisFilesOfModule(const std::string& programFolder);

}  // namespace korimba
