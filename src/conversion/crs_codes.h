#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/datums.h"

// The coordinate systems of the EPSG dataset that Korimba converts, each as a datum, a coordinate
// type and a zone: the geographic systems of the datums, the AMG grids of AGD66 and AGD84, the MGA
// grids of GDA94 and GDA2020, NZTM and NZMG. Korimba's grids for these are the EPSG definitions
// (the same ellipsoid, central meridian, scale factor and false origin). The EPSG dataset has no
// code for the Integrated Survey Grid or the Australian National Grid; the UTM grids of WGS84 and
// the codes the dataset marks deprecated are not taken.

namespace korimba {

// One coordinate system by its EPSG code.
struct CrsCode {
    int code = 0;      // the EPSG code
    std::string name;  // the EPSG dataset's name ("GDA94 / MGA zone 56")
    DatumId datum = DatumId::GDA94;
    // EastingNorthing for a grid (southern hemisphere for AMG and MGA), DecimalDegrees for a
    // geographic system (latitude and longitude in degrees).
    CoordType type = CoordType::DecimalDegrees;
    int zone = 0;  // the 6-degree UTM zone of an AMG or MGA grid; 0 for a system without zones
};

// Every code Korimba converts, by datum in the order of the datum lists, each datum's geographic
// system first and then its grids by zone.
std::vector<CrsCode> crsCodes();

// The system of an EPSG code; nothing for a code Korimba does not convert.
std::optional<CrsCode> crsByCode(int code);

// The system of a datum's coordinates: of any geographic type (degrees-minutes-seconds,
// degrees-minutes and decimal degrees are one system; the latitudes and longitudes of the ISG are
// AGD66's), or of eastings and northings in the zone and hemisphere (both ignored by NZTM and
// NZMG); nothing where the EPSG dataset has none.
std::optional<CrsCode> crsOf(DatumId datum, CoordType type, int zone, Hemisphere hemisphere);

// "EPSG:28356".
std::string crsCodeText(int code);

// Whether the text names a code by the prefix "EPSG:" (in any case), as against a datum name.
bool namesEpsgCode(std::string_view text);
// The code of "EPSG:28356" (the prefix in any case, the code a positive decimal integer); nothing
// for any other text.
std::optional<int> readEpsgCode(std::string_view text);

}  // namespace korimba
