#include "grids/ntv2/ntv2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "grids/damaged_grids.h"
#include "support/ntv2_writer.h"
#include "support/proj_operation.h"

namespace korimba {
namespace {

using testing::TempFolder;
using testing::TestGridFile;
using testing::TestSubGrid;

// Node (r, c): latitude shift r*10 + c, longitude shift 100 + r + c/2, accuracies by row and
// column, so that every interpolation case can be worked out by hand.
std::array<float, 4> indexedNode(int r, int c) {
    return {static_cast<float>(r * 10 + c), static_cast<float>(100 + r + 0.5 * c),
            static_cast<float>(0.01 * (r + 1)), static_cast<float>(0.02 * (c + 1))};
}

// One top-level sub-grid: latitudes -40 to -30, longitudes 140 to 150, one-degree steps.
TestGridFile oneGrid() {
    TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("TOP", "NONE", -40, -30, 140, 150, 1, 1, indexedNode));
    return f;
}

auto constantNode(float v) {
    return [v](int, int) { return std::array<float, 4>{v, -v, 0.0f, 0.0f}; };
}

// Reads a file, with the code its reading ended with: kNTv2Ok, or its fault's code. The grid is
// kept after a failure, for the checks of what was read.
NTv2GridPtr readGrid(const std::string& path, const NTv2LoadOptions& options, int& error) {
    NTv2Reading reading = readNTv2Grid(path, options);
    error = reading.status ? kNTv2Ok : reading.status.fault().code;
    return std::move(reading.grid);
}

NTv2GridPtr load(const TempFolder& dir, const TestGridFile& f, int& error,
                 const std::string& name = "grid.gsb") {
    testing::writeBytes(dir.file(name), testing::ntv2Bytes(f));
    return readGrid(dir.file(name), {}, error);
}

// Forward interpolation of one point: (longitude value positive east, latitude value), or none.
struct Lookup {
    int found;
    double lonValue;
    double latValue;
    double lonAccuracy;
    double latAccuracy;
};
Lookup lookup(const NTv2Grid& grid, double lon, double lat) {
    double p[2] = {lon, lat};
    double acc[2] = {-1, -1};
    const int n = interpolateNTv2Grid(&grid, 1.0, 1, p, acc, NTv2Direction::Forward);
    return {n, p[0], p[1], acc[0], acc[1]};
}

TEST(NTv2Load, EveryByteOrderAndIntegerFormLoadsTheSameGrid) {
    TempFolder dir;
    int error = -1;
    const NTv2GridPtr reference = load(dir, oneGrid(), error);
    ASSERT_EQ(error, kNTv2Ok);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->gsType, "SECONDS ");
    EXPECT_EQ(reference->integrityFlags, 0u);
    const NTv2SubGrid& top = reference->subGrids.at(0);
    EXPECT_EQ(top.name, "TOP     ");
    EXPECT_EQ(top.rows, 11);
    EXPECT_EQ(top.columns, 11);
    EXPECT_DOUBLE_EQ(top.west, 140.0);
    EXPECT_DOUBLE_EQ(top.east, 150.0);

    for (bool big : {false, true}) {
        for (bool padded : {true, false}) {
            TestGridFile f = oneGrid();
            f.bigEndian = big;
            f.paddedIntegers = padded;
            const NTv2GridPtr g = load(dir, f, error, "form.gsb");
            SCOPED_TRACE(std::string(big ? "big" : "little") + (padded ? " padded" : " 12-byte"));
            ASSERT_EQ(error, kNTv2Ok);
            EXPECT_EQ(g->bigEndian, big);
            EXPECT_EQ(g->paddedIntegers, padded);
            EXPECT_EQ(g->integrityFlags, 0u);
            EXPECT_EQ(g->subGrids.at(0).shifts, top.shifts);
            EXPECT_EQ(g->subGrids.at(0).accuracies, top.accuracies);
            EXPECT_EQ(g->subGrids.at(0).rows, 11);
        }
    }
    // The ASCII form keeps the shifts, and the accuracies only with keepHeaders.
    testing::writeText(dir.file("grid.gsa"), testing::ntv2Ascii(oneGrid()));
    const NTv2GridPtr ascii = readGrid(dir.file("grid.gsa"), {true, true}, error);
    ASSERT_EQ(error, kNTv2Ok);
    EXPECT_EQ(ascii->form, NTv2FileForm::Ascii);
    EXPECT_EQ(ascii->subGrids.at(0).shifts, top.shifts);
    EXPECT_EQ(ascii->subGrids.at(0).accuracies, top.accuracies);
    const NTv2GridPtr asciiNoAcc = readGrid(dir.file("grid.gsa"), {}, error);
    EXPECT_EQ(asciiNoAcc->subGrids.at(0).accuracies[3], 0.0f);
}

