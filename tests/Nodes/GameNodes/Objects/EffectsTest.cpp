// The effect nodes of a level: their fade and life tables, the frozen game, the debris bursts, the
// cash register's screen slots, the help icon's edge point, the rules popup and the trigger flash.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/DebrisBursts.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/PriorityList.h"
#include "ProjectileFixture.h"

using namespace projtest;

// Makes effects one at a time in a walled room and steps them by hand, so that lifetimes can be
// counted in exact updates. A test creates an effect with MakeEffect, calls Update on it, and
// takes its absence from the game's object list as its end; the rules popup is looked up in the
// global UpdateList instead. Once an effect has ended its pointer is only compared, not followed,
// so values such as a slot number are read beforehand. The register slots and trigger cooldowns
// are globals that outlive an effect, which is why the fixture zeroes them before a test starts.
extern u8 g_CashRegisterSlots[4];
extern u32 g_TriggerAppearCooldown;
extern u32 g_TriggerDisappearCooldown;

namespace {

class EffectsTest : public ProjectileTest {
 protected:
  // The generated asset set, loaded once for the suite.
  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    // The base fixture is set up first, because the m_Services overrides and the machine below
    // build on it. The asset check comes before the factory is handed over, so a failed load stops
    // here and not inside an effect.
    ProjectileTest::SetUp();
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_Services.Set(g_AssetFactory, SuiteAssets::Factory());
    for (u8& slot : g_CashRegisterSlots) m_Services.Set(slot, u8(0));
    m_Services.Set(g_TriggerAppearCooldown, 0u);
    m_Services.Set(g_TriggerDisappearCooldown, 0u);
    m.Make(0, true, false, Room(40, 30));
  }

  // Asks the list and not the node, so it also takes the pointer of an effect that has already
  // ended.
  bool Listed(const ObjectNode* node) { return m.game->ObjectUpdateList().Contains(node); }
  // Steps every node of the game's object list once.
  void StepAll(f32 dt = 1.0f / 60) {
    // An Update may take its own node out of the list in the middle of the pass, so the pass goes
    // through the list's Walk instead of holding a position of its own.
    PriorityList::Walk walk(m.game->ObjectUpdateList());
    for (void* node = walk.Begin(); node; node = walk.Next()) static_cast<ObjectNode*>(node)->Update(dt);
  }
  // Steps one effect until it has gone; the number of steps it lived, or limit when it did not end.
  u32 StepsToEnd(ObjectNode* effect, u32 limit, f32 dt = 1.0f / 60) {
    for (u32 i = 0; i < limit; ++i) {
      // Checked before the step, so i is the number of updates already done: an effect that leaves
      // during its first Update gives 1, and one that was not listed to begin with gives 0.
      if (!Listed(effect)) return i;
      effect->Update(dt);
    }
    return Listed(effect) ? limit : limit - 1;
  }

  Machine m;
};

TEST_F(EffectsTest, ScorePopupFadesByItsTableAndEndsAfterItsLife) {
  struct Case {
    f32 age;
    u32 alpha;
  };
  // The alpha drops in steps and stops at 32: an age of 5.0, far past the popup's life, still
  // reads the last value and not 0.
  for (const Case c : {Case{0.0f, 255}, {0.55f, 255}, {0.6f, 224}, {0.95f, 128}, {1.25f, 32}, {5.0f, 32}})
    EXPECT_EQ(PlusOneFXNode::FadeAlpha(c.age), c.alpha) << c.age;

  auto* popup = MakeEffect<PlusOneFXNode>(MemTag::Default, m.game->Context(), 10.0f, 10.0f, 0x11223344u, -10);
  ASSERT_TRUE(popup);
  EXPECT_NEAR(popup->GetY(), 9.7f, 1e-5f);  // starts 0.3 above the scorer
  // 1.3 s at 1/8 s a step: alive at 1.25, gone at the step that reaches 1.375.
  EXPECT_EQ(StepsToEnd(popup, 40, 0.125f), 11u);
}

