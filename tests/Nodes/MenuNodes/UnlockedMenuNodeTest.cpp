// The unlock popup: notices shown one at a time in queue order, each for the banner's full length,
// frozen while the message overlay shows, the texts only while the banner holds, the head drawn
// with the title screen's player piece, and the gifts of the feature configuration.
#include <cstring>
#include <string>
#include <vector>

#include "Core/InputActions.h"
#include "CountingNode.h"
#include "Online/SaveDataManager.h"
#include "Online/TaskQueue.h"
#include "OverlayTestSupport.h"
#include "Pieces/Player/PlayerPiece.h"

using namespace overlaytest;

namespace {

constexpr f32 kBannerDepth = -980000.0f;
constexpr f32 kHeadDepth = -985000.0f;

// What the popup did in one update.
struct Shown {
  u32 state;
  u32 headId;
  bool operator==(const Shown&) const = default;
};

class UnlockedMenuNodeTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    MakeOverlays();
    u = g_UnlockedMenuNode;
  }

  // Steps until the popup is idle with an empty queue (at most a bound of updates), recording each.
  std::vector<Shown> RunOut(u32 limit = 2000) {
    std::vector<Shown> out;
    for (u32 i = 0; i < limit; ++i) {
      Step();
      out.push_back({u->GetState(), u->GetState() == UnlockedMenuNode::kStateIdle ? 0 : u->GetHeadId()});
      if (u->GetState() == UnlockedMenuNode::kStateIdle && u->GetQueue()->Tasks()[0].type == 0) break;
    }
    return out;
  }
  u32 BannerFrame() const { return menustest::Frame(*m_Banner, "kUnlockNoticeClip"); }
  u32 Queued() const {
    u32 n = 0;
    while (n < u->GetQueue()->Capacity() && u->GetQueue()->Tasks()[n].type != 0) ++n;
    return n;
  }

  // The first update only takes the banner template.
  void TakeBanner() {
    Step();
    ASSERT_EQ(u->GetPiece(), m_Banner.get());
  }

  UnlockedMenuNode* u = nullptr;
};

// A profile that owns the heads of a mask and counts its saves.
class FakeProfile : public GiftProfile {
 public:
  explicit FakeProfile(u64 owned) : m_Owned(owned) {}
  bool UnlockFeaturedHead(u32 headId) override {
    const u64 bit = 1ull << (headId & 63);
    if (m_Owned & bit) return false;
    m_Owned |= bit;
    return true;
  }
  void Save() override { ++saves; }
  u32 saves = 0;

 private:
  u64 m_Owned;
};

}  // namespace

TEST_F(UnlockedMenuNodeTest, StartUpPutsTheOverlayFirstAtEqualPriorities) {
  std::vector<void*> updates, renders;
  for (ObjectNode* n : *UpdateList) updates.push_back(n);
  for (ObjectNode* n : *RenderList) renders.push_back(n);
  const std::vector<void*> both{g_ErrorMenuNode, g_UnlockedMenuNode};
  EXPECT_EQ(updates, both);
  EXPECT_EQ(renders, both);
  // Placed among other nodes by priority: 12 for updates and 6 for drawing.
  CountingNode before, after;
  NodeList list;
  list.Insert(&before, 11);
  list.Insert(&after, 13);
  ServiceScope services;
  services.Set(UpdateList, &list);
  delete g_UnlockedMenuNode;
  delete g_ErrorMenuNode;
  ASSERT_TRUE(CreateOverlayMenus(m_Renderer.get()));
  std::vector<void*> order;
  for (ObjectNode* n : list) order.push_back(n);
  EXPECT_EQ(order, (std::vector<void*>{&before, g_ErrorMenuNode, g_UnlockedMenuNode, &after}));
  delete g_UnlockedMenuNode;
  delete g_ErrorMenuNode;
  EXPECT_EQ(list.Count(), 2u);
}