TEST(NTv2Interpolate, EdgesCornerFringeAndOutside) {
    TempFolder dir;
    int error = -1;
    const NTv2GridPtr g = load(dir, oneGrid(), error);
    ASSERT_EQ(error, kNTv2Ok);
    struct Case {
        const char* what;
        double lon;
        double lat;
        SubGridHit hit;
        double latValue;
    };
    const Case cases[] = {
        {"interior", 145.5, -35.5, SubGridHit::Interior, 44.5 + 0.0},  // see below
        {"east edge is interior column 0", 150.0, -35.5, SubGridHit::Interior, 45.0},
        {"south edge is interior row 0", 145.25, -40.0, SubGridHit::Interior, 4.75},
        {"north edge uses the top row", 145.5, -30.0, SubGridHit::NorthEdge, 104.5},
        {"west edge uses the last column", 140.0, -35.5, SubGridHit::WestEdge, 55.0},
        {"north-west corner is the node", 140.0, -30.0, SubGridHit::NorthWestCorner, 110.0},
        {"half a cell south gets half", 146.0, -40.5, SubGridHit::Fringe, 2.0},
        {"half a cell east gets half", 150.5, -35.0, SubGridHit::Fringe, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SubGridSelection sel = selectSubGrid(*g, c.lon, c.lat);
        EXPECT_EQ(sel.subGrid, 0);
        EXPECT_EQ(sel.hit, c.hit);
        const Lookup l = lookup(*g, c.lon, c.lat);
        EXPECT_EQ(l.found, 1);
        if (std::string(c.what) == "interior") {
            // colPos 4.5, rowPos 4.5: the mean of v(4,4), v(4,5), v(5,4), v(5,5).
            EXPECT_NEAR(l.latValue, (44 + 45 + 54 + 55) / 4.0, 1e-5);
        } else {
            EXPECT_NEAR(l.latValue, c.latValue, 1e-5);
        }
    }
    // The longitude value comes back positive east and the accuracies alike.
    const Lookup corner = lookup(*g, 140.0, -30.0);
    EXPECT_NEAR(corner.lonValue, -(100 + 10 + 5.0), 1e-5);
    EXPECT_NEAR(corner.latAccuracy, 0.11, 1e-6);
    EXPECT_NEAR(corner.lonAccuracy, -0.22, 1e-6);

    // One whole cell outside, or farther: not found, the point left as it was.
    for (const auto& [lon, lat] :
         {std::pair{146.0, -41.0}, std::pair{151.0, -35.0}, std::pair{139.0, -35.0},
          std::pair{145.0, -29.0}, std::pair{0.0, 0.0}}) {
        const Lookup l = lookup(*g, lon, lat);
        EXPECT_EQ(l.found, 0);
        EXPECT_EQ(l.lonValue, lon);
        EXPECT_EQ(l.latValue, lat);
    }
    const Lookup nan = lookup(*g, std::numeric_limits<double>::quiet_NaN(), -35.0);
    EXPECT_EQ(nan.found, 0);
}

// Positions that are not finite or lie far outside every sub-grid are not found, forward and
// backward: an infinite longitude is no more on the west edge than on any other, and no cell
// position is ever made from them.
TEST(NTv2Interpolate, NonFiniteAndHugePositionsAreNotFound) {
    TempFolder dir;
    int error = -1;
    const NTv2GridPtr g = load(dir, oneGrid(), error);
    ASSERT_EQ(error, kNTv2Ok);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> points[] = {
        {inf, -35.0},    {-inf, -35.0},  {145.0, inf},    {145.0, -inf},
        {-inf, inf},     {nan, -35.0},   {145.0, nan},    {1e300, -35.0},
        {-1e300, -35.0}, {145.0, 1e300}, {145.0, -1e300}, {1.7e308, -1.7e308},
    };
    for (const auto& [lon, lat] : points) {
        SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
        EXPECT_EQ(selectSubGrid(*g, lon, lat).subGrid, -1);
        for (const NTv2Direction direction : {NTv2Direction::Forward, NTv2Direction::Backward}) {
            double p[2] = {lon, lat};
            double acc[2] = {-1, -1};
            EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0, 1, p, acc, direction), 0);
            EXPECT_EQ(std::isnan(p[0]) ? 0.0 : p[0], std::isnan(lon) ? 0.0 : lon);
            EXPECT_EQ(std::isnan(p[1]) ? 0.0 : p[1], std::isnan(lat) ? 0.0 : lat);
            EXPECT_EQ(acc[0], -1);
        }
    }
    // Caller units that carry a finite position to infinity.
    double p[2] = {145.0, -35.0};
    EXPECT_EQ(interpolateNTv2Grid(g.get(), 1e307, 1, p, nullptr, NTv2Direction::Forward), 0);

    // Shifts that are not numbers lead the backward iteration nowhere: not found, and the point
    // is left as it was rather than made NaN.
    TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("NAN", "NONE", -40, -30, 140, 150, 1, 1, [nan](int, int) {
            return std::array<float, 4>{static_cast<float>(nan), 0.0f, 0.0f, 0.0f};
        }));
    const NTv2GridPtr nanGrid = load(dir, f, error, "nan.gsb");
    ASSERT_EQ(error, kNTv2Ok);
    double back[2] = {145.0, -35.0};
    EXPECT_EQ(interpolateNTv2Grid(nanGrid.get(), 1.0, 1, back, nullptr, NTv2Direction::Backward),
              0);
    EXPECT_EQ(back[0], 145.0);
    EXPECT_EQ(back[1], -35.0);
}

// A grid put together in memory, bypassing the load checks, with a latitude step of 1e-300 on a
// single row: a point within the rounding of its one row would be 1e286 rows away. It is not
// found; it is never turned into a row number.
TEST(NTv2Interpolate, DegenerateGridInMemoryDoesNotAnswer) {
    NTv2Grid g;
    NTv2SubGrid s;
    s.name = "TOP     ";
    s.parentName = "NONE    ";
    s.south = -35.0;
    s.north = -35.0;
    s.west = 140.0;
    s.east = 150.0;
    s.latStep = 1e-300;
    s.lonStep = 1.0;
    s.rows = 1;
    s.columns = 11;
    s.nodeCount = 11;
    s.shifts.assign(22, 5.0f);
    s.accuracies.assign(22, 0.0f);
    g.subGrids.push_back(s);
    g.firstTopLevel = 0;
    g.topLevelCount = 1;
    for (const double lat : {-35.0 + 1e-14, -35.0 - 1e-14}) {
        SCOPED_TRACE(lat);
        double p[2] = {145.5, lat};
        EXPECT_EQ(interpolateNTv2Grid(&g, 1.0, 1, p, nullptr, NTv2Direction::Forward), 0);
        EXPECT_EQ(p[1], lat);
    }
}

TEST(NTv2Interpolate, CountsOnlyFoundPointsAndRejectsMissingInput) {
    TempFolder dir;
    int error = -1;
    const NTv2GridPtr g = load(dir, oneGrid(), error);
    double points[6] = {145.0, -35.0, 10.0, 10.0, 141.0, -31.0};
    EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0, 3, points, nullptr, NTv2Direction::Forward), 2);
    EXPECT_EQ(points[2], 10.0);
    EXPECT_EQ(interpolateNTv2Grid(nullptr, 1.0, 1, points, nullptr, NTv2Direction::Forward), 0);
    EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0, 0, points, nullptr, NTv2Direction::Forward), 0);
    EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0, 1, nullptr, nullptr, NTv2Direction::Forward), 0);
    // Caller units: minutes of arc with unitScale 1/60.
    double minutes[2] = {145.0 * 60, -35.0 * 60};
    EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0 / 60, 1, minutes, nullptr, NTv2Direction::Forward),
              1);
    EXPECT_NEAR(minutes[1], 55.0, 1e-5);
}

