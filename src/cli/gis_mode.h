#pragma once

#include <cstdio>

#include "cli/converter.h"
#include "grids/grid_folders.h"
#include "text/message_sink.h"

// korimba-convert --file with GIS files (gisfiles/gis_conversion.h): the input opened and the
// coordinate system of each layer found, the session opened for the datums of its layers, and
// the conversion run with what goes wrong told on standard error. Built into the module
// korimba-gis.so with GDAL, which korimba-convert loads only for a GIS file (runGisFileModule in
// file_mode.h), so that no other run pays for loading GDAL.

namespace korimba::cli {

// Converts a GIS file: what goes wrong is told on err, each feature that cannot be converted
// with its layer and feature id; with progress, the features converted so far. Returns the exit
// status of a file conversion (kExitConverted, kExitInvalidLines for features written as read
// or with their heights as read, kExitBadOptions for a coordinate system Korimba does not
// convert or an unsuitable output, kExitFileFailed for a file that cannot be read or written).
int runGisFile(const Options& options, double todayEpoch, const GridFolders& folders,
               MessageSink messages, std::FILE* err, bool progress);

}  // namespace korimba::cli
