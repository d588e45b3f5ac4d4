/*
 * Turns the game's UTF-16 names into paths under the data folder and reads the named file into one
 * memory block. A read goes through DataPath, which checks and splits the name, then ResolveCase,
 * which finds the real spelling on disk, and then a plain POSIX read loop. Failures leave their
 * reason in a thread-local string, so a caller must fetch it before its thread starts another
 * read.
 */
#include "Core/Platform/PlatformFileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Core/Paths.h"
#include "Core/StringUtil.h"

namespace fs = std::filesystem;

namespace {
// "GameData\" and the name together had at most 1023 units.
constexpr size_t kMaxPathUnits = 1023;
// Counted against the limit although the prefix is not part of the name: at 1014 units, 1014 + 9 =
// 1023 still passes.
constexpr size_t kDataPrefixUnits = 9;  // "GameData\"

// Why the calling thread's last whole-file read failed (see LastReadFailure).
thread_local std::string g_LastReadFailure;

// Gives back the failure code, so that a caller can record the reason and return in one statement.
u32 FailRead(std::string reason) {
  g_LastReadFailure = std::move(reason);
  return 1;
}

bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The game's names were written for a file system that ignores case; when the exact path is not
// there, each missing part is looked up ignoring ASCII case.
fs::path ResolveCase(const fs::path& root, const std::vector<std::string>& parts) {
  // When a part has no match, the exact path is returned although it does not exist, so that the
  // later open reports "not found" for the name as asked. If several entries differ only in case,
  // the first one the directory lists is taken.
  fs::path exact = root;
  for (const std::string& p : parts) exact /= p;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  fs::path at = root;
  for (const std::string& p : parts) {
    fs::path next = at / p;
    if (!fs::exists(next, ec)) {
      bool found = false;
      for (const fs::directory_entry& e : fs::directory_iterator(at, ec)) {
        if (SameIgnoringAsciiCase(e.path().filename().string(), p)) {
          next = e.path();
          found = true;
          break;
        }
      }
      if (!found) return exact;
    }
    at = next;
  }
  return at;
}
}  // namespace

std::optional<fs::path> PlatformFileIO::DataPath(const char16_t* name) {
  if (!name || !name[0]) return std::nullopt;
  std::vector<std::string> parts;
  std::string part;
  size_t units = 0;
  // Runs at each separator and once more after the loop for the last part. Empty parts are
  // dropped, so doubled or trailing separators do no harm.
  auto finishPart = [&]() -> bool {
    if (part == "." || part == "..") return false;
    if (!part.empty()) parts.push_back(part);
    part.clear();
    return true;
  };
  for (size_t i = 0; name[i]; ++i) {
    if (++units + kDataPrefixUnits > kMaxPathUnits) return std::nullopt;
    u32 c = name[i];
    if (c == u'\\' || c == u'/') {
      if (i == 0) return std::nullopt;  // rooted
      if (!finishPart()) return std::nullopt;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == u':') return std::nullopt;  // control characters, drives, streams
    // Looking at name[i + 1] stays within the string: at worst it is the terminator, which fails
    // the range test. D83D DE00, for example, gives 10000 + (3D << 10) + 200 = 1F600.
    if (c >= 0xD800 && c <= 0xDBFF && name[i + 1] >= 0xDC00 && name[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
      ++units;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return std::nullopt;  // an unpaired surrogate names no file
    }
    AppendUtf8(part, c);
  }
  if (!finishPart() || parts.empty()) return std::nullopt;
  return ResolveCase(DataFolder(), parts);
}

u32 PlatformFileIO::ReadWholeFile(const char16_t* name, void** data, u32* size, u32 tag) {
  if (size) *size = 0;
  g_LastReadFailure.clear();
  if (!data) return FailRead("no place for the data");
  std::optional<fs::path> path = DataPath(name);
  if (!path) return FailRead("not a name of the data folder");
  int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailRead(errno == ENOENT ? kReadNotFound : std::strerror(errno));
  struct stat info {};
  std::string refusal;
  // The reason is kept as text before the descriptor is closed, since close may change errno.
  if (::fstat(fd, &info) != 0) refusal = std::strerror(errno);
  else if (!S_ISREG(info.st_mode)) refusal = "not a regular file";
  else if (info.st_size <= 0) refusal = kReadEmpty;
  else if (u64(info.st_size) > 0xFFFFFFFFu) refusal = "larger than 4 GB";
  if (!refusal.empty()) {
    ::close(fd);
    return FailRead(refusal);
  }
  u32 length = u32(info.st_size);
  PushMemTag(tag);
  u8* buffer = static_cast<u8*>(MemAlloc(length));
  PopMemTag();
  if (!buffer) {
    ::close(fd);
    return FailRead("no memory for its " + std::to_string(length) + " bytes");
  }
  u32 got = 0;
  int readError = 0;
  // read may deliver less than asked, so the loop goes on until length is reached. An interrupted
  // call is repeated; 0 means that the file shrank after fstat, which then fails the length check.
  // Bytes added after fstat are not read.
  while (got < length) {
    ssize_t n = ::read(fd, buffer + got, length - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) readError = errno;
    if (n <= 0) break;
    got += u32(n);
  }
  ::close(fd);
  if (got != length) {
    MemFree(buffer);
    return FailRead(readError ? std::strerror(readError) : "shorter than its size while being read");
  }
  if (size) *size = length;
  *data = buffer;
  return 0;
}

const std::string& PlatformFileIO::LastReadFailure() { return g_LastReadFailure; }

u32 PlatformFileIO::ReadWholeFileA(const char* name, void** data, u32* size, u32 tag) {
  if (size) *size = 0;
  if (!name) return FailRead("no name");
  char16_t wide[1024];
  NarrowToWide(wide, name, 1024);
  return ReadWholeFile(wide, data, size, tag);
}

void PlatformFileIO::FreeFileData(void* data) { MemFree(data); }

void GameDataFile::Load(PlatformRenderer* /*owner*/, const char* name) {
  // Released before the read, so the old file's block is gone even when the new one cannot be
  // loaded.
  Release();
  void* data = nullptr;
  u32 size = 0;
  if (PlatformFileIO::ReadWholeFileA(name, &data, &size, static_cast<u32>(MemTag::MapNode)) == 0) {
    m_Data = static_cast<u8*>(data);
    m_Size = size;
  }
}

void GameDataFile::Release() {
  if (m_Data) PlatformFileIO::FreeFileData(m_Data);
  m_Data = nullptr;
  m_Size = 0;
}
