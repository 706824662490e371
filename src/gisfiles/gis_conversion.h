#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/pipeline.h"
#include "fileconv/file_conversion.h"
#include "fileconv/gis_files.h"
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
// fileconv/file_conversion.h, and the plain types of a GIS conversion in fileconv/gis_files.h:
// a program tells GIS files apart and talks to this library without GDAL.

class GisInput {
  public:
    // Opens a GIS file by the OGR driver of its extension and finds the coordinate system of
    // every layer: the file's own, when it is one Korimba converts, or, for a layer without one,
    // the fallback (--from, --in and --zone). Faults: MissingFile or UnreadableFile (the path
    // the subject), DamagedFile for a file the driver cannot read, BadOption for a layer whose
    // system Korimba does not convert (named in the message), a layer without a system and no
    // fallback, or, with FallbackUse::MustAgree, a fallback whose datum contradicts the file's.
    enum class FallbackUse {
        MustAgree,    // the fallback's datum is the file's (--from names the file's datum)
        WhereMissing  // the fallback only for layers without a system; the caller compares
    };
    static Outcome<GisInput> open(const std::string& path, const std::optional<GisCrs>& fallback,
                                  FallbackUse use = FallbackUse::MustAgree);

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
