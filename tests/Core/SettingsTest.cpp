// The settings file as a person may get it wrong: every setting the README's table names, given a
// value it cannot take, is not used as written and says so in one log line naming it; lines that are
// no settings are passed over with a line; a settings file that is no text file is not used at all
// (the defaults stand) and is left as it is. And the launch configuration that cannot be read is
// kept, never overwritten.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Core/Language.h"
#include "Core/LaunchConfig.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/FeatureConfig.h"
#include "Core/Platform/Services/PlatformHttp.h"
#include "Core/Platform/Services/PlatformPeerNet.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Platform/Services/WorkshopCatalogue.h"
#include "Core/Settings.h"
#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {
fs::path SettingsFile() { return ConfigFolder() / kSettingsFileName; }

// Replaces the settings file and makes the game read it anew. The stream is a temporary that
// closes at the end of its statement, so the text is on disk before ReloadSettings runs. Binary
// mode keeps the bytes as given, which the cases with broken UTF-8 need.
void WriteSettings(const std::string& text) {
  fs::create_directories(ConfigFolder());
  std::ofstream(SettingsFile(), std::ios::binary) << text;
  ReloadSettings();
}

// Returns the bytes unchanged, zero bytes and line ends included, so a comparison before and after
// shows any change to the file. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Number(u64 n) { return std::to_string(n); }

// Builds the whole network configuration from the current settings on each call and returns the
// one field asked for as text, so numbers and strings can share the table's column of expected
// values.
std::string PeerNet(const std::function<u64(const PeerNetConfig&)>& field) {
  return Number(field(PeerNetConfig::FromSettings()));
}
}  // namespace