TEST_F(EffectsTest, StandardEffectsStandStillWhileFrozenAndTheListedOnesCarryOn) {
  const ObjectContext c = m.game->Context();
  m_Services.Set(g_GameFrozen, u8(1));
  // The first group must not age while g_GameFrozen is set, the second must ignore it. A new
  // effect type belongs in one of the two arrays according to that behaviour.
  ObjectNode* still[] = {MakeEffect<SmackFXNode>(MemTag::SmackFXNode, c, 5.0f, 5.0f),
                         MakeEffect<WaterSplashNode>(MemTag::Default, c, 5.0f, 5.0f),
                         MakeEffect<PlusOneFXNode>(MemTag::Default, c, 5.0f, 5.0f, kWhite, 1)};
  ObjectNode* moving[] = {MakeEffect<AurasNode>(MemTag::AuraNode, c, 5.0f, 5.0f, 2u, kWhite),
                          MakeEffect<JetThrusterNode>(MemTag::Default, c, 5.0f, 5.0f),
                          MakeEffect<UnlockDoorFXNode>(MemTag::Default, c, 5u, 5u)};
  for (ObjectNode* e : still) ASSERT_TRUE(e);
  for (ObjectNode* e : moving) ASSERT_TRUE(e);
  // 600 steps are 10 s of game time, enough for the clips of the second group to run out.
  for (u32 i = 0; i < 600; ++i) StepAll();
  for (ObjectNode* e : still) EXPECT_TRUE(Listed(e));
  for (ObjectNode* e : moving) EXPECT_FALSE(Listed(e));  // their clips ran out while frozen
  m_Services.Set(g_GameFrozen, u8(0));
  // The same 10 s that left these effects untouched while frozen now end them, which shows that
  // the freeze held their age back and that they pick up again afterwards.
  for (u32 i = 0; i < 600; ++i) StepAll();
  for (ObjectNode* e : still) EXPECT_FALSE(Listed(e));
}

TEST_F(EffectsTest, AurasOfUnknownKindsEndAtTheirFirstStep) {
  const ObjectContext c = m.game->Context();
  // An unknown kind is not refused when the node is made: it is created and listed, then leaves in
  // its first Update. Hence the count of 1, where a known kind lasts longer.
  for (u32 kind : {0u, 13u}) {
    auto* aura = MakeEffect<AurasNode>(MemTag::AuraNode, c, 5.0f, 5.0f, kind, kWhite);
    ASSERT_TRUE(aura);
    EXPECT_EQ(StepsToEnd(aura, 10), 1u) << kind;
  }
  auto* known = MakeEffect<AurasNode>(MemTag::AuraNode, c, 5.0f, 5.0f, 2u, kWhite);
  EXPECT_GT(StepsToEnd(known, 600), 1u);
}

TEST_F(EffectsTest, EffectsLeaveAtLevelTeardownAndWithoutAGameAreNotKept) {
  const ObjectContext c = m.game->Context();
  auto* smack = MakeEffect<SmackFXNode>(MemTag::SmackFXNode, c, 5.0f, 5.0f);
  auto* burst = MakeEffect<ShrapnelFXNode>(MemTag::Default, c, 5.0f, 5.0f, 1u, kWhite);
  ASSERT_TRUE(smack && burst);
  // Both nodes leave the list inside the event itself; no Update is needed between the event and
  // the check.
  EXPECT_EQ(smack->OnEvent(EV_LEVEL_CLEAR, 0), 0);
  EXPECT_EQ(burst->OnEvent(EV_DELETE, 0), 0);
  EXPECT_FALSE(Listed(smack));
  EXPECT_FALSE(Listed(burst));
  // Only the game pointer of the copy is cleared, so the null result below comes from the absent
  // game and not from another part of the context.
  ObjectContext none = c;
  none.game = nullptr;
  EXPECT_EQ(MakeEffect<SmackFXNode>(MemTag::SmackFXNode, none, 5.0f, 5.0f), nullptr);
}

