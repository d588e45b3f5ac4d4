#include "Core/Platform/Services/PlatformServices.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Settings.h"

namespace fs = std::filesystem;

namespace {
bool g_Running = false;
std::mutex g_CallbackLock;
std::vector<std::function<void()>> g_Callbacks;
u64 g_UserId = 0;

bool WriteFileAtomic(const fs::path& path, const void* data, size_t size) {
  fs::path tmp = path;
  tmp += ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(data);
  size_t left = size;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n <= 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

u64 LoadOrMakeUserId() {
  fs::path file = HomeFolder() / "user_id";
  std::ifstream in(file);
  unsigned long long id = 0;
  if (in >> std::hex >> id && id != 0) return id;
  std::random_device rd;
  std::mt19937_64 gen((u64(rd()) << 32) ^ rd());
  do {
    id = gen();
  } while (id == 0);
  char text[32];
  int n = std::snprintf(text, sizeof text, "%016llx\n", id);
  if (!WriteFileAtomic(file, text, static_cast<size_t>(n))) LogError("Could not store the user id in %s\n", file.c_str());
  return id;
}
}  // namespace

bool PlatformServices::Startup(std::string* error) {
  std::error_code ec;
  fs::path home = HomeFolder();
  fs::create_directories(CloudFolder(), ec);
  if (ec || !fs::is_directory(home) || ::access(home.c_str(), W_OK) != 0) {
    if (error) *error = home.string();
    return false;
  }
  g_UserId = LoadOrMakeUserId();
  g_Running = true;
  return true;
}

void PlatformServices::Shutdown() {
  std::lock_guard<std::mutex> lock(g_CallbackLock);
  g_Callbacks.clear();
  g_Running = false;
}

bool PlatformServices::IsRunning() { return g_Running; }

void PlatformServices::PostCallback(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(g_CallbackLock);
  g_Callbacks.push_back(std::move(callback));
}

void PlatformServices::RunCallbacks() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(g_CallbackLock);
    due.swap(g_Callbacks);
  }
  for (auto& cb : due) cb();
}

u64 PlatformServices::GetUserId() { return g_UserId; }

std::string PlatformServices::GetPersonaName() {
  std::string name = GetSetting("persona_name", "");
  if (!name.empty()) return name;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  const char* user = std::getenv("USER");
  return (user && *user) ? user : "Player";
}

bool PlatformCloudStorage::IsValidName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

bool PlatformCloudStorage::IsAvailable() { return g_Running; }

bool PlatformCloudStorage::FileExists(const std::string& name) {
  std::error_code ec;
  return g_Running && IsValidName(name) && fs::is_regular_file(CloudFolder() / name, ec);
}

i64 PlatformCloudStorage::GetFileSize(const std::string& name) {
  if (!FileExists(name)) return -1;
  std::error_code ec;
  auto size = fs::file_size(CloudFolder() / name, ec);
  return ec ? -1 : static_cast<i64>(size);
}

i64 PlatformCloudStorage::FileRead(const std::string& name, void* data, u32 capacity) {
  if (!FileExists(name)) return -1;
  std::ifstream in(CloudFolder() / name, std::ios::binary);
  if (!in) return -1;
  in.read(static_cast<char*>(data), capacity);
  return in.bad() ? -1 : static_cast<i64>(in.gcount());
}

bool PlatformCloudStorage::FileWrite(const std::string& name, const void* data, u32 size) {
  if (!g_Running || !IsValidName(name)) return false;
  return WriteFileAtomic(CloudFolder() / name, data, size);
}

bool PlatformCloudStorage::FileDelete(const std::string& name) {
  if (!FileExists(name)) return false;
  std::error_code ec;
  return fs::remove(CloudFolder() / name, ec);
}

std::vector<std::string> PlatformCloudStorage::ListFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  if (!g_Running) return names;
  for (const auto& e : fs::directory_iterator(CloudFolder(), ec)) {
    std::string n = e.path().filename().string();
    if (e.is_regular_file() && IsValidName(n) && !n.ends_with(".tmp")) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}
