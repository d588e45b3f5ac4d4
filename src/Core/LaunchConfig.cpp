#include "Core/LaunchConfig.h"

#include <cstdint>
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

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// A word of a command line: the characters from a non-blank to the next blank or the end.
struct Word {
  const char16_t* text = nullptr;
  size_t length = 0;
};

// The word at or after *p; moves *p past it. False at the end of the text.
bool NextWord(const char16_t** p, Word* word) {
  const char16_t* s = *p;
  while (*s && IsBlank(*s)) ++s;
  if (!*s) return false;
  const char16_t* e = s;
  while (*e && !IsBlank(*e)) ++e;
  *word = {s, size_t(e - s)};
  *p = e;
  return true;
}

// Whether the word is the name, whole, in any letter case ("-WIDTH" is "-width"; "-widthxyz" and
// "--width" are not).
bool IsName(const Word& word, const char* name) {
  size_t i = 0;
  for (; name[i]; ++i)
    if (i == word.length || Lower(word.text[i]) != char16_t(name[i])) return false;
  return i == word.length;
}

// A plain decimal number: the whole word is digits (leading zeros allowed), at most 2^64 - 1.
// "0x900", "1e3", "+900", "-5" and the next option's name are not.
bool IsPlainNumber(const Word& word, u64* value) {
  if (word.length == 0) return false;
  u64 v = 0;
  for (size_t i = 0; i < word.length; ++i) {
    const char16_t c = word.text[i];
    if (c < u'0' || c > u'9') return false;
    const u64 digit = u64(c - u'0');
    if (v > (UINT64_MAX - digit) / 10) return false;  // past 2^64 - 1 it would wrap and name another number
    v = v * 10 + digit;
  }
  *value = v;
  return true;
}

// A word as the log shows it (at most 40 characters; characters past ASCII as '?').
std::string Shown(const Word& word) {
  std::string text;
  for (size_t i = 0; i < word.length && text.size() < 40; ++i)
    text += (word.text[i] >= 0x20 && word.text[i] < 0x7F) ? char(word.text[i]) : '?';
  return text;
}

enum class Option : u8 { Width, Height, Fullscreen, Windowed, NoAudio, FrameRate, ConnectLobby, TestFrames };

struct OptionRow {
  const char* name;
  Option option;
  bool display;      // a display option: one on the real command line stores the configuration at start
  bool thisRunOnly;  // never taken from the stored configuration
  bool takesNumber;  // followed by a plain number from min to max
  u64 min, max;
  const char* takes;    // what the log says it takes
  const char* notOne;   // what the log says of a word that is no such value
  const char* outcome;  // what the log says becomes of the option refused
};

static_assert(kMaxWindowSide == 16384, "the size options' log lines name the largest side");
constexpr OptionRow kOptions[] = {
    {"-width", Option::Width, true, false, true, 1, kMaxWindowSide, "a plain number from 1 to 16384", "is not one",
     "it is ignored"},
    {"-height", Option::Height, true, false, true, 1, kMaxWindowSide, "a plain number from 1 to 16384", "is not one",
     "it is ignored"},
    {"-fullscreen", Option::Fullscreen, true, false, false, 0, 0, nullptr, nullptr, nullptr},
    {"-windowed", Option::Windowed, true, false, false, 0, 0, nullptr, nullptr, nullptr},
    {"-noaudio", Option::NoAudio, false, true, false, 0, 0, nullptr, nullptr, nullptr},
    {"-framerate", Option::FrameRate, false, true, true, 20, 60, "a plain number from 20 to 60", "is not one",
     "it is ignored"},
    {"+connect_lobby", Option::ConnectLobby, false, true, true, 1, UINT64_MAX,
     "a lobby id (a plain number other than 0)", "is no lobby id", "no lobby is joined"},
    {"-testframes", Option::TestFrames, false, true, true, 0, UINT32_MAX, "a plain number from 0 to 4294967295",
     "is not one", "frames are not stepped"},
};

const OptionRow* FindOption(const Word& word) {
  for (const OptionRow& row : kOptions)
    if (IsName(word, row.name)) return &row;
  return nullptr;
}

enum class Source : u8 {
  CommandLine,  // the real command line: every option applies
  Stored,       // the stored configuration: only the saved options, and a line with another is dropped
  TestFrames,   // only -testframes is read, without a word in the log (the command line's own pass logs)
};