TEST_F(EffectsTest, PlacementOfCellEffects) {
  const ObjectContext c = m.game->Context();
  // The first number is a cell index: with 40 columns, 45 - 40 leaves column 5.
  auto* puff = MakeEffect<ColorpuffFXNode>(MemTag::ColorpuffFXNode, c, 45u, 1u, 0u);
  ASSERT_TRUE(puff);
  EXPECT_EQ(puff->GetX(), 5.0f);  // 45 in a 40-column map
  EXPECT_EQ(puff->GetY(), 1.0f);
  EXPECT_EQ(puff->OnEvent(7, 0), 1);  // the colour puff answers 1 to every event
  auto* splash = MakeEffect<WaterSplashNode>(MemTag::Default, c, 3.0f, 4.0f);
  ASSERT_TRUE(splash);
  // The splash is raised by 0.6 from the y it is given: 4.0 - 0.6 = 3.4.
  EXPECT_NEAR(splash->GetY(), 3.4f, 1e-5f);
  EXPECT_EQ(splash->GetDepth(), -730000.0f);
}

TEST_F(EffectsTest, FeatherEndsWithinItsLife) {
  for (u32 i = 0; i < 5; ++i) {
    auto* feather = MakeEffect<FeatherNode>(MemTag::FeatherNode, m.game->Context(), 10.0f, 20.0f);
    ASSERT_TRUE(feather);
    // The limit of 400 lies above the bound of 280, so a feather that never ends returns 400 and
    // fails instead of looping on.
    EXPECT_LE(StepsToEnd(feather, 400), 280u);
  }
}

TEST_F(EffectsTest, FreedPrisonerWalksLeftToTheDoorAndEntersIt) {
  auto* prisoner = MakeEffect<FreedPrisonerNode>(MemTag::Default, m.game->Context(), 1u, 0u, kWhite);
  ASSERT_TRUE(prisoner);
  EXPECT_NEAR(prisoner->GetX(), 30.43f, 1e-4f);
  EXPECT_FALSE(prisoner->IsWalkingRight());
  bool sawDoor = false;
  // Listed is asked first because the prisoner may have gone in the previous Update. The 2000
  // steps, about 33 s, only keep the loop finite; a prisoner still there afterwards fails the last
  // check.
  for (u32 i = 0; i < 2000 && Listed(prisoner); ++i) {
    if (prisoner->GetPhase() == 2) {
      EXPECT_EQ(prisoner->DrawDepth(), 900000.0f);
      EXPECT_LT(prisoner->GetX(), 22.0f);
      // Without this flag the checks on depth and position would pass unnoticed if the prisoner
      // never reached phase 2.
      sawDoor = true;
    }
    prisoner->Update(1.0f / 60);
  }
  EXPECT_TRUE(sawDoor);
  EXPECT_FALSE(Listed(prisoner));
}

// ---- debris ----

TEST_F(EffectsTest, DebrisBurstsFadeTogetherAndEndAfterTheirLife) {
  struct Case {
    f32 age;
    u32 alpha;
  };
  // The burst keeps its full alpha for most of its life: still 255 at 1.49 s, about half at 1.6 s
  // and nothing at 1.7 s, so it is already invisible when the node goes.
  for (const Case c : {Case{0.0f, 255}, {1.49f, 255}, {1.6f, 127}, {1.7f, 0}})
    EXPECT_EQ(DebrisBurstNode::FadeAlpha(c.age), c.alpha) << c.age;
  auto* burst = MakeEffect<ShrapnelFXNode>(MemTag::Default, m.game->Context(), 10.0f, 10.0f, 1u, kWhite);
  ASSERT_TRUE(burst);
  EXPECT_EQ(burst->GetCount(), 10u);
  EXPECT_EQ(StepsToEnd(burst, 40, 0.125f), 14u);  // alive at 1.625 s, gone at 1.75 s
}

