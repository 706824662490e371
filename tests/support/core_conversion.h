#pragma once

#include "conversion/pipeline.h"

// The core's own conversion of one point through the one pipeline: the reference that the tests
// of the front ends compare their output with.

namespace korimba::testing {

struct CorePoint {
    double x = 0.0;  // easting, or longitude in degrees
    double y = 0.0;  // northing, or latitude in degrees
};

// Converts x and y (easting and northing, or longitude and latitude in degrees) of the input
// type with the settings, grid shifts through shifter when the settings allow them.
inline CorePoint coreConversion(const ConversionSettings& settings, CoordType input,
                                CoordType output, double x, double y,
                                GridShifter* shifter = nullptr) {
    GeoPoint position{y, x};
    if (input == CoordType::EastingNorthing) {
        position = gridToGeo(projectionOf(settings, settings.inputDatum), x, y);
    }
    ConversionPipeline pipeline(shifter, nullptr, GeoidUse::EachLookup,
                                ConversionRequest{output == CoordType::EastingNorthing, false});
    const ConvertedPoint c = pipeline.convert(settings, position, 0.0);
    if (output == CoordType::EastingNorthing) {
        return {c.grid.easting, c.grid.northing};
    }
    return {c.position.longitude, c.position.latitude};
}

}  // namespace korimba::testing
