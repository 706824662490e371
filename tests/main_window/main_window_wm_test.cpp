#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/qt/qt_platform.h"
#include "support/qt_application.h"

// The main window on a real X server under a real window manager (openbox, started by
// tests/support/wm_session.sh), with "Keep on top" ticked: every modal dialog, message box and
// file dialog it opens must stand above it, as the window manager stacks them
// (_NET_CLIENT_LIST_STACKING), transient for it (WM_TRANSIENT_FOR); and the frames offer only
// what the windows can do (_NET_WM_ALLOWED_ACTIONS).

namespace korimba {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

QString output(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString hex(WId id) {
    return "0x" + QString::number(id, 16);
}

// The window ids of a WINDOW property ("... window id # 0x400007, 0x600003").
std::vector<WId> windowIds(const QString& text) {
    std::vector<WId> ids;
    const QRegularExpression re(R"(0x[0-9a-fA-F]+)");
    for (auto it = re.globalMatch(text); it.hasNext();) {
        ids.push_back(it.next().captured(0).toULongLong(nullptr, 16));
    }
    return ids;
}

// Bottom to top, as the window manager stacks its clients.
std::vector<WId> stacking() {
    return windowIds(output("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"}));
}

QString property(WId id, const char* name) {
    return output("xprop", {"-id", hex(id), name});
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

int stackIndex(WId id) {
    const std::vector<WId> s = stacking();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == id)
            return static_cast<int>(i);
    }
    return -1;
}

// What the window manager made of one dialog of the main window.
struct Seen {
    bool managed = false;  // the dialog is in the stacking list
    bool above = false;    // ... above the main window
    std::vector<WId> transientFor;
    QString allowedActions;
    unsigned motifFunctions = 0;
};

// The functions the Motif hints offer (bit 0: all; 1 resize, 2 move, 3 minimise, 4 maximise,
// 5 close), which the window managers that honour the hints turn into frame buttons.
constexpr unsigned kMotifFunctionsFlag = 1;
constexpr unsigned kMotifMinimize = 8;
constexpr unsigned kMotifMaximize = 16;
constexpr unsigned kMotifClose = 32;
unsigned motifFunctions(WId id) {
    const QString text = property(id, "_MOTIF_WM_HINTS");
    const QRegularExpression re(R"((0x[0-9a-fA-F]+|\d+))");
    std::vector<unsigned> values;
    const int start = text.indexOf('=');
    for (auto it = re.globalMatch(text.mid(start + 1)); it.hasNext();) {
        values.push_back(it.next().captured(0).toUInt(nullptr, 0));
    }
    return values.size() >= 2 && (values[0] & kMotifFunctionsFlag) != 0 ? values[1] : ~0u;
}

// Inspects the modal window that opens next (a dialog, message box or file dialog) once the
// window manager has it, then closes it.
void inspectNextModal(WId mainWindow, Seen& seen) {
    QTimer::singleShot(0, [mainWindow, &seen] {
        QWidget* modal = nullptr;
        waitFor([&] {
            modal = QApplication::activeModalWidget();
            return modal != nullptr && modal->winId() != mainWindow && modal->isVisible() &&
                   stackIndex(modal->winId()) >= 0;
        });
        if (modal == nullptr || modal->winId() == mainWindow) {
            return;
        }
        const WId id = modal->winId();
        seen.managed = stackIndex(id) >= 0;
        // Stacking settles once the window is mapped and raised.
        waitFor([&] { return stackIndex(id) > stackIndex(mainWindow); });
        seen.above = stackIndex(id) > stackIndex(mainWindow);
        seen.transientFor = windowIds(property(id, "WM_TRANSIENT_FOR"));
        seen.allowedActions = property(id, "_NET_WM_ALLOWED_ACTIONS");
        seen.motifFunctions = motifFunctions(id);
        if (auto* d = qobject_cast<QDialog*>(modal)) {
            d->done(0);
        }
    });
}

TEST(MainWindowUnderAWindowManager, DialogsOfAWindowKeptOnTopStandAboveIt) {
    MemorySettingsStore store;
    store.setFlag(settings::kKeepOnTop, true);
    QtPlatform platform;
    GeoidGrids geoid(GridFolders{}, [](const std::string&) {});
    CKorimbaDlg window(platform, store, geoid, nullptr);
    window.setOfficialIndexPaths({});

    WId mainId = 0;
    QString mainState;
    QString mainActions;
    unsigned mainFunctions = 0;
    Seen preferences;
    Seen message;
    Seen fileDialog;
    QTimer::singleShot(0, [&] {
        QWidget* main = QApplication::activeModalWidget();
        ASSERT_NE(main, nullptr);
        mainId = main->winId();
        waitFor([&] {
            return stackIndex(mainId) >= 0 &&
                   property(mainId, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE");
        });
        mainState = property(mainId, "_NET_WM_STATE");
        mainActions = property(mainId, "_NET_WM_ALLOWED_ACTIONS");
        mainFunctions = motifFunctions(mainId);

        inspectNextModal(mainId, preferences);
        window.onCommand(mw::kPrefs, ControlEvent::Clicked);  // the Preferences dialog

        inspectNextModal(mainId, message);
        platform.messageBox("A message of the main window", "Korimba", MessageButtons::Ok,
                            MessageIcon::Warning);

        inspectNextModal(mainId, fileDialog);
        FileDialogRequest request;
        request.filter = "All files (*.*)|*.*||";
        platform.openFileName(request);

        window.endDialog(IDCANCEL);
    });
    window.doModal();

    ASSERT_NE(mainId, 0u);
    EXPECT_TRUE(mainState.contains("_NET_WM_STATE_ABOVE")) << mainState.toStdString();
    // The main window can be minimised, not maximised: its size is fixed.
    EXPECT_TRUE(mainActions.contains("_NET_WM_ACTION_MINIMIZE")) << mainActions.toStdString();
    EXPECT_FALSE(mainActions.contains("_NET_WM_ACTION_MAXIMIZE")) << mainActions.toStdString();
    EXPECT_EQ(mainFunctions & (kMotifMinimize | kMotifMaximize | kMotifClose),
              kMotifMinimize | kMotifClose);
    const std::pair<const char*, const Seen*> dialogs[] = {
        {"Preferences", &preferences}, {"message box", &message}, {"file dialog", &fileDialog}};
    for (const auto& [name, seen] : dialogs) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(seen->managed);
        EXPECT_TRUE(seen->above);
        EXPECT_EQ(seen->transientFor, std::vector<WId>{mainId});
    }
    // A fixed-size dialog can only be closed (and moved): the hints offer no minimise and no
    // maximise, and the window manager offers no maximise. (openbox keeps a minimise button on
    // dialogs whatever the hints say; window managers that honour the hints show none.)
    const QString& actions = preferences.allowedActions;
    EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE")) << actions.toStdString();
    EXPECT_FALSE(actions.contains("_NET_WM_ACTION_MAXIMIZE")) << actions.toStdString();
    EXPECT_EQ(preferences.motifFunctions & (kMotifMinimize | kMotifMaximize | kMotifClose),
              kMotifClose);
}

}  // namespace
}  // namespace korimba
