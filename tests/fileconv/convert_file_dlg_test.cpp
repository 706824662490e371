/*
 * Opens the Convert File dialog on a scripted platform and checks what a user would meet: control
 * contents, messages, file requests and the text of the written file. A test usually writes an
 * input into a temporary folder, queues answers for the file and message boxes, and passes run() a
 * list of user actions. The record run() returns holds the dialog as it stood at the end, so
 * states in between are checked inside the actions. Folder and platform last for one test, and
 * loops that open the dialog repeatedly empty the message list where they count or index it. The
 * last tests need no open dialog: they examine the dialog's template and the progress text
 * directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "fileconv/dialog/convert_file_dlg.h"
#include "grids/geoid.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using namespace convert_file;
using testing::TempFolder;

using testing::readText;

// The datum is the same on both sides, so a test that wants a datum change sets one itself. The
// description is fixed text: it does not follow later changes to the types or datums, and the
// dialog is expected to show it as given.
ConvertFileContext gridToDegrees() {
    ConvertFileContext c;
    c.conversion.settings.inputDatum = DatumId::GDA94;
    c.conversion.settings.outputDatum = DatumId::GDA94;
    c.conversion.inputType = CoordType::EastingNorthing;
    c.conversion.outputType = CoordType::DecimalDegrees;
    c.description = "GDA94 East/North --> GDA94 Lat/Lon DD (Zone 56)";
    return c;
}

// GoogleTest builds a new fixture for each test, so no file, answer or message passes from one
// test to another. Within a test the platform carries on from one run() to the next.
class ConvertFileDlgTest : public ::testing::Test {
  protected:
    // Runs the dialog; each action acts as the user in turn while it is open.
    DialogRecord run(std::vector<std::function<void(ScriptedDialogView&)>> actions,
                     const ConvertFileContext& context = gridToDegrees()) {
        // The actions are queued before the command starts, because control comes back here only
        // when the dialog is done. The vector was taken by value, so its functions can be moved
        // out.
        for (auto& a : actions) {
            platform.onOpen(kDialogId, std::move(a));
        }
        runConvertFileCommand(platform, context);
        const DialogRecord* r = platform.lastRecord(kDialogId);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function must
        // return one. With no record the test fails here and goes on with an empty record instead
        // of following a null pointer.
        EXPECT_NE(r, nullptr);
        return r ? *r : DialogRecord();
    }
    // "..." with the file chosen in the open dialog.
    std::function<void(ScriptedDialogView&)> choose(const std::string& path) {
        // The path is captured by value because the action runs after choose() has returned. Its
        // answer is queued only at the click, behind any answers a test has put there before.
        return [this, path](ScriptedDialogView& v) {
            platform.fileAnswers.push_back(path);
            v.click(kChooseInput);
        };
    }
    static std::function<void(ScriptedDialogView&)> press(int id) {
        // The id is copied into the action, which outlives this call. No member is used, hence the
        // static function.
        return [id](ScriptedDialogView& v) { v.click(id); };
    }

    // Must stay declared before input: members are initialised in the order of declaration, and
    // input asks dir for its path.
    TempFolder dir;
    std::string input = dir.file("pts.csv");
    ScriptedPlatform platform;
};

TEST_F(ConvertFileDlgTest, SettingUpFollowsTheMainWindow) {
    // The rows vary one main-window setting against another. Swap is expected where exactly one
    // side is a grid coordinate: East/North to degrees, or degrees to East/North. Decimals are 6
    // for a geographic output and 0 for East/North. The second row has heights enabled and still
    // no height field, so that setting alone does not show it.
    const struct {
        CoordType in;
        CoordType out;
        bool heights;
        DatumId from;
        DatumId to;
        const char* first;
        const char* second;
        bool swap;
        int decimals;
        bool heightShown;
    } cases[] = {
        {CoordType::EastingNorthing, CoordType::DecimalDegrees, true, DatumId::GDA94,
         DatumId::GDA2020, "Easting field", "Northing field", true, 6, true},
        {CoordType::DegMinSec, CoordType::DegMin, true, DatumId::GDA94, DatumId::WGS84,
         "Latitude field", "Longitude field", false, 6, false},
        {CoordType::DecimalDegrees, CoordType::EastingNorthing, false, DatumId::GDA2020,
         DatumId::GDA2020, "Latitude field", "Longitude field", true, 0, false},
        {CoordType::EastingNorthing, CoordType::EastingNorthing, true, DatumId::GDA2020,
         DatumId::GDA94, "Easting field", "Northing field", false, 0, true},
    };
    for (const auto& k : cases) {
        ConvertFileContext c = gridToDegrees();
        c.conversion.inputType = k.in;
        c.conversion.outputType = k.out;
        c.conversion.settings.heights.enabled = k.heights;
        c.conversion.settings.inputDatum = k.from;
        c.conversion.settings.outputDatum = k.to;
        // Cancel is the only action, so the record shows the dialog's starting values, with no
        // file chosen.
        const DialogRecord r = run({press(IDCANCEL)}, c);
        SCOPED_TRACE(k.first);
        EXPECT_EQ(r.control(kConversion).text, c.description);
        EXPECT_EQ(r.control(kFirstFieldLabel).text, k.first);
        EXPECT_EQ(r.control(kSecondFieldLabel).text, k.second);
        EXPECT_EQ(r.control(kSwapOrder).checked, k.swap);
        EXPECT_EQ(r.control(kDecimalPlaces).text, std::to_string(k.decimals));
        EXPECT_EQ(r.control(kHeightField).visible, k.heightShown);
        EXPECT_EQ(r.control(kHeightFieldLabel).visible, k.heightShown);
        EXPECT_EQ(r.control(kHeaderLines).text, "0");
        EXPECT_EQ(r.control(kFileType).text, "Comma delimited");
        // OK waits for an input file, while the preview is enabled from the start.
        EXPECT_FALSE(r.control(IDOK).enabled);
        EXPECT_TRUE(r.control(kPreview).enabled);
    }
}

TEST_F(ConvertFileDlgTest, AHeaderOfNamesGivesTheLabelsAndTheCoordinateGuesses) {
    testing::writeText(input, "Name,Easting,Northing\n1,334000,6250000\n2,335000,6251000\n");
    // The first line holds no number, so it counts as one header line and supplies the labels.
    // "Easting" and "Northing" are then found by name in the second and third columns, and the
    // leading "Name" column is passed over.
    const DialogRecord r = run({choose(input), press(IDCANCEL)});
    EXPECT_EQ(platform.fileRequests.at(0).filter, kInputFileFilter);
    EXPECT_EQ(r.control(kInputFile).text, input);
    EXPECT_EQ(r.control(kPreview).text,
              "Name,Easting,Northing\n1,334000,6250000\n2,335000,6251000\n");
    EXPECT_EQ(r.control(kHeaderLines).text, "1");
    EXPECT_EQ(r.control(kFileType).text, "Comma delimited");
    EXPECT_TRUE(r.control(kNamesFromHeader).checked);
    const std::vector<std::string> labels = {"Name", "Easting", "Northing"};
    EXPECT_EQ(r.control(kFirstField).items, labels);
    EXPECT_EQ(r.control(kFirstField).text, "Easting");
    EXPECT_EQ(r.control(kSecondField).text, "Northing");
    // The optional fields start on the "no field" entry, which stands before the three labels: 1 +
    // 3 = 4 items. An index in these lists is therefore one higher than for the same column in the
    // coordinate lists.
    for (const int id : {kHeightField, kNameField, kDescriptionField, kAltitudeField}) {
        EXPECT_EQ(r.control(id).items.front(), kNoField);
        EXPECT_EQ(r.control(id).items.size(), 4u);
        EXPECT_EQ(r.control(id).text, kNoField);
    }
    EXPECT_TRUE(r.control(IDOK).enabled);
}

TEST_F(ConvertFileDlgTest, PreviewOfFifteenLinesAndNumberedFields) {
    std::string text;
    for (int i = 1; i <= 16; ++i) {
        text += std::to_string(i) + " 334000 6250000\n";
    }
    testing::writeText(input, text);
    DialogRecord r = run({choose(input), press(IDCANCEL)});
    const std::string shown = r.control(kPreview).text;
    EXPECT_EQ(shown, text.substr(0, text.find("16 ")) + "...");
    EXPECT_EQ(r.control(kHeaderLines).text, "0");
    EXPECT_EQ(r.control(kFileType).text, "Space delimited");
    EXPECT_FALSE(r.control(kNamesFromHeader).checked);
    const std::vector<std::string> labels = {"Field 1", "Field 2", "Field 3"};
    EXPECT_EQ(r.control(kFirstField).items, labels);
    // With no header to name the columns, the first two numeric fields are taken, and here the
    // running number is one: "1 334000 6250000" gives fields 1 and 2, indexes 0 and 1.
    EXPECT_EQ(r.control(kFirstField).selection, 0);
    EXPECT_EQ(r.control(kSecondField).selection, 1);

    // Exactly fifteen lines: their reads have not met the end of the file, so "..." still.
    const std::string fifteen = text.substr(0, text.find("16 "));
    testing::writeText(input, fifteen);
    r = run({choose(input), press(IDCANCEL)});
    EXPECT_EQ(r.control(kPreview).text, fifteen + "...");
    // The fifteenth read meets the end when the last line has no line end.
    testing::writeText(input, fifteen.substr(0, fifteen.size() - 1));
    r = run({choose(input), press(IDCANCEL)});
    EXPECT_EQ(r.control(kPreview).text, fifteen);
}

// Surveyors' files begin every line with a point name: the header is the line with fewer than
// two numbers, and without EAST and NORTH names the coordinates are the first two numbers of
// the data, so "P1" is never read as an easting.
TEST_F(ConvertFileDlgTest, NameFirstFilesGuessTheirHeaderAndCoordinateFields) {
    // East/North to East/North on one datum leaves the position as it was, so the written text
    // shows only which columns were converted and the rounding to 0 decimals: 334568.9 becomes
    // 334569 and 6250001.2 becomes 6250001.
    ConvertFileContext c = gridToDegrees();
    c.conversion.outputType = CoordType::EastingNorthing;
    // In the second row "X" and "Y" contain neither EAST nor NORTH, so the data line decides: "P1"
    // is no number, the next two fields are, and they bear the header's labels X and Y. In the
    // third row the first line already has two numbers, so there is no header and the labels are
    // numbered.
    const struct {
        const char* text;
        const char* headerLines;
        const char* first;
        const char* second;
        const char* written;
    } cases[] = {
        {"Name,Easting,Northing\nP1,334567.123,6250000.456\n", "1", "Easting", "Northing",
         "Name,Easting,Northing\nP1,334567,6250000\n"},
        {"Name,X,Y,Code\nP1,334567.123,6250000.456,T\n", "1", "X", "Y",
         "Name,X,Y,Code\nP1,334567,6250000,T\n"},
        {"P1,334567.123,6250000.456\nP2,334568.9,6250001.2\n", "0", "Field 2", "Field 3",
         "P1,334567,6250000\nP2,334569,6250001\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        testing::writeText(input, k.text);
        const std::string output = dir.file("out.csv");
        platform.messages.clear();
        // Answers are used in the order of the requests: the input for the open dialog, then the
        // output for the save dialog.
        platform.fileAnswers = {input, output};
        const DialogRecord r = run({press(kChooseInput),
                                    [&](ScriptedDialogView& v) {
                                        // The guesses are read while the dialog is open and before
                                        // OK, so a wrong guess is reported apart from the wrong
                                        // output it would lead to.
                                        EXPECT_EQ(v.text(kHeaderLines), k.headerLines);
                                        EXPECT_EQ(v.text(kFirstField), k.first);
                                        EXPECT_EQ(v.text(kSecondField), k.second);
                                        v.click(IDOK);
                                    }},
                                   c);
        EXPECT_TRUE(r.ended);
        EXPECT_EQ(readText(output), k.written);
    }
}

TEST_F(ConvertFileDlgTest, HeaderLinesAndFileTypeRefreshTheLists) {
    // Two lines begin with letters: two header lines, and no names from them by default.
    testing::writeText(input, "Site|X Coord|North\nnote\n1|2|3|4\n");
    // Filled from inside the action, because the final record would show only the last state of a
    // list that changes several times.
    std::vector<std::vector<std::string>> seen;
    std::string headerLines;
    run({choose(input),
         [&](ScriptedDialogView& v) {
             headerLines = v.text(kHeaderLines);
             seen.push_back(v.items(kFirstField));
             // With no header lines the fields are counted on "Site|X Coord|North", which has
             // three. With two header lines they were counted on "1|2|3|4", which has four.
             v.type(kHeaderLines, "0");  // the first line is data now
             seen.push_back(v.items(kFirstField));
             v.type(kHeaderLines, "2");
             // The names come from the first line but the number of fields from the data, so the
             // fourth field is listed with an empty name.
             v.click(kNamesFromHeader);
             seen.push_back(v.items(kFirstField));
             v.choose(kFileType, static_cast<int>(DelimiterKind::Space));
             seen.push_back(v.items(kFirstField));
             // One above the largest number allowed. It is typed last, after the lists have been
             // collected, so the refusal has no part in the four results.
             v.type(kHeaderLines, "1001");
         },
         press(IDCANCEL)});
    EXPECT_EQ(headerLines, "2");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::vector<std::string>{"Field 1", "Field 2", "Field 3", "Field 4"}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"Field 1", "Field 2", "Field 3"}));
    EXPECT_EQ(seen[2], (std::vector<std::string>{"Site", "X Coord", "North", ""}));
    // Split at blanks, the data line is one field, named by the first line's first run.
    EXPECT_EQ(seen[3], (std::vector<std::string>{"Site|X"}));
    EXPECT_EQ(platform.messages.back().text, "Enter an integer between 0 and 1000.");
}

TEST_F(ConvertFileDlgTest, AFileThatCannotBeOpenedChangesNothingElse) {
    const DialogRecord r = run({choose(dir.file("missing.csv")), press(IDCANCEL)});
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kCouldNotOpenFile);
    // The path stays in the box although the file could not be opened. The field lists remain
    // empty and OK remains disabled, so nothing can be converted from it.
    EXPECT_EQ(r.control(kInputFile).text, dir.file("missing.csv"));
    EXPECT_FALSE(r.control(IDOK).enabled);
    EXPECT_TRUE(r.control(kFirstField).items.empty());
}

TEST_F(ConvertFileDlgTest, ConvertAsksForTheOutputAndSaysItWasCreated) {
    testing::writeText(input, "Name,Easting,Northing\n1,334000,6250000\n");
    const std::string output = dir.file("result.txt");
    // An empty answer stands for Cancel in the save dialog. The second output name is queued only
    // after the dialog has been seen to stay open.
    platform.fileAnswers = {input, std::nullopt};
    const DialogRecord r = run({press(kChooseInput), [&](ScriptedDialogView& v) {
                                    v.click(IDOK);  // the save dialog is cancelled
                                    EXPECT_FALSE(v.ended());
                                    platform.fileAnswers.push_back(output);
                                    v.click(IDOK);
                                }});
    // The open request, the cancelled save and the repeated save. The last is examined, so the
    // suggestions must still be right after a cancelled attempt.
    ASSERT_EQ(platform.fileRequests.size(), 3u);
    const FileDialogRequest& save = platform.fileRequests[2];
    EXPECT_EQ(save.filter, kOutputFileFilter);
    EXPECT_EQ(save.defaultExtension, "csv");
    // The suggestion is the input's path with "_out" added and no extension: pts.csv gives
    // pts_out, and "csv" is passed separately as the default extension.
    EXPECT_EQ(save.suggestedName, dir.file("pts_out"));
    EXPECT_EQ(parseFileFilter(save.filter).at(static_cast<std::size_t>(save.selectedFilter)).name,
              "CSV files (*.csv)");
    EXPECT_TRUE(save.overwritePrompt);
    EXPECT_TRUE(r.ended);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, output + " has been created");
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Information);
    // The 23 characters are the length of the expected header. The coordinate names are replaced
    // by those of the output, latitude first, and the name column keeps its place.
    EXPECT_EQ(readText(output).substr(0, 23), "Name,Latitude,Longitude");
    // Each setting of the wait cursor must have been undone, after the cancelled save as well as
    // after the conversion.
    EXPECT_EQ(platform.waitCursorDepth, 0);
}

TEST_F(ConvertFileDlgTest, KmlOutputOffersToOpenTheViewer) {
    testing::writeText(input, "Name,Easting,Northing\n1,334000,6250000\n");
    // The upper-case extension checks that KML is recognised whatever the case of its letters.
    const std::string kml = dir.file("result.KML");
    for (const int answer : {IDYES, IDNO}) {
        platform.messages.clear();
        platform.openedDocuments.clear();
        platform.fileAnswers = {input, kml};
        platform.messageAnswers = {answer};
        const DialogRecord r = run({press(kChooseInput), press(IDOK)});
        EXPECT_TRUE(r.ended);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text,
                  kml + " has been created.\nDo you want to open this file in Google Earth ?");
        EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
        // The viewer is opened on Yes only; on No the file has still been created and the dialog
        // has still ended.
        EXPECT_EQ(platform.openedDocuments.size(), answer == IDYES ? 1u : 0u);
    }
}

// A bare name takes the extension of the filter chosen in the save dialog: with KML chosen the
// output is a KML document, not delimited text in a file named without ".kml".
TEST_F(ConvertFileDlgTest, ABareNameTakesTheChosenFiltersExtension) {
    testing::writeText(input, "Name,Easting,Northing\n1,334000,6250000\n");
    // An index into the parsed filter list, counted from 0. The assertion below fails first if the
    // list is reordered, before the rows are run with the wrong filter.
    const int kmlFilter = 5;
    ASSERT_EQ(parseFileFilter(kOutputFileFilter).at(kmlFilter).name, "Google KML files (*.kml)");
    const struct {
        std::optional<int> filter;  // none: the one the dialog opens on
        const char* name;
        const char* written;
    } cases[] = {
        {kmlFilter, "survey.kml", "<?xml"},
        {std::nullopt, "survey.csv", "Name,Latitude,Longitude"},
        {0, "survey.csv", "Name,Latitude,Longitude"},  // all files: the input's extension
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Two rows write survey.csv, so the earlier row's file is removed; otherwise it could
        // satisfy the checks of the later one.
        std::filesystem::remove(dir.file(k.name));
        platform.messages.clear();
        platform.messageAnswers = {IDNO};
        platform.fileAnswers = {input, dir.file("survey")};
        // Where no choice is queued, the filter stays the one the save dialog opens on.
        if (k.filter) {
            platform.fileFilterChoices = {*k.filter};
        }
        const DialogRecord r = run({press(kChooseInput), press(IDOK)});
        EXPECT_TRUE(r.ended);
        const std::string written = readText(dir.file(k.name));
        EXPECT_EQ(written.rfind(k.written, 0), 0u) << written;
        EXPECT_FALSE(std::filesystem::exists(dir.file("survey")));
        ASSERT_FALSE(platform.messages.empty());
        // Only the beginning is compared, because the message for a KML file goes on with the
        // question about the viewer.
        EXPECT_EQ(platform.messages.back().text.rfind(dir.file(k.name) + " has been created", 0),
                  0u);
    }
}

// After OK at the prompt the later invalid lines are written without another prompt; the
// closing message counts them and names the first few.
TEST_F(ConvertFileDlgTest, TheClosingMessageCountsTheInvalidLines) {
    testing::writeText(input, "E,N\n334000,6250000\n99999999,1\nN/A,6250000\n334000,-\n");
    for (const bool kml : {false, true}) {
        const std::string output = dir.file(kml ? "out.kml" : "out.csv");
        ConvertFileContext c = gridToDegrees();
        c.conversion.settings.outputDatum = DatumId::GDA2020;
        platform.messages.clear();
        platform.fileAnswers = {input, output};
        platform.messageAnswers = {IDOK, IDNO};
        const DialogRecord r = run({press(kChooseInput), press(IDOK)}, c);
        EXPECT_TRUE(r.ended);
        ASSERT_EQ(platform.messages.size(), 2u);
        EXPECT_EQ(platform.messages[0].caption, kInvalidCoordinatesCaption);
        const std::string summary = "3 lines had invalid coordinates: lines 3, 4 and 5.";
        EXPECT_EQ(platform.messages[1].text,
                  kml ? output + " has been created.\n\n" + summary +
                            "\n\nDo you want to open this file in Google Earth ?"
                      : output + " has been created\n\n" + summary);
        // Lines without a readable position get no placemark.
        if (kml) {
            EXPECT_EQ(readText(output).find("nan"), std::string::npos);
        }
    }
}

// The output is compared with the input as a file, not as text: a link to it is refused, and
// the dialog stays open with the input untouched.
TEST_F(ConvertFileDlgTest, TheSameFileIsRefusedAndTheDialogStaysOpen) {
    const std::string text = "Name,Easting,Northing\n1,334000,6250000\n";
    testing::writeText(input, text);
    std::filesystem::create_symlink(input, dir.file("other.csv"));
    platform.fileAnswers = {input, dir.file("other.csv")};
    // The closing Cancel shows that the dialog was still open: had the refused OK ended it, the
    // result would not be IDCANCEL.
    const DialogRecord r = run({press(kChooseInput), press(IDOK), press(IDCANCEL)});
    EXPECT_EQ(r.result, IDCANCEL);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kSameFileMessage);
    EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    // Opening the link for writing would have emptied the input itself, so the comparison has to
    // come before the output is opened.
    EXPECT_EQ(readText(input), text);
}

TEST_F(ConvertFileDlgTest, InvalidCoordinatesPromptAndCancel) {
    testing::writeText(input, "E,N\n334000,6250000\n99999999,1\n334000,6250000\n");
    const std::string output = dir.file("out.csv");
    platform.fileAnswers = {input, output};
    platform.messageAnswers = {IDCANCEL};
    const DialogRecord r = run({press(kChooseInput), press(IDOK), press(IDCANCEL)});
    EXPECT_EQ(r.result, IDCANCEL);  // still open after the cancelled conversion
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].caption, kInvalidCoordinatesCaption);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(platform.messages[0].text.rfind("The input contains invalid easting/northing "
                                              "coordinates on line 3:",
                                              0),
              0u);
    EXPECT_EQ(platform.messages[1].text, kConversionCancelled);
    const std::string written = readText(output);
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 2);
}

TEST_F(ConvertFileDlgTest, CancelInTheProgressWindow) {
    std::string text = "E,N\n";
    // Long enough for several progress updates, so that a Cancel at the second one comes well
    // before the end of the input.
    while (text.size() < 4 * kProgressInterval) {
        text += "334000.000,6250000.000\n";
    }
    testing::writeText(input, text);
    const std::string output = dir.file("out.csv");
    testing::writeText(output, "old\n");  // replaced by what was converted before the Cancel
    platform.fileAnswers = {input, output};
    platform.cancelProgressAtUpdate = 2;
    const DialogRecord r = run({press(kChooseInput), press(IDOK), press(IDCANCEL)});
    EXPECT_EQ(r.result, IDCANCEL);
    // Exactly two: no update follows the one that was cancelled. The total is the size of the
    // input, and the text must agree with the amount reported in the same update.
    ASSERT_EQ(platform.progressUpdates.size(), 2u);
    EXPECT_EQ(platform.progressUpdates[0].caption, "Convert File");
    EXPECT_EQ(platform.progressUpdates[0].total, text.size());
    EXPECT_EQ(platform.progressUpdates[0].text,
              conversionProgressText(platform.progressUpdates[0].done, text.size()));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kConversionCancelled);
    // The cancelled path must also close its window and restore the cursor, as a finished
    // conversion does.
    EXPECT_EQ(platform.progressWindowsOpen, 0);
    EXPECT_EQ(platform.waitCursorDepth, 0);
    const std::string written = readText(output);
    // The partial output is kept in place of the old text, and it ends with a complete line.
    EXPECT_EQ(written.rfind("Latitude,Longitude\n-33.", 0), 0u);
    EXPECT_EQ(written.back(), '\n');
    EXPECT_LT(written.size(), text.size());
}

// A FIFO would hold the window until a writer came: it is refused when chosen, as a device is,
// and a conversion started after it opens nothing that waits.
TEST_F(ConvertFileDlgTest, APipeOrADeviceIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    testing::writeText(input, "Name,Easting,Northing\n1,334000,6250000\n");
    // A usable file is chosen first, then the pipe, then the device, so the refusals are met by a
    // dialog that has already read an input.
    platform.fileAnswers = {input, dir.file("fifo"), "/dev/zero", dir.file("out.csv")};
    const DialogRecord r = run({press(kChooseInput), press(kChooseInput), press(kChooseInput),
                                press(IDOK), press(IDCANCEL)});
    std::vector<std::string> texts;
    for (const auto& m : platform.messages) {
        texts.push_back(m.text);
    }
    // One refusal for each of the two choices and one for the conversion. Opening a FIFO for
    // reading waits for a writer and there is none here, so an attempt to open it would hang the
    // test instead of failing it.
    EXPECT_EQ(texts, (std::vector<std::string>{kInputNotAFile, kInputNotAFile, kCannotReadInput}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
    EXPECT_EQ(r.result, IDCANCEL);
}

// Heights the geoid cannot give (here its file is missing) stay as read, and the user is told
// before the file is announced.
TEST_F(ConvertFileDlgTest, HeightsThatCouldNotBeConvertedAreTold) {
    // A geoid that covers the first point and not the second: the second keeps its height as
    // read, and the user hears of it before the closing message.
    testing::TestGridFile f;
    // The grid ends at latitude -31: the point at -33.5, 151.25 lies inside and the one at -30,
    // 140 lies north of it. The separation is 22.5 at all nodes, so interpolation cannot change
    // it.
    f.subGrids.push_back(
        testing::subGridDegrees("AUSG", "NONE", -45, -31, 110, 155, 1, 1, [](int, int) {
            return std::array<float, 4>{22.5f, 0, 0, 0};
        }));
    testing::writeBytes(dir.file(kAusGeoid09File), testing::ntv2Bytes(f));  // GDA94's model
    testing::writeText(input, "-33.5,151.25,100\n-30,140,50.25\n");
    std::vector<std::string> geoidMessages;
    // The geoid reports through this callback and not through the platform, so its messages are
    // collected apart from the dialog's. The object must outlive both runs, since the context
    // holds only a pointer to it.
    GeoidGrids geoid(GridFolders{dir.path()},
                     [&](const std::string& m) { geoidMessages.push_back(m); });
    ConvertFileContext c = gridToDegrees();
    c.conversion.inputType = CoordType::DecimalDegrees;
    c.conversion.settings.heights.enabled = true;
    c.conversion.settings.heights.output = HeightType::AhdHeight;
    c.services.geoid = &geoid;
    const std::string output = dir.file("out.csv");
    platform.fileAnswers = {input, output};
    const auto chooseHeightAndConvert = [](ScriptedDialogView& v) {
        v.choose(kHeightField, 3);  // <NONE>, Field 1 ... Field 3
        v.click(IDOK);
    };
    DialogRecord r = run({press(kChooseInput), chooseHeightAndConvert}, c);
    EXPECT_TRUE(r.ended);
    ASSERT_EQ(platform.messages.size(), 2u);
    // The count is of heights kept, one here. This message must come before the one that announces
    // the file.
    EXPECT_EQ(platform.messages[0].text, heightsKeptMessage(1));
    EXPECT_EQ(platform.messages[1].text, output + " has been created");
    EXPECT_TRUE(geoidMessages.empty());
    // 100 less 22.5 is 77.5, written as 78 without decimals. The height that was kept is not
    // rounded: it stays 50.25 as in the input.
    EXPECT_EQ(readText(output), "-33.500000,151.250000,78\n-30.000000,140.000000,50.25\n");

    // Without the geoid file the conversion stops with the geoid's message, and nothing is
    // said to have been created.
    std::filesystem::remove(dir.file(kAusGeoid09File));
    platform.messages.clear();
    platform.fileAnswers = {input, output};
    // The same geoid object serves again, so this also shows that a file removed after a
    // successful run is noticed. Cancel closes the dialog, which the stopped conversion is
    // expected to leave open.
    r = run({press(kChooseInput), chooseHeightAndConvert,
             [](ScriptedDialogView& v) { v.click(IDCANCEL); }},
            c);
    ASSERT_FALSE(geoidMessages.empty());
    EXPECT_NE(geoidMessages.front().find(kAusGeoid09File), std::string::npos);
    for (const ShownMessage& m : platform.messages)
        EXPECT_EQ(m.text.find("has been created"), std::string::npos) << m.text;
}

TEST(ConvertFileDlgTemplate, AccessibleNamesAreTheLabels) {
    // Both kinds of input are tried, because the names of the two coordinate fields depend on the
    // type.
    for (const CoordType type : {CoordType::EastingNorthing, CoordType::DecimalDegrees}) {
        const DialogTemplate t = convertFileDialogTemplate(type);
        std::map<int, std::string> names;
        std::set<std::string> distinct;
        for (std::size_t i = 0; i < t.controls.size(); ++i) {
            const std::string name = accessibleName(t, i);
            EXPECT_FALSE(name.empty()) << i;
            // A label and the field it names share the name; the fields' names are unique.
            const ControlKind kind = t.controls[i].kind;
            // Labels and group boxes are left out of the uniqueness check, because a label has the
            // same name as the field it describes and would count as a duplicate.
            if (kind != ControlKind::Label && kind != ControlKind::GroupBox) {
                EXPECT_TRUE(distinct.insert(name).second) << name;
            }
            // Controls with the static id cannot be told apart by it, so they are not entered in
            // the map. A control missing from the template gives an empty name below and fails its
            // comparison.
            if (t.controls[i].id != IDC_STATIC) {
                names[t.controls[i].id] = name;
            }
        }
        const bool geo = isGeographic(type);
        EXPECT_EQ(names[kConversion], "Conversion");
        EXPECT_EQ(names[kInputFile], "Input file");
        EXPECT_EQ(names[kPreview], "Preview");
        EXPECT_EQ(names[kHeaderLines], "Number of header lines");
        EXPECT_EQ(names[kFileType], "Type of file");
        EXPECT_EQ(names[kFirstField], geo ? "Latitude field" : "Easting field");
        EXPECT_EQ(names[kSecondField], geo ? "Longitude field" : "Northing field");
        EXPECT_EQ(names[kHeightField], "Height field");
        EXPECT_EQ(names[kDecimalPlaces], "Number of decimal places");
        EXPECT_EQ(names[kNameField], "Name field");
        EXPECT_EQ(names[kDescriptionField], "Description field");
        EXPECT_EQ(names[kAltitudeField], "Altitude field");
    }
}

TEST(ConvertFileDlgTemplate, SpinRangesAndTheChooseButtonsIcon) {
    const DialogTemplate t = convertFileDialogTemplate();
    ASSERT_NE(t.find(kHeaderLines), nullptr);
    // These limits agree with the message for a number of header lines out of range, which names 0
    // and 1000.
    EXPECT_EQ(t.find(kHeaderLines)->minimum, 0);
    EXPECT_EQ(t.find(kHeaderLines)->maximum, 1000);
    EXPECT_EQ(t.find(kDecimalPlaces)->minimum, 0);
    EXPECT_EQ(t.find(kDecimalPlaces)->maximum, 15);
    EXPECT_EQ(t.find(kChooseInput)->icon, "131");
}

TEST(ConvertFileDlgTexts, ProgressText) {
    // A megabyte is 1,000,000 bytes here: 45600000 gives 45.6, where 1,048,576 would give 43.5.
    // When the total is 0 the "of" part is left out, and 50000 bytes, or 0.05 MB, is rounded up to
    // 0.1.
    EXPECT_EQ(conversionProgressText(1234567, 45600000), "1.2 MB of 45.6 MB");
    EXPECT_EQ(conversionProgressText(50000, 0), "0.1 MB");
}

}  // namespace
}  // namespace korimba
