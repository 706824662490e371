#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/scripted/scripted_platform.h"
#include "tools/ang/ang_settings_dlg.h"
#include "tools/ang/ang_shift.h"
#include "tools/ang/calc_datum_shift_params_dlg.h"
#include "tools/named_control.h"

namespace korimba {
namespace {

using A = CANGSettingsDlg;
using S = CCalcDatumShiftParamsDlg;

// A text typed into a field, and the message that refuses it.
struct Refusal {
    int field;
    const char* text;
    const char* message;
};

constexpr int kParameterIds[] = {A::kDx, A::kDy, A::kDz, A::kRx, A::kRy, A::kRz, A::kM};

// The "s" command as the main window runs it, on a store that starts empty.
class AngSettingsFlow : public ::testing::Test {
  protected:
    std::optional<AngSettings> run() { return editAngSettings(platform, store, current); }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const ShownMessage& m : platform.messages)
            out.push_back(m.text);
        return out;
    }
    bool storeTouched() const {
        for (const SettingDefinition* s : settings::kAll) {
            if (store.contains(s->section, s->name))
                return true;
        }
        return false;
    }
    ScriptedPlatform platform;
    MemorySettingsStore store;
    const AngSettings current{3, {-133.5, -48.25, 148.0, 0.1, -0.2, 0.3, 1.5}};
};

TEST_F(AngSettingsFlow, OkWritesTheZoneAndSevenParameters) {
    platform.onOpen(A::kDialogId, [](ScriptedDialogView& v) {
        EXPECT_EQ(v.text(A::kZone), "3");
        const char* shown[] = {"-133.5", "-48.25", "148", "0.1", "-0.2", "0.3", "1.5"};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(v.text(kParameterIds[i]), shown[i]) << kParameterIds[i];
        ASSERT_TRUE(v.type(A::kZone, "5"));
        ASSERT_TRUE(v.type(A::kDx, "-130.1234567"));
        ASSERT_TRUE(v.type(A::kM, " 2 "));
        ASSERT_TRUE(v.click(IDOK));
    });
    const std::optional<AngSettings> s = run();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->zone, 5);
    EXPECT_EQ(s->params.dx, -130.1234567);
    EXPECT_EQ(s->params.dy, -48.25);
    EXPECT_EQ(s->params.m, 2.0);
    EXPECT_EQ(store.getInt(settings::kAngZone), 5);
    const std::pair<const SettingDefinition*, const char*> texts[] = {
        {&settings::kAngDX, "-130.123457"}, {&settings::kAngDY, "-48.250000"},
        {&settings::kAngDZ, "148.000000"},  {&settings::kAngRX, "0.100000"},
        {&settings::kAngRY, "-0.200000"},   {&settings::kAngRZ, "0.300000"},
        {&settings::kAngM, "2.000000"},
    };
    for (const auto& [setting, text] : texts)
        EXPECT_EQ(store.getText(*setting), text) << setting->name;
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(AngSettingsFlow, CancelAndEscapeChangeNothing) {
    for (bool escape : {false, true}) {
        platform.onOpen(A::kDialogId, [escape](ScriptedDialogView& v) {
            ASSERT_TRUE(v.type(A::kZone, "1"));
            ASSERT_TRUE(v.type(A::kDx, "7"));
            if (escape)
                v.key(DialogKey::Escape);
            else
                ASSERT_TRUE(v.click(IDCANCEL));
        });
        EXPECT_FALSE(run().has_value());
        EXPECT_FALSE(storeTouched());
    }
}

