// korimba: the desktop converter, one modal main window.
#include <QApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "conversion/session.h"
#include "fileconv/gis_files.h"
#include "grids/proj_grid_shift.h"
#include "korimba_version.h"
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

constexpr const char* kUsage =
    "usage: korimba [Qt options]\n"
    "       korimba --help | --version\n"
    "Opens the Korimba window, which converts coordinates between the datums of Australia and\n"
    "New Zealand and WGS84. Qt's standard options, such as -platform, are accepted.\n"
    "For scripts: korimba-convert and korimba-mapsheets.\n";

// --help and --version are answered before QApplication is made, since QApplication ends the
// program when it finds no display; the exit status is 0, or 1 when the answer could not be
// written. Nothing when neither is asked for.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* text = nullptr;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            text = kUsage;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            text = "korimba " KORIMBA_VERSION "\n";
        }
        if (text != nullptr) {
            const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
            if (!written) {
                std::fprintf(stderr, "korimba: cannot write to standard output: %s\n",
                             std::strerror(errno));
            }
            return written ? 0 : 1;
        }
    }
    return std::nullopt;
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
    // A file conversion's further threads each shift through a PROJ context of their own, on
    // the same grid files, looked for once for the file.
    window.setShifterFactory([&session]() -> std::unique_ptr<korimba::GridShifter> {
        return std::make_unique<korimba::ProjGridShifter>(session.folders(),
                                                          korimba::GridFileSearch::OncePerRun);
    });
    window.setGisFiles([] { return korimba::gisFilesOfModule(korimba::programFolder()); });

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
    if (const std::optional<int> answered = answerWithoutWindow(argc, argv)) {
        return *answered;
    }
    try {
        return runWindow(argc, argv);
    } catch (const std::bad_alloc&) {
        // Too little memory is left for a message box.
        std::fputs("korimba: out of memory\n", stderr);
        return 1;
    }
}
