#include <gtest/gtest.h>

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "conversion/point_text.h"
#include "fileconv/file_conversion.h"
#include "fileconv/input_guess.h"
#include "geodesy/datum_routing.h"
#include "grids/geoid.h"
#include "support/core_conversion.h"
#include "support/ntv2_writer.h"
#include "text/number_text.h"

namespace korimba {
namespace {

using testing::TempFolder;

const std::string kKmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml "
    "xmlns=\"http://earth.google.com/kml/2.1\">\n<Document>\n";
const std::string kKmlFooter = "</Document></kml>\n";

using testing::readText;

// The caller's side: answers queued for the prompts (none left: OK), everything told recorded,
// and progress reports that may cancel.
struct RecordingHost : FileConversionHost {
    std::deque<InvalidLineAnswer> answers;
    std::vector<InvalidCoordinates> invalid;
    std::vector<std::string> told;
    std::vector<std::uint64_t> reports;
    std::optional<std::size_t> cancelAtReport;  // counting from 1
    std::function<void()> onInvalid;
    std::uint64_t inputBytes = 0;
    int startedCount = 0;
    int finishedCount = 0;

    InvalidLineAnswer invalidCoordinates(const InvalidCoordinates& found) override {
        invalid.push_back(found);
        if (onInvalid) {
            onInvalid();
        }
        if (answers.empty()) {
            return InvalidLineAnswer::Continue;
        }
        const InvalidLineAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void tell(const std::string& message) override { told.push_back(message); }
    void temporaryOutput(const std::string& path) override { temporaries.push_back(path); }
    std::vector<std::string> temporaries;  // each told, then "" when it is gone
    void started(std::uint64_t bytes) override {
        inputBytes = bytes;
        ++startedCount;
    }
    void finished() override { ++finishedCount; }
    void heightNotConverted(std::int64_t lineNumber) override { heightsKept.push_back(lineNumber); }
    std::vector<std::int64_t> heightsKept;
    bool progress(std::uint64_t bytesRead) override {
        reports.push_back(bytesRead);
        return !cancelAtReport || reports.size() < *cancelAtReport;
    }
};

// A value as the engine writes it with d decimals.
std::string fixed(double value, int decimals) {
    return formatFixed(value, decimals);
}

// The core's own conversion of one point, the reference for the engine's output.
testing::CorePoint core(double x, double y, const FileConversion& c) {
    ConversionSettings s;
    s.inputDatum = c.settings.inputDatum;
    s.outputDatum = c.settings.outputDatum;
    s.zone = c.settings.zone;
    s.epoch = c.settings.epoch;
    return testing::coreConversion(s, c.inputType, c.outputType, x, y);
}

FileConversion gridToDegrees() {
    FileConversion c;
    c.settings.inputDatum = DatumId::GDA94;
    c.settings.outputDatum = DatumId::WGS84;
    c.settings.epoch = 2020.5;
    c.inputType = CoordType::EastingNorthing;
    c.outputType = CoordType::DecimalDegrees;
    return c;
}

// Decimal degrees in, on GDA94 both sides unless changed.
FileConversion degreesTo(CoordType outputType) {
    FileConversion c;
    c.inputType = CoordType::DecimalDegrees;
    c.outputType = outputType;
    return c;
}

class FileConversionTest : public ::testing::Test {
  protected:
    // A setup of the file as the dialog leaves it for a comma file with x in field x and y in y.
    FileConversionSetup setupFor(const std::string& text, int headerLines, int fieldCount, int x,
                                 int y, DelimiterKind kind = DelimiterKind::Comma) {
        testing::writeText(input, text);
        FileConversionSetup s;
        s.inputPath = input;
        s.headerLineCount = headerLines;
        s.fieldCount = fieldCount;
        s.delimiter = kind;
        s.xField = FieldChoice::number(x);
        s.yField = FieldChoice::number(y);
        s.decimalPlaces = 6;
        s.namesFromHeader = headerLines == 1;
        return s;
    }

    FileConversionOutcome run(const FileConversionSetup& s, const FileConversion& c,
                              const std::string& to) {
        return convertFile(s, c, to, host, services);
    }