TEST_F(EffectsTest, ShrapnelFramesByKindAndAtMostTwoOfFrameFour) {
  struct Case {
    u32 kind, lo, hi;
  };
  // The kinds own neighbouring frame ranges without overlap, and the acid burst further down
  // continues them with 21 to 24.
  for (const Case c : {Case{0, 0, 4}, {1, 5, 9}, {2, 10, 15}, {3, 16, 20}}) {
    // The frames vary from burst to burst, so one burst of ten proves little; twenty per kind make
    // a frame outside the range likely to show.
    for (u32 round = 0; round < 20; ++round) {
      auto* burst = MakeEffect<ShrapnelFXNode>(MemTag::Default, m.game->Context(), 10.0f, 10.0f, c.kind, kWhite);
      ASSERT_TRUE(burst);
      u32 fours = 0;
      for (u32 i = 0; i < burst->GetCount(); ++i) {
        const auto& p = burst->GetParticle(i);
        EXPECT_GE(p.frame, c.lo);
        EXPECT_LE(p.frame, c.hi);
        fours += p.frame == 4;
      }
      // Ten even draws from five frames would give frame 4 twice on average and more than twice in
      // about a third of the bursts, so twenty rounds would almost surely expose a lost cap.
      if (c.kind == 0) { EXPECT_LE(fours, 2u); }
      burst->OnEvent(EV_DELETE, 0);
    }
  }
  // Passing two speeds in place of a kind picks the other constructor, which has its own count,
  // depth and frames.
  auto* acid = MakeEffect<ShrapnelFXNode>(MemTag::Default, m.game->Context(), 10.0f, 10.0f, 0.1f, 0.0f, kWhite);
  ASSERT_TRUE(acid);
  EXPECT_EQ(acid->GetCount(), 7u);
  EXPECT_EQ(acid->GetDepth(), -700000.0f);
  for (u32 i = 0; i < acid->GetCount(); ++i) {
    EXPECT_GE(acid->GetParticle(i).frame, 21u);
    EXPECT_LE(acid->GetParticle(i).frame, 24u);
    // Even the particle spread furthest to the left starts at about 10 + 0.1 - 0.04 = 10.06.
    EXPECT_GT(acid->GetParticle(i).x, 10.0f);  // pushed by dx 0.1 beyond the spread of 0.04
  }
}

// A box that stands in for a saw blade: only its bounds matter.
class BoxObject : public GameObjNode {
 public:
  BoxObject(f32 x0, f32 x1, f32 y0, f32 y1) : m_X0(x0), m_X1(x1), m_Y0(y0), m_Y1(y1) {}
  u8 GetType() override { return kAISawbladeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = 0;
    return out;
  }
  void ProcessMsg(const u8*, u32) override {}
  int Update(f32) override { return 0; }
  int Render(int, f32) override { return 0; }
  int OnEvent(int, u64) override { return 0; }
  // Reports a body in every call, whatever the flag. y grows downward, so y1 is the lower edge
  // that the saw debris starts from.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool) override {
    *x0 = m_X0, *x1 = m_X1, *y0 = m_Y0, *y1 = m_Y1;
    return 1;
  }
  f32 m_X0, m_X1, m_Y0, m_Y1;
};

TEST_F(EffectsTest, SawDebrisFliesUpAndLeftFromTheSawsLowerEdge) {
  BoxObject saw(5.0f, 5.7f, 9.3f, 10.0f);
  auto* burst = MakeEffect<SawShrapnelFXNode>(MemTag::Default, m.game->Context(), 0u, kWhite, &saw);
  ASSERT_TRUE(burst);
  ASSERT_EQ(burst->GetCount(), 15u);
  // A third of the saw's width in from its left edge: 5.0 + 0.7 / 3 = 5.2333.
  EXPECT_NEAR(burst->GetX(), 5.2333f, 1e-4f);
  EXPECT_NEAR(burst->GetY(), 10.0f, 1e-5f);
  for (u32 i = 0; i < 15; ++i) {
    EXPECT_LT(burst->GetParticle(i).x, burst->GetX());
    EXPECT_LT(burst->GetParticle(i).y, burst->GetY());
  }
  auto* none = MakeEffect<SawShrapnelFXNode>(MemTag::Default, m.game->Context(), 0u, kWhite, nullptr);
  // Without a saw two outcomes are accepted: no node at all, or one that leaves at its first step.
  if (none) { EXPECT_EQ(StepsToEnd(none, 5), 1u); }
}

// A burst whose particles the test places.
class PlacedBurst : public ShrapnelFXNode {
 public:
  using ShrapnelFXNode::ShrapnelFXNode;
  // Overwrites the particles the constructor drew. The count is given separately and must match
  // the list: a larger count would leave drawn particles in play, and the list must fit into
  // m_Particles.
  void Place(u32 count, std::initializer_list<Particle> particles) {
    m_Count = count;
    u32 i = 0;
    for (const Particle& p : particles) m_Particles[i++] = p;
  }
};

