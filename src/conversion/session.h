#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geodesy/datums.h"
#include "grids/geoid.h"
#include "grids/grid_folders.h"
#include "grids/proj_grid_shift.h"

// The files of a run of conversions, opened once: the NTv2 grid shifts (through PROJ) and the
// AUSGeoid grids, looked for in the run's folders, with the warnings about them told through one
// sink, and released when the session ends. The window opens one for its life, korimba-convert
// one for its input, whether it reads standard input or converts a file.

namespace korimba {

class GridShifter;

// How often a session tells the same warning.
enum class Telling {
    // Each text once for the whole run: korimba-convert, where a missing file would otherwise
    // be told on every line.
    OncePerRun,
    // Each time it arises: the window, where the user may put a file in place between two
    // conversions and hears again when it is still wrong.
    EachTime,
};

struct SessionSetup {
    GridFolders folders;  // where grid and geoid files are looked for, in order
    // Grid shifts are made at all: the window always offers them (its setting decides at each
    // conversion), korimba-convert with --grid-shift.
    bool gridShifts = false;
    // For a run of unknown length: see GeoidGrids::setOnDemandLookupLimit (0 loads a kept grid
    // whole at once).
    long onDemandGeoidLookups = 0;
    Telling telling = Telling::OncePerRun;
    // When the grid shifts look for their files: at each shift (the window), or once for the
    // run (korimba-convert, which converts many points after checkGridFiles told what is
    // missing).
    GridFileSearch gridFileSearch = GridFileSearch::EachShift;
    // A missing file's message names the folders searched after "<path> does not exist" (as
    // " (looked for in /a/, /b/)"): korimba-convert, whose user cannot see where it looked.
    // The window keeps the message alone.
    bool namesSearchedFolders = false;
};

// The NTv2 grid files that a conversion between two datums uses when grid shifts are allowed,
// the AGD grid first; none where the route has no grid shift.
std::vector<std::string> gridShiftFilesOf(DatumId from, DatumId to);

class Session {
  public:
    // messages may be empty: nothing is told then.
    Session(SessionSetup setup, MessageSink messages);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    GeoidGrids& geoid() { return geoid_; }
    // Null when the session makes no grid shifts.
    GridShifter* shifter() { return shifter_.get(); }
    const GridFolders& folders() const { return setup_.folders; }

    // Tells each grid file that a grid shift between the two datums needs and that is missing
    // or damaged, as "<path> does not exist; converting by the formulas instead of the grid
    // shift" (the folders searched after "exist" with namesSearchedFolders) or "<path>: <reader's
    // error text>; converting ...". Nothing when the session makes no grid shifts (the window's
    // fallback to the formulas is silent: its route tooltip names the file that was wanted).
    // Returns how many files cannot shift.
    int checkGridFiles(DatumId from, DatumId to);

    // Tells a message through the session's sink, by its telling rule.
    void tell(const std::string& message);

  private:
    SessionSetup setup_;
    MessageSink messages_;
    std::set<std::string> told_;
    GeoidGrids geoid_;
    std::unique_ptr<GridShifter> shifter_;
};

}  // namespace korimba