    TempFolder dir;
    std::string input = dir.file("points.csv");
    std::string output = dir.file("points_out.csv");
    RecordingHost host;
    FileConversionServices services;
};

// The header columns above the coordinates take the names of the output coordinates, in the
// order written; the data lines hold the converted values there and the rest as read.
TEST_F(FileConversionTest, HeaderRenamingFollowsTheSwap) {
    const struct {
        bool swap;
        const char* header;
    } cases[] = {
        {true, "Name,Latitude,Longitude,Code\n"},
        {false, "Name,Longitude,Latitude,Code\n"},
    };
    const FileConversion c = gridToDegrees();
    const testing::CorePoint p1 = core(334567.5, 6250000.25, c);
    const testing::CorePoint p2 = core(300000, 6300000, c);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.swap);
        FileConversionSetup s = setupFor(
            "Name,Easting,Northing,Code\nA,334567.5,6250000.25,x1\n\"B, C\",300000,6300000,x2\n", 1,
            4, 1, 2);
        s.swapOutputOrder = k.swap;
        const FileConversionOutcome r = run(s, c, output);
        ASSERT_TRUE(r.completed());
        EXPECT_EQ(r.dataLines, 2);
        auto pair = [&](const testing::CorePoint& p) {
            return k.swap ? fixed(p.y, 6) + "," + fixed(p.x, 6)
                          : fixed(p.x, 6) + "," + fixed(p.y, 6);
        };
        EXPECT_EQ(readText(output),
                  k.header + ("A," + pair(p1) + ",x1\n") + ("\"B, C\"," + pair(p2) + ",x2\n"));
    }
    EXPECT_TRUE(host.told.empty());
    EXPECT_TRUE(host.invalid.empty());
}

TEST_F(FileConversionTest, GeographicToGridRenamesAndOtherHeadersStayAsRead) {
    FileConversion c = degreesTo(CoordType::EastingNorthing);
    const testing::CorePoint p = core(151.25, -33.5, c);
    // Latitude in field 0 (y), longitude in field 1 (x); swap on puts the easting first.
    FileConversionSetup s = setupFor("Lat|Lon\n-33.5|151.25\n", 1, 2, 1, 0, DelimiterKind::Pipe);
    s.swapOutputOrder = true;
    s.decimalPlaces = 3;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "Easting|Northing\n" + fixed(p.x, 3) + "|" + fixed(p.y, 3) + "\n");

    // No change of kind: the header stays; two header lines are copied, the empty one too.
    c.outputType = CoordType::DegMin;
    s = setupFor("Lat Lon\n\n-33.5 151.25\n", 2, 2, 1, 0, DelimiterKind::Space);
    s.decimalPlaces = 2;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "Lat Lon\n\n-33 30.00 151 15.00\n");
}

TEST_F(FileConversionTest, DegreesMinutesSecondsOutputAndTheSameFieldTwice) {
    FileConversion c = degreesTo(CoordType::DegMinSec);
    FileConversionSetup s = setupFor("-33.5,151.25,7\n", 0, 3, 1, 0);
    s.decimalPlaces = 2;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "-33 30 0.00,151 15 0.00,7\n");

    // x and y both field 0: the x value alone is written there, the rest as read.
    s = setupFor("151.25,-33.5\n", 0, 2, 0, 0);
    s.decimalPlaces = 2;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "151 15 0.00,-33.5\n");
}

