#include "Core/Platform/Services/PlatformServices.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string_view>

#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Settings.h"
#include "Core/StringUtil.h"

namespace fs = std::filesystem;

namespace {
bool g_Running = false;
std::mutex g_CallbackLock;
std::vector<std::function<void()>> g_Callbacks;
u64 g_UserId = 0;
int g_FolderLock = -1;

constexpr const char* kUserIdFile = "user_id";
// The UTF-16 units of a name the menus, lobbies and boards show.
constexpr size_t kPersonaNameUnits = 32;
constexpr const char* kLockFile = "instance.lock";
// A write's temporary file: "." + the file's name (cut to fit a folder entry) + this + six
// characters that make it unique. The leading '.' keeps it out of the cloud file names.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryNameKept = 200;

bool IsTemporaryName(const std::string& name) {
  const size_t mark = std::strlen(kTemporaryMark);
  return name.size() > 1 + mark + 6 && name[0] == '.' &&
         name.compare(name.size() - 6 - mark, mark, kTemporaryMark) == 0;
}

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Temporary files of writes that never finished (the program was killed during a write). Only this
// process writes in the folder while it holds the lock, so none of them is still being written.
void RemoveStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    std::error_code entryError;
    if (e.is_regular_file(entryError) && IsTemporaryName(e.path().filename().string()))
      fs::remove(e.path(), entryError);
  }
}

// Holds an exclusive lock on a file in the player's folder until Shutdown; false with *inUse set
// when another process holds it, or with the reason in *cause when the file cannot be opened.
bool LockFolder(const fs::path& home, bool* inUse, std::string* cause) {
  *inUse = false;
  const fs::path file = home / kLockFile;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *cause = file.string() + " cannot be opened: " + std::strerror(errno);
    LogError("Could not open the lock file %s: %s\n", file.c_str(), std::strerror(errno));
    return false;
  }
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    if (errno == EWOULDBLOCK) {
      LogError("The player's folder %s is in use by another running instance\n", home.c_str());
      ::close(fd);
      *inUse = true;
      return false;
    }
    // A file system without locks still holds the player's files; the program runs unguarded.
    LogError("Could not lock %s (%s); a second instance on this folder would not be stopped\n", file.c_str(),
             std::strerror(errno));
  }
  g_FolderLock = fd;
  return true;
}

void ReleaseFolderLock() {
  if (g_FolderLock >= 0) ::close(g_FolderLock);
  g_FolderLock = -1;
}

// What keeps a folder of the player's files from being used: empty when it is a folder this process
// can write in. `made` says whether creating it failed, with that error.
std::string FolderProblem(const fs::path& folder, const std::error_code& made) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (ec == std::errc::not_a_directory) return folder.string() + " cannot be made: a folder on its path is a file";
  if (ec && ec != std::errc::no_such_file_or_directory) return folder.string() + " cannot be looked at: " + ec.message();
  if (!fs::exists(status)) {
    return folder.string() + " does not exist and cannot be made" + (made ? ": " + made.message() : std::string());
  }
  if (!fs::is_directory(status)) return folder.string() + " is a file, not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return folder.string() + " cannot be written in (" + std::strerror(errno) + ")";
  return {};
}

// The stored id is 16 hexadecimal digits (the form a new id is stored in), then at most a line end.
constexpr size_t kUserIdDigits = 16;
constexpr size_t kUserIdFileMax = 64;

