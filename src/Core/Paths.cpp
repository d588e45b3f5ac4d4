/*
 * Works out folders from environment variables at each call; nothing is cached and no folder is
 * created. For the player's folders CAPERWICK_HOME wins over the XDG variable, which wins over
 * HOME, and a folder that none of them places comes back as an empty path. The two problem
 * functions ask the folder functions again and turn what they find into a sentence, an empty one
 * meaning no problem.
 */
#include "Core/Paths.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A variable set to nothing counts as unset, so an empty XDG_DATA_HOME falls through to HOME
// instead of giving the relative path "caperwick".
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v && *v) ? v : nullptr;
}

fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::current_path() : exe.parent_path();
}

// Empty when neither the variable nor HOME is set: the folder is never put under a folder every user
// of the machine can write in.
fs::path UserFolder(const char* xdgVar, const char* fallback) {
  if (const char* x = Env(xdgVar)) return fs::path(x) / "caperwick";
  if (const char* home = Env("HOME")) return fs::path(home) / fallback / "caperwick";
  return {};
}
}  // namespace

fs::path DataFolder() {
  if (const char* d = Env("CAPERWICK_DATA")) return d;
  return ExecutableFolder() / "GameData";
}

std::string DataFolderProblem() {
  const fs::path folder = DataFolder();
  const std::string where = Env("CAPERWICK_DATA") ? "the folder CAPERWICK_DATA names"
                                                  : "the folder GameData beside the program; CAPERWICK_DATA can name another";
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  std::string problem;
  // A missing folder can set ec as well, so this test comes before the one on ec.
  if (status.type() == fs::file_type::not_found) {
    problem = "there is no data folder " + folder.string();
  } else if (ec) {
    problem = "the data folder " + folder.string() + " cannot be read (" + ec.message() + ")";
  } else if (!fs::is_directory(status)) {
    problem = folder.string() + " is not a folder";
  } else if (fs::directory_iterator(folder, ec) == fs::directory_iterator()) {
    // The iterator equals the end for an empty folder and for one that failed to open; ec tells
    // them apart.
    problem = ec ? "the data folder " + folder.string() + " cannot be read (" + ec.message() + ")"
                 : "the data folder " + folder.string() + " is empty";
  } else if (!fs::is_directory(folder / "Shaders", ec)) {
    problem = "the data folder " + folder.string() + " holds no Shaders folder";
  }
  return problem.empty() ? problem : problem + " (" + where + ")";
}

fs::path HomeFolder() {
  if (const char* h = Env("CAPERWICK_HOME")) return h;
  return UserFolder("XDG_DATA_HOME", ".local/share");
}

fs::path ConfigFolder() {
  if (const char* h = Env("CAPERWICK_HOME")) return fs::path(h) / "config";
  return UserFolder("XDG_CONFIG_HOME", ".config");
}

fs::path CloudFolder() {
  const fs::path home = HomeFolder();
  // An empty path joined with "cloud" would be a relative folder in the working directory.
  return home.empty() ? home : home / "cloud";
}

std::string UnplacedFolderProblem() {
  if (HomeFolder().empty())
    return "none of CAPERWICK_HOME, XDG_DATA_HOME and HOME is set, so the player's folder has no place";
  // Reached, for example, when XDG_DATA_HOME is set alone.
  if (ConfigFolder().empty())
    return "none of CAPERWICK_HOME, XDG_CONFIG_HOME and HOME is set, so the settings' folder has no place";
  return {};
}
