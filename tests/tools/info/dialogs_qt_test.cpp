#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <map>
#include <memory>

#include "platform/qt/qt_platform.h"
#include "support/qt_application.h"
#include "tools/ang/ang_settings_dlg.h"
#include "tools/ang/calc_datum_shift_params_dlg.h"
#include "tools/info/about_dlg.h"
#include "tools/info/zone_map_dlg.h"
#include "tools/preferences/epoch_dlg.h"
#include "tools/preferences/preferences_dlg.h"

// The Preferences, epoch, About, "Datums and UTM zones" and ANG dialogs built by the Qt platform,
// offscreen: what the user's eyes and a screen reader meet.

namespace korimba {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

QDialog* windowOf(int dialogId) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "dialog" + QString::number(dialogId))
            return qobject_cast<QDialog*>(top);
    }
    return nullptr;
}

// Each dialog as its class builds it.
std::unique_ptr<Dialog> makeDialog(Platform& platform, int id) {
    switch (id) {
        case prefs::kDialogId:
            return std::make_unique<CPreferencesDlg>(platform, Preferences{});
        case epoch::kDialogId:
            return std::make_unique<CEpochDlg>(platform, EpochChoice{});
        case about::kDialogId:
            return std::make_unique<CAboutDlg>(platform);
        case CANGSettingsDlg::kDialogId:
            return std::make_unique<CANGSettingsDlg>(platform, AngSettings{});
        case CCalcDatumShiftParamsDlg::kDialogId:
            return std::make_unique<CCalcDatumShiftParamsDlg>(platform);
        default:
            return std::make_unique<CShowZoneMap>(platform);
    }
}

const int kDialogs[] = {prefs::kDialogId,           epoch::kDialogId,
                        about::kDialogId,           zonemap::kDialogId,
                        CANGSettingsDlg::kDialogId, CCalcDatumShiftParamsDlg::kDialogId};

// Every text is whole inside its box and every box inside the window, at the standard font and
// at one and a half times it (a screen of 144 dots per inch).
TEST(ToolDialogsQt, TextsFitTheirControls) {
    for (double scale : {1.0, 1.5}) {
        for (int id : kDialogs) {
            SCOPED_TRACE(::testing::Message() << "dialog " << id << " at " << scale << " x font");
            QtPlatform platform;
            platform.setFontScale(scale);
            std::unique_ptr<Dialog> dialog = makeDialog(platform, id);
            dialog->create();
            QDialog* window = windowOf(id);
            ASSERT_NE(window, nullptr);
            for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QRect g = w->geometry();
                EXPECT_TRUE(window->rect().contains(g))
                    << w->metaObject()->className() << " " << w->objectName().toStdString();
                if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) {
                    // The height the label's own layout needs at its width; a label that does
                    // not wrap needs its whole line.
                    const int needed = label->wordWrap() ? label->heightForWidth(g.width())
                                                         : label->sizeHint().height();
                    EXPECT_LE(needed, g.height()) << label->text().toStdString();
                    if (!label->wordWrap()) {
                        EXPECT_LE(label->sizeHint().width(), g.width())
                            << label->text().toStdString();
                    }
                } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
                    EXPECT_LE(box->sizeHint().width(), g.width()) << box->text().toStdString();
                } else if (auto* button = qobject_cast<QPushButton*>(w)) {
                    const int text = button->fontMetrics().horizontalAdvance(button->text());
                    EXPECT_LE(text + button->fontMetrics().averageCharWidth(), g.width())
                        << button->text().toStdString();
                }
            }
        }
    }
}

TEST(ToolDialogsQt, EveryControlHasAUniqueAccessibleName) {
    for (int id : kDialogs) {
        SCOPED_TRACE(id);
        QtPlatform platform;
        std::unique_ptr<Dialog> dialog = makeDialog(platform, id);
        dialog->create();
        std::map<std::string, int> seen;
        for (QWidget* w : windowOf(id)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            ASSERT_NE(a, nullptr);
            const std::string name = a->text(QAccessible::Name).toStdString();
            EXPECT_FALSE(name.empty()) << w->metaObject()->className();
            // A static text shares its name with the field it names; pictures have their own.
            auto* label = qobject_cast<QLabel*>(w);
            if (label == nullptr || label->text().isEmpty()) {
                EXPECT_EQ(++seen[name], 1) << "\"" << name << "\" names two controls";
            }
        }
    }
}