// Empty data lines give no output line and no line number; the checks stop after the one prompt.
TEST_F(FileConversionTest, OnePromptForTwoInvalidLinesAndEmptyLinesAreNotCounted) {
    FileConversion c;
    c.settings.outputDatum = DatumId::GDA94;
    const testing::CorePoint ok = core(334000, 6250000, c);
    FileConversionSetup s = setupFor(
        "E,N\n334000,6250000\n\n\n20000001,6250000\n20000000,-20000000\n334000,-20000000.5\n", 1, 2,
        0, 1);
    s.namesFromHeader = false;
    s.decimalPlaces = 1;
    const FileConversionOutcome r = run(s, c, output);
    ASSERT_TRUE(r.completed());
    ASSERT_EQ(host.invalid.size(), 1u);
    EXPECT_EQ(host.invalid[0].lineNumber, 3);
    EXPECT_EQ(host.invalid[0].kind, InvalidCoordinatesKind::InputGrid);
    EXPECT_EQ(invalidCoordinatesMessage(host.invalid[0]),
              "The input contains invalid easting/northing coordinates on line 3:\n\n\tEasting = "
              "20000001.000000\n\tNorthing = 6250000.000000\n\nCheck coordinate systems chosen "
              "and fields selected.\n\nPress OK to continue anyway or CANCEL to quit.");
    const std::string text = readText(output);
    EXPECT_EQ(text.substr(0, text.find('\n', 4) + 1),
              "E,N\n" + fixed(ok.x, 1) + "," + fixed(ok.y, 1) + "\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);  // the invalid lines too
    // After the one prompt the later invalid lines are still counted, for the closing message.
    EXPECT_EQ(r.invalidLines, 3);
    EXPECT_EQ(r.firstInvalidLines, (std::vector<std::int64_t>{3, 4, 5}));
    EXPECT_EQ(invalidLinesSummary(r), "3 lines had invalid coordinates: lines 3, 4 and 5.");

    // Checking every line, as a script does: each invalid line is reported.
    host.invalid.clear();
    host.answers.assign(3, InvalidLineAnswer::ContinueAndKeepChecking);
    const FileConversionOutcome all = run(s, c, output);
    ASSERT_TRUE(all.completed());
    EXPECT_EQ(all.invalidLines, 3);
    ASSERT_EQ(host.invalid.size(), 3u);
    // Line 4 holds exactly 20000000 and -20000000: they pass the input check, and only their
    // conversion, far outside any zone, fails the output check.
    EXPECT_EQ(host.invalid[1].lineNumber, 4);
    EXPECT_EQ(host.invalid[1].kind, InvalidCoordinatesKind::OutputGrid);
    EXPECT_EQ(host.invalid[2].lineNumber, 5);
    EXPECT_EQ(host.invalid[2].kind, InvalidCoordinatesKind::InputGrid);
    EXPECT_EQ(host.invalid[2].second, -20000000.5);
}

TEST(FileConversionTexts, InvalidLinesSummary) {
    const struct {
        std::int64_t count;
        std::vector<std::int64_t> lines;
        const char* text;
    } cases[] = {
        {0, {}, ""},
        {1, {12}, "1 line had invalid coordinates: line 12."},
        {2, {4, 9}, "2 lines had invalid coordinates: lines 4 and 9."},
        {5, {2, 3, 5, 7, 11}, "5 lines had invalid coordinates: lines 2, 3, 5, 7 and 11."},
        {40,
         {2, 3, 5, 7, 11},
         "40 lines had invalid coordinates, the first on lines 2, 3, 5, 7 and 11."},
    };
    for (const auto& k : cases) {
        FileConversionOutcome o;
        o.invalidLines = k.count;
        o.firstInvalidLines = k.lines;
        EXPECT_EQ(invalidLinesSummary(o), k.text);
    }
}

// Hemisphere letters set the sign; a field with no digit, a leading letter that is no
// hemisphere, a sign with a hemisphere letter and an overflow are invalid coordinates, not 0.
TEST_F(FileConversionTest, HemisphereLettersAndFieldsThatAreNoCoordinates) {
    const FileConversion c = degreesTo(CoordType::DecimalDegrees);
    FileConversionSetup s = setupFor(
        "Name,Lat,Lon\nA,33.86S,151.2E\nB,S33.5,W151.25\nC,N/A,151.2\nD,-,\nE,P11,150\n"
        "F,-33.86S,151\nG,1e400,150\nH,-33.5,151.25 m\n",
        1, 3, 2, 1);
    s.decimalPlaces = 2;
    host.answers.assign(5, InvalidLineAnswer::ContinueAndKeepChecking);
    const FileConversionOutcome r = run(s, c, output);
    ASSERT_TRUE(r.completed());
    std::vector<std::int64_t> lines;
    for (const InvalidCoordinates& found : host.invalid) {
        EXPECT_EQ(found.kind, InvalidCoordinatesKind::InputGeographic);
        lines.push_back(found.lineNumber);
    }
    EXPECT_EQ(lines, (std::vector<std::int64_t>{4, 5, 6, 7, 8}));
    const std::string text = readText(output);
    // The lines that could not be read are written as they were read.
    EXPECT_EQ(text,
              "Name,Lat,Lon\nA,-33.86,151.20\nB,-33.50,-151.25\nC,N/A,151.2\nD,-,\nE,P11,150\n"
              "F,-33.86S,151\nG,1e400,150\nH,-33.50,151.25\n");
}

// Heights are corrected at the point's GDA2020 position, on the input side as on the output
// side. On a geoid steep enough the GDA94 position (about 1.5 m away) gives another height.
TEST_F(FileConversionTest, HeightsAreLookedUpAtTheGda2020Position) {
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 1, 1, [](int r, int col) {
            return std::array<float, 4>{1000.0f * static_cast<float>(r + col), 0, 0, 0};
        }));
    testing::writeBytes(dir.file(kAusGeoid09File), testing::ntv2Bytes(f));
    GeoidGrids geoid(GridFolders{dir.path()}, [](const std::string&) {});
    services.geoid = &geoid;

    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    c.settings.outputDatum = DatumId::GDA2020;
    c.settings.heights.input = HeightType::AhdHeight;
    c.settings.heights.output = HeightType::EllipsoidalHeight;
    const GeoPoint gda94{-33.25, 151.25};
    FileConversionSetup s = setupFor("-33.25,151.25,100\n", 0, 3, 1, 0);
    s.heightField = FieldChoice::number(2);
    s.heightDecimals = 4;
    ASSERT_TRUE(run(s, c, output).completed());

    GeoidGrids reference(GridFolders{dir.path()}, [](const std::string&) {});
    const HeightSettings heights{true, false};
    auto correctionAt = [&](const GeoPoint& in, const GeoPoint& out) {
        return reference.heightCorrection(heights, GeoidHold{false, true}, in, out, DatumId::GDA94,
                                          HeightType::AhdHeight, DatumId::GDA2020,
                                          HeightType::EllipsoidalHeight);
    };
    const GeoPoint gda2020 =
        transformDatum(gda94, DatumId::GDA94, DatumId::GDA2020, TransformOptions{}).point;
    const double atGda2020 = 100 + correctionAt(gda2020, gda2020);
    const double atGda94 = 100 + correctionAt(gda94, gda2020);
    ASSERT_GT(std::fabs(atGda2020 - atGda94), 0.001);
    const std::string text = readText(output);
    EXPECT_EQ(text.substr(text.rfind(',') + 1), fixed(atGda2020, 4) + "\n");
}

