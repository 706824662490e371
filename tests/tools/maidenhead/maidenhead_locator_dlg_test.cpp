#include "tools/maidenhead/maidenhead_locator_dlg.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <limits>
#include <vector>

#include "platform/scripted/scripted_platform.h"
#include "tools/named_control.h"

namespace korimba {
namespace {

using Pass = std::function<void(ScriptedDialogView&)>;

// The "MH" command on the scripted platform; each pass is what the user does in one showing of
// the dialog, in order.
class MaidenheadCommandTest : public ::testing::Test {
  protected:
    void run(double latitude, double longitude, std::deque<Pass> userPasses) {
        passes = std::move(userPasses);
        scheduleNextPass();
        GeoPoint p;
        p.latitude = latitude;
        p.longitude = longitude;
        maidenheadCommand(platform, p);
    }
    void scheduleNextPass() {
        if (passes.empty())
            return;
        platform.onOpen(kMaidenheadDialogId, [this](ScriptedDialogView& v) {
            Pass pass = std::move(passes.front());
            passes.pop_front();
            scheduleNextPass();  // for the dialog's next showing
            pass(v);
        });
    }

    ScriptedPlatform platform;
    std::deque<Pass> passes;
};

constexpr double kSydneyLatitude = -33.8688;
constexpr double kSydneyLongitude = 151.2093;

TEST_F(MaidenheadCommandTest, LocatorsBackToPositionsUntilClosed) {
    platform.messageAnswers = {IDYES, IDNO, IDOK};
    run(kSydneyLatitude, kSydneyLongitude,
        {
            [](ScriptedDialogView& v) {
                EXPECT_EQ(v.text(kMaidenheadLocatorEdit), "QF56OD");
                v.click(IDOK);
            },
            [](ScriptedDialogView& v) {
                EXPECT_EQ(v.text(kMaidenheadLocatorEdit), "QF56OD");
                v.type(kMaidenheadLocatorEdit, "jf96");
                v.key(DialogKey::Enter);
            },
            [](ScriptedDialogView& v) {
                EXPECT_EQ(v.text(kMaidenheadLocatorEdit), "jf96");
                v.type(kMaidenheadLocatorEdit, "SA00");
                v.click(IDOK);
            },
            [](ScriptedDialogView& v) {
                EXPECT_EQ(v.text(kMaidenheadLocatorEdit), "SA00");  // back for correction
                v.click(IDCANCEL);
            },
        });

    ASSERT_EQ(platform.messages.size(), 3u);
    const ShownMessage& first = platform.messages[0];
    EXPECT_EQ(first.text,
              "Locator = QF56OD\nLatitude = -33.854167\nLongitude = 151.208333\n\n"
              "Copy lat/lon to clipboard ?");
    EXPECT_EQ(first.caption, "Computed lat/lon position for locator");
    EXPECT_EQ(first.buttons, MessageButtons::YesNo);
    EXPECT_EQ(platform.messages[1].text,
              "Locator = jf96\nLatitude = -33.500000\nLongitude = 19.000000\n\n"
              "Copy lat/lon to clipboard ?");
    EXPECT_EQ(platform.messages[2].text, "Could not compute lat/lon from Maidenhead locator");
    EXPECT_EQ(platform.messages[2].buttons, MessageButtons::Ok);
    // Yes to the first position only; No left the clipboard alone.
    EXPECT_EQ(platform.clipboard, "-33.854167, 151.208333");

    const std::vector<DialogRecord> shown = platform.records(kMaidenheadDialogId);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].result, IDOK);
    EXPECT_EQ(shown[3].result, IDCANCEL);
}

TEST_F(MaidenheadCommandTest, ClosingAtOnceDoesNothingMore) {
    const Pass closes[] = {
        [](ScriptedDialogView& v) { v.click(IDCANCEL); },
        [](ScriptedDialogView& v) { v.closeBox(); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Escape); },
    };
    for (const Pass& close : closes) {
        run(kSydneyLatitude, kSydneyLongitude, {[&](ScriptedDialogView& v) {
                v.type(kMaidenheadLocatorEdit, "JF96");  // typed, then thrown away
                close(v);
            }});
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_FALSE(platform.clipboard);
        ASSERT_NE(platform.lastRecord(kMaidenheadDialogId), nullptr);
        EXPECT_EQ(platform.lastRecord(kMaidenheadDialogId)->result, IDCANCEL);
    }
    EXPECT_EQ(platform.records(kMaidenheadDialogId).size(), 3u);
}

TEST_F(MaidenheadCommandTest, PositionWithoutLocatorIsRefusedBeforeTheDialog) {
    run(std::numeric_limits<double>::quiet_NaN(), kSydneyLongitude, {});
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Could not compute Maidenhead locator system for current lat/lon");
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::Ok);
    EXPECT_TRUE(platform.records(kMaidenheadDialogId).empty());
}

TEST_F(MaidenheadCommandTest, NorthPoleComesBackAsTheNorthernmostSquare) {
    platform.messageAnswers = {IDYES};
    run(90.0, 0.0,
        {
            [](ScriptedDialogView& v) {
                EXPECT_EQ(v.text(kMaidenheadLocatorEdit), "JR09AX");
                v.click(IDOK);
            },
            [](ScriptedDialogView& v) { v.closeBox(); },
        });
    EXPECT_EQ(platform.clipboard, "89.979167, 0.041667");
}

// A screen reader user finds the locator field and the buttons by their names, and the label's
// keyboard route leads to the field.
TEST_F(MaidenheadCommandTest, TheNamedControlsConvertALocator) {
    platform.messageAnswers = {IDNO};
    run(kSydneyLatitude, kSydneyLongitude,
        {
            [](ScriptedDialogView& v) {
                const int locator = testing::namedControl(v, "Maidenhead locator");
                ASSERT_NE(locator, -1);
                const DialogTemplate& t = v.dialogTemplate();
                EXPECT_EQ(t.controls[mnemonicTarget(t, 0)].id, locator);
                EXPECT_EQ(v.text(locator), "QF56OD");
                ASSERT_TRUE(v.type(locator, "JF96"));
                const int convert =
                    testing::namedControl(v, "Convert entered locator to lat/lon position");
                ASSERT_NE(convert, -1);
                v.click(convert);
            },
            [](ScriptedDialogView& v) {
                const int close = testing::namedControl(v, "Close");
                ASSERT_NE(close, -1);
                v.click(close);
            },
        });
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "Locator = JF96\nLatitude = -33.500000\nLongitude = 19.000000\n\n"
              "Copy lat/lon to clipboard ?");
    const std::vector<DialogRecord> shown = platform.records(kMaidenheadDialogId);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].result, IDCANCEL);
}

}  // namespace
}  // namespace korimba