// The map is our drawing from the resources, scaled to the picture's box with its shape kept.
TEST(ToolDialogsQt, TheZoneMapIsDrawnInItsPicture) {
    for (double scale : {1.0, 1.5}) {
        QtPlatform platform;
        platform.setFontScale(scale);
        CShowZoneMap window(platform);
        window.create();
        auto* picture =
            windowOf(zonemap::kDialogId)->findChild<QLabel*>(QString::number(zonemap::kMap));
        ASSERT_NE(picture, nullptr);
        const QPixmap pixmap = picture->pixmap();
        ASSERT_FALSE(pixmap.isNull());
        const QSize box = picture->size();
        const QSize drawn = pixmap.deviceIndependentSize().toSize();
        EXPECT_TRUE(drawn.width() == box.width() || drawn.height() == box.height())
            << drawn.width() << "x" << drawn.height() << " in " << box.width() << "x"
            << box.height();
        EXPECT_LE(drawn.width(), box.width());
        EXPECT_LE(drawn.height(), box.height());
        EXPECT_NEAR(double(drawn.width()) / drawn.height(), 508.0 / 403.0, 0.02);
    }
}

// The frame around the map is drawn, and the whole map lies inside it.
TEST(ToolDialogsQt, TheZoneMapStandsInItsFrame) {
    QtPlatform platform;
    CShowZoneMap window(platform);
    window.create();
    QDialog* w = windowOf(zonemap::kDialogId);
    auto* frame = w->findChild<QFrame*>(QString::number(zonemap::kMapFrame));
    auto* picture = w->findChild<QLabel*>(QString::number(zonemap::kMap));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(frame->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(frame->geometry().contains(picture->geometry()));
}

// Qt tells a window when a modal window blocks it; a blocked window takes no clicks.
class BlockWatch : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
    bool blocked = false;
};

// The main window runs modally; the zones window it builds and shows at the first "i" must
// still take the user's clicks (its OK button, its close box) and keep its place when hidden and
// shown again.
TEST(ToolDialogsQt, TheZonesWindowStaysUsableBesideAModalWindow) {
    QtPlatform platform;
    CShowZoneMap zones(platform);
    CEpochDlg owner(platform, EpochChoice{});  // stands for the modal main window
    QDialog* zonesWindow = nullptr;
    BlockWatch watch;
    bool blockedWhileShown = true;
    QPoint placeBefore, placeAfter;
    QTimer::singleShot(0, [&] {
        zones.create();  // built while the main window's modal loop runs, as at the first "i"
        zonesWindow = windowOf(zonemap::kDialogId);
        if (zonesWindow == nullptr) {
            ADD_FAILURE() << "no zones window";
            owner.endDialog(IDCANCEL);
            return;
        }
        EXPECT_FALSE(zonesWindow->isVisible());
        zonesWindow->installEventFilter(&watch);
        zones.showModeless();
        zones.showModeless();
        QApplication::processEvents();
        blockedWhileShown = watch.blocked;
        zonesWindow->move(40, 50);
        placeBefore = zonesWindow->pos();
        zones.onCommand(IDOK, ControlEvent::Clicked);
        EXPECT_FALSE(zonesWindow->isVisible());
        zones.showModeless();
        placeAfter = zonesWindow->pos();
        owner.endDialog(IDCANCEL);
    });
    owner.doModal();
    ASSERT_NE(zonesWindow, nullptr);
    EXPECT_FALSE(blockedWhileShown);
    EXPECT_EQ(placeAfter, placeBefore);
    EXPECT_TRUE(zonesWindow->isVisible());
    zones.hideModeless();
}

}  // namespace
}  // namespace korimba