TEST_F(AngSettingsFlow, ARefusedFieldKeepsTheDialogOpen) {
    const Refusal cases[] = {
        {A::kZone, "9", "Enter an integer between 1 and 8."},
        {A::kZone, "0", "Enter an integer between 1 and 8."},
        {A::kZone, "2.5", "Enter an integer."},
        {A::kDz, "abc", "Enter a number."},
        {A::kRz, "0,5", "Enter a number."},
        {A::kM, "", "Enter a number."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        platform.messages.clear();
        platform.onOpen(A::kDialogId, [&c](ScriptedDialogView& v) {
            ASSERT_TRUE(v.type(c.field, c.text));
            ASSERT_TRUE(v.click(IDOK));
            EXPECT_FALSE(v.ended());
            EXPECT_EQ(v.focus(), c.field);
            // Mended, it goes through.
            ASSERT_TRUE(v.type(c.field, "4"));
            v.key(DialogKey::Enter);
            EXPECT_TRUE(v.ended());
        });
        const std::optional<AngSettings> s = run();
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(platform.messages.at(0).caption, "ANG Settings");
    }
}

TEST_F(AngSettingsFlow, ShiftFromTestPointsReplacesAllSevenParameters) {
    platform.onOpen(A::kDialogId, [](ScriptedDialogView& v) {
        ASSERT_TRUE(v.type(A::kZone, "6"));
        ASSERT_TRUE(v.click(A::kFromTestPoints));
        EXPECT_EQ(v.text(A::kZone), "6");  // the zone stays as typed
        EXPECT_EQ(v.text(A::kDx), "-156.639");
        for (int id : {A::kDy, A::kDz, A::kRx, A::kRy, A::kRz, A::kM})
            EXPECT_EQ(v.text(id), "0") << id;
        ASSERT_TRUE(v.click(IDOK));
    });
    platform.onOpen(S::kDialogId, [](ScriptedDialogView& v) {
        // Every test point starts at 0.
        for (int k = 0; k < S::kTestPoints; ++k) {
            for (int id : {S::gdaLatitudeId(k), S::gdaLongitudeId(k), S::angLatitudeId(k),
                           S::angLongitudeId(k)})
                EXPECT_EQ(v.text(id), "0") << id;
        }
        ASSERT_TRUE(v.click(IDOK));
    });
    const std::optional<AngSettings> s = run();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->zone, 6);
    EXPECT_EQ(s->params.dx, -156.639);
    EXPECT_EQ(s->params.rx, 0.0);
    EXPECT_EQ(s->params.m, 0.0);
    EXPECT_EQ(store.getText(settings::kAngDX), "-156.639000");
    EXPECT_EQ(store.getText(settings::kAngM), "0.000000");
}

TEST_F(AngSettingsFlow, CancelledTestPointsOrAnUnreadableFieldLeaveTheParameters) {
    platform.onOpen(A::kDialogId, [](ScriptedDialogView& v) {
        // The fields are read first: a bad zone stops before the test points open.
        ASSERT_TRUE(v.type(A::kZone, "9"));
        ASSERT_TRUE(v.click(A::kFromTestPoints));
        ASSERT_TRUE(v.type(A::kZone, "3"));
        ASSERT_TRUE(v.click(A::kFromTestPoints));
        EXPECT_EQ(v.text(A::kDx), "-133.5");
        EXPECT_EQ(v.text(A::kRz), "0.3");
        ASSERT_TRUE(v.click(IDCANCEL));
    });
    platform.onOpen(S::kDialogId, [](ScriptedDialogView& v) {
        ASSERT_TRUE(v.type(S::angLatitudeId(1), "-33"));
        ASSERT_TRUE(v.click(IDCANCEL));
    });
    EXPECT_FALSE(run().has_value());
    EXPECT_EQ(platform.records(S::kDialogId).size(), 1u);
    EXPECT_EQ(messageTexts(), std::vector<std::string>{"Enter an integer between 1 and 8."});
    EXPECT_FALSE(storeTouched());
}

// Each of the twelve fields is a number, and any finite one: no range is checked.
TEST(CalcDatumShiftParams, RefusesOnlyWhatIsNotAFiniteNumber) {
    const Refusal cases[] = {
        {S::gdaLatitudeId(0), "1e400", "Enter a number."},
        {S::gdaLongitudeId(1), "nan", "Enter a number."},
        {S::angLatitudeId(2), "33S", "Enter a number."},
        {S::angLongitudeId(2), "", "Enter a number."},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.text);
        ScriptedPlatform platform;
        platform.onOpen(S::kDialogId, [&c](ScriptedDialogView& v) {
            ASSERT_TRUE(v.type(c.field, c.text));
            v.key(DialogKey::Enter);
            EXPECT_FALSE(v.ended());
            EXPECT_EQ(v.focus(), c.field);
            ASSERT_TRUE(v.type(c.field, "0"));
            ASSERT_TRUE(v.click(IDOK));
        });
        CCalcDatumShiftParamsDlg dialog(platform);
        EXPECT_EQ(dialog.doModal(), IDOK);
        EXPECT_EQ(dialog.shift().dx, -156.639);
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].caption, "Calculate Datum Shift Parameters");
    }
}