TEST_F(FileConversionTest, TheFourMessages) {
    const struct {
        InvalidCoordinatesKind kind;
        const char* start;
    } cases[] = {
        {InvalidCoordinatesKind::InputGrid,
         "The input contains invalid easting/northing coordinates on line 7:\n\n\tEasting = "
         "1.500000\n\tNorthing = -2.000000\n\n"},
        {InvalidCoordinatesKind::InputGeographic,
         "The input contains invalid lat/lon coordinates on line 7:\n\n\tLatitude = "
         "1.500000\n\tLongitude = -2.000000\n\n"},
        {InvalidCoordinatesKind::OutputGrid,
         "The output contains invalid easting/northing coordinates on line 7:\n\n\tEasting = "},
        {InvalidCoordinatesKind::OutputGeographic,
         "The output contains invalid lat/lon coordinates on line 7:\n\n\tLatitude = "},
    };
    for (const auto& k : cases) {
        const std::string m = invalidCoordinatesMessage({k.kind, 7, 1.5, -2.0});
        EXPECT_EQ(m.rfind(k.start, 0), 0u) << m;
    }
}

TEST_F(FileConversionTest, GeographicRangeChecksInputThenOutput) {
    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    // The limits themselves pass.
    FileConversionSetup s = setupFor("-90.5,151\n90,-180\n-33,181\n", 0, 2, 1, 0);
    host.answers.assign(2, InvalidLineAnswer::ContinueAndKeepChecking);
    ASSERT_TRUE(run(s, c, output).completed());
    ASSERT_EQ(host.invalid.size(), 2u);
    EXPECT_EQ(host.invalid[0].kind, InvalidCoordinatesKind::InputGeographic);
    EXPECT_EQ(host.invalid[0].first, -90.5);  // latitude first
    EXPECT_EQ(host.invalid[0].second, 151.0);
    EXPECT_EQ(host.invalid[1].lineNumber, 3);

    // A grid output beyond the limits: an easting far out of its zone.
    c.outputType = CoordType::EastingNorthing;
    host.invalid.clear();
    s = setupFor("-80,-179\n", 0, 2, 1, 0);
    ASSERT_TRUE(run(s, c, output).completed());
    ASSERT_EQ(host.invalid.size(), 1u);
    EXPECT_EQ(host.invalid[0].kind, InvalidCoordinatesKind::OutputGrid);
}

TEST_F(FileConversionTest, CancelAtTheTenthLineKeepsTheEarlierLinesAndClosesTheKml) {
    std::string text = "Name,E,N\n";
    for (int i = 2; i <= 12; ++i) {
        text += "P" + std::to_string(i) + (i == 10 ? ",99999999,1\n" : ",334000,6250000\n");
    }
    FileConversion c = gridToDegrees();
    FileConversionSetup s = setupFor(text, 1, 3, 1, 2);
    host.answers = {InvalidLineAnswer::Cancel};
    const FileConversionOutcome r = run(s, c, output);
    EXPECT_EQ(r.status, FileConversionStatus::Cancelled);
    EXPECT_EQ(host.told, std::vector<std::string>{kConversionCancelled});
    ASSERT_EQ(host.invalid.size(), 1u);
    EXPECT_EQ(host.invalid[0].lineNumber, 10);
    const std::string written = readText(output);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 9);  // header and lines 2 to 9
    EXPECT_NE(written.find("P9,"), std::string::npos);
    EXPECT_EQ(written.find("P10"), std::string::npos);

    host = RecordingHost();
    host.answers = {InvalidLineAnswer::Cancel};
    const std::string kml = dir.file("points.KML");
    s.nameField = FieldChoice::number(0);
    EXPECT_EQ(run(s, c, kml).status, FileConversionStatus::Cancelled);
    const std::string doc = readText(kml);
    EXPECT_EQ(doc.rfind(kKmlHeader, 0), 0u);
    EXPECT_EQ(std::count(doc.begin(), doc.end(), '\n'), 2 + 8 + 1);
    EXPECT_EQ(doc.substr(doc.size() - kKmlFooter.size()), kKmlFooter);
}

