#include "grids/proj_grid_shift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "geodesy/helmert.h"
#include "geodesy/itrf.h"
#include "grids/ntv2/ntv2.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;

// The New Zealand grid of Debian's proj-data package; the tests that need it skip without it.
const char* const kRealGrid = "/usr/share/proj/nzgd2kgrid0005.gsb";
const char* const kRealGridMissing = " is missing (it comes with Debian's proj-data package)";

void copyAs(const std::string& from, const TempFolder& dir, const char* name) {
    std::filesystem::copy_file(from, dir.file(name),
                               std::filesystem::copy_options::overwrite_existing);
}

// The shift of a grid file at a point, by our own reader: (dlat, dlon) in degrees.
GeoPoint gridShiftAt(const std::string& path, double lat, double lon) {
    const Outcome<NTv2GridPtr> g = loadNTv2Grid(path);
    EXPECT_TRUE(g.ok()) << path;
    if (!g) {
        return {};
    }
    double p[2] = {lon, lat};
    EXPECT_EQ(interpolateNTv2Grid(g->get(), 1.0, 1, p, nullptr, NTv2Direction::Forward), 1);
    return {p[1] / 3600.0, p[0] / 3600.0};
}

TEST(GridShiftDefinitions, ExactTexts) {
    EXPECT_EQ(gridShiftDefinition(true, DatumId::AGD66),
              "+proj=latlong +a=6378160 +rf=298.25 +nadgrids=AGD66_Australia.gsb");
    EXPECT_EQ(gridShiftDefinition(true, DatumId::ISG), gridShiftDefinition(true, DatumId::AGD66));
    EXPECT_EQ(gridShiftDefinition(true, DatumId::AGD84),
              "+proj=latlong +a=6378160 +rf=298.25 +nadgrids=AGD84_Australia.gsb");
    EXPECT_EQ(gridShiftDefinition(true, DatumId::GDA94),
              "+proj=latlong +a=6378137 +rf=298.257222101 +towgs84=0,0,0");
    EXPECT_EQ(gridShiftDefinition(false, DatumId::GDA94),
              "+proj=latlong +a=6378137 +rf=298.257222101 +nadgrids=GDA2020_Australia.gsb");
    EXPECT_EQ(gridShiftDefinition(false, DatumId::GDA2020),
              "+proj=latlong +a=6378137 +rf=298.257222101 +nodatum");
    EXPECT_EQ(gridShiftDefinition(true, DatumId::WGS84), "");
    EXPECT_EQ(gridShiftDefinition(false, DatumId::AGD66), "");
}

// A real NTv2 file (the New Zealand grid of Debian's proj-data) standing in for the AGD66 and
// GDA2020 files: PROJ must apply exactly the file's own shift, forwards from the datum named by
// "+nadgrids=" and backwards to it.
TEST(ProjGridShifter, AppliesTheFileShiftInTheRightDirection) {
    if (!std::filesystem::exists(kRealGrid)) {
        GTEST_SKIP() << kRealGrid << kRealGridMissing;
    }
    TempFolder dir;
    copyAs(kRealGrid, dir, kAgd66GridFile);
    copyAs(kRealGrid, dir, kGda2020GridFile);
    ProjGridShifter shifter(GridFolders{dir.path()});
    const double lat = -41.2;
    const double lon = 174.7;
    const GeoPoint shift = gridShiftAt(kRealGrid, lat, lon);
    ASSERT_GT(std::fabs(shift.latitude), 1e-4);  // a real shift of some hundred metres

    for (DatumId agd : {DatumId::AGD66, DatumId::ISG}) {
        GeoPoint out;
        int gridUsed = 0;
        ASSERT_TRUE(shifter.applyAgdGridShift(lat, lon, out, agd, DatumId::GDA94, gridUsed));
        EXPECT_EQ(gridUsed, 1);
        EXPECT_NEAR(out.latitude, lat + shift.latitude, 1e-10);
        EXPECT_NEAR(out.longitude, lon + shift.longitude, 1e-10);
        GeoPoint back;
        ASSERT_TRUE(shifter.applyAgdGridShift(out.latitude, out.longitude, back, DatumId::GDA94,
                                              agd, gridUsed));
        EXPECT_NEAR(back.latitude, lat, 1e-9);
        EXPECT_NEAR(back.longitude, lon, 1e-9);
    }
    GeoPoint to2020;
    int gridUsed = 0;
    ASSERT_TRUE(shifter.applyGda2020GridShift(lat, lon, to2020, DatumId::GDA94, DatumId::GDA2020,
                                              gridUsed));
    EXPECT_NEAR(to2020.latitude, lat + shift.latitude, 1e-10);
    EXPECT_NEAR(to2020.longitude, lon + shift.longitude, 1e-10);
    GeoPoint from2020;
    ASSERT_TRUE(shifter.applyGda2020GridShift(to2020.latitude, to2020.longitude, from2020,
                                              DatumId::GDA2020, DatumId::GDA94, gridUsed));
    EXPECT_NEAR(from2020.latitude, lat, 1e-9);
}

