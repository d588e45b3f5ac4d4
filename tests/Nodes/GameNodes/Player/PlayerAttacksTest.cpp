// A player's attacks: the strike boxes and who falls inside them, the punch's one strike at its
// frame and the points it credits, the shove and its cooldown, the swing of the held weapon against
// a wall, the fire a burning player passes on, and the victim ahead of a slide.
#include <vector>

#include "PlayerFixture.h"

namespace {
using namespace playertest;

class PlayerAttacks : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    Room(20, 10);
    p = Player(0, 0);
    p->MakeReady();
    p->Place(10, 8);
    p->Face(true);
  }
  TestPlayer* p = nullptr;
};

class PlayerSwing : public PlayerWorld {};

class PlayerPuppetAttacks : public PuppetWorld {
 protected:
  void SetUp() override {
    PuppetWorld::SetUp();
    Room(20, 10);
    p = Player(0, 0);
    p->MakeReady();
    p->Place(10, 8);
    p->Face(true);
  }
  u32 Mvp(TestPlayer* player) {
    const LevelPlayerRecord* record = m_Game->FindPlayerRecord(player->Id());
    return record ? record->m_MvpPoints : 0;
  }
  TestPlayer* p = nullptr;
};

}  // namespace

TEST_F(PlayerAttacks, TheStrikeBoxesBehindAndInFront) {
  struct Case {
    f32 x0, x1;
    bool behind, front;
  };
  // Facing right at x 10: behind reaches 8.9..10.4, in front 10.4..11.4 (y 7.3..8.5 for both).
  const Case cases[] = {{8.6f, 8.95f, true, false},
                        {8.5f, 8.9f, false, false},
                        {10.2f, 10.45f, true, true},
                        {11.3f, 11.6f, false, true},
                        {11.4f, 12, false, false}};
  for (const Case& c : cases) {
    Thing fighter(m_Game, kAIFighterNodeType, c.x0, c.x1, 7.5f, 8);
    p->StrikeBehind();
    EXPECT_EQ(fighter.Count(EV_PLAYER_STRIKE_A), c.behind ? 1u : 0u) << c.x0;
    p->StrikeFront();
    EXPECT_EQ(fighter.Count(EV_PLAYER_STRIKE_B), c.front ? 1u : 0u) << c.x0;
  }
  // Objects of other types are not struck, however close.
  Thing laser(m_Game, kLaserNodeType, 9.5f, 10.5f, 7.5f, 8);
  p->StrikeFront();
  EXPECT_TRUE(laser.m_Events.empty());
}

TEST_F(PlayerAttacks, WhoFallsInsideTheReachOfAStrike) {
  struct Case {
    u32 state;
    u8 type;
    f32 x0, x1, y0, y1;
    u32 category;
    bool found;
  };
  const Case cases[] = {
      {PS_Karate, kAIFighterNodeType, 10.8f, 11, 7.4f, 7.6f, 1, true},          // within 0.9, at chest height
      {PS_Karate, kAIFighterNodeType, 10.9f, 11, 7.4f, 7.6f, 1, false},         // 0.9 away
      {PS_Karate, kAIFighterNodeType, 10.5f, 11, 7.4f, 7.6f, 2, false},         // no collision bit
      {PS_Karate, kAIFighterNodeType, 10.5f, 11, 7.5f, 8.0f, 1, false},         // below the band
      {PS_FlyingSmash, kAIFighterNodeType, 11.2f, 11.5f, 7.0f, 8.0f, 1, true},  // the smash reaches 1.35
      {PS_TripKick, kAIFighterNodeType, 10.5f, 11, 7.6f, 7.8f, 1, true},
      {PS_UpperCut, kAIFighterNodeType, 10.5f, 11, 6.6f, 6.8f, 1, true},
      {PS_Karate, kGrenadeNodeType, 10.5f, 11, 7.8f, 7.95f, 0, true},  // projectiles down to the feet
      {PS_Karate, kPaperAirplaneNodeType, 10.5f, 11, 7.6f, 7.8f, 1, false},
      {PS_TripKick, kPaperAirplaneNodeType, 10.5f, 11, 7.6f, 7.8f, 1, true},
      {PS_Karate, kLaserNodeType, 10.5f, 11, 7.4f, 7.6f, 1, false},
  };
  for (const Case& c : cases) {
    p->ForceState(c.state);
    Thing thing(m_Game, c.type, c.x0, c.x1, c.y0, c.y1, c.category);
    GameObjNode* found[4] = {};
    EXPECT_EQ(p->FindStrikeTargets(found, 4), c.found ? 1u : 0u) << c.state << " " << int(c.type) << " " << c.x0;
  }
}

