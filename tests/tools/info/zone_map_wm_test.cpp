#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <functional>
#include <optional>

#include "platform/qt/qt_platform.h"
#include "support/qt_application.h"
#include "tools/info/zone_map_dlg.h"

// The "Datums and UTM zones" window on a real X server under a real window manager (openbox,
// started by tests/support/wm_session.sh): where the window stands is read from the X server,
// not from Qt, and the user moves it by its title bar with the mouse, as the window manager
// sees a person do it.

#include <ostream>

inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << "(" << p.x() << ", " << p.y() << ")";
}

namespace korimba {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

QString output(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// What the X server says of a window: whether it is shown, the place of its top-left corner on
// the screen, and the size of the window manager's frame around it (left, right, top, bottom).
struct XWindow {
    bool viewable = false;
    QPoint place;
    int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
    bool framed = false;
};

XWindow xWindow(WId id) {
    XWindow w;
    const QString hex = "0x" + QString::number(id, 16);
    const QString info = output("xwininfo", {"-id", hex});
    w.viewable = info.contains("Map State: IsViewable");
    const auto number = [&info](const char* field) {
        const QRegularExpression re(QString(field) + R"(:\s*(-?\d+))");
        return re.match(info).captured(1).toInt();
    };
    w.place = {number("Absolute upper-left X"), number("Absolute upper-left Y")};
    const QString extents = output("xprop", {"-id", hex, "_NET_FRAME_EXTENTS"});
    const QRegularExpression four(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
    const QRegularExpressionMatch m = four.match(extents);
    if (m.hasMatch()) {
        w.framed = true;
        w.frameLeft = m.captured(1).toInt();
        w.frameRight = m.captured(2).toInt();
        w.frameTop = m.captured(3).toInt();
        w.frameBottom = m.captured(4).toInt();
    }
    return w;
}

// Runs the event loop until the condition holds, at most some seconds; false when it never did.
bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 250; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition()) {
            return true;
        }
        QThread::msleep(20);
    }
    return false;
}

// The window's place once the window manager has framed it and no move is under way: the same
// place seen twice in a row with events handled in between.
std::optional<QPoint> settledPlace(WId id) {
    std::optional<QPoint> last;
    int same = 0;
    const bool settled = waitFor([&] {
        const XWindow w = xWindow(id);
        if (!w.viewable || !w.framed) {
            last.reset();
            return false;
        }
        same = last && *last == w.place ? same + 1 : 0;
        last = w.place;
        return same >= 3;
    });
    return settled ? last : std::nullopt;
}

// Drags the window by the middle of its title bar, as a person does with the mouse.
void dragByTitleBar(WId id, QPoint by) {
    const XWindow w = xWindow(id);
    const int x = w.place.x() + 60;
    const int y = w.place.y() - w.frameTop / 2;
    QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(x), QString::number(y),
                                  "mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        QProcess::execute("xdotool", {"mousemove", "--sync", QString::number(x + by.x() * step / 4),
                                      QString::number(y + by.y() * step / 4)});
        QApplication::processEvents();
    }
    QProcess::execute("xdotool", {"mouseup", "1"});
}

class ZonesWindowUnderAWindowManager : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != "xcb") {
            GTEST_SKIP() << "needs an X display with a window manager (run through wm_session.sh)";
        }
        for (const char* tool : {"xdotool", "xwininfo", "xprop"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                GTEST_SKIP() << tool << " is missing (Debian packages xdotool and x11-utils)";
            }
        }
    }

    // Runs the steps while a modal window runs, as the main window does when "i" shows the
    // zones window: the zones window is then built and owned by it, as in the program.
    void whileAModalWindowRuns(const std::function<void(CShowZoneMap&, WId)>& steps) {
        QtPlatform platform;
        CShowZoneMap zones(platform);
        DialogTemplate t;
        t.id = 900;
        t.caption = "Owner";
        t.width = 200;
        t.height = 100;
        Dialog owner(platform, t);
        QTimer::singleShot(0, [&] {
            zones.showModeless();
            QWidget* window = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->objectName() == "dialog" + QString::number(zonemap::kDialogId))
                    window = top;
            }
            if (window == nullptr) {
                ADD_FAILURE() << "no zones window";
            } else {
                steps(zones, window->winId());
            }
            zones.hideModeless();
            owner.endDialog(IDCANCEL);
        });
        owner.doModal();
    }
};

// Hidden by OK and shown again, the window comes back where the window manager put it.
TEST_F(ZonesWindowUnderAWindowManager, KeepsItsPlaceBetweenShowings) {
    whileAModalWindowRuns([](CShowZoneMap& zones, WId id) {
        const std::optional<QPoint> first = settledPlace(id);
        ASSERT_TRUE(first) << "the window was never shown framed";
        for (int showing = 0; showing < 2; ++showing) {
            zones.onCommand(IDOK, ControlEvent::Clicked);
            ASSERT_TRUE(waitFor([id] { return !xWindow(id).viewable; }));
            zones.showModeless();
            const std::optional<QPoint> again = settledPlace(id);
            ASSERT_TRUE(again);
            EXPECT_EQ(*again, *first) << "showing " << showing;
        }
    });
}

// Moved by the user, hidden and shown again (by "i" while it is hidden or after OK), the window
// comes back where the user left it, not where the window manager first put it.
TEST_F(ZonesWindowUnderAWindowManager, KeepsThePlaceTheUserMovedItTo) {
    whileAModalWindowRuns([](CShowZoneMap& zones, WId id) {
        const std::optional<QPoint> first = settledPlace(id);
        ASSERT_TRUE(first) << "the window was never shown framed";
        dragByTitleBar(id, {-83, 61});
        const std::optional<QPoint> moved = settledPlace(id);
        ASSERT_TRUE(moved);
        ASSERT_NE(*moved, *first) << "the drag did not move the window";
        for (int showing = 0; showing < 2; ++showing) {
            zones.onCommand(IDOK, ControlEvent::Clicked);
            ASSERT_TRUE(waitFor([id] { return !xWindow(id).viewable; }));
            zones.showModeless();
            const std::optional<QPoint> again = settledPlace(id);
            ASSERT_TRUE(again);
            EXPECT_EQ(*again, *moved) << "showing " << showing;
        }
    });
}

}  // namespace
}  // namespace korimba
