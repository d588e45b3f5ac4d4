// Where a benchmark finds the generated data set: the folder CAPERWICK_DATA names, else the build's
// GameData found from the benchmark's own location (build/bench/bench_x beside build/GameData), the
// way the game finds the GameData beside its executable. Every benchmark executable links this, and
// before main it names the folder in CAPERWICK_DATA when that is unset, so that the renderer, the
// loader and every other reader of the data set find it with nothing set by hand.
#pragma once
#include <filesystem>

std::filesystem::path BenchDataFolder();
