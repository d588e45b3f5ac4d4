// The census of the built-in playlists and a look at one generated level, run as datagen --census
// and datagen --level (see Census.cpp and data/levels/README.md).
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace datagen {

// Writes the census of the playlists under `source`/data/levels to `out`; false when a chapter falls
// short of what it must hold or a level does not compile.
bool RunCensus(const std::filesystem::path& source, FILE* out);

// Writes the text of a generated level ("story 2 5", "arena king 3"); false for other words.
bool PrintGeneratedLevel(const std::string& args, FILE* out);

}  // namespace datagen
