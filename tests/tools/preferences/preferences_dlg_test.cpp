#include "tools/preferences/preferences_dlg.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/scripted/scripted_platform.h"

namespace korimba {
namespace {

using namespace prefs;

// A store that remembers every integer written, in order.
class RecordingStore : public MemorySettingsStore {
  public:
    using MemorySettingsStore::setInt;
    void setInt(const std::string& section, const std::string& name, int value) override {
        writes.emplace_back(section + "/" + name, value);
        MemorySettingsStore::setInt(section, name, value);
    }
    std::vector<std::pair<std::string, int>> writes;
};

class PreferencesTest : public ::testing::Test {
  protected:
    // Runs the command with the user's actions; returns what it reported.
    PreferencesOutcome run(std::function<void(ScriptedDialogView&)> user) {
        platform.onOpen(kDialogId, std::move(user));
        return runPreferencesCommand(platform, store);
    }
    ScriptedPlatform platform;
    RecordingStore store;
};

TEST_F(PreferencesTest, ShowsTheStoredValuesWithTheirDefaults) {
    store.setInt(settings::kLatLonDecPlaces, 20);  // shown as stored; OK would refuse it
    store.setFlag(settings::kUseITRF2008, true);
    store.writes.clear();
    run([](ScriptedDialogView& v) { v.click(IDCANCEL); });
    const DialogRecord* r = platform.lastRecord(kDialogId);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->control(kUseGridShift).checked);
    EXPECT_EQ(r->control(kEastNorthDecimals).text, "0");
    EXPECT_EQ(r->control(kLatLonDecimals).text, "20");
    EXPECT_TRUE(r->control(kAutoComputeZone).checked);
    EXPECT_TRUE(r->control(kUseItrf2008).checked);
    EXPECT_FALSE(r->control(kShowHeightFields).checked);
    EXPECT_FALSE(r->control(kUseAusGeoid98).checked);
    EXPECT_TRUE(store.writes.empty());
}

// A refused value shows its message, puts the focus on its field and keeps the dialog open;
// nothing reaches the store until every field is good.
TEST_F(PreferencesTest, RefusesDecimalsOutsideTheirRanges) {
    struct Case {
        int field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {kEastNorthDecimals, "4", "Enter an integer between 0 and 3."},
        {kEastNorthDecimals, "-1", "Enter an integer between 0 and 3."},
        {kEastNorthDecimals, "2.5", "Enter an integer."},
        {kEastNorthDecimals, "", "Enter an integer."},
        {kLatLonDecimals, "3", "Enter an integer between 4 and 12."},
        {kLatLonDecimals, "13", "Enter an integer between 4 and 12."},
        {kLatLonDecimals, "seven", "Enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedPlatform p;
        RecordingStore s;
        bool stayedOpen = false;
        int focus = 0;
        p.onOpen(kDialogId, [&](ScriptedDialogView& v) {
            v.type(c.field, c.typed);
            v.click(IDOK);
            stayedOpen = !v.ended();
            focus = v.focus();
            v.type(c.field, c.field == kEastNorthDecimals ? "3" : "12");
            v.click(IDOK);
        });
        const PreferencesOutcome outcome = runPreferencesCommand(p, s);
        ASSERT_EQ(p.messages.size(), 1u);
        EXPECT_EQ(p.messages[0].text, c.message);
        EXPECT_EQ(p.messages[0].caption, "Preferences");
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(focus, c.field);
        // The corrected value was then accepted and written.
        EXPECT_TRUE(outcome.accepted);
        EXPECT_EQ(s.writes.size(), 7u);
        EXPECT_EQ(
            c.field == kEastNorthDecimals ? outcome.eastNorthDecimals : outcome.latLonDecimals,
            c.field == kEastNorthDecimals ? 3 : 12);
    }
}

TEST_F(PreferencesTest, OkWritesEveryValueInTheStoresOrder) {
    const PreferencesOutcome outcome = run([](ScriptedDialogView& v) {
        v.click(kUseGridShift);
        v.type(kEastNorthDecimals, "3");
        v.type(kLatLonDecimals, " 9 ");
        v.click(kAutoComputeZone);
        v.click(kUseItrf2008);
        v.click(kShowHeightFields);
        v.click(kUseAusGeoid98);
        v.click(IDOK);
    });
    const std::vector<std::pair<std::string, int>> expected = {
        {"Settings/UseGridShift", 1},       {"Settings/UseITRF2008", 1},
        {"Settings/EastNorthDecPlaces", 3}, {"Settings/LatLonDecPlaces", 9},
        {"Settings/AutoComputeZone", 0},    {"Settings/ShowHeightFields", 1},
        {"Settings/UseAusGeoid98", 1},
    };
    EXPECT_EQ(store.writes, expected);
    EXPECT_TRUE(outcome.accepted);
    EXPECT_TRUE(outcome.showHeightFieldsChanged);
    EXPECT_EQ(outcome.eastNorthDecimals, 3);
    EXPECT_EQ(outcome.latLonDecimals, 9);
    EXPECT_TRUE(platform.messages.empty());
}

// The main window redoes its height rows only when the height option itself changed.
TEST_F(PreferencesTest, ReportsWhetherTheHeightOptionChanged) {
    for (bool before : {false, true}) {
        for (bool toggle : {false, true}) {
            ScriptedPlatform p;
            RecordingStore s;
            s.setFlag(settings::kShowHeightFields, before);
            p.onOpen(kDialogId, [toggle](ScriptedDialogView& v) {
                v.type(kEastNorthDecimals, "1");
                if (toggle)
                    v.click(kShowHeightFields);
                v.key(DialogKey::Enter);
            });
            const PreferencesOutcome outcome = runPreferencesCommand(p, s);
            EXPECT_TRUE(outcome.accepted);
            EXPECT_EQ(outcome.showHeightFieldsChanged, toggle) << before;
            EXPECT_EQ(s.getFlag(settings::kShowHeightFields), before != toggle);
            EXPECT_EQ(outcome.eastNorthDecimals, 1);
        }
    }
}

// Cancel, Escape and the close box end the command with the store untouched, whatever was typed
// or ticked, even a value that would be refused.
TEST_F(PreferencesTest, CancelChangesNothing) {
    const std::function<void(ScriptedDialogView&)> endings[] = {
        [](ScriptedDialogView& v) { v.click(IDCANCEL); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Escape); },
        [](ScriptedDialogView& v) { v.closeBox(); },
    };
    for (const auto& end : endings) {
        ScriptedPlatform p;
        RecordingStore s;
        s.setInt(settings::kEastNorthDecPlaces, 2);
        s.setInt(settings::kLatLonDecPlaces, 10);
        s.writes.clear();
        p.onOpen(kDialogId, [&end](ScriptedDialogView& v) {
            v.click(kUseGridShift);
            v.click(kShowHeightFields);
            v.type(kEastNorthDecimals, "1");
            v.type(kLatLonDecimals, "99");
            end(v);
        });
        const PreferencesOutcome outcome = runPreferencesCommand(p, s);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_FALSE(outcome.showHeightFieldsChanged);
        EXPECT_EQ(outcome.eastNorthDecimals, 2);
        EXPECT_EQ(outcome.latLonDecimals, 10);
        EXPECT_TRUE(s.writes.empty());
        EXPECT_TRUE(p.messages.empty());
    }
}

TEST(PreferencesValues, RoundTripThroughTheStore) {
    MemorySettingsStore store;
    Preferences p;
    p.useGridShift = true;
    p.eastNorthDecimals = 2;
    p.latLonDecimals = 12;
    p.autoComputeZone = false;
    p.useItrf2008 = true;
    p.showHeightFields = true;
    p.useAusGeoid98 = true;
    writePreferences(store, p);
    const Preferences back = readPreferences(store);
    EXPECT_TRUE(back.useGridShift);
    EXPECT_EQ(back.eastNorthDecimals, 2);
    EXPECT_EQ(back.latLonDecimals, 12);
    EXPECT_FALSE(back.autoComputeZone);
    EXPECT_TRUE(back.useItrf2008);
    EXPECT_TRUE(back.showHeightFields);
    EXPECT_TRUE(back.useAusGeoid98);
    // Check boxes are stored as 1 and 0.
    EXPECT_EQ(store.getInt("Settings", "UseGridShift", -1), 1);
    EXPECT_EQ(store.getInt("Settings", "AutoComputeZone", -1), 0);
}

}  // namespace
}  // namespace korimba
