/*
 * Runs the whole Topo map command against a scripted platform and checks what its dialogs show,
 * which messages appear and which position comes back. A test first sets the start position, may
 * write an index file, and registers what the user will do in each dialog. Only run() then starts
 * the command, and the registered actions are carried out inside that call, so the values they
 * capture are checked after it returns. Tests that write no index work on the built-in sheet
 * table. The last test needs no command: it inspects the dialog templates directly.
 */
#include "mapsheets/dialog/topo_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "fileconv/kml_document.h"
#include "mapsheets/dialog/choose_map_dlg.h"
#include "mapsheets/dialog/find_map_sheet_dlg.h"
#include "mapsheets/dialog/grid_ref_dlg.h"
#include "mapsheets/grid_reference.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using Texts = std::vector<std::string>;
namespace g = grid_ref;

using testing::readText;

// An official index of a few sheets, for the cases the built-in table cannot show.
constexpr const char* kSmallIndex =
    "series,name,area,north,south,east,west\n"
    "\"1:25,000\",81281N  LEETON,New South Wales,-34.5,-34.625,146.5,146.25\n"
    "\"1:25,000\",81281S  FIXTURE SOUTH,New South Wales,-34.625,-34.75,146.5,146.25\n"
    "\"1:25,000\",7822-1-N  FIXTURE NORTH,Victoria,-37.75,-37.875,145,144.75\n"
    "\"1:50,000\",81281  LEETON,Australia,-34.5,-34.75,146.5,146.25\n"
    "\"1:100,000\",9029  FIXTURE EAST,Australia,-34,-34.5,151,150.5\n";

// The Topo map command on the scripted platform: the tests answer its dialogs as a user would.
class TopoMapTest : public ::testing::Test {
  protected:
    // The command writes its temporary outline file to this folder, so each test finds it there
    // and leaves nothing in the real one.
    void SetUp() override { platform.temporaryFolderPath = folder.path(); }

    // The command started at a position (degrees on the datum) in a zone of it.
    void startAt(double latitude, double longitude, int zone = 56, DatumId datum = DatumId::AGD66) {
        start.projection = makeProjection(datum, zone, true, 8, HelmertParams{}, 1);
        // The conversion uses the given zone even when the longitude belongs to a neighbouring
        // one. Tests use this to start with coordinates carried over a zone boundary.
        const GridPoint p = geoToGrid(start.projection, latitude, longitude);
        start.easting = p.easting;
        start.northing = p.northing;
        start.zone = zone;
        start.datumName = datumListText(datum);
    }
    void useIndex(const std::string& text) {
        testing::writeText(folder.file("mapsheets.csv"), text);
        // The first path does not exist, so each test with its own index also passes over a
        // missing file on the way to the second.
        start.officialIndexPaths = {folder.file("missing/mapsheets.csv"),
                                    folder.file("mapsheets.csv")};
    }
    // "Choose map": remembers its entries and selection, picks an entry (the last for -1) and
    // presses OK, or Cancel for -2.
    void choose(int entry) {
        // The action runs later, during run(), so the entry is captured by value; the parameter
        // itself is gone by then.
        platform.onOpen(choose_map::kDialogId, [this, entry](ScriptedDialogView& v) {
            // Entries and selection are noted before anything is picked, so they show the dialog
            // as it opened.
            chooseEntries = v.items(choose_map::kList);
            chooseSelection = v.selection(choose_map::kList);
            if (entry == -2) {
                v.click(IDCANCEL);
                return;
            }
            // The position of the last entry depends on how many sheets cover the start, so it is
            // worked out from the list when the dialog opens.
            v.choose(choose_map::kList,
                     entry == -1 ? static_cast<int>(chooseEntries.size()) - 1 : entry);
            v.click(IDOK);
        });
    }
    // What the user does in "Grid Reference".
    void gridRef(std::function<void(ScriptedDialogView&)> action) {
        platform.onOpen(g::kDialogId, std::move(action));
    }
    std::optional<TopoMapResult> run() {
        return lookUpTopoMap(start, TopoMapServices{platform, store, nullptr});
    }
    Texts messageTexts() const {
        Texts out;
        for (const ShownMessage& m : platform.messages)
            out.push_back(m.text);
        return out;
    }

    testing::TempFolder folder;
    ScriptedPlatform platform;
    MemorySettingsStore store;
    TopoMapStart start;
    Texts chooseEntries;
    // Starts at a value that is no list position, so a dialog that never opened cannot pass for
    // one with its first entry selected.
    int chooseSelection = -9;
};

