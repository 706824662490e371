#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "text/outcome.h"

// Reader for grid files in the NTv2 layout (binary "gsb" and ASCII "gsa"), with sub-grid
// selection and bilinear interpolation of the node values. Used for the AUSGeoid files, whose
// latitude-shift field holds the geoid separation in metres.
//
// A binary file is either loaded whole (every node record in memory) or read on demand: the
// headers are read, checked and linked exactly as for a whole load, the file stays open, and each
// lookup reads the node records it interpolates (two positioned reads of at most two records)
// with the same byte order, interpolation, edge and fringe rules, so that both forms give the same
// values to the bit. ASCII files are always loaded whole: they are small, and a node's place in
// the text cannot be computed from its row and column.

namespace korimba {

// Load and lookup failures; 0 is success.
enum NTv2Error : int {
    kNTv2Ok = 0,
    kNTv2NoMemory = 1,
    kNTv2IoError = 2,
    kNTv2NullHeader = 3,
    kNTv2FileNeedsFixing = 101,
    kNTv2LatMinNotBelowMax = 201,
    kNTv2LonMinNotBelowMax = 202,
    kNTv2InvalidLatMin = 203,
    kNTv2InvalidLatMax = 204,
    kNTv2InvalidLatInc = 205,
    kNTv2InvalidLonInc = 206,
    kNTv2InvalidLonMin = 207,
    kNTv2InvalidLonMax = 208,
    kNTv2InvalidNumOrec = 301,
    kNTv2InvalidNumSrec = 302,
    kNTv2InvalidNumFile = 303,
    kNTv2InvalidGsType = 304,
    kNTv2InvalidGsCount = 305,
    kNTv2InvalidDelta = 306,
    kNTv2InvalidParentName = 307,
    kNTv2ParentNotFound = 308,
    kNTv2NoTopLevelParent = 309,
    kNTv2ParentLoop = 310,
    kNTv2ParentOverlap = 311,
    kNTv2SubfileOverlap = 312,
    kNTv2InvalidExtent = 313,
    kNTv2HeadersNotRead = 314,
    kNTv2UnknownFileType = 315,
    kNTv2FileNotBinary = 316,
    kNTv2FileNotAscii = 317,
    kNTv2NullPathname = 318,
    kNTv2OriginalDataNotKept = 319,
    kNTv2DataNotRead = 320,
    kNTv2CannotOpenFile = 321,
    kNTv2UnexpectedEof = 322,
    kNTv2InvalidLine = 323,
};

// The text of an error code; an unknown code reads as its decimal number.
std::string ntv2ErrorText(int code);

// Integrity flags, noted while reading and never an error.
enum NTv2Integrity : unsigned {
    kNTv2FlagNonPrintable = 1,     // a name or GS_TYPE held a byte outside printable ASCII
    kNTv2FlagLowercaseGsType = 2,  // a lowercase letter in GS_TYPE was upper-cased
    kNTv2FlagBadGsTypeChar = 4,    // GS_TYPE held another printable character
    kNTv2FlagBlankParent = 8,      // a blank parent name was replaced by "NONE"
    kNTv2FlagBlankName = 16,       // a sub-grid name is blank
    kNTv2FlagNoEndRecord = 32,     // the end record is missing
    kNTv2FlagBadEndKeyword = 64,   // the end record's keyword is not "END     "
    kNTv2FlagBadEndPadding = 128,  // the end record's padding is not zero
};

enum class NTv2FileForm { Binary, Ascii };

// Where a point lies against a sub-grid, best rank first.
enum class SubGridHit : int {
    None = 0,
    Interior = 1,
    NorthEdge = 2,
    WestEdge = 3,
    NorthWestCorner = 4,
    Fringe = 5,
};

struct NTv2SubGrid {
    std::string name;        // 8 characters, normalised, blank padded
    std::string parentName;  // 8 characters
    int index = 0;           // position in the file
    bool active = true;
    int parent = -1;  // indices into NTv2Grid::subGrids, -1 for none
    int firstChild = -1;
    int nextSibling = -1;
    int childCount = 0;
    std::int64_t firstNodeOffset = 0;  // file position of the first node record
    // Edges and steps in degrees, longitudes positive east.
    double south = 0.0;
    double north = 0.0;
    double west = 0.0;
    double east = 0.0;
    double latStep = 0.0;
    double lonStep = 0.0;
    std::int64_t nodeCount = 0;  // GS_COUNT
    int rows = 0;
    int columns = 0;
    // Per node, in file units: latitude shift, longitude shift (positive west); and the two
    // accuracies in the same order. Node (r, c) is element r * columns + c; rows x columns nodes,
    // however many GS_COUNT announces. Empty in a grid read on demand.
    std::vector<float> shifts;
    std::vector<float> accuracies;
};

// The open file of a grid read on demand (defined with the reader).
class NTv2NodeFile;

struct NTv2Grid {
    std::string path;
    NTv2FileForm form = NTv2FileForm::Binary;
    bool keepHeaders = false;
    bool bigEndian = false;
    bool paddedIntegers = true;
    int topLevelCount = 0;
    double degreesPerUnit = 1.0 / 3600.0;
    double secondsPerUnit = 1.0;
    std::string gsType;  // normalised, 8 characters
    std::vector<NTv2SubGrid> subGrids;
    int firstTopLevel = -1;  // further top-level sub-grids follow through nextSibling
    unsigned integrityFlags = 0;
    // With keepHeaders: the raw overview block and each sub-file header block.
    std::vector<std::uint8_t> overviewHeader;
    std::vector<std::vector<std::uint8_t>> subFileHeaders;
    // Read on demand: the file the node records come from, and the sub-grids' node vectors stay
    // empty. None when the nodes are in memory, or when the load failed.
    std::shared_ptr<const NTv2NodeFile> nodeFile;

