#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/ntv2_writer.h"

namespace korimba {
namespace {

// The real program, offscreen, with its settings in a temporary folder: it starts, writes the
// state of its first run, and closes cleanly when asked to terminate.
TEST(KorimbaExecutable, StartsWritesItsSettingsAndCloses) {
    testing::TempFolder config;
    const std::string settingsFile = config.file("Fernhollow/korimba.conf");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ::execl(KORIMBA_PATH, KORIMBA_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool written = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!written && std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(settingsFile);
        std::stringstream text;
        text << in.rdbuf();
        written = text.str().find("ToHeightType=0") != std::string::npos;
        if (!written)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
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

}  // namespace
}  // namespace korimba
