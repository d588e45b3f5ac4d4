// The description of the registry's animation assets: built from the classes and the clip table
// text, and refusing lines that name nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