TEST_F(UnlockedMenuNodeTest, NoticesShowOneAfterAnotherInQueueOrder) {
  // Queued before the banner has loaded: they wait.
  m_Factory->StoreTemplate(kBannerRecord, nullptr);
  u->QueueNotice(5, u"First", u"one");
  u->QueueNotice(9, u"Second", u"two");
  Idle(10);
  EXPECT_EQ(u->GetPiece(), nullptr);
  EXPECT_EQ(u->GetState(), UnlockedMenuNode::kStateIdle);
  EXPECT_EQ(Queued(), 2u);
  m_Factory->StoreTemplate(kBannerRecord, m_Banner.get());
  Step();  // takes the banner and nothing else
  EXPECT_EQ(u->GetPiece(), m_Banner.get());
  EXPECT_EQ(u->GetState(), UnlockedMenuNode::kStateIdle);

  const std::vector<Shown> run = RunOut();
  // Showing 5 for a stretch, idle for one update, showing 9 for a stretch of the same length, idle.
  ASSERT_FALSE(run.empty());
  std::vector<std::pair<Shown, u32>> stretches;
  for (const Shown& s : run) {
    if (!stretches.empty() && stretches.back().first == s)
      ++stretches.back().second;
    else
      stretches.push_back({s, 1});
  }
  ASSERT_EQ(stretches.size(), 4u);
  EXPECT_EQ(stretches[0].first, (Shown{1, 5}));
  EXPECT_EQ(stretches[1], (std::pair<Shown, u32>{{0, 0}, 1}));
  EXPECT_EQ(stretches[2].first, (Shown{1, 9}));
  EXPECT_EQ(stretches[3].first, (Shown{0, 0}));
  EXPECT_EQ(stretches[0].second, stretches[2].second);
  // The whole banner clip plays for each: past the hold window to the clip's end.
  EXPECT_GE(stretches[0].second, 120u);
  EXPECT_TRUE(m_Banner->IsNoticeDone());
  EXPECT_EQ(std::u16string(u->GetLine1()), u"Second");
  EXPECT_EQ(std::u16string(u->GetLine2()), u"two");
  EXPECT_EQ(u->GetKind(), UnlockedMenuNode::kNoticeHeadUnlock);
}

TEST_F(UnlockedMenuNodeTest, TheMessageOverlayFreezesTheBannerWhereItIs) {
  // The banner's frames, each once, over a notice's whole run.
  TakeBanner();
  auto frames = [this](bool interrupt) {
    std::vector<u32> seen;
    u->QueueNotice(3, u"Gift", u"for you");
    for (int i = 0; i < 4000; ++i) {
      if (interrupt && i == 60) g_ErrorMenuNode->ShowServiceNotice(0);
      if (interrupt && i == 160) g_ErrorMenuNode->ClearServiceNotice();
      Step();
      const u32 state = u->GetState();
      if (interrupt && i > 60 && i < 160) {
        // Frozen: paused, nothing drawn, the frame kept.
        EXPECT_EQ(state, UnlockedMenuNode::kStatePaused) << i;
        EXPECT_EQ(BannerFrame(), seen.back()) << i;
        if (i == 100) {
          RenderFrame();
          EXPECT_EQ(DrawsAt(kBannerDepth), 0u);
        }
      }
      if (state == UnlockedMenuNode::kStateIdle) break;
      if (seen.empty() || seen.back() != BannerFrame()) seen.push_back(BannerFrame());
    }
    return seen;
  };
  const std::vector<u32> plain = frames(false);
  const std::vector<u32> interrupted = frames(true);
  ASSERT_GT(plain.size(), 100u);
  // The interrupted banner resumed where it stopped and played every frame of the undisturbed one.
  EXPECT_EQ(interrupted, plain);
  EXPECT_EQ(u->GetState(), UnlockedMenuNode::kStateIdle);
}

