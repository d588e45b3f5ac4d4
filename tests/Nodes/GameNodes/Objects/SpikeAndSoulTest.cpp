// The spike trap (the blade test, the slash, claims and capture scoring, copies) and the soul (grab
// age, grabs, bounces, an owner that is gone, removal).
#include <chrono>
#include <cmath>
#include <thread>

#include "Nodes/GameNodes/Objects/Modes/ModeScoring.h"
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"
#include "Pieces/AssetFactory.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

std::string Level(const std::string& mode) {
  std::string text = Room(30, 20, "mode " + mode);
  return text;
}

class SpikeAndSoul : public ProjectileTest {
 protected:
  // The generated asset set (the trap's slash needs its clip), loaded once for the suite.
  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    ProjectileTest::SetUp();
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_Services.Set(g_AssetFactory, SuiteAssets::Factory());
  }
  SpikeNode* Trap(Machine& m, i32 c, i32 r, u32 direction, u32 neutral = 0) {
    auto* spike = new SpikeNode(m.game->Context(), f32(c), f32(r));
    EXPECT_TRUE(spike->IsRegistered());
    spike->SetDirection(direction);
    spike->SetNeutralState(neutral);
    return spike;
  }
  std::vector<u8> NextRecord(Machine& m, GameObjNode* object) {
    const u32 id = object->NetId();
    const size_t before = m.session.SentBy(id).size();
    m_Services.Set(g_NetSendFrame, u8(1));
    for (u32 frame = 0; frame < 200 && m.session.SentBy(id).size() == before; ++frame) object->Update(kDt);
    m_Services.Set(g_NetSendFrame, u8(0));
    const auto sent = m.session.SentBy(id);
    return sent.size() > before ? sent.back() : std::vector<u8>();
  }
};

// ---- spike traps ----

TEST_F(SpikeAndSoul, TheBladeStrikesOnlyAtItsFace) {
  Machine m;
  m.Make(0, true, false, Level("story"));
  struct Case {
    u32 direction;
    f32 x0, x1, top, bottom;
    bool struck;
  };
  // The trap's cell is (5, 5): x 5..6, rows 5..6.
  const Case cases[] = {
      {1, 5.3f, 5.7f, 4.05f, 5.0f, true},    // standing on top, feet exactly at the row
      {1, 4.6f, 5.15f, 4.05f, 5.0f, false},  // only over the outer 0.15
      {1, 5.85f, 6.3f, 4.05f, 5.0f, false},
      {1, 5.3f, 5.7f, 4.1f, 5.05f, false},   // inside the block
      {2, 5.3f, 5.7f, 6.0f, 6.95f, true},    // below
      {4, 4.5f, 5.0f, 5.0f, 5.95f, true},    // right edge at the left face
      {4, 4.5f, 4.8f, 5.0f, 5.95f, false},   // 0.2 short of it
      {4, 4.5f, 5.0f, 4.1f, 5.1f, false},    // feet not below the top 0.15
      {8, 6.0f, 6.5f, 5.0f, 5.95f, true},
      {8, 6.2f, 6.7f, 5.0f, 5.95f, false},
      {3, 5.3f, 5.7f, 4.05f, 5.0f, false},   // no such direction
  };
  for (const Case& c : cases) {
    SpikeNode* spike = Trap(m, 5, 5, c.direction);
    EXPECT_EQ(spike->IsStruck(c.x0, c.x1, c.top, c.bottom), c.struck) << c.direction << " " << c.x0;
    delete spike;
  }
}

TEST_F(SpikeAndSoul, ASlashIsNotRestartedByASecondTouch) {
  Machine m;
  m.Make(0, true, false, Level("story"));
  SpikeNode* spike = Trap(m, 5, 5, 1);
  EXPECT_TRUE(spike->IsStruck(5.3f, 5.7f, 4.05f, 5.0f));
  EXPECT_EQ(Sounds(120), 1u);
  spike->Update(kDt);
  spike->Update(kDt);
  ASSERT_GT(spike->Record().m_SlashFrame, 0);
  EXPECT_TRUE(spike->IsStruck(5.3f, 5.7f, 4.05f, 5.0f));
  EXPECT_EQ(Sounds(120), 1u);  // early in the slash: no restart, no sound
  delete spike;
}

