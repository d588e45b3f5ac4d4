// The gallery tool walks the real program through the front end and writes a picture of each screen
// it passes: a shorter walk (up to the player set-up of the story) in German, asked for by its
// language code, writes every picture of its part of the walk, in walking order, as PNG files of
// the window's size, the same in every walk; a word that names no language is refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestEnv.h"

namespace fs = std::filesystem;

namespace {

std::string RunCommand(const std::string& command, int* status) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  *status = pclose(pipe);
  return output;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

}  // namespace

TEST(Gallery, AShortWalkWritesEveryPictureOfItsPart) {
  ScopedTempHome home;
  int status = -1;
  const std::vector<std::string> screens = Lines(RunCommand(std::string(CAPERWICK_GALLERY) + " --list", &status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GE(screens.size(), 30u);
  EXPECT_EQ(screens.front(), "splash");
  const std::string last = "player-setup-1";
  size_t count = 0;
  while (count < screens.size() && screens[count] != last) ++count;
  ASSERT_LT(count, screens.size());
  ++count;

  const fs::path out = home.Path() / "pictures";
  const std::string command = std::string(CAPERWICK_GALLERY) + " --language de --until " + last + " --out " +
                              out.string() + " 2>" + (home.Path() / "log.txt").string();
  const std::vector<std::string> written = Lines(RunCommand(command, &status));
  std::ifstream log(home.Path() / "log.txt");
  const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status)) << logText.substr(logText.size() > 3000 ? logText.size() - 3000 : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0) << logText.substr(logText.size() > 3000 ? logText.size() - 3000 : 0);
  ASSERT_EQ(written.size(), count);
  for (size_t i = 0; i < count; ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "%02zu-%s.png", i + 1, screens[i].c_str());
    EXPECT_EQ(fs::path(written[i]).filename().string(), name);
    const fs::path file = out / name;
    ASSERT_TRUE(fs::exists(file)) << file;
    // A PNG of the window: the signature, then the header's width and height (1280 x 720).
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 1280) << name;
    EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 720) << name;
  }

  // A second walk writes the same pictures byte for byte (the player set-up's random head too), so
  // two walks can be compared to show what a change did to a screen.
  const fs::path again = home.Path() / "again";
  RunCommand(std::string(CAPERWICK_GALLERY) + " --language de --until " + last + " --out " + again.string() +
                 " 2>/dev/null",
             &status);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const auto bytes = [](const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  for (size_t i = 0; i < count; ++i) {
    char name[96];
    std::snprintf(name, sizeof name, "%02zu-%s.png", i + 1, screens[i].c_str());
    EXPECT_TRUE(bytes(out / name) == bytes(again / name)) << name << " differs between two walks";
  }
}

TEST(Gallery, TakesLanguageNamesAndCodesAndRefusesOtherWords) {
  struct Case {
    const char* word;
    bool taken;
  };
  const Case cases[] = {{"german", true}, {"de", true}, {"ja", true}, {"JA", true}, {"pt_BR", true},
                        {"zh_TW", true}, {"en", true}, {"klingon", false}, {"xx", false}};
  for (const Case& c : cases) {
    int status = -1;
    const std::string out = RunCommand(std::string(CAPERWICK_GALLERY) + " --language " + c.word + " --list 2>&1", &status);
    ASSERT_TRUE(WIFEXITED(status)) << c.word;
    if (c.taken) {
      EXPECT_EQ(WEXITSTATUS(status), 0) << c.word << "\n" << out;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 2) << c.word;
      EXPECT_NE(out.find("no language"), std::string::npos) << c.word << "\n" << out;
    }
  }
}

// The level pictures alone: every level picture of the walk, then a readable level text's two
// pictures (whole and as it opens), each a PNG of the window's size, without the walk through
// the front end.
TEST(Gallery, TheLevelPicturesAloneAndAReadableLevelsPictures) {
  ScopedTempHome home;
  int status = -1;
  const std::vector<std::string> levels = Lines(RunCommand(std::string(CAPERWICK_GALLERY) + " --levels --list", &status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ASSERT_GE(levels.size(), 21u);
  for (const std::string& level : levels) EXPECT_EQ(level.rfind("level-", 0), 0u) << level;

  const fs::path text = home.Path() / "Tiny.txt";
  std::ofstream(text) << "mode story\nstyle 3\npattern 2\ngrid\n##########\n#........#\n#.S....E.#\n##########\n";
  for (const bool own : {false, true}) {
    const fs::path out = home.Path() / (own ? "own" : "levels");
    const std::string command = std::string(CAPERWICK_GALLERY) + " --levels" + (own ? " " + text.string() : "") +
                                " --out " + out.string() + " 2>" + (home.Path() / "log.txt").string();
    const std::vector<std::string> written = Lines(RunCommand(command, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::vector<std::string> expected = own ? std::vector<std::string>{"level-Tiny", "level-Tiny-start"} : levels;
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      char name[96];
      std::snprintf(name, sizeof name, "%02zu-%s.png", i + 1, expected[i].c_str());
      EXPECT_EQ(fs::path(written[i]).filename().string(), name);
      std::ifstream in(out / name, std::ios::binary);
      unsigned char head[24] = {};
      in.read(reinterpret_cast<char*>(head), sizeof head);
      EXPECT_EQ((head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19]), 1280) << name;
      EXPECT_EQ((head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23]), 720) << name;
    }
  }
}