TEST_F(UnlockedMenuNodeTest, TextsOnlyWhileTheBannerHolds) {
  const char16_t* line1 = u"A new head";
  const char16_t* line2 = u"is yours";
  TakeBanner();
  const Glyphs g1 = GlyphsOf(line1), g2 = GlyphsOf(line2);
  u->QueueNotice(2, line1, line2);
  u32 withText = 0, withoutText = 0;
  for (int i = 0; i < 2000; ++i) {
    Step();
    if (u->GetState() != UnlockedMenuNode::kStateShowing) break;
    RenderFrame();
    const u32 frame = BannerFrame();
    const bool hold = frame >= 42 && frame <= 161;
    EXPECT_GE(DrawsAt(kBannerDepth), 1u) << frame;
    const Glyphs drawn = FrameGlyphs();
    EXPECT_EQ(Holds(drawn, g1), hold) << frame;
    EXPECT_EQ(Holds(drawn, g2), hold) << frame;
    (hold ? withText : withoutText) += 1;
  }
  EXPECT_GT(withText, 0u);
  EXPECT_GT(withoutText, 0u);
  EXPECT_EQ(u->GetState(), UnlockedMenuNode::kStateIdle);
  RenderFrame();
  EXPECT_TRUE(m_Device->draws.empty());
}

TEST_F(UnlockedMenuNodeTest, LinesFitTheirWidthAndTheHeadIsDrawn) {
  std::u16string longLine;
  for (int i = 0; i < 8; ++i) longLine += u"Unlocked gift head ";
  auto player = Load<PlayerPiece>("LittleGuyAnims");
  ServiceScope services;
  services.Set(g_TitlePlayerPiece, player.get());
  u->QueueNotice(7, longLine.c_str(), nullptr);  // a null second line is left out
  while (!m_Banner->IsNoticeWaiting() || u->GetState() != UnlockedMenuNode::kStateShowing) {
    Step();
    ASSERT_LT(BannerFrame(), 162u);
  }
  RenderFrame();
  EXPECT_GE(DrawsAt(kHeadDepth), 1u);
  const std::vector<TextVertex> text = BatchedText(0);
  ASSERT_FALSE(text.empty());
  f32 left = 10, right = -10;
  for (const TextVertex& v : text) {
    left = std::min(left, v.x);
    right = std::max(right, v.x);
    EXPECT_EQ(v.z, -983000.0f);
    EXPECT_EQ(v.colour, 0xFFFFFFFFu);
  }
  // Squeezed to at most 0.85 wide, centred on x 0.03.
  EXPECT_LE(right - left, 0.85f + 1e-3f);
  EXPECT_GT(right - left, 0.8f);
  EXPECT_NEAR((left + right) / 2, 0.03f, 0.02f);
  // Only one line: every glyph of line 1.
  const Glyphs drawn = FrameGlyphs();
  EXPECT_EQ(drawn, GlyphsOf(longLine.c_str()));
  services.Set(g_TitlePlayerPiece, nullptr);
  RenderFrame();
  EXPECT_EQ(DrawsAt(kHeadDepth), 0u);
  EXPECT_GE(DrawsAt(kBannerDepth), 1u);
}

