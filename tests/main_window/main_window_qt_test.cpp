#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QWidget>

#include <map>
#include <set>

#include "fileconv/dialog/convert_file_dlg.h"
#include "fileconv/dialog/enter_point_name_dlg.h"
#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "mapsheets/dialog/choose_map_dlg.h"
#include "mapsheets/dialog/find_map_sheet_dlg.h"
#include "mapsheets/dialog/grid_ref_dlg.h"
#include "platform/qt/qt_platform.h"
#include "support/ntv2_writer.h"
#include "support/qt_application.h"
#include "tools/ang/ang_settings_dlg.h"
#include "tools/ang/calc_datum_shift_params_dlg.h"
#include "tools/convergence/grid_convergence_dlg.h"
#include "tools/convergence/more_options_dlg.h"
#include "tools/convergence/point_scale_factor_dlg.h"
#include "tools/info/about_dlg.h"
#include "tools/info/zone_map_dlg.h"
#include "tools/maidenhead/maidenhead_locator_dlg.h"
#include "tools/preferences/epoch_dlg.h"
#include "tools/preferences/preferences_dlg.h"
#include "tools/units/convert_units_dlg.h"
#include "tools/utm_zone/zone_tool_dlg.h"

// The main window built by the Qt platform, offscreen: what a screen reader and a user's eyes
// meet, rather than what the dialog asked for.

namespace korimba {
namespace {

using namespace mw;

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

// The main window with its font scaled (1.5 is a screen of 144 dots per inch) and the height
// rows shown or not.
struct QtMainWindow {
    explicit QtMainWindow(double fontScale, bool heights = false) {
        if (heights)
            store.setFlag(settings::kShowHeightFields, true);
        platform.setFontScale(fontScale);
        window = std::make_unique<CKorimbaDlg>(platform, store, geoid, nullptr);
        window->create();
    }
    // A control of the main window itself (other windows, such as the hidden zones window,
    // have controls of the same numbers).
    QWidget* widget(int id) const {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != "dialog" + QString::number(kDialogId))
                continue;
            if (auto* w = top->findChild<QWidget*>(QString::number(id)))
                return w;
        }
        return nullptr;
    }
    testing::TempFolder folder;
    QtPlatform platform;
    MemorySettingsStore store;
    GeoidGrids geoid{GridFolders{folder.path()}, nullptr};
    std::unique_ptr<CKorimbaDlg> window;
};

std::string accessibleNameOf(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a == nullptr ? std::string() : a->text(QAccessible::Name).toStdString();
}

TEST(MainWindowQt, EveryControlHasAUniqueAccessibleName) {
    QtMainWindow m(1.0);
    const DialogTemplate& t = m.window->dialogTemplate();
    std::map<std::string, int> seen;
    for (const ControlTemplate& c : t.controls) {
        // Static texts are read as they stand and may repeat ("Latitude" in every panel).
        if (c.id == IDC_STATIC || c.kind == ControlKind::Label)
            continue;
        QWidget* w = m.widget(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        const std::string name = accessibleNameOf(w);
        EXPECT_FALSE(name.empty()) << "control " << c.id << " has no name";
        // A drop-down list's pop-up list is named after it.
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(accessibleNameOf(combo->view()), name + " entries") << c.id;
        }
        // The two ANG "s" buttons share their tooltip; one of them is shown at a time.
        if (c.id == kAngInput || c.id == kAngOutput)
            continue;
        const auto [it, fresh] = seen.emplace(name, c.id);
        EXPECT_TRUE(fresh) << "\"" << name << "\" names both " << it->second << " and " << c.id;
    }
    const std::pair<int, const char*> expected[] = {
        {kInputDatum, "Input datum"},
        {kOutHeightType, "Output height type"},
        {kZone, "Input zone"},
        {kZoneText, "Output zone"},
        {kInEastDigits, "Input easting grid reference"},
        {kInDmsLatSec, "Input latitude seconds"},
        {kInDmLonMin, "Input longitude DM minutes"},
        {kInDdLon, "Input longitude decimal degrees"},
        {kOutEasting, "Output easting"},
        {kOutDmsLatSec, "Output latitude seconds"},
        {kOutDdLat, "Output latitude decimal degrees"},
        {kOutHeight, "Output height"},
        {IDOK, "Compute output coordinates"},
        {kSavePoint, "Save location to Google Earth KML file"},
        {kSavePolyline, "Save the polyline as a KML file"},
        {kMaidenhead, "Convert current lat/lon to Maidenhead Locator System"},
        {kPrefs, "Preferences"},
        {kPolylineCount, "Polyline points"},
        {kHemisphere, "Hemisphere"},
        {kKeepOnTop, "Keep on top"},
        {kConvertFile, "Convert file"},
    };
    for (const auto& [id, name] : expected)
        EXPECT_EQ(accessibleNameOf(m.widget(id)), name) << id;
    // A text button's name follows its text.
    m.window->setText(kExpand, ">>");
    EXPECT_EQ(accessibleNameOf(m.widget(kExpand)), ">>");
}