TEST(Settings, ValuesASettingCannotTakeAreLoggedByNameAndNotUsed) {
  ScopedTempHome home;
  // With a German environment, a refused language setting must end as german. A plain fall back to
  // English would show up as a failure. LC_ALL and LC_MESSAGES go because they rank above LANG
  // when the message language is chosen.
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  // One settings file, the value the game must end up with, and the log text that goes with it. An
  // empty logged means that the value is accepted and no line may appear.
  struct Case {
    std::string file;
    std::function<std::string()> read;  // the value the game uses
    std::string used;
    std::string logged;  // the line's text after "settings.conf line N: the setting "
  };
  // Some rows test an accepted value beside a refused one: 0x7000 is taken as 28672, while 27k
  // falls back to 27960. A port range past the end is cut, not refused: 65530 with 8 ports would
  // reach 65537, so the 6 ports 65530 to 65535 remain, and from 65535 just 1. Bad entries in an
  // address list are dropped singly, which leaves 1 of 3. The persona names are used as written
  // although they are logged. Several log texts are only the beginning of the message, as the
  // check looks for a part of the line.
  const Case cases[] = {
      {"net_port = 99999\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.portBase; }); }, "27960",
       "net_port = \"99999\" is not a number from 1 to 65535; the default 27960 is used"},
      {"net_port = 0x7000\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.portBase; }); }, "28672", ""},
      {"net_port = 27k\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.portBase; }); }, "27960",
       "net_port = \"27k\" is not a number from 1 to 65535 (decimal, or hexadecimal after 0x); the default 27960 is used"},
      {"net_port_count = 0\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.portCount; }); }, "8",
       "net_port_count = \"0\" is not a number from 1 to 64; the default 8 is used"},
      {"net_port = 65530\nnet_port_count = 8\n",
       [] { return PeerNet([](const PeerNetConfig& c) { return c.portCount; }); }, "6",
       "net_port_count = \"8\" and net_port 65530 run past port 65535; only 6 ports are used"},
      {"net_port = 65535\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.portCount; }); }, "1",
       "net_port = \"65535\" and net_port_count 8 run past port 65535; only 1 port is used"},
      {"net_peer_timeout_ms = 700000\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.peerTimeoutMs; }); },
       "0", "net_peer_timeout_ms = \"700000\" is not a number from 0 to 600000; the default 0 is used"},
      {"net_search_time_ms = 20\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.searchTimeMs; }); },
       "500", "net_search_time_ms = \"20\" is not a number from 50 to 10000; the default 500 is used"},
      {"net_test_loss_percent = 101\n",
       [] { return PeerNet([](const PeerNetConfig& c) { return c.testLossPercent; }); }, "0",
       "net_test_loss_percent = \"101\" is not a number from 0 to 100"},
      {"net_test_delay_ms = -5\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.testDelayMs; }); }, "0",
       "net_test_delay_ms = \"-5\" is not a number from 0 to 10000 (decimal"},
      {"net_address = 0.0.0.0\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.advertisedAddress; }); },
       "0", "net_address = \"0.0.0.0\" is no address another machine can reach; the first address of an interface is used"},
      {"net_bind_address = 0.0.0.0\n", [] { return PeerNet([](const PeerNetConfig& c) { return c.bindAddress; }); },
       "0", ""},
      {"net_search_addresses = 127.0.0.1:99999, 127.0.0.2 127.0.0.3:x\n",
       [] { return PeerNet([](const PeerNetConfig& c) { return c.searchAddresses.size(); }); }, "1",
       "net_search_addresses = \"127.0.0.1:99999, 127.0.0.2 127.0.0.3:x\" names what is no address, or no port from 1 "
       "to 65535 (127.0.0.1:99999, 127.0.0.3:x); that is left out"},
      {"net_search_broadcast = 127.255.255.255:0\n",
       [] { return PeerNet([](const PeerNetConfig& c) { return c.broadcastTargets.size(); }); }, "0",
       "net_search_broadcast = \"127.255.255.255:0\" names what is no address"},
      {"language = klingon\n", [] { return GetGameLanguageName(); }, "german",
       "language = \"klingon\" is not one of english, german,"},
      {"language = German\n", [] { return GetGameLanguageName(); }, "german", "language = \"German\" is not one of"},
      {"language = japanese\n", [] { return GetGameLanguageName(); }, "japanese", ""},
      {"protected_sound_key_start = 0x1FFFFFFFF\n", [] { return Number(GetSettingU64(kSettingSoundKeyStart)); },
       Number(kSettingSoundKeyStart.defaultValue),
       "protected_sound_key_start = \"0x1FFFFFFFF\" is not a number from 0 to 4294967295"},
      {"protected_playlist_key_start = -1\n", [] { return Number(GetSettingU64(kSettingPlaylistKeyStart)); },
       Number(kSettingPlaylistKeyStart.defaultValue), "protected_playlist_key_start = \"-1\" is not a number"},
      {"feature_config_key = 0011\n",
       [] {
         // 56 hexadecimal digits make 28 bytes. The first byte is enough here: had the short value
         // been used, it would be 0x00 and not the built-in key's first byte.
         u8 key[28];
         GetFeatureConfigKey(key);
         return Number(key[0]);
       },
       Number(0x62), "feature_config_key = \"0011\" is not 56 hexadecimal digits; the built-in key is used"},
      {"web_service_host = ftp://news.example\n", [] { return WebServiceUrl("/CWKNews.php"); }, "",
       "web_service_host = \"ftp://news.example\" does not start with http:// or https://; no address is used"},
      {"web_service_host = news.example:99999\n", [] { return WebServiceUrl("/CWKNews.php"); }, "",
       "web_service_host = \"news.example:99999\" has a port that is not a number from 1 to 65535"},
      {"web_service_host = 127.0.0.1:8080/\n", [] { return WebServiceUrl("/CWKNews.php"); },
       "http://127.0.0.1:8080/CWKNews.php", ""},
      {"community_site = https://site.example/items\n",
       [] { return GetSettingWebAddress(kSettingCommunitySite, false, false); }, "",
       "community_site = \"https://site.example/items\" has a path; it is an address without one"},
      {"community_site = site.example\n", [] { return GetSettingWebAddress(kSettingCommunitySite, false, false); }, "",
       "community_site = \"site.example\" does not start with http:// or https://"},
      {"community_site = https://site.example:8443/\n",
       [] { return GetSettingWebAddress(kSettingCommunitySite, false, false); }, "https://site.example:8443", ""},
      {"workshop_folder = shared/workshop\n", [] { return LocalWorkshop::DefaultFolder().string(); },
       (HomeFolder() / "workshop").string(),
       "workshop_folder = \"shared/workshop\" is not an absolute path; the folder workshop in the player's folder is used"},
      {"persona_name = " + std::string(40, 'n') + "\n", [] { return PlatformServices::GetPersonaName(); },
       std::string(40, 'n'), "persona_name = \"" + std::string(40, 'n') + "\" is longer than the 32 characters a name shows"},
      {"persona_name = Bad\xC3(x\n", [] { return PlatformServices::GetPersonaName(); }, "Bad\xC3(x",
       "persona_name = \"Bad\xC3(x\" holds bytes that are not UTF-8 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteSettings(c.file);
    // The capture starts after the reload, so what is counted below is logged while the value is
    // being read, not while the file is written and reloaded.
    LogCapture log;
    EXPECT_EQ(c.read(), c.used);
    // Asked again, the value gives no second line.
    (void)c.read();
    size_t lines = 0;
    for (const std::string& line : log.Lines()) {
      // Other log lines may appear during a read. Those without this phrase are not about a
      // refused setting and do not count.
      if (line.find("the setting ") == std::string::npos) continue;
      ++lines;
      EXPECT_NE(line.find("ERROR: settings.conf line "), std::string::npos) << line;
      // For a case with an empty logged this finds the empty text in any line and passes. The
      // count after the loop is what catches an unwanted line there.
      EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    }
    // The value was read twice above, so a message repeated on the second read would make this 2.
    EXPECT_EQ(lines, c.logged.empty() ? 0u : 1u);
  }
  // The environment belongs to the whole process and would carry German into later tests. The
  // empty settings file likewise clears the last case's values from the loaded settings.
  unsetenv("LANG");
  WriteSettings("");
}

TEST(Settings, LinesThatAreNoSettingsArePassedOverWithALine) {
  ScopedTempHome home;
  WriteSettings("# a comment\n\nnet_prot = 27970\njust some words\n = 5\nnet_port = 27970\nnet_port = 27980\n");
  LogCapture log;
  EXPECT_EQ(GetSettingU64({"net_port", 1, 1, 65535}), 27980u);
  EXPECT_TRUE(log.Contains("ERROR: settings.conf line 3: net_prot is not a setting of the game; the line is passed over"));
  EXPECT_TRUE(log.Contains("ERROR: settings.conf line 4: \"just some words\" is no \"key = value\" line"));
  EXPECT_TRUE(log.Contains("ERROR: settings.conf line 5: \"= 5\" is no \"key = value\" line"));
  EXPECT_TRUE(log.Contains("ERROR: settings.conf line 7: net_port was set on line 6 already; this line's value is used"));
  EXPECT_EQ(log.Lines().size(), 4u);
  WriteSettings("");
}

// A settings file the game cannot read as text runs the game on the defaults, and stays as it was.
TEST(Settings, AFileThatIsNoTextFileIsNotUsedAndKept) {
  // The function puts something unusable at the settings file's path, and logged is what the
  // message must say after that path.
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
    std::string logged;  // after the file's path
  };
  // Two of the cases begin with a valid net_port line. The port must still be the default 27960
  // and not 30000, which shows that the file is refused as a whole and not read up to the bad
  // part. The sizes follow from that line's 17 bytes: the zero byte behind it is at offset 17, and
  // 17 + 70000 gives 70017.
  const Case cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directories(file / "inside"); },
       " is a folder, not a file; the game runs on the default settings"},
      {"binary",
       [](const fs::path& file) {
         std::string bytes = "net_port = 30000\n";
         // The length 4 is needed because the text begins with a zero byte. Without it the string
         // would end there and nothing would be added.
         bytes += std::string("\x00\x01\x02\xFF", 4);
         std::ofstream(file, std::ios::binary) << bytes;
       },
       " is not a text file (byte 0x00 at offset 17); the game runs on the default settings"},
      {"too large",
       [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "net_port = 30000\n" << std::string(70000, '#'); },
       " holds 70017 bytes, more than a settings file can (65536); the game runs on the default settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome home;
    // An output stream does not create missing folders, so without this the two cases that write a
    // file would leave none behind.
    fs::create_directories(ConfigFolder());
    c.make(SettingsFile());
    // A folder has no bytes to compare. For that case the folder named inside, checked further
    // down, shows that nothing was removed.
    const std::string before = fs::is_directory(SettingsFile()) ? "" : ReadAll(SettingsFile());
    ReloadSettings();
    LogCapture log;
    EXPECT_EQ(PeerNetConfig::FromSettings().portBase, 27960);
    // These calls add further reads of the settings, so the count of one line below also covers a
    // file that is asked for several times.
    EXPECT_EQ(GetGameLanguageName(), GetGameLanguageName());
    EXPECT_TRUE(log.Contains("ERROR: The settings file " + SettingsFile().string() + c.logged)) << c.what;
    // The file is reported once, however many settings are read from it.
    EXPECT_EQ(log.Lines().size(), 1u);
    if (fs::is_directory(SettingsFile())) EXPECT_TRUE(fs::is_directory(SettingsFile() / "inside"));
    else EXPECT_EQ(ReadAll(SettingsFile()), before);
    ReloadSettings();
  }
}

