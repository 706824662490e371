// korimba: the desktop converter, one modal main window.
#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <new>
#include <utility>

#include "conversion/session.h"
#include "main_window/korimba_dlg.h"
#include "platform/program_folder.h"
#include "platform/qt/qsettings_store.h"
#include "platform/qt/qt_platform.h"

namespace {

// A termination request (SIGTERM, SIGINT, SIGHUP) closes the window as its close box would,
// through a socket pair, since nothing else may run inside a signal handler.
int signalSockets[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalSockets[0], &byte, 1);
}

int runWindow(int argc, char** argv) {
    QApplication application(argc, argv);
    korimba::QtPlatform platform;
    korimba::UserSettingsStore settings;
    settings.setWriteFailureHandler([&platform, &settings] {
        platform.messageBox("Korimba cannot write its settings to " + settings.location() +
                                ". The choices made now will not be kept for the next start.",
                            "Korimba", korimba::MessageButtons::Ok, korimba::MessageIcon::Warning);
    });
    // Grid and geoid files beside the program, then in the user's and the system's data folders,
    // for the life of the window. A geoid file that is missing or damaged is told at each
    // conversion that needs it; a grid shift that cannot be made falls back to the formulas
    // silently (the route tooltip says which file was wanted).
    korimba::SessionSetup files;
    files.folders = korimba::gridFileFolders(korimba::programFolder());
    files.gridShifts = true;
    files.telling = korimba::Telling::EachTime;
    korimba::Session session(std::move(files), [&platform](const std::string& text) {
        platform.messageBox(text, "Korimba", korimba::MessageButtons::Ok,
                            korimba::MessageIcon::Warning);
    });
    korimba::CKorimbaDlg window(platform, settings, session.geoid(), session.shifter());

    std::unique_ptr<QSocketNotifier> notifier;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) == 0) {
        notifier = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, [&window] {
            char byte;
            [[maybe_unused]] const ssize_t n = ::read(signalSockets[1], &byte, 1);
            window.onClose();
        });
        for (int s : {SIGTERM, SIGINT, SIGHUP}) {
            std::signal(s, onSignal);
        }
    }
    window.doModal();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return runWindow(argc, argv);
    } catch (const std::bad_alloc&) {
        // Too little memory is left for a message box.
        std::fputs("korimba: out of memory\n", stderr);
        return 1;
    }
}