TEST(CalcDatumShiftParams, TakesAnyFiniteNumber) {
    ScriptedPlatform platform;
    platform.onOpen(S::kDialogId, [](ScriptedDialogView& v) {
        ASSERT_TRUE(v.type(S::gdaLatitudeId(0), "-90.5"));
        ASSERT_TRUE(v.type(S::gdaLongitudeId(1), "181"));
        ASSERT_TRUE(v.type(S::angLatitudeId(2), "95"));
        ASSERT_TRUE(v.type(S::angLongitudeId(2), "-540"));
        ASSERT_TRUE(v.click(IDOK));
    });
    CCalcDatumShiftParamsDlg dialog(platform);
    EXPECT_EQ(dialog.doModal(), IDOK);
    EXPECT_TRUE(platform.messages.empty());
    const HelmertParams expected = shiftFromTestPoints(
        {{{-90.5, 0.0}, {0.0, 0.0}}, {{0.0, 181.0}, {0.0, 0.0}}, {{0.0, 0.0}, {95.0, -540.0}}});
    EXPECT_EQ(dialog.shift().dx, expected.dx);
    EXPECT_EQ(dialog.shift().dy, expected.dy);
    EXPECT_EQ(dialog.shift().dz, expected.dz);
}

// The note on the two methods is one sentence in one text, which wraps as a whole: split across
// two texts, "first three" stood on a line of its own.
TEST(AngTemplates, TheMethodNoteIsOneText) {
    const std::string sentence =
        "If you enter values for the first three parameters only (DX,DY,DZ) and set the rest to "
        "zero, then the 3-parameter method will be used.";
    int holding = 0;
    for (const ControlTemplate& c : angSettingsDialogTemplate().controls) {
        if (c.kind == ControlKind::Label && c.text.find("parameters only") != std::string::npos) {
            ++holding;
            EXPECT_NE(c.text.find(sentence), std::string::npos) << c.text;
        }
    }
    EXPECT_EQ(holding, 1);
}

// Every field is named for assistive tools, uniquely, and lies inside its dialog; a label that
// repeats in dialog 153 is named with its test point.
TEST(AngTemplates, ControlsAreFoundByTheirNamesInsideTheirDialogs) {
    std::map<int, std::string> shiftNames;
    for (int k = 0; k < S::kTestPoints; ++k) {
        const std::string point = "Test Point " + std::to_string(k + 1) + " ";
        shiftNames[S::gdaLatitudeId(k)] = point + "WGS84/GDA94 Latitude";
        shiftNames[S::gdaLongitudeId(k)] = point + "WGS84/GDA94 Longitude";
        shiftNames[S::angLatitudeId(k)] = point + "ANG Latitude";
        shiftNames[S::angLongitudeId(k)] = point + "ANG Longitude";
    }
    shiftNames[IDOK] = "OK";
    shiftNames[IDCANCEL] = "Cancel";
    struct Expected {
        DialogTemplate t;
        const char* caption;
        std::map<int, std::string> names;
    };
    const Expected dialogs[] = {
        {angSettingsDialogTemplate(),
         "ANG Settings",
         {{A::kZone, "ANG zone (1..8)"},
          {A::kDx, "DX"},
          {A::kDy, "DY"},
          {A::kDz, "DZ"},
          {A::kRx, "RX"},
          {A::kRy, "RY"},
          {A::kRz, "RZ"},
          {A::kM, "M"},
          {A::kFromTestPoints, "Compute shift params from test points"},
          {IDOK, "OK"},
          {IDCANCEL, "Cancel"}}},
        {shiftParametersDialogTemplate(), "Calculate Datum Shift Parameters", shiftNames},
    };
    for (const Expected& e : dialogs) {
        SCOPED_TRACE(e.caption);
        std::map<int, std::string> names;
        for (std::size_t i = 0; i < e.t.controls.size(); ++i) {
            const ControlTemplate& c = e.t.controls[i];
            EXPECT_GE(c.rect.x, 0);
            EXPECT_LE(c.rect.x + c.rect.width, e.t.width) << c.text;
            EXPECT_LE(c.rect.y + c.rect.height, e.t.height) << c.text;
            if (c.kind != ControlKind::Label && c.kind != ControlKind::GroupBox)
                names[c.id] = accessibleName(e.t, i);
        }
        // Each control is found by its name, and nothing else is named alike.
        for (const auto& [id, name] : e.names) {
            EXPECT_EQ(testing::namedControl(e.t, name), id) << name;
        }
        EXPECT_EQ(names.size(), e.names.size());
    }
    // The seven parameters in the order the user reads them down the dialog (the tab order).
    const DialogTemplate t = angSettingsDialogTemplate();
    std::vector<int> editOrder;
    for (const ControlTemplate& c : t.controls) {
        if (c.kind == ControlKind::Edit)
            editOrder.push_back(c.id);
    }
    EXPECT_EQ(editOrder,
              (std::vector<int>{A::kZone, A::kDx, A::kDy, A::kDz, A::kRx, A::kRy, A::kRz, A::kM}));
}

}  // namespace
}  // namespace korimba
