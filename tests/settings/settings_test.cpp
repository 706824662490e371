#include "settings/settings.h"

#include <gtest/gtest.h>

#include <set>

namespace korimba {
namespace {

// Every value has a place of its own: two entries sharing a section and name would overwrite
// each other in the user's store.
TEST(SettingsTable, EveryValueHasItsOwnName) {
    std::set<std::string> names;
    for (const SettingDefinition* s : settings::kAll) {
        EXPECT_TRUE(names.insert(std::string(s->section) + "/" + s->name).second) << s->name;
    }
}

// A value written by hand, or by an older build: a list index outside its list, a display decimal
// count the panels cannot show and a number that is not finite read as their defaults, so that
// no start-up is locked by them. Every other value reads as stored, for its field to refuse.
TEST(SettingsStore, OnlyValuesThatCannotBeShownReadAsDefaults) {
    MemorySettingsStore store;
    struct Case {
        const SettingDefinition* setting;
        int stored;
        int read;
    };
    const Case cases[] = {
        {&settings::kFromDatum, 9, 2},         {&settings::kToCoordType, -1, 0},
        {&settings::kFromHeightType, 2, 0},    {&settings::kEastNorthDecPlaces, 4, 0},
        {&settings::kLatLonDecPlaces, 3, 7},   {&settings::kLatLonDecPlaces, 400, 7},
        {&settings::kLatLonDecPlaces, 12, 12}, {&settings::kInputZone, 0, 0},
        {&settings::kInputZone, 61, 61},       {&settings::kIsgSubZone, 4, 4},
        {&settings::kAngZone, 0, 0},           {&settings::kAngZone, 9, 9},
    };
    for (const Case& c : cases) {
        store.setInt(*c.setting, c.stored);
        EXPECT_EQ(store.getInt(*c.setting), c.read) << c.setting->name << " " << c.stored;
        // A dialog that shows the value and checks it itself reads it as stored.
        EXPECT_EQ(store.getStoredInt(*c.setting), c.stored) << c.setting->name;
    }
    for (const char* text : {"nan", "inf", "-inf", "-nan"}) {
        store.setText(settings::kFromXS, text);
        EXPECT_EQ(store.getNumber(settings::kFromXS), 300000.0) << text;
    }
    store.setText(settings::kFromXS, "1e5 metres");
    EXPECT_EQ(store.getNumber(settings::kFromXS), 1e5);
}

// A store that cannot write tells its owner once, at the first failed write.
TEST(SettingsStore, AFailedWriteIsToldOnce) {
    MemorySettingsStore store;
    int told = 0;
    store.setWriteFailureHandler([&told] { ++told; });
    store.setInt(settings::kInputZone, 55);
    EXPECT_EQ(told, 0);
    store.failWrites();
    store.setInt(settings::kInputZone, 54);
    store.setText(settings::kFromXS, "1.000000");
    store.setFlag(settings::kKeepOnTop, true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store.getInt(settings::kInputZone), 55);
}

TEST(MemorySettingsStore, DefaultsUntilWrittenAndNothingWrittenOnRead) {
    MemorySettingsStore store;
    EXPECT_EQ(store.getInt(settings::kInputZone), 56);
    EXPECT_FALSE(store.contains("Settings", "InputZone"));
    store.setInt(settings::kInputZone, 55);
    EXPECT_EQ(store.getInt(settings::kInputZone), 55);
    EXPECT_EQ(store.getNumber(settings::kFromXS), 300000.0);
    store.setNumber(settings::kFromXS, 334567.125);
    EXPECT_EQ(store.getText(settings::kFromXS), "334567.125000");
    EXPECT_EQ(store.getNumber(settings::kFromXS), 334567.125);
    store.setText("ANGParams", "DX", "12.5 metres");
    EXPECT_EQ(store.getNumber(settings::kAngDX), 12.5);
    store.setFlag(settings::kKeepOnTop, true);
    EXPECT_TRUE(store.getFlag(settings::kKeepOnTop));
    store.setInt(settings::kKeepOnTop, 7);
    EXPECT_TRUE(store.getFlag(settings::kKeepOnTop));  // any non-zero is on
}

}  // namespace
}  // namespace korimba
