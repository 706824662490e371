#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QString>

#include <sys/stat.h>

#include <fstream>
#include <memory>

#include "file_write_counter.h"
#include "grids/geoid.h"
#include "main_window/korimba_dlg.h"
#include "main_window/main_window_ids.h"
#include "platform/qt/qsettings_store.h"
#include "platform/scripted/scripted_platform.h"
#include "support/ntv2_writer.h"
#include "support/qt_application.h"

// The main window's start-up and commands on the program's own settings file: the start-up
// writes the file at most once (not at all when nothing changed), and every user action leaves
// its values on disk by the time the next one can begin.

namespace korimba {
namespace {

const auto* const kQt = ::testing::AddGlobalTestEnvironment(new testing::QtApplication);

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SettingsStartUp : public ::testing::Test {
  protected:
    SettingsStartUp() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(folder.path()));
        ::mkdir(folder.file("Fernhollow").c_str(), 0700);
        writes =
            std::make_unique<testing::FileWriteCounter>(folder.file("Fernhollow"), "korimba.conf");
    }
    // One run of the program up to the point where its event loop would start.
    void start() {
        store = std::make_unique<UserSettingsStore>("Fernhollow", "korimba");
        window = std::make_unique<CKorimbaDlg>(platform, *store, geoid, nullptr);
        window->setOfficialIndexPaths({});
        window->create();
        view = platform.viewOf(mw::kDialogId);
        ASSERT_NE(view, nullptr);
    }
    void exit() {
        window.reset();
        store.reset();
    }
    testing::TempFolder folder;
    ScriptedPlatform platform;
    GeoidGrids geoid{GridFolders{folder.path()}, nullptr};
    std::unique_ptr<testing::FileWriteCounter> writes;
    std::unique_ptr<UserSettingsStore> store;
    std::unique_ptr<CKorimbaDlg> window;
    ScriptedDialogView* view = nullptr;
};

TEST_F(SettingsStartUp, WritesTheFileOnceAtTheFirstStartAndNotAtTheNext) {
    ASSERT_TRUE(writes->ok());
    start();
    EXPECT_EQ(writes->take(), 0);  // the start-up's values wait for the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(writes->take(), 1);
    const std::string written = fileText(store->location());
    EXPECT_NE(written.find("FromXS=300000.000000"), std::string::npos) << written;
    EXPECT_NE(written.find("InputZone=56"), std::string::npos) << written;
    exit();
    EXPECT_EQ(writes->take(), 0);

    struct stat before {};
    ASSERT_EQ(::stat(folder.file("Fernhollow/korimba.conf").c_str(), &before), 0);
    start();  // the same values are restored and written back unchanged
    QCoreApplication::processEvents();
    exit();
    EXPECT_EQ(writes->take(), 0);
    struct stat after {};
    ASSERT_EQ(::stat(folder.file("Fernhollow/korimba.conf").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST_F(SettingsStartUp, AConversionIsOnDiskBeforeTheNextAction) {
    start();
    QCoreApplication::processEvents();
    writes->take();
    view->type(mw::kInEasting, "312345");
    view->key(DialogKey::Enter);
    QCoreApplication::processEvents();  // back in the event loop: the action has ended
    EXPECT_EQ(writes->take(), 1);
    EXPECT_NE(fileText(store->location()).find("FromXS=312345.000000"), std::string::npos)
        << fileText(store->location());
    view->key(DialogKey::Enter);  // the same conversion again changes nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(writes->take(), 0);
}

// A hand-edited file may hold any integer as the zone; the start-up takes it as stored (the
// field check refuses it at the next reading) and must compute with it without overflow.
TEST_F(SettingsStartUp, AZoneOfAnyIntegerStarts) {
    for (const char* zone : {"-2147483648", "2147483647"}) {
        {
            std::ofstream ini(folder.file("Fernhollow/korimba.conf"), std::ios::trunc);
            ini << "[Settings]\nInputZone=" << zone << "\nFromDatum=5\n";
        }
        start();
        EXPECT_FALSE(view->ended());
        exit();
    }
}

}  // namespace
}  // namespace korimba
