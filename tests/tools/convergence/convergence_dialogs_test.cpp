/*
 * Drives the grid convergence and point scale factor calculators as a user would, through the
 * launcher that opens them. A test first registers what happens when a dialog opens, then runs the
 * launcher; the whole exchange takes place inside that modal call, so records and messages are
 * checked after it returns. All dialogs of one test share one scripted platform, whose records and
 * messages add up until cleared. The last two tests open no dialog: they check how a number is cut
 * to whole metres, and the names and layout in the dialog templates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "platform/scripted/scripted_platform.h"
#include "tools/convergence/grid_convergence_dlg.h"
#include "tools/convergence/more_options_dlg.h"
#include "tools/convergence/point_scale_factor_dlg.h"
#include "tools/named_control.h"

namespace korimba {
namespace {

using G = CGridConvergenceDlg;
using P = CPointScaleFactorDlg;
using C = CMoreOptionsDlg;

// The degree sign in UTF-8. It is a std::string so that a plain literal can be joined to it with
// +.
const std::string kDeg = "\xC2\xB0";

// Each calculator is reached the way the user reaches it: through the launcher, opened with the
// main window's output position.
class ConvergenceFlow : public ::testing::Test {
  protected:
    // Runs the launcher and presses one of its buttons. The calculator opens inside doModal, so
    // its own onOpen handler must be registered before this call. An ASSERT that fails in a
    // handler leaves only that handler, not the test.
    void choose(int button, const OutputPosition& output) {
        platform.onOpen(C::kDialogId,
                        [button](ScriptedDialogView& v) { ASSERT_TRUE(v.click(button)); });
        CMoreOptionsDlg(platform, output).doModal();
    }
    // Keeps the order in which the messages were shown, so that one comparison checks both their
    // number and their wording.
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> out;
        for (const ShownMessage& m : platform.messages)
            out.push_back(m.text);
        return out;
    }
    struct Refusal {
        int field;
        const char* text;
        const char* message;
    };
    // Opens the calculator on Sydney, computes, then types each refused text: the standard
    // message under the calculator's caption, the focus on the field, the dialog still open and
    // no answer left beside the refused value.
    void expectRefusals(int button, int dialogId, int compute, const std::vector<int>& results,
                        const std::string& caption, const std::vector<Refusal>& cases) {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.text);
            // Drops the message of the case before, since each case must show exactly one.
            platform.messages.clear();
            // The handler captures the loop's case by reference, which holds because choose runs
            // the dialog within the same pass.
            platform.onOpen(dialogId, [&](ScriptedDialogView& v) {
                ASSERT_TRUE(v.click(compute));
                // An answer must be there first, or finding the results empty after the refusal
                // would prove nothing. This also means results must name at least one control.
                ASSERT_NE(v.text(results.front()), "");
                ASSERT_TRUE(v.type(c.field, c.text));
                ASSERT_TRUE(v.click(compute));
                EXPECT_EQ(v.focus(), c.field);
                EXPECT_FALSE(v.ended());
                for (int id : results)
                    EXPECT_EQ(v.text(id), "") << id;
                // The refusal keeps the dialog open, so the handler has to close it itself.
                v.closeBox();
            });
            choose(button, sydney);
            EXPECT_EQ(messageTexts(), std::vector<std::string>{c.message});
            EXPECT_EQ(platform.messages.at(0).caption, caption);
        }
    }
    ScriptedPlatform platform;
    // Easting, northing, latitude, longitude. The fractions of a metre are there to show that the
    // calculator cuts them off: 300000.9 appears as 300000.
    const OutputPosition sydney{300000.9, 6344936.4, -33.0, 152.0};
};

TEST_F(ConvergenceFlow, GridConvergenceOfTheOutputPosition) {
    platform.onOpen(G::kDialogId, [](ScriptedDialogView& v) {
        EXPECT_EQ(v.text(G::kLatitude), "-33.000000");
        EXPECT_EQ(v.text(G::kLongitude), "152.000000");
        EXPECT_EQ(v.text(G::kZone), "");
        ASSERT_TRUE(v.click(G::kCompute));
        // Zones are 6 degrees wide, counted from -180: (152 + 180) / 6 = 55.33, so the 56th zone,
        // with its central meridian at 56 * 6 - 183 = 153.
        EXPECT_EQ(v.text(G::kZone), "56");
        EXPECT_EQ(v.text(G::kCentralMeridian), "153" + kDeg);
        // The three texts show one angle: 0.54467794 degrees is 32.680676 minutes, and 0.680676 of
        // a minute is 40.8406 seconds. The sign has to stand before a zero degree, or it would be
        // lost.
        EXPECT_EQ(v.text(G::kDms), "-0" + kDeg + " 32' 40.8406\"");
        EXPECT_EQ(v.text(G::kDm), "-0" + kDeg + " 32.680676'");
        EXPECT_EQ(v.text(G::kDecimalDegrees), "-0.54467794");
        // Enter computes too, and the dialog stays open for the next position.
        ASSERT_TRUE(v.type(G::kLongitude, "180"));
        v.key(DialogKey::Enter);
        EXPECT_FALSE(v.ended());
        // Longitude 180 is the east edge of zone 60: (180 + 180) / 6 + 1 would give 61, a zone
        // that does not exist, so the last zone takes it.
        EXPECT_EQ(v.text(G::kZone), "60");
        EXPECT_EQ(v.text(G::kCentralMeridian), "177" + kDeg);
        v.key(DialogKey::Escape);
    });
    choose(C::kGridConvergence, sydney);
    ASSERT_EQ(platform.records(G::kDialogId).size(), 1u);
    EXPECT_TRUE(platform.lastRecord(G::kDialogId)->ended);
    // The launcher closed with the tool, and the other tool never opened.
    ASSERT_NE(platform.lastRecord(C::kDialogId), nullptr);
    EXPECT_TRUE(platform.lastRecord(C::kDialogId)->ended);
    EXPECT_TRUE(platform.records(P::kDialogId).empty());
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvergenceFlow, PointScaleFactorOfTheOutputEasting) {
    platform.onOpen(P::kDialogId, [](ScriptedDialogView& v) {
        EXPECT_EQ(v.text(P::kEasting), "300000");  // truncated, as whole metres
        EXPECT_EQ(v.text(P::kNorthing), "6344936");
        EXPECT_EQ(v.text(P::kHeight), "0");
        ASSERT_TRUE(v.type(P::kHeight, "1000"));
        ASSERT_TRUE(v.click(P::kCompute));
        EXPECT_FALSE(v.ended());  // Compute is the default button but does not close
        // The easting is 200000 m from the central meridian at 500000: 0.9996 + 1.23e-14 * 200000
        // * 200000 = 1.000092. The height of 1000 m lowers the elevation factor, the combined
        // factor is the product of the two, and the last field is its reciprocal.
        EXPECT_EQ(v.text(P::kGridScaleFactor), "1.00009200");
        EXPECT_EQ(v.text(P::kElevationFactor), "0.99984292");
        EXPECT_EQ(v.text(P::kCombinedScaleFactor), "0.99993491");
        EXPECT_EQ(v.text(P::kInverseCombined), "1.00006510");
        // The northing takes no part; Enter computes as well.
        ASSERT_TRUE(v.type(P::kNorthing, "1"));
        ASSERT_TRUE(v.type(P::kEasting, "500000"));
        ASSERT_TRUE(v.type(P::kHeight, "0"));
        v.key(DialogKey::Enter);
        EXPECT_FALSE(v.ended());
        // On the central meridian the growth term is zero, which leaves the bare 0.9996; at height
        // 0 its reciprocal is 1.00040016.
        EXPECT_EQ(v.text(P::kGridScaleFactor), "0.99960000");
        EXPECT_EQ(v.text(P::kInverseCombined), "1.00040016");
        v.key(DialogKey::Escape);
    });
    choose(C::kPointScaleFactor, sydney);
    ASSERT_NE(platform.lastRecord(P::kDialogId), nullptr);
    EXPECT_EQ(platform.lastRecord(P::kDialogId)->result, IDCANCEL);
    EXPECT_TRUE(platform.lastRecord(C::kDialogId)->ended);
    EXPECT_TRUE(platform.records(G::kDialogId).empty());
    EXPECT_TRUE(platform.messages.empty());
}

// The latitude, easting and height are read as the C library reads a number, the leading number
// of the text or 0: only a value that is not finite is refused. The longitude keeps its range
// and the northing, which takes no part, the standard number check.
TEST_F(ConvergenceFlow, GridConvergenceRefusesOnlyWhatIsNoAngle) {
    // 1e400 begins with a digit but is too large for a double and reads as infinity, so it is
    // refused together with the texts for infinity and NaN. A longitude out of range gets the
    // message that names the range.
    expectRefusals(C::kGridConvergence, G::kDialogId, G::kCompute,
                   {G::kZone, G::kCentralMeridian, G::kDms, G::kDm, G::kDecimalDegrees},
                   "Grid convergence",
                   {
                       {G::kLatitude, "1e400", "Enter a number."},
                       {G::kLatitude, "-inf", "Enter a number."},
                       {G::kLatitude, "nan", "Enter a number."},
                       {G::kLongitude, "180.5", "Enter a number between -180 and 180."},
                       {G::kLongitude, "", "Enter a number."},
                   });
}

TEST_F(ConvergenceFlow, PointScaleFactorRefusesOnlyWhatIsNotFinite) {
    expectRefusals(
        C::kPointScaleFactor, P::kDialogId, P::kCompute,
        {P::kGridScaleFactor, P::kElevationFactor, P::kCombinedScaleFactor, P::kInverseCombined},
        "Point scale factor",
        {
            {P::kHeight, "1e400", "Enter a number."},
            {P::kEasting, "inf", "Enter a number."},
            {P::kEasting, "-nan", "Enter a number."},
            {P::kNorthing, "north", "Enter a number."},
        });
}

// What the range checks used to refuse is computed: the leading number, no range.
TEST_F(ConvergenceFlow, LatitudeEastingAndHeightTakeTheirLeadingNumber) {
    platform.onOpen(G::kDialogId, [](ScriptedDialogView& v) {
        // With the longitude left at 152, one degree from the central meridian, the size of the
        // answer is about the sine of the latitude: 0.5447 at -33, and 0.9998 at -91, which is
        // past the pole and still computed. Text without a leading number counts as the equator
        // and gives zero.
        const std::pair<const char*, const char*> latitudes[] = {
            {"-33,5", "-0.54467794"},  // -33: a comma ends the number, whatever the locale
            {"-33 S", "-0.54467794"}, {"-91", "-0.99984773"},
            {"abc", "0.00000000"},    {"", "0.00000000"},
        };
        for (const auto& [typed, convergence] : latitudes) {
            ASSERT_TRUE(v.type(G::kLatitude, typed));
            ASSERT_TRUE(v.click(G::kCompute));
            EXPECT_EQ(v.text(G::kDecimalDegrees), convergence) << typed;
            // The zone depends on the longitude alone, so no latitude may change it.
            EXPECT_EQ(v.text(G::kZone), "56") << typed;
        }
        v.closeBox();
    });
    choose(C::kGridConvergence, sydney);
    platform.onOpen(P::kDialogId, [](ScriptedDialogView& v) {
        // Units after the number are ignored, not converted: "2 km" is 2 m, hence 0.99999969. An
        // easting of -5 is 500005 m from the central meridian, which adds 0.00307506 to 0.9996. A
        // negative height gives an elevation factor above 1.
        struct Case {
            const char* easting;
            const char* height;
            const char* grid;
            const char* elevation;
        } cases[] = {
            {"271866 mE", "0", "1.00024015", "1.00000000"},
            {"-5", "2 km", "1.00267506", "0.99999969"},
            {"1200000", "-200000", "1.00562700", "1.03243955"},
            {"", "abc", "1.00267500", "1.00000000"},
        };
        for (const Case& c : cases) {
            ASSERT_TRUE(v.type(P::kEasting, c.easting));
            ASSERT_TRUE(v.type(P::kHeight, c.height));
            ASSERT_TRUE(v.click(P::kCompute));
            EXPECT_EQ(v.text(P::kGridScaleFactor), c.grid) << c.easting;
            EXPECT_EQ(v.text(P::kElevationFactor), c.elevation) << c.height;
        }
        v.closeBox();
    });
    choose(C::kPointScaleFactor, sydney);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ConvergenceFlow, BeforeAnyConversionTheToolsGetZeros) {
    platform.onOpen(G::kDialogId, [](ScriptedDialogView& v) {
        EXPECT_EQ(v.text(G::kLatitude), "0.000000");
        EXPECT_EQ(v.text(G::kLongitude), "0.000000");
        v.closeBox();
    });
    // An empty position is what the launcher gets when nothing has been converted yet.
    choose(C::kGridConvergence, {});
    platform.onOpen(P::kDialogId, [](ScriptedDialogView& v) {
        EXPECT_EQ(v.text(P::kEasting), "0");
        EXPECT_EQ(v.text(P::kNorthing), "0");
        EXPECT_EQ(v.text(P::kHeight), "0");
        v.closeBox();
    });
    choose(C::kPointScaleFactor, {});
    // The checks above sit in handlers, so they would pass unseen if a calculator never opened;
    // these counts show that each one did, once.
    EXPECT_EQ(platform.records(G::kDialogId).size(), 1u);
    EXPECT_EQ(platform.records(P::kDialogId).size(), 1u);
}

TEST_F(ConvergenceFlow, LauncherCancelAndKeys) {
    // Cancel opens nothing.
    choose(IDCANCEL, sydney);
    EXPECT_EQ(platform.lastRecord(C::kDialogId)->result, IDCANCEL);
    // Enter presses the button with the focus: the first one when the launcher opens.
    platform.onOpen(C::kDialogId, [](ScriptedDialogView& v) { v.key(DialogKey::Enter); });
    platform.onOpen(G::kDialogId, [](ScriptedDialogView& v) { v.key(DialogKey::Escape); });
    CMoreOptionsDlg(platform, sydney).doModal();
    EXPECT_EQ(platform.records(G::kDialogId).size(), 1u);
    platform.onOpen(C::kDialogId, [](ScriptedDialogView& v) {
        // Moving the focus first shows that Enter follows it and is not tied to the first button.
        v.setFocus(C::kPointScaleFactor);
        v.key(DialogKey::Enter);
    });
    platform.onOpen(P::kDialogId, [](ScriptedDialogView& v) { v.key(DialogKey::Escape); });
    CMoreOptionsDlg(platform, sydney).doModal();
    EXPECT_EQ(platform.records(P::kDialogId).size(), 1u);
    // Escape closes the launcher alone.
    platform.onOpen(C::kDialogId, [](ScriptedDialogView& v) { v.key(DialogKey::Escape); });
    EXPECT_EQ(CMoreOptionsDlg(platform, sydney).doModal(), IDCANCEL);
    // The counts cover the whole test, so a 1 here means that Escape added no calculator to the
    // two opened before.
    EXPECT_EQ(platform.records(G::kDialogId).size(), 1u);
    EXPECT_EQ(platform.records(P::kDialogId).size(), 1u);
}

TEST(WholeNumberText, TruncatesTowardZeroAsAnIntegerShowsIt) {
    // 3e9 is beyond a 32-bit integer and must still come out whole. NaN and infinity have no
    // integer value and show 0, and -0.5 loses its sign along with its fraction.
    const std::pair<double, const char*> cases[] = {
        {300000.9, "300000"}, {-12.7, "-12"}, {-0.5, "0"},     {6344936.0, "6344936"},
        {3e9, "3000000000"},  {NAN, "0"},     {INFINITY, "0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(wholeNumberText(value), text) << value;
}

// Every control is named for assistive tools, uniquely, and lies inside its dialog.
TEST(ConvergenceTemplates, ControlsAreFoundByTheirNamesInsideTheirDialogs) {
    struct Expected {
        DialogTemplate t;
        const char* caption;
        std::map<int, std::string> names;
    };
    const Expected dialogs[] = {
        {chooseDialogTemplate(),
         "Choose...",
         {{C::kGridConvergence, "Grid convergence"},
          {C::kPointScaleFactor, "Point scale factor"},
          {IDCANCEL, "Cancel"}}},
        {gridConvergenceDialogTemplate(),
         "Grid convergence",
         {{G::kLatitude, "Latitude (-ve for south)"},
          {G::kLongitude, "Longitude (-ve for west)"},
          {G::kCompute, "Compute"},
          {G::kZone, "Zone"},
          {G::kCentralMeridian, "Central meridian"},
          {G::kDms, "Grid convergence (DMS)"},
          {G::kDm, "Grid convergence (DM)"},
          {G::kDecimalDegrees, "Grid convergence (Dec Deg)"}}},
        {pointScaleFactorDialogTemplate(),
         "Point scale factor",
         {{P::kEasting, "Easting"},
          {P::kNorthing, "Northing"},
          {P::kHeight, "Height"},
          {P::kCompute, "Compute"},
          {P::kGridScaleFactor, "Grid Scale Factor"},
          {P::kElevationFactor, "Elevation factor"},
          {P::kCombinedScaleFactor, "Combined Scale Factor"},
          {P::kInverseCombined, "1 / (Combined Scale Factor)"}}},
    };
    for (const Expected& e : dialogs) {
        SCOPED_TRACE(e.caption);
        std::map<int, std::string> names;
        // Counts by index because accessibleName takes the control's position in the template.
        for (std::size_t i = 0; i < e.t.controls.size(); ++i) {
            const ControlTemplate& c = e.t.controls[i];
            EXPECT_GE(c.rect.x, 0);
            EXPECT_GE(c.rect.y, 0);
            EXPECT_LE(c.rect.x + c.rect.width, e.t.width) << c.text;
            EXPECT_LE(c.rect.y + c.rect.height, e.t.height) << c.text;
            // Labels are left out: they serve to name the fields and are not expected in the table
            // above.
            if (c.kind != ControlKind::Label)
                names[c.id] = accessibleName(e.t, i);
        }
        // Each control is found by its name, and nothing else is named alike.
        for (const auto& [id, name] : e.names) {
            EXPECT_EQ(testing::namedControl(e.t, name), id) << name;
        }
        // Every expected name was found above, so equal counts mean that the template holds no
        // control id missing from the table. A new control needs its entry there.
        EXPECT_EQ(names.size(), e.names.size());
    }
    // Each unit stands on its field's row, just right of it.
    const DialogTemplate p = pointScaleFactorDialogTemplate();
    const std::pair<int, const char*> units[] = {
        {P::kEasting, "mE"}, {P::kNorthing, "mN"}, {P::kHeight, "m"}};
    for (const auto& [field, unit] : units) {
        SCOPED_TRACE(unit);
        const Rect f = p.find(field)->rect;
        // The whole text is compared, so "m" does not match "mE". The capture makes a copy under
        // the same name because C++17 does not let a lambda capture a structured binding directly.
        const auto label = std::find_if(p.controls.begin(), p.controls.end(),
                                        [unit = unit](const ControlTemplate& c) {
                                            return c.kind == ControlKind::Label && c.text == unit;
                                        });
        ASSERT_NE(label, p.controls.end());
        const Rect u = label->rect;
        EXPECT_GE(u.x, f.x + f.width);
        EXPECT_LE(u.x, f.x + f.width + 8);
        // Compares the middles, as a label is lower than its field: a field at y 20 with height 14
        // and a label at y 22 with height 8 have middles 27 and 26, which passes.
        EXPECT_LE(std::abs((u.y + u.height / 2) - (f.y + f.height / 2)), 2);
    }
}

}  // namespace
}  // namespace korimba
