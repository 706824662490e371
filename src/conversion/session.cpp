#include "conversion/session.h"

#include <utility>

#include "geodesy/route_plan.h"
#include "grids/ntv2/ntv2.h"
#include "grids/proj_grid_shift.h"

namespace korimba {

namespace {

// Whether a plan shifts with a grid anywhere: among the grid shifts tried first, or among its
// legs (the AGD leg next to WGS84).
bool planUses(const RoutePlan& plan, ShiftGrid grid) {
    for (const Route* route : {&plan.grids, &plan.legs}) {
        for (int i = 0; i < route->count; ++i) {
            const RouteStep& step = route->steps[i];
            if (step.method == RouteMethod::GridShift && step.grid == grid) {
                return true;
            }
        }
    }
    return false;
}

// Why a grid file cannot shift ("" when it can): it is missing, or its headers fail a check of
// the reader. Only the headers are read, so that a full-size grid costs nothing here.
std::string gridFileProblem(const GridFolders& folders, const std::string& name,
                            std::string& path) {
    path = findGridFile(folders, name);
    if (!gridFileExists(folders, name)) {
        return " does not exist";
    }
    NTv2LoadOptions headersOnly;
    headersOnly.readAllNodes = false;
    const Outcome<NTv2GridPtr> grid = loadNTv2Grid(path, headersOnly);
    return grid.ok() ? std::string() : ": " + ntv2ErrorText(grid.fault().code);
}

}  // namespace

std::vector<std::string> gridShiftFilesOf(DatumId from, DatumId to) {
    // The plan inside the Australian region: elsewhere the route has no other grid shifts.
    RouteOptions withGrids;
    withGrids.allowGridShift = true;
    const RoutePlan plan = planRoute(from, to, withGrids, RouteRegion{});
    std::vector<std::string> files;
    for (ShiftGrid grid : {ShiftGrid::Agd66, ShiftGrid::Agd84, ShiftGrid::Gda2020}) {
        if (planUses(plan, grid)) {
            files.push_back(shiftGridFile(grid));
        }
    }
    return files;
}

Session::Session(SessionSetup setup, MessageSink messages)
    : setup_(std::move(setup)),
      messages_(std::move(messages)),
      geoid_(setup_.folders, [this](const std::string& message) { tell(message); }) {
    geoid_.setOnDemandLookupLimit(setup_.onDemandGeoidLookups);
    if (setup_.namesSearchedFolders) {
        geoid_.setMissingFileNote(searchedFoldersNote(setup_.folders));
    }
    if (setup_.gridShifts) {
        shifter_ = std::make_unique<ProjGridShifter>(setup_.folders, setup_.gridFileSearch);
    }
}

Session::~Session() {
    geoid_.releaseGeoidGrids();
}

int Session::checkGridFiles(DatumId from, DatumId to) {
    if (!shifter_) {
        return 0;
    }
    int unusable = 0;
    for (const std::string& name : gridShiftFilesOf(from, to)) {
        std::string path;
        const std::string problem = gridFileProblem(setup_.folders, name, path);
        if (!problem.empty()) {
            ++unusable;
            const bool missing = !gridFileExists(setup_.folders, name);
            tell(path + problem +
                 (missing && setup_.namesSearchedFolders ? searchedFoldersNote(setup_.folders)
                                                         : "") +
                 "; converting by the formulas instead of the grid shift");
        }
    }
    return unusable;
}

void Session::tell(const std::string& message) {
    if (!messages_) {
        return;
    }
    if (setup_.telling == Telling::OncePerRun && !told_.insert(message).second) {
        return;
    }
    messages_(message);
}

}  // namespace korimba
