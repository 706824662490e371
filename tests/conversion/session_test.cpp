#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "conversion/session.h"
#include "grids/ntv2/ntv2.h"
#include "grids/proj_grid_shift.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;

// A conversion to AHD that needs AUSGeoid2020 at a point.
bool lookUpAhd(Session& session) {
    HeightSettings heights;
    heights.showHeightFields = true;
    const GeoPoint p{-33.87, 151.21};
    session.geoid().heightCorrection(heights, GeoidHold{true, false}, p, p, DatumId::GDA2020,
                                     HeightType::EllipsoidalHeight, DatumId::GDA2020,
                                     HeightType::AhdHeight);
    return !session.geoid().lastLookupFailed();
}

// korimba-convert tells a missing file once for the run, however many lines need it; the window
// tells it at each conversion, since the user may have put the file in place meanwhile.
TEST(Session, TellsAMissingGeoidFileByItsTellingRule) {
    TempFolder dir;
    for (const Telling telling : {Telling::OncePerRun, Telling::EachTime}) {
        std::vector<std::string> told;
        SessionSetup setup;
        setup.folders = {dir.path()};
        setup.telling = telling;
        Session session(setup, [&told](const std::string& m) { told.push_back(m); });
        for (int k = 0; k < 3; ++k) {
            EXPECT_FALSE(lookUpAhd(session));
        }
        const std::string missing = dir.file(kAusGeoid2020File) + " does not exist";
        EXPECT_EQ(told, std::vector<std::string>(telling == Telling::OncePerRun ? 1 : 3, missing));
    }
}

// The grid files a grid shift needs, each told when it is missing or damaged, and only by a
// session that makes grid shifts.
TEST(Session, ChecksTheGridFilesOfAConversion) {
    EXPECT_EQ(gridShiftFilesOf(DatumId::AGD66, DatumId::GDA94),
              std::vector<std::string>{kAgd66GridFile});
    EXPECT_EQ(gridShiftFilesOf(DatumId::AGD84, DatumId::GDA2020),
              (std::vector<std::string>{kAgd84GridFile, kGda2020GridFile}));
    EXPECT_EQ(gridShiftFilesOf(DatumId::GDA94, DatumId::WGS84), std::vector<std::string>{});

    TempFolder dir;
    testing::writeText(dir.file(kAgd84GridFile), std::string(200, 'x'));
    testing::TestGridFile sound;
    sound.subGrids.push_back(
        testing::subGridDegrees("AUS", "NONE", -45, -9, 108, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{0.5f, 0.5f, 0.0f, 0.0f};
        }));
    testing::writeBytes(dir.file(kGda2020GridFile), testing::ntv2Bytes(sound));

    std::vector<std::string> told;
    SessionSetup setup;
    setup.folders = {dir.path()};
    setup.gridShifts = true;
    Session session(setup, [&told](const std::string& m) { told.push_back(m); });
    EXPECT_NE(session.shifter(), nullptr);
    EXPECT_EQ(session.checkGridFiles(DatumId::AGD84, DatumId::GDA2020), 1);
    EXPECT_EQ(session.checkGridFiles(DatumId::AGD66, DatumId::GDA94), 1);
    const std::string tail = "; converting by the formulas instead of the grid shift";
    EXPECT_EQ(told, (std::vector<std::string>{
                        dir.file(kAgd84GridFile) + ": " + ntv2ErrorText(kNTv2InvalidNumOrec) + tail,
                        dir.file(kAgd66GridFile) + " does not exist" + tail}));

    told.clear();
    setup.gridShifts = false;
    Session withoutShifts(setup, [&told](const std::string& m) { told.push_back(m); });
    EXPECT_EQ(withoutShifts.shifter(), nullptr);
    EXPECT_EQ(withoutShifts.checkGridFiles(DatumId::AGD66, DatumId::GDA94), 0);
    EXPECT_EQ(told, std::vector<std::string>{});
}

}  // namespace
}  // namespace korimba
