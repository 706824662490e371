#include <gtest/gtest.h>

#include <QSettings>
#include <QString>

#include <filesystem>

#include "platform/qt/qsettings_store.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

// A settings file that cannot be written (here a folder stands where the file belongs, which
// stops even a user who may write anywhere) is told once, at the first write that fails; the
// values set stay readable for the rest of the run.
TEST(UserSettingsStore, AnUnwritableFileIsToldOnceAtTheFirstFailedWrite) {
    testing::TempFolder dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(dir.path()));
    UserSettingsStore store("Fernhollow", "unwritable");
    std::filesystem::create_directories(store.location());
    int told = 0;
    store.setWriteFailureHandler([&told] { ++told; });
    store.setInt(settings::kInputZone, 55);
    store.flush();
    EXPECT_EQ(told, 1);
    store.setInt(settings::kInputZone, 54);
    store.flush();
    store.setText(settings::kFromXS, "1.000000");
    store.flush();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store.getInt(settings::kInputZone), 54);
}

}  // namespace
}  // namespace korimba
