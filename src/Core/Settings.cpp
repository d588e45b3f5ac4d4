/*
 * Reads the settings file on the first lookup into a map from key to text and line number, and
 * answers from that map until ReloadSettings clears the loaded flag. GetSetting and ReportSetting
 * take g_Lock and call LoadLocked, which gets the text through ReadFile and splits it into lines.
 * The number and web address readers take no lock themselves: they fetch the text with GetSetting,
 * check it, and log a refusal through ReportSetting. The mutex is not recursive, so code that runs
 * under it must not call GetSetting or ReportSetting.
 */
#include "Core/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "Core/Log.h"
#include "Core/Paths.h"

namespace fs = std::filesystem;

namespace {
// Every key the program and the data generator read. A line naming another key is a typing error,
// or a setting of another version; it is passed over with a log line.
constexpr const char* kKnownKeys[] = {
    "persona_name",          "language",           "protected_sound_key_start", "protected_playlist_key_start",
    "web_service_host",      "feature_config_key", "workshop_folder",           "community_site",
    "net_port",              "net_port_count",     "net_address",               "net_bind_address",
    "net_search_broadcast",  "net_search_addresses", "net_peer_timeout_ms",     "net_search_time_ms",
    "net_test_loss_percent", "net_test_delay_ms",    "services_database",  "services_password",
};

// A settings file is a few lines; one past this size is no settings file.
constexpr uintmax_t kMaxFileBytes = 64 * 1024;

// Lines count from 1, so 0 stands for a value that came from no line.
struct Value {
  std::string text;
  u32 line = 0;
};

// Guards the three variables below.
std::mutex g_Lock;
// Stays true after a failed read too, so a missing or refused file is not opened again at each
// lookup.
bool g_Loaded = false;
std::map<std::string, Value> g_Values;
// Keys that ReportSetting has already logged since the last load.
std::set<std::string> g_Reported;

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Without this return a text of blanks alone would call substr with npos, which throws. The '\r'
  // in the set removes the carriage return of CRLF files, as lines are split at '\n' only.
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A text as a log line shows it: at most 60 bytes, control characters as '?'.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Tested before the byte is added, so 60 bytes are shown whole and 61 become 60 and the dots.
    if (out.size() >= 60) {
      out += "...";
      break;
    }
    // The cast keeps bytes from 0x80 up, such as those of UTF-8, from counting as negative and
    // turning into '?'.
    out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  }
  return out;
}

bool IsKnownKey(const std::string& key) {
  for (const char* known : kKnownKeys)
    if (key == known) return true;
  return false;
}

// Reads the whole file into `text`; false (with the log line saying why) when it is not a text file
// the program can read, and then no setting of it is used.
bool ReadFile(const fs::path& file, std::string* text) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  // Tested before ec, because a missing file can set ec as well and would then be logged as an
  // error.
  if (status.type() == fs::file_type::not_found) return false;  // no file: the defaults, quietly
  const std::string path = file.string();
  if (ec) {
    LogError("The settings file %s cannot be read (%s); the game runs on the default settings\n", path.c_str(),
             ec.message().c_str());
    return false;
  }
  if (!fs::is_regular_file(status)) {
    LogError("The settings file %s is %s, not a file; the game runs on the default settings\n", path.c_str(),
             fs::is_directory(status) ? "a folder" : "something else");
    return false;
  }
  const uintmax_t size = fs::file_size(file, ec);
  // A failed size query is no refusal: the read loop below applies the limit again.
  if (!ec && size > kMaxFileBytes) {
    LogError("The settings file %s holds %ju bytes, more than a settings file can (%ju); the game runs on the "
             "default settings\n",
             path.c_str(), size, kMaxFileBytes);
    return false;
  }
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    LogError("The settings file %s cannot be read (%s); the game runs on the default settings\n", path.c_str(),
             std::strerror(errno));
    return false;
  }
  char buffer[4096];
  size_t got = 0;
  bool tooLarge = false;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text->append(buffer, got);
    // Counts the bytes really read, as the file may have grown since the size was taken. The text
    // passes the limit by at most one buffer.
    if (text->size() > kMaxFileBytes) {
      tooLarge = true;
      break;
    }
  }
  const bool failed = std::ferror(in) != 0;
  // Saved before fclose, which may change errno.
  const int error = errno;
  std::fclose(in);
  if (failed) {
    LogError("The settings file %s cannot be read (%s); the game runs on the default settings\n", path.c_str(),
             std::strerror(error));
    return false;
  }
  if (tooLarge) {
    LogError("The settings file %s holds more than %ju bytes, more than a settings file can; the game runs on the "
             "default settings\n",
             path.c_str(), kMaxFileBytes);
    return false;
  }
  // Text is printable characters, tabs and line ends; a NUL or another control byte means this is no
  // text file (a binary file, or a damaged one), and nothing in it can be trusted as a setting.
  for (size_t i = 0; i < text->size(); ++i) {
    // Unsigned, so that bytes from 0x80 up pass the test below 0x20 and UTF-8 text is accepted.
    const unsigned char c = static_cast<unsigned char>((*text)[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      LogError("The settings file %s is not a text file (byte 0x%02X at offset %zu); the game runs on the default "
               "settings\n",
               path.c_str(), unsigned(c), i);
      return false;
    }
  }
  return true;
}