// Reads a stored id. False with the reason when the text is no whole id: an id that is cut short,
// padded or zero would key the save data to another user, so it is never taken or replaced.
bool ParseUserId(const char* text, size_t size, u64* out, std::string* why) {
  size_t digits = 0;
  while (digits < size && std::isxdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  const std::string_view rest(text + digits, size - digits);
  if (size == 0) {
    *why = "it is empty";
  } else if (digits != kUserIdDigits || !(rest.empty() || rest == "\n" || rest == "\r\n")) {
    *why = "it holds " + std::to_string(size) + " bytes, not an id of " + std::to_string(kUserIdDigits) +
           " hexadecimal digits";
  } else if ((*out = std::strtoull(std::string(text, digits).c_str(), nullptr, 16)) == 0) {
    *why = "its id is zero";
  } else {
    return true;
  }
  return false;
}

// The stored id, or on the first start (no file) a new one that is stored before it is used: a save
// is enciphered under the id, so an id that is not kept would make every save of this run unreadable
// at the next start. An id file that cannot be read or holds no whole id is left as it is, and the
// start fails with the reason in *cause.
bool LoadOrMakeUserId(u64* out, std::string* cause) {
  const fs::path file = HomeFolder() / kUserIdFile;
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char text[kUserIdFileMax + 1] = {};
    size_t got = 0;
    int readError = 0;
    while (got < sizeof text) {
      const ssize_t n = ::read(fd, text + got, sizeof text - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readError = errno;
      if (n <= 0) break;
      got += size_t(n);
    }
    ::close(fd);
    if (readError) {
      *cause = "the user id in " + file.string() + " cannot be read: " + std::strerror(readError);
      LogError("Could not read the user id in %s: %s\n", file.c_str(), std::strerror(readError));
      return false;
    }
    std::string why;
    if (got > kUserIdFileMax) {
      why = "it is longer than an id";
    } else if (ParseUserId(text, got, out, &why)) {
      return true;
    }
    *cause = "the user id in " + file.string() + " is damaged (" + why + ")";
    LogError("The user id in %s is damaged (%s); the file is left as it is and the player's folder is not used\n",
             file.c_str(), why.c_str());
    return false;
  }
  if (errno != ENOENT) {
    *cause = "the user id in " + file.string() + " cannot be read: " + std::strerror(errno);
    LogError("Could not read the user id in %s: %s\n", file.c_str(), std::strerror(errno));
    return false;
  }
  std::random_device rd;
  std::mt19937_64 gen((u64(rd()) << 32) ^ rd());
  unsigned long long id = 0;
  do {
    id = gen();
  } while (id == 0);
  char text[32];
  int n = std::snprintf(text, sizeof text, "%016llx\n", id);
  if (!WriteFileAtomic(file, text, static_cast<size_t>(n))) {
    *cause = "the user id cannot be stored in " + file.string();
    LogError("Could not store the user id in %s\n", file.c_str());
    return false;
  }
  LogDebug("A new user id was made and stored in %s\n", file.c_str());
  *out = id;
  return true;
}
}  // namespace

bool WriteFileAtomic(const fs::path& path, const void* data, size_t size) {
  std::string tmp =
      (path.parent_path() / ("." + path.filename().string().substr(0, kTemporaryNameKept) + kTemporaryMark + "XXXXXX"))
          .string();
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, data, size) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool PlatformServices::Startup(std::string* error, StartupFailure* failure, std::string* cause) {
  // A second start in one process (tests) lets go of the folder of the first.
  ReleaseFolderLock();
  PlatformItemServer::CloseLocal();
  g_Running = false;
  g_UserId = 0;
  fs::path home = HomeFolder();
  auto fail = [&](StartupFailure why, const std::string& reason) {
    if (error) *error = home.string();
    if (failure) *failure = why;
    if (cause) *cause = reason;
    if (why == StartupFailure::FolderUnusable) LogError("The player's folder cannot be used: %s\n", reason.c_str());
    return false;
  };
  if (const std::string problem = UnplacedFolderProblem(); !problem.empty()) {
    if (home.empty()) home = "$XDG_DATA_HOME/caperwick";  // named as the variables would name it
    return fail(StartupFailure::FolderUnusable, problem);
  }
  std::error_code made;
  fs::create_directories(CloudFolder(), made);
  for (const fs::path& folder : {home, CloudFolder()})
    if (std::string problem = FolderProblem(folder, made); !problem.empty())
      return fail(StartupFailure::FolderUnusable, problem);
  if (made) return fail(StartupFailure::FolderUnusable, CloudFolder().string() + " cannot be made: " + made.message());
  bool inUse = false;
  std::string reason;
  if (!LockFolder(home, &inUse, &reason))
    return fail(inUse ? StartupFailure::FolderInUse : StartupFailure::FolderUnusable,
                inUse ? "another running instance uses it" : reason);
  RemoveStaleTemporaries(home);
  RemoveStaleTemporaries(CloudFolder());
  if (!LoadOrMakeUserId(&g_UserId, &reason)) {
    ReleaseFolderLock();
    g_UserId = 0;
    return fail(StartupFailure::FolderUnusable, reason);
  }
  g_Running = true;
  if (failure) *failure = StartupFailure::None;
  if (cause) cause->clear();
  return true;
}

void PlatformServices::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(g_CallbackLock);
    g_Callbacks.clear();
  }
  PlatformItemServer::CloseLocal();
  g_Running = false;
  ReleaseFolderLock();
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

bool PlatformServices::WriteFileAtomic(const std::string& path, const void* data, size_t size) {
  return ::WriteFileAtomic(fs::path(path), data, size);
}

std::string PlatformServices::GetPersonaName() {
  std::string name = GetSetting("persona_name", "");
  if (!name.empty()) {
    // The game's name fields hold 32 UTF-16 units; a longer name shows cut, and bytes that are not
    // UTF-8 show as replacement marks.
    const std::u16string wide = Utf8ToUtf16(name);
    if (wide.find(u'\uFFFD') != std::u16string::npos && name.find("\xEF\xBF\xBD") == std::string::npos)
      ReportSetting("persona_name", "holds bytes that are not UTF-8 text; they show as replacement marks");
    else if (wide.size() > kPersonaNameUnits)
      ReportSetting("persona_name", "is longer than the " + std::to_string(kPersonaNameUnits) +
                                        " characters a name shows; other players see its start");
    return name;
  }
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
