#include "app/settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <fstream>
#include <set>

#include "app/program_folder.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

TEST(SettingsTable, NamesSectionsAndDefaults) {
    std::set<std::string> names;
    for (const SettingDefinition* s : settings::kAll) {
        EXPECT_TRUE(names.insert(std::string(s->section) + "/" + s->name).second) << s->name;
    }
    EXPECT_EQ(names.size(), 29u);
    struct Case {
        const SettingDefinition& setting;
        int intDefault;
        const char* textDefault;
    };
    const Case cases[] = {
        {settings::kFromDatum, 2, ""},
        {settings::kInputZone, 56, ""},
        {settings::kSouthernHemisphere, 1, ""},
        {settings::kExpandedMode, 1, ""},
        {settings::kLatLonDecPlaces, 7, ""},
        {settings::kAutoComputeZone, 1, ""},
        {settings::kAngZone, 8, ""},
        {settings::kFromXS, 0, "300000"},
        {settings::kFromYS, 0, "6300000"},
        {settings::kAngM, 0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.setting.intDefault, c.intDefault) << c.setting.name;
        EXPECT_STREQ(c.setting.textDefault, c.textDefault) << c.setting.name;
    }
    EXPECT_STREQ(settings::kAngDX.section, "ANGParams");
    EXPECT_STREQ(settings::kUseGridShift.section, "Settings");
}

// The tests run under a decimal-comma locale: "%f" must still write a point.
TEST(SettingsNumbers, FixedFormatAndPrefixRuleIgnoreTheLocale) {
    EXPECT_EQ(formatFixed6(300000.0), "300000.000000");
    EXPECT_EQ(formatFixed6(-12.3456789), "-12.345679");
    EXPECT_EQ(formatFixed6(0.0), "0.000000");
    const std::pair<const char*, double> cases[] = {
        {"12.5abc", 12.5}, {"abc", 0.0}, {"  -7.25", -7.25}, {"+3", 3.0},    {"1e3x", 1000.0},
        {"", 0.0},         {"-", 0.0},   {".5", 0.5},        {"12,5", 12.0},
    };
    for (auto [text, value] : cases) {
        EXPECT_EQ(parseNumberPrefix(text), value) << '"' << text << '"';
    }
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

// The QSettings store in a temporary location: values survive a new store object (a restart),
// an application of another name starts from the defaults, and unreadable integers read as the
// default.
TEST(UserSettingsStore, PersistsPerApplicationName) {
    testing::TempFolder dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    {
        UserSettingsStore store("Fernhollow", "korimba");
        store.setInt(settings::kToDatum, 8);
        store.setNumber(settings::kFromYS, 6250000.5);
        EXPECT_NE(store.location().find(dir.path()), std::string::npos);
        EXPECT_NE(store.location().find("Fernhollow"), std::string::npos);
    }
    UserSettingsStore again("Fernhollow", "korimba");
    EXPECT_EQ(again.getInt(settings::kToDatum), 8);
    EXPECT_EQ(again.getText(settings::kFromYS), "6250000.500000");
    EXPECT_EQ(again.getInt(settings::kFromDatum), 2);
    UserSettingsStore other("Fernhollow", "renamed");
    EXPECT_EQ(other.getInt(settings::kToDatum), 2);
    again.setText("Settings", "InputZone", "not a number");
    EXPECT_EQ(again.getInt(settings::kInputZone), 56);
    // The file is an INI file with one group per section.
    std::ifstream ini(again.location());
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Settings]"), std::string::npos);
    EXPECT_NE(text.find("ToDatum=8"), std::string::npos);
}

TEST(ProgramFolder, IsTheExecutablesFolderWithASeparator) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(executablePath().rfind(folder, 0), 0u);
    EXPECT_EQ(executablePath().substr(folder.size()), programName());
    EXPECT_EQ(programName(), "app_tests");
}

}  // namespace
}  // namespace korimba
