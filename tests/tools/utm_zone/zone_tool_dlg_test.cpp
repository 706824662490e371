#include "tools/utm_zone/zone_tool_dlg.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "tools/named_control.h"

namespace korimba {
namespace {

const char* const kLongitudeMessage = "Longitudes must be in the range -180 .. 180";
const char* const kZoneMessage = "Zones must be in the range 1..60";

// The zone tool open on the scripted platform; the tests type into it as the user would.
class ZoneToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dialog.create();
        v = platform.viewOf(kZoneToolDialogId);
        ASSERT_NE(v, nullptr);
    }
    // Zone number, minimum and maximum longitude and central meridian as shown.
    std::vector<std::string> properties() const {
        return {v->text(kZoneToolZoneNumber), v->text(kZoneToolMinimumLongitude),
                v->text(kZoneToolMaximumLongitude), v->text(kZoneToolCentralMeridian)};
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const ShownMessage& m : platform.messages)
            out.push_back(m.text);
        return out;
    }

    ScriptedPlatform platform;
    CZoneToolDlg dialog{platform};
    ScriptedDialogView* v = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(ZoneToolTest, OpensOnLongitudeZeroInZone31) {
    EXPECT_EQ(v->text(kZoneToolLongitude), "0");
    EXPECT_EQ(v->text(kZoneToolZone), "31");
    EXPECT_EQ(properties(), (Texts{"31", "0", "6", "3"}));
    EXPECT_TRUE(platform.messages.empty());
}

// Whatever the user types into one field, the other and the zone's properties follow; a value
// out of range is told and corrected in place.
TEST_F(ZoneToolTest, TypedFieldFillsTheOthers) {
    constexpr int kLon = kZoneToolLongitude;
    constexpr int kZone = kZoneToolZone;
    struct Case {
        int field;
        const char* typed;
        const char* longitude;  // shown afterwards
        const char* zone;
        Texts properties;
        const char* message;  // or null
    } cases[] = {
        {kLon, "151", "151", "56", {"56", "150", "156", "153"}, nullptr},
        {kLon, "6", "6", "32", {"32", "6", "12", "9"}, nullptr},  // a boundary goes east
        {kLon, "5.999999999999999", "5.999999999999999", "32", {"32", "6", "12", "9"}, nullptr},
        {kLon, "-0.5", "-0.5", "30", {"30", "-6", "0", "-3"}, nullptr},
        {kLon, "-6", "-6", "30", {"30", "-6", "0", "-3"}, nullptr},
        {kLon, "180", "180", "60", {"60", "174", "180", "177"}, nullptr},
        {kLon, "-180", "-180", "1", {"1", "-180", "-174", "-177"}, nullptr},
        {kLon, "-", "-", "31", {"31", "0", "6", "3"}, nullptr},  // no number yet counts as 0
        {kLon, "", "", "31", {"31", "0", "6", "3"}, nullptr},
        {kLon, "151.5 E", "151.5 E", "56", {"56", "150", "156", "153"}, nullptr},
        {kLon, "nan", "nan", "31", {"31", "0", "6", "3"}, nullptr},
        {kLon, "180.5", "180", "60", {"60", "174", "180", "177"}, kLongitudeMessage},
        {kLon, "1e9", "180", "60", {"60", "174", "180", "177"}, kLongitudeMessage},
        {kLon, "-180.01", "-180", "1", {"1", "-180", "-174", "-177"}, kLongitudeMessage},
        {kZone, "55", "144", "55", {"55", "144", "150", "147"}, nullptr},
        {kZone, "1", "-180", "1", {"1", "-180", "-174", "-177"}, nullptr},
        {kZone, "60", "174", "60", {"60", "174", "180", "177"}, nullptr},
        {kZone, "5x", "-156", "5x", {"5", "-156", "-150", "-153"}, nullptr},  // leading integer
        {kZone, "0", "-180", "1", {"1", "-180", "-174", "-177"}, kZoneMessage},
        {kZone, "61", "174", "60", {"60", "174", "180", "177"}, kZoneMessage},
        {kZone, "-3", "-180", "1", {"1", "-180", "-174", "-177"}, kZoneMessage},
        {kZone, "99999999999", "174", "60", {"60", "174", "180", "177"}, kZoneMessage},
        {kZone, "abc", "-180", "1", {"1", "-180", "-174", "-177"}, kZoneMessage},
    };
    for (const Case& c : cases) {
        platform.messages.clear();
        ASSERT_TRUE(v->type(c.field, c.typed));
        EXPECT_EQ(v->text(kLon), c.longitude) << c.typed;
        EXPECT_EQ(v->text(kZone), c.zone) << c.typed;
        EXPECT_EQ(properties(), c.properties) << c.typed;
        EXPECT_EQ(messages(), c.message ? Texts{c.message} : Texts{}) << c.typed;
    }
    platform.messages.clear();
    v->type(kLon, "200");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].caption, "UTM Zone Tool");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
}

