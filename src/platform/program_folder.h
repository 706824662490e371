#pragma once

#include <string>
#include <vector>

namespace korimba {

// Full path of the running executable, or "" when it cannot be obtained.
std::string executablePath();

// The folder of the running executable with a trailing separator, so that a file name can be
// appended directly; "" when the executable's path cannot be obtained.
std::string programFolder();

// The executable's file name without its extension ("korimba", "korimba-convert").
std::string programName();

// Where grid and geoid files are looked for, in order, each folder ending with a separator: the
// program folder; $XDG_DATA_HOME/korimba (by default ~/.local/share/korimba); then each folder of
// $XDG_DATA_DIRS (by default /usr/local/share and /usr/share) with korimba appended. Relative
// entries are passed over, as the XDG base directory rules say.
std::vector<std::string> gridFileFolders(const std::string& programFolder);

// The folder where the user's settings of an organisation's programs are kept, with a trailing
// separator: $XDG_CONFIG_HOME/<organisation>/, or else $HOME/.config/<organisation>/; "" when
// neither variable is set.
std::string userSettingsFolder(const std::string& organisation);

}  // namespace korimba