TEST(NTv2Interpolate, BackwardUndoesTheForwardShift) {
    TempFolder dir;
    int error = -1;
    const NTv2GridPtr g = load(dir, oneGrid(), error);
    const double lon = 144.3;
    const double lat = -36.7;
    const Lookup shift = lookup(*g, lon, lat);
    double moved[2] = {lon + shift.lonValue / 3600.0, lat + shift.latValue / 3600.0};
    ASSERT_EQ(interpolateNTv2Grid(g.get(), 1.0, 1, moved, nullptr, NTv2Direction::Backward), 1);
    EXPECT_NEAR(moved[0], lon, 1e-12);
    EXPECT_NEAR(moved[1], lat, 1e-12);
}

TEST(NTv2Select, SiblingEdgesAndNestedChildren) {
    TempFolder dir;
    int error = -1;
    TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("SOUTH", "NONE", -40, -35, 140, 145, 1, 1, constantNode(1)));
    f.subGrids.push_back(
        testing::subGridDegrees("NORTH", "NONE", -35, -30, 140, 145, 1, 1, constantNode(2)));
    f.subGrids.push_back(
        testing::subGridDegrees("EAST", "NONE", -40, -30, 145, 150, 1, 1, constantNode(3)));
    f.subGrids.push_back(
        testing::subGridDegrees("CHILD", "east", -36, -34, 146, 148, 0.5, 0.5, constantNode(7)));
    f.subGrids.push_back(testing::subGridDegrees("GRANDCH", "CHILD", -35.5, -35, 146.5, 147, 0.25,
                                                 0.25, constantNode(9)));
    const NTv2GridPtr g = load(dir, f, error);
    ASSERT_EQ(error, kNTv2Ok);
    EXPECT_EQ(g->topLevelCount, 3);
    EXPECT_EQ(g->subGrids[2].childCount, 1);
    EXPECT_EQ(g->subGrids[2].firstChild, 3);
    EXPECT_EQ(g->subGrids[3].parent, 2);
    struct Case {
        const char* what;
        double lon;
        double lat;
        double value;
    };
    const Case cases[] = {
        {"shared east-west edge goes north", 142.0, -35.0, 2},
        {"shared north-south edge goes west", 145.0, -37.0, 1},
        {"inside the child", 147.0, -35.7, 7},
        {"child north edge is still the child", 147.0, -34.0, 7},
        {"grandchild", 146.8, -35.2, 9},
        {"parent outside the child", 149.0, -38.0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(lookup(*g, c.lon, c.lat).latValue, c.value, 1e-6) << c.what;
    }
}

TEST(NTv2Load, UnitsAndGsTypeNormalisation) {
    TempFolder dir;
    struct Case {
        const char* gsType;
        int error;
        double secondsPerUnit;
        unsigned flags;
    };
    const Case cases[] = {
        {"SECONDS", kNTv2Ok, 1.0, 0},
        {"seconds", kNTv2Ok, 1.0, kNTv2FlagLowercaseGsType},
        {"MINUTES", kNTv2Ok, 60.0, 0},
        {"DEGREES", kNTv2Ok, 3600.0, 0},
        {"RADIANS", kNTv2InvalidGsType, 0.0, 0},
        {"SEC.NDS", kNTv2InvalidGsType, 0.0, kNTv2FlagBadGsTypeChar},
        {"SEC\x01ONDS", kNTv2InvalidGsType, 0.0, kNTv2FlagNonPrintable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gsType);
        TestGridFile f;
        // The same one-degree grid written in the file's unit.
        const double perDegree = c.secondsPerUnit > 0 ? 3600.0 / c.secondsPerUnit : 3600.0;
        TestSubGrid s = testing::subGridDegrees("G", "NONE", -40, -30, 140, 150, 1, 1, indexedNode);
        for (double* v : {&s.sLat, &s.nLat, &s.eLong, &s.wLong, &s.latInc, &s.longInc}) {
            *v = *v / 3600.0 * perDegree;
        }
        f.subGrids.push_back(s);
        f.gsType = c.gsType;
        int error = -1;
        const NTv2GridPtr g = load(dir, f, error);
        EXPECT_EQ(error, c.error);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->integrityFlags &
                      (kNTv2FlagLowercaseGsType | kNTv2FlagBadGsTypeChar | kNTv2FlagNonPrintable),
                  c.flags);
        if (c.error == kNTv2Ok) {
            EXPECT_EQ(g->secondsPerUnit, c.secondsPerUnit);
            EXPECT_DOUBLE_EQ(g->subGrids[0].west, 140.0);
            // Node values are in file units; the result is in seconds.
            EXPECT_NEAR(lookup(*g, 140.0, -30.0).latValue, 110.0 * c.secondsPerUnit, 1e-4);
        } else {
            EXPECT_EQ(lookup(*g, 145.0, -35.0).found, 0);
        }
    }
}

