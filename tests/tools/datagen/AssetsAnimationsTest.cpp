// The description of the registry's animation assets: built from the classes and the clip table
// text, and refusing lines that name nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ArtKit.h"
#include "AssetsAnimations.h"
#include "TestEnv.h"

namespace {
std::string ClipTable() {
  std::ifstream in(SourceDir() / "data" / "assets" / "animations.txt");
  EXPECT_TRUE(bool(in));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const datagen::AnimClipSpec* FindClip(const datagen::AnimAssetSpec& desc, const std::string& name) {
  for (const auto& clip : desc.clips)
    if (clip.name == name) return &clip;
  return nullptr;
}
}  // namespace

TEST(AssetData, DescribesEveryAnimationOfTheRegistry) {
  std::vector<datagen::AnimAssetSpec> descs;
  std::string error;
  ASSERT_TRUE(datagen::BuildRegistryAnimationSpecs(ClipTable(), &descs, &error)) << error;
  EXPECT_EQ(descs.size(), 258u);
  std::set<std::string> names;
  for (const auto& desc : descs) {
    EXPECT_TRUE(names.insert(desc.name).second) << desc.name;
    EXPECT_FALSE(desc.clips.empty()) << desc.name;
  }
  for (const auto& desc : descs) {
    if (desc.name != "Chapter_Intro") continue;
    const datagen::AnimClipSpec* lang = FindClip(desc, "kLangChapter3Clip");
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(lang->frames, 10);
    EXPECT_EQ(lang->frameLabels.size(), 10u);
    EXPECT_FALSE(lang->playing);
  }
  for (const auto& desc : descs) {
    if (desc.name != "mainentry_fg") continue;  // a foreground: one layer per track of the root
    EXPECT_NE(FindClip(desc, "kLayer6Clip"), nullptr);
  }
}

TEST(AssetData, RefusesLinesThatNameNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"Door kNoSuchClip 12\n", "Door has no clip kNoSuchClip"},
      {"NoSuchAsset kMainClip 12\n", "no record names the animation NoSuchAsset"},
      {"Door kMainClip 0\n", "a frame count must be 1 to 65535"},
      {"Door kMainClip sideways\n", "unknown word sideways"},
      {"Door\n", "a clip name is missing"},
  };
  for (const Case& c : cases) {
    std::vector<datagen::AnimAssetSpec> descs;
    std::string error;
    EXPECT_FALSE(datagen::BuildRegistryAnimationSpecs(c.text, &descs, &error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  std::vector<datagen::AnimAssetSpec> descs;
  std::string error;
  ASSERT_TRUE(datagen::BuildRegistryAnimationSpecs("# a comment\nDoor kDoorClose 16 on once\n", &descs, &error))
      << error;
}

// The exit sign of the story's gem counter says that the exit is open, not where it lies: the counter
// does not know on which side of the player the exit is, so the sign's icon beside the word (once an
// arrow that always pointed right) is the same either way round.
TEST(AssetData, TheExitSignPointsNeitherWay) {
  std::vector<datagen::AnimAssetSpec> descs;
  std::string error;
  ASSERT_TRUE(datagen::BuildRegistryAnimationSpecs(ClipTable(), &descs, &error)) << error;
  const datagen::AnimClipSpec* sign = nullptr;
  for (const auto& desc : descs)
    if (desc.name == "GemCounter") sign = FindClip(desc, "kExitSignClip");
  ASSERT_NE(sign, nullptr);
  ASSERT_TRUE(bool(sign->art));
  // The sign over 0.3 x 0.12 at 1000 pixels a unit; the icon stands at x 0.1 of it. The band
  // compared is the icon's middle, clear of the button's rounded corners.
  constexpr u32 kW = 300, kH = 120, kIconX = 250, kHalf = 17, kTop = 45, kBottom = 75;
  const std::vector<u8> pixels = art::Paint(kW, kH, 0.3f, 0.12f, 1000.0f, sign->art);
  ASSERT_EQ(pixels.size(), size_t(kW) * kH * 4);
  u32 inked = 0, unlike = 0;
  for (u32 y = kTop; y < kBottom; ++y)
    for (u32 d = 1; d <= kHalf; ++d) {
      const u8* a = &pixels[(size_t(y) * kW + kIconX - d) * 4];
      const u8* b = &pixels[(size_t(y) * kW + kIconX + d - 1) * 4];  // x 0.1 is the pixels' edge
      i32 diff = 0;
      for (u32 k = 0; k < 4; ++k) diff += std::abs(i32(a[k]) - i32(b[k]));
      unlike += diff > 60;
      inked += a[3] > 0;
    }
  EXPECT_GT(inked, 400u) << "the sign is drawn there";
  EXPECT_LT(unlike, 25u) << "the icon's two halves differ: it points one way";
}
