#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "geodesy/datums.h"
#include "grids/grid_folders.h"
#include "grids/ntv2/ntv2.h"
#include "text/message_sink.h"
#include "text/outcome.h"

// Geoid heights from the AUSGeoid grid files, each the first of its name found in the grid
// folders (see grid_folders.h): the separation N between the ellipsoid and the geoid, and the
// height correction of a conversion between GDA94 and GDA2020 ellipsoidal and AHD heights.

namespace korimba {

constexpr const char* kAusGeoid2020File = "AUSGeoid2020.gsb";
constexpr const char* kAusGeoid09File = "AUSGeoid09.gsb";
constexpr const char* kAusGeoid98File = "AUSGeoid98.gsb";

// The settings the height correction reads at each call.
struct HeightSettings {
    bool showHeightFields = false;
    bool useAusGeoid98 = false;
};

// Value of a geoid grid (loaded whole or read on demand) at a point (degrees): N in metres, negated
// when negate is set. lonValue receives the file's longitude field (positive west) and latAccuracy
// the latitude accuracy, when not null. Returns false when the point lies in no sub-grid or the
// node value is -998 or less (no data) or not a number.
bool geoidValueAt(const NTv2Grid& grid, bool negate, double latitude, double longitude,
                  double& value, double* lonValue = nullptr, double* latAccuracy = nullptr);

// Why the last call of a GeoidGrids obtained no geoid value that it needed: the first fault of
// the call, its subject the path of the file concerned. MissingFile: the file does not exist,
// told as "<path> does not exist". DamagedFile: the file exists but did not load (it cannot be
// opened, is no regular file, or failed a check of the reader; its code is the reader's): refused
// whole, told as "<path>: <error text>" with the reader's ntv2ErrorText. NoValue: the file
// loaded, but the point lies in no sub-grid nor within a cell of one, or on a no-data node; its
// message is empty, for nothing is told.
using GeoidFailureReport = std::optional<Fault>;

// How a lookup holds the grid of its slot: opened afresh (reload) or the one already held, and
// kept afterwards (keepLoaded) or released.
struct GeoidHold {
    bool keepLoaded = false;
    bool reload = true;
};

// The two geoid grid slots (GDA2020 and GDA94) of the process, and the lookups on them.
class GeoidGrids {
  public:
    // The files are looked for in each folder in turn (see GridFolders); missing files are
    // reported through messages.
    GeoidGrids(GridFolders folders, MessageSink messages);

    // Text appended to the message of a missing file ("<path> does not exist"), such as the
    // folders searched; none by default.
    void setMissingFileNote(std::string note) { missingFileNote_ = std::move(note); }

    // N from "AUSGeoid2020.gsb" (or its negation) at a point. Opens the file afresh unless
    // keepLoaded is set and reload is not; releases it again unless keepLoaded is set. A grid
    // that is not kept reads only the nodes of its one lookup from the file; a kept one is loaded
    // whole (but see setOnDemandLookupLimit). Returns false, after telling the user, only when
    // the file could not be loaded: missing, or damaged in any way the reader finds (a damaged
    // file is refused whole and never answers; a kept slot whose load failed tells it again at
    // each lookup until a reload). n is set only when a value was found; lastFailure() says why
    // it was not.
    bool geoidSeparation2020(bool keepLoaded, bool reload, bool negate, double latitude,
                             double longitude, double& n);
    // The same for GDA94 with "AUSGeoid09.gsb", or "AUSGeoid98.gsb" when useAusGeoid98 is set.
    bool geoidSeparation94(bool keepLoaded, bool reload, bool useAusGeoid98, bool negate,
                           double latitude, double longitude, double& n);

    // Metres to add to the input height to give the output height, for positions in degrees
    // each on its own datum. 0 unless heights are shown and both datums are GDA94 or GDA2020.
    // When an N it needs is not obtained the correction goes on without it (and is no converted
    // height): lastLookupFailed() tells the caller so, and lastFailure() why.
    double heightCorrection(const HeightSettings& settings, GeoidHold hold, const GeoPoint& input,
                            const GeoPoint& output, DatumId inputDatum, HeightType inputHeight,
                            DatumId outputDatum, HeightType outputHeight);
    double heightCorrection(const HeightSettings& settings, bool keepLoaded, bool reload,
                            const GeoPoint& input, const GeoPoint& output, DatumId inputDatum,
                            HeightType inputHeight, DatumId outputDatum, HeightType outputHeight) {
        return heightCorrection(settings, GeoidHold{keepLoaded, reload}, input, output, inputDatum,
                                inputHeight, outputDatum, outputHeight);
    }

    // Whether the last call of geoidSeparation2020, geoidSeparation94 or heightCorrection
    // lacked an N it needed (see GeoidFailureReport). Each of those calls clears it first; a call
    // that needs no N (heights not shown, a datum that is not GDA, AHD to AHD) is no failure. The
    // height of such a conversion is not to be given as converted: korimba-convert writes "*",
    // the file engine stops; the window has told the user already through the sink for a file
    // that is missing or damaged.
    bool lastLookupFailed() const { return lastFailure_.has_value(); }
    const GeoidFailureReport& lastFailure() const { return lastFailure_; }

    // Releases the grids of both slots.
    void releaseGeoidGrids();

    // For callers that cannot know how many points will come: with a limit above 0, a kept grid
    // first reads only the nodes each lookup needs from the file, and is loaded whole once it has
    // answered that many lookups since it was opened. 0, the default, loads kept grids whole at
    // once. The values are the same either way.
    void setOnDemandLookupLimit(long lookups) { onDemandLookupLimit_ = lookups; }

  private:
    struct Slot {
        NTv2GridPtr grid;
        long lookups = 0;           // since the grid was opened
        bool stayOnDemand = false;  // a whole load was tried and failed
        // The fault of the last load of the slot, when it gave no grid (a slot never loaded
        // counts as missing).
        std::optional<Fault> loadFault;
    };
    bool separation(Slot& slot, const char* fileName, GeoidHold hold, bool negate,
                    const GeoPoint& at, double& n);
    void load(Slot& slot, const std::string& path, bool readAllNodes);
    void noteFailure(const Fault& fault);

    GridFolders folders_;
    MessageSink messages_;
    std::string missingFileNote_;
    long onDemandLookupLimit_ = 0;
    Slot gda2020Slot_;
    Slot gda94Slot_;
    GeoidFailureReport lastFailure_;
};

}  // namespace korimba
