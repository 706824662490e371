// Start to painted: the time from starting a window program (fork and exec) to its first picture
// on the X server, for Korimba and for the plain Qt dialog of baseline_dialog.cpp, interleaved run
// by run. The programs run with paint_probe preloaded, which tells the moment of the first
// picture; each is then ended with SIGTERM. Every program gets its own per-user settings folder
// (XDG_CONFIG_HOME), kept from run to run as a returning user's is; the first run of each only
// warms the caches and is not counted.
//
//     window-start-bench <runs> <probe.so> <program>... <baseline>
//
// Needs an X display (DISPLAY) and QT_QPA_PLATFORM=xcb; see window_bench.sh.
#include <signal.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

long long nowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// One start of a program; the milliseconds to its first picture, or a negative number when it
// painted nothing within ten seconds.
double startToPainted(const std::string& program, const std::string& probe,
                      const std::string& configFolder) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return -1;
    }
    const long long start = nowNs();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        ::setenv("LD_PRELOAD", probe.c_str(), 1);
        ::setenv("KORIMBA_PAINT_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string text;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fds[0], &set);
    timeval wait{10, 0};
    if (::select(fds[0] + 1, &set, nullptr, nullptr, &wait) > 0) {
        char buffer[64];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer - 1);
        if (n > 0) {
            text.assign(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fds[0]);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (text.empty()) {
        return -1;
    }
    return static_cast<double>(std::atoll(text.c_str()) - start) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <runs> <probe.so> <program>... <baseline>\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const std::string probe = argv[2];
    std::vector<std::string> programs(argv + 3, argv + argc);
    char folderTemplate[] = "/tmp/window-start-bench.XXXXXX";
    const char* root = ::mkdtemp(folderTemplate);
    if (root == nullptr) {
        return 1;
    }
    std::vector<std::vector<double>> times(programs.size());
    for (int run = 0; run <= runs; ++run) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const std::string folder = std::string(root) + "/" + std::to_string(p);
            ::mkdir(folder.c_str(), 0700);
            const double ms = startToPainted(programs[p], probe, folder);
            if (ms < 0) {
                std::fprintf(stderr, "%s painted nothing\n", programs[p].c_str());
                return 1;
            }
            if (run > 0) {
                times[p].push_back(ms);
            }
        }
    }
    std::printf("start to painted over %d runs, milliseconds\n", runs);
    std::vector<double> medians;
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double>& t = times[p];
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
        std::printf("  %-40s min %7.1f  median %7.1f\n", programs[p].c_str(), t.front(),
                    medians.back());
    }
    // Each against the last program, the baseline.
    for (std::size_t p = 0; p + 1 < programs.size(); ++p) {
        std::printf("  median ratio %s / %s: %.2f\n", programs[p].c_str(), programs.back().c_str(),
                    medians[p] / medians.back());
    }
    const std::string cleanup = std::string("rm -rf '") + root + "'";
    return std::system(cleanup.c_str()) == 0 ? 0 : 1;
}