    int subGridCount() const { return static_cast<int>(subGrids.size()); }
    bool nodesOnDemand() const { return nodeFile != nullptr; }
};

using NTv2GridPtr = std::unique_ptr<NTv2Grid>;

struct NTv2LoadOptions {
    bool keepHeaders = false;  // keep the raw header blocks, and the accuracies of ASCII files
    // Read every node record into memory at load; when false a binary file is read on demand
    // (see above), and an ASCII file is loaded whole all the same.
    bool readAllNodes = true;
};

// A grid file as far as it was read, and how its load ended. The grid is none when the file
// could not be opened or is not a regular file (a folder, a device). A grid whose load failed
// keeps what was read for inspection but is unlinked: it answers no lookup at all. The status is
// ok, or a fault whose code is the reader's error code (318, 315, 321 or 1 when there is no grid,
// otherwise the code of the step that failed) and whose kind is MissingFile, told as
// "<path> does not exist", when the file is not there, DamagedFile otherwise, told as
// "<path>: <error text>" with ntv2ErrorText. Both forms of a binary file give the same codes and
// integrity flags.
//
// Memory follows the grid's geometry: each sub-grid holds rows x columns nodes, and node records
// beyond those that GS_COUNT announces are skipped, never allocated.
struct NTv2Reading {
    NTv2GridPtr grid;
    Status status;
};
NTv2Reading readNTv2Grid(const std::string& path, const NTv2LoadOptions& options = {});

// The grid of a file that loaded and linked, or the fault of readNTv2Grid.
Outcome<NTv2GridPtr> loadNTv2Grid(const std::string& path, const NTv2LoadOptions& options = {});

// Releases a grid; none is accepted.
void freeNTv2Grid(NTv2GridPtr& grid);

enum class NTv2Direction { Forward, Backward };

// Interpolates count points, each a (longitude, latitude) pair in caller units (unitScale
// converts them to degrees; 0 or less means 1). Forward: each found point becomes its
// (longitude shift positive east, latitude shift) in arc-seconds and its accuracy pair is written
// when accuracies is not null. Backward: each found point becomes the position from which the
// forward shift leads to it. Returns the number of points found; the others are left unchanged.
// A point that is not finite (in degrees) is never found.
// On a grid read on demand, a point whose nodes cannot be read (the file was cut short after it
// was opened) is not found. Safe to call from several threads on one grid.
int interpolateNTv2Grid(const NTv2Grid* grid, double unitScale, int count, double* points,
                        double* accuracies, NTv2Direction direction);

// The sub-grid chosen for a point (degrees, longitude positive east) with its hit, or -1.
struct SubGridSelection {
    int subGrid = -1;
    SubGridHit hit = SubGridHit::None;
};
SubGridSelection selectSubGrid(const NTv2Grid& grid, double longitude, double latitude);

}  // namespace korimba