// Every dialog of the program, as assistive tools meet it: each control that is not a static
// text has a name, and no two controls of one dialog share one.
TEST(DialogTemplatesQt, EveryControlOfEveryDialogHasAUniqueName) {
    const DialogTemplate templates[] = {
        korimbaDialogTemplate(),
        enterPointNameDialogTemplate(),
        maidenheadDialogTemplate(),
        zoneToolDialogTemplate(),
        convertUnitsDialogTemplate(),
        chooseDialogTemplate(),
        gridConvergenceDialogTemplate(),
        pointScaleFactorDialogTemplate(),
        angSettingsDialogTemplate(),
        shiftParametersDialogTemplate(),
        preferencesDialogTemplate(),
        epochDialogTemplate(),
        aboutDialogTemplate(),
        datumsAndZonesDialogTemplate(),
        chooseMapDialogTemplate(),
        findMapSheetDialogTemplate(),
        gridRefDialogTemplate(),
        convertFileDialogTemplate(CoordType::EastingNorthing),
        convertFileDialogTemplate(CoordType::DecimalDegrees),
    };
    QtPlatform platform;
    for (const DialogTemplate& t : templates) {
        SCOPED_TRACE(t.caption);
        Dialog dialog(platform, t);
        dialog.create();
        std::map<std::string, int> seen;
        for (const ControlTemplate& c : t.controls) {
            if (c.id == IDC_STATIC || c.kind == ControlKind::Label)
                continue;
            QWidget* w = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == "dialog" + QString::number(t.id))
                    w = top->findChild<QWidget*>(QString::number(c.id));
            }
            ASSERT_NE(w, nullptr) << c.id;
            const std::string name = accessibleNameOf(w);
            EXPECT_FALSE(name.empty()) << "control " << c.id << " has no name";
            if (t.id == mw::kDialogId && (c.id == kAngInput || c.id == kAngOutput))
                continue;  // the two ANG buttons share their tooltip; one is shown at a time
            const auto [it, fresh] = seen.emplace(name, c.id);
            EXPECT_TRUE(fresh) << "\"" << name << "\" names both " << it->second << " and " << c.id;
        }
    }
}

// Every control placed within a group's rectangle lies inside the group's frame, below its
// title, in every layout and at every font size.
TEST(MainWindowQt, ControlsLieInsideTheirGroupFrames) {
    for (double scale : {1.0, 1.5, 2.0}) {
        for (bool heights : {false, true}) {
            for (bool expanded : {true, false}) {
                SCOPED_TRACE(::testing::Message() << scale << " x font, heights " << heights
                                                  << ", expanded " << expanded);
                QtMainWindow m(scale, heights);
                if (!expanded)
                    m.window->onCommand(kExpand, ControlEvent::Clicked);
                const DialogTemplate& t = m.window->dialogTemplate();
                for (const ControlTemplate& g : t.controls) {
                    if (g.kind != ControlKind::GroupBox)
                        continue;
                    auto* group = qobject_cast<QGroupBox*>(m.widget(g.id));
                    ASSERT_NE(group, nullptr);
                    if (group->isHidden())
                        continue;
                    const QRect inside = group->contentsRect().translated(group->pos());
                    for (const ControlTemplate& c : t.controls) {
                        const Rect& a = c.rect;
                        const Rect& b = g.rect;
                        const bool placedInside = c.id != g.id && a.x >= b.x && a.y >= b.y &&
                                                  a.x + a.width <= b.x + b.width &&
                                                  a.y + a.height <= b.y + b.height;
                        QWidget* w = c.id == IDC_STATIC ? nullptr : m.widget(c.id);
                        if (!placedInside || w == nullptr || w->isHidden())
                            continue;
                        EXPECT_TRUE(inside.contains(w->geometry()))
                            << "control " << c.id << " at (" << w->geometry().x() << ", "
                            << w->geometry().y() << ") pokes out of group " << g.id
                            << " whose inside starts at y " << inside.y();
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace korimba
