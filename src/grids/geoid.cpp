#include "grids/geoid.h"

#include <cmath>
#include <limits>
#include <utility>

#include "geodesy/helmert.h"

namespace korimba {

namespace {
constexpr double kNoDataLimit = -998.0;
}

bool geoidValueAt(const NTv2Grid& grid, bool negate, double latitude, double longitude,
                  double& value, double* lonValue, double* latAccuracy) {
    double point[2] = {longitude, latitude};
    double accuracy[2] = {0.0, 0.0};
    if (interpolateNTv2Grid(&grid, 1.0, 1, point, accuracy, NTv2Direction::Forward) == 0) {
        return false;
    }
    if (std::isnan(point[1]) || point[1] <= kNoDataLimit) {
        return false;
    }
    value = negate ? -point[1] : point[1];
    if (lonValue != nullptr) {
        *lonValue = -point[0];
    }
    if (latAccuracy != nullptr) {
        *latAccuracy = accuracy[1];
    }
    return true;
}

GeoidGrids::GeoidGrids(GridFolders folders, MessageSink messages)
    : folders_(std::move(folders)), messages_(std::move(messages)) {}

void GeoidGrids::load(Slot& slot, const std::string& path, bool readAllNodes) {
    NTv2LoadOptions options;
    options.readAllNodes = readAllNodes;
    // A file that failed to load is refused whole: nothing read before the failure answers.
    Outcome<NTv2GridPtr> loaded = loadNTv2Grid(path, options);
    slot.lookups = 0;
    slot.stayOnDemand = false;
    if (loaded) {
        slot.grid = std::move(loaded).value();
        slot.loadFault.reset();
    } else {
        slot.grid.reset();
        slot.loadFault = loaded.fault();
        if (slot.loadFault->kind == FaultKind::MissingFile) {
            slot.loadFault->message += missingFileNote_;
        }
    }
}

void GeoidGrids::noteFailure(const Fault& fault) {
    if (!lastFailure_) {
        lastFailure_ = fault;
    }
}

bool GeoidGrids::separation(Slot& slot, const char* fileName, GeoidHold hold, bool negate,
                            const GeoPoint& at, double& n) {
    const bool keepLoaded = hold.keepLoaded;
    if (!keepLoaded || hold.reload) {
        load(slot, findGridFile(folders_, fileName), keepLoaded && onDemandLookupLimit_ <= 0);
    }
    if (!slot.grid) {
        if (!slot.loadFault) {
            const std::string path = findGridFile(folders_, fileName);
            slot.loadFault =
                Fault{FaultKind::MissingFile, path, path + " does not exist" + missingFileNote_,
                      kNTv2CannotOpenFile};
        }
        if (messages_) {
            messages_(slot.loadFault->message);
        }
        noteFailure(*slot.loadFault);
        return false;
    }
    if (keepLoaded && slot.grid->nodesOnDemand() && !slot.stayOnDemand &&
        slot.lookups >= onDemandLookupLimit_) {
        // Enough lookups that reading the whole file costs less than reading on: load the same
        // file whole, or go on reading on demand when that fails.
        Outcome<NTv2GridPtr> whole = loadNTv2Grid(slot.grid->path);
        if (whole) {
            slot.grid = std::move(whole).value();
        } else {
            slot.stayOnDemand = true;
        }
    }
    ++slot.lookups;
    double value = 0.0;
    if (geoidValueAt(*slot.grid, negate, at.latitude, at.longitude, value)) {
        n = value;
    } else {
        noteFailure(Fault{FaultKind::NoValue, slot.grid->path, "", 0});
    }
    if (!keepLoaded) {
        slot.grid.reset();
    }
    return true;
}

bool GeoidGrids::geoidSeparation2020(bool keepLoaded, bool reload, bool negate, double latitude,
                                     double longitude, double& n) {
    lastFailure_.reset();
    return separation(gda2020Slot_, kAusGeoid2020File, {keepLoaded, reload}, negate,
                      {latitude, longitude}, n);
}

bool GeoidGrids::geoidSeparation94(bool keepLoaded, bool reload, bool useAusGeoid98, bool negate,
                                   double latitude, double longitude, double& n) {
    lastFailure_.reset();
    return separation(gda94Slot_, useAusGeoid98 ? kAusGeoid98File : kAusGeoid09File,
                      {keepLoaded, reload}, negate, {latitude, longitude}, n);
}

void GeoidGrids::releaseGeoidGrids() {
    gda2020Slot_ = Slot();
    gda94Slot_ = Slot();
}

double GeoidGrids::heightCorrection(const HeightSettings& settings, GeoidHold hold,
                                    const GeoPoint& in, const GeoPoint& out, DatumId inDatum,
                                    HeightType inHeight, DatumId outDatum, HeightType outHeight) {
    lastFailure_.reset();
    if (!settings.showHeightFields || (inDatum == outDatum && inHeight == outHeight) ||
        !isGda(inDatum) || !isGda(outDatum)) {
        return 0.0;
    }
    const bool fromAhd = inHeight == HeightType::AhdHeight;
    const bool toAhd = outHeight == HeightType::AhdHeight;
    const bool from2020 = inDatum == DatumId::GDA2020;

    // N of the input or output datum's geoid model at a position (negated when asked).
    auto separationOf = [&](bool gda2020, bool negate, const GeoPoint& p, double& n) {
        if (gda2020) {
            separation(gda2020Slot_, kAusGeoid2020File, hold, negate, p, n);
        } else {
            separation(gda94Slot_, settings.useAusGeoid98 ? kAusGeoid98File : kAusGeoid09File, hold,
                       negate, p, n);
        }
    };
    // Ellipsoidal height reached by the GDA94/GDA2020 transformation from a height at the input
    // position.
    auto transformedHeight = [&](double height) {
        double h = height;
        if (from2020) {
            gda2020ToGda94(in.latitude, in.longitude, height, &h);
        } else {
            gda94ToGda2020(in.latitude, in.longitude, height, &h);
        }
        return h;
    };

    double correction = 0.0;
    if (inDatum == outDatum) {
        // Same datum: between ellipsoidal and AHD height by the datum's geoid at the input.
        separationOf(from2020, toAhd, in, correction);
        return correction;
    }
    if (fromAhd && toAhd) {
        return 0.0;  // AHD is the same surface on both datums
    }
    if (!fromAhd) {
        // Ellipsoidal input: the change of ellipsoidal height between the datums, and for an AHD
        // output the output datum's geoid at the output position on top of it (AHD = h - N on
        // the output datum), so that the two directions of a conversion agree.
        correction = transformedHeight(0.0);
        if (toAhd) {
            double n = std::numeric_limits<double>::quiet_NaN();  // stays NaN when not found
            separationOf(!from2020, false, out, n);
            if (!std::isnan(n)) {
                correction -= n;
            }
        }
        return correction;
    }
    // AHD input, ellipsoidal output: the input datum's N, then that height carried across.
    separationOf(from2020, false, in, correction);
    return transformedHeight(correction);
}

}  // namespace korimba