TEST(ProjGridShifter, FailuresWriteNothing) {
    if (!std::filesystem::exists(kRealGrid)) {
        GTEST_SKIP() << kRealGrid << kRealGridMissing;
    }
    TempFolder dir;
    copyAs(kRealGrid, dir, kAgd66GridFile);
    ProjGridShifter shifter(GridFolders{dir.path()});
    struct Case {
        const char* what;
        bool agd;
        DatumId from;
        DatumId to;
        double lat;
        double lon;
    };
    const Case cases[] = {
        {"AGD84 file absent", true, DatumId::AGD84, DatumId::GDA94, -41.2, 174.7},
        {"GDA2020 file absent", false, DatumId::GDA94, DatumId::GDA2020, -41.2, 174.7},
        {"outside the grid", true, DatumId::AGD66, DatumId::GDA94, -25.0, 135.0},
        {"datum without definition", true, DatumId::WGS84, DatumId::GDA94, -41.2, 174.7},
        {"wrong shift for the datum", false, DatumId::AGD66, DatumId::GDA94, -41.2, 174.7},
    };
    for (const Case& c : cases) {
        GeoPoint out{99.0, 99.0};
        int gridUsed = 0;
        const bool ok =
            c.agd ? shifter.applyAgdGridShift(c.lat, c.lon, out, c.from, c.to, gridUsed)
                  : shifter.applyGda2020GridShift(c.lat, c.lon, out, c.from, c.to, gridUsed);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(gridUsed, 0) << c.what;
        EXPECT_EQ(out.latitude, 99.0) << c.what;
    }
    // GDA94 to GDA94 needs no file.
    TempFolder empty;
    ProjGridShifter none(GridFolders{empty.path()});
    GeoPoint same;
    int gridUsed = 0;
    ASSERT_TRUE(
        none.applyAgdGridShift(-33.0, 151.0, same, DatumId::GDA94, DatumId::GDA94, gridUsed));
    EXPECT_EQ(gridUsed, 1);
    EXPECT_NEAR(same.latitude, -33.0, 1e-12);
    EXPECT_NEAR(same.longitude, 151.0, 1e-12);
}

// A constant-shift grid over Australia as the AGD84 file: transformDatum uses it where the
// routing tries it and the formulas elsewhere.
TEST(ProjGridShifter, TransformDatumUsesTheGridAndFallsBack) {
    TempFolder dir;
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{4.5f, -3.0f, 0.0f, 0.0f};  // 4.5" north, 3" east
        }));
    testing::writeBytes(dir.file(kAgd84GridFile), testing::ntv2Bytes(f));
    ProjGridShifter shifter(GridFolders{dir.path()});
    TransformOptions withGrids;
    withGrids.epoch = 2020.0;
    withGrids.allowGridShift = true;
    withGrids.shifter = &shifter;
    const double lat = -27.5;
    const double lon = 152.9;

    const DatumTransformResult toGda =
        transformDatum({lat, lon}, DatumId::AGD84, DatumId::GDA94, withGrids);
    EXPECT_TRUE(toGda.gridUsed);
    EXPECT_NEAR(toGda.point.latitude, lat + 4.5 / 3600, 1e-9);
    EXPECT_NEAR(toGda.point.longitude, lon + 3.0 / 3600, 1e-9);

    const DatumTransformResult toWgs =
        transformDatum({lat, lon}, DatumId::AGD84, DatumId::WGS84, withGrids);
    EXPECT_TRUE(toWgs.gridUsed);
    const GeoPoint expected = gda94ToWgs84(lat + 4.5 / 3600, lon + 3.0 / 3600, 2020.0, kItrf2000);
    EXPECT_NEAR(toWgs.point.latitude, expected.latitude, 1e-9);
    EXPECT_NEAR(toWgs.point.longitude, expected.longitude, 1e-9);

    // AGD66 has no file here: the formula, and no grid is used.
    const DatumTransformResult agd66 =
        transformDatum({lat, lon}, DatumId::AGD66, DatumId::GDA94, withGrids);
    EXPECT_FALSE(agd66.gridUsed);
    const GeoPoint formula = agd66ToGda94(lat, lon);
    EXPECT_EQ(agd66.point.latitude, formula.latitude);
    EXPECT_EQ(agd66.point.longitude, formula.longitude);
}