// Clearing the zone to type another one, or starting with a sign, is not yet a zone: no message,
// and nothing is put into the field under the user's typing.
TEST_F(ZoneToolTest, ZoneBeingTypedIsLeftAloneUntilItHasDigits) {
    v->type(kZoneToolZone, "55");
    for (const char* typed : {"", "-", "+", " "}) {
        ASSERT_TRUE(v->type(kZoneToolZone, typed));
        EXPECT_EQ(v->text(kZoneToolZone), typed);
        EXPECT_EQ(v->text(kZoneToolLongitude), "144");
        EXPECT_EQ(properties(), (Texts{"55", "144", "150", "147"}));
    }
    EXPECT_TRUE(platform.messages.empty());
    v->type(kZoneToolZone, "5");
    v->type(kZoneToolZone, "56");
    EXPECT_EQ(v->text(kZoneToolLongitude), "150");
    EXPECT_TRUE(platform.messages.empty());
}

// Each field follows the other without handing the change back: the zone written for a typed
// longitude does not move the longitude to the zone's west edge, and the reverse.
TEST_F(ZoneToolTest, FieldsFollowEachOtherWithoutFeedback) {
    for (const char* typed : {"1", "15", "151", "151.", "151.2"}) {
        v->type(kZoneToolLongitude, typed);
        EXPECT_EQ(v->text(kZoneToolLongitude), typed);
    }
    EXPECT_EQ(v->text(kZoneToolZone), "56");
    v->type(kZoneToolZone, "5");
    v->type(kZoneToolZone, "55");
    EXPECT_EQ(v->text(kZoneToolZone), "55");
    EXPECT_EQ(v->text(kZoneToolLongitude), "144");
    v->type(kZoneToolLongitude, "145.5");
    EXPECT_EQ(v->text(kZoneToolZone), "55");
    EXPECT_EQ(v->text(kZoneToolLongitude), "145.5");
    EXPECT_TRUE(platform.messages.empty());
}

TEST(ZoneToolDialog, ClosesFromCloseEnterAndTheCloseBox) {
    const std::function<void(ScriptedDialogView&)> closes[] = {
        [](ScriptedDialogView& v) { v.click(IDOK); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Enter); },
        [](ScriptedDialogView& v) { v.closeBox(); },
    };
    for (const auto& close : closes) {
        ScriptedPlatform platform;
        platform.onOpen(kZoneToolDialogId, [&](ScriptedDialogView& v) {
            v.type(kZoneToolLongitude, "151");
            close(v);
        });
        CZoneToolDlg dialog(platform);
        dialog.doModal();
        const DialogRecord* r = platform.lastRecord(kZoneToolDialogId);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->ended);
        EXPECT_EQ(r->control(kZoneToolZone).text, "56");
    }
}

// A screen reader user finds both entry fields and the zone's properties by their names; the
// properties are shown, not typed into.
TEST_F(ZoneToolTest, TheNamedControlsShowTheZoneOfALongitude) {
    const int longitude = testing::namedControl(*v, "Enter a longitude");
    const int zone = testing::namedControl(*v, "or a zone number");
    const int number = testing::namedControl(*v, "Zone number");
    const int minimum = testing::namedControl(*v, "Minimum longitude");
    const int maximum = testing::namedControl(*v, "Maximum longitude");
    const int meridian = testing::namedControl(*v, "Central meridian");
    for (int id : {longitude, zone, number, minimum, maximum, meridian,
                   testing::namedControl(*v, "Close")}) {
        ASSERT_NE(id, -1);
    }
    ASSERT_TRUE(v->type(longitude, "151.2"));
    EXPECT_EQ(v->text(zone), "56");
    EXPECT_EQ((Texts{v->text(number), v->text(minimum), v->text(maximum), v->text(meridian)}),
              (Texts{"56", "150", "156", "153"}));
    ASSERT_TRUE(v->type(zone, "1"));
    EXPECT_EQ(v->text(meridian), "-177");
    EXPECT_EQ(v->dialogTemplate().find(meridian)->kind, ControlKind::ReadOnlyEdit);
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace korimba
