/*
 * Checks three things in turn: that index text turns into map sheet rows plus numbered faults,
 * that rows written out read back unchanged, and that a catalogue takes its sheets from the first
 * index found or else from a built-in table. The index tests mostly pass strings through one
 * helper that parses them from memory. The catalogue tests go through a fixture that loads paths
 * on disk and keeps the resulting catalogue and messages for inspection. Messages are mostly
 * compared as whole texts, so their wording, order and line numbers are part of what is pinned
 * here.
 */
#include "mapsheets/official_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <streambuf>

#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using Texts = std::vector<std::string>;

// Keeps the order of the faults, so a test can compare the whole list at once and notice a
// missing, extra or misplaced message.
Texts messagesOf(const std::vector<Fault>& faults) {
    Texts messages;
    for (const Fault& fault : faults) {
        messages.push_back(fault.message);
    }
    return messages;
}

// The rows of an index text, and the messages of its faults.
std::vector<MapSheetRecord> read(const std::string& text, Texts& messages,
                                 std::vector<Fault>* faults = nullptr) {
    std::istringstream in(text);
    // The name is only a label here, since the text comes from the stream. It turns up again as
    // the start of each message and as the subject of faults that concern a whole row.
    OfficialIndexReading reading = readOfficialIndex(in, "mapsheets.csv");
    messages = messagesOf(reading.faults);
    if (faults != nullptr) {
        *faults = reading.faults;
    }
    // The move is written out because a member of a local object is not moved by a plain return;
    // without it the rows would be copied.
    return std::move(reading.rows);
}

// Good rows, in their forms, and every kind of bad row, each told by its line number.
TEST(OfficialIndex, ReadsGoodRowsAndTellsBadOnesByLine) {
    const std::string text =
        "\xEF\xBB\xBF"
        "Series, Name, Area, North, South, East, West\r\n"  // 1: header, after a BOM
        "\"1:25,000\",\"81281N  LEETON\",New South Wales,-34.5,-34.625,146.5,146.25\r\n"  // 2
        "1:50000,\"Say \"\"when\"\", then\",Queensland, -23.75 ,-24,113.5,113.25\n"       // 3
        "\n"                                                                              // 4
        "1:100,000,1446,Australia,-25.5,-26,113,112.5\n"   // 5: unquoted comma: 8 fields
        "1:250000,X,Australia,-25.5,-26,113,112.5\n"       // 6
        "1:100000,,Australia,-25.5,-26,113,112.5\n"        // 7
        "1:100000,1446,,-25.5,-26,113,112.5\n"             // 8
        "1:100000,1446,Australia,-25;5,-26,113,112.5\n"    // 9
        "1:100000,1446,Australia,-25.5,-26,113,1e999\n"    // 10
        "1:100000,1446,Australia,-26,-25.5,113,112.5\n"    // 11
        "1:100000,1446,Australia,-25.5,-26,112.5,112.5\n"  // 12
        "1:100000,1446,Australia,95,-26,113,112.5\n"       // 13
        "1:100000,1446,Australia,-25.5,-26,181,112.5\n"    // 14
        "1:100000,\"1446,Australia,-25.5,-26,113,112.5\n"  // 15
        "1:100000,1446,Australia,-25.5,-26,113,112.5\n";   // 16
    Texts messages;
    std::vector<Fault> faults;
    const std::vector<MapSheetRecord> rows = read(text, messages, &faults);
    ASSERT_EQ(rows.size(), 3u);
    // The series is a position in the order 1:25,000, 1:50,000, 1:100,000. The comma in the scale
    // is optional: "1:25,000" in quotes gives 0 and a bare 1:50000 gives 1.
    EXPECT_EQ(rows[0].series, 0);
    // Blanks inside a field stay, so both blanks between number and title survive.
    EXPECT_EQ(rows[0].name, "81281N  LEETON");
    EXPECT_EQ(rows[0].area, "New South Wales");
    EXPECT_EQ(rows[0].north, -34.5);
    EXPECT_EQ(rows[0].south, -34.625);
    EXPECT_EQ(rows[0].east, 146.5);
    EXPECT_EQ(rows[0].west, 146.25);
    EXPECT_EQ(rows[1].series, 1);
    // Within quotes a comma does not split the field, and a doubled quote stands for a single one.
    EXPECT_EQ(rows[1].name, "Say \"when\", then");
    EXPECT_EQ(rows[1].north, -23.75);
    EXPECT_EQ(rows[2].series, 2);
    EXPECT_EQ(rows[2].name, "1446");
    const Texts expected = {
        "mapsheets.csv, line 5: expected 7 fields (series,name,area,north,south,east,west), "
        "found 8",
        "mapsheets.csv, line 6: unknown series \"1:250000\" (use 1:25,000, 1:50,000 or "
        "1:100,000)",
        "mapsheets.csv, line 7: the sheet name is empty",
        "mapsheets.csv, line 8: the area is empty",
        "mapsheets.csv, line 9: the north edge \"-25;5\" is not a number",
        "mapsheets.csv, line 10: the west edge \"1e999\" is not a number",
        "mapsheets.csv, line 11: the south edge is not below the north edge",
        "mapsheets.csv, line 12: the west edge is not west of the east edge",
        "mapsheets.csv, line 13: a latitude lies outside -90 to 90",
        "mapsheets.csv, line 14: a longitude lies outside -180 to 180",
        "mapsheets.csv, line 15: a quoted field is not closed",
    };
    EXPECT_EQ(messages, expected);
    // Each fault names the column at fault, or the index when the row as a whole is.
    const FaultKind bad = FaultKind::BadField;
    const FaultKind range = FaultKind::OutOfRange;
    const std::pair<FaultKind, const char*> kinds[] = {
        {bad, "mapsheets.csv"}, {bad, "series"},  {bad, "name"},    {bad, "area"},
        {bad, "north"},         {bad, "west"},    {range, "south"}, {range, "west"},
        {range, "north"},       {range, "east"},  {bad, "mapsheets.csv"},
    };
    // The loop below indexes both lists by the same position, so a differing count has to stop the
    // test before it reads past the end of the shorter one.
    ASSERT_EQ(faults.size(), std::size(kinds));
    for (std::size_t i = 0; i < faults.size(); ++i) {
        EXPECT_EQ(faults[i].kind, kinds[i].first) << faults[i].message;
        EXPECT_EQ(faults[i].subject, kinds[i].second) << faults[i].message;
    }
}