// The window looks for the grid files at every shift, so that a file put in place or taken away
// counts from the next conversion; a run of korimba-convert looks once, at the first shift
// from one datum to another, and keeps what it found.
TEST(ProjGridShifter, GridFilesLookedForAtEachShiftOrOncePerRun) {
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{4.5f, -3.0f, 0.0f, 0.0f};  // 4.5" north, 3" east
        }));
    const double lat = -27.5;
    const double lon = 152.9;
    struct Case {
        GridFileSearch search;
        bool foundWhenPutInPlace;  // a file put in place after a shift that found none
    };
    const Case cases[] = {
        {GridFileSearch::EachShift, true},
        {GridFileSearch::OncePerRun, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search == GridFileSearch::EachShift ? "each shift" : "once per run");
        auto shifted = [&](ProjGridShifter& shifter, DatumId from, DatumId to) {
            GeoPoint out;
            int gridUsed = 0;
            const bool ok = shifter.applyAgdGridShift(lat, lon, out, from, to, gridUsed);
            if (ok) {
                const double sign = from == DatumId::AGD84 ? 1.0 : -1.0;
                EXPECT_NEAR(out.latitude, lat + sign * 4.5 / 3600, 1e-9);
                EXPECT_NEAR(out.longitude, lon + sign * 3.0 / 3600, 1e-9);
            }
            return ok;
        };
        {
            TempFolder dir;
            ProjGridShifter shifter(GridFolders{dir.path()}, c.search);
            EXPECT_FALSE(shifted(shifter, DatumId::AGD84, DatumId::GDA94));
            testing::writeBytes(dir.file(kAgd84GridFile), testing::ntv2Bytes(f));
            EXPECT_EQ(shifted(shifter, DatumId::AGD84, DatumId::GDA94), c.foundWhenPutInPlace);
            // The other direction had not been asked for: its first shift finds the file.
            EXPECT_TRUE(shifted(shifter, DatumId::GDA94, DatumId::AGD84));
        }
        if (c.search == GridFileSearch::EachShift) {
            TempFolder dir;
            testing::writeBytes(dir.file(kAgd84GridFile), testing::ntv2Bytes(f));
            ProjGridShifter shifter(GridFolders{dir.path()}, c.search);
            EXPECT_TRUE(shifted(shifter, DatumId::AGD84, DatumId::GDA94));
            std::filesystem::remove(dir.file(kAgd84GridFile));
            EXPECT_FALSE(shifted(shifter, DatumId::AGD84, DatumId::GDA94));
        }
    }
}

// With grid shifts allowed and no grid files, every pair converts exactly as without them.
TEST(ProjGridShifter, NoFilesMeansTheFormulasForEveryPair) {
    TempFolder empty;
    ProjGridShifter shifter(GridFolders{empty.path()});
    TransformOptions off;
    off.angParams = {-133, -48, 148, 0, 0, 0, 0};
    off.epoch = 2021.5;
    off.shifter = &shifter;
    TransformOptions allowed = off;
    allowed.allowGridShift = true;
    for (int from = 0; from < kDatumCount; ++from) {
        for (int to = 0; to < kDatumCount; ++to) {
            const auto a = transformDatum({-33.0, 151.0}, static_cast<DatumId>(from),
                                          static_cast<DatumId>(to), allowed);
            const auto b = transformDatum({-33.0, 151.0}, static_cast<DatumId>(from),
                                          static_cast<DatumId>(to), off);
            EXPECT_FALSE(a.gridUsed);
            EXPECT_EQ(a.point.latitude, b.point.latitude) << from << " " << to;
            EXPECT_EQ(a.point.longitude, b.point.longitude) << from << " " << to;
        }
    }
}

}  // namespace
}  // namespace korimba
