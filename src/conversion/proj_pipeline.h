#pragma once

#include <string>

#include "conversion/pipeline.h"
#include "grids/grid_folders.h"

// The route of a conversion written as one PROJ pipeline ("+proj=pipeline +step ..."), for data
// converted in GDAL, PDAL, PostGIS or QGIS rather than here. The pipeline reads the columns that
// korimba-convert reads and writes the columns it writes, in the same order and units: easting
// and northing in metres (yards on the Australian National Grid) for en, latitude then
// longitude in decimal degrees for dd.
//
// What it reproduces: the route inside the region of the Australian datums (south of the
// equator, 0 to 180 degrees east, and not south of 30 and east of 160 degrees, where the
// Australian datums are taken for the New Zealand ones), and the New Zealand pair. Redfearn's
// series become PROJ's exact Transverse Mercator, which agrees within a fraction of a
// millimetre inside the zone. The positions are converted at zero ellipsoidal height, as here:
// a third coordinate passes through unchanged.
//
// What it refuses, saying why: degrees-minutes(-seconds) text, heights that the conversion
// changes (AUSGeoid, or the GDA94-GDA2020 height change), pairs without a transformation (a New
// Zealand datum with an Australian one), grid shifts whose grid file is missing (the conversion
// would take the formulas instead), and grid files with a double quote in their path.
//
// Outside the region, korimba-convert applies its constant shift (or nothing), and in the New
// Zealand corner it converts the Australian datums as the New Zealand ones; points outside an
// NTv2 grid's cover, which it converts by the formulas, fail in PROJ's hgridshift.

namespace korimba {

struct ProjPipeline {
    std::string text;     // the pipeline, empty when refused
    std::string refusal;  // why there is none, empty when text is given
    bool ok() const { return refusal.empty(); }
};

// The pipeline of a conversion with the settings from input to output coordinates (only
// EastingNorthing and DecimalDegrees). Each NTv2 grid file is taken from the first of the
// folders that holds it, as the conversion takes it; the pipeline names it by absolute path.
ProjPipeline projPipelineFor(const ConversionSettings& settings, CoordType input, CoordType output,
                             const GridFolders& gridFolders);

}  // namespace korimba
