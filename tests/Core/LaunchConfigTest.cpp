#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <thread>

#include "Core/FrameTick.h"
#include "Core/LaunchConfig.h"
#include "Core/Memory.h"
#include "Core/Paths.h"
#include "Core/Platform/PlatformWindow.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "TestEnv.h"

namespace {
std::u16string U(const char* s) {
  std::u16string out;
  for (; *s; ++s) out += char16_t(static_cast<unsigned char>(*s));
  return out;
}

// The log's lines since `log` began, less their prefix ("ERROR: " and the like).
std::vector<std::string> Texts(const LogCapture& log) {
  std::vector<std::string> texts;
  for (const std::string& line : log.Lines()) {
    const size_t colon = line.find(": ");
    texts.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
  }
  return texts;
}

struct Expect {
  u32 width, height;
  u8 fullscreen, noAudio;
  u64 lobby;
  f32 period;
  bool display;
};

class LaunchConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());  // the configuration's buffers come from the main heap
    LaunchConfig::Reset();
    FramePeriod = 1.0f / 64.0f;
  }
  void TearDown() override {
    LaunchConfig::Reset();
    FramePeriod = 1.0f / 64.0f;
  }
};
}  // namespace

TEST_F(LaunchConfigTest, CommandLineTable) {
  struct Case {
    const char* text;
    Expect e;
  };
  const Case cases[] = {
      {"", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-width 1920 -height 1080 -fullscreen", {1920, 1080, 1, 0, 0, 1 / 64.f, true}},
      {"-WIDTH 800 -Height 600", {800, 600, 0, 0, 0, 1 / 64.f, true}},
      {"\t-width\t800\r\n-height\n600 ", {800, 600, 0, 0, 0, 1 / 64.f, true}},
      {"-fullscreen -windowed", {1280, 720, 0, 0, 0, 1 / 64.f, true}},  // last one wins
      {"-width 1000 -width 1100", {1100, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-NOAUDIO", {1280, 720, 0, 1, 0, 1 / 64.f, false}},
      {"+connect_lobby 109775240917234567", {1280, 720, 0, 0, 109775240917234567ull, 1 / 64.f, false}},
      {"-framerate 30", {1280, 720, 0, 0, 0, 1 / 30.f, false}},
      {"-framerate 10", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-framerate 61", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-framerate 60", {1280, 720, 0, 0, 0, 1 / 60.f, false}},
      {"-framerate 20", {1280, 720, 0, 0, 0, 1 / 20.f, false}},
      {"junk - + -bogus -width 900", {900, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width   0640 -height 480", {640, 480, 0, 0, 0, 1 / 64.f, true}},
      // Only whole option names count: a longer word, another prefix or a value run on is no option.
      {"-widthxyz 640", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-widthfoo 800", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"--width 800", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+width 800", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-width640", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-fullscreenx", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-connect_lobby 5", {1280, 720, 0, 0, 0, 1 / 64.f, false}},  // the lobby option takes a plus
      {"+connect_lobby5", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-framerate30", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      // An option whose value is missing or no plain number takes nothing: the next word is read as
      // the next option, and a number after the refused word is stray text.
      {"-width +connect_lobby 12345", {1280, 720, 0, 0, 12345, 1 / 64.f, true}},
      {"-width abc 900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width -height 600", {1280, 600, 0, 0, 0, 1 / 64.f, true}},
      {"-height -fullscreen", {1280, 720, 1, 0, 0, 1 / 64.f, true}},
      {"-height", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-framerate -width 800", {800, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-framerate 30x -width 800", {800, 720, 0, 0, 0, 1 / 64.f, true}},
      {"+connect_lobby -width 800", {800, 720, 0, 0, 0, 1 / 64.f, true}},
      {"+connect_lobby", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-testframes -width 800", {800, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-testframes 7 -width 800", {800, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 800 -width abc", {800, 720, 0, 0, 0, 1 / 64.f, true}},  // refused: the one before stands
      // Sizes that are no plain number, or no window's, are not applied (more in the table below).
      {"-width 0", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width   007x", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 4294967296", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 0x900 -height 600", {1280, 600, 0, 0, 0, 1 / 64.f, true}},
      {"-width 0 900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width +900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width x900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 1e3", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-framerate 0x30", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-framerate 18446744073709551646", {1280, 720, 0, 0, 0, 1 / 64.f, false}},  // 30 once wrapped
      // A lobby id is a plain number other than 0, and one that does not wrap past 64 bits.
      {"+connect_lobby garbage", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 0", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 12abc", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 0x12", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 18446744073709551615", {1280, 720, 0, 0, 18446744073709551615ull, 1 / 64.f, false}},
      {"+connect_lobby 18446744073709551616", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 18446744073709551617", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 28446744073709551616", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 000000000000000000000042", {1280, 720, 0, 0, 42, 1 / 64.f, false}},
      {"+connect_lobby 5 +connect_lobby x", {1280, 720, 0, 0, 0, 1 / 64.f, false}},  // says no lobby is joined
  };
  for (const Case& c : cases) {
    LaunchConfig::Reset();
    FramePeriod = 1.0f / 64.0f;
    std::u16string t = U(c.text);
    bool display = LaunchConfig::ParseCommandLine(t.c_str());
    EXPECT_EQ(display, c.e.display) << c.text;
    EXPECT_EQ(LaunchConfig::width, c.e.width) << c.text;
    EXPECT_EQ(LaunchConfig::height, c.e.height) << c.text;
    EXPECT_EQ(LaunchConfig::fullscreen, c.e.fullscreen) << c.text;
    EXPECT_EQ(LaunchConfig::noAudio, c.e.noAudio) << c.text;
    EXPECT_EQ(LaunchConfig::lobbyId, c.e.lobby) << c.text;
    EXPECT_FLOAT_EQ(FramePeriod, c.e.period) << c.text;
  }
}

// An option that is refused, and words that look like options but are none, say so in the log: one
// line each, with the text given.
TEST_F(LaunchConfigTest, IgnoredValuesAreLogged) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"-width 0x900", "The option -width takes a plain number from 1 to 16384; \"0x900\" is not one, so it is ignored\n"},
      {"-width abc 900", "The option -width takes a plain number from 1 to 16384; \"abc\" is not one, so it is ignored\n"},
      {"-width 16385", "The option -width takes a plain number from 1 to 16384; \"16385\" is not one, so it is ignored\n"},
      {"-height", "The option -height takes a plain number from 1 to 16384; none follows it, so it is ignored\n"},
      {"-width +connect_lobby 12345",
       "The option -width takes a plain number from 1 to 16384; none follows it, so it is ignored\n"},
      {"-framerate 75", "The option -framerate takes a plain number from 20 to 60; \"75\" is not one, so it is ignored\n"},
      {"+connect_lobby garbage", "The option +connect_lobby takes a lobby id (a plain number other than 0); "
                                 "\"garbage\" is no lobby id, so no lobby is joined\n"},
      {"+connect_lobby 0", "The option +connect_lobby takes a lobby id (a plain number other than 0); "
                           "\"0\" is no lobby id, so no lobby is joined\n"},
      {"+connect_lobby -fullscreen", "The option +connect_lobby takes a lobby id (a plain number other than 0); "
                                     "none follows it, so no lobby is joined\n"},
      {"-testframes abc", "The option -testframes takes a plain number from 0 to 4294967295; \"abc\" is not one, "
                          "so frames are not stepped\n"},
      {"--width 800 -widthfoo 5 +", "Unknown options are ignored: --width, -widthfoo, +\n"},
      {"-a -b -c -d -e -f -g -h -i -j", "Unknown options are ignored: -a, -b, -c, -d, -e, -f, -g, -h, ...\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::u16string t = U(c.text);
    (void)LaunchConfig::ParseCommandLine(t.c_str());
    EXPECT_EQ(Texts(log), std::vector<std::string>{c.line}) << c.text;
  }
  LogCapture quiet;
  (void)LaunchConfig::ParseCommandLine(
      U("-width 800 -height 600 -fullscreen -framerate 30 +connect_lobby 5 -noaudio -testframes 9 stray").c_str());
  EXPECT_TRUE(quiet.Lines().empty());
}

// The stepped-frame mode is read before the start with the same rules, and without a log line (the
// command line's own pass logs a refused one).
TEST_F(LaunchConfigTest, TestFramesSeedTable) {
  struct Case {
    const char* text;
    bool stepped;
    u32 seed;
  };
  const Case cases[] = {
      {"-testframes 42", true, 42},
      {"-width 800 -testframes 0 -fullscreen", true, 0},
      {"-testframes 4294967295", true, 4294967295u},
      {"-width -testframes 5", true, 5},  // the value-less width does not take the option after it
      {"-testframes 5 -testframes x", true, 5},
      {"-testframes", false, 0},
      {"-testframes -width 800", false, 0},
      {"-testframes 4294967296", false, 0},
      {"-testframes 12x", false, 0},
      {"--testframes 3", false, 0},
      {"-testframes3", false, 0},
      {"+connect_lobby -testframes 3", true, 3},
  };
  for (const Case& c : cases) {
    LogCapture log;
    u32 seed = 77;
    const std::u16string t = U(c.text);
    EXPECT_EQ(LaunchConfig::TestFramesSeed(t.c_str(), &seed), c.stepped) << c.text;
    EXPECT_EQ(seed, c.stepped ? c.seed : 77u) << c.text;
    EXPECT_TRUE(log.Lines().empty()) << c.text;
    EXPECT_EQ(LaunchConfig::lobbyId, 0u) << c.text;
    EXPECT_EQ(LaunchConfig::width, 1280u) << c.text;
  }
}

// The stored line holds only what the program writes there. A line with an option of one run (a
// lobby to join at every start, a frame rate, -noaudio, the tests' mode) is ignored whole, with one
// line in the log.
TEST_F(LaunchConfigTest, OptionsOfOneRunAreNeverTakenFromTheStoredLine) {
  struct Case {
    const char* text;
    Expect e;
    const char* option;  // the option the log names, or null for a line that is taken
  };
  const Case cases[] = {
      {"-width 800 -height 600 -fullscreen", {800, 600, 1, 0, 0, 1 / 64.f, false}, nullptr},
      {"-width 800 -height 600 -windowed +connect_lobby 12345", {1280, 720, 0, 0, 0, 1 / 64.f, false}, "+connect_lobby"},
      {"+CONNECT_LOBBY 9 -width 800", {1280, 720, 0, 0, 0, 1 / 64.f, false}, "+connect_lobby"},
      {"-framerate 30 -width 800", {1280, 720, 0, 0, 0, 1 / 64.f, false}, "-framerate"},
      {"-width 800 -noaudio", {1280, 720, 0, 0, 0, 1 / 64.f, false}, "-noaudio"},
      {"-testframes 5 -fullscreen", {1280, 720, 0, 0, 0, 1 / 64.f, false}, "-testframes"},
      {"-width 900 +connect_lobby", {1280, 720, 0, 0, 0, 1 / 64.f, false}, "+connect_lobby"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LaunchConfig::Reset();
    FramePeriod = 1.0f / 64.0f;
    LogCapture log;
    LaunchConfig::ParseText(c.text);
    EXPECT_EQ(LaunchConfig::width, c.e.width);
    EXPECT_EQ(LaunchConfig::height, c.e.height);
    EXPECT_EQ(LaunchConfig::fullscreen, c.e.fullscreen);
    EXPECT_EQ(LaunchConfig::noAudio, c.e.noAudio);
    EXPECT_EQ(LaunchConfig::lobbyId, c.e.lobby);
    EXPECT_FLOAT_EQ(FramePeriod, c.e.period);
    if (c.option)
      EXPECT_EQ(Texts(log), std::vector<std::string>{"The stored launch options (CaperwickConfig) hold " +
                                                      std::string(c.option) + ", an option of one run; they are ignored\n"});
    else
      EXPECT_TRUE(log.Lines().empty());
  }
}

TEST_F(LaunchConfigTest, SaveAndLoadRoundTrip) {
  ScopedTempHome home;
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  LaunchConfig::width = 1000;
  LaunchConfig::height = 700;
  ASSERT_TRUE(LaunchConfig::Save());
  std::string expected = "-width 1000 -height 700 -windowed";
  expected.push_back('\0');
  char buf[64] = {};
  EXPECT_EQ(PlatformCloudStorage::FileRead(kLaunchConfigFile, buf, sizeof buf), i64(expected.size()));
  EXPECT_EQ(std::string(buf, expected.size()), expected);

  LaunchConfig::Reset();
  EXPECT_TRUE(LaunchConfig::Load());
  EXPECT_EQ(LaunchConfig::width, 1000u);
  EXPECT_EQ(LaunchConfig::height, 700u);
  EXPECT_EQ(LaunchConfig::fullscreen, 0);
  PlatformServices::Shutdown();
}

// A size the window system refuses, or one that only wraps or cuts down to a small number, is never
// stored: from the command line the line saved at start keeps the size before it; from a stored line
// it is dropped at the next save. Either way the next start can make its window.
TEST_F(LaunchConfigTest, SizesNoWindowCanHaveAreNeverStored) {
  struct Case {
    const char* options;
    const char* saved;
  };
  const Case cases[] = {
      {"-width 16385 -height 720", "-width 1280 -height 720 -windowed"},
      {"-width 800 -height 16385", "-width 800 -height 720 -windowed"},
      {"-width 4294967297 -height 600", "-width 1280 -height 600 -windowed"},  // 2^32 + 1
      {"-width 18446744073709551617 -height 600", "-width 1280 -height 600 -windowed"},  // 2^64 + 1
      {"-width 99999999999999999999999 -height 600", "-width 1280 -height 600 -windowed"},
      {"-width 1e3 -height 1e3", "-width 1280 -height 720 -windowed"},
      {"-width 1e3 -height 7.5 -fullscreen", "-width 1280 -height 720 -fullscreen"},
      {"-width 16384 -height 16384", "-width 16384 -height 16384 -windowed"},  // the largest window
      {"-width 1 -height 1", "-width 1 -height 1 -windowed"},
  };
  for (bool stored : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(stored ? "stored: " : "command line: ") + c.options);
      ScopedTempHome home;
      ASSERT_TRUE(PlatformServices::Startup(nullptr));
      LaunchConfig::Reset();
      if (stored) {
        const std::string line = std::string(c.options) + '\0';
        ASSERT_TRUE(PlatformCloudStorage::FileWrite(kLaunchConfigFile, line.data(), u32(line.size())));
        ASSERT_TRUE(LaunchConfig::Load());
      } else {
        const std::u16string t = U(c.options);
        ASSERT_TRUE(LaunchConfig::ParseCommandLine(t.c_str()));
      }
      ASSERT_TRUE(LaunchConfig::Save());
      char buf[64] = {};
      const i64 got = PlatformCloudStorage::FileRead(kLaunchConfigFile, buf, sizeof buf);
      EXPECT_EQ(std::string(buf, size_t(std::max<i64>(got, 0))), std::string(c.saved) + '\0');
      PlatformServices::Shutdown();
    }
  }
}

TEST(MainWindow, ARefusedSizeFallsBackToTheDesktopSize) {
  ASSERT_TRUE(InitPlatformWindowing());
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
  u32 width = 0, height = 0;
  LogCapture log;
  ASSERT_TRUE(CreateMainWindow("refused size", 16385, 720, &width, &height));
  EXPECT_EQ(width, u32(desktop.w));
  EXPECT_EQ(height, u32(desktop.h));
  int w = 0, h = 0;
  SDL_GetWindowSize(MainWindow, &w, &h);
  EXPECT_EQ(w, desktop.w);
  EXPECT_EQ(h, desktop.h);
  EXPECT_TRUE(log.Contains("The window could not be created at 16385 x 720"));
  ShutdownPlatformWindowing();

  // A size the window system takes is made as asked.
  ASSERT_TRUE(InitPlatformWindowing());
  ASSERT_TRUE(CreateMainWindow("fitting size", 640, 360, &width, &height));
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 360u);
  ShutdownPlatformWindowing();
}

TEST_F(LaunchConfigTest, LoadFailurePaths) {
  ScopedTempHome home;
  EXPECT_FALSE(LaunchConfig::Load());  // services not started: no cloud storage
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  EXPECT_FALSE(LaunchConfig::Load());  // missing

  EXPECT_TRUE(PlatformCloudStorage::FileWrite(kLaunchConfigFile, "", 0));
  EXPECT_FALSE(LaunchConfig::Load());  // empty

  std::string big(2000, ' ');
  big.replace(0, 10, "-width 640");
  ASSERT_TRUE(PlatformCloudStorage::FileWrite(kLaunchConfigFile, big.data(), u32(big.size())));
  EXPECT_FALSE(LaunchConfig::Load());  // 2000 bytes: not read at all
  EXPECT_EQ(LaunchConfig::width, 1280u);

  big.resize(1999);
  ASSERT_TRUE(PlatformCloudStorage::FileWrite(kLaunchConfigFile, big.data(), u32(big.size())));
  EXPECT_TRUE(LaunchConfig::Load());  // 1999 bytes, no NUL: read to its end
  EXPECT_EQ(LaunchConfig::width, 640u);

  std::string partial = "-fullscreen";
  partial.push_back('\0');
  partial += "-width 111";  // text after the NUL is not parsed
  ASSERT_TRUE(PlatformCloudStorage::FileWrite(kLaunchConfigFile, partial.data(), u32(partial.size())));
  LaunchConfig::Reset();
  EXPECT_TRUE(LaunchConfig::Load());
  EXPECT_EQ(LaunchConfig::fullscreen, 1);
  EXPECT_EQ(LaunchConfig::width, 1280u);
  PlatformServices::Shutdown();
}

TEST(CloudStorage, NamesAreCheckedAndWritesReplaceWhole) {
  ScopedTempHome home;
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  for (const char* bad : {"", "../escape", "a/b", ".hidden", "with space"})
    EXPECT_FALSE(PlatformCloudStorage::FileWrite(bad, "x", 1)) << bad;
  EXPECT_FALSE(PlatformCloudStorage::FileWrite(std::string(256, 'a'), "x", 1));
  ASSERT_TRUE(PlatformCloudStorage::FileWrite("Save_1.dat", "first version", 13));
  ASSERT_TRUE(PlatformCloudStorage::FileWrite("Save_1.dat", "v2", 2));
  EXPECT_EQ(PlatformCloudStorage::GetFileSize("Save_1.dat"), 2);
  EXPECT_EQ(PlatformCloudStorage::ListFiles(), std::vector<std::string>{"Save_1.dat"});
  EXPECT_TRUE(PlatformCloudStorage::FileDelete("Save_1.dat"));
  EXPECT_FALSE(PlatformCloudStorage::FileExists("Save_1.dat"));
  PlatformServices::Shutdown();
}

TEST(Services, UserIdIsMadeOnceAndKept) {
  ScopedTempHome home;
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  u64 first = PlatformServices::GetUserId();
  PlatformServices::Shutdown();
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  EXPECT_NE(first, 0u);
  EXPECT_EQ(PlatformServices::GetUserId(), first);
  EXPECT_FALSE(PlatformServices::GetPersonaName().empty());
  PlatformServices::Shutdown();
}

// Two writers of one cloud file (two instances, or two threads of one): every read sees one whole
// version and every write that lands says so.
TEST(CloudStorage, TwoWritersOfOneFileNeverLeaveItEmptyOrFailFalsely) {
  ScopedTempHome home;
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  constexpr u32 kSize = 600;
  const std::string versions[2] = {std::string(kSize, 'A'), std::string(kSize, 'B')};
  ASSERT_TRUE(PlatformCloudStorage::FileWrite("Shared.dat", versions[0].data(), kSize));

  std::atomic<int> writersLeft{2};
  std::atomic<int> failedWrites{0};
  std::vector<std::thread> writers;
  for (int w = 0; w < 2; ++w) {
    writers.emplace_back([&, w] {
      for (int i = 0; i < 300; ++i)
        if (!PlatformCloudStorage::FileWrite("Shared.dat", versions[w].data(), kSize)) ++failedWrites;
      --writersLeft;
    });
  }
  int reads = 0, badReads = 0;
  std::string firstBad;
  while (writersLeft.load() > 0) {
    char buf[kSize + 1];
    const i64 got = PlatformCloudStorage::FileRead("Shared.dat", buf, sizeof buf);
    ++reads;
    const std::string text(buf, size_t(std::max<i64>(got, 0)));
    if (text != versions[0] && text != versions[1]) {
      if (badReads++ == 0) firstBad = std::to_string(got) + " bytes";
    }
  }
  for (auto& t : writers) t.join();
  EXPECT_EQ(failedWrites.load(), 0);
  EXPECT_EQ(badReads, 0) << "of " << reads << " reads; the first: " << firstBad;
  EXPECT_EQ(PlatformCloudStorage::ListFiles(), std::vector<std::string>{"Shared.dat"});
  // No temporary file is left behind.
  std::vector<std::string> entries;
  for (const auto& e : std::filesystem::directory_iterator(CloudFolder())) entries.push_back(e.path().filename());
  EXPECT_EQ(entries, std::vector<std::string>{"Shared.dat"});
  PlatformServices::Shutdown();
}

// The temporary files of writes that a kill cut short are removed at the next start; the player's
// files, hidden or not, stay.
TEST(CloudStorage, TemporariesOfCutShortWritesAreRemovedAtStart) {
  ScopedTempHome home;
  const std::filesystem::path cloud = home.Path() / "cloud";
  std::filesystem::create_directories(cloud);
  for (const std::filesystem::path& p :
       {cloud / ".CaperwickSave.tmp-a1B2c3", cloud / ".Playlist_1.tmp-zzzzzz", home.Path() / ".user_id.tmp-Q9w8e7"})
    std::ofstream(p) << "cut short";
  std::ofstream(cloud / "CaperwickSave") << "kept";
  std::ofstream(cloud / "old.tmp") << "kept";
  std::ofstream(home.Path() / ".hidden") << "kept";
  ASSERT_TRUE(PlatformServices::Startup(nullptr));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::recursive_directory_iterator(home.Path()))
    if (e.is_regular_file()) left.push_back(std::filesystem::relative(e.path(), home.Path()));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".hidden", "cloud/CaperwickSave", "cloud/old.tmp", "instance.lock",
                                             "user_id"}));
  PlatformServices::Shutdown();
}

// The user id keys the save file: when it cannot be kept, the player's folder is unusable (a save made
// under an id that is not kept could never be read again).
TEST(Services, AUserIdThatCannotBeKeptFailsTheStart) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& home)> damage;
    std::function<void()> undo;
  };
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  const Case cases[] = {
      // A folder where the file should be: it can be neither read nor replaced, also by root.
      {"folder in its place",
       [](const std::filesystem::path& home) { std::filesystem::create_directories(home / "user_id" / "x"); }, [] {}},
      // No byte can be written (a full disk behaves the same), also by root.
      {"no byte can be written",
       [&](const std::filesystem::path&) {
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit none = before;
         none.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &none);
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &before);
         std::signal(SIGXFSZ, SIG_DFL);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempHome home;
    c.damage(home.Path());
    LogCapture log;
    std::string error;
    PlatformServices::StartupFailure failure = PlatformServices::StartupFailure::None;
    const bool started = PlatformServices::Startup(&error, &failure);
    c.undo();
    EXPECT_FALSE(started);
    EXPECT_EQ(failure, PlatformServices::StartupFailure::FolderUnusable);
    EXPECT_EQ(error, home.Path().string());
    EXPECT_FALSE(PlatformServices::IsRunning());
    EXPECT_TRUE(log.Contains("user id")) << c.name;
    PlatformServices::Shutdown();
  }
}

