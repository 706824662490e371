#pragma once

#include <string>
#include <vector>

// Where the grid files (AUSGeoid and the NTv2 shifts) are looked for: a list of folders, each
// ending with a separator, searched in order. The platform makes the list; see gridFileFolders.

namespace korimba {

using GridFolders = std::vector<std::string>;

// The path of the first folder holding the file; when none does, the path in the first folder
// (the one the user is told about), or the bare name when there is no folder.
std::string findGridFile(const GridFolders& folders, const std::string& fileName);

// Whether some folder holds the file.
bool gridFileExists(const GridFolders& folders, const std::string& fileName);

// The folders in words, for the message of a file that none holds: " (looked for in /a/, /b/
// and /c/)".
std::string searchedFoldersNote(const GridFolders& folders);

}  // namespace korimba
