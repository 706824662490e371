// korimba-mapsheets' whole command line, run in the process: the program's own source is built
// into this target with its main renamed. Input: the arguments, one a line, then an empty line
// and the text of an index file. The value of every --index (apart or as --index=FILE) names that
// file (or, without an index text, a file that does not exist), so that no argument can make the
// program read a device or a file of the machine; the user's settings folder is an empty
// temporary one.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int korimbaMapsheetsMain(int argc, char** argv);

namespace {

std::string folder;

std::string indexPath() {
    return folder + "/index.csv";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/fuzz-mapsheets-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr) {
        std::abort();
    }
    folder = made;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // The program's answers are not looked at; only what it does on the way.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find("\n\n");
    const std::string argumentText = text.substr(0, split);
    const bool hasIndex = split != std::string::npos;
    if (hasIndex) {
        std::ofstream(indexPath(), std::ios::binary | std::ios::trunc) << text.substr(split + 2);
    }

    std::vector<std::string> arguments{"korimba-mapsheets"};
    std::size_t at = 0;
    while (at <= argumentText.size() && !argumentText.empty()) {
        std::size_t end = argumentText.find('\n', at);
        if (end == std::string::npos) {
            end = argumentText.size();
        }
        arguments.push_back(argumentText.substr(at, end - at));
        at = end + 1;
    }
    const std::string index = hasIndex ? indexPath() : folder + "/missing.csv";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--index" && i + 1 < arguments.size()) {
            arguments[i + 1] = index;
        } else if (arguments[i].rfind("--index=", 0) == 0) {
            arguments[i] = "--index=" + index;
        }
    }
    std::vector<char*> argv;
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    korimbaMapsheetsMain(static_cast<int>(arguments.size()), argv.data());
    std::fflush(stdout);
    if (hasIndex) {
        std::remove(indexPath().c_str());
    }
    return 0;
}
