#include "Core/LaunchConfig.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Core/FrameTick.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/Platform/Services/PlatformServices.h"

namespace {
constexpr u32 kDefaultWidth = 1280;
constexpr u32 kDefaultHeight = 720;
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

// The window side a size option gives: the number ParseUInt64 read (ending at `end`), when its digits
// end at a blank or the end of the text and it has not wrapped, and it is a size a window can have.
// Anything else gives 0 and is not applied: "1e3" is no width of 1, and 2^32 + 1 is no width of 1.
u32 WindowSideOption(const char16_t* start, const char16_t* end, u64 value) {
  if (*end && !IsBlank(*end)) return 0;
  // The value is that of the last run of digits (earlier runs were all zeros); more significant
  // digits than the largest side has mean it is too large, however it wrapped.
  const char16_t* first = end;
  while (first > start && first[-1] >= u'0' && first[-1] <= u'9') --first;
  while (first < end && *first == u'0') ++first;
  if (end - first > 5) return 0;
  return IsWindowSide(value) ? u32(value) : 0;
}
}  // namespace

bool IsWindowSide(u64 value) { return value >= 1 && value <= kMaxWindowSide; }

void LaunchConfig::Reset() {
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
      if ((n = StartsWith(name, "width"))) {
        p = ParseUInt64(name + n, &number);
        if (u32 side = WindowSideOption(name + n, p, number)) width = side;
        display = true;
        continue;
      }
      if ((n = StartsWith(name, "height"))) {
        p = ParseUInt64(name + n, &number);
        if (u32 side = WindowSideOption(name + n, p, number)) height = side;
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
        if (number >= 20 && number <= 60) FramePeriod = 1.0f / f32(number);
        continue;
      }
    } else if ((n = StartsWith(name, "connect_lobby"))) {
      p = ParseUInt64(name + n, &number);
      lobbyId = number;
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
  if (!PlatformCloudStorage::IsAvailable()) return false;
  if (!PlatformCloudStorage::FileExists(kLaunchConfigFile)) return false;
  i64 size = PlatformCloudStorage::GetFileSize(kLaunchConfigFile);
  if (size < 1 || size > 1999) return false;
  char* data = static_cast<char*>(MemAlloc(u32(size) + 1));
  if (!data) return false;
  i64 got = PlatformCloudStorage::FileRead(kLaunchConfigFile, data, u32(size));
  if (got != size) {
    LogError("There was an error reading CaperwickConfig\n");
    MemFree(data);
    return false;
  }
  LogDebug("Got a config file\n");
  data[size] = 0;  // a file without its NUL is read up to its end
  ParseText(data);
  MemFree(data);
  return true;
}

bool LaunchConfig::Save() {
  if (!PlatformCloudStorage::IsAvailable()) return false;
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