// Parents are matched by name without regard to case, the first sub-grid of that name in file
// order other than the sub-grid itself. A grid that fails to link answers nothing at all: not
// even the top-level sub-grids linked before the failure.
TEST(NTv2Load, ParentNamesAndLinkingFailures) {
    TempFolder dir;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> names;  // name, parent
        int error;
        unsigned flags;
        std::vector<int> parents;  // of each sub-grid, when linked
    };
    const Case cases[] = {
        {"none in lower case is top level", {{"A", "none"}}, kNTv2Ok, 0, {-1}},
        {"blank parent becomes NONE", {{"A", ""}}, kNTv2Ok, kNTv2FlagBlankParent, {-1}},
        {"blank name is noted", {{"", "NONE"}}, kNTv2Ok, kNTv2FlagBlankName, {-1}},
        {"blank parent under a blank-named sub-grid",
         {{"", "NONE"}, {"K", ""}},
         kNTv2Ok,
         kNTv2FlagBlankName,
         {-1, 0}},
        {"unknown parent", {{"A", "NONE"}, {"B", "NOSUCH"}}, kNTv2ParentNotFound, 0, {}},
        {"names itself", {{"A", "NONE"}, {"B", "B"}}, kNTv2InvalidParentName, 0, {}},
        {"names itself in other case", {{"A", "NONE"}, {"B", "b"}}, kNTv2ParentNotFound, 0, {}},
        {"no top level", {{"A", "B"}, {"B", "A"}}, kNTv2NoTopLevelParent, 0, {}},
        {"parent loop", {{"T", "NONE"}, {"A", "B"}, {"B", "A"}}, kNTv2ParentLoop, 0, {}},
        {"parent matched without case", {{"TOP", "NONE"}, {"kid", "top"}}, kNTv2Ok, 0, {-1, 0}},
        {"duplicate names: the first is the parent",
         {{"A", "NONE"}, {"A", "NONE"}, {"K", "a"}},
         kNTv2Ok,
         0,
         {-1, -1, 0}},
        {"the other sub-grid of its own name in other case",
         {{"X", "NONE"}, {"a", "A"}, {"A", "NONE"}},
         kNTv2Ok,
         0,
         {-1, 2, -1}},
        {"parent later in the file", {{"K", "T"}, {"T", "NONE"}}, kNTv2Ok, 0, {1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGridFile f;
        for (const auto& [name, parent] : c.names) {
            f.subGrids.push_back(
                testing::subGridDegrees(name, parent, -40, -30, 140, 150, 5, 5, constantNode(1)));
        }
        int error = -1;
        const NTv2GridPtr g = load(dir, f, error);
        ASSERT_TRUE(g);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(g->integrityFlags & (kNTv2FlagBlankParent | kNTv2FlagBlankName), c.flags);
        if (c.flags & kNTv2FlagBlankParent) {
            EXPECT_EQ(g->subGrids[0].parentName, "NONE    ");
        }
        for (std::size_t i = 0; i < c.parents.size(); ++i) {
            EXPECT_EQ(g->subGrids.at(i).parent, c.parents[i]) << i;
        }
        EXPECT_EQ(lookup(*g, 145.0, -35.0).found, c.error == kNTv2Ok ? 1 : 0);
    }
}

TEST(NTv2Load, PathsAndExtensions) {
    TempFolder dir;
    testing::writeBytes(dir.file("UPPER.GSB"), testing::ntv2Bytes(oneGrid()));
    testing::writeBytes(dir.file("noextension"), testing::ntv2Bytes(oneGrid()));
    testing::writeBytes(dir.file("grid.txt"), testing::ntv2Bytes(oneGrid()));
    struct Case {
        std::string path;
        int error;
        bool grid;
    };
    const Case cases[] = {
        {dir.file("UPPER.GSB"), kNTv2Ok, true},
        {dir.file("noextension"), kNTv2UnknownFileType, false},
        {dir.file("grid.txt"), kNTv2UnknownFileType, false},
        {"", kNTv2NullPathname, false},
        {dir.file("missing.gsb"), kNTv2CannotOpenFile, false},
        {dir.file("missing.gsa"), kNTv2CannotOpenFile, false},
    };
    for (const Case& c : cases) {
        int error = -1;
        NTv2GridPtr g = readGrid(c.path, {}, error);
        EXPECT_EQ(error, c.error) << c.path;
        EXPECT_EQ(static_cast<bool>(g), c.grid) << c.path;
        freeNTv2Grid(g);
        EXPECT_FALSE(g);
    }
    NTv2GridPtr none;
    freeNTv2Grid(none);  // accepted and ignored
    EXPECT_EQ(ntv2ErrorText(kNTv2ParentLoop), "Parent loop");
    EXPECT_EQ(ntv2ErrorText(kNTv2Ok), "No error");
    EXPECT_EQ(ntv2ErrorText(999), "999");
}

// A load that fails gives no grid, only its fault: a file that is not there is missing, one that
// is there and cannot be used is damaged, each told with its path.
TEST(NTv2Load, FailuresAreFaultsWithTheirKindAndPath) {
    TempFolder dir;
    const std::string good = dir.file("good.gsb");
    testing::writeBytes(good, testing::ntv2Bytes(oneGrid()));
    const Outcome<NTv2GridPtr> loaded = loadNTv2Grid(good);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(lookup(**loaded, 145.0, -35.0).found, 1);

    const std::string folder = dir.file("folder.gsb");
    std::filesystem::create_directory(folder);
    const std::string loop = dir.file("loop.gsb");
    TestGridFile looped = oneGrid();
    looped.subGrids.push_back(looped.subGrids[0]);
    looped.subGrids.push_back(looped.subGrids[0]);
    looped.subGrids[1].name = "A";
    looped.subGrids[1].parent = "B";
    looped.subGrids[2].name = "B";
    looped.subGrids[2].parent = "A";
    testing::writeBytes(loop, testing::ntv2Bytes(looped));
    struct Case {
        std::string path;
        FaultKind kind;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {dir.file("missing.gsb"), FaultKind::MissingFile, kNTv2CannotOpenFile,
         dir.file("missing.gsb") + " does not exist"},
        {folder, FaultKind::DamagedFile, kNTv2CannotOpenFile, folder + ": Cannot open file"},
        {loop, FaultKind::DamagedFile, kNTv2ParentLoop, loop + ": Parent loop"},
        {dir.file("grid.txt"), FaultKind::DamagedFile, kNTv2UnknownFileType,
         dir.file("grid.txt") + ": Unknown file type"},
    };
    for (const Case& c : cases) {
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(c.path + (whole ? " whole" : " on demand"));
            const Outcome<NTv2GridPtr> g = loadNTv2Grid(c.path, {false, whole});
            ASSERT_FALSE(g.ok());
            EXPECT_EQ(g.fault().kind, c.kind);
            EXPECT_EQ(g.fault().subject, c.path);
            EXPECT_EQ(g.fault().code, c.code);
            EXPECT_EQ(g.fault().message, c.message);
        }
    }
}

