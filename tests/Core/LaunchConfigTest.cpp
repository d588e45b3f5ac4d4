#include <gtest/gtest.h>

#include <string>

#include "Core/FrameTick.h"
#include "Core/LaunchConfig.h"
#include "Core/Memory.h"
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
      {"-width   007x", {7, 720, 0, 0, 0, 1 / 64.f, true}},
      {"-width 4294967296", {1280, 720, 0, 0, 0, 1 / 64.f, true}},  // low 32 bits are 0
      {"-width 4294967297", {1, 720, 0, 0, 0, 1 / 64.f, true}},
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