// Six digits one past the low end of each grid reference range the dialog shows: a reference
// well inside the sheet.
std::string insideDigits(const ScriptedDialogView& v) {
    char text[16];
    // Reads the first three characters of each range and adds one, so 694 becomes 695. The
    // remainder makes 999 turn into 000, and the padding keeps 007 + 1 at three digits, so the
    // result has six digits in all cases.
    std::snprintf(text, sizeof text, "%03d%03d",
                  (std::stoi(v.text(grid_ref::kEastingGridRefRange).substr(0, 3)) + 1) % 1000,
                  (std::stoi(v.text(grid_ref::kNorthingGridRefRange).substr(0, 3)) + 1) % 1000);
    return text;
}

// The metres of the 100 m square two past the one holding a corner coordinate.
double twoSquaresOn(double corner) {
    // A corner at 269312.7 lies in square 2693 and gives 269500. This matches insideDigits: the
    // range shown begins at the first square past the corner, 694 here, and one more is added to
    // it.
    return (std::trunc(corner / 100) + 2) * 100;
}

// The sheets of the grid reference dialog as shown: series, area, sheet and the seven texts.
struct Shown {
    std::string series, area, sheet, system, latitudes, longitudes, eastings, northings,
        eastingDigits, northingDigits, gridRef;
};
Shown shown(const ScriptedDialogView& v) {
    // The values follow the order of the members. All are strings, so a swapped pair would still
    // compile and only show up as a puzzling failure.
    return {v.text(g::kSeries),
            v.text(g::kArea),
            v.text(g::kSheet),
            v.text(g::kCoordinateSystem),
            v.text(g::kLatitudeRange),
            v.text(g::kLongitudeRange),
            v.text(g::kEastingRange),
            v.text(g::kNorthingRange),
            v.text(g::kEastingGridRefRange),
            v.text(g::kNorthingGridRefRange),
            v.text(g::kGridRef)};
}

// From the candidates under Camden to the easting and northing of a typed grid reference.
TEST_F(TopoMapTest, CandidatesThenAGridReferenceOnTheChosenSheet) {
    startAt(-34.06, 150.6);
    choose(0);
    Shown first;
    // Capturing by reference works because the action runs inside run(), while these locals still
    // exist.
    gridRef([&](ScriptedDialogView& v) {
        first = shown(v);
        // The dialog has to be noted before this line, since typing replaces the grid reference it
        // opened with.
        v.type(g::kGridRef, insideDigits(v));
        v.click(IDOK);
    });
    const std::optional<TopoMapResult> r = run();
    // Candidates run from the largest scale to the smallest, and the entry for an own choice
    // closes the list. Two 1:50,000 sheets cover the same point because they belong to different
    // areas.
    EXPECT_EQ(chooseEntries,
              (Texts{"1:25,000, 90294N, New South Wales", "1:50,000, 90294, Australia",
                     "1:50,000, 9029N, New South Wales", "1:100,000, 9029, Australia",
                     "Choose my own map"}));
    EXPECT_EQ(chooseSelection, 0);
    EXPECT_EQ(first.series, "1:25,000");
    EXPECT_EQ(first.area, "New South Wales");
    EXPECT_EQ(first.sheet, "90294N");
    EXPECT_EQ(first.system, "AGD66, Zone 56");
    EXPECT_EQ(first.latitudes, "-34.125 .. -34");
    EXPECT_EQ(first.longitudes, "150.5 .. 150.75");
    // The dialog opens with the reference of the start position already filled in.
    EXPECT_EQ(first.gridRef, gridRefText(start.easting, start.northing));
    const GridProjection z56 = start.projection;
    const GridPoint sw = geoToGrid(z56, -34.125, 150.5);
    const GridPoint ne = geoToGrid(z56, -34.0, 150.75);
    // The ranges come from two corners only, south-west for the low ends and north-east for the
    // high ends, and the cast cuts them to whole metres.
    EXPECT_EQ(first.eastings, std::to_string(static_cast<long>(sw.easting)) + " .. " +
                                  std::to_string(static_cast<long>(ne.easting)));
    EXPECT_EQ(first.northings, std::to_string(static_cast<long>(sw.northing)) + " .. " +
                                   std::to_string(static_cast<long>(ne.northing)));
    ASSERT_TRUE(r.has_value());
    // Six digits only fix a position within 100 km, so the full coordinates must have been
    // completed from the sheet's own extent.
    EXPECT_EQ(r->easting, twoSquaresOn(sw.easting));
    EXPECT_EQ(r->northing, twoSquaresOn(sw.northing));
    EXPECT_EQ(r->zone, 56);
    EXPECT_FALSE(r->zoneChanged);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(TopoMapTest, TheSheetsZoneComesBackWhenItDiffers) {
    startAt(-34.06, 150.6, 55);  // zone 55 carried over the meridian of 150
    choose(0);
    std::string system;
    gridRef([&](ScriptedDialogView& v) {
        system = v.text(g::kCoordinateSystem);
        // The digits are read from ranges in the sheet's zone 56, although the start position is
        // given in zone 55.
        v.type(g::kGridRef, insideDigits(v));
        // Enter has to do the same as a click on the button that accepts the reference.
        v.key(DialogKey::Enter);
    });
    const std::optional<TopoMapResult> r = run();
    EXPECT_EQ(system, "AGD66, Zone 56");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->zone, 56);
    EXPECT_TRUE(r->zoneChanged);
    // The start projection is that of zone 55 here, so the expected corner needs a projection of
    // its own in the sheet's zone.
    const GridProjection z56 = makeProjection(DatumId::AGD66, 56, true, 8, {}, 1);
    const GridPoint sw = geoToGrid(z56, -34.125, 150.5);
    EXPECT_EQ(r->easting, twoSquaresOn(sw.easting));
    EXPECT_EQ(r->northing, twoSquaresOn(sw.northing));
}