TEST(NTv2Load, EndRecordFlags) {
    TempFolder dir;
    struct Case {
        bool present;
        std::string keyword;
        bool zeroPadding;
        unsigned flags;
    };
    const Case cases[] = {{true, "END", true, 0},
                          {false, "END", true, kNTv2FlagNoEndRecord},
                          {true, "FIN", true, kNTv2FlagBadEndKeyword},
                          {true, "END", false, kNTv2FlagBadEndPadding}};
    for (const Case& c : cases) {
        TestGridFile f = oneGrid();
        f.endRecord = c.present;
        f.endKeyword = c.keyword;
        f.endPaddingZero = c.zeroPadding;
        int error = -1;
        const NTv2GridPtr g = load(dir, f, error);
        EXPECT_EQ(error, kNTv2Ok);
        EXPECT_EQ(g->integrityFlags, c.flags);
        EXPECT_EQ(lookup(*g, 145.0, -35.0).found, 1);
    }
}

// Files from outside: every damaged or hostile file ends in its error code and a grid that answers
// no lookup, forward or backward, without reading or writing outside the buffers or allocating
// more than the file could hold (some cases would ask for gigabytes if counts were trusted). A
// file read on demand is checked alike and gives the same codes.
TEST(NTv2Load, EveryDamagedFileGivesItsCodeAndAnswersNothing) {
    TempFolder dir;
    const std::string path = dir.file("damaged.gsb");
    testing::writeBytes(path, testing::ntv2Bytes(testing::undamagedGrid()));
    int error = -1;
    const NTv2GridPtr good = readGrid(path, {}, error);
    ASSERT_EQ(error, kNTv2Ok);
    for (const testing::ProbePoint& p : testing::kDamagedGridProbes) {
        EXPECT_EQ(lookup(*good, p.longitude, p.latitude).found, 1);
    }
    for (const testing::DamagedGrid& d : testing::damagedGrids()) {
        SCOPED_TRACE(d.what);
        testing::writeDamagedGrid(path, d);
        for (const bool whole : {true, false}) {
            SCOPED_TRACE(whole ? "whole" : "on demand");
            error = -1;
            const NTv2GridPtr g = readGrid(path, {false, whole}, error);
            EXPECT_EQ(error, d.error) << ntv2ErrorText(error);
            if (d.directory) {
                EXPECT_FALSE(g);
                continue;
            }
            ASSERT_TRUE(g);
            EXPECT_FALSE(g->nodesOnDemand());
            for (const testing::ProbePoint& p : testing::kDamagedGridProbes) {
                EXPECT_EQ(selectSubGrid(*g, p.longitude, p.latitude).subGrid, -1);
                for (const NTv2Direction direction :
                     {NTv2Direction::Forward, NTv2Direction::Backward}) {
                    double point[2] = {p.longitude, p.latitude};
                    EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0, 1, point, nullptr, direction), 0);
                    EXPECT_EQ(point[1], p.latitude);
                }
            }
        }
    }
}

// A GS_COUNT above rows x columns costs no memory: a 2 x 2 grid announcing 2^24 nodes in a
// sparse 256 MB file holds its 4 nodes, and the surplus records are skipped, in the binary form
// (whole and on demand) and the ASCII form alike.
TEST(NTv2Load, MemoryFollowsTheGridNotGsCount) {
    TempFolder dir;
    TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("TINY", "NONE", -36, -35, 145, 146, 1, 1, indexedNode));
    const std::int64_t announced = std::int64_t{1} << 24;
    f.subGrids[0].gsCount = announced;
    f.endRecord = false;
    const std::vector<std::uint8_t> bytes = testing::ntv2Bytes(f);
    const std::string path = dir.file("sparse.gsb");
    testing::writeBytes(path, bytes);
    const std::int64_t firstNode = static_cast<std::int64_t>(bytes.size()) - 4 * 16;
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(firstNode + announced * 16));
    int error = -1;
    const NTv2GridPtr whole = readGrid(path, {false, true}, error);
    ASSERT_EQ(error, kNTv2Ok);
    const NTv2GridPtr onDemand = readGrid(path, {false, false}, error);
    ASSERT_EQ(error, kNTv2Ok);
    const NTv2SubGrid& s = whole->subGrids.at(0);
    EXPECT_EQ(s.nodeCount, announced);
    EXPECT_EQ(s.rows * s.columns, 4);
    EXPECT_EQ(s.shifts.size(), 8u);
    EXPECT_EQ(s.accuracies.size(), 8u);
    for (const auto& [lon, lat] : {std::pair{145.5, -35.5}, std::pair{145.0, -35.0}}) {
        const Lookup a = lookup(*whole, lon, lat);
        const Lookup b = lookup(*onDemand, lon, lat);
        ASSERT_EQ(a.found, 1);
        EXPECT_EQ(a.latValue, b.latValue);
        EXPECT_EQ(a.lonValue, b.lonValue);
    }
    EXPECT_NEAR(lookup(*whole, 145.5, -35.5).latValue, (0 + 1 + 10 + 11) / 4.0, 1e-6);

    // ASCII: three surplus node lines read and dropped, the next sub-grid read after them.
    TestGridFile a;
    a.subGrids.push_back(
        testing::subGridDegrees("TINY", "NONE", -36, -35, 145, 146, 1, 1, indexedNode));
    for (int i = 0; i < 3; ++i) {
        a.subGrids[0].nodes.push_back({999, 999, 999, 999});
    }
    a.subGrids.push_back(
        testing::subGridDegrees("NEXT", "NONE", -30, -20, 140, 150, 5, 5, constantNode(5)));
    testing::writeText(dir.file("surplus.gsa"), testing::ntv2Ascii(a));
    const NTv2GridPtr ascii = readGrid(dir.file("surplus.gsa"), {true, true}, error);
    ASSERT_EQ(error, kNTv2Ok);
    EXPECT_EQ(ascii->subGrids.at(0).shifts.size(), 8u);
    EXPECT_EQ(ascii->subGrids.at(0).accuracies.size(), 8u);
    EXPECT_EQ(ascii->subGrids.at(1).shifts.size(), 18u);
    EXPECT_NEAR(lookup(*ascii, 145.0, -35.0).latValue, 11.0, 1e-6);
    EXPECT_NEAR(lookup(*ascii, 145.0, -25.0).latValue, 5.0, 1e-6);
}

