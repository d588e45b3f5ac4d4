#include "Core/LaunchConfig.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/FrameTick.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/Services/PlatformServices.h"

namespace {
constexpr u32 kDefaultWidth = 1280;
constexpr u32 kDefaultHeight = 720;
// The largest stored configuration read; a longer one is no configuration this program wrote.
constexpr i64 kMaxStoredBytes = 1999;
// Set when a stored configuration is there but could not be read: it is kept as it is (not replaced
// by this run's), so that nothing a person put there is lost to a file the program did not understand.
bool g_KeepStored = false;
}  // namespace

u64 LaunchConfig::lobbyId = 0;
u32 LaunchConfig::width = kDefaultWidth;
u32 LaunchConfig::height = kDefaultHeight;
u8 LaunchConfig::fullscreen = 0;
u8 LaunchConfig::noAudio = 0;

char BuildDate[64];

namespace {
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }

// Case-insensitive "text starts with name"; returns the length of the name on a match, else 0.
size_t StartsWith(const char16_t* text, const char* name) {
  size_t i = 0;
  for (; name[i]; ++i) {
    if (!text[i] || Lower(text[i]) != char16_t(name[i])) return 0;
  }
  return i;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Whether an option's value, read by ParseUInt64 from `start` (just after the option's name) to
// `end`, is a plain decimal number: its digits end at a blank or the end of the text, start right
// after the name or a blank, and no other digit comes before them. "0x900" (read as 900), "1e3"
// (read as 1) and "0 900" are not.
bool IsPlainNumber(const char16_t* start, const char16_t* end) {
  if (*end && !IsBlank(*end)) return false;
  const char16_t* first = end;
  while (first > start && first[-1] >= u'0' && first[-1] <= u'9') --first;
  if (first == end) return false;
  if (first > start && !IsBlank(first[-1])) return false;
  for (const char16_t* p = start; p < first; ++p)
    if (*p >= u'0' && *p <= u'9') return false;
  return true;
}

// The window side a size option gives: the number ParseUInt64 read (ending at `end`), when it is a
// plain number that has not wrapped and a size a window can have. Anything else gives 0 and is not
// applied: "1e3" is no width of 1, and 2^32 + 1 is no width of 1.
u32 WindowSideOption(const char16_t* start, const char16_t* end, u64 value) {
  if (!IsPlainNumber(start, end)) return 0;
  // More significant digits than the largest side has mean it is too large, however it wrapped.
  const char16_t* first = end;
  while (first > start && first[-1] >= u'0' && first[-1] <= u'9') --first;
  while (first < end && *first == u'0') ++first;
  if (end - first > 5) return 0;
  return IsWindowSide(value) ? u32(value) : 0;
}

// An option's value as the log shows it: from the first non-blank after the name to the next blank
// (at most 40 characters; characters past ASCII as '?').
std::string OptionValueText(const char16_t* start) {
  while (*start && IsBlank(*start)) ++start;
  std::string text;
  for (const char16_t* p = start; *p && !IsBlank(*p) && text.size() < 40; ++p)
    text += (*p >= 0x20 && *p < 0x7F) ? char(*p) : '?';
  return text;
}
}  // namespace

bool IsWindowSide(u64 value) { return value >= 1 && value <= kMaxWindowSide; }

void LaunchConfig::Reset() {
  g_KeepStored = false;
  lobbyId = 0;
  width = kDefaultWidth;
  height = kDefaultHeight;
  fullscreen = 0;
  noAudio = 0;
}

const char16_t* ParseUInt64(const char16_t* text, u64* value) {
  u64 v = 0;
  const char16_t* p = text;
  for (; *p; ++p) {
    if (*p >= u'0' && *p <= u'9') {
      v = v * 10 + u64(*p - u'0');
      continue;
    }
    // Leading characters (blanks, zeros followed by other text) are passed over; a '-' always ends it.
    if (v != 0 || *p == u'-') break;
  }
  *value = v;
  return p;
}