// The caller holds g_Lock. Each return leaves the map in a usable state: empty when the file could
// not be used, else holding the last value of each known key.
void LoadLocked() {
  if (g_Loaded) return;
  g_Loaded = true;
  g_Values.clear();
  g_Reported.clear();
  std::string text;
  if (!ReadFile(ConfigFolder() / kSettingsFileName, &text)) return;
  u32 number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end runs to the end of the text; start then becomes size + 1 and
    // the loop stops.
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    // Counted before blank and comment lines are skipped, so the logged number matches the line in
    // the file.
    ++number;
    // A '#' opens a comment only as the first character after blanks; in "net_port = 5 # x" the
    // value is "5 # x".
    if (line.empty() || line[0] == '#') continue;
    // The first '=' splits the line, so a value such as "host=h port=5433" keeps its own.
    const size_t eq = line.find('=');
    const std::string key = eq == std::string::npos ? std::string() : Trim(line.substr(0, eq));
    if (key.empty()) {
      LogError("%s line %u: \"%s\" is no \"key = value\" line; it is passed over\n", kSettingsFileName, number,
               Shown(line).c_str());
      continue;
    }
    if (!IsKnownKey(key)) {
      LogError("%s line %u: %s is not a setting of the game; the line is passed over\n", kSettingsFileName, number,
               Shown(key).c_str());
      continue;
    }
    // try_emplace leaves an existing entry alone, so the log line can still name the earlier line
    // before the entry is replaced.
    auto [it, added] = g_Values.try_emplace(key);
    if (!added)
      LogError("%s line %u: %s was set on line %u already; this line's value is used\n", kSettingsFileName, number,
               key.c_str(), it->second.line);
    it->second = {Trim(line.substr(eq + 1)), number};
  }
}

// Reads a number as the settings write them: decimal digits, or hexadecimal ones after "0x". False
// for anything else, and for a number past 2^64 - 1.
bool ParseNumber(const std::string& text, u64* out) {
  size_t i = 0;
  u64 base = 10;
  // A bare "0x" is too short to count as hexadecimal; it is read as decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    i = 2;
  }
  if (i >= text.size()) return false;
  u64 value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    u64 digit;
    if (c >= '0' && c <= '9') digit = u64(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f') digit = u64(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F') digit = u64(c - 'A' + 10);
    else return false;
    // Tests for overflow before multiplying. In decimal, 1844674407370955161 may be followed by 5,
    // giving 2^64 - 1; with 6 the bound drops to 1844674407370955160 and the number is refused.
    if (value > (~u64(0) - digit) / base) return false;
    value = value * base + digit;
  }
  *out = value;
  return true;
}

// Changes ASCII letters only, whatever the locale.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

// Returns a copy, so the text stays valid when a later load clears the map.
std::string GetSetting(const char* key, const std::string& defaultValue) {
  std::lock_guard<std::mutex> lock(g_Lock);
  LoadLocked();
  auto it = g_Values.find(key);
  return it == g_Values.end() || it->second.text.empty() ? defaultValue : it->second.text;
}