struct Parsed {
  bool display = false;
  bool testFrames = false;
  u32 seed = 0;
};

// Walks the words of the text. An option with a value takes the next word only when that word is a
// plain number; otherwise the option is refused with a log line and the next word is read as the next
// option, so "-width +connect_lobby 5" still joins lobby 5.
Parsed ParseWords(const char16_t* text, Source source) {
  Parsed parsed;
  const bool quiet = source == Source::TestFrames;
  if (source == Source::Stored) {
    // The program stores only the window's size and state; a stored line with an option of one run
    // (a lobby to join at every start, a frame rate) is none it wrote, and none of it is applied.
    Word word;
    for (const char16_t* p = text; NextWord(&p, &word);)
      if (const OptionRow* row = FindOption(word); row && row->thisRunOnly) {
        LogError("The stored launch options (%s) hold %s, an option of one run; they are ignored\n", kLaunchConfigFile,
                 row->name);
        return parsed;
      }
  }
  std::string unknown;
  u32 unknownCount = 0;
  Word word;
  for (const char16_t* p = text; NextWord(&p, &word);) {
    const OptionRow* row = FindOption(word);
    if (!row) {
      // Stray text is passed over; a word that looks like an option but is none is named in the log.
      if (word.text[0] == u'-' || word.text[0] == u'+') {
        if (++unknownCount <= 8) unknown += (unknown.empty() ? "" : ", ") + Shown(word);
      }
      continue;
    }
    if (source == Source::TestFrames && row->option != Option::TestFrames && !row->takesNumber) continue;
    if (row->display) parsed.display = true;
    u64 value = 0;
    if (row->takesNumber) {
      const char16_t* after = p;
      Word next;
      const bool hasNext = NextWord(&after, &next);
      const bool number = hasNext && IsPlainNumber(next, &value);
      if (number) p = after;  // the number is this option's; any other word is read as the next option
      if (!number || value < row->min || value > row->max) {
        if (!quiet) {
          const std::string why = !hasNext || FindOption(next) ? std::string("none follows it")
                                                               : "\"" + Shown(next) + "\" " + row->notOne;
          LogError("The option %s takes %s; %s, so %s\n", row->name, row->takes, why.c_str(), row->outcome);
        }
        // A lobby option refused joins no lobby, even one named before it.
        if (row->option == Option::ConnectLobby && !quiet) LaunchConfig::lobbyId = 0;
        continue;
      }
    }
    if (source == Source::TestFrames) {
      if (row->option == Option::TestFrames) {
        parsed.testFrames = true;
        parsed.seed = u32(value);
      }
      continue;
    }
    switch (row->option) {
      case Option::Width: LaunchConfig::width = u32(value); break;
      case Option::Height: LaunchConfig::height = u32(value); break;
      case Option::Fullscreen: LaunchConfig::fullscreen = 1; break;
      case Option::Windowed: LaunchConfig::fullscreen = 0; break;
      case Option::NoAudio: LaunchConfig::noAudio = 1; break;
      case Option::FrameRate: FramePeriod = 1.0f / f32(value); break;
      case Option::ConnectLobby: LaunchConfig::lobbyId = value; break;
      case Option::TestFrames: break;  // taken before the start (TestFramesSeed)
    }
  }
  if (!quiet && unknownCount > 0)
    LogError("Unknown options are ignored: %s%s\n", unknown.c_str(), unknownCount > 8 ? ", ..." : "");
  return parsed;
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

bool LaunchConfig::ParseCommandLine(const char16_t* text) { return ParseWords(text, Source::CommandLine).display; }

bool LaunchConfig::TestFramesSeed(const char16_t* text, u32* seed) {
  const Parsed parsed = ParseWords(text, Source::TestFrames);
  if (parsed.testFrames) *seed = parsed.seed;
  return parsed.testFrames;
}

void LaunchConfig::ParseText(const char* text) {
  size_t len = std::strlen(text);
  if (len >= 2000) return;
  std::vector<char16_t> wide(len + 1);
  // Each byte becomes one unit as a signed value, as the configuration's own widening does.
  for (size_t i = 0; i < len; ++i) wide[i] = char16_t(i16(i8(text[i])));
  wide[len] = 0;
  // Whether the stored text named a display option matters only for the real command line.
  (void)ParseWords(wide.data(), Source::Stored);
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
