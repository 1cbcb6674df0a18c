// Where the program keeps its settings file: beside the program file when that folder is writable (as
// on Windows, where the file lives next to the program, also on the card), else in the user's
// configuration folder $XDG_CONFIG_HOME/KRBViewer/ (~/.config/KRBViewer/ when the variable is unset).
#pragma once

#include <string>

namespace platform {

// The folder for the settings file, from the program's folder and the environment's values; empty
// values mean unset. Pure, so that tests choose the folders.
std::string ChooseProfileFolder(const std::string& programFolder, const std::string& xdgConfigHome,
                                const std::string& home);

// The full path of fileName in the folder chosen for the running program; the configuration folder
// is created when it is chosen and missing.
std::string ProfilePath(const std::string& fileName);

}  // namespace platform
