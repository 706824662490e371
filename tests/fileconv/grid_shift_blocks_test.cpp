/*
 * Checks that shifting points as arrays gives the same numbers as shifting them singly, first on
 * the shifter itself and then through a whole file conversion. Both tests write two small grids to
 * a temporary folder, build a shifter on it and use one set of points that lies partly beyond the
 * grids. The file test puts a counting wrapper between the converter and the real shifter to see
 * that arrays were used, then compares the output lines with a reference conversion of the same
 * points.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "fileconv/file_conversion.h"
#include "geodesy/datum_routing.h"
#include "grids/proj_grid_shift.h"
#include "support/core_conversion.h"
#include "support/ntv2_writer.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using testing::TempFolder;

using testing::readText;

// Shift grids beside the program: AGD66 over south-eastern Australia and GDA2020 over the same
// area, with shifts that vary from node to node so that interpolation shows.
void writeGrids(const TempFolder& dir) {
    testing::TestGridFile agd;
    agd.subGrids.push_back(
        testing::subGridDegrees("AGD66", "NONE", -40, -30, 140, 155, 0.5, 0.5, [](int r, int c) {
            // The first value changes with the row and the second with the column, so mixing up
            // the axes alters the result: row 2, column 3 holds 5.226 and -4.337.
            return std::array<float, 4>{5.2f + 0.013f * r, -4.4f + 0.021f * c, 0, 0};
        }));
    testing::writeBytes(dir.file(kAgd66GridFile), testing::ntv2Bytes(agd));
    testing::TestGridFile gda;
    gda.subGrids.push_back(
        testing::subGridDegrees("GDA2020", "NONE", -40, -30, 140, 155, 1, 1, [](int r, int c) {
            return std::array<float, 4>{0.05f + 0.001f * r, -0.04f - 0.002f * c, 0, 0};
        }));
    testing::writeBytes(dir.file(kGda2020GridFile), testing::ntv2Bytes(gda));
}

// Points inside the grids, on their edges and outside them.
std::vector<GeoPoint> samplePoints() {
    std::vector<GeoPoint> points;
    // A slanted line from (-41, 139.5) to (-29.79, 155.43). Points 6 to 57 lie within both grids:
    // point 5 is at latitude -40.05, just south of them, and point 58 at (-29.98, 155.16), past
    // the north-east corner.
    for (int i = 0; i < 60; ++i) {
        points.push_back({-41.0 + 0.19 * i, 139.5 + 0.27 * i});
    }
    points.push_back({-30.0, 155.0});
    points.push_back({-40.0, 140.0});
    return points;
}

TEST(GridShiftArrays, ShiftPointsAsOneAtATimeDoes) {
    TempFolder dir;
    writeGrids(dir);
    ProjGridShifter shifter(GridFolders{dir.path()});
    const std::vector<GeoPoint> points = samplePoints();
    // The agd flag goes into the array call and also picks the single-point method to compare
    // with, so it has to suit the datums of its row.
    const struct {
        bool agd;
        DatumId from;
        DatumId to;
    } shifts[] = {{true, DatumId::AGD66, DatumId::GDA94},
                  {true, DatumId::GDA94, DatumId::AGD66},
                  {false, DatumId::GDA94, DatumId::GDA2020},
                  {false, DatumId::GDA2020, DatumId::GDA94},
                  {true, DatumId::AGD84, DatumId::GDA94}};  // no AGD84 grid: none moves
    for (const auto& s : shifts) {
        // The array call overwrites these in place, so each datum pair starts from new copies
        // while points keeps the originals for the single calls.
        std::vector<double> lat;
        std::vector<double> lon;
        for (const GeoPoint& p : points) {
            lat.push_back(p.latitude);
            lon.push_back(p.longitude);
        }
        // Filled with 7, which is neither answer, so that an entry the array call leaves unwritten
        // fails the comparison with 0 or 1 below.
        std::vector<unsigned char> shifted(points.size(), 7);
        shifter.applyGridShifts(s.agd, s.from, s.to, lat.data(), lon.data(), shifted.data(),
                                points.size());
        int moved = 0;
        for (std::size_t i = 0; i < points.size(); ++i) {
            GeoPoint one;
            int used = 0;
            const bool ok =
                s.agd ? shifter.applyAgdGridShift(points[i].latitude, points[i].longitude, one,
                                                  s.from, s.to, used)
                      : shifter.applyGda2020GridShift(points[i].latitude, points[i].longitude, one,
                                                      s.from, s.to, used);
            SCOPED_TRACE(i);
            ASSERT_EQ(shifted[i], ok ? 1 : 0);
            // Exact equality, without a tolerance: both ways must end in the same doubles, and a
            // point that is not shifted must keep its input coordinates.
            EXPECT_EQ(lat[i], ok ? one.latitude : points[i].latitude);
            EXPECT_EQ(lon[i], ok ? one.longitude : points[i].longitude);
            moved += ok ? 1 : 0;
        }
        if (s.from == DatumId::AGD84) {
            EXPECT_EQ(moved, 0);
        } else {
            // Agreement would prove little if no point moved or all did. Of the 62 points, eight
            // lie clearly outside the grids.
            EXPECT_GT(moved, 20);
            EXPECT_LT(moved, static_cast<int>(points.size()));
        }
    }
}

// Counts how the shifts are asked for.
class CountingShifter : public GridShifter {
  public:
    // Only a reference is kept, so the real shifter must outlive this wrapper.
    explicit CountingShifter(GridShifter& real) : real_(real) {}
    bool applyAgdGridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                           DatumId to, int& gridUsed) override {
        ++single;
        return real_.applyAgdGridShift(latitude, longitude, out, from, to, gridUsed);
    }
    bool applyGda2020GridShift(double latitude, double longitude, GeoPoint& out, DatumId from,
                               DatumId to, int& gridUsed) override {
        ++single;
        return real_.applyGda2020GridShift(latitude, longitude, out, from, to, gridUsed);
    }
    void applyGridShifts(bool agdShift, DatumId from, DatumId to, double* latitudes,
                         double* longitudes, unsigned char* shifted, std::size_t count) override {
        ++arrays;
        arrayPoints += count;
        real_.applyGridShifts(agdShift, from, to, latitudes, longitudes, shifted, count);
    }
    long single = 0;
    long arrays = 0;
    long arrayPoints = 0;

  private:
    GridShifter& real_;
};

struct SilentHost : FileConversionHost {
    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates&) override {
        return InvalidLineAnswer::Continue;
    }
    void tell(const std::string& message) override { told.push_back(message); }
    std::vector<std::string> told;
};

// A file of many blocks converts through the array form exactly as point by point: inside the
// grid by the grid, outside it by the formulas, for a one-step and a two-step route and one
// that goes through a formula first.
TEST(GridShiftArrays, AFileConvertsAsPointByPoint) {
    TempFolder dir;
    writeGrids(dir);
    ProjGridShifter real(GridFolders{dir.path()});
    const struct {
        DatumId to;
        CoordType out;
    } cases[] = {{DatumId::GDA94, CoordType::DecimalDegrees},
                 {DatumId::GDA2020, CoordType::EastingNorthing},
                 {DatumId::WGS84, CoordType::DecimalDegrees}};
    const std::vector<GeoPoint> points = samplePoints();
    std::string text = "Name,Lat,Lon\n";
    const int lines = 10000;
    // The 62 sample points repeat, but 1e-7 degrees more latitude per line keeps the repeats
    // apart, so a result written to the wrong line is noticed.
    for (int i = 0; i < lines; ++i) {
        const GeoPoint& p = points[i % points.size()];
        // An empty line follows points 0, 977, 1954 and so on, eleven in all. The comparison below
        // expects none of them in the output.
        text += "P" + std::to_string(i) + "," + formatFixed(p.latitude + 1e-7 * i, 9) + "," +
                formatFixed(p.longitude, 9) + (i % 977 == 0 ? "\n\n" : "\n");
    }
    testing::writeText(dir.file("in.csv"), text);
    for (const auto& k : cases) {
        SCOPED_TRACE(datumName(k.to));
        FileConversionSetup s;
        s.inputPath = dir.file("in.csv");
        s.headerLineCount = 1;
        s.fieldCount = 3;
        // Field numbers count from zero: x is the longitude in the third column, y the latitude in
        // the second.
        s.xField = FieldChoice::number(2);
        s.yField = FieldChoice::number(1);
        s.decimalPlaces = 9;
        FileConversion c;
        c.settings.inputDatum = DatumId::AGD66;
        c.settings.outputDatum = k.to;
        c.settings.allowGridShift = true;
        c.settings.epoch = 2020.0;
        c.inputType = CoordType::DecimalDegrees;
        c.outputType = k.out;
        CountingShifter counting(real);
        SilentHost host;
        ASSERT_TRUE(convertFile(s, c, dir.file("out.csv"), host, {&counting, nullptr}).completed());
        // A converter that asked only point by point would fail here even with correct output. The
        // arrays must cover at least 10000 - 4096 = 5904 points.
        EXPECT_GE(counting.arrays, 2);
        EXPECT_GE(counting.arrayPoints, lines - 4096);

        std::istringstream written(readText(dir.file("out.csv")));
        std::string line;
        std::getline(written, line);
        for (int i = 0; i < lines; ++i) {
            const GeoPoint& p = points[i % points.size()];
            double x = 0.0;
            double y = 0.0;
            // The reference starts from the same nine-decimal text that went into the file; the
            // unrounded doubles could differ from what the converter read and upset the exact
            // comparison of lines.
            ASSERT_TRUE(parseDecimal(formatFixed(p.longitude, 9), x));
            ASSERT_TRUE(parseDecimal(formatFixed(p.latitude + 1e-7 * i, 9), y));
            // These settings must mirror those of the file conversion above. The reference uses
            // the real shifter directly, so it adds nothing to the counts.
            ConversionSettings one;
            one.inputDatum = DatumId::AGD66;
            one.outputDatum = k.to;
            one.allowGridShift = true;
            one.epoch = 2020.0;
            const testing::CorePoint r =
                testing::coreConversion(one, CoordType::DecimalDegrees, k.out, x, y, &real);
            // Results return to the columns their inputs came from, so in the easting and northing
            // case the northing comes first.
            const std::string expected =
                "P" + std::to_string(i) + "," + formatFixed(r.y, 9) + "," + formatFixed(r.x, 9);
            ASSERT_TRUE(std::getline(written, line));
            ASSERT_EQ(line, expected) << "line " << i + 2;
        }
    }
}

}  // namespace
}  // namespace korimba
