#include "grids/geoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "geodesy/helmert.h"
#include "grids/damaged_grids.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;

// A geoid file over Australia whose latitude-shift field holds N = value metres, with a hole of
// no-data nodes (-999) in one corner.
void writeGeoid(const TempFolder& dir, const char* name, float value) {
    testing::TestGridFile f;
    f.subGrids.push_back(testing::subGridDegrees(
        "AUSGEOID", "NONE", -45, -10, 110, 155, 1, 1, [value](int r, int c) {
            const float n = (r == 0 && c == 0) ? -999.0f : value;  // south-east corner
            return std::array<float, 4>{n, 0.0f, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file(name), testing::ntv2Bytes(f));
}

class GeoidTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeGeoid(dir, kAusGeoid2020File, 20.0f);
        writeGeoid(dir, kAusGeoid09File, 30.0f);
        writeGeoid(dir, kAusGeoid98File, 40.0f);
    }
    double correction(DatumId from, HeightType hf, DatumId to, HeightType ht,
                      HeightSettings s = {true, false}) {
        return grids.heightCorrection(s, false, true, here, there, from, hf, to, ht);
    }
    TempFolder dir;
    std::vector<std::string> messages;
    GeoidGrids grids{GridFolders{dir.path()},
                     [this](const std::string& m) { messages.push_back(m); }};
    GeoPoint here{-33.8, 151.2};
    GeoPoint there{-33.79999, 151.20001};
};

double heightChange2020To94(const GeoPoint& p, double h) {
    double out = 0.0;
    gda2020ToGda94(p.latitude, p.longitude, h, &out);
    return out;
}
double heightChange94To2020(const GeoPoint& p, double h) {
    double out = 0.0;
    gda94ToGda2020(p.latitude, p.longitude, h, &out);
    return out;
}

TEST_F(GeoidTest, EveryRowOfTheCorrectionTable) {
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    const auto G20 = DatumId::GDA2020;
    const auto G94 = DatumId::GDA94;
    const double dh20 = heightChange2020To94(here, 0.0);
    const double dh94 = heightChange94To2020(here, 0.0);
    struct Case {
        DatumId from;
        HeightType hf;
        DatumId to;
        HeightType ht;
        double expected;
    };
    const Case cases[] = {
        {G20, A, G20, E, 20.0},
        {G20, E, G20, A, -20.0},
        {G94, A, G94, E, 30.0},
        {G94, E, G94, A, -30.0},
        {G20, E, G94, E, dh20},
        {G20, E, G94, A, dh20 - 30.0},
        {G20, A, G94, E, heightChange2020To94(here, 20.0)},
        {G20, A, G94, A, 0.0},
        {G94, E, G20, E, dh94},
        {G94, E, G20, A, dh94 - 20.0},
        {G94, A, G20, E, heightChange94To2020(here, 30.0)},
        {G94, A, G20, A, 0.0},
        {G94, E, G94, E, 0.0},
        {G20, A, G20, A, 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(correction(c.from, c.hf, c.to, c.ht), c.expected, 1e-6)
            << datumName(c.from) << static_cast<int>(c.hf) << " -> " << datumName(c.to)
            << static_cast<int>(c.ht);
    }
    EXPECT_TRUE(messages.empty());
    // The datum change itself is centimetres, not nothing.
    EXPECT_GT(std::fabs(dh20), 0.005);
}

TEST_F(GeoidTest, CrossDatumAhdRoundTripKeepsTheHeight) {
    // GDA94 ellipsoidal -> GDA2020 AHD -> GDA94 ellipsoidal comes back to the height it left.
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    const double h = 125.0;
    // Both geoid models give the same AHD when they agree; then the round trip is exact to the
    // millimetre, the datum's height change included both ways.
    writeGeoid(dir, kAusGeoid09File, 20.0f);
    const double ahd2 = h + correction(DatumId::GDA94, E, DatumId::GDA2020, A);
    std::swap(here, there);
    const double back2 = ahd2 + correction(DatumId::GDA2020, A, DatumId::GDA94, E);
    EXPECT_NEAR(back2, h, 1e-3);
}

TEST_F(GeoidTest, NothingWithoutHeightFieldsOrOutsideGda) {
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    EXPECT_EQ(correction(DatumId::GDA94, E, DatumId::GDA2020, E, {false, false}), 0.0);
    EXPECT_EQ(correction(DatumId::GDA94, E, DatumId::GDA94, A, {false, false}), 0.0);
    for (DatumId other : {DatumId::AGD66, DatumId::WGS84, DatumId::ISG, DatumId::NZGD2000}) {
        EXPECT_EQ(correction(other, E, DatumId::GDA94, A), 0.0);
        EXPECT_EQ(correction(DatumId::GDA2020, A, other, E), 0.0);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(GeoidTest, Gda94ModelFollowsTheAusGeoid98Choice) {
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    EXPECT_NEAR(correction(DatumId::GDA94, A, DatumId::GDA94, E, {true, false}), 30.0, 1e-9);
    EXPECT_NEAR(correction(DatumId::GDA94, A, DatumId::GDA94, E, {true, true}), 40.0, 1e-9);
}

TEST_F(GeoidTest, MissingFileToldOncePerLookupAndNoValueOutside) {
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    std::remove(dir.file(kAusGeoid2020File).c_str());
    EXPECT_EQ(correction(DatumId::GDA2020, E, DatumId::GDA2020, A), 0.0);
    EXPECT_EQ(correction(DatumId::GDA2020, A, DatumId::GDA2020, E), 0.0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], dir.path() + "AUSGeoid2020.gsb does not exist");
    messages.clear();

    // Outside the file, or on no-data nodes: no value and no message.
    here = {-5.0, 100.0};
    EXPECT_EQ(correction(DatumId::GDA94, E, DatumId::GDA94, A), 0.0);
    here = {-45.0, 155.0};  // the -999 corner node
    EXPECT_EQ(correction(DatumId::GDA94, E, DatumId::GDA94, A), 0.0);
    EXPECT_TRUE(messages.empty());
}

// Every lookup that leaves a needed N unknown is flagged with its reason, whether it was told to
// the user (a missing file) or not (a point the file does not cover): the height it gives is not
// a converted height.
TEST_F(GeoidTest, FailedLookupsAreFlaggedWithTheirReason) {
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    EXPECT_NEAR(correction(DatumId::GDA2020, A, DatumId::GDA2020, E), 20.0, 1e-9);
    EXPECT_FALSE(grids.lastLookupFailed());
    EXPECT_FALSE(grids.lastFailure());

    struct Case {
        const char* what;
        GeoPoint in;
        GeoPoint out;
        DatumId from;
        HeightType hf;
        DatumId to;
        HeightType ht;
        const char* file;
    };
    const GeoPoint outside{-5.0, 100.0};
    const GeoPoint noData{-45.0, 155.0};  // the -999 corner node
    const Case cases[] = {
        {"outside the file", outside, outside, DatumId::GDA94, E, DatumId::GDA94, A,
         kAusGeoid09File},
        {"on a no-data node", noData, noData, DatumId::GDA2020, A, DatumId::GDA2020, E,
         kAusGeoid2020File},
        {"output position outside", here, outside, DatumId::GDA94, E, DatumId::GDA2020, A,
         kAusGeoid2020File},
        {"AHD input outside", outside, here, DatumId::GDA94, A, DatumId::GDA2020, E,
         kAusGeoid09File},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        here = c.in;
        there = c.out;
        correction(c.from, c.hf, c.to, c.ht);
        EXPECT_TRUE(grids.lastLookupFailed());
        ASSERT_TRUE(grids.lastFailure());
        EXPECT_EQ(grids.lastFailure()->kind, FaultKind::NoValue);
        EXPECT_EQ(grids.lastFailure()->subject, dir.file(c.file));
        EXPECT_EQ(grids.lastFailure()->message, "");
    }
    EXPECT_TRUE(messages.empty());

    // A call that needs no N is no failure, whatever the call before it met.
    EXPECT_EQ(correction(DatumId::GDA94, A, DatumId::GDA2020, A), 0.0);
    EXPECT_FALSE(grids.lastLookupFailed());
    here = outside;
    correction(DatumId::GDA94, E, DatumId::GDA94, A);
    EXPECT_EQ(correction(DatumId::GDA94, E, DatumId::GDA94, A, {false, false}), 0.0);
    EXPECT_FALSE(grids.lastLookupFailed());

    // A missing file: told, and flagged with the same text.
    std::remove(dir.file(kAusGeoid2020File).c_str());
    here = {-33.8, 151.2};
    correction(DatumId::GDA2020, E, DatumId::GDA2020, A);
    EXPECT_TRUE(grids.lastLookupFailed());
    ASSERT_TRUE(grids.lastFailure());
    EXPECT_EQ(grids.lastFailure()->kind, FaultKind::MissingFile);
    EXPECT_EQ(grids.lastFailure()->subject, dir.file(kAusGeoid2020File));
    EXPECT_EQ(grids.lastFailure()->message, dir.file(kAusGeoid2020File) + " does not exist");
    EXPECT_EQ(messages, std::vector<std::string>{grids.lastFailure()->message});

    // The separation calls are flagged alike.
    double n = 3.0;
    EXPECT_TRUE(grids.geoidSeparation94(false, true, false, false, -5.0, 100.0, n));
    EXPECT_EQ(n, 3.0);
    ASSERT_TRUE(grids.lastFailure());
    EXPECT_EQ(grids.lastFailure()->kind, FaultKind::NoValue);
    EXPECT_TRUE(grids.geoidSeparation94(false, true, false, false, -30.0, 140.0, n));
    EXPECT_EQ(n, 30.0);
    EXPECT_FALSE(grids.lastLookupFailed());
}

TEST_F(GeoidTest, KeptGridsStayUntilReloadOrRelease) {
    double n = 0.0;
    ASSERT_TRUE(grids.geoidSeparation94(true, true, false, false, -30.0, 140.0, n));
    EXPECT_NEAR(n, 30.0, 1e-9);
    // The kept grid is used even when the file changes, and a change of model is not seen.
    writeGeoid(dir, kAusGeoid09File, 31.0f);
    ASSERT_TRUE(grids.geoidSeparation94(true, false, true, true, -30.0, 140.0, n));
    EXPECT_NEAR(n, -30.0, 1e-9);
    ASSERT_TRUE(grids.geoidSeparation94(true, true, false, false, -30.0, 140.0, n));
    EXPECT_NEAR(n, 31.0, 1e-9);
    grids.releaseGeoidGrids();
    // An empty slot reached without reload stays empty and is reported again.
    n = 5.0;
    EXPECT_FALSE(grids.geoidSeparation94(true, false, false, false, -30.0, 140.0, n));
    EXPECT_EQ(n, 5.0);
    EXPECT_EQ(messages.size(), 1u);
    // Not kept: every lookup loads the file afresh.
    writeGeoid(dir, kAusGeoid2020File, 21.0f);
    ASSERT_TRUE(grids.geoidSeparation2020(false, false, false, -30.0, 140.0, n));
    EXPECT_NEAR(n, 21.0, 1e-9);
}

// A geoid whose N differs at every node, in steps that are not round numbers.
void writeVaryingGeoid(const TempFolder& dir, const char* name, float offset) {
    testing::TestGridFile f;
    f.subGrids.push_back(testing::subGridDegrees(
        "AUSGEOID", "NONE", -45, -10, 110, 155, 0.5, 0.5, [offset](int r, int c) {
            return std::array<float, 4>{offset + 0.731f * r - 0.377f * c, 0.0f, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file(name), testing::ntv2Bytes(f));
}

// The window's lookups (opened for one lookup and released) read only their nodes from the file,
// a kept grid holds them all, a kept grid with an on-demand limit reads them from the file and
// then holds them all: every way gives the same N to the bit.
TEST(GeoidGridsOnDemand, EveryWayOfReadingGivesTheSameHeights) {
    TempFolder dir;
    writeVaryingGeoid(dir, kAusGeoid2020File, 20.0f);
    writeVaryingGeoid(dir, kAusGeoid09File, -5.0f);
    GeoidGrids window(GridFolders{dir.path()}, nullptr);
    GeoidGrids kept(GridFolders{dir.path()}, nullptr);
    GeoidGrids switching(GridFolders{dir.path()}, nullptr);
    switching.setOnDemandLookupLimit(50);
    const HeightSettings settings{true, false};
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    for (int i = 0; i < 200; ++i) {
        const GeoPoint p{-44.0 + 0.1731 * i, 111.0 + 0.2113 * i};
        for (const auto& [from, to] : {std::pair{DatumId::GDA94, DatumId::GDA2020},
                                       std::pair{DatumId::GDA2020, DatumId::GDA94},
                                       std::pair{DatumId::GDA94, DatumId::GDA94}}) {
            const double expected =
                kept.heightCorrection(settings, true, i == 0, p, p, from, E, to, A);
            EXPECT_EQ(window.heightCorrection(settings, false, true, p, p, from, E, to, A),
                      expected)
                << i;
            EXPECT_EQ(switching.heightCorrection(settings, true, i == 0, p, p, from, E, to, A),
                      expected)
                << i;
        }
    }
    // The values vary: a lookup that read the wrong nodes would have shown.
    double first = 0.0;
    double other = 0.0;
    ASSERT_TRUE(window.geoidSeparation2020(false, true, false, -40.0, 120.0, first));
    ASSERT_TRUE(window.geoidSeparation2020(false, true, false, -40.1, 120.3, other));
    EXPECT_NE(first, other);
}

// Until its limit a kept grid reads the file it opened (and so sees the file rewritten in
// place); once loaded whole it no longer does.
TEST(GeoidGridsOnDemand, KeptGridIsLoadedWholeAtTheLimit) {
    TempFolder dir;
    writeGeoid(dir, kAusGeoid2020File, 20.0f);
    GeoidGrids grids(GridFolders{dir.path()}, nullptr);
    grids.setOnDemandLookupLimit(3);
    double n = 0.0;
    ASSERT_TRUE(grids.geoidSeparation2020(true, true, false, -30.0, 140.0, n));
    EXPECT_EQ(n, 20.0);
    writeGeoid(dir, kAusGeoid2020File, 21.0f);
    ASSERT_TRUE(grids.geoidSeparation2020(true, false, false, -30.0, 140.0, n));
    EXPECT_EQ(n, 21.0);  // the second lookup, read from the file
    ASSERT_TRUE(grids.geoidSeparation2020(true, false, false, -30.0, 140.0, n));
    ASSERT_TRUE(grids.geoidSeparation2020(true, false, false, -30.0, 140.0, n));  // whole now
    writeGeoid(dir, kAusGeoid2020File, 22.0f);
    ASSERT_TRUE(grids.geoidSeparation2020(true, false, false, -30.0, 140.0, n));
    EXPECT_EQ(n, 21.0);
    // A reload opens the file afresh, on demand again.
    ASSERT_TRUE(grids.geoidSeparation2020(true, true, false, -30.0, 140.0, n));
    EXPECT_EQ(n, 22.0);
}

// A damaged geoid file never answers, and each lookup that meets it tells the user its path and
// the loader's error, in the window's way (opened for one lookup) and a file conversion's (kept,
// loaded whole or first read on demand): the grid is refused whole, N is left as it was and the
// lookup is flagged.
TEST(GeoidDamaged, EveryDamagedFileIsReportedAndNeverAnswers) {
    TempFolder dir;
    std::vector<std::string> messages;
    const std::string path = dir.file(kAusGeoid2020File);
    const HeightSettings settings{true, false};
    const auto E = HeightType::EllipsoidalHeight;
    const auto A = HeightType::AhdHeight;
    for (const testing::DamagedGrid& d : testing::damagedGrids()) {
        SCOPED_TRACE(d.what);
        testing::writeDamagedGrid(path, d);
        const std::string expected = path + ": " + ntv2ErrorText(d.error);
        for (const long limit : {0L, 10L}) {
            GeoidGrids grids(GridFolders{dir.path()},
                             [&messages](const std::string& m) { messages.push_back(m); });
            grids.setOnDemandLookupLimit(limit);
            messages.clear();
            for (const testing::ProbePoint& p : testing::kDamagedGridProbes) {
                double n = 7.0;
                EXPECT_FALSE(
                    grids.geoidSeparation2020(false, true, false, p.latitude, p.longitude, n));
                EXPECT_EQ(n, 7.0);
                EXPECT_TRUE(grids.lastLookupFailed());
            }
            ASSERT_TRUE(grids.lastFailure());
            EXPECT_EQ(grids.lastFailure()->kind, FaultKind::DamagedFile);
            EXPECT_EQ(grids.lastFailure()->subject, path);
            EXPECT_EQ(grids.lastFailure()->code, d.error);
            EXPECT_EQ(grids.lastFailure()->message, expected);
            const GeoPoint at{-35.0, 145.0};
            const GeoidHold holds[] = {{false, true}, {true, true}, {true, false}, {true, false}};
            for (const GeoidHold hold : holds) {
                EXPECT_EQ(grids.heightCorrection(settings, hold, at, at, DatumId::GDA2020, A,
                                                 DatumId::GDA2020, E),
                          0.0);
                ASSERT_TRUE(grids.lastLookupFailed());
                EXPECT_EQ(grids.lastFailure()->kind, FaultKind::DamagedFile);
            }
            EXPECT_EQ(messages, std::vector<std::string>(6 + 4, expected));
        }
    }
    // The file mended: the same lookups answer again.
    testing::writeDamagedGrid(path, {"mended", testing::ntv2Bytes(testing::undamagedGrid())});
    GeoidGrids grids(GridFolders{dir.path()}, nullptr);
    double n = 7.0;
    EXPECT_TRUE(grids.geoidSeparation2020(false, true, false, -35.0, 145.0, n));
    EXPECT_EQ(n, 25.0);
    EXPECT_FALSE(grids.lastLookupFailed());
}

TEST(GeoidValueAt, NegationAndOptionalOutputs) {
    TempFolder dir;
    writeGeoid(dir, kAusGeoid09File, 12.5f);
    const Outcome<NTv2GridPtr> g = loadNTv2Grid(dir.file(kAusGeoid09File));
    ASSERT_TRUE(g);
    double v = 0.0;
    double lonValue = 1.0;
    double accuracy = 1.0;
    ASSERT_TRUE(geoidValueAt(**g, true, -30.0, 140.0, v, &lonValue, &accuracy));
    EXPECT_EQ(v, -12.5);
    EXPECT_EQ(lonValue, 0.0);
    EXPECT_EQ(accuracy, 0.0);
    EXPECT_FALSE(geoidValueAt(**g, false, 10.0, 140.0, v));
}

}  // namespace
}  // namespace korimba