TEST_F(FileConversionTest, KmlNamesDescriptionsAndAltitudes) {
    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    c.settings.outputDatum = DatumId::WGS84;
    c.settings.epoch = 2020.0;
    const testing::CorePoint p = core(151.25, -33.5, c);
    const std::string coordinates = fixed(p.x, 6) + "," + fixed(p.y, 6);
    const std::string kml = dir.file("out.kml");

    // No name field: Point 1, Point 2; the description lists the other fields, each with a
    // comma, quotes as read. The header line gives no placemark.
    FileConversionSetup s = setupFor(
        "Lat,Lon,Site,H\n-33.5,151.25,\"Bush & Beach\",12.5\n-33.5,151.25,x,\n", 1, 4, 1, 0);
    ASSERT_TRUE(run(s, c, kml).completed());
    EXPECT_EQ(readText(kml),
              kKmlHeader +
                  "<Placemark><name>Point 1</name><description>&quot;Bush &amp; "
                  "Beach&quot;,12.5,</description><Point><coordinates>" +
                  coordinates +
                  "</coordinates></Point></Placemark>\n"
                  "<Placemark><name>Point 2</name><description>x,,</description><Point>"
                  "<coordinates>" +
                  coordinates + "</coordinates></Point></Placemark>\n" + kKmlFooter);

    // Name, description and altitude fields; a Windows-1252 name becomes UTF-8.
    s = setupFor("-33.5,151.25,\"Caf\xE9 <1>\",\"Desc\",12.5\n", 0, 5, 1, 0);
    s.nameField = FieldChoice::number(2);
    s.descriptionField = FieldChoice::number(3);
    s.altitudeField = FieldChoice::number(4);
    ASSERT_TRUE(run(s, c, kml).completed());
    EXPECT_EQ(readText(kml), kKmlHeader +
                                 "<Placemark><name>Caf\xC3\xA9 &lt;1&gt;</name><description>Desc"
                                 "</description><Point><coordinates>" +
                                 coordinates + ",12.500000</coordinates></Point></Placemark>\n" +
                                 kKmlFooter);
}

TEST_F(FileConversionTest, KmlNeedsGeographicOutputOnAViewerDatumAndCreatesNothingOtherwise) {
    const struct {
        DatumId datum;
        CoordType type;
        bool suitable;
    } cases[] = {
        {DatumId::WGS84, CoordType::DegMinSec, true},
        {DatumId::NZGD2000, CoordType::DecimalDegrees, true},
        {DatumId::GDA2020, CoordType::DegMin, true},
        {DatumId::GDA94, CoordType::EastingNorthing, false},
        {DatumId::AGD66, CoordType::DecimalDegrees, false},
    };
    FileConversionSetup s = setupFor("334000,6250000\n", 0, 2, 0, 1);
    for (const auto& k : cases) {
        const std::string kml = dir.file("test.kml");
        std::filesystem::remove(kml);
        host.told.clear();
        FileConversion c;
        c.settings.outputDatum = k.datum;
        c.outputType = k.type;
        const FileConversionOutcome r = run(s, c, kml);
        EXPECT_EQ(r.completed(), k.suitable);
        EXPECT_EQ(std::filesystem::exists(kml), k.suitable);
        if (!k.suitable) {
            EXPECT_EQ(r.status, FileConversionStatus::KmlUnsuitable);
            EXPECT_EQ(host.told, std::vector<std::string>{kKmlOutputUnsuitable});
        }
    }
}

TEST_F(FileConversionTest, HeightsThroughTheGeoidKeptForTheWholeFile) {
    testing::TestGridFile f;
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -10, 110, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{22.5f, 0, 0, 0};
        }));
    testing::writeBytes(dir.file(kAusGeoid2020File), testing::ntv2Bytes(f));
    std::vector<std::string> messages;
    GeoidGrids geoid(GridFolders{dir.path()},
                     [&messages](const std::string& m) { messages.push_back(m); });
    services.geoid = &geoid;

    FileConversion c;
    c.settings.inputDatum = DatumId::GDA2020;
    c.settings.outputDatum = DatumId::GDA2020;
    c.settings.heights.input = HeightType::EllipsoidalHeight;
    c.settings.heights.output = HeightType::AhdHeight;
    c.inputType = CoordType::DecimalDegrees;
    c.outputType = CoordType::DecimalDegrees;
    // The first line is out of range, and outside the grid: its height is kept as read. While
    // its prompt is up the grid file goes away, and the following lines still get their heights
    // from the grid loaded for the file.
    FileConversionSetup s = setupFor("-95,151,12.5\n-33.5,151.25,100\n-30,140,50.25\n", 0, 3, 1, 0);
    s.heightField = FieldChoice::number(2);
    s.heightDecimals = 3;
    s.decimalPlaces = 2;
    host.onInvalid = [&] { std::filesystem::remove(dir.file(kAusGeoid2020File)); };
    const FileConversionOutcome r = run(s, c, output);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(readText(output), "-95.00,151.00,12.5\n-33.50,151.25,77.500\n-30.00,140.00,27.750\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(r.heightsKept, 1);
    EXPECT_EQ(host.heightsKept, std::vector<std::int64_t>{1});

    // Without a height field the heights column is only copied.
    s.heightField = FieldChoice::none();
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "-95.00,151.00,12.5\n-33.50,151.25,100\n-30.00,140.00,50.25\n");
}