bool LaunchConfig::ParseCommandLine(const char16_t* text) {
  bool display = false;
  const char16_t* p = text;
  while (*p) {
    if (*p != u'-' && *p != u'+') {
      ++p;
      continue;
    }
    const char16_t* name = p + 1;
    size_t n = 0;
    u64 number = 0;
    if (*p == u'-') {
      // A size no window can have (0, as from a width option followed directly by a height option,
      // one too large, or text that is no plain number) is never applied: it would be saved at once
      // and the window refused on every later run.
      if ((n = StartsWith(name, "width")) || (n = StartsWith(name, "height"))) {
        const bool isWidth = name[0] == u'w' || name[0] == u'W';
        p = ParseUInt64(name + n, &number);
        if (u32 side = WindowSideOption(name + n, p, number))
          (isWidth ? width : height) = side;
        else
          LogError("The option -%s takes a plain number from 1 to %u; \"%s\" is ignored\n", isWidth ? "width" : "height",
                   kMaxWindowSide, OptionValueText(name + n).c_str());
        display = true;
        continue;
      }
      if ((n = StartsWith(name, "fullscreen"))) {
        fullscreen = 1;
        display = true;
        p = name + n;
        continue;
      }
      if ((n = StartsWith(name, "windowed"))) {
        fullscreen = 0;
        display = true;
        p = name + n;
        continue;
      }
      if ((n = StartsWith(name, "noaudio"))) {
        noAudio = 1;
        p = name + n;
        continue;
      }
      if ((n = StartsWith(name, "framerate"))) {
        p = ParseUInt64(name + n, &number);
        if (IsPlainNumber(name + n, p) && number >= 20 && number <= 60)
          FramePeriod = 1.0f / f32(number);
        else
          LogError("The option -framerate takes a plain number from 20 to 60; \"%s\" is ignored\n",
                   OptionValueText(name + n).c_str());
        continue;
      }
    } else if ((n = StartsWith(name, "connect_lobby"))) {
      // A lobby id is a plain number other than 0 (0 is no lobby); anything else joins none.
      p = ParseUInt64(name + n, &number);
      const char16_t* digits = p;
      while (digits > name + n && digits[-1] >= u'0' && digits[-1] <= u'9') --digits;
      while (digits < p && *digits == u'0') ++digits;
      // Past 2^64 - 1 the reading wrapped and would name another lobby.
      const char16_t* kLargest = u"18446744073709551615";
      bool wrapped = p - digits > 20;
      if (p - digits == 20)
        for (u32 i = 0; i < 20 && !wrapped; ++i) {
          if (digits[i] != kLargest[i]) {
            wrapped = digits[i] > kLargest[i];
            break;
          }
        }
      const bool plain = IsPlainNumber(name + n, p) && number != 0 && !wrapped;
      if (!plain)
        LogError("The option +connect_lobby takes a lobby id (a plain number other than 0); \"%s\" is no lobby id, "
                 "so no lobby is joined\n",
                 OptionValueText(name + n).c_str());
      lobbyId = plain ? number : 0;
      continue;
    }
    ++p;
  }
  return display;
}

void LaunchConfig::ParseText(const char* text) {
  size_t len = std::strlen(text);
  if (len >= 2000) return;
  std::vector<char16_t> wide(len + 1);
  // Each byte becomes one unit as a signed value, as the configuration's own widening does.
  for (size_t i = 0; i < len; ++i) wide[i] = char16_t(i16(i8(text[i])));
  wide[len] = 0;
  // Whether the stored text named a display option matters only for the real command line.
  (void)ParseCommandLine(wide.data());
}

bool LaunchConfig::Load() {
  g_KeepStored = false;
  if (!PlatformCloudStorage::IsAvailable()) return false;
  const std::filesystem::path path = CloudFolder() / kLaunchConfigFile;
  auto keep = [&](const char* why) {
    LogError("The launch configuration %s %s; it is not read, and it is kept as it is\n", path.string().c_str(), why);
    g_KeepStored = true;
    return false;
  };
  if (!PlatformCloudStorage::FileExists(kLaunchConfigFile)) {
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return false;
    return keep("is not a file");
  }
  i64 size = PlatformCloudStorage::GetFileSize(kLaunchConfigFile);
  if (size < 0) return keep("cannot be read");
  if (size == 0) return false;
  if (size > kMaxStoredBytes) {
    const std::string why = "holds " + std::to_string(size) + " bytes, more than the " +
                            std::to_string(kMaxStoredBytes) + " a configuration can";
    return keep(why.c_str());
  }
  char* data = static_cast<char*>(MemAlloc(u32(size) + 1));
  if (!data) return false;
  i64 got = PlatformCloudStorage::FileRead(kLaunchConfigFile, data, u32(size));
  if (got != size) {
    MemFree(data);
    return keep("cannot be read");
  }
  LogDebug("Got a config file\n");
  data[size] = 0;  // a file without its NUL is read up to its end
  ParseText(data);
  MemFree(data);
  return true;
}

bool LaunchConfig::Save() {
  if (!PlatformCloudStorage::IsAvailable() || g_KeepStored) return false;
  if (MainRenderer) {
    u32 w = 0, h = 0;
    MainRenderer->GetWindowSize(&w, &h);
    // A minimised or not yet laid out window reports no size; the last real size stays.
    if (IsWindowSide(w) && IsWindowSide(h)) {
      width = w;
      height = h;
    }
  }
  // Only a size a window can have is stored; a later start could make no window of another.
  if (!IsWindowSide(width) || !IsWindowSide(height)) {
    width = kDefaultWidth;
    height = kDefaultHeight;
  }
  char text[96];
  int n = std::snprintf(text, sizeof text, fullscreen ? "-width %d -height %d -fullscreen" : "-width %d -height %d -windowed",
                        int(width), int(height));
  if (!PlatformCloudStorage::FileWrite(kLaunchConfigFile, text, u32(n) + 1)) {
    LogError("Error writing config file!\n");
    return false;
  }
  return true;
}

void BuildDateString() { std::snprintf(BuildDate, sizeof BuildDate, "Built  %s  %s", __DATE__, __TIME__); }