TEST_F(EffectsTest, DebrisBouncesWithHalfItsSpeedAndLandsForGoodWhenSlow) {
  // The room's floor is row 29; both particles reach it in their first step.
  auto* burst = MakeEffect<PlacedBurst>(MemTag::Default, m.game->Context(), 20.0f, 28.0f, 1u, kWhite);
  ASSERT_TRUE(burst);
  // Particles stop at 29 - 0.11 = 28.89. The first would get to 28.85 + 0.05 = 28.90 and bounces;
  // the second starts on the limit with a tenth of that speed, too little for a bounce, so it
  // comes to rest.
  burst->Place(2, {{5, 20.0f, 28.85f, 0.0f, 0.05f, 0.0f, 0.0f, false}, {5, 22.0f, 28.89f, 0.0f, 0.005f, 0.0f, 0.0f, false}});
  burst->Update(1.0f / 60);
  const auto& fast = burst->GetParticle(0);
  EXPECT_FALSE(fast.resting);
  EXPECT_NEAR(fast.vy, -0.5f * 0.054f, 1e-6f);  // speed after gravity, halved and turned up
  EXPECT_NEAR(fast.y, 28.89f, 5e-3f);            // stopped 0.11 above the floor
  const auto& slow = burst->GetParticle(1);
  EXPECT_TRUE(slow.resting);
  EXPECT_EQ(slow.vy, 0.0f);
  EXPECT_EQ(slow.spin, 0.0f);
  const f32 restY = slow.y;
  // With the first step this makes 31 steps, about 0.5 s, well inside the burst's life, so the
  // particles can still be read. A resting particle must not be pulled down by gravity again.
  for (u32 i = 0; i < 30; ++i) burst->Update(1.0f / 60);
  EXPECT_TRUE(burst->GetParticle(1).resting);
  EXPECT_EQ(burst->GetParticle(1).y, restY);
}

// ---- screen and level-flow effects ----

TEST_F(EffectsTest, CashRegistersTakeTheFourSlotsAndAFifthTakesNone) {
  // The order the slots are tried in follows the game's random bit: 1 2 0 3 on true, 2 1 3 0 on false.
  std::vector<CashRegisterFXNode*> popups;
  for (u32 i = 0; i < 5; ++i) {
    // A copy of the generator: reading the bit from it leaves the game's own sequence where it
    // was, so the popup made below draws the same number.
    MersenneTwister peek = m.game->Random();
    const bool bit = (peek.NextU32() & 1) != 0;
    const u32 order[2][4] = {{2, 1, 3, 0}, {1, 2, 0, 3}};
    u32 expected = CashRegisterFXNode::kNoSlot;
    // Takes the first free slot in the drawn order. If the first two popups both draw true, they
    // get 1 and then 2; with all four flags set, expected stays kNoSlot.
    for (u32 s : order[bit])
      if (!g_CashRegisterSlots[s]) {
        expected = s;
        break;
      }
    auto* popup = MakeEffect<CashRegisterFXNode>(MemTag::Default, nullptr, m.game, 4u, 3u, 25u, kWhite);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetSlot(), expected) << i;
    popups.push_back(popup);
  }
  EXPECT_EQ(popups[4]->GetSlot(), CashRegisterFXNode::kNoSlot);
  for (u8 slot : g_CashRegisterSlots) EXPECT_EQ(slot, 1);
  // The fifth ends at its first step and leaves the others' slots taken.
  EXPECT_EQ(StepsToEnd(popups[4], 5), 1u);
  for (u8 slot : g_CashRegisterSlots) EXPECT_EQ(slot, 1);
  // The slot is read before the delete event, since the node may not be used after it.
  const u32 freed = popups[0]->GetSlot();
  popups[0]->OnEvent(EV_DELETE, 0);
  EXPECT_EQ(g_CashRegisterSlots[freed], 0);
  EXPECT_EQ(CashRegisterFXNode::RiseAt(60), -1.5f);  // frames past the table read its last entry
  EXPECT_EQ(CashRegisterFXNode::RiseAt(20), -0.83f);
  EXPECT_EQ(CashRegisterFXNode::RiseAt(37), -0.93f);
}

