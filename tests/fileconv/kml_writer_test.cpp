#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "fileconv/dialog/enter_point_name_dlg.h"
#include "fileconv/dialog/kml_writer.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using point_name::kDialogId;
using point_name::kName;

using testing::readText;

class KmlWriterTest : public ::testing::Test {
  protected:
    void SetUp() override { platform.temporaryFolderPath = folder.path(); }

    // The user answers the name prompt: types a name (unless null) and presses a button. The
    // name the prompt offered is kept in offered.
    void answerPrompt(const char* name, int button = IDOK) {
        platform.onOpen(kDialogId, [this, name, button](ScriptedDialogView& v) {
            offered.push_back(v.text(kName));
            if (name != nullptr) {
                v.type(kName, name);
            }
            v.click(button);
        });
    }

    testing::TempFolder folder;
    ScriptedPlatform platform;
    KmlWriter writer{platform};
    std::vector<std::string> offered;
};

TEST(EnterPointNameDialog, TemplateNamesItsEditByItsLabel) {
    const DialogTemplate t = enterPointNameDialogTemplate();
    EXPECT_EQ(t.id, 155);
    EXPECT_EQ(t.caption, "Enter point name");
    ASSERT_NE(t.find(kName), nullptr);
    ASSERT_NE(t.find(IDOK), nullptr);
    ASSERT_NE(t.find(IDCANCEL), nullptr);
    EXPECT_EQ(t.find(IDOK)->kind, ControlKind::DefaultButton);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        names.push_back(accessibleName(t, i));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Name:", "Name", "OK", "Cancel"}));
}

TEST_F(KmlWriterTest, ExportedPointIsNamedAsTypedAndOpened) {
    answerPrompt("Bush & Beach");
    writer.exportPointToViewer(-33.865, 151.2094);
    const std::string path = folder.file("Korimba_Point1.kml");
    EXPECT_EQ(offered, std::vector<std::string>{"Point 1"});
    EXPECT_EQ(readText(path), pointDocument("Bush & Beach", -33.865, 151.2094));
    EXPECT_NE(readText(path).find("<name>Bush &amp; Beach</name>"), std::string::npos);
    EXPECT_EQ(platform.openedDocuments, std::vector<std::string>{path});
    EXPECT_TRUE(platform.messages.empty());  // no question after an export
    EXPECT_EQ(writer.pointCounter(), 2);
}

TEST_F(KmlWriterTest, TwoExportsAreNumberedOneAndTwoAndARestartBeginsAgain) {
    answerPrompt(nullptr);
    writer.exportPointToViewer(-33.5, 151.25);
    answerPrompt(nullptr);
    writer.exportPointToViewer(-34.0, 150.5);
    EXPECT_EQ(offered, (std::vector<std::string>{"Point 1", "Point 2"}));
    const std::string first = folder.file("Korimba_Point1.kml");
    const std::string second = folder.file("Korimba_Point2.kml");
    EXPECT_EQ(readText(first), pointDocument("Point 1", -33.5, 151.25));
    EXPECT_EQ(readText(second), pointDocument("Point 2", -34.0, 150.5));
    EXPECT_EQ(platform.openedDocuments, (std::vector<std::string>{first, second}));

    KmlWriter restarted(platform);
    answerPrompt(nullptr);
    restarted.exportPointToViewer(-35.0, 149.0);
    EXPECT_EQ(offered.back(), "Point 1");
    EXPECT_EQ(readText(first), pointDocument("Point 1", -35.0, 149.0));
}

TEST_F(KmlWriterTest, CancelledPromptLeavesAnEmptyFileAndTheCounter) {
    answerPrompt("Ignored", IDCANCEL);
    writer.exportPointToViewer(-33.5, 151.25);
    const std::string path = folder.file("Korimba_Point1.kml");
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(readText(path), "");
    EXPECT_TRUE(platform.openedDocuments.empty());
    EXPECT_EQ(writer.pointCounter(), 1);

    answerPrompt(nullptr);
    writer.exportPointToViewer(-33.5, 151.25);
    EXPECT_EQ(offered, (std::vector<std::string>{"Point 1", "Point 1"}));
    EXPECT_EQ(readText(path), pointDocument("Point 1", -33.5, 151.25));
}

void expectKmlSaveRequest(const FileDialogRequest& r, const char* name, const char* extension) {
    EXPECT_EQ(r.filter, "Google Earth KML files (*.kml)|*.kml||");
    EXPECT_EQ(r.defaultExtension, extension);
    EXPECT_EQ(r.suggestedName, name);
    EXPECT_TRUE(r.overwritePrompt);
}

