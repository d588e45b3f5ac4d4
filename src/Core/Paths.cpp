#include "Core/Paths.h"

#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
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
  return home.empty() ? home : home / "cloud";
}

std::string UnplacedFolderProblem() {
  if (HomeFolder().empty())
    return "none of CAPERWICK_HOME, XDG_DATA_HOME and HOME is set, so the player's folder has no place";
  if (ConfigFolder().empty())
    return "none of CAPERWICK_HOME, XDG_CONFIG_HOME and HOME is set, so the settings' folder has no place";
  return {};
}
