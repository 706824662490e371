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

struct ProjFunctions;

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

// When a shifter looks for its grid files in the folders.
enum class GridFileSearch {
    // At every shift: a file put in place or taken away counts from the next conversion (the
    // window, whose route tooltip looks for the file at each conversion too).
    EachShift,
    // Once, at the first shift between two datums, for the life of the shifter: a run of
    // korimba-convert, which told what was missing before it began.
    OncePerRun,
};

class ProjGridShifter : public GridShifter {
  public:
    // The grid files are looked for in each folder in turn (see GridFolders), when search says.
    explicit ProjGridShifter(GridFolders folders,
                             GridFileSearch search = GridFileSearch::EachShift);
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
    // The operation of a shift from one datum to another, as its first use found it: the
    // grid files it reads, and the PROJ operation (null when a definition or a grid file is
    // missing, or PROJ could not read the file).
    struct Resolution {
        bool resolved = false;
        std::string grids[2];  // "" where the side names no file
        PJconsts* operation = nullptr;
    };

    bool shift(bool agdShift, double latitude, double longitude, GeoPoint& out, DatumId from,
               DatumId to, int& gridUsed);
    // The operation of a shift between two datums, or null when a definition or a grid file is
    // missing. Resolved once for each pair and direction (with GridFileSearch::EachShift, the
    // grid files are looked for again at each call; one still missing resolves again).
    PJconsts* operationOf(bool agdShift, DatumId from, DatumId to);
    void resolve(bool agdShift, DatumId from, DatumId to, Resolution& r);
    PJconsts* operationFor(const std::string& sourceGrid, const std::string& targetGrid);

    // PROJ's context, made (and PROJ loaded) at the first call.
    pj_ctx* context();

    GridFolders folders_;
    GridFileSearch search_;
    const ProjFunctions* proj_ = nullptr;  // set by context()
    bool contextTried_ = false;
    pj_ctx* context_ = nullptr;
    // Operations built so far, by their pipeline text; kept for the life of the shifter.
    std::map<std::string, PJconsts*> operations_;
    // By shift (AGD first), source datum and target datum.
    Resolution resolutions_[2][kDatumCount][kDatumCount];
};

}  // namespace korimba
