#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fileconv/input_guess.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using testing::TempFolder;

std::string repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

// The header lines are the lines before the first one with two fields that read as coordinates,
// whatever letter a line begins with.
TEST(InputGuess, HeaderLinesEndAtTheFirstLineWithTwoCoordinates) {
    const struct {
        const char* what;
        std::string text;
        CoordType type;
        std::optional<int> headerLines;
        DelimiterKind delimiter;
    } cases[] = {
        {"names, then a point name first", "Name,Easting,Northing\nP1,334567.123,6250000.456\n",
         CoordType::EastingNorthing, 1, DelimiterKind::Comma},
        {"no header, a point name first", "P1,334567.123,6250000.456\nP2,334568,6250001\n",
         CoordType::EastingNorthing, 0, DelimiterKind::Comma},
        {"hemisphere letters", "Trig 7|33.86S|151.2E\n", CoordType::DecimalDegrees, 0,
         DelimiterKind::Pipe},
        {"a title and a note", "Survey of 2026\nNote: GDA94 zone 56\nA 334567 6250000\n",
         CoordType::EastingNorthing, 2, DelimiterKind::Space},
        // Empty lines right before the data are no header lines; one among them is.
        {"empty lines", "Name,E,N\n\n\n1,2,3\n", CoordType::EastingNorthing, 1,
         DelimiterKind::Comma},
        {"an empty line within", "Survey,2026\n\nName,E,N\nP1,2,3\n", CoordType::EastingNorthing, 3,
         DelimiterKind::Comma},
        {"one number is no data", "Site,Height\nA,12.5\nB,13,6250000\n", CoordType::EastingNorthing,
         2, DelimiterKind::Comma},
        {"degrees, minutes and seconds", "Point,Lat,Lon\nA,-33 52 10.5,151 12 30\n",
         CoordType::DegMinSec, 1, DelimiterKind::Comma},
        {"no data at all", "Name,Easting,Northing\nonly words\n", CoordType::EastingNorthing,
         std::nullopt, DelimiterKind::Comma},
        {"more header lines than allowed", repeated("words\n", 1200) + "1,2\n",
         CoordType::EastingNorthing, kMaxHeaderLines, DelimiterKind::Space},
    };
    TempFolder dir;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        testing::writeText(dir.file("in.txt"), k.text);
        const Outcome<InputPreview> p = previewInputFile(dir.file("in.txt"), k.type);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->headerLineCount, k.headerLines);
        EXPECT_EQ(p->delimiter, k.delimiter);
        EXPECT_EQ(p->firstLine, k.text.substr(0, k.text.find('\n')));
    }
}

// "..." when fifteen lines were read and the end of the file was not met by the reads: also
// after a fifteenth line that ends with its line end.
TEST(InputGuess, PreviewShowsFifteenLinesAndTheDotsWhileTheEndIsNotMet) {
    const std::string line = "P,334000,6250000\n";
    const std::string fifteen = repeated(line, kPreviewLines);
    const struct {
        std::string text;
        std::string preview;
    } cases[] = {
        {repeated(line, 16), fifteen + "..."},
        {fifteen, fifteen + "..."},
        {fifteen.substr(0, fifteen.size() - 1), fifteen},
        {repeated(line, 3), repeated(line, 3)},
        {"", ""},
    };
    TempFolder dir;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text.size());
        testing::writeText(dir.file("in.csv"), k.text);
        const Outcome<InputPreview> p =
            previewInputFile(dir.file("in.csv"), CoordType::EastingNorthing);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->preview, k.preview);
    }
    // What keeps a preview from being made is a fault on the path, told as the input's message.
    const Outcome<InputPreview> missing =
        previewInputFile(dir.file("missing.csv"), CoordType::EastingNorthing);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.fault().kind, FaultKind::MissingFile);
    EXPECT_EQ(missing.fault().subject, dir.file("missing.csv"));
    EXPECT_EQ(missing.fault().message, kCannotReadInput);
    const Outcome<InputPreview> folder = previewInputFile(dir.path(), CoordType::EastingNorthing);
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.fault().kind, FaultKind::UnreadableFile);
    EXPECT_EQ(folder.fault().message, kCannotReadInput);
}

// The names EAST... and NORTH... first; a list without its name takes the first field of the
// data that reads as a coordinate and is not the other list's.
TEST(InputGuess, CoordinateListsByNameThenByTheNumbersOfTheData) {
    const struct {
        std::vector<std::string> labels;
        std::vector<int> numbers;
        int first;
        int second;
    } cases[] = {
        {{"Name", "Easting", "Northing"}, {1, 2}, 1, 2},
        {{"Northing", "Easting", "h"}, {0, 1, 2}, 1, 0},
        {{"Field 1", "Field 2", "Field 3"}, {1, 2}, 1, 2},
        {{"Field 1", "Field 2", "Field 3", "Field 4"}, {0, 2, 3}, 0, 2},
        {{"ID", "Northing", "X"}, {0, 1, 2}, 0, 1},
        {{"ID", "X", "Easting"}, {0, 1, 2}, 2, 0},
        {{"Field 1", "Field 2"}, {1}, 0, 1},
        {{"Field 1"}, {}, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.labels.front() + " " + std::to_string(k.labels.size()));
        const CoordinateListChoice c = guessCoordinateLists(k.labels, k.numbers);
        EXPECT_EQ(c.first, k.first);
        EXPECT_EQ(c.second, k.second);
    }
}

TEST(InputGuess, FirstDataLineAfterTheHeaderLines) {
    TempFolder dir;
    testing::writeText(dir.file("in.csv"), "Name,E,N\n\nP1,33.86S,N/A,151.2\n");
    const FirstDataLine d =
        firstDataLine(dir.file("in.csv"), 1, DelimiterKind::Comma, CoordType::DecimalDegrees);
    EXPECT_EQ(d.fieldCount, 4);
    EXPECT_EQ(d.numberFields, (std::vector<int>{1, 3}));
    EXPECT_EQ(
        firstDataLine(dir.file("missing.csv"), 0, DelimiterKind::Comma, CoordType::DecimalDegrees)
            .fieldCount,
        1);
}

}  // namespace
}  // namespace korimba