// A height field whose geoid file is missing or damaged stops the conversion with the geoid's
// message: no line is written with its ellipsoidal height passed off as AHD.
TEST_F(FileConversionTest, AMissingOrDamagedGeoidFileStopsTheConversion) {
    FileConversion c;
    c.settings.inputDatum = DatumId::GDA2020;
    c.settings.outputDatum = DatumId::GDA2020;
    c.settings.heights.input = HeightType::EllipsoidalHeight;
    c.settings.heights.output = HeightType::AhdHeight;
    c.inputType = CoordType::DecimalDegrees;
    c.outputType = CoordType::DecimalDegrees;
    FileConversionSetup s = setupFor("-33.5,151.25,100\n-30,140,50.25\n", 0, 3, 1, 0);
    s.heightField = FieldChoice::number(2);
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        if (damaged)
            testing::writeText(dir.file(kAusGeoid2020File), "not a grid file at all");
        std::vector<std::string> messages;
        GeoidGrids geoid(GridFolders{dir.path()},
                         [&messages](const std::string& m) { messages.push_back(m); });
        services.geoid = &geoid;
        const FileConversionOutcome r = run(s, c, output);
        EXPECT_EQ(r.status, FileConversionStatus::GeoidUnavailable);
        EXPECT_EQ(r.dataLines, 0);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.front().find(kAusGeoid2020File), std::string::npos);
        EXPECT_EQ(readText(output).find("100"), std::string::npos);
    }
}

// The output is replaced when the run completes or is cancelled (what was converted is kept),
// never when it fails; a geoid file that is missing is found before the output is created. No
// temporary file stays behind.
TEST_F(FileConversionTest, OnlyACompletedOrCancelledRunReplacesTheOutput) {
    FileConversion c;
    c.settings.inputDatum = DatumId::GDA2020;
    c.settings.outputDatum = DatumId::GDA2020;
    c.settings.heights.input = HeightType::EllipsoidalHeight;
    c.settings.heights.output = HeightType::AhdHeight;
    c.inputType = CoordType::DecimalDegrees;
    c.outputType = CoordType::DecimalDegrees;
    FileConversionSetup s = setupFor("-33.5,151.25,100\n-95,151,7\n", 0, 3, 1, 0);
    s.decimalPlaces = 1;
    GeoidGrids geoid(GridFolders{dir.path()}, [](const std::string&) {});
    const struct {
        const char* what;
        bool heightField;
        InvalidLineAnswer answer;
        FileConversionStatus status;
        std::string written;
    } cases[] = {
        {"a missing geoid", true, InvalidLineAnswer::Continue,
         FileConversionStatus::GeoidUnavailable, "old\n"},
        {"cancelled at line 2", false, InvalidLineAnswer::Cancel, FileConversionStatus::Cancelled,
         "-33.5,151.2,100\n"},
        {"completed", false, InvalidLineAnswer::Continue, FileConversionStatus::Completed,
         "-33.5,151.2,100\n-95.0,151.0,7\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testing::writeText(output, "old\n");
        host = RecordingHost();
        host.answers = {k.answer};
        s.heightField = k.heightField ? FieldChoice::number(2) : FieldChoice::none();
        services.geoid = k.heightField ? &geoid : nullptr;
        EXPECT_EQ(run(s, c, output).status, k.status);
        EXPECT_EQ(readText(output), k.written);
        EXPECT_EQ(host.startedCount, k.heightField ? 0 : 1);
        const std::size_t files = std::distance(std::filesystem::directory_iterator(dir.path()),
                                                std::filesystem::directory_iterator());
        EXPECT_EQ(files, 2u);  // the input and the output
        if (!k.heightField) {
            ASSERT_EQ(host.temporaries.size(), 2u);
            EXPECT_EQ(host.temporaries[0].rfind(dir.path() + ".points_out.csv.", 0), 0u);
            EXPECT_EQ(host.temporaries[1], "");
        } else {
            EXPECT_TRUE(host.temporaries.empty());
        }
    }
}

// Excel's "CSV UTF-8" begins with a byte order mark: the header is still guessed a header, its
// names still name the fields, and the output begins without one.
TEST_F(FileConversionTest, AByteOrderMarkIsNoPartOfTheHeader) {
    const FileConversion c = gridToDegrees();
    FileConversionSetup s =
        setupFor("\xEF\xBB\xBFName,Easting,Northing\nP1,334000,6250000\n", 1, 3, 1, 2);
    s.swapOutputOrder = true;
    const Outcome<InputPreview> p = previewInputFile(input, c.inputType);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->headerLineCount, 1);
    EXPECT_EQ(p->firstLine, "Name,Easting,Northing");
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output).rfind("Name,Latitude,Longitude\nP1,", 0), 0u);
}

