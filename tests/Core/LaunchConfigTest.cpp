#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fstream>
#include <functional>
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
      {"-widthxyz 640", {640, 720, 0, 0, 0, 1 / 64.f, true}},           // prefix is enough
      {"-fullscreen -windowed", {1280, 720, 0, 0, 0, 1 / 64.f, true}},  // last one wins
      {"-width 1000 -width 1100", {1100, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-NOAUDIO", {1280, 720, 0, 1, 0, 1 / 64.f, false}},
      {"+connect_lobby 109775240917234567", {1280, 720, 0, 0, 109775240917234567ull, 1 / 64.f, false}},
      {"-connect_lobby 5", {1280, 720, 0, 0, 0, 1 / 64.f, false}},  // the lobby option takes a plus
      {"-framerate 30", {1280, 720, 0, 0, 0, 1 / 30.f, false}},
      {"-framerate 10", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-framerate 61", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"-framerate 60", {1280, 720, 0, 0, 0, 1 / 60.f, false}},
      // A width option followed directly by the height option parses width 0, which is never applied.
      {"-width -height 600", {1280, 600, 0, 0, 0, 1 / 64.f, true}},
      {"-width 0", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"junk - + -bogus -width 900", {900, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width   0640 -height 480", {640, 480, 0, 0, 0, 1 / 64.f, true}},
      // Sizes that are no plain number, or no window's, are not applied (more in the table below).
      {"-width   007x", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 4294967296", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 0x900 -height 600", {1280, 600, 0, 0, 0, 1 / 64.f, true}},
      {"-width 0 900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width +900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width x900", {1280, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width640", {640, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-framerate 0x30", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      // A lobby id is a plain number other than 0, and one that does not wrap past 64 bits.
      {"+connect_lobby garbage", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 0", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 12abc", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 0x12", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 18446744073709551615", {1280, 720, 0, 0, 18446744073709551615ull, 1 / 64.f, false}},
      {"+connect_lobby 18446744073709551617", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 28446744073709551616", {1280, 720, 0, 0, 0, 1 / 64.f, false}},
      {"+connect_lobby 000000000000000000000042", {1280, 720, 0, 0, 42, 1 / 64.f, false}},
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

// An option value that is not applied says so in the log, with the text it was given.
TEST_F(LaunchConfigTest, IgnoredValuesAreLogged) {
  struct Case {
    const char* text;
    const char* line;
  };
  const Case cases[] = {
      {"-width 0x900", "The option -width takes a plain number from 1 to 16384; \"0x900\" is ignored\n"},
      {"-height", "The option -height takes a plain number from 1 to 16384; \"\" is ignored\n"},
      {"-framerate 75", "The option -framerate takes a plain number from 20 to 60; \"75\" is ignored\n"},
      {"+connect_lobby garbage", "The option +connect_lobby takes a lobby id (a plain number other than 0); "
                                 "\"garbage\" is no lobby id, so no lobby is joined\n"},
      {"+connect_lobby 0", "\"0\" is no lobby id, so no lobby is joined\n"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    std::u16string t = U(c.text);
    (void)LaunchConfig::ParseCommandLine(t.c_str());
    EXPECT_TRUE(log.Contains(c.line)) << c.text;
  }
  LogCapture quiet;
  (void)LaunchConfig::ParseCommandLine(U("-width 800 -height 600 -fullscreen -framerate 30 +connect_lobby 5").c_str());
  EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(LaunchConfigTest, ParseUInt64Rules) {
  struct Case {
    const char* text;
    u64 value;
    size_t stop;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"123", 123, 3},
      {"  42 rest", 42, 4},
      {"00x12", 12, 5},    // leading zeros followed by other text are passed over
      {"-5", 0, 0},        // a '-' ends it at once
      {"7-8", 7, 1},
      {"abc", 0, 3},
      {"18446744073709551616", 0, 20},  // wraps in 64 bits
  };
  for (const Case& c : cases) {
    std::u16string t = U(c.text);
    u64 v = 99;
    const char16_t* end = ParseUInt64(t.c_str(), &v);
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(size_t(end - t.c_str()), c.stop) << c.text;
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
