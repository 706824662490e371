#pragma once

#include <map>
#include <string>

#include "geodesy/datum_routing.h"
#include "grids/grid_folders.h"

// NTv2 grid shifts between AGD66/AGD84 and GDA94 and between GDA94 and GDA2020, carried out by
// PROJ on the first grid file of each name found in the grid folders (see grid_folders.h).

struct pj_ctx;
struct PJconsts;

namespace korimba {

constexpr const char* kAgd66GridFile = "AGD66_Australia.gsb";
constexpr const char* kAgd84GridFile = "AGD84_Australia.gsb";
constexpr const char* kGda2020GridFile = "GDA2020_Australia.gsb";

// The file name of a shift's grid.
constexpr const char* shiftGridFile(ShiftGrid grid) {
    return grid == ShiftGrid::Agd66   ? kAgd66GridFile
           : grid == ShiftGrid::Agd84 ? kAgd84GridFile
                                      : kGda2020GridFile;
}

// The coordinate system definition of a datum in one of the two shifts ("" when the datum has
// none there). agdShift selects the AGD66/AGD84 shift, otherwise the GDA2020 one.
std::string gridShiftDefinition(bool agdShift, DatumId datum);

class ProjGridShifter : public GridShifter {
  public:
    // The grid files are looked for in each folder in turn (see GridFolders).
    explicit ProjGridShifter(GridFolders folders);
    ~ProjGridShifter() override;
    ProjGridShifter(const ProjGridShifter&) = delete;
    ProjGridShifter& operator=(const ProjGridShifter&) = delete;

    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override;
    bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                               DatumId to, int& gridUsed) override;
    // The points in one call of PROJ's array transformation.
    void applyGridShifts(bool agdShift, DatumId from, DatumId to, double* latitudes,
                         double* longitudes, unsigned char* shifted, std::size_t count) override;

  private:
    bool shift(bool agdShift, double latitude, double longitude, GeoPoint& out, DatumId from,
               DatumId to, int& gridUsed);
    // The operation of a shift between two datums, or null when a definition or a grid file is
    // missing.
    PJconsts* operationOf(bool agdShift, DatumId from, DatumId to);
    PJconsts* operationFor(const std::string& source, const std::string& target);

    GridFolders folders_;
    pj_ctx* context_ = nullptr;
    // Operations built so far, by their pipeline text; kept for the life of the shifter.
    std::map<std::string, PJconsts*> operations_;
};

}  // namespace korimba
