#pragma once

#include "geodesy/datums.h"

// Datum routing: which chain of transformations moves a position from one datum to another,
// with GDA94 as the hub, and the whole pipeline of one point (grid to geographic, datum, grid).

namespace korimba {

// NTv2 grid shifts between the Australian datums, supplied from outside the core (they read
// grid files). Each returns true and writes the output and sets gridUsed to 1 on success, and
// writes nothing on failure.
class GridShifter {
  public:
    virtual ~GridShifter() = default;
    // AGD66 (and ISG) or AGD84 against GDA94, either way.
    virtual bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                                   DatumId to, int& gridUsed) = 0;
    // GDA94 against GDA2020, either way.
    virtual bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out,
                                       DatumId from, DatumId to, int& gridUsed) = 0;
};

// The constant shift used outside the region of the Australian datums (5.2" and 4.7").
constexpr double kOutsideRegionLatitudeShift = 0.0014444444444444446;
constexpr double kOutsideRegionLongitudeShift = 0.0013055555555555557;

struct DatumTransformResult {
    GeoPoint point;
    bool regular = true;  // false when the outside-region constant shift produced the result
};

// Moves a latitude and longitude (degrees) from one datum to another. gridUsed on entry
// non-zero allows grid shifts through shifter (which may be null); it is cleared at entry and set
// to 1 by any grid shift applied. angParams are the Australian National Grid parameters; epoch is
// a decimal year for the WGS84 steps.
DatumTransformResult transformDatum(double latitude, double longitude, DatumId fromDatum,
                                    DatumId toDatum, const HelmertParams& angParams, double epoch,
                                    int& gridUsed, bool useITRF2008, GridShifter* shifter);

struct ConversionRequest {
    double x = 0.0;  // easting, or longitude in degrees
    double y = 0.0;  // northing, or latitude in degrees
    CoordType inputType = CoordType::EastingNorthing;
    DatumId fromDatum = DatumId::GDA94;
    int zone = 56;  // for the input and the output grid
    CoordType outputType = CoordType::EastingNorthing;
    DatumId toDatum = DatumId::GDA94;
    bool southern = true;
    double epoch = 2000.0;
    int angZone = 8;
    HelmertParams angParams;
    int isgSubZone = 1;
    bool useITRF2008 = false;
};

struct ConversionResult {
    double x = 0.0;  // easting, or longitude in degrees
    double y = 0.0;  // northing, or latitude in degrees
};

// The whole pipeline of one point. useGridShift is the caller's current UseGridShift setting.
ConversionResult convertPoint(const ConversionRequest& request, bool useGridShift,
                              GridShifter* shifter);

}  // namespace korimba
