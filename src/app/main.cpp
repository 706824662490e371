// korimba: the desktop converter, one modal main window.
#include <QApplication>

#include "app/korimba_dlg.h"
#include "app/program_folder.h"
#include "app/settings.h"
#include "grids/geoid.h"
#include "grids/proj_grid_shift.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korimba::QtPlatform platform;
    korimba::UserSettingsStore settings;
    const std::string folder = korimba::programFolder();
    korimba::GeoidGrids geoid(folder, [&platform](const std::string& text) {
        platform.messageBox(text, "Korimba", korimba::MessageButtons::Ok,
                            korimba::MessageIcon::Warning);
    });
    korimba::ProjGridShifter gridShifter(folder);
    korimba::CKorimbaDlg window(platform, settings, geoid, &gridShifter);
    window.doModal();
    return 0;
}
