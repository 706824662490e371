#pragma once

#include "fileconv/gis_files.h"

// GisFiles over GDAL's vector library: the layers and conversions of gis_conversion.h, and GPX
// documents written through GDAL's GPX driver.

namespace korimba {

// The one GisFiles of the process.
GisFiles& gdalGisFiles();

// Writes the document as GPX 1.1 (see GisFiles::writeGpx).
Status writeGpxFile(const std::string& path, const GpxDocument& document);

}  // namespace korimba
