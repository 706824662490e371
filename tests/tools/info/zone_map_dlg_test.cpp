#include "tools/info/zone_map_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/scripted/scripted_platform.h"

namespace korimba {
namespace {

using namespace zonemap;

// The window as the main window holds it: created hidden at start-up, shown by "i".
class ZoneMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window.create();
        view = platform.viewOf(kDialogId);
        ASSERT_NE(view, nullptr);
    }
    ScriptedPlatform platform;
    CShowZoneMap window{platform};
    ScriptedDialogView* view = nullptr;
};

TEST_F(ZoneMapTest, StartsHiddenAndShowsOneWindowHoweverOftenAsked) {
    EXPECT_FALSE(view->shown());
    window.showModeless();
    window.showModeless();
    EXPECT_TRUE(view->shown());
    EXPECT_EQ(platform.viewOf(kDialogId), view);       // still the one window
    EXPECT_TRUE(platform.records(kDialogId).empty());  // nothing ended or was destroyed
}

// OK, Enter, Escape and the close box hide the window; it comes back as it was, not as a new
// window, so its place and contents are kept.
TEST_F(ZoneMapTest, OkEscapeAndTheCloseBoxHideIt) {
    const std::function<void(ScriptedDialogView&)> hides[] = {
        [](ScriptedDialogView& v) { v.click(IDOK); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Enter); },
        [](ScriptedDialogView& v) { v.key(DialogKey::Escape); },
        [](ScriptedDialogView& v) { v.closeBox(); },
    };
    for (const auto& hide : hides) {
        window.showModeless();
        ASSERT_TRUE(view->shown());
        hide(*view);
        EXPECT_FALSE(view->shown());
        EXPECT_EQ(platform.viewOf(kDialogId), view);
    }
    window.showModeless();
    EXPECT_TRUE(view->shown());
}

// The map stands inside a frame of its own, a unit clear of it on every side but the right.
TEST(ZoneMapTemplate, TheMapHasItsFrame) {
    const DialogTemplate t = datumsAndZonesDialogTemplate();
    const ControlTemplate* frame = t.find(kMapFrame);
    const ControlTemplate* map = t.find(kMap);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(frame->kind, ControlKind::Frame);
    const Rect f = frame->rect;
    const Rect m = map->rect;
    EXPECT_LT(f.x, m.x);
    EXPECT_LT(f.y, m.y);
    EXPECT_LE(m.x + m.width, f.x + f.width);
    EXPECT_LT(m.y + m.height, f.y + f.height);
    // Drawn first, so that the map lies over it.
    EXPECT_LT(frame - t.controls.data(), map - t.controls.data());
}

TEST(ZoneMapTemplate, IsModelessWithTheMendedText) {
    const DialogTemplate t = datumsAndZonesDialogTemplate();
    EXPECT_TRUE(t.modeless);
    const bool mended = std::any_of(t.controls.begin(), t.controls.end(), [](const auto& c) {
        return c.text.find("those east of the meridian are positive.") != std::string::npos;
    });
    EXPECT_TRUE(mended);
    for (const ControlTemplate& c : t.controls)
        EXPECT_EQ(c.text.find("postive"), std::string::npos);
}

}  // namespace
}  // namespace korimba
