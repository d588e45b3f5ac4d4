// Where the program's files are: the data folder it reads and the player's own folders it writes.
#pragma once
#include <filesystem>

// GameData beside the executable, or the folder named by CAPERWICK_DATA.
std::filesystem::path DataFolder();
// $XDG_DATA_HOME/caperwick (default ~/.local/share/caperwick), or CAPERWICK_HOME.
std::filesystem::path HomeFolder();
// $XDG_CONFIG_HOME/caperwick (default ~/.config/caperwick), or CAPERWICK_HOME/config.
std::filesystem::path ConfigFolder();
// The flat folder of cloud files inside the player's folder.
std::filesystem::path CloudFolder();
