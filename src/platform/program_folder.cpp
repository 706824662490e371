#include "platform/program_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <vector>

namespace korimba {

std::string executablePath() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string programFolder() {
    // The executable's own folder, whatever the program file is called.
    const std::string path = executablePath();
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return path.substr(0, slash + 1);
}

std::string programName() {
    const std::string path = executablePath();
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

std::vector<std::string> gridFileFolders(const std::string& programFolder) {
    std::vector<std::string> folders;
    auto add = [&folders](std::string folder) {
        if (folder.empty() || folder.front() != '/')
            return;  // relative or unset
        if (folder.back() != '/')
            folder += '/';
        folders.push_back(folder + "korimba/");
    };
    if (!programFolder.empty())
        folders.push_back(programFolder);
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome != nullptr && *dataHome != '\0') {
        add(dataHome);
    } else if (home != nullptr && *home != '\0') {
        add(std::string(home) + "/.local/share");
    }
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    const std::string dirs =
        dataDirs != nullptr && *dataDirs != '\0' ? dataDirs : "/usr/local/share:/usr/share";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        add(dirs.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

std::string userSettingsFolder(const std::string& organisation) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] != '\0') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            return "";
        }
        base = std::string(home) + "/.config";
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + organisation + "/";
}

}  // namespace korimba
