#include "Core/Settings.h"

#include <fstream>
#include <map>
#include <mutex>

#include "Core/Paths.h"

namespace {
std::mutex g_Lock;
bool g_Loaded = false;
std::map<std::string, std::string> g_Values;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

void LoadLocked() {
  if (g_Loaded) return;
  g_Loaded = true;
  g_Values.clear();
  std::ifstream in(ConfigFolder() / "settings.conf");
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    g_Values[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
}
}  // namespace

std::string GetSetting(const char* key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(g_Lock);
  LoadLocked();
  auto it = g_Values.find(key);
  return it == g_Values.end() ? defaultValue : it->second;
}

u64 GetSettingU64(const char* key, u64 defaultValue) {
  std::string v = GetSetting(key, "");
  if (v.empty()) return defaultValue;
  char* end = nullptr;
  unsigned long long n = std::strtoull(v.c_str(), &end, 0);
  return (end && *end == 0) ? n : defaultValue;
}

void ReloadSettings() {
  std::lock_guard<std::mutex> lock(g_Lock);
  g_Loaded = false;
}