TEST_F(EffectsTest, HelpIconSitsOnTheInnerEdgeTowardAnOffScreenPlayer) {
  const f32 view[4] = {-10, 10, 5, -5};  // left, right, top, bottom; centre (0, 0)
  f32 x = 0, y = 0;
  // The inner edge lies at 92 % of the half sizes, 9.2 across and 4.6 up or down. The point (3, 2)
  // is within both, so no icon is needed.
  EXPECT_FALSE(HudHelpFXNode::IconPoint(view, 3, 2, &x, &y));  // inside the inner 92 %
  ASSERT_TRUE(HudHelpFXNode::IconPoint(view, 100, 0, &x, &y));
  EXPECT_NEAR(x, 9.2f, 1e-4f);
  EXPECT_NEAR(y, 0.0f, 1e-4f);
  ASSERT_TRUE(HudHelpFXNode::IconPoint(view, 0, -50, &x, &y));
  EXPECT_NEAR(x, 0.0f, 1e-4f);
  EXPECT_NEAR(y, -4.6f, 1e-4f);
  // Reaching the side edge would scale the direction by 9.2 / 20 = 0.46, the top edge by 4.6 / 20
  // = 0.23. The smaller factor is used for both axes, which gives (4.6, 4.6).
  ASSERT_TRUE(HudHelpFXNode::IconPoint(view, 20, 20, &x, &y));  // the nearer edge wins: the top
  EXPECT_NEAR(y, 4.6f, 1e-4f);
  EXPECT_NEAR(x, 4.6f, 1e-4f);
}

TEST_F(EffectsTest, HelpIconGoesWithItsPlayersCall) {
  TestPlayer* player = m.Player(0, 10, 10);
  // The state is set before the icon is made and stepped, because the icon lives only as long as
  // its player is in it: the first Update after the change to PS_IdleStand removes it.
  player->ForceState(HudHelpFXNode::kDistressState);
  auto* icon = MakeEffect<HudHelpFXNode>(MemTag::Default, nullptr, m.game, m.game->Context().camera, m.map,
                                         player->NetId());
  ASSERT_TRUE(icon);
  icon->Update(1.0f / 60);
  EXPECT_TRUE(Listed(icon));
  player->ForceState(PS_IdleStand);
  icon->Update(1.0f / 60);
  EXPECT_FALSE(Listed(icon));
  auto* orphan = MakeEffect<HudHelpFXNode>(MemTag::Default, nullptr, m.game, nullptr, m.map, 0xDEADu);
  if (orphan) { EXPECT_EQ(StepsToEnd(orphan, 5), 1u); }
}

TEST_F(EffectsTest, LevelOpenCueNamesAndTheirBounds) {
  struct Case {
    i32 index;
    const char* name;
  };
  // One index runs through the themes in turn, and the number in the name restarts at 01 with each
  // theme: 11 is the twelfth gems cue, 12 the first straw cue. 87 is the last valid index; 88, 127
  // and -1 return false.
  for (const Case c : {Case{0, "levelopen_gems_01"}, {11, "levelopen_gems_12"}, {12, "levelopen_straw_01"},
                       {28, "levelopen_ballgame_01"}, {50, "levelopen_color_08"}, {59, "levelopen_horse_01"},
                       {87, "levelopen_soul_06"}, {88, nullptr}, {127, nullptr}, {-1, nullptr}}) {
    char name[32] = {};
    EXPECT_EQ(MiniTutorialGuyNode::CueName(c.index, name, sizeof name), c.name != nullptr) << c.index;
    if (c.name) { EXPECT_STREQ(name, c.name); }
  }
}