TEST_F(KmlWriterTest, SavedPointAndMapSheetOfferToOpenTheFile) {
    struct Case {
        const char* what;
        const char* suggested;
        std::function<void(KmlWriter&)> save;
        std::function<std::string()> expected;
    };
    // North, south, east and west edges.
    MapSheetOutline sheet{"Bega", "NSW", -36.5, -36.75, 150.0, 149.75, "55"};
    const Case cases[] = {
        {"point", "KorimbaPoint.kml", [](KmlWriter& w) { w.savePointKml(-33.5, 151.25); },
         [] { return pointDocument("Point 1", -33.5, 151.25); }},
        {"map sheet", "KorimbaMap.kml", [&](KmlWriter& w) { w.saveMapSheetKml(sheet, {}); },
         [&] { return mapSheetDocument(mapSheetOnGda94(sheet, {})); }},
    };
    for (const Case& c : cases) {
        for (const int answer : {IDYES, IDNO}) {
            SCOPED_TRACE(std::string(c.what) + (answer == IDYES ? " yes" : " no"));
            ScriptedPlatform p;
            KmlWriter w(p);
            p.onOpen(kDialogId, [](ScriptedDialogView& v) { v.click(IDOK); });
            const std::string path = folder.file(std::string(c.what) + ".kml");
            p.fileAnswers.push_back(path);
            p.messageAnswers.push_back(answer);
            c.save(w);
            ASSERT_EQ(p.fileRequests.size(), 1u);
            expectKmlSaveRequest(p.fileRequests[0], c.suggested, "kml");
            EXPECT_EQ(readText(path), c.expected());
            ASSERT_EQ(p.messages.size(), 1u);
            EXPECT_EQ(p.messages[0].text,
                      "Would you like to open the output file in Google Earth ?");
            EXPECT_EQ(p.messages[0].caption, "Open in Google Earth ?");
            EXPECT_EQ(p.messages[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(p.openedDocuments, answer == IDYES ? std::vector<std::string>{path}
                                                         : std::vector<std::string>{});
        }
    }
}

TEST_F(KmlWriterTest, CancelledSaveDialogOrPromptWritesNothingAndAsksNothing) {
    platform.fileAnswers.push_back(std::nullopt);
    writer.savePointKml(-33.5, 151.25);
    EXPECT_TRUE(platform.records(kDialogId).empty());  // no name prompt without a file

    const std::string path = folder.file("cancelled.kml");
    platform.fileAnswers.push_back(path);
    answerPrompt(nullptr, IDCANCEL);
    writer.savePointKml(-33.5, 151.25);
    EXPECT_EQ(readText(path), "");

    platform.fileAnswers.push_back(std::nullopt);
    writer.saveMapSheetKml(MapSheetOutline{}, {});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_TRUE(platform.openedDocuments.empty());
    EXPECT_EQ(writer.pointCounter(), 1);
}

TEST_F(KmlWriterTest, PolylineIsSavedWithItsOwnExtensionAndOpenedWithoutAQuestion) {
    const PolylinePoints points = {{-33.5, 151.25}};
    const std::string saved = folder.file("route.kml");
    platform.fileAnswers.push_back(saved);
    EXPECT_EQ(writer.writePolylineKml(points), saved);
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    expectKmlSaveRequest(platform.fileRequests[0], "Polyline.kml", "KML");
    EXPECT_EQ(readText(saved), polylineDocument(points));
    EXPECT_NE(readText(saved).find("<name>Centre = -33.500000,151.250000</name>\n"),
              std::string::npos);
    EXPECT_TRUE(platform.openedDocuments.empty());

    const std::string shown = folder.file("shown.kml");
    platform.fileAnswers.push_back(shown);
    writer.exportPolylineToViewer(points);
    EXPECT_EQ(platform.openedDocuments, std::vector<std::string>{shown});

    platform.fileAnswers.push_back(std::nullopt);
    writer.exportPolylineToViewer(points);
    EXPECT_EQ(platform.openedDocuments.size(), 1u);

    // Without vertices there is no document to write: no dialog either.
    EXPECT_EQ(writer.writePolylineKml({}), "");
    EXPECT_EQ(platform.fileRequests.size(), 3u);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(KmlWriterTest, MapSheetExportOverwritesTheOneTemporaryFile) {
    // North, south, east and west edges.
    MapSheetOutline sheet{"Kiama", "NSW", -34.5, -34.75, 151.0, 150.75, "56"};
    writer.exportMapSheetToViewer(sheet, {});
    sheet.sheetName = "Berry";
    writer.exportMapSheetToViewer(sheet, {});
    const std::string path = folder.file("Korimba_map_temp.kml");
    EXPECT_EQ(readText(path), mapSheetDocument(mapSheetOnGda94(sheet, {})));
    EXPECT_EQ(platform.openedDocuments, (std::vector<std::string>{path, path}));
    EXPECT_TRUE(platform.messages.empty());
}

TEST(MapSheetDatumOptions, ReadTheGridShiftAndItrfSettingsNow) {
    MemorySettingsStore store;
    EXPECT_FALSE(mapSheetDatumOptions(store, nullptr).useGridShift);
    EXPECT_FALSE(mapSheetDatumOptions(store, nullptr).useITRF2008);
    store.setFlag(settings::kUseGridShift, true);
    store.setFlag(settings::kUseITRF2008, true);
    const MapSheetDatumOptions o = mapSheetDatumOptions(store, nullptr);
    EXPECT_TRUE(o.useGridShift);
    EXPECT_TRUE(o.useITRF2008);
}

// Each writer on a file that cannot be created, and on a full disk (created, but every write
// fails): one message with the path, nothing opened, no question, no point counted.
TEST_F(KmlWriterTest, FilesThatCannotBeCreatedOrWrittenAreReported) {
    struct Case {
        const char* what;
        std::function<void(KmlWriter&, ScriptedPlatform&)> run;
    };
    const Case cases[] = {
        {"point saved", [](KmlWriter& w, ScriptedPlatform&) { w.savePointKml(-33.5, 151.25); }},
        {"point written",
         [](KmlWriter& w, ScriptedPlatform& p) {
             const std::string path = *p.fileAnswers.front();
             p.fileAnswers.pop_front();
             EXPECT_FALSE(w.writePointKml(path, -33.5, 151.25));
         }},
        {"polyline shown",
         [](KmlWriter& w, ScriptedPlatform&) {
             w.exportPolylineToViewer({{-33.5, 151.25}});
         }},
        {"map sheet saved",
         [](KmlWriter& w, ScriptedPlatform&) { w.saveMapSheetKml(MapSheetOutline{}, {}); }},
    };
    struct Target {
        std::string path;
        const char* message;
        bool prompted;  // the name prompt comes after the file was created
    };
    // A full disk through a link: a save dialog gives a name without ".kml" its extension.
    const std::string full = folder.file("full.kml");
    std::filesystem::create_symlink("/dev/full", full);
    const Target targets[] = {
        {folder.file("missing/folder/out.kml"), "Could not create ", false},
        {full, "Could not write ", true},
    };
    for (const Case& c : cases) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(c.what) + " " + t.path);
            ScriptedPlatform p;
            KmlWriter w(p);
            p.onOpen(kDialogId, [](ScriptedDialogView& v) { v.click(IDOK); });
            p.fileAnswers.push_back(t.path);
            c.run(w, p);
            ASSERT_EQ(p.messages.size(), 1u);
            EXPECT_EQ(p.messages[0].text, t.message + t.path);
            EXPECT_EQ(p.messages[0].caption, "Korimba");
            EXPECT_EQ(p.messages[0].buttons, MessageButtons::Ok);
            EXPECT_TRUE(p.openedDocuments.empty());
            EXPECT_EQ(w.pointCounter(), 1);
            const bool point = std::string(c.what).rfind("point", 0) == 0;
            EXPECT_EQ(p.records(kDialogId).size(), point && t.prompted ? 1u : 0u);
        }
    }
}

TEST_F(KmlWriterTest, ExportToATemporaryFolderThatCannotBeWrittenIsReported) {
    platform.temporaryFolderPath = folder.file("gone");
    writer.exportPointToViewer(-33.5, 151.25);
    writer.exportMapSheetToViewer(MapSheetOutline{}, {});
    ASSERT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[0].text,
              "Could not create " + folder.file("gone/Korimba_Point1.kml"));
    EXPECT_EQ(platform.messages[1].text,
              "Could not create " + folder.file("gone/Korimba_map_temp.kml"));
    EXPECT_TRUE(platform.openedDocuments.empty());
    EXPECT_TRUE(platform.records(kDialogId).empty());
}

}  // namespace
}  // namespace korimba
