#include "platform/qt/qsettings_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QWidget>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "file_write_counter.h"
#include "platform/program_folder.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

// The QSettings store in a temporary location: values survive a new store object (a restart),
// an application of another name starts from the defaults, and unreadable integers read as the
// default.
TEST(UserSettingsStore, PersistsPerApplicationName) {
    testing::TempFolder dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    {
        UserSettingsStore store("Fernhollow", "korimba");
        store.setInt(settings::kToDatum, 8);
        store.setNumber(settings::kFromYS, 6250000.5);
        EXPECT_NE(store.location().find(dir.path()), std::string::npos);
        EXPECT_NE(store.location().find("Fernhollow"), std::string::npos);
    }
    UserSettingsStore again("Fernhollow", "korimba");
    EXPECT_EQ(again.getInt(settings::kToDatum), 8);
    EXPECT_EQ(again.getText(settings::kFromYS), "6250000.500000");
    EXPECT_EQ(again.getInt(settings::kFromDatum), 2);
    UserSettingsStore other("Fernhollow", "renamed");
    EXPECT_EQ(other.getInt(settings::kToDatum), 2);
    again.setText("Settings", "InputZone", "not a number");
    EXPECT_EQ(again.getInt(settings::kInputZone), 56);
    // The file is an INI file with one group per section.
    std::ifstream ini(again.location());
    const std::string text((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Settings]"), std::string::npos);
    EXPECT_NE(text.find("ToDatum=8"), std::string::npos);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The values a recompute writes, set together: the file is written once, when control returns to
// the event loop; setting the values they already hold writes nothing; one changed value is one
// more write, on disk before the next user action.
TEST(UserSettingsStore, WritesChangedValuesOncePerReturnToTheEventLoop) {
    testing::TempFolder dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    ASSERT_EQ(::mkdir(dir.file("Fernhollow").c_str(), 0700), 0);
    testing::FileWriteCounter writes(dir.file("Fernhollow"), "batched.conf");
    ASSERT_TRUE(writes.ok());
    UserSettingsStore store("Fernhollow", "batched");
    const auto writeAll = [&store](int toDatum) {
        store.setInt(settings::kFromDatum, 2);
        store.setInt(settings::kToDatum, toDatum);
        store.setInt(settings::kFromCoordType, 0);
        store.setInt(settings::kToCoordType, 1);
        store.setNumber(settings::kFromXS, 300000);
        store.setNumber(settings::kFromYS, 6300000);
        store.setNumber(settings::kFromHeightS, 0);
        store.setInt(settings::kInputZone, 56);
        store.setInt(settings::kIsgSubZone, 1);
        store.setFlag(settings::kSouthernHemisphere, true);
        store.setFlag(settings::kKeepOnTop, false);
        store.setInt(settings::kFromHeightType, 0);
        store.setInt(settings::kToHeightType, 0);
    };
    writeAll(8);
    EXPECT_EQ(writes.take(), 0);  // not yet: the values wait for the end of the action
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.take(), 1);
    EXPECT_NE(fileText(store.location()).find("ToDatum=8"), std::string::npos);
    EXPECT_NE(fileText(store.location()).find("FromYS=6300000.000000"), std::string::npos);

    struct stat before {};
    ASSERT_EQ(::stat(store.location().c_str(), &before), 0);
    writeAll(8);
    QCoreApplication::processEvents();
    store.flush();
    EXPECT_EQ(writes.take(), 0);
    struct stat after {};
    ASSERT_EQ(::stat(store.location().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    writeAll(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(writes.take(), 1);
    EXPECT_NE(fileText(store.location()).find("ToDatum=3"), std::string::npos);
    EXPECT_EQ(store.getInt(settings::kToDatum), 3);
}

// Counts a window's paint passes and the settings file's writes made before each.
class PaintPasses : public QObject {
  public:
    explicit PaintPasses(testing::FileWriteCounter& writes) : writes_(writes) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::UpdateRequest) {
            ++passes;
            writtenBefore += writes_.take();
        }
        return false;
    }
    int passes = 0;
    int writtenBefore = 0;

  private:
    testing::FileWriteCounter& writes_;
};

// An action keeps its values and then shows its result, as a conversion does: the window is
// painted first, and the values are written after it, before the event loop waits for the next
// action, so that the user does not wait for the disk to see the result.
TEST(UserSettingsStore, WritesAfterTheWindowsArePainted) {
    testing::TempFolder dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    ASSERT_EQ(::mkdir(dir.file("Fernhollow").c_str(), 0700), 0);
    testing::FileWriteCounter writes(dir.file("Fernhollow"), "painted.conf");
    ASSERT_TRUE(writes.ok());
    UserSettingsStore store("Fernhollow", "painted");
    QWidget window;
    QLineEdit* output = new QLineEdit(&window);
    window.resize(200, 40);
    window.show();
    QCoreApplication::processEvents();
    PaintPasses watch(writes);
    window.installEventFilter(&watch);
    for (int action = 1; action <= 2; ++action) {
        store.setInt(settings::kToDatum, action);
        store.setNumber(settings::kFromXS, 300000 + action);
        output->setText(QString::number(action));
        QCoreApplication::processEvents();
        EXPECT_EQ(watch.passes, action);
        EXPECT_EQ(watch.writtenBefore, 0) << "action " << action;
        EXPECT_EQ(writes.take(), 1) << "action " << action;
    }
    EXPECT_NE(fileText(store.location()).find("ToDatum=2"), std::string::npos);
}

// flush() writes at once (the end of a command that cannot wait for the event loop), and a store
// destroyed with a change still waiting writes it then, as the program does at exit.
TEST(UserSettingsStore, FlushAndExitWriteWhatIsWaiting) {
    testing::TempFolder dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    ASSERT_EQ(::mkdir(dir.file("Fernhollow").c_str(), 0700), 0);
    testing::FileWriteCounter writes(dir.file("Fernhollow"), "exiting.conf");
    std::string location;
    {
        UserSettingsStore store("Fernhollow", "exiting");
        location = store.location();
        store.setText(settings::kAngDX, "1.500000");
        store.flush();
        EXPECT_EQ(writes.take(), 1);
        store.flush();  // nothing waits
        EXPECT_EQ(writes.take(), 0);
        store.setInt(settings::kAngZone, 5);
    }
    EXPECT_EQ(writes.take(), 1);
    QCoreApplication::processEvents();  // the queued flush of a destroyed store is dropped
    EXPECT_EQ(writes.take(), 0);
    EXPECT_NE(fileText(location).find("ANGZone=5"), std::string::npos);
    EXPECT_NE(fileText(location).find("DX=1.500000"), std::string::npos);
}

TEST(ProgramFolder, IsTheExecutablesFolderWithASeparator) {
    const std::string folder = programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(executablePath().rfind(folder, 0), 0u);
    EXPECT_EQ(executablePath().substr(folder.size()), programName());
    EXPECT_EQ(programName(), "platform_tests");
}

// The grid file folders: the program's, the user's data folder, each system data folder.
TEST(GridFileFolders, ProgramThenUserThenSystemDataFolders) {
    const char* names[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("XDG_DATA_DIRS", "/sys/one/:relative:/sys/two", 1);
    EXPECT_EQ(gridFileFolders("/opt/korimba/"),
              (std::vector<std::string>{"/opt/korimba/", "/data/home/korimba/", "/sys/one/korimba/",
                                        "/sys/two/korimba/"}));
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_DATA_DIRS");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(gridFileFolders(""),
              (std::vector<std::string>{"/home/someone/.local/share/korimba/",
                                        "/usr/local/share/korimba/", "/usr/share/korimba/"}));
    for (const auto& [n, v] : saved) {
        if (v)
            ::setenv(n.c_str(), v->c_str(), 1);
        else
            ::unsetenv(n.c_str());
    }
}

// The user's settings folder of an organisation: under $XDG_CONFIG_HOME when it is set, else
// under ~/.config, and none without either.
TEST(UserSettingsFolder, ConfigHomeThenHomeThenNone) {
    const char* names[] = {"XDG_CONFIG_HOME", "HOME"};
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        saved.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
    }
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(userSettingsFolder("Fernhollow"), "/tmp/cfg/Fernhollow/");
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg/", 1);
    EXPECT_EQ(userSettingsFolder("Fernhollow"), "/tmp/cfg/Fernhollow/");
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(userSettingsFolder("Fernhollow"), "/home/someone/.config/Fernhollow/");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(userSettingsFolder("Fernhollow"), "/home/someone/.config/Fernhollow/");
    ::unsetenv("HOME");
    EXPECT_EQ(userSettingsFolder("Fernhollow"), "");
    for (const auto& [n, v] : saved) {
        if (v)
            ::setenv(n.c_str(), v->c_str(), 1);
        else
            ::unsetenv(n.c_str());
    }
}

}  // namespace
}  // namespace korimba