TEST_F(UnlockedMenuNodeTest, GiftsQueueOnlyNewHeadsAndSaveOnce) {
  // Three entries as the feature configuration holds them: 64-unit fields.
  char16_t lines[3][2][64] = {};
  const char16_t* texts[3][2] = {{u"Solo gift", u"one"}, {u"Co-op gift", u"two"}, {u"Arena gift", u"three"}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      std::memcpy(lines[i][j], texts[i][j], std::char_traits<char16_t>::length(texts[i][j]) * 2);
  auto gifts = [&lines](i32 a, i32 b, i32 c) {
    std::vector<UnlockGift> g;
    const i32 ids[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) g.push_back({ids[i], lines[i][0], 64, lines[i][1], 64});
    return g;
  };
  struct Case {
    const char* name;
    std::vector<UnlockGift> gifts;
    u64 owned;
    std::vector<u32> queued;
    u32 saves;
  };
  const Case cases[] = {
      {"all new, in entry order", gifts(12, 3, 40), 0, {12, 3, 40}, 1},
      {"an owned head is left out", gifts(12, 3, 40), 1ull << 3, {12, 40}, 1},
      {"no gift in an entry", gifts(-1, 3, -1), 0, {3}, 1},
      {"all owned: no notice, no save", gifts(12, 3, 40), (1ull << 12) | (1ull << 3) | (1ull << 40), {}, 0},
      {"no gifts at all", gifts(-1, -1, -1), 0, {}, 0},
      {"the same head twice", gifts(6, 6, -1), 0, {6}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProfile profile(c.owned);
    PostPendingNotices(c.gifts.data(), u32(c.gifts.size()), profile);
    EXPECT_EQ(profile.saves, c.saves);
    std::vector<u32> queued;
    for (u32 i = 0; i < Queued(); ++i) queued.push_back(u32(u->GetQueue()->Tasks()[i].params[0]));
    EXPECT_EQ(queued, c.queued);
    // The lines are the configuration's own, not copies.
    for (u32 i = 0; i < Queued(); ++i) {
      const Task& t = u->GetQueue()->Tasks()[i];
      size_t entry = 0;
      while (c.gifts[entry].headId != i32(t.params[0])) ++entry;
      EXPECT_EQ(t.params[1], u64(reinterpret_cast<uintptr_t>(lines[entry][0])));
      EXPECT_EQ(t.params[2], u64(reinterpret_cast<uintptr_t>(lines[entry][1])));
    }
    while (Queued()) const_cast<TaskQueue*>(u->GetQueue())->PopFront();
  }

  // No configuration yet.
  FakeProfile profile(0);
  PostPendingNotices(nullptr, 3, profile);
  EXPECT_EQ(profile.saves, 0u);
  EXPECT_EQ(Queued(), 0u);

  // A line that fills its field without ending is not shown; the notice still comes.
  std::vector<char16_t> full(64, u'x');
  const UnlockGift unterminated{8, full.data(), 64, lines[0][1], 64};
  PostPendingNotices(&unterminated, 1, profile);
  ASSERT_EQ(Queued(), 1u);
  EXPECT_EQ(u->GetQueue()->Tasks()[0].params[1], 0u);
  EXPECT_EQ(u->GetQueue()->Tasks()[0].params[2], u64(reinterpret_cast<uintptr_t>(lines[0][1])));
  EXPECT_EQ(profile.saves, 1u);
}

TEST_F(UnlockedMenuNodeTest, TheProfileServiceUnlocksNothingYet) {
  // The profile service of this build has no item server, so no head is newly unlocked.
  SaveDataManager profile;
  char16_t line[64] = u"Gift";
  const UnlockGift gift{1, line, 64, line, 64};
  PostPendingNotices(&gift, 1);
  EXPECT_EQ(Queued(), 0u);
}

TEST_F(UnlockedMenuNodeTest, AFullQueueDropsLaterNotices) {
  LogCapture log;
  for (u32 i = 0; i < UnlockedMenuNode::kQueueSize + 1; ++i) u->QueueNotice(i, u"a", u"b");
  EXPECT_EQ(Queued(), UnlockedMenuNode::kQueueSize);
  EXPECT_EQ(u->GetQueue()->Tasks()[UnlockedMenuNode::kQueueSize - 1].params[0], UnlockedMenuNode::kQueueSize - 1);
  EXPECT_TRUE(log.Contains("TaskQueue::AddTask overflowed! Dropped a task!"));
  // The popup reads no input and binds nothing.
  u->EnableInput();
  EXPECT_EQ(m_Input->ManipulatorCount(), 0u);
  EXPECT_EQ(u->GetInputDelay(), 0u);
}