TEST_F(SpikeAndSoul, TrapsAreClaimedInTheColourModeOnlyAndScoreOnce) {
  for (const std::string mode : {"story", "gold", "colour"}) {
    Machine m;
    m.Make(0, true, false, Level(mode));
    TestPlayer* red = m.Player(0, 5.5f, 5.0f, true, 0);
    TestPlayer* blue = m.Player(1, 5.5f, 5.0f, true, 1);
    SpikeNode* spike = Trap(m, 5, 5, 1, 1);
    EXPECT_EQ(spike->OnEvent(EV_SPIKE_TOUCH, EventParam(red)), 0) << mode;
    if (mode != "colour") {
      EXPECT_EQ(spike->State(), 1u) << mode;  // struck, never claimed
      delete spike;
      continue;
    }
    EXPECT_EQ(spike->State(), 2u);
    EXPECT_EQ(spike->HolderId(), red->NetId());
    EXPECT_EQ(spike->OnEvent(EV_SPIKE_TOUCH, EventParam(blue)), 0);
    EXPECT_EQ(spike->State(), 3u);
    const u16 blueBefore = m.game->GetTeamScores()[1];
    modescore::ScoreSpikeCaptures(m.game);
    EXPECT_EQ(spike->State(), 1u);  // its first neutral colour
    EXPECT_EQ(m.game->GetTeamScores()[1], blueBefore + 1);
    modescore::ScoreSpikeCaptures(m.game);
    EXPECT_EQ(m.game->GetTeamScores()[1], blueBefore + 1);
    delete spike;
  }
}

// A trap in a team's colour that holds no holder id (a copy takes the colour from the owner's
// record, never the holder) turns neutral at the capture scoring and gives no team a point; claimed
// by a player, the same trap scores for that player's team.
TEST_F(SpikeAndSoul, ATrapWithoutAHolderScoresForNoTeam) {
  Machine m;
  m.Make(0, true, false, Level("colour"));
  TestPlayer* red = m.Player(0, 5.5f, 5.0f, true, 0);
  SpikeNode* unheld = Trap(m, 5, 5, 1, 3);  // team 1's colour, no holder
  ASSERT_EQ(unheld->HolderId(), SpikeNode::kNoHolder);
  ASSERT_EQ(unheld->State(), 3u);
  LevelPlayerRecord* record = m.game->FindPlayerRecord(red->NetId());
  const u32 pointsBefore = record ? record->m_TeamPoints : 0;
  modescore::ScoreSpikeCaptures(m.game);
  EXPECT_EQ(unheld->State(), 0u);
  EXPECT_EQ(m.game->GetTeamScores()[0], 0);
  EXPECT_EQ(m.game->GetTeamScores()[1], 0);
  if (record) {
    EXPECT_EQ(record->m_TeamPoints, pointsBefore);
  }
  EXPECT_EQ(unheld->OnEvent(EV_SPIKE_TOUCH, EventParam(red)), 0);
  ASSERT_EQ(unheld->State(), 2u);
  modescore::ScoreSpikeCaptures(m.game);
  EXPECT_EQ(m.game->GetTeamScores()[0], 1);
  EXPECT_EQ(m.game->GetTeamScores()[1], 0);
  delete unheld;
}