// A user id file that holds no whole id is never replaced: the save data and the item account are
// keyed to the id it held, so a new id would strand them. The start fails naming the file, the
// file stays as it was, and a whole id (with or without its line end) is read as it stands.
TEST(Services, ADamagedUserIdFailsTheStartAndIsLeftAsItIs) {
  struct Case {
    const char* what;
    std::string text;
    const char* why;
  };
  std::string noise;
  for (u32 i = 0; i < 16; ++i) noise += char(0x80 + i * 7);
  const Case cases[] = {
      {"empty", "", "it is empty"},
      {"random bytes", noise, "not an id of 16 hexadecimal digits"},
      {"text", "my id\n", "not an id of 16 hexadecimal digits"},
      {"NULs", std::string(17, '\0'), "not an id of 16 hexadecimal digits"},
      {"half an id", "0123abcd\n", "it holds 9 bytes, not an id of 16 hexadecimal digits"},
      {"a digit too many", "0123456789abcdef0\n", "not an id of 16 hexadecimal digits"},
      {"text after the id", "0123456789abcdef\nmore\n", "not an id of 16 hexadecimal digits"},
      {"blanks before the id", " 0123456789abcdef\n", "not an id of 16 hexadecimal digits"},
      {"zero", "0000000000000000\n", "its id is zero"},
      {"longer than any id", std::string(200, 'a'), "it is longer than an id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome home;
    const std::filesystem::path file = home.Path() / "user_id";
    std::ofstream(file, std::ios::binary) << c.text;
    LogCapture log;
    std::string folder, cause;
    PlatformServices::StartupFailure failure = PlatformServices::StartupFailure::None;
    EXPECT_FALSE(PlatformServices::Startup(&folder, &failure, &cause));
    EXPECT_EQ(failure, PlatformServices::StartupFailure::FolderUnusable);
    EXPECT_FALSE(PlatformServices::IsRunning());
    EXPECT_EQ(PlatformServices::GetUserId(), 0u);
    EXPECT_EQ(cause.rfind("the user id in " + file.string() + " is damaged (", 0), 0u) << cause;
    EXPECT_NE(cause.find(c.why), std::string::npos) << cause;
    EXPECT_TRUE(log.Contains("The user id in " + file.string() + " is damaged (")) << c.what;
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text) << "the file is left as it was";
    PlatformServices::Shutdown();
  }
  // Whole ids, as written or without the line end, in either case of the digits.
  for (const char* text : {"00c0ffee12345678\n", "00C0FFEE12345678", "00c0ffee12345678\r\n"}) {
    ScopedTempHome home;
    std::ofstream(home.Path() / "user_id", std::ios::binary) << text;
    ASSERT_TRUE(PlatformServices::Startup(nullptr)) << text;
    EXPECT_EQ(PlatformServices::GetUserId(), 0x00c0ffee12345678ull) << text;
    PlatformServices::Shutdown();
  }
}

