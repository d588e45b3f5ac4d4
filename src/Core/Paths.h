// Where the program's files are: the data folder it reads and the player's own folders it writes.
#pragma once
#include <filesystem>
#include <string>

// GameData beside the executable, or the folder named by CAPERWICK_DATA.
std::filesystem::path DataFolder();
// Why DataFolder() holds no data set (it is not there, is no folder, is empty or has no Shaders
// folder, the first thing the start reads), naming the folder and where it was looked for; empty
// when it may hold one.
std::string DataFolderProblem();
// $XDG_DATA_HOME/caperwick (default ~/.local/share/caperwick), or CAPERWICK_HOME; empty when none of
// the three is set.
std::filesystem::path HomeFolder();
// $XDG_CONFIG_HOME/caperwick (default ~/.config/caperwick), or CAPERWICK_HOME/config; empty when none
// of the three is set.
std::filesystem::path ConfigFolder();
// The flat folder of cloud files inside the player's folder (empty with it).
std::filesystem::path CloudFolder();
// Why the player's folder or the settings' folder has no place (no variable names one), or empty.
// The start refuses such a run rather than put the player's files anywhere else.
std::string UnplacedFolderProblem();
