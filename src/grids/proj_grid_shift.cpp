#include "grids/proj_grid_shift.h"

#include <proj.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "geodesy/constants.h"
#include "grids/proj_library.h"

namespace korimba {

namespace {

constexpr const char* kAnsPrefix = "+proj=latlong +a=6378160 +rf=298.25 +nadgrids=";
constexpr const char* kGda94Agd = "+proj=latlong +a=6378137 +rf=298.257222101 +towgs84=0,0,0";
constexpr const char* kGda94Prefix2020 = "+proj=latlong +a=6378137 +rf=298.257222101 +nadgrids=";
constexpr const char* kGda2020Def = "+proj=latlong +a=6378137 +rf=298.257222101 +nodatum";

// The grid file a definition names through "+nadgrids=", or "".
std::string gridFileOf(const std::string& definition) {
    const std::string key = "+nadgrids=";
    const std::size_t at = definition.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + key.size();
    const std::size_t end = definition.find(' ', start);
    return definition.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string gridShiftDefinition(bool agdShift, DatumId datum) {
    if (agdShift) {
        switch (datum) {
            case DatumId::AGD66:
            case DatumId::ISG:
                return std::string(kAnsPrefix) + kAgd66GridFile;
            case DatumId::AGD84:
                return std::string(kAnsPrefix) + kAgd84GridFile;
            case DatumId::GDA94:
                return kGda94Agd;
            default:
                return {};
        }
    }
    switch (datum) {
        case DatumId::GDA94:
            return std::string(kGda94Prefix2020) + kGda2020GridFile;
        case DatumId::GDA2020:
            return kGda2020Def;
        default:
            return {};
    }
}

ProjGridShifter::ProjGridShifter(GridFolders gridFolders, GridFileSearch search)
    : folders_(std::move(gridFolders)), search_(search) {}

// PROJ is loaded, and its context made, when the first operation is built: a shifter that never
// shifts through a grid costs nothing. Null, at every call, when PROJ cannot be loaded.
pj_ctx* ProjGridShifter::context() {
    if (contextTried_) {
        return context_;
    }
    contextTried_ = true;
    proj_ = projFunctions();
    if (proj_ == nullptr) {
        return nullptr;
    }
    // proj_info() keeps its search path in PROJ's default context, which proj_context_create()
    // copies, and hands out text that its next call frees: shifters that start on several
    // threads at once do both one at a time.
    static std::mutex defaultContextMutex;
    std::unique_lock<std::mutex> defaultContextLock(defaultContextMutex);
    context_ = proj_->proj_context_create();
    if (context_ != nullptr) {
        // Grid files come from our folders, set on the context so that the process environment
        // stays as it is. PROJ's own folders follow for its database; a grid file is only ever
        // named after it was found in one of ours.
        std::vector<std::string> folders;
        for (const std::string& f : folders_) {
            folders.push_back(f.empty() ? std::string(".") : f);
        }
        const char* const searchPath = proj_->proj_info().searchpath;
        const std::string defaults = searchPath != nullptr ? searchPath : "";
        defaultContextLock.unlock();
        std::size_t start = 0;
        while (start <= defaults.size()) {
            const std::size_t end = std::min(defaults.find(':', start), defaults.size());
            if (end > start) {
                folders.push_back(defaults.substr(start, end - start));
            }
            start = end + 1;
        }
        std::vector<const char*> paths;
        for (const std::string& f : folders) {
            paths.push_back(f.c_str());
        }
        proj_->proj_context_set_search_paths(context_, static_cast<int>(paths.size()),
                                             paths.data());
        proj_->proj_context_set_enable_network(context_, 0);
        proj_->proj_log_level(context_, PJ_LOG_NONE);
    }
    return context_;
}

ProjGridShifter::~ProjGridShifter() {
    for (auto& entry : operations_) {
        if (entry.second != nullptr) {
            proj_->proj_destroy(entry.second);  // built, so PROJ is loaded
        }
    }
    if (context_ != nullptr) {
        proj_->proj_context_destroy(context_);
    }
}

// The transformation between two of the classic definitions: a "+nadgrids=" source applies its
// grid forward, a "+nadgrids=" target applies its grid backward, and "+towgs84=0,0,0" or
// "+nodatum" add nothing (GRS80 and WGS84 count as one ellipsoid there). PROJ's own choice of
// a route between such systems can silently leave the grid out, so the pipeline is spelt out.
PJconsts* ProjGridShifter::operationFor(const std::string& sourceGrid,
                                        const std::string& targetGrid) {
    std::string pipeline = "+proj=pipeline";
    if (!sourceGrid.empty()) {
        pipeline += " +step +proj=hgridshift +grids=" + sourceGrid;
    }
    if (!targetGrid.empty()) {
        pipeline += " +step +inv +proj=hgridshift +grids=" + targetGrid;
    }
    if (sourceGrid.empty() && targetGrid.empty()) {
        pipeline = "+proj=noop";
    }
    auto found = operations_.find(pipeline);
    if (found != operations_.end()) {
        return found->second;
    }
    pj_ctx* const ctx = context();
    if (ctx == nullptr) {
        return nullptr;
    }
    PJ* op = proj_->proj_create(ctx, pipeline.c_str());
    if (op != nullptr) {
        operations_.emplace(pipeline, op);
    }
    return op;
}

void ProjGridShifter::resolve(bool agdShift, DatumId from, DatumId to, Resolution& r) {
    const std::string source = gridShiftDefinition(agdShift, from);
    const std::string target = gridShiftDefinition(agdShift, to);
    if (source.empty() || target.empty()) {
        r.resolved = true;  // no file put in place later gives these datums a shift
        return;
    }
    r.grids[0] = gridFileOf(source);
    r.grids[1] = gridFileOf(target);
    const bool once = search_ == GridFileSearch::OncePerRun;
    for (const std::string& grid : r.grids) {
        if (!grid.empty() && !gridFileExists(folders_, grid)) {
            r.resolved = once;
            return;
        }
    }
    // A file that PROJ cannot read is tried again only where files are looked for each time.
    r.operation = operationFor(r.grids[0], r.grids[1]);
    r.resolved = once || r.operation != nullptr;
}

PJconsts* ProjGridShifter::operationOf(bool agdShift, DatumId from, DatumId to) {
    const int f = static_cast<int>(from);
    const int t = static_cast<int>(to);
    if (f < 0 || f >= kDatumCount || t < 0 || t >= kDatumCount) {
        return nullptr;
    }
    Resolution& r = resolutions_[agdShift ? 0 : 1][f][t];
    if (!r.resolved) {
        resolve(agdShift, from, to, r);
        return r.operation;
    }
    if (r.operation != nullptr && search_ == GridFileSearch::EachShift) {
        for (const std::string& grid : r.grids) {
            if (!grid.empty() && !gridFileExists(folders_, grid)) {
                return nullptr;
            }
        }
    }
    return r.operation;
}

bool ProjGridShifter::shift(bool agdShift, double latitude, double longitude, GeoPoint& out,
                            DatumId from, DatumId to, int& gridUsed) {
    PJ* op = operationOf(agdShift, from, to);
    if (op == nullptr) {
        return false;
    }
    proj_->proj_errno_reset(op);
    PJ_COORD c = proj_->proj_coord(longitude * kDegToRad, latitude * kDegToRad, 0.0, HUGE_VAL);
    c = proj_->proj_trans(op, PJ_FWD, c);
    if (proj_->proj_errno(op) != 0 || !std::isfinite(c.v[0]) || !std::isfinite(c.v[1]) ||
        c.v[0] == HUGE_VAL) {
        proj_->proj_errno_reset(op);
        return false;
    }
    out.longitude = c.v[0] * kRadToDeg;
    out.latitude = c.v[1] * kRadToDeg;
    gridUsed = 1;
    return true;
}

void ProjGridShifter::applyGridShifts(bool agdShift, DatumId from, DatumId to, double* latitudes,
                                      double* longitudes, unsigned char* shifted,
                                      std::size_t count) {
    PJ* op = count > 0 ? operationOf(agdShift, from, to) : nullptr;
    if (op == nullptr) {
        std::fill(shifted, shifted + count, 0);
        return;
    }
    std::vector<double> x(count);
    std::vector<double> y(count);
    for (std::size_t i = 0; i < count; ++i) {
        x[i] = longitudes[i] * kDegToRad;
        y[i] = latitudes[i] * kDegToRad;
    }
    // A point PROJ cannot shift (outside every sub-grid) comes back as HUGE_VAL; the others are
    // shifted as proj_trans shifts them one by one.
    proj_->proj_errno_reset(op);
    proj_->proj_trans_generic(op, PJ_FWD, x.data(), sizeof(double), count, y.data(), sizeof(double),
                              count, nullptr, 0, 0, nullptr, 0, 0);
    proj_->proj_errno_reset(op);
    for (std::size_t i = 0; i < count; ++i) {
        const bool ok = std::isfinite(x[i]) && std::isfinite(y[i]) && x[i] != HUGE_VAL;
        shifted[i] = ok ? 1 : 0;
        if (ok) {
            longitudes[i] = x[i] * kRadToDeg;
            latitudes[i] = y[i] * kRadToDeg;
        }
    }
}

bool ProjGridShifter::applyAgdGridShift(double latitude, double longitude, GeoPoint& out,
                                        DatumId from, DatumId to, int& gridUsed) {
    return shift(true, latitude, longitude, out, from, to, gridUsed);
}

bool ProjGridShifter::applyGda2020GridShift(double latitude, double longitude, GeoPoint& out,
                                            DatumId from, DatumId to, int& gridUsed) {
    return shift(false, latitude, longitude, out, from, to, gridUsed);
}

}  // namespace korimba