// A file of 100,000 single-node sub-grids: one top-level sub-grid, 999 children, the rest below
// those children and, at the end, a chain 20,000 deep. Linking goes by name and not by searching,
// and the loop check follows each chain once: the load takes a fraction of a second (it took 23 s
// when each sub-grid searched all the others), and the links are the same as a search gives.
TEST(NTv2Load, HundredThousandSubGridsLinkInLinearTime) {
    constexpr int kCount = 100000;
    constexpr int kChildren = 999;
    constexpr int kChainStart = kCount - 20000;
    auto name = [](int i) { return "G" + std::to_string(i); };
    auto parentOf = [](int i) {
        if (i == 0) {
            return -1;
        }
        if (i <= kChildren) {
            return 0;
        }
        return i > kChainStart ? i - 1 : 1 + (i * 7919) % kChildren;
    };
    TestGridFile f;
    f.subGrids.resize(kCount);
    for (int i = 0; i < kCount; ++i) {
        TestSubGrid& s = f.subGrids[i];
        s.name = name(i);
        s.parent = i == 0 ? "NONE" : name(parentOf(i));
        s.sLat = s.nLat = -35.0 * 3600;
        s.eLong = s.wLong = -145.0 * 3600;
        s.latInc = s.longInc = 3600.0;
        s.nodes = {{1.0f, 0.0f, 0.0f, 0.0f}};
    }
    TempFolder dir;
    testing::writeBytes(dir.file("many.gsb"), testing::ntv2Bytes(f));
    const auto start = std::chrono::steady_clock::now();
    int error = -1;
    const NTv2GridPtr g = readGrid(dir.file("many.gsb"), {}, error);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(error, kNTv2Ok);
    // A generous bound, for slow machines and sanitizer builds.
    EXPECT_LT(seconds, 5.0);
    ASSERT_EQ(g->subGridCount(), kCount);
    EXPECT_EQ(g->topLevelCount, 1);
    EXPECT_EQ(g->firstTopLevel, 0);
    std::vector<int> lastChild(kCount, -1);
    for (int i = 0; i < kCount; ++i) {
        const NTv2SubGrid& s = g->subGrids[i];
        ASSERT_EQ(s.parent, parentOf(i)) << i;
        if (s.parent >= 0) {
            // Children chained in file order.
            const int previous = lastChild[s.parent];
            ASSERT_EQ(
                previous < 0 ? g->subGrids[s.parent].firstChild : g->subGrids[previous].nextSibling,
                i)
                << i;
            lastChild[s.parent] = i;
        }
    }
    int children = 0;
    for (int c = g->subGrids[0].firstChild; c >= 0; c = g->subGrids[c].nextSibling) {
        ++children;
    }
    EXPECT_EQ(children, kChildren);
    EXPECT_EQ(g->subGrids[0].childCount, kChildren);
    EXPECT_EQ(g->subGrids[kCount - 1].firstChild, -1);

    // A loop at the very end, below the deep chain, is found as quickly.
    f.subGrids[kCount - 2].parent = name(kCount - 1);
    testing::writeBytes(dir.file("loop.gsb"), testing::ntv2Bytes(f));
    const auto loopStart = std::chrono::steady_clock::now();
    const NTv2GridPtr loop = readGrid(dir.file("loop.gsb"), {}, error);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - loopStart).count(),
              5.0);
    EXPECT_EQ(error, kNTv2ParentLoop);
}

// More node records than rows x columns is accepted: the grid uses its rows x columns nodes and
// the next sub-file starts where GS_COUNT says.
TEST(NTv2Load, ExtraNodeRecordsAreSkipped) {
    TempFolder dir;
    TestGridFile f = oneGrid();
    f.subGrids[0].nodes.push_back({999, 999, 999, 999});
    f.subGrids.push_back(
        testing::subGridDegrees("SECOND", "NONE", -30, -20, 140, 150, 5, 5, constantNode(5)));
    int error = -1;
    const NTv2GridPtr g = load(dir, f, error);
    ASSERT_EQ(error, kNTv2Ok);
    EXPECT_NEAR(lookup(*g, 145.0, -31.0).latValue, 95.0, 1e-6);
    EXPECT_NEAR(lookup(*g, 145.0, -25.0).latValue, 5.0, 1e-6);
}