TEST_F(SpikeAndSoul, TouchesFromOtherObjectsAndMissesAreRefused) {
  Machine m;
  m.Make(0, true, false, Level("story"));
  SpikeNode* spike = Trap(m, 5, 5, 1);
  TestPlayer* away = m.Player(0, 12.5f, 5.0f, true, 0);
  EXPECT_EQ(spike->OnEvent(EV_SPIKE_TOUCH, EventParam(away)), 1);
  EXPECT_EQ(spike->OnEvent(EV_SPIKE_TOUCH, 0), 1);
  EXPECT_EQ(spike->OnEvent(EV_SPIKE_TOUCH, EventParam(spike)), 1);  // a trap is no character
  EXPECT_EQ(spike->OnEvent(EV_WATER, 0), 1);
  f32 x0, x1, y0, y1;
  EXPECT_EQ(spike->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  EXPECT_EQ(x0, 5.0f);
  EXPECT_EQ(y1, 6.0f);
  delete spike;
}

TEST_F(SpikeAndSoul, ACopyHearsTheSlashStart) {
  Machine a, b;
  a.Make(0, true, true, Level("story"));
  b.Make(1, false, true, Level("story"));
  SpikeNode* spike = Trap(a, 5, 5, 8);
  auto* copy = dynamic_cast<SpikeNode*>(b.Deliver(NextRecord(a, spike)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Direction(), 8u);
  EXPECT_TRUE(spike->IsStruck(6.0f, 6.5f, 5.0f, 5.95f));
  EXPECT_TRUE(copy->IsStruck(6.0f, 6.5f, 5.0f, 5.95f));  // answers, but slashes nothing itself
  EXPECT_EQ(Sounds(120), 1u);
  b.Deliver(NextRecord(a, spike));
  EXPECT_GT(copy->Record().m_SlashFrame, 0);
  EXPECT_EQ(Sounds(120), 2u);
  delete spike;
}

// ---- souls ----

TEST_F(SpikeAndSoul, ASoulCanBeGrabbedFromThirtyStepsAndGoesSixtyStepsLater) {
  Machine m;
  m.Make(0, true, false, Level("soul"));
  TestPlayer* owner = m.Player(0, 3.5f, 18.0f, true, 1);
  TestPlayer* grabber = m.Player(1, 20.5f, 18.0f, true, 0);
  auto* soul = new SoulNode(m.game->Context(), owner, 15, 12);
  ASSERT_TRUE(soul->IsRegistered());
  EXPECT_EQ(Sounds(67), 1u);
  EXPECT_EQ(soul->Team(), 1u);
  EXPECT_TRUE(soul->IsFast());
  f32 x0, x1, y0, y1;
  for (u32 i = 0; i < 29; ++i) soul->Update(kDt);
  EXPECT_EQ(soul->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  soul->Update(kDt);
  EXPECT_EQ(soul->GetBounds(&x0, &x1, &y0, &y1, true), 4u);
  EXPECT_EQ(soul->OnEvent(EV_SOUL_GRAB, EventParam(grabber)), 0);
  EXPECT_TRUE(soul->IsTaken());
  EXPECT_EQ(soul->Record().m_Owner, grabber->NetId());
  EXPECT_EQ(Sounds(66), 1u);
  EXPECT_EQ(soul->OnEvent(EV_SOUL_GRAB, EventParam(owner)), 1);  // once
  EXPECT_EQ(soul->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
  const u32 id = soul->NetId();
  EXPECT_TRUE(Step(m.game, id, 59));
  EXPECT_FALSE(Step(m.game, id, 1));
}

TEST_F(SpikeAndSoul, ASoulWhoseOwnerIsGoneGoesWithoutATaker) {
  Machine m;
  m.Make(0, true, false, Level("soul"));
  TestPlayer* owner = m.Player(0, 3.5f, 18.0f, true, 1);
  auto* soul = new SoulNode(m.game->Context(), owner, 15, 12);
  delete owner;
  soul->Update(kDt);
  EXPECT_TRUE(soul->IsTaken());
  EXPECT_EQ(soul->Record().m_Owner, SoulNode::kNone);
  EXPECT_EQ(Sounds(66), 0u);
  delete soul;
}

// A soul whose direction the test sets.
class AimedSoul : public SoulNode {
 public:
  using SoulNode::SoulNode;
  void Aim(f32 dx, f32 dy, bool right) {
    m_DirX = dx;
    m_DirY = dy;
    m_Net.Rec().m_Flags = u8((m_Net.Rec().m_Flags & ~kRight) | (right ? kRight : 0));
  }
  f32 DirY() const { return m_DirY; }
};

TEST_F(SpikeAndSoul, ABounceHalvesTheSpeedLevelOnItsAxisWhichClimbsBack) {
  Machine m;
  m.Make(0, true, false, Level("soul"));
  TestPlayer* owner = m.Player(0, 3.5f, 18.0f, true, 1);
  // Straight up, under the ceiling (row 0 solid): the soul's top 0.05 below it.
  auto* soul = new AimedSoul(m.game->Context(), owner, 15, 1.95f);
  soul->Aim(0, -1, true);
  const u8 levelX = soul->Record().m_LevelX;
  soul->Move(255);
  EXPECT_EQ(soul->Record().m_LevelY, (250 + 1) / 2);  // one unit up toward 255, then halved
  EXPECT_GT(soul->DirY(), 0.0f);  // turned back down
  EXPECT_EQ(soul->Record().m_LevelX, levelX + 1);
  soul->Move(255);
  EXPECT_EQ(soul->Record().m_LevelY, (250 + 1) / 2 + 1);
  delete soul;
}

TEST_F(SpikeAndSoul, SoulCopiesReplayTheGrabAndGoAfter120Steps) {
  Machine a, b;
  a.Make(0, true, true, Level("soul"));
  b.Make(1, false, true, Level("soul"));
  TestPlayer* owner = a.Player(0, 3.5f, 18.0f, true, 1);
  TestPlayer* grabber = a.Player(1, 20.5f, 18.0f, true, 0);
  auto* soul = new SoulNode(a.game->Context(), owner, 15, 12);
  auto* copy = dynamic_cast<SoulNode*>(b.Deliver(NextRecord(a, soul)));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->OwnerId(), owner->NetId());
  EXPECT_EQ(copy->OnEvent(EV_SOUL_GRAB, EventParam(grabber)), 1);  // not the copy's to decide
  for (u32 i = 0; i < 30; ++i) soul->Update(kDt);
  ASSERT_EQ(soul->OnEvent(EV_SOUL_GRAB, EventParam(grabber)), 0);
  b.Deliver(NextRecord(a, soul));
  EXPECT_TRUE(copy->IsTaken());
  EXPECT_EQ(copy->RemoveTime(), 120u);
  EXPECT_EQ(Sounds(66), 2u);
  const u32 id = copy->NetId();
  EXPECT_TRUE(Step(b.game, id, 119));
  EXPECT_FALSE(Step(b.game, id, 1));
  // A copy made from a record of a taken soul has no piece and only counts down.
  delete soul;
}

}  // namespace
