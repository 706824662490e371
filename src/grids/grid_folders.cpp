#include "grids/grid_folders.h"

#include <sys/stat.h>

#include <algorithm>

namespace korimba {

namespace {
bool regularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
}  // namespace

std::string findGridFile(const GridFolders& folders, const std::string& fileName) {
    for (const std::string& folder : folders) {
        if (regularFile(folder + fileName)) {
            return folder + fileName;
        }
    }
    return folders.empty() ? fileName : folders.front() + fileName;
}

std::string searchedFoldersNote(const GridFolders& folders) {
    // Each folder once: the data folders of the environment may name one twice.
    GridFolders distinct;
    for (const std::string& folder : folders) {
        if (std::find(distinct.begin(), distinct.end(), folder) == distinct.end()) {
            distinct.push_back(folder);
        }
    }
    std::string note = " (looked for in ";
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        if (i > 0)
            note += i + 1 == distinct.size() ? " and " : ", ";
        note += distinct[i];
    }
    return note + ")";
}

bool gridFileExists(const GridFolders& folders, const std::string& fileName) {
    for (const std::string& folder : folders) {
        if (regularFile(folder + fileName)) {
            return true;
        }
    }
    return false;
}

}  // namespace korimba