// The preview holds the start of a long line, cut before a character and marked, and the first
// line up to what field names can need.
TEST_F(FileConversionTest, ThePreviewHoldsTheStartOfALongLine) {
    std::string names = "Name,";
    while (names.size() <= kFirstLineKept) {
        names += "\xC3\xA9";  // two bytes a character
    }
    testing::writeText(input, names + "\n1,334000,6250000\n");
    const Outcome<InputPreview> p = previewInputFile(input, CoordType::EastingNorthing);
    ASSERT_TRUE(p);
    const std::string first = p->preview.substr(0, p->preview.find('\n'));
    EXPECT_EQ(first.size(), kPreviewLineBytes - 1 + 3);  // whole characters, and "..."
    EXPECT_EQ(first.substr(first.size() - 5), "\xC3\xA9...");
    EXPECT_EQ(p->preview.substr(first.size()), "\n1,334000,6250000\n");
    EXPECT_EQ(p->firstLine, names.substr(0, kFirstLineKept));
    EXPECT_EQ(p->headerLineCount, 1);
}

// A data line with more fields than the first data line keeps them all; one with fewer gets
// empty ones up to the first line's count.
TEST_F(FileConversionTest, EveryFieldOfEveryLineIsWritten) {
    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    FileConversionSetup s = setupFor("-33,151,a\n-33,151,a,b,c\n-33,151\n", 0, 3, 1, 0);
    s.decimalPlaces = 1;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "-33.0,151.0,a\n-33.0,151.0,a,b,c\n-33.0,151.0,\n");
}

// A height field that a data line leaves empty, or does not have, reads as 0 and is written
// converted in its place, after the empty fields up to it; the fields around it stay as read.
TEST_F(FileConversionTest, AHeightFieldALineLacksReadsAsZero) {
    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    FileConversionSetup s = setupFor("-33,151,7.5\n-33,151\n-33,151,,\"x, y\"\n", 0, 3, 1, 0);
    s.heightField = FieldChoice::number(2);
    s.decimalPlaces = 1;
    s.heightDecimals = 2;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "-33.0,151.0,7.50\n-33.0,151.0,0.00\n-33.0,151.0,0.00,\"x, y\"\n");

    // Past the end of a line with fewer fields than the first.
    s = setupFor("-33,151,a,1.25\n-33,151\n", 0, 4, 1, 0);
    s.heightField = FieldChoice::number(3);
    s.decimalPlaces = 1;
    s.heightDecimals = 1;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "-33.0,151.0,a,1.2\n-33.0,151.0,,0.0\n");
}

TEST_F(FileConversionTest, LinesOfAnyLengthKeepEveryField) {
    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    const std::string note(300000, 'n');
    FileConversionSetup s =
        setupFor("\"" + note + "\",-33,151," + note + "\r\nx,-34,150\r\n", 0, 4, 2, 1);
    s.decimalPlaces = 0;
    ASSERT_TRUE(run(s, c, output).completed());
    EXPECT_EQ(readText(output), "\"" + note + "\",-33,151," + note + "\nx,-34,150,\n");
}

// An output that is the input by a link, a second path or a hard link is refused before it is
// opened: the input stays as it was and no file appears.
TEST_F(FileConversionTest, TheInputIsNeverTheOutput) {
    const std::string text = "334000,6250000\n";
    FileConversionSetup s = setupFor(text, 0, 2, 0, 1);
    std::filesystem::create_symlink(input, dir.file("link.csv"));
    std::filesystem::create_hard_link(input, dir.file("hard.csv"));
    std::filesystem::create_directory(dir.file("sub"));
    const std::string paths[] = {input, dir.file("link.csv"), dir.file("hard.csv"),
                                 dir.file("sub/../points.csv"), dir.file("./points.csv")};
    for (const std::string& to : paths) {
        host.told.clear();
        const FileConversionOutcome r = run(s, FileConversion(), to);
        EXPECT_EQ(r.status, FileConversionStatus::SameFile) << to;
        EXPECT_EQ(host.told, std::vector<std::string>{kSameFileMessage});
        EXPECT_EQ(readText(input), text);
        EXPECT_EQ(host.startedCount, 0);
    }
    // The KML form of the same file is refused too, before the KML check.
    std::filesystem::create_symlink(input, dir.file("link.kml"));
    EXPECT_EQ(run(s, FileConversion(), dir.file("link.kml")).status,
              FileConversionStatus::SameFile);
    EXPECT_EQ(readText(input), text);
}

