#include "tools/units/convert_units_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "tools/named_control.h"
#include "tools/units/unit_conversion.h"

namespace korimba {
namespace {

using U = LengthUnitIndex;

int index(U unit) {
    return static_cast<int>(unit);
}

// The dialog open on the scripted platform.
class ConvertUnitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.create();
        v = platform.viewOf(kConvertUnitsDialogId);
        ASSERT_NE(v, nullptr);
    }

    ScriptedPlatform platform;
    CConvertUnitsDlg dialog{platform};
    ScriptedDialogView* v = nullptr;
};

TEST_F(ConvertUnitsTest, OpensOnZeroFeetToMetres) {
    EXPECT_EQ(v->text(kConvertUnitsFrom), "0");
    EXPECT_EQ(v->text(kConvertUnitsFromUnit), "feet");
    EXPECT_EQ(v->text(kConvertUnitsTo), "0");
    EXPECT_EQ(v->text(kConvertUnitsToUnit), "metres");
    v->click(IDOK);
    EXPECT_EQ(v->text(kConvertUnitsTo), "0");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvertUnitsTest, ComputesAndStaysOpen) {
    struct Case {
        const char* typed;
        U from, to;
        const char* shown;
    } cases[] = {
        {"1", U::Miles, U::Kilometres, "1.609344"},
        {"1", U::Chains, U::Feet, "66"},
        {"100", U::Yards, U::Metres, "91.44"},
        {"-3", U::Feet, U::Yards, "-1"},
        {"2.5", U::Metres, U::Metres, "2.5"},
        {" 1e3 ", U::Metres, U::Kilometres, "1"},
        {"0.1", U::Kilometres, U::Miles, "0.0621371192237334"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(v->type(kConvertUnitsFrom, c.typed));
        ASSERT_TRUE(v->choose(kConvertUnitsFromUnit, index(c.from)));
        ASSERT_TRUE(v->choose(kConvertUnitsToUnit, index(c.to)));
        v->key(DialogKey::Enter);
        EXPECT_EQ(v->text(kConvertUnitsTo), c.shown) << c.typed;
        EXPECT_FALSE(v->ended());
    }
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvertUnitsTest, RefusesWhatIsNotANumberItCanConvert) {
    v->type(kConvertUnitsFrom, "12");
    v->click(IDOK);
    ASSERT_EQ(v->text(kConvertUnitsTo), "3.6576");
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"1,5", "Enter a number."},  // the decimal separator is a point in every locale
        {"abc", "Enter a number."},
        {"", "Enter a number."},
        {"1e308", "Enter a number between -1e+300 and 1e+300."},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        v->setFocus(IDOK);
        v->type(kConvertUnitsFrom, c.typed);
        v->click(IDOK);
        ASSERT_EQ(platform.messages.size(), 1u) << c.typed;
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(v->focus(), kConvertUnitsFrom);
        EXPECT_EQ(v->text(kConvertUnitsTo), "3.6576") << c.typed;  // the last result stays
        EXPECT_FALSE(v->ended());
    }
}

TEST(ConvertUnitsDialog, ClosesFromCloseEscapeAndTheCloseBox) {
    const std::function<void(ScriptedDialogView&)> closes[] = {
        [](ScriptedDialogView& v) { v.click(IDCANCEL); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Escape); },
        [](ScriptedDialogView& v) { v.closeBox(); },
    };
    for (const auto& close : closes) {
        ScriptedPlatform platform;
        platform.onOpen(kConvertUnitsDialogId, [&](ScriptedDialogView& v) {
            v.type(kConvertUnitsFrom, "3");
            v.click(IDOK);
            close(v);
        });
        CConvertUnitsDlg dialog(platform);
        EXPECT_EQ(dialog.doModal(), IDCANCEL);
        const DialogRecord* r = platform.lastRecord(kConvertUnitsDialogId);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->ended);
        EXPECT_EQ(r->control(kConvertUnitsTo).text, "0.9144");
    }
}

// A screen reader user finds the value, its units, the button and the result by their names.
TEST_F(ConvertUnitsTest, TheNamedControlsConvertAValue) {
    const int from = testing::namedControl(*v, "From");
    const int fromUnit = testing::namedControl(*v, "From unit");
    const int toUnit = testing::namedControl(*v, "To unit");
    const int to = testing::namedControl(*v, "To");
    const int compute = testing::namedControl(*v, "Compute");
    for (int id : {from, fromUnit, toUnit, to, compute, testing::namedControl(*v, "Close")}) {
        ASSERT_NE(id, -1);
    }
    ASSERT_TRUE(v->type(from, "100"));
    ASSERT_TRUE(v->choose(fromUnit, index(U::Yards)));
    ASSERT_TRUE(v->choose(toUnit, index(U::Metres)));
    ASSERT_TRUE(v->click(compute));
    EXPECT_EQ(v->text(to), "91.44");
    EXPECT_EQ(v->text(fromUnit), "yards");
    EXPECT_EQ(v->text(toUnit), "metres");
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace korimba