// A stored launch configuration the program cannot read is not replaced by this run's at its end.
TEST(LaunchConfigFile, OneThatCannotBeReadIsLoggedAndKept) {
  SetThreadSlot(0, CurrentThreadId());
  struct Case {
    const char* what;
    std::function<void(const fs::path& file)> make;
    std::string logged;  // after the file's path
  };
  // The first text is 11 bytes long, and 11 + 1989 spaces make 2000, one byte over the limit. It
  // holds a valid width of 640, so a file read in spite of its size would show in the width.
  const Case cases[] = {
      {"too large",
       [](const fs::path& file) { std::ofstream(file, std::ios::binary) << "-width 640 " << std::string(1989, ' '); },
       " holds 2000 bytes, more than the 1999 a configuration can; it is not read, and it is kept as it is"},
      {"a folder", [](const fs::path& file) { fs::create_directories(file); },
       " is not a file; it is not read, and it is kept as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome home;
    ASSERT_TRUE(PlatformServices::Startup(nullptr));
    const fs::path file = CloudFolder() / kLaunchConfigFile;
    c.make(file);
    const std::string before = fs::is_directory(file) ? "" : ReadAll(file);
    // The configuration is shared by the whole process. Starting from the defaults, a width of
    // 1280 after Load proves that the 640 in the file was not taken.
    LaunchConfig::Reset();
    LogCapture log;
    EXPECT_FALSE(LaunchConfig::Load());
    EXPECT_TRUE(log.Contains("ERROR: The launch configuration " + file.string() + c.logged)) << c.what;
    EXPECT_EQ(LaunchConfig::width, 1280u);
    // Save must refuse while the unreadable file is in place. If it wrote the defaults here, the
    // player's file would be lost, which the comparison below would show.
    EXPECT_FALSE(LaunchConfig::Save());
    if (fs::is_directory(file)) EXPECT_TRUE(fs::is_directory(file));
    else EXPECT_EQ(ReadAll(file), before);
    // One the program wrote is replaced at the end as before.
    fs::remove_all(file);
    // Load fails here too, but because there is no file. That must not block Save: a missing
    // configuration may be written, an unreadable one may not be replaced.
    EXPECT_FALSE(LaunchConfig::Load());
    EXPECT_TRUE(LaunchConfig::Save());
    // The stored text ends with a zero byte. It is appended as a character because a zero inside
    // the literal would end the string and be lost.
    EXPECT_EQ(ReadAll(file), std::string("-width 1280 -height 720 -windowed") + '\0');
    // The next case, and later tests, would otherwise begin with this case's configuration.
    LaunchConfig::Reset();
    PlatformServices::Shutdown();
  }
}
