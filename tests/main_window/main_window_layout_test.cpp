#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

using namespace mw;

// Every control's place and visibility and the window's size in pixels, in one layout.
struct Layout {
    std::map<int, Rect> rects;
    std::map<int, bool> visible;
    Rect client;
    const Rect& operator[](int id) const { return rects.at(id); }
};

int bottom(const Rect& r) {
    return r.y + r.height;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width && bottom(inner) <= bottom(outer);
}

// The four layouts: full or compact, with or without the height rows. The rows' places depend on
// these two only; the coordinate types decide which rows the compact layout shows.
class MainWindowLayoutTest : public ::testing::Test {
  protected:
    Layout layout(bool expanded, bool heights, int inputType = 0, int outputType = 0) {
        window.reset();
        store.setFlag(settings::kShowHeightFields, heights);
        store.setFlag(settings::kExpandedMode, expanded);
        store.setInt(settings::kFromCoordType, inputType);
        store.setInt(settings::kToCoordType, outputType);
        window = std::make_unique<CKorimbaDlg>(platform, store, geoid, nullptr);
        window->create();
        window->applyLayout();  // start-up lays out only the compact window
        ScriptedDialogView* v = platform.viewOf(kDialogId);
        Layout out;
        for (const ControlTemplate& c : window->dialogTemplate().controls) {
            if (c.id != IDC_STATIC) {
                out.rects[c.id] = v->controlRect(c.id);
                out.visible[c.id] = v->visible(c.id);
            }
        }
        out.client = v->clientRect();
        return out;
    }
    Rect templatePixels(const Rect& units) const {
        const ScriptedDialogView& v = *platform.viewOf(kDialogId);
        return {v.unitsToPixelsX(units.x), v.unitsToPixelsY(units.y), v.unitsToPixelsX(units.width),
                v.unitsToPixelsY(units.height)};
    }
    const DialogTemplate& dialogTemplate() const { return window->dialogTemplate(); }
    int templateTop(int id) const { return dialogTemplate().find(id)->rect.y; }

    testing::TempFolder folder;
    ScriptedPlatform platform;
    MemorySettingsStore store;
    GeoidGrids geoid{GridFolders{folder.path()}, [](const std::string&) {}};
    std::unique_ptr<CKorimbaDlg> window;
};

void expectSameRect(const Rect& a, const Rect& b, int id) {
    EXPECT_EQ(a.x, b.x) << "control " << id;
    EXPECT_EQ(a.y, b.y) << "control " << id;
    EXPECT_EQ(a.width, b.width) << "control " << id;
    EXPECT_EQ(a.height, b.height) << "control " << id;
}

TEST_F(MainWindowLayoutTest, FullLayoutWithHeightsIsTheTemplate) {
    const Layout full = layout(true, true);
    for (const auto& [id, r] : full.rects) {
        expectSameRect(r, templatePixels(dialogTemplate().find(id)->rect), id);
    }
    const Rect size = templatePixels({0, 0, dialogTemplate().width, dialogTemplate().height});
    EXPECT_EQ(full.client.width, size.width);
    EXPECT_EQ(full.client.height, size.height);
}

// In every layout and for every pair of coordinate types: each shown control lies in the window,
// no two shown controls overlap, and each lies wholly inside or wholly outside each shown frame.
TEST_F(MainWindowLayoutTest, ShownControlsNeverOverlap) {
    for (bool e : {true, false}) {
        for (bool h : {true, false}) {
            for (int type = 0; type < 4; ++type) {
                const Layout l = layout(e, h, type, 3 - type);
                const std::string mode = std::string(e ? "full" : "compact") +
                                         (h ? ", heights" : "") + ", input type " +
                                         std::to_string(type);
                auto frame = [&](int id) {
                    return dialogTemplate().find(id)->kind == ControlKind::GroupBox;
                };
                for (const auto& [a, ra] : l.rects) {
                    if (!l.visible.at(a)) {
                        continue;
                    }
                    EXPECT_TRUE(inside(ra, l.client)) << "control " << a << ", " << mode;
                    for (const auto& [b, rb] : l.rects) {
                        if (b <= a || !l.visible.at(b) || !overlap(ra, rb)) {
                            continue;
                        }
                        if (frame(a) != frame(b)) {
                            const bool aFrame = frame(a);
                            EXPECT_TRUE(inside(aFrame ? rb : ra, aFrame ? ra : rb))
                                << "controls " << a << " and " << b << ", " << mode;
                        } else {
                            ADD_FAILURE()
                                << "controls " << a << " and " << b << " overlap, " << mode;
                        }
                    }
                }
            }
        }
    }
}

