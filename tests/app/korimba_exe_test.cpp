#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "korimba_version.h"
#include "support/ntv2_writer.h"

namespace korimba {
namespace {

// Starts the real program, offscreen, with its settings in a temporary folder, and waits until
// it has written the state of its first run (its start-up is over then); -1 when it could not
// be started, and written says whether the state came within 30 seconds.
pid_t startAndWaitForItsSettings(const testing::TempFolder& config, bool& written) {
    const std::string settingsFile = config.file("Fernhollow/korimba.conf");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::execl(KORIMBA_PATH, KORIMBA_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    written = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid > 0 && !written && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(settingsFile);
        std::stringstream text;
        text << in.rdbuf();
        written = text.str().find("ToHeightType=0") != std::string::npos;
        if (!written)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return pid;
}

// The real program starts, writes the state of its first run, and closes cleanly when asked to
// terminate.
TEST(KorimbaExecutable, StartsWritesItsSettingsAndCloses) {
    testing::TempFolder config;
    const std::string settingsFile = config.file("Fernhollow/korimba.conf");
    bool written = false;
    const pid_t pid = startAndWaitForItsSettings(config, written);
    ASSERT_GE(pid, 0);
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(written) << "no settings written to " << settingsFile;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(settingsFile);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("FromXS=300000.000000"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("InputZone=56"), std::string::npos);
}

// PROJ (libproj and the libraries it needs) is loaded only for a grid shift, and GDAL only for a
// GIS file, not at start-up: the started window has neither mapped.
TEST(KorimbaExecutable, StartsWithoutLoadingProjOrGdal) {
    testing::TempFolder config;
    bool written = false;
    const pid_t pid = startAndWaitForItsSettings(config, written);
    ASSERT_GE(pid, 0);
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream maps;
    maps << in.rdbuf();
    ::kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(written) << "the window did not start";
    ASSERT_NE(maps.str().find("libQt6Widgets"), std::string::npos) << maps.str();
    EXPECT_EQ(maps.str().find("libproj"), std::string::npos) << maps.str();
    EXPECT_EQ(maps.str().find("libgdal"), std::string::npos) << maps.str();
    EXPECT_EQ(maps.str().find("korimba-gis.so"), std::string::npos) << maps.str();
}

// --version and --help answer without a display: no Qt platform is chosen and none can be
// found, where the window itself would abort. An answer that cannot be written fails, saying so.
// The environment is empty but for the sanitizers' options of a sanitizer build.
TEST(KorimbaExecutable, AnswersVersionAndHelpWithoutADisplay) {
    testing::TempFolder dir;
    std::string env = "env -i PATH=/usr/bin:/bin";
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) {
            env += std::string(" ") + name + "='" + value + "'";
        }
    }
    struct Case {
        const char* args;
        const char* begins;
    };
    for (const Case& c : {Case{"--version", "korimba " KORIMBA_VERSION "\n"},
                          Case{"--help", "usage: korimba [Qt options]\n"},
                          Case{"-platform xcb --version", "korimba " KORIMBA_VERSION "\n"}}) {
        SCOPED_TRACE(c.args);
        const std::string command = env + " HOME='" + dir.path() + "' '" + KORIMBA_PATH + "' " +
                                    c.args + " > '" + dir.file("out") + "' 2> '" +
                                    dir.file("err") + "'";
        const int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        std::ifstream out(dir.file("out")), err(dir.file("err"));
        std::stringstream o, e;
        o << out.rdbuf();
        e << err.rdbuf();
        EXPECT_EQ(o.str().rfind(c.begins, 0), 0u) << o.str();
        EXPECT_EQ(e.str(), "");
    }
    const std::string full = env + " '" + KORIMBA_PATH + "' --version > /dev/full 2> '" +
                             dir.file("err") + "'";
    const int raw = std::system(full.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    std::ifstream err(dir.file("err"));
    std::stringstream e;
    e << err.rdbuf();
    EXPECT_EQ(e.str(), "korimba: cannot write to standard output: No space left on device\n");
}

}  // namespace
}  // namespace korimba