TEST_F(EffectsTest, RulesPopupLastsAtLeastAFifthOfASecondAndSoundsTheHorn) {
  // The popup enters the global lists, so the test brings its own before making one.
  m_Services.UseOwnLists();
  struct Case {
    f32 duration, kept;
    u32 mode, horn;
  };
  // Durations from 0 up to 0.2 are raised to 0.2, while a negative one is kept as it is. Of the
  // modes tried, only 7 starts the horn countdown, at 100.
  for (const Case c : {Case{0.1f, 0.2f, 7, 100}, {0.0f, 0.2f, 3, 0}, {4.6f, 4.6f, 7, 100}, {-1.0f, -1.0f, 1, 0}}) {
    auto* popup = MakeEffect<MiniTutorialGuyNode>(MemTag::Default, m.game, c.duration, c.mode, i8(-1));
    ASSERT_TRUE(popup);
    EXPECT_FALSE(Listed(popup));  // in the global lists, not the game's
    EXPECT_FLOAT_EQ(popup->GetDuration(), c.kept);
    EXPECT_EQ(popup->GetAirHornCountdown(), c.horn);
    delete popup;
  }
  auto* popup = MakeEffect<MiniTutorialGuyNode>(MemTag::Default, m.game, 0.1f, 7u, i8(87));
  ASSERT_TRUE(popup);
  u32 steps = 0;
  // The 0.1 s asked for would be 6 steps; raised to 0.2 s it takes 0.2 x 60 = 12.
  while (UpdateList->Contains(popup) && steps < 100) {
    popup->Update(1.0f / 60);
    ++steps;
  }
  EXPECT_EQ(steps, 12u);  // 0.2 s
}

TEST_F(EffectsTest, TriggerSoundsAreRateLimitedPerKind) {
  const ObjectContext c = m.game->Context();
  // Eight flashes at once leave the cooldown at 16 and do not add up to 128. The last argument
  // picks the kind: true counts on the disappear cooldown, false on the appear one.
  for (u32 i = 0; i < 8; ++i) MakeEffect<TriggerBlockFXNode>(MemTag::Default, c, f32(5 + i), 5.0f, true);
  EXPECT_EQ(g_TriggerDisappearCooldown, 16u);
  EXPECT_EQ(g_TriggerAppearCooldown, 0u);
  // The cooldowns count calls of this static function, not effects or seconds, so the test can
  // stop one call short of zero.
  for (u32 i = 0; i < 15; ++i) TriggerBlockFXNode::TickSoundCooldowns();
  EXPECT_EQ(g_TriggerDisappearCooldown, 1u);  // the sound may not play yet
  TriggerBlockFXNode::TickSoundCooldowns();
  EXPECT_EQ(g_TriggerDisappearCooldown, 0u);
  MakeEffect<TriggerBlockFXNode>(MemTag::Default, c, 5.0f, 5.0f, false);
  EXPECT_EQ(g_TriggerAppearCooldown, 16u);
}

TEST_F(EffectsTest, TriggerFlashOverARestoredBlockShowsNoGhost) {
  // A trigger block (228) is back in the cell when the flash ends.
  m.map->SetBlock(5, 5, 228);
  auto* flash = MakeEffect<TriggerBlockFXNode>(MemTag::Default, m.game->Context(), 5.0f, 5.0f, true);
  ASSERT_TRUE(flash);
  u32 steps = 0;
  // GetFlash is read after each Update, which relies on the node outliving the step in which its
  // flash ends; it leaves one step later.
  while (flash->GetFlash() && steps < 600) {
    flash->Update(1.0f / 60);
    ++steps;
  }
  ASSERT_LT(steps, 600u);
  EXPECT_EQ(flash->GetGhost(), nullptr);
  flash->Update(1.0f / 60);
  EXPECT_FALSE(Listed(flash));

  // Over an empty cell the ghost repeats until the block is back.
  auto* away = MakeEffect<TriggerBlockFXNode>(MemTag::Default, m.game->Context(), 7.0f, 5.0f, true);
  ASSERT_TRUE(away);
  for (u32 i = 0; i < 600 && away->GetFlash(); ++i) away->Update(1.0f / 60);
  EXPECT_NE(away->GetGhost(), nullptr);
  // Stepped without asking Listed, because the node has to stay for as long as its cell is empty,
  // here another 10 s.
  for (u32 i = 0; i < 600; ++i) away->Update(1.0f / 60);
  ASSERT_TRUE(Listed(away));
  // Block 229 ends the ghost just as 228 prevented it above, so the check is not tied to a single
  // block number.
  m.map->SetBlock(7, 5, 229);
  // The node may leave in any of these steps, so Listed guards each Update.
  for (u32 i = 0; i < 600 && Listed(away); ++i) away->Update(1.0f / 60);
  EXPECT_FALSE(Listed(away));
}

}  // namespace