void ReportSetting(const char* key, const std::string& what) {
  std::lock_guard<std::mutex> lock(g_Lock);
  // Must come before the insert below, since a load empties g_Reported and the key would be
  // forgotten again.
  LoadLocked();
  if (!g_Reported.insert(key).second) return;
  auto it = g_Values.find(key);
  const std::string value = it == g_Values.end() ? std::string() : it->second.text;
  const u32 line = it == g_Values.end() ? 0 : it->second.line;
  LogError("%s line %u: the setting %s = \"%s\" %s\n", kSettingsFileName, line, key, Shown(value).c_str(),
           what.c_str());
}

u64 GetSettingU64(const SettingU64& setting) {
  const std::string text = GetSetting(setting.key, "");
  if (text.empty()) return setting.defaultValue;
  u64 value = 0;
  const bool number = ParseNumber(text, &value);
  if (number && value >= setting.least && value <= setting.most) return value;
  char what[160];
  // The hint on notation is added only when the text is no number at all; a number out of range
  // gets the range alone. With three 20-digit numbers the message still fits the buffer.
  std::snprintf(what, sizeof what, "is not a number from %llu to %llu%s; the default %llu is used",
                static_cast<unsigned long long>(setting.least), static_cast<unsigned long long>(setting.most),
                number ? "" : " (decimal, or hexadecimal after 0x)",
                static_cast<unsigned long long>(setting.defaultValue));
  ReportSetting(setting.key, what);
  return setting.defaultValue;
}

// Drops trailing slashes, checks the scheme, cuts the remainder at its first '/', and checks host
// and port character by character. The answer keeps the path and the case as written.
std::string GetSettingWebAddress(const SettingText& setting, bool schemeOptional, bool pathAllowed) {
  std::string text = GetSetting(setting);
  while (!text.empty() && text.back() == '/') text.pop_back();
  if (text.empty()) return {};
  // Logs the reason and gives the empty answer, so that a failed check can leave in one statement.
  auto refuse = [&](const char* why) {
    ReportSetting(setting.key, std::string(why) + "; no address is used");
    return std::string();
  };
  // The address without its scheme, which the checks below work on; a bare host is already in that
  // form.
  std::string rest = text;
  const size_t scheme = text.find("://");
  if (scheme == std::string::npos) {
    if (!schemeOptional) return refuse("does not start with http:// or https://");
    text = "http://" + text;
  } else {
    const std::string name = Lower(text.substr(0, scheme));
    if (name != "http" && name != "https") return refuse("does not start with http:// or https://");
    rest = text.substr(scheme + 3);
  }
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos && !pathAllowed) return refuse("has a path; it is an address without one");
  // Runs over rest, not authority, because no later check looks at the path.
  for (char c : rest)
    if (c == ' ' || c == '\t' || static_cast<unsigned char>(c) >= 0x7F) return refuse("holds a blank or a character past ASCII");
  // host[:port], the host a name, an IPv4 address or an IPv6 one in brackets.
  std::string host = authority, port;
  // Brackets are handled first, as the colons of an IPv6 address would be taken for the one before
  // the port. "[::1]:80" gives host "::1" and port "80".
  if (!authority.empty() && authority[0] == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return refuse("has an IPv6 address without its closing ]");
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != ':') return refuse("has text after its IPv6 address");
      port = authority.substr(close + 2);
      if (port.empty()) return refuse("has no port after its ':'");
    }
    for (char c : host)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
        return refuse("has no IPv6 address in its brackets");
  } else {
    // A second colon ends up in the port and fails the digit test, so "fe80::1" without brackets
    // is refused.
    const size_t colon = authority.find(':');
    if (colon != std::string::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
      if (port.empty()) return refuse("has no port after its ':'");
    }
    for (char c : host)
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
            c == '_'))
        return refuse("has no host name or address (letters, digits, '.', '-')");
  }
  if (host.empty()) return refuse("names no host");
  // An empty port means that none was given; a ':' with nothing after it was refused above.
  if (!port.empty()) {
    u64 number = 0;
    bool digits = true;
    // ParseNumber alone would also take "0x50", which is no port in an address.
    for (char c : port) digits = digits && c >= '0' && c <= '9';
    if (!digits || !ParseNumber(port, &number) || number < 1 || number > 65535)
      return refuse("has a port that is not a number from 1 to 65535");
  }
  return text;
}

// Only clears the flag; the next lookup empties the map and the reported keys and reads the file
// again.
void ReloadSettings() {
  std::lock_guard<std::mutex> lock(g_Lock);
  g_Loaded = false;
}