// A series change looks for the position among the new series' sheets, first in the area that
// was selected.
TEST_F(TopoMapTest, SeriesChangesFindTheSheetUnderThePosition) {
    startAt(-34.06, 150.6, 56, DatumId::GDA94);
    choose(0);
    std::vector<Texts> seen;
    gridRef([&](ScriptedDialogView& v) {
        // Series 1 is visited twice to show that the selected area decides. Coming from 1:100,000
        // the area is Australia and the sheet is 90294. Coming from 1:25,000 it is New South
        // Wales, and the same point gives 9029N.
        for (int series : {2, 1, 0, 1}) {
            v.choose(g::kSeries, series);
            seen.push_back({v.text(g::kArea), v.text(g::kSheet), v.text(g::kCoordinateSystem)});
        }
        v.click(IDCANCEL);
    });
    EXPECT_FALSE(run().has_value());
    EXPECT_EQ(seen, (std::vector<Texts>{{"Australia", "9029", "GDA94, Zone 56"},
                                        {"Australia", "90294", "GDA94, Zone 56"},
                                        {"New South Wales", "90294N", "GDA94, Zone 56"},
                                        {"New South Wales", "9029N", "GDA94, Zone 56"}}));
    EXPECT_TRUE(platform.messages.empty());
}

// The position keeps the zone it was computed in: a zone 56 position west of 150 degrees picks a
// zone 55 sheet, and a series change still looks for the sheet under that same position, not 6
// degrees further west.
TEST_F(TopoMapTest, ASeriesChangeFromASheetOfAnotherZoneFindsTheSamePlace) {
    startAt(-34.55, 149.95, 56);
    // The wanted sheet is found by its number, so the test does not depend on its place in the
    // list. If it were absent, the preselected entry would be taken and the check of the opened
    // sheet would fail.
    platform.onOpen(choose_map::kDialogId, [](ScriptedDialogView& v) {
        const Texts entries = v.items(choose_map::kList);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].find("88281N") != std::string::npos) {
                v.choose(choose_map::kList, static_cast<int>(i));
            }
        }
        v.click(IDOK);
    });
    Texts opened, changed;
    gridRef([&](ScriptedDialogView& v) {
        opened = {v.text(g::kSheet), v.text(g::kCoordinateSystem)};
        v.choose(g::kSeries, 2);
        changed = {v.text(g::kSheet), v.text(g::kLongitudeRange)};
        v.click(IDCANCEL);
    });
    EXPECT_FALSE(run().has_value());
    EXPECT_EQ(opened, (Texts{"88281N", "AGD66, Zone 55"}));
    // The range from 149.5 to 150 holds the start longitude 149.95. Reading the zone 56 easting as
    // one of zone 55 would move the place to about 143.95, far off this sheet.
    EXPECT_EQ(changed, (Texts{"8828", "149.5 .. 150"}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(TopoMapTest, ASeriesWithoutASheetHereSaysSoAndShowsTheFallback) {
    useIndex(kSmallIndex);
    startAt(-34.55, 146.3, 55);
    choose(0);
    Texts after;
    gridRef([&](ScriptedDialogView& v) {
        // The only 1:100,000 sheet in the small index begins at longitude 150.5, well east of the
        // start at 146.3. The search finds nothing, and the dialog falls back to that sheet after
        // the message.
        v.choose(g::kSeries, 2);
        after = {v.text(g::kArea), v.text(g::kSheet), v.text(g::kLatitudeRange)};
        v.click(IDCANCEL);
    });
    run();
    EXPECT_EQ(chooseEntries, (Texts{"1:25,000, 81281N  LEETON, New South Wales",
                                    "1:50,000, 81281  LEETON, Australia", "Choose my own map"}));
    EXPECT_EQ(messageTexts(), Texts{"No map sheet found for this location"});
    EXPECT_EQ(platform.messages[0].caption, "Grid Reference");
    EXPECT_EQ(after, (Texts{"Australia", "9029  FIXTURE EAST", "-34.5 .. -34"}));
}

// The start position does lie on known sheets, so the first sheet of a series showing up after
// each change, with no message, means that the position is not used once the user chooses an own
// map.
TEST_F(TopoMapTest, ChooseMyOwnMapStartsOnTheFirstSheetAndSearchesNothing) {
    startAt(-34.06, 150.6);
    choose(-1);
    Texts opened, changed, area;
    gridRef([&](ScriptedDialogView& v) {
        opened = {v.text(g::kSeries), v.text(g::kArea), v.text(g::kSheet)};
        v.choose(g::kSeries, 2);
        changed = {v.text(g::kArea), v.text(g::kSheet)};
        // The area list belongs to the selected series, so the series has to be set back before
        // area 3 can mean Victoria.
        v.choose(g::kSeries, 0);
        v.choose(g::kArea, 3);  // Victoria: its first sheet
        area = {v.text(g::kArea), v.text(g::kSheet)};
        v.click(IDCANCEL);
    });
    run();
    // Expected names are taken from a freshly built catalogue, so the test pins the rule of the
    // first sheet and not particular entries of the table.
    MapSheetCatalogue c;
    ASSERT_TRUE(buildMapSheetCatalogue(c));
    EXPECT_EQ(opened, (Texts{"1:25,000", c.areaName(0, 0), c.series[0].sheets[0].name}));
    EXPECT_EQ(changed, (Texts{"Australia", c.series[2].sheets[0].name}));
    std::string firstVictorian;
    for (const MapSheet& s : c.series[0].sheets) {
        // A sheet stores its area as a position in the area list of its own series, so the two
        // must be read from the same series.
        if (c.series[0].areas[s.area] == "Victoria") {
            firstVictorian = s.name;
            break;
        }
    }
    EXPECT_EQ(area, (Texts{"Victoria", firstVictorian}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(TopoMapTest, NoSheetHereLeavesOnlyChooseMyOwnMap) {
    startAt(-38.0, 160.0, 57);  // the Tasman Sea
    choose(-2);
    EXPECT_FALSE(run().has_value());
    // The message does not end the command: the choice dialog still opens, with the own map as its
    // single entry.
    EXPECT_EQ(messageTexts(), Texts{"Sorry, no map sheets were found for this location."});
    EXPECT_EQ(platform.messages[0].caption, "Korimba");
    EXPECT_EQ(chooseEntries, Texts{"Choose my own map"});
    // Cancelling the choice must end the command before the grid reference dialog is ever opened.
    EXPECT_TRUE(platform.records(g::kDialogId).empty());
}

// Find searches the sheets of the selected area, ignoring case.
TEST_F(TopoMapTest, FindSelectsTheFirstSheetContainingTheText) {
    useIndex(kSmallIndex);
    // This latitude lies between -34.625 and -34.75, so the dialog opens on the southern sheet and
    // the first search has to move the selection.
    startAt(-34.7, 146.3, 55);
    choose(0);
    Texts sheets;
    gridRef([&](ScriptedDialogView& v) {
        sheets.push_back(v.text(g::kSheet));
        // The last search is cancelled.
        for (const char* search : {"leeton", "zzz", "fixture north", "sou", ""}) {
            // The action for the search dialog must be registered before the click below, because
            // that click opens the dialog and runs it to its end.
            platform.onOpen(find_map_sheet::kDialogId, [search](ScriptedDialogView& f) {
                // The empty text marks the round in which the user cancels instead of searching.
                if (*search != '\0') {
                    f.type(find_map_sheet::kSearch, search);
                }
                f.click(*search != '\0' ? IDOK : IDCANCEL);
            });
            v.click(g::kFind);
            sheets.push_back(v.text(g::kSheet) + " " + v.text(g::kLatitudeRange));
        }
        v.click(IDCANCEL);
    });
    run();
    // A failed or cancelled search keeps the sheet that was selected. "fixture north" fails
    // because that sheet is in Victoria while New South Wales is selected. "sou" skips the first
    // sheet, LEETON, although its area name contains those letters, so only sheet names are
    // searched.
    EXPECT_EQ(sheets, (Texts{"81281S  FIXTURE SOUTH", "81281N  LEETON -34.625 .. -34.5",
                             "81281N  LEETON -34.625 .. -34.5", "81281N  LEETON -34.625 .. -34.5",
                             "81281S  FIXTURE SOUTH -34.75 .. -34.625",
                             "81281S  FIXTURE SOUTH -34.75 .. -34.625"}));
    // The search text is repeated in capitals, however it was typed.
    EXPECT_EQ(messageTexts(),
              (Texts{"Sorry, ZZZ was not found", "Sorry, FIXTURE NORTH was not found"}));
    const auto finds = platform.records(find_map_sheet::kDialogId);
    ASSERT_EQ(finds.size(), 5u);
    EXPECT_EQ(finds[4].result, IDCANCEL);
}

TEST_F(TopoMapTest, BadGridReferencesAreToldAndTheDialogStays) {
    useIndex(kSmallIndex);
    startAt(-34.55, 146.3, 55);
    choose(0);
    std::string eastingDigits, northingDigits;
    gridRef([&](ScriptedDialogView& v) {
        eastingDigits = v.text(g::kEastingGridRefRange);
        northingDigits = v.text(g::kNorthingGridRefRange);
        // Five digits fail on form alone. The next attempt has the right form, but its digits lie
        // outside the sheet, so the two inputs reach different messages.
        v.type(g::kGridRef, "12345");
        v.click(IDOK);
        v.type(g::kGridRef, "000000");
        v.click(IDOK);
        // Both refusals must leave the dialog open, so that the user can correct the reference.
        EXPECT_FALSE(v.ended());
        v.closeBox();
    });
    EXPECT_FALSE(run().has_value());
    // Only the two digit ranges are filled in, with the texts the dialog itself showed, so the
    // expected message has to name just what the user could see.
    GridRefTexts t;
    t.eastingGridRefRange = eastingDigits;
    t.northingGridRefRange = northingDigits;
    EXPECT_EQ(messageTexts(),
              (Texts{"The grid ref must consist of 6 digits: 3 for easting and then 3 for "
                     "northing.",
                     outsideSheetMessage(t)}));
    EXPECT_EQ(platform.messages[1].caption, "Grid Reference");
    // The focus is on the reference field at the end, ready for another try.
    EXPECT_EQ(platform.lastRecord(g::kDialogId)->focus, g::kGridRef);
}

TEST_F(TopoMapTest, TheOutlineGoesToTheViewerOrToAFile) {
    useIndex(kSmallIndex);
    startAt(-34.55, 146.3, 55);
    choose(0);
    const std::string saved = folder.file("saved.kml");
    // Both answers are queued before the command starts, because the platform needs them while the
    // dialog action is still running.
    platform.fileAnswers.push_back(saved);
    platform.messageAnswers.push_back(IDNO);
    gridRef([&](ScriptedDialogView& v) {
        v.click(g::kShowInViewer);
        v.click(g::kSaveKml);
        v.click(IDCANCEL);
    });
    run();
    const std::string temp = folder.file(kMapSheetTempFileName);
    // Only the viewer button opens a document. The saved file is written but not opened, given the
    // answer No.
    EXPECT_EQ(platform.openedDocuments, Texts{temp});
    // The outline starts from the edges as the index gives them, on AGD66 and in zone 55, and is
    // moved to GDA94 before it is written. Both buttons must give the same text.
    MapSheetOutline agd66{"81281N  LEETON", "New South Wales", -34.5, -34.625, 146.5, 146.25, "55"};
    const std::string expected = mapSheetDocument(mapSheetOnGda94(agd66, MapSheetDatumOptions{}));
    EXPECT_EQ(readText(temp), expected);
    EXPECT_EQ(readText(saved), expected);
    // A single request shows that only saving asks for a file name; the viewer button uses the
    // temporary file without asking.
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].suggestedName, kSavedMapSheetFileName);
}

TEST_F(TopoMapTest, BadIndexRowsAreToldOnceAndLeftOut) {
    useIndex(std::string(kSmallIndex) + "1:25000,X,Victoria,north,-1,2,1\n" +
             "1:25000,Y,Victoria,-1,-2,1,2\n");
    startAt(-34.55, 146.3, 55);
    choose(-2);
    run();
    const std::string path = folder.file("mapsheets.csv");
    ASSERT_FALSE(platform.messages.empty());
    // Both faults arrive in one message, a line for each, so the user has a single box to close.
    EXPECT_EQ(platform.messages[0].text,
              "The map sheet index was not read in full:\n" + path +
                  ", line 7: the north edge \"north\" is not a number\n" + path +
                  ", line 8: the west edge is not west of the east edge");
    // Two good sheets cover the start and the own choice makes three, so the bad rows did not cost
    // the good ones.
    EXPECT_EQ(chooseEntries.size(), 3u);
}

TEST(TopoMapTemplates, IdsCaptionsAndAccessibleNames) {
    struct Expected {
        DialogTemplate t;
        int id;
        const char* caption;
        std::map<int, std::string> names;
    } cases[] = {
        {chooseMapDialogTemplate(),
         147,
         "Choose map",
         {{choose_map::kList, "Please select a map for this location"},
          {IDOK, "OK"},
          {IDCANCEL, "Cancel"}}},
        {findMapSheetDialogTemplate(),
         140,
         "Find Map Sheet",
         {{find_map_sheet::kSearch, "Search string"}, {IDOK, "Find"}, {IDCANCEL, "Cancel"}}},
        {gridRefDialogTemplate(),
         139,
         "Grid Reference",
         {{g::kCoordinateSystem, "Coordinate system"},
          {g::kSeries, "Map series"},
          {g::kArea, "Area"},
          {g::kSheet, "Map sheet"},
          {g::kFind, "Find"},
          {g::kLatitudeRange, "Latitude range"},
          {g::kLongitudeRange, "Longitude range"},
          {g::kShowInViewer, "Show the map sheet in Google Earth"},
          {g::kSaveKml, "Save the map sheet to a Google Earth KML file"},
          {g::kEastingRange, "Easting range"},
          {g::kNorthingRange, "Northing range"},
          {g::kEastingGridRefRange, "Easting grid ref range"},
          {g::kNorthingGridRefRange, "Northing grid ref range"},
          {g::kGridRef, "6 digit grid reference"},
          {IDOK, "Use this grid ref"},
          {IDCANCEL, "Close"}}},
    };
    for (const Expected& e : cases) {
        EXPECT_EQ(e.t.id, e.id);
        EXPECT_EQ(e.t.caption, e.caption);
        std::map<int, std::string> names;
        std::set<std::string> distinct;
        for (std::size_t i = 0; i < e.t.controls.size(); ++i) {
            // Controls are addressed by position here, since plain labels share one id and could
            // not be told apart by it.
            const std::string name = accessibleName(e.t, i);
            EXPECT_FALSE(name.empty()) << e.caption << " " << i;
            // Labels with the shared id are left out of the map, where they would overwrite one
            // another, but above they must still have a name.
            if (e.t.controls[i].id != IDC_STATIC) {
                // Two controls with the same name would sound alike in a screen reader, so a
                // repeated name within one dialog fails.
                EXPECT_TRUE(distinct.insert(name).second) << name;
                names[e.t.controls[i].id] = name;
            }
        }
        // Comparing the whole map also catches a control that was added to or removed from the
        // template.
        EXPECT_EQ(names, e.names) << e.caption;
        // Stops the test if the button is absent, because the next line reads through the pointer.
        ASSERT_NE(e.t.find(IDOK), nullptr);
        EXPECT_EQ(e.t.find(IDOK)->kind, ControlKind::DefaultButton) << e.caption;
    }
    const DialogTemplate t = gridRefDialogTemplate();
    EXPECT_EQ(t.find(g::kShowInViewer)->icon, "143");
    EXPECT_EQ(t.find(g::kSaveKml)->icon, "145");
}

}  // namespace
}  // namespace korimba