// Only the rows from the DM rows down move; above them everything but the compute button
// keeps its template place in every layout, and the frames keep their top, left and width.
TEST_F(MainWindowLayoutTest, RowsAboveTheDmRowsNeverMove) {
    for (bool e : {true, false}) {
        for (bool h : {true, false}) {
            const Layout l = layout(e, h);
            for (const ControlTemplate& c : dialogTemplate().controls) {
                if (c.id == IDC_STATIC || c.id == IDOK || c.rect.y >= templateTop(kInDmLatDeg)) {
                    continue;
                }
                const Rect expected = templatePixels(c.rect);
                if (c.kind == ControlKind::GroupBox) {
                    EXPECT_EQ(l[c.id].x, expected.x);
                    EXPECT_EQ(l[c.id].y, expected.y);
                    EXPECT_EQ(l[c.id].width, expected.width);
                } else {
                    expectSameRect(l[c.id], expected, c.id);
                }
            }
        }
    }
}

// Compact: the DD rows (and with them the height rows and the point buttons) and the DM rows
// move up as blocks, each to where the DMS latitude row stands: the labels exactly, the edits to
// within the pixel that rounding each edit's own units gives.
TEST_F(MainWindowLayoutTest, CompactRowsTakeThePlaceOfTheDmsRows) {
    for (bool h : {true, false}) {
        const Layout full = layout(true, h);
        const Layout compact = layout(false, h);
        auto rise = [&](int id) { return full[id].y - compact[id].y; };
        struct Block {
            int latitudeLabel;  // lands on the DMS latitude label
            int dmsLabel;
            std::vector<int> members;
        };
        const Block blocks[] = {
            {kInDdLatLabel,
             kInDmsLatLabel,
             {kInDdLonLabel, kInDdLat, kInDdLon, kInHeightTypeLabel, kInHeightType, kInHeightLabel,
              kInHeight, kInMetresLabel}},
            {kOutDdLatLabel,
             kOutDmsLatLabel,
             {kOutDdLonLabel, kOutDdLat, kOutDdLon, kOutHeightTypeLabel, kOutHeightType,
              kOutHeightLabel, kOutHeight, kOutMetresLabel, kShowInViewer, kSavePoint,
              kMaidenhead}},
            {kInDmLatLabel,
             kInDmsLatLabel,
             {kInDmLonLabel, kInDmLatDeg, kInDmLatMin, kInDmLonDeg, kInDmLonMin}},
            {kOutDmLatLabel,
             kOutDmsLatLabel,
             {kOutDmLonLabel, kOutDmLatDeg, kOutDmLatMin, kOutDmLonDeg, kOutDmLonMin}},
        };
        for (const Block& b : blocks) {
            EXPECT_EQ(compact[b.latitudeLabel].y, full[b.dmsLabel].y) << b.latitudeLabel;
            for (int id : b.members) {
                EXPECT_EQ(rise(id), rise(b.latitudeLabel)) << "control " << id;
                EXPECT_EQ(compact[id].x, full[id].x) << "control " << id;
                EXPECT_EQ(compact[id].height, full[id].height) << "control " << id;
            }
        }
        EXPECT_NEAR(compact[kInDdLat].y, full[kInDmsLatDeg].y, 1);
        EXPECT_NEAR(compact[kInDdLon].y, full[kInDmsLonDeg].y, 1);
        EXPECT_NEAR(compact[kInDmLatDeg].y, full[kInDmsLatDeg].y, 1);
        EXPECT_NEAR(compact[kOutDmLonDeg].y, full[kOutDmsLonDeg].y, 1);
    }
}