// A player's folder that cannot be used says which path is at fault and why.
TEST(Services, AnUnusableFolderNamesThePathAndTheCause) {
  struct Case {
    const char* what;
    std::function<std::filesystem::path(const std::filesystem::path& root)> make;  // the player's folder
    std::string cause;  // with {} for the player's folder
  };
  const Case cases[] = {
      {"the folder is a file",
       [](const std::filesystem::path& root) {
         std::ofstream(root / "home") << "x";
         return root / "home";
       },
       "{} is a file, not a folder"},
      {"a file on its path",
       [](const std::filesystem::path& root) {
         std::ofstream(root / "file") << "x";
         return root / "file" / "home";
       },
       "{} cannot be made: a folder on its path is a file"},
      {"cloud is a file",
       [](const std::filesystem::path& root) {
         std::filesystem::create_directories(root / "home");
         std::ofstream(root / "home" / "cloud") << "x";
         return root / "home";
       },
       "{}/cloud is a file, not a folder"},
      {"the lock file is a folder",
       [](const std::filesystem::path& root) {
         std::filesystem::create_directories(root / "home" / "instance.lock");
         return root / "home";
       },
       "{}/instance.lock cannot be opened: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedTempHome root;
    const std::filesystem::path home = c.make(root.Path());
    setenv("CAPERWICK_HOME", home.c_str(), 1);
    std::string folder, cause;
    PlatformServices::StartupFailure failure = PlatformServices::StartupFailure::None;
    LogCapture log;
    EXPECT_FALSE(PlatformServices::Startup(&folder, &failure, &cause));
    EXPECT_EQ(failure, PlatformServices::StartupFailure::FolderUnusable);
    EXPECT_EQ(folder, home.string());
    std::string want = c.cause;
    want.replace(want.find("{}"), 2, home.string());
    EXPECT_EQ(cause, want);
    EXPECT_TRUE(log.Contains("The player's folder cannot be used: " + want)) << c.what;
    PlatformServices::Shutdown();
  }
}

namespace {
// Sets (or with null unsets) environment variables for its lifetime; what they were comes back.
class ScopedVariables {
 public:
  ScopedVariables(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (const auto& [name, value] : values) {
      const char* before = std::getenv(name);
      m_Before.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
      if (value) setenv(name, value, 1);
      else unsetenv(name);
    }
  }
  ~ScopedVariables() {
    for (const auto& [name, value] : m_Before) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_Before;
};
}  // namespace

// The player's folder and the settings' folder come from CAPERWICK_HOME, the XDG variables or HOME.
// With none of them (unset or empty) a folder has no place, and the start fails with the reason
// rather than put the player's files under the shared temporary folder.
TEST(Services, AFolderNoVariableNamesFailsTheStart) {
  ScopedTempHome root;
  const std::string base = root.Path().string();
  const std::string data = base + "/data", config = base + "/config", home = base + "/home", own = base + "/own";
  struct Case {
    const char* what;
    const char* caperwickHome;
    const char* xdgData;
    const char* xdgConfig;
    const char* home;
    std::string folder;  // the player's folder, or as the start names one with no place
    std::string settings;
    const char* cause;  // empty when the start succeeds
  };
  const char* kNoPlayers = "none of CAPERWICK_HOME, XDG_DATA_HOME and HOME is set, so the player's folder has no place";
  const char* kNoSettings = "none of CAPERWICK_HOME, XDG_CONFIG_HOME and HOME is set, so the settings' folder has no place";
  const Case cases[] = {
      {"none set", nullptr, nullptr, nullptr, nullptr, "$XDG_DATA_HOME/caperwick", "", kNoPlayers},
      {"all empty", "", "", "", "", "$XDG_DATA_HOME/caperwick", "", kNoPlayers},
      {"only the settings' variable", nullptr, nullptr, config.c_str(), nullptr, "$XDG_DATA_HOME/caperwick",
       config + "/caperwick", kNoPlayers},
      {"only the data variable", nullptr, data.c_str(), nullptr, nullptr, data + "/caperwick", "", kNoSettings},
      {"both variables", nullptr, data.c_str(), config.c_str(), nullptr, data + "/caperwick", config + "/caperwick", ""},
      {"HOME alone", nullptr, nullptr, nullptr, home.c_str(), home + "/.local/share/caperwick",
       home + "/.config/caperwick", ""},
      {"CAPERWICK_HOME alone", own.c_str(), nullptr, nullptr, nullptr, own, own + "/config", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedVariables variables{{"CAPERWICK_HOME", c.caperwickHome},
                              {"XDG_DATA_HOME", c.xdgData},
                              {"XDG_CONFIG_HOME", c.xdgConfig},
                              {"HOME", c.home}};
    EXPECT_EQ(ConfigFolder().string(), c.settings);
    std::string folder, cause;
    PlatformServices::StartupFailure failure = PlatformServices::StartupFailure::None;
    LogCapture log;
    const bool started = PlatformServices::Startup(&folder, &failure, &cause);
    EXPECT_EQ(started, *c.cause == 0);
    if (started) {
      EXPECT_EQ(HomeFolder().string(), c.folder);
      EXPECT_TRUE(std::filesystem::is_directory(c.folder + "/cloud"));
    } else {
      EXPECT_TRUE(HomeFolder().empty() == (c.cause == kNoPlayers));
      EXPECT_EQ(failure, PlatformServices::StartupFailure::FolderUnusable);
      EXPECT_EQ(folder, c.folder);
      EXPECT_EQ(cause, c.cause);
      EXPECT_TRUE(log.Contains(std::string("The player's folder cannot be used: ") + c.cause));
      EXPECT_FALSE(PlatformServices::IsRunning());
    }
    PlatformServices::Shutdown();
  }
}

TEST(Services, CallbacksRunOnALaterTurn) {
  int ran = 0;
  PlatformServices::PostCallback([&] {
    ++ran;
    PlatformServices::PostCallback([&] { ran += 10; });  // queued during a run: waits for the next
  });
  PlatformServices::RunCallbacks();
  EXPECT_EQ(ran, 1);
  PlatformServices::RunCallbacks();
  EXPECT_EQ(ran, 11);
}