TEST(OfficialIndex, AHeaderCountsOnlyOnTheFirstLine) {
    Texts messages;
    const auto rows = read(
        "1:100000,1446,Australia,-25.5,-26,113,112.5\nseries,name,area,north,south,east,west\n",
        messages);
    EXPECT_EQ(rows.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    // A search from the back that starts at position 0 can only match at the very beginning, so
    // this tests the prefix and leaves the rest of the wording open.
    EXPECT_EQ(messages[0].rfind("mapsheets.csv, line 2: unknown series", 0), 0u) << messages[0];
}

// What korimba-mapsheets list writes reads back as the same rows.
TEST(OfficialIndex, LinesReadBackAsTheirRows) {
    const std::vector<MapSheetRecord> rows = {
        {0, "4636  SPLIT ROCK", "Tasmania", -41.8207244, -41.9115494, 146.7591784, 146.5176865},
        {1, "A, \"B\"", " padded ", -1, -2, 2, 1},
        {2, "1446", "Australia", -25.5, -26, 113, 112.5},
    };
    std::string text;
    for (const MapSheetRecord& r : rows) {
        text += officialIndexLine(r) + "\n";
    }
    // Only the series is quoted, because it holds a comma. The two blanks in the name need no
    // quotes.
    EXPECT_EQ(officialIndexLine(rows[0]),
              "\"1:25,000\",4636  SPLIT ROCK,Tasmania,-41.8207244,-41.9115494,146.7591784,"
              "146.5176865");
    Texts messages;
    const std::vector<MapSheetRecord> back = read(text, messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The area is left out of this loop because the second row comes back without its outer
        // blanks.
        EXPECT_EQ(back[i].series, rows[i].series);
        EXPECT_EQ(back[i].name, rows[i].name);
        EXPECT_EQ(back[i].north, rows[i].north);
        EXPECT_EQ(back[i].west, rows[i].west);
    }
    EXPECT_EQ(back[1].area, "padded");  // blanks around a field are dropped
}

// The same byte for ever, as /dev/zero gives zeros: a source no reader may hold whole.
class EndlessSource : public std::streambuf {
  public:
    explicit EndlessSource(char byte) { std::fill(std::begin(block_), std::end(block_), byte); }

  protected:
    // Hands out the same block again whenever it is used up and never reports an end, so only the
    // reader's own limits can stop the reading. A line of 65536 characters takes 16 such blocks.
    // Converting through the traits keeps any byte value distinct from the end mark.
    int_type underflow() override {
        setg(block_, block_, block_ + sizeof block_);
        return traits_type::to_int_type(block_[0]);
    }

  private:
    char block_[4096];
};

// A line beyond the longest an index may hold ends the reading there, told with its number; the
// rows before it are kept, and a line of exactly the longest length is still read as a row.
TEST(OfficialIndex, ALineTooLongEndsTheReadingAtItsNumber) {
    const std::string good = "1:100000,1446,Australia,-25.5,-26,113,112.5\n";
    std::string longest = "1:100000,1446,Australia,-25.5,-26,113,112.5";
    // The row text has 43 characters, so a limit of 65536 leaves 65493 blanks to add. They follow
    // the last field and are dropped like other outer blanks, so the west edge is still 112.5.
    longest += std::string(kMaxOfficialIndexLineLength - longest.size(), ' ');
    Texts messages;
    const auto rows = read(
        good + longest + "\n" + std::string(kMaxOfficialIndexLineLength + 1, 'x') + "\n" + good,
        messages);
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(messages, (Texts{"mapsheets.csv, line 3: the line is longer than 65536 characters; "
                               "the rest of the index is not read"}));
}

// Endless sources end: zeros without a line end stop at the first line, line ends without rows
// stop after the most lines an index may hold, the line counted exactly.
TEST(OfficialIndex, AnEndlessSourceEndsWithAMessageNamingTheLine) {
    struct Case {
        char byte;
        const char* message;
    };
    // Empty lines raise no fault of their own, so a stream of line ends can only be stopped by the
    // count of lines, at the first one past the limit.
    const Case cases[] = {
        {'\0',
         "zero, line 1: the line is longer than 65536 characters; the rest of the index is not "
         "read"},
        {'\n', "zero, line 1000001: the index holds more than 1000000 lines; the rest is not read"},
    };
    for (const Case& c : cases) {
        EndlessSource source(c.byte);
        std::istream in(&source);
        const OfficialIndexReading reading = readOfficialIndex(in, "zero");
        EXPECT_TRUE(reading.rows.empty());
        EXPECT_EQ(messagesOf(reading.faults), Texts{c.message});
        EXPECT_EQ(reading.faults[0].subject, "zero");
    }
    // An index of exactly the most lines is read whole, its last row too.
    Texts messages;
    const auto rows = read(std::string(kMaxOfficialIndexLines - 1, '\n') +
                               "1:100000,1446,Australia,-25.5,-26,113,112.5\n",
                           messages);
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

// Each edge is written as the shortest text that reads back as the same double, so that a sheet
// whose edges differ only in their last bits keeps them apart.
TEST(OfficialIndex, EdgesReadBackAsTheSameDoubles) {
    const double west = 146.51768650000001;
    // One step up from west is the smallest possible width, about 2.8e-14 degrees at this size. If
    // the text were rounded to fewer digits, both edges would read back equal and the row would be
    // refused as having no width.
    const double east = std::nextafter(west, 200.0);
    const double south = -41.9115494;
    const double north = std::nextafter(south, 0.0);
    const std::vector<MapSheetRecord> rows = {
        {0, "NARROW", "Tasmania", north, south, east, west},
        {1, "TENTHS", "Queensland", 0.1 + 0.2, 1e-7, 113.0, -(0.1 + 0.2)},
    };
    // The sum 0.1 + 0.2 needs 17 digits to come back unchanged, while 113.0 needs only three. The
    // small value 1e-7 is written out without an exponent.
    EXPECT_EQ(officialIndexLine(rows[1]),
              "\"1:50,000\",TENTHS,Queensland,0.30000000000000004,0.0000001,113,"
              "-0.30000000000000004");
    std::string text;
    for (const MapSheetRecord& r : rows) {
        text += officialIndexLine(r) + "\n";
    }
    Texts messages;
    const std::vector<MapSheetRecord> back = read(text, messages);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(back.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(back[i].north, rows[i].north);
        EXPECT_EQ(back[i].south, rows[i].south);
        EXPECT_EQ(back[i].east, rows[i].east);
        EXPECT_EQ(back[i].west, rows[i].west);
    }
}

TEST(OfficialIndex, LookedForInTheUserFolderThenBesideTheProgram) {
    EXPECT_EQ(officialIndexPaths("/home/u/.config/Fernhollow/", "/opt/korimba/"),
              (Texts{"/home/u/.config/Fernhollow/mapsheets.csv", "/opt/korimba/mapsheets.csv"}));
    // An empty user folder drops its entry altogether; joining it to the file name would give a
    // bare mapsheets.csv, which means the working directory.
    EXPECT_EQ(officialIndexPaths("", "/opt/korimba/"), Texts{"/opt/korimba/mapsheets.csv"});
}

class CatalogueLoadTest : public ::testing::Test {
  protected:
    // Replaces the messages of an earlier load, so a test that loads twice sees only those of the
    // last one.
    CatalogueLoad load(const Texts& paths) {
        CatalogueLoad l = loadMapSheetCatalogue(catalogue, paths);
        messages = messagesOf(l.faults);
        return l;
    }
    testing::TempFolder folder;
    MapSheetCatalogue catalogue;
    Texts messages;
};

TEST_F(CatalogueLoadTest, TheFirstIndexFoundReplacesTheBuiltInTable) {
    testing::writeText(folder.file("second.csv"),
                       "1:100000,9029  FIXTURE EAST,Australia,-34,-34.5,151,150.5\n"
                       "1:25000,90294N  CAMDEN,New South Wales,-34,-34.125,150.75,150.5\n"
                       "1:25000,bad\n");
    testing::writeText(folder.file("third.csv"), "1:100000,Z,Australia,-1,-2,2,1\n");
    // The missing file is passed over without a message, and third.csv is not merged in: its sheet
    // would make two in the 1:100,000 series below.
    const CatalogueLoad l =
        load({folder.file("missing.csv"), folder.file("second.csv"), folder.file("third.csv")});
    EXPECT_TRUE(l.built);
    EXPECT_EQ(l.indexPath, folder.file("second.csv"));
    ASSERT_EQ(catalogue.series.size(), 3u);
    ASSERT_EQ(catalogue.series[0].sheets.size(), 1u);
    EXPECT_EQ(catalogue.series[0].sheets[0].name, "90294N  CAMDEN");
    // The index has no 1:50,000 row, and that series stays empty instead of being filled from the
    // built-in table.
    EXPECT_TRUE(catalogue.series[1].sheets.empty());
    ASSERT_EQ(catalogue.series[2].sheets.size(), 1u);
    EXPECT_EQ(messages, Texts{folder.file("second.csv") +
                              ", line 3: expected 7 fields (series,name,area,north,south,east,"
                              "west), found 2"});
}

TEST_F(CatalogueLoadTest, WithoutAGoodRowTheBuiltInTableIsUsed) {
    testing::writeText(folder.file("mapsheets.csv"), "series,name,area,north,south,east,west\n");
    const CatalogueLoad l = load({folder.file("mapsheets.csv")});
    EXPECT_TRUE(l.built);
    // An empty path together with a successful build is how a caller can tell that the built-in
    // table is in use.
    EXPECT_EQ(l.indexPath, "");
    EXPECT_GT(catalogue.series[2].sheets.size(), 3000u);
    EXPECT_EQ(messages, Texts{folder.file("mapsheets.csv") +
                              " holds no usable map sheet; the built-in table is used instead."});
    EXPECT_EQ(l.faults[0].kind, FaultKind::DamagedFile);
    EXPECT_EQ(l.faults[0].subject, folder.file("mapsheets.csv"));

    messages.clear();
    // With no path to try, the same fallback happens silently. The message above is for an index
    // that was found but gave no row.
    const CatalogueLoad none = load({});
    EXPECT_TRUE(none.built);
    EXPECT_EQ(none.indexPath, "");
    EXPECT_TRUE(messages.empty());
}

// An index that never ends (--index /dev/zero) is refused at its first line, and the built-in
// table is used.
TEST_F(CatalogueLoadTest, AnEndlessIndexIsRefusedAtItsFirstLine) {
    const CatalogueLoad l = load({"/dev/zero"});
    EXPECT_TRUE(l.built);
    EXPECT_EQ(l.indexPath, "");
    EXPECT_GT(catalogue.series[2].sheets.size(), 3000u);
    // The fault from the reading comes first and the note about the fallback follows it.
    EXPECT_EQ(messages,
              (Texts{"/dev/zero, line 1: the line is longer than 65536 characters; the rest of the "
                     "index is not read",
                     "/dev/zero holds no usable map sheet; the built-in table is used instead."}));
}

}  // namespace
}  // namespace korimba