// Compact: the polyline band goes. The frames end where the DD rows' rise leaves them, the bottom
// row closes up under them with the same gap in both height modes, and the window shrinks by
// exactly as much as the bottom row rises.
TEST_F(MainWindowLayoutTest, CompactBottomRowClosesUpUnderTheFrames) {
    std::vector<int> gaps;
    for (bool h : {true, false}) {
        const Layout full = layout(true, h);
        const Layout compact = layout(false, h);
        const int ddRise = full[kInDdLatLabel].y - compact[kInDdLatLabel].y;
        EXPECT_EQ(full[kOutputGroup].height - compact[kOutputGroup].height, ddRise);
        EXPECT_EQ(compact[kInputGroup].height, compact[kOutputGroup].height);

        const int bottomRise = full[kConvertUnits].y - compact[kConvertUnits].y;
        for (int id : {kHemisphere, kEpoch, kZones, kKeepOnTop, kConvertFile, kMore, kAbout}) {
            EXPECT_EQ(full[id].y - compact[id].y, bottomRise) << "control " << id;
        }
        EXPECT_EQ(full.client.height - compact.client.height, bottomRise);
        EXPECT_EQ(compact.client.width, full.client.width);
        // The compute button rises by the band, not by the DD rows.
        EXPECT_EQ(full[IDOK].y - compact[IDOK].y, bottomRise - ddRise);

        const int gap = compact[kConvertUnits].y - bottom(compact[kOutputGroup]);
        EXPECT_GT(gap, 0);
        EXPECT_LT(gap, full[kPolylineGroup].height);
        gaps.push_back(gap);
    }
    EXPECT_EQ(gaps[0], gaps[1]);
}

// Without the height rows the window is shorter by exactly those two rows, nothing above them
// moves, and the frames, the polyline group and the bottom row rise by the rows and one unit more
// (to the pixel that rounding each control's own units gives).
TEST_F(MainWindowLayoutTest, HiddenHeightsShrinkTheWindowByTheirRows) {
    for (bool e : {true, false}) {
        const Layout shown = layout(e, true);
        const Layout hidden = layout(e, false);
        const int rows = shown[kInHeight].y - shown[kInDdLon].y;
        EXPECT_EQ(shown[kOutHeight].y - shown[kOutDdLon].y, rows);
        EXPECT_EQ(shown.client.height - hidden.client.height, rows);

        for (int id : {kInDdLat, kInDdLon, kOutDdLon, kMaidenhead, kInDmLonMin, IDOK, kCopy}) {
            expectSameRect(hidden[id], shown[id], id);
        }
        const int oneUnit = platform.viewOf(kDialogId)->unitsToPixelsY(1);
        const int frameRise = shown[kOutputGroup].height - hidden[kOutputGroup].height;
        EXPECT_NEAR(frameRise, rows + oneUnit, 1);
        for (int id : {kPolylineGroup, kAddPoint, kPolylineCount, kHemisphere, kConvertUnits,
                       kKeepOnTop, kAbout}) {
            EXPECT_NEAR(shown[id].y - hidden[id].y, rows + oneUnit, 1) << "control " << id;
        }
        // The frames still close below the DD rows.
        EXPECT_GT(bottom(hidden[kOutputGroup]), bottom(hidden[kOutDdLon]));
        EXPECT_GT(bottom(hidden[kInputGroup]), bottom(hidden[kInDdLon]));
    }
    // Full layout: the input frame, with nothing below it, keeps more of its height than the
    // output frame, which makes room for the polyline group.
    const Layout hidden = layout(true, false);
    EXPECT_GT(bottom(hidden[kInputGroup]), bottom(hidden[kOutputGroup]));
    EXPECT_LT(bottom(hidden[kInputGroup]), hidden[kHemisphere].y);
    EXPECT_GT(hidden[kPolylineGroup].y, bottom(hidden[kOutputGroup]));
}

}  // namespace
}  // namespace korimba