TEST_F(FileConversionTest, ReadAndWriteFailuresAreFailures) {
    FileConversionSetup s = setupFor("334000,6250000\n", 0, 2, 0, 1);

    // A full disk.
    if (std::filesystem::exists("/dev/full")) {
        const FileConversionOutcome r = run(s, FileConversion(), "/dev/full");
        EXPECT_EQ(r.status, FileConversionStatus::WriteFailed);
        EXPECT_EQ(host.told, std::vector<std::string>{kCannotWriteOutput});
        EXPECT_EQ(host.finishedCount, 1);
    }

    // An input that is gone, or cannot be read (a folder): nothing is created.
    const struct { std::string path; } inputs[] = {{dir.file("missing.csv")}, {dir.path()}};
    for (const auto& in : inputs) {
        host.told.clear();
        s.inputPath = in.path;
        std::filesystem::remove(output);
        const FileConversionOutcome r = run(s, FileConversion(), output);
        EXPECT_EQ(r.status, FileConversionStatus::InputUnreadable) << in.path;
        EXPECT_EQ(host.told, std::vector<std::string>{kCannotReadInput});
        EXPECT_FALSE(std::filesystem::exists(output));
    }

    // An output that cannot be created.
    host.told.clear();
    s.inputPath = input;
    const FileConversionOutcome r = run(s, FileConversion(), dir.file("no/such/folder.csv"));
    EXPECT_EQ(r.status, FileConversionStatus::OutputNotCreated);
    EXPECT_EQ(host.told, std::vector<std::string>{kCannotOpenOutput});
}

TEST_F(FileConversionTest, ProgressEvery64KilobytesAndCancelThroughIt) {
    std::string text = "E,N\n";
    const std::string line = "334000.000,6250000.000\n";
    while (text.size() < 5 * kProgressInterval) {
        text += line;
    }
    FileConversionSetup s = setupFor(text, 1, 2, 0, 1);
    s.decimalPlaces = 0;
    s.namesFromHeader = false;
    ASSERT_TRUE(run(s, FileConversion(), output).completed());
    EXPECT_EQ(host.inputBytes, text.size());
    ASSERT_GE(host.reports.size(), 4u);
    for (std::size_t i = 0; i < host.reports.size(); ++i) {
        EXPECT_GE(host.reports[i], (i + 1) * kProgressInterval);
        EXPECT_LT(host.reports[i], (i + 1) * kProgressInterval + line.size() * (i + 1));
    }

    // Cancel at the second report: the lines before it are kept whole.
    host = RecordingHost();
    host.cancelAtReport = 2;
    const FileConversionOutcome r = run(s, FileConversion(), output);
    EXPECT_EQ(r.status, FileConversionStatus::Cancelled);
    EXPECT_EQ(host.told, std::vector<std::string>{kConversionCancelled});
    const std::string written = readText(output);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\n');
    const std::size_t lines = std::count(written.begin(), written.end(), '\n');
    EXPECT_EQ(static_cast<std::int64_t>(lines), r.dataLines + 1);
    EXPECT_LT(written.size(), 2 * kProgressInterval);
    EXPECT_GT(written.size(), kProgressInterval / 2);
    EXPECT_EQ(host.finishedCount, 1);
}

// Every value is written as C's "%.*f" writes it (formatFixed), for every number of decimals:
// ties of the binary value, values just either side of one, tiny values of either sign.
TEST_F(FileConversionTest, ValuesAreWrittenAsPrintfWritesThem) {
    std::vector<double> values = {0.5,    1.5,    2.5,   0.125,      0.375,
                                  -0.0,   1e-7,   -1e-7, 89.9999995, -33.5,
                                  151.25, 0.0,    1e-16, 179.999999, -89.999999999999,
                                  0.045,  1.0005, 2.675};
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> any(-90.0, 90.0);
    for (int i = 0; i < 300; ++i) {
        values.push_back(any(random));
        values.push_back(std::ldexp(std::round(std::ldexp(any(random), 10)), -10));  // ties
    }
    std::string text;
    std::vector<double> read;
    for (const double v : values) {
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        const std::string t(buffer, r.ptr);
        text += t + "," + t + "\n";
        read.push_back(*readNumber(t, NumberLeniency::FileField));
    }
    FileConversion c = degreesTo(CoordType::DecimalDegrees);
    for (int d = 0; d <= 15; ++d) {
        FileConversionSetup s = setupFor(text, 0, 2, 1, 0);
        s.decimalPlaces = d;
        ASSERT_TRUE(run(s, c, output).completed());
        std::string expected;
        for (const double v : read) {
            expected += fixed(v, d) + "," + fixed(v, d) + "\n";
        }
        ASSERT_EQ(readText(output), expected) << d << " decimals";
    }
}

TEST(FileConversionPaths, ExtensionsAndKmlOutput) {
    EXPECT_EQ(pathExtension("C:\\data\\pts.csv"), "csv");
    EXPECT_EQ(pathExtension("/home/u/data.v2/points"), "");
    EXPECT_EQ(pathExtension("/home/u/points.tar.gz"), "gz");
    EXPECT_EQ(pathExtension("points"), "");
    EXPECT_TRUE(isKmlPath("/tmp/a.kml"));
    EXPECT_TRUE(isKmlPath("/tmp/a.KmL"));
    EXPECT_FALSE(isKmlPath("/tmp/kml"));
    EXPECT_FALSE(isKmlPath("/tmp/a.kml.csv"));
}

}  // namespace
}  // namespace korimba
