// The how-to-play pages' texts and key names: which rows of the string table each page lays over
// its picture, the options page's line following the options animation, and the generated page
// asset holding a frame for every page and every option.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "HowToPlayTestSupport.h"

namespace {
using HP = HowToPlayMenuNode;

std::vector<u32> Range(u32 first, u32 last) {
  std::vector<u32> ids;
  for (u32 id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}
std::vector<u32> Join(std::vector<u32> a, const std::vector<u32>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<u32> TextIds(u32 page, u32 optionsFrame = 0) {
  HP::PageText texts[HP::kMaxPageTexts];
  const u32 count = HP::GetPageTexts(page, optionsFrame, texts);
  std::vector<u32> ids;
  for (u32 i = 0; i < count; ++i) ids.push_back(texts[i].id);
  return ids;
}
}  // namespace

TEST(HowToPlayPages, EveryPageDrawsItsRowsInOrder) {
  struct Case {
    u32 page;
    std::vector<u32> ids;
  };
  std::vector<Case> cases = {
      {0, Range(726, 730)},
      {1, Range(731, 736)},
      {2, Range(737, 739)},
      {3, Range(740, 744)},
      {4, Range(745, 752)},
      {5, Range(1004, 1013)},
      {6, Range(757, 768)},
      {7, Range(769, 779)},
      {8, {174, 179, 177, 181, 176, 180, 182, 178, 183}},
      {9, Range(780, 785)},
      {10, Range(786, 791)},
      {18, Range(891, 900)},
      {19, Range(901, 909)},
      {20, {910, 911, 912, 913}},
      {21, Range(924, 934)},
      {22, Join(Range(935, 943), Range(1092, 1094))},
      {23, Range(944, 951)},
      {24, Range(952, 958)},
  };
  // The other arena mode pages: title, two lines, three lines, six rows apart.
  const u32 modeFirst[] = {792, 798, 804, 810, 816, 822, 828};
  for (u32 i = 0; i < 7; ++i) cases.push_back({11 + i, Range(modeFirst[i], modeFirst[i] + 5)});
  // The editor tips: a title and four lines, five rows apart from 959.
  for (u32 page = 25; page <= 33; ++page) cases.push_back({page, Range(959 + 5 * (page - 25), 963 + 5 * (page - 25))});

  std::set<u32> pages;
  for (const Case& c : cases) {
    EXPECT_EQ(TextIds(c.page), c.ids) << "page " << c.page;
    pages.insert(c.page);
  }
  EXPECT_EQ(pages.size(), HP::kPageCount);
  EXPECT_TRUE(TextIds(HP::kPageCount).empty());
}

TEST(HowToPlayPages, TextsFollowTheirPagesLayout) {
  HP::PageText t[HP::kMaxPageTexts];
  // Page 8: the modes in two columns of four, 0.251 apart.
  ASSERT_EQ(HP::GetPageTexts(8, 0, t), 9u);
  EXPECT_FLOAT_EQ(t[1].x, -0.48f);
  EXPECT_FLOAT_EQ(t[4].y, 0.095f - 3 * 0.251f);
  EXPECT_FLOAT_EQ(t[5].x, 0.48f);
  EXPECT_FLOAT_EQ(t[5].y, 0.095f);
  EXPECT_FLOAT_EQ(t[0].scale, 2.2f);
  // Page 7: each explanation 0.05 under its name in a smaller size; the next name 0.137 lower.
  ASSERT_EQ(HP::GetPageTexts(7, 0, t), 11u);
  EXPECT_FLOAT_EQ(t[1].y, 0.16f);
  EXPECT_FLOAT_EQ(t[2].y, 0.11f);
  EXPECT_FLOAT_EQ(t[2].scale, 0.8f);
  EXPECT_NEAR(t[3].y, 0.11f - 0.137f, 1e-6);
  // Page 2's title ends at its x; the two lines start at theirs.
  ASSERT_EQ(HP::GetPageTexts(2, 0, t), 3u);
  EXPECT_EQ(t[0].alignment, 0);
  EXPECT_EQ(t[1].alignment, 1);
  // Page 13 and 16 have narrower blocks than the other mode pages.
  ASSERT_EQ(HP::GetPageTexts(13, 0, t), 6u);
  EXPECT_FLOAT_EQ(t[1].width, 1.8f);
  EXPECT_FLOAT_EQ(t[5].width, 1.6f);
  ASSERT_EQ(HP::GetPageTexts(16, 0, t), 6u);
  EXPECT_FLOAT_EQ(t[2].width, 1.5f);
  // Page 21: two centred lines, then lines alternating between two indents and widths.
  ASSERT_EQ(HP::GetPageTexts(21, 0, t), 11u);
  EXPECT_EQ(t[2].alignment, 2);
  EXPECT_FLOAT_EQ(t[3].x, -0.85f);
  EXPECT_FLOAT_EQ(t[3].width, 0.9f);
  EXPECT_FLOAT_EQ(t[4].x, -0.7f);
  EXPECT_FLOAT_EQ(t[4].width, 0.75f);
}

TEST(HowToPlayPages, TheOptionsLineFollowsTheAnimationFrame) {
  struct Case {
    u32 frame, text;
    bool extra;
  };
  const Case cases[] = {
      {0, 913, false},   {64, 913, false},  {65, 914, false},  {131, 914, false}, {132, 915, false},
      {364, 917, false}, {365, 918, false}, {653, 921, false}, {654, 922, true},  {725, 922, true},
  };
  for (const Case& c : cases) {
    bool extra = !c.extra;
    EXPECT_EQ(HP::OptionTextId(c.frame, &extra), c.text) << c.frame;
    EXPECT_EQ(extra, c.extra) << c.frame;
    const std::vector<u32> ids = TextIds(20, c.frame);
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(ids[3], c.text) << c.frame;
    EXPECT_EQ(ids.size(), c.extra ? 5u : 4u) << c.frame;
    if (c.extra) { EXPECT_EQ(ids[4], 923u); }
  }
}

TEST(HowToPlayPages, EditorPagesNameThePageTurnKeys) {
  HP::PageKey keys[HP::kMaxPageKeys];
  for (u32 page = 0; page < HP::kPageCount; ++page) {
    const u32 n = HP::GetPageKeys(page, keys);
    const bool editor = page >= 18;
    u32 turnKeys = 0;
    for (u32 i = 0; i < n; ++i)
      if (keys[i].set == 0) {
        ++turnKeys;
        EXPECT_FLOAT_EQ(keys[i].scale, 1.3f);
      }
    EXPECT_EQ(turnKeys, editor ? 2u : 0u) << page;
  }
  // The moves page names twelve keys of the gameplay set.
  ASSERT_EQ(HP::GetPageKeys(6, keys), 12u);
  for (u32 i = 0; i < 12; ++i) EXPECT_EQ(keys[i].set, 1u);
  EXPECT_EQ(keys[6].slot, 19u);  // Attack under "Use Weapon"
  // The block palette page's key is larger.
  ASSERT_EQ(HP::GetPageKeys(19, keys), 3u);
  EXPECT_EQ(keys[0].set, 2u);
  EXPECT_FLOAT_EQ(keys[0].scale, 1.1f);
  EXPECT_EQ(HP::GetPageKeys(1, keys), 0u);
}

class HowToPlayAsset : public HowToPlayTest {};

TEST_F(HowToPlayAsset, HoldsAFrameForEveryPageTopicModeAndOption) {
  const FlashObject* anim = m_Piece->GetAnim();
  ASSERT_NE(anim, nullptr);
  auto frames = [&](const char* clip) { return anim->GetClipFrameCount(anim->FindClip(clip)); };
  EXPECT_GE(frames("kPageClip"), HP::kPageCount);
  EXPECT_GE(frames("kTopClip"), HP::kTopicCount);
  EXPECT_GE(frames("kArenaModeClip"), HP::kArenaModeCount);
  EXPECT_GE(frames("kLTonoffClip"), 2u);
  EXPECT_GE(frames("kMainClip"), 2u);
  // The options animation reaches the last option.
  EXPECT_GT(frames("kOptionsAnimationClip"), 654u);
  EXPECT_TRUE(anim->IsClipPlaying(anim->FindClip("kOptionsAnimationClip")));
  // Every page frame can be shown.
  for (u32 page = 0; page < HP::kPageCount; ++page) {
    m_Piece->ShowPage(page);
    EXPECT_EQ(anim->GetClipFrame(anim->FindClip("kPageClip")), page);
  }
}