TEST(NTv2Load, AsciiErrors) {
    TempFolder dir;
    const std::string good = testing::ntv2Ascii(oneGrid());
    auto asciiOf = [](const std::function<void(TestGridFile&)>& change) {
        TestGridFile f = oneGrid();
        change(f);
        return testing::ntv2Ascii(f);
    };
    struct Case {
        const char* what;
        std::string text;
        int error;
    };
    const std::string shortNode =
        good.substr(0, good.rfind("\n", good.size() - 6)) + "\n1 2 3\nEND\n";
    const Case cases[] = {
        {"cut after the header", good.substr(0, good.find("SUB_NAME")), kNTv2UnexpectedEof},
        {"node line with three values", shortNode, kNTv2InvalidLine},
        {"integer that is not one", "NUM_OREC eleven\n", kNTv2InvalidLine},
        {"step of 1e-300 on a single row", asciiOf([](TestGridFile& f) {
             f.subGrids[0].nLat = f.subGrids[0].sLat;
             f.subGrids[0].latInc = 1e-300;
             f.subGrids[0].nodes.resize(11);
         }),
         kNTv2InvalidDelta},
        {"parent loop", asciiOf([](TestGridFile& f) {
             f.subGrids.push_back(f.subGrids[0]);
             f.subGrids.push_back(f.subGrids[0]);
             f.subGrids[1].name = "A";
             f.subGrids[1].parent = "B";
             f.subGrids[2].name = "B";
             f.subGrids[2].parent = "A";
         }),
         kNTv2ParentLoop},
    };
    for (const Case& c : cases) {
        testing::writeText(dir.file("bad.gsa"), c.text);
        int error = -1;
        const NTv2GridPtr g = readGrid(dir.file("bad.gsa"), {}, error);
        EXPECT_EQ(error, c.error) << c.what;
        ASSERT_TRUE(g);
        EXPECT_EQ(lookup(*g, 145.0, -35.0).found, 0) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------
// Reading on demand

// Node values that differ in every node and quantity and are not round numbers, so that a node
// read from the wrong place, in the wrong order or byte order changes the result.
auto distinctNode(float base) {
    return [base](int r, int c) {
        return std::array<float, 4>{base + 10.37f * r + 0.61f * c, base - 3.3f * r + 7.9f * c,
                                    0.013f * (r + 1) + 0.002f * c, 0.021f * (c + 1) + 0.004f * r};
    };
}

// Two top-level sub-grids side by side, the eastern one with a child and a grandchild, and extra
// node records after the first sub-grid's nodes (so that each sub-grid's nodes start where its
// header says, not where the previous rows x columns would end).
TestGridFile nestedGrid() {
    TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("WEST", "NONE", -40, -30, 140, 145, 1, 0.5, distinctNode(0)));
    f.subGrids[0].nodes.push_back({999, 999, 999, 999});
    f.subGrids.push_back(
        testing::subGridDegrees("EAST", "NONE", -40, -30, 145, 150, 0.5, 1, distinctNode(100)));
    f.subGrids.push_back(testing::subGridDegrees("CHILD", "EAST", -36, -34, 146, 148, 0.25, 0.25,
                                                 distinctNode(200)));
    f.subGrids.push_back(testing::subGridDegrees("GRANDCH", "CHILD", -35.5, -35, 146.5, 147, 0.125,
                                                 0.125, distinctNode(300)));
    return f;
}

// Points over the whole file and a cell and a half around it, on a lattice that lands on every
// edge, corner and node of the sub-grids above, and off it between them.
std::vector<std::pair<double, double>> probePoints() {
    std::vector<std::pair<double, double>> points;
    for (double lat = -42.0; lat <= -28.0; lat += 0.25) {
        for (double lon = 138.0; lon <= 152.0; lon += 0.25) {
            points.push_back({lon, lat});
        }
    }
    std::uint32_t state = 99;
    for (int i = 0; i < 3000; ++i) {
        state = state * 1664525u + 1013904223u;
        const double u = (state >> 8) / 16777216.0;
        state = state * 1664525u + 1013904223u;
        const double v = (state >> 8) / 16777216.0;
        points.push_back({138.0 + 14.0 * u, -42.0 + 14.0 * v});
    }
    return points;
}

// Every forward and backward lookup of the probe points on both grids, compared to the bit.
void expectSameLookups(const NTv2Grid& whole, const NTv2Grid& onDemand) {
    int compared = 0;
    for (const auto& [lon, lat] : probePoints()) {
        double a[2] = {lon, lat};
        double b[2] = {lon, lat};
        double accA[2] = {0, 0};
        double accB[2] = {0, 0};
        const int foundA = interpolateNTv2Grid(&whole, 1.0, 1, a, accA, NTv2Direction::Forward);
        const int foundB = interpolateNTv2Grid(&onDemand, 1.0, 1, b, accB, NTv2Direction::Forward);
        ASSERT_EQ(foundA, foundB) << lon << " " << lat;
        EXPECT_EQ(a[0], b[0]) << lon << " " << lat;
        EXPECT_EQ(a[1], b[1]) << lon << " " << lat;
        EXPECT_EQ(accA[0], accB[0]) << lon << " " << lat;
        EXPECT_EQ(accA[1], accB[1]) << lon << " " << lat;
        double backA[2] = {lon, lat};
        double backB[2] = {lon, lat};
        ASSERT_EQ(interpolateNTv2Grid(&whole, 1.0, 1, backA, nullptr, NTv2Direction::Backward),
                  interpolateNTv2Grid(&onDemand, 1.0, 1, backB, nullptr, NTv2Direction::Backward));
        EXPECT_EQ(backA[0], backB[0]) << lon << " " << lat;
        EXPECT_EQ(backA[1], backB[1]) << lon << " " << lat;
        compared += foundA;
    }
    EXPECT_GT(compared, 3000);
}

TEST(NTv2OnDemand, LookupsEqualAWholeLoadInEveryFileForm) {
    TempFolder dir;
    for (bool big : {false, true}) {
        for (bool padded : {true, false}) {
            SCOPED_TRACE(std::string(big ? "big" : "little") + (padded ? " padded" : " 12-byte"));
            TestGridFile f = nestedGrid();
            f.bigEndian = big;
            f.paddedIntegers = padded;
            f.endRecord = !big;  // the end record's flags come out alike too
            testing::writeBytes(dir.file("nested.gsb"), testing::ntv2Bytes(f));
            int wholeError = -1;
            int onDemandError = -1;
            const NTv2GridPtr whole = readGrid(dir.file("nested.gsb"), {true, true}, wholeError);
            const NTv2GridPtr onDemand =
                readGrid(dir.file("nested.gsb"), {true, false}, onDemandError);
            ASSERT_EQ(wholeError, kNTv2Ok);
            ASSERT_EQ(onDemandError, kNTv2Ok);
            EXPECT_FALSE(whole->nodesOnDemand());
            ASSERT_TRUE(onDemand->nodesOnDemand());
            EXPECT_EQ(onDemand->integrityFlags, whole->integrityFlags);
            EXPECT_EQ(onDemand->overviewHeader, whole->overviewHeader);
            EXPECT_EQ(onDemand->subFileHeaders, whole->subFileHeaders);
            ASSERT_EQ(onDemand->subGridCount(), 4);
            for (int i = 0; i < 4; ++i) {
                const NTv2SubGrid& a = whole->subGrids[i];
                const NTv2SubGrid& b = onDemand->subGrids[i];
                EXPECT_EQ(b.firstNodeOffset, a.firstNodeOffset);
                EXPECT_EQ(b.rows, a.rows);
                EXPECT_EQ(b.columns, a.columns);
                EXPECT_EQ(b.parent, a.parent);
                EXPECT_TRUE(b.shifts.empty());  // nothing of the nodes is held in memory
            }
            expectSameLookups(*whole, *onDemand);
        }
    }
}

TEST(NTv2OnDemand, GridsThatFailedToLinkAndAsciiFilesBehaveAsAWholeLoad) {
    TempFolder dir;
    // A parent that is not in the file: neither form answers, not even from the sub-grids linked
    // before the failure (whose nodes were never read).
    TestGridFile f = nestedGrid();
    f.subGrids[3].parent = "NOSUCH";
    testing::writeBytes(dir.file("unlinked.gsb"), testing::ntv2Bytes(f));
    int wholeError = -1;
    int onDemandError = -1;
    const NTv2GridPtr whole = readGrid(dir.file("unlinked.gsb"), {false, true}, wholeError);
    const NTv2GridPtr onDemand = readGrid(dir.file("unlinked.gsb"), {false, false}, onDemandError);
    EXPECT_EQ(wholeError, kNTv2ParentNotFound);
    EXPECT_EQ(onDemandError, kNTv2ParentNotFound);
    EXPECT_FALSE(onDemand->nodesOnDemand());
    EXPECT_EQ(lookup(*whole, 142.0, -35.0).found, 0);
    EXPECT_EQ(lookup(*onDemand, 142.0, -35.0).found, 0);

    // An ASCII file is loaded whole however it is asked for.
    testing::writeText(dir.file("nested.gsa"), testing::ntv2Ascii(nestedGrid()));
    const NTv2GridPtr ascii = readGrid(dir.file("nested.gsa"), {false, false}, onDemandError);
    ASSERT_EQ(onDemandError, kNTv2Ok);
    EXPECT_FALSE(ascii->nodesOnDemand());
    EXPECT_FALSE(ascii->subGrids[0].shifts.empty());
}

// A file cut short after it was opened: the lookups whose nodes are gone find nothing and leave
// the point as it was; those whose nodes are still there are unchanged.
TEST(NTv2OnDemand, NodesBeyondTheEndOfACutFileAreNotFound) {
    TempFolder dir;
    const std::string path = dir.file("cut.gsb");
    const std::vector<std::uint8_t> bytes = testing::ntv2Bytes(oneGrid());
    testing::writeBytes(path, bytes);
    int error = -1;
    const NTv2GridPtr whole = readGrid(path, {false, true}, error);
    const NTv2GridPtr g = readGrid(path, {false, false}, error);
    ASSERT_EQ(error, kNTv2Ok);
    ASSERT_TRUE(g->nodesOnDemand());
    // The grid's 11 rows of 11 nodes end 16 bytes before the file (the end record). Cut in the
    // middle of row 9's first record: rows 0 to 8 stay whole.
    const std::int64_t rowBytes = 11 * 16;
    std::filesystem::resize_file(path, g->subGrids[0].firstNodeOffset + 9 * rowBytes + 5);
    struct Case {
        double lon;
        double lat;
        bool found;
    };
    const Case cases[] = {
        {145.5, -35.5, true},   // rows 4 and 5
        {149.5, -32.5, true},   // rows 7 and 8
        {145.5, -31.5, false},  // rows 8 and 9
        {140.0, -30.0, false},  // the north-west corner node, in row 10
        {145.5, -30.0, false},  // north edge, row 10 only
        {146.0, -29.5, false},  // north fringe, row 10 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
        const Lookup cut = lookup(*g, c.lon, c.lat);
        EXPECT_EQ(cut.found, c.found ? 1 : 0);
        if (c.found) {
            const Lookup expected = lookup(*whole, c.lon, c.lat);
            EXPECT_EQ(cut.latValue, expected.latValue);
            EXPECT_EQ(cut.lonAccuracy, expected.lonAccuracy);
        } else {
            EXPECT_EQ(cut.lonValue, c.lon);
            EXPECT_EQ(cut.latValue, c.lat);
        }
        double back[2] = {c.lon, c.lat};
        EXPECT_EQ(interpolateNTv2Grid(g.get(), 1.0, 1, back, nullptr, NTv2Direction::Backward),
                  c.found ? 1 : 0);
    }
    // Cut to nothing: no lookup finds anything.
    std::filesystem::resize_file(path, 0);
    EXPECT_EQ(lookup(*g, 145.5, -35.5).found, 0);
}

// PROJ's hgridshift reads the same file: the shift it applies must equal our interpolated
// values. PROJ holds the shifts as 32-bit floats in radians, which costs it up to 1e-7 of the
// shift (1e-5 arc-seconds, a third of a micrometre, on these grids).
void expectAgreesWithProj(const std::string& path, double west, double east, double south,
                          double north, double step) {
    int error = -1;
    const NTv2GridPtr g = readGrid(path, {}, error);
    ASSERT_EQ(error, kNTv2Ok) << path;
    testing::ProjOperation op("+proj=hgridshift +grids=" + path);
    ASSERT_TRUE(op.valid()) << path;
    int compared = 0;
    for (double lat = south; lat <= north; lat += step) {
        for (double lon = west; lon <= east; lon += step) {
            const Lookup l = lookup(*g, lon, lat);
            if (l.found == 0) {
                continue;
            }
            const testing::Xyz ref = op.forward({lon, lat, 0.0}, true, true);
            if (!std::isfinite(ref.x) || std::fabs(ref.x) > 1e10) {
                continue;
            }
            EXPECT_NEAR((ref.x - lon) * 3600.0, l.lonValue, 2e-5) << lat << " " << lon;
            EXPECT_NEAR((ref.y - lat) * 3600.0, l.latValue, 2e-5) << lat << " " << lon;
            ++compared;
        }
    }
    EXPECT_GT(compared, 20);
}

TEST(NTv2Proj, SyntheticGridAgreesWithProj) {
    TempFolder dir;
    testing::writeBytes(dir.file("syn.gsb"), testing::ntv2Bytes(oneGrid()));
    expectAgreesWithProj(dir.file("syn.gsb"), 140.13, 149.9, -39.9, -30.1, 0.37);
}

TEST(NTv2Proj, RealNewZealandGridAgreesWithProj) {
    const std::string path = "/usr/share/proj/nzgd2kgrid0005.gsb";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is missing (it comes with Debian's proj-data package)";
    }
    expectAgreesWithProj(path, 166.5, 178.5, -47.0, -34.5, 0.53);
}

}  // namespace
}  // namespace korimba