TEST_F(PlayerPuppetAttacks, AKarateStrikesOnceAtFrameThreeAndCreditsItsPoints) {
  TestPlayer* victim = Player(1, 1);
  TestPlayer* mate = Player(2, 0);
  for (TestPlayer* t : {victim, mate}) t->MakeReady();
  victim->Place(10.5f, 8.3f);  // chest within the band 7.0..7.5
  mate->Place(10.6f, 8.3f);
  Thing fighter(m_Game, kAIFighterNodeType, 10.4f, 10.8f, 7.2f, 7.4f);
  p->SetState(PS_Karate);
  for (u32 frame = 0; frame <= 6; ++frame) {
    p->SetFrame(frame);
    p->ApplyPunch();
    EXPECT_EQ(fighter.Count(EV_MELEE_1), frame >= 3 ? 1u : 0u) << "frame " << frame;
    EXPECT_EQ(p->m_WeaponFlags[1], frame < 5 ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(p->m_WeaponTimer, 0u);
  // 3 points for the other team's player and 3 for the fighter; none for the teammate, who was hit
  // all the same.
  EXPECT_EQ(Mvp(p), 6u);
  EXPECT_EQ(victim->GetState(), u32(PS_CrazySpin));
  EXPECT_EQ(mate->GetState(), u32(PS_CrazySpin));
  // A target that refuses the punch gives nothing.
  fighter.m_Answer = 1;
  p->SetState(PS_UpperCut);
  p->SetFrame(8);
  p->ApplyPunch();
  EXPECT_EQ(fighter.Count(EV_MELEE_2), 1u);
  EXPECT_EQ(Mvp(p), 6u);
}

TEST_F(PlayerPuppetAttacks, ABurningPunchSetsTheVictimOnFire) {
  TestPlayer* victim = Player(1, 1);
  victim->MakeReady();
  victim->Place(10.5f, 8.3f);
  p->SetStatusEffect(kStatusBurning, 0);
  p->SetState(PS_Karate);
  p->SetFrame(3);
  p->ApplyPunch();
  EXPECT_TRUE(victim->IsBurning());
  EXPECT_FLOAT_EQ(victim->m_StunTimer, 100);
}

TEST_F(PlayerPuppetAttacks, AShoveHitsBetweenFramesSevenAndElevenAndOnceIn20Frames) {
  TestPlayer* victim = Player(1, 1);
  victim->MakeReady();
  victim->Place(10.6f, 8);  // its box starts at 10.3, inside the shove's sweep to 10.452
  p->SetState(PS_Shove);
  for (u32 frame : {6u, 12u}) {
    p->SetFrame(frame);
    p->ApplyShove();
  }
  EXPECT_EQ(victim->m_StateWork[0], 0u);
  EXPECT_EQ(Mvp(p), 0u);
  p->SetFrame(7);
  p->ApplyShove();
  EXPECT_EQ(victim->m_StateWork[0], 1u);  // pushed toward +x
  EXPECT_EQ(victim->GetAttacker(), p->Id());
  EXPECT_EQ(Mvp(p), 3u);
  EXPECT_FLOAT_EQ(p->m_FlyWork, 20);
  p->SetFrame(9);
  p->ApplyShove();
  EXPECT_EQ(Mvp(p), 3u);  // the cooldown runs
  p->m_FlyWork = 0;
  p->ApplyShove();
  EXPECT_EQ(Mvp(p), 6u);
}

TEST_F(PlayerSwing, TheHeldWeaponSwingsUnlessAWallIsInFront) {
  Level(
      "grid\n"
      "##########\n"
      "#........#\n"
      "#........#\n"
      "#....#...#\n"
      "##########\n");
  TestPlayer* p = Player(0, 0);
  TestPlayer* victim = Player(1, 1);
  p->MakeReady();
  victim->MakeReady();
  p->Place(4.5f, 3.998f);
  p->Face(true);
  victim->Place(5.2f, 3.998f);
  EXPECT_FALSE(p->SwingHeldWeapon());  // the block in column 5 stops it
  EXPECT_EQ(victim->GetState(), u32(PS_IdleStand));
  p->Place(2.5f, 3.998f);
  victim->Place(3.2f, 3.998f);
  EXPECT_FALSE(p->SwingHeldWeapon());  // struck
  EXPECT_EQ(victim->GetState(), u32(PS_Clunk));
  EXPECT_FALSE(victim->IsFacingRight());  // turned toward the swing
  // Nothing in the swing: true; weapons that do not swing: true at once.
  victim->Place(7.5f, 3.998f);
  EXPECT_TRUE(p->SwingHeldWeapon());
  p->SetWeaponNibble(4);
  p->Place(4.5f, 3.998f);
  EXPECT_TRUE(p->SwingHeldWeapon());
}

TEST_F(PlayerAttacks, TheVictimAheadOfASlide) {
  TestPlayer* target = Player(1, 1);
  TestPlayer* mate = Player(2, 0);
  target->MakeReady();
  mate->MakeReady();
  mate->Place(12, 8);
  mate->ForceState(PS_Walk);
  mate->Face(true);
  struct Case {
    f32 x, y;
    bool facingRight;
    u32 state;
    bool found;
  };
  const Case cases[] = {{18, 8, true, PS_Walk, true},     {18.5f, 8, true, PS_Walk, false},
                        {14, 8, false, PS_Walk, false},   {14, 5.5f, true, PS_Jump, true},
                        {14, 5.4f, true, PS_Jump, false}, {14, 8, true, PS_IdleStand, false},
                        {9, 8, true, PS_Walk, false}};
  for (const Case& c : cases) {
    target->Place(c.x, c.y);
    target->Face(c.facingRight);
    target->ForceState(c.state);
    p->m_StateTarget = LivePlayerNode::kNoId;
    EXPECT_EQ(p->FindTargetAhead(), c.found) << c.x << " " << c.y << " " << c.state;
    if (c.found) {
      EXPECT_EQ(p->m_StateTarget, target->Id());
    }
  }
}
