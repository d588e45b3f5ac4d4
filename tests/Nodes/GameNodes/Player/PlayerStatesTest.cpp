// The player's state machine: the table of states (clip, groups and what entering arms), the one
// state change with its exit and entry actions, and the state entries of hanging, throws, reaching
// down, spawning, the trading post, doors, level ends, boats and horses.
#include <algorithm>
#include <cstring>
#include <vector>

#include "PlayerFixture.h"

namespace {
using namespace playertest;

// Players on this fixture have no puppet, so a state's clip counts as played out at once. Tests
// that look at clips, frames or wing modes use PlayerPuppetStates instead.
class PlayerStates : public PlayerWorld {};
class PlayerPuppetStates : public PuppetWorld {};

// Both ends are included: Range(59, 63) gives 59, 60, 61, 62, 63. With a above b the result is
// empty.
std::vector<u32> Range(u32 a, u32 b) {
  std::vector<u32> v;
  for (u32 s = a; s <= b; ++s) v.push_back(s);
  return v;
}

// Appends the parts in the order given, without sorting or removing duplicates. That is enough
// here because the result is only searched with std::find.
std::vector<u32> Join(std::initializer_list<std::vector<u32>> parts) {
  std::vector<u32> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

// Checks membership in both directions: a state missing from its group fails just as one that was
// added by mistake does.
TEST(PlayerStateTable, EveryGroupHoldsExactlyItsStates) {
  struct Group {
    u32 bit;
    std::vector<u32> states;
  };
  // The lists hold plain state numbers, so a state inserted in the middle of the numbering shifts
  // their meaning and they must be updated with it. Groups overlap: state 20 is in the spawn-in,
  // snap, out-of-play and not-collidable groups at once.
  const Group groups[] = {
      {kStateSpawnIn, {20, 108, 117, 127}},
      {kStateSnapOnEntry, {20, 26, 108, 117, 127}},
      {kStateOutOfPlay,
       {4, 12, 15, 19, 20, 22, 32, 37, 41, 42, 61, 79, 80, 83, 92, 93, 103, 105, 108, 116, 117, 126, 127, 128, 129}},
      {kStateCarrying, {23, 96}},
      {kStateWallStance, {53, 54, 55}},
      {kStateRiding, {33, 34, 122, 123}},
      {kStateFrozen, {47, 48}},
      {kStateAttackStart, {29, 43, 49, 50, 81, 88, 89, 98, 101}},
      {kStateAirborneAtDeath, {3, 5, 17, 35, 51}},
      {kStateNoHorse, {4, 21, 22, 23, 25, 31, 32, 39, 40, 45, 46, 47, 48, 63, 96, 126, 128, 129}},
      {kStateBallLost, Join({{4, 12, 15, 21, 22, 31, 32, 37, 39, 40, 41, 42, 44, 45, 46},
                             Range(59, 63),
                             {79, 80, 82, 83, 90, 91, 92, 93, 99, 100, 102, 105, 116, 124, 126, 128, 129}})},
      {kStateNoWeaponSwap, Join({{4, 7, 12, 15, 19, 21, 22, 29, 32, 36, 37},
                                 Range(39, 42),
                                 {49, 50, 61, 65, 66, 85, 88, 92, 93, 98, 108, 110, 111, 116, 117},
                                 Range(125, 129)})},
      {kStateNotCollidable,
       Join({{4, 12, 19, 20, 22, 26, 32, 41, 42, 61, 92, 93, 108, 114, 116, 117}, Range(125, 129)})},
  };
  for (const Group& g : groups) {
    // Going through the whole table, not just the listed states, is what makes the lists exact.
    for (u32 s = 0; s < PS_Count; ++s) {
      const bool listed = std::find(g.states.begin(), g.states.end(), s) != g.states.end();
      EXPECT_EQ(InStateGroup(s, g.bit), listed) << "group " << g.bit << " state " << s;
    }
  }
  // Every state's clip is the one the puppet selects for it (103 shows one of its two clips).
  for (u32 s = 0; s < PS_Count; ++s)
    if (s != PS_GrenadeSuck) {
      // The clip names stand in two tables, the state table and the puppet's. They are compared by
      // text, so a clip renamed in only one of them fails here.
      EXPECT_STREQ(kPlayerStates[s].clip, PlayerPiece::kStateClipNames[s]) << s;
    }
  // The group lookup must also answer for numbers outside the table. PS_Count is the first one
  // past its end and 255 the largest a byte can hold; both belong to no group.
  EXPECT_FALSE(InStateGroup(PS_Count, kStateOutOfPlay));
  EXPECT_FALSE(InStateGroup(255, kStateSpawnIn));
}

TEST_F(PlayerPuppetStates, EnteringAStateShowsItsClipAndArmsWhatTheTableSays) {
  // The level has to exist before the player: one created without a map logs an error and is put
  // down at (2, 2).
  Room(20, 10);
  TestPlayer* p = Player(0);
  struct Entry {
    u32 state;
    const char* clip;
    bool snap;   // byte 33 bit 3
    u32 strike;  // the strike still to come
    bool canBeHit;
  };
  // A clip does not identify a state: PS_DoorWalk shows the clip of PS_Walk but cannot be hit, and
  // PS_ClimbStop6 shows the plain climb-stop clip.
  const Entry entries[] = {
      {PS_Walk, "kWalkClip", false, 0, true},
      {PS_Duck, "kDuckClip", false, 0, true},
      {PS_WaitingToSpawn, "kWaitingToSpawnClip", true, 0, true},
      {PS_ZapIn, "kZapInClip", true, 0, false},
      {PS_WallIdleIn, "kWallIdleInClip", true, 0, false},
      {PS_CageClimb, "kCageClimbClip", true, 0, false},
      {PS_WalkIn, "kWalkInClip", true, 0, false},
      {PS_FrisbeeToss, "kFrisbeeTossClip", false, 1, true},
      {PS_Karate, "kKarateClip", false, 1, true},
      {PS_IceGun, "kIceGunClip", false, 2, true},
      {PS_UpperCut, "kUpperCutClip", false, 1, true},
      {PS_FlyingSmash, "kFlyingSmashClip", false, 1, true},
      {PS_DoorWalk, "kWalkClip", false, 0, false},
      {PS_Drowning, "kDrowningClip", false, 0, false},
      {PS_IdleStand2, "kIdleStandClip", false, 0, true},
      {PS_ClimbStop6, "kClimbStopClip", false, 0, true},
      {PS_HeadBounce, "kHeadBounceClip", false, 0, false},
      {PS_YouMadeIt2, "kYouMadeIt2Clip", false, 0, false},
  };
  for (const Entry& e : entries) {
    // Each row starts from the same ordinary state, with the snap bit, the changed bit and the
    // strike cleared. Otherwise something armed by an earlier row, such as the snap of PS_WalkIn,
    // could be taken for the work of this entry.
    p->ForceState(PS_IdleStand);
    p->m_StateMsg.m_Back &= u8(~psm::kSnap);
    p->m_StateMsg.m_Status &= u8(~psm::kStateChanged);
    p->m_WeaponTimer = 0;
    p->m_WeaponFlags[1] = 0;
    p->SetState(e.state);
    EXPECT_EQ(p->GetState(), e.state);
    EXPECT_EQ(p->m_StateMsg.m_State, e.state);
    // The expected clip is looked up by name in the puppet's own animation, so the test does not
    // depend on clip indices.
    EXPECT_EQ(i32(p->m_Puppet->m_CurrentClip), p->m_Puppet->GetAnim()->FindClip(e.clip)) << e.state;
    EXPECT_EQ(p->Frame(), 0u);
    EXPECT_TRUE(p->m_StateMsg.m_Status & psm::kStateChanged) << e.state;
    EXPECT_EQ((p->m_StateMsg.m_Back & psm::kSnap) != 0, e.snap) << e.state;
    EXPECT_EQ(p->m_WeaponTimer, e.strike) << e.state;
    // The flag only says that a strike is pending, while the timer tells which: PS_IceGun arms
    // strike 2, yet its flag is 1.
    EXPECT_EQ(p->m_WeaponFlags[1], e.strike ? 1 : 0) << e.state;
    EXPECT_EQ(p->CanBeHit(), e.canBeHit) << e.state;
  }
}

TEST_F(PlayerPuppetStates, ReenteringASpawnInStateChangesNothingAnOrdinaryStateRestarts) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->SetState(PS_ZapIn);
  // Frame 5 is a marker. A restarted clip would go back to 0, so finding 5 again shows that the
  // second call left the clip alone.
  p->SetFrame(5);
  // The first entry set both bits. They are cleared so that a bit seen below could only come from
  // the second call.
  p->m_StateMsg.m_Status &= u8(~psm::kStateChanged);
  p->m_StateMsg.m_Back &= u8(~psm::kSnap);
  p->SetState(PS_ZapIn);
  EXPECT_EQ(p->Frame(), 5u);
  EXPECT_FALSE(p->m_StateMsg.m_Status & psm::kStateChanged);
  EXPECT_FALSE(p->m_StateMsg.m_Back & psm::kSnap);

  // The same steps with an ordinary state give the opposite result: the clip restarts and the
  // change is flagged again.
  p->SetState(PS_Jump);
  p->SetFrame(5);
  p->m_StateMsg.m_Status &= u8(~psm::kStateChanged);
  p->SetState(PS_Jump);
  EXPECT_EQ(p->Frame(), 0u);
  EXPECT_TRUE(p->m_StateMsg.m_Status & psm::kStateChanged);
  // A state past the table is never taken.
  p->SetState(200);
  EXPECT_EQ(p->GetState(), u32(PS_Jump));
}

TEST_F(PlayerPuppetStates, LeavingTheJetPackKeepsItOnWhileChargesAreLeft) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->SetState(PS_JetPackLoop);
  // Mode 1 is set by hand, so the 2 seen after leaving must come from the exit action.
  p->m_Puppet->SetWingMode2(1);
  p->m_StateMsg.m_Effects |= 0x40;  // one charge left
  p->SetState(PS_Jump);
  EXPECT_EQ(p->m_Puppet->m_WingMode, 2u);
  p->SetState(PS_JetPackLoop);
  // Clears the two top bits of the byte, which leaves no charge. The same change to PS_Jump now
  // ends in wing mode 0 instead of 2.
  p->m_StateMsg.m_Effects &= 0x3F;
  p->SetState(PS_Jump);
  EXPECT_EQ(p->m_Puppet->m_WingMode, 0u);
}

// Entering the state works out a signed step per frame that spreads the whole walk over 44 frames,
// and keeps it in m_StateParam.
TEST_F(PlayerStates, TheDoorWalkStepsToTheNextColumnOrBackToThisOne) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  struct Case {
    bool right;
    f32 x, step, end;
  };
  // To the right the walk ends 0.6 into the next column: from 10.3 that is 11.6, so 1.3 over 44
  // frames. From 3.0, exactly on a column edge, it still goes on to 4.6. To the left it ends 0.2
  // before the player's own column, at 9.8, so the step is negative.
  const Case cases[] = {
      {true, 10.3f, 1.3f / 44, 11.6f}, {false, 10.3f, -0.5f / 44, 9.8f}, {true, 3.0f, 1.6f / 44, 4.6f}};
  for (const Case& c : cases) {
    p->ForceState(PS_IdleStand);
    // Facing and position must be set before the state is entered, since the step is derived from
    // both at that moment.
    p->Face(c.right);
    p->Place(c.x, 8);
    p->SetState(PS_DoorWalk);
    EXPECT_NEAR(p->m_StateParam, c.step, 1e-6);
    EXPECT_NEAR(c.x + 44 * p->m_StateParam, c.end, 1e-4);
  }
}

TEST_F(PlayerStates, ARemoteCopyRunsTheExitActionsButKeepsItsState) {
  Room(20, 10);
  PlayerStateMsg msg;
  msg.m_Head.m_Header.Set(36, 0, kLivePlayerNodeType);
  msg.m_Head.m_NetId = MakeNetObjectId(40, 1);
  std::vector<u8> bytes(36);
  std::memcpy(bytes.data(), &msg, 36);
  // Built from the bytes of a state message rather than through Player(), which makes it a remote
  // copy. ForceState still changes its state, but SetState leaves the state as it was.
  auto* copy = new TestPlayer(m_Game->Context(), bytes.data(), 36);
  copy->ForceState(PS_SOS);
  copy->SetState(PS_Walk);
  EXPECT_EQ(copy->GetState(), u32(PS_SOS));
  EXPECT_EQ(copy->m_StateMsg.m_State, PS_SOS);
}

// Entering a state that gives up the ball sends the ball one event and empties the hold. Off the
// host neither happens, so the player still holds the ball after PS_Pass.
TEST_F(PlayerStates, TheBallGoesWithTheStateOnTheHostOnly) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  Thing ball(m_Game, kGameBallNodeType, 0, 1, 0, 1);
  struct Case {
    bool host;
    u32 state;
    int event;  // -1 none
  };
  const Case cases[] = {{true, PS_Pass, EV_BALL_PASS},
                        {true, PS_BallThrow, EV_BALL_SHOOT},
                        {true, PS_BallSmash, EV_BALL_THROW_36},
                        {true, PS_BallKick, EV_BALL_THROW_37},
                        {true, PS_Clunk, EV_BALL_LOOSE},
                        {true, PS_Walk, -1},
                        {false, PS_Pass, -1}};
  for (const Case& c : cases) {
    m_Session.m_Host = c.host;
    // The ball is shared by the rows, so the events of the row before have to go first.
    ball.m_Events.clear();
    p->ForceState(PS_IdleStand);
    // A held object takes two fields, its id and the kind of hold; 4 is the kind used for the
    // ball.
    p->m_HeldMsg.m_HeldId = ball.m_Id;
    p->SetHold(4);
    p->SetState(c.state);
    if (c.event < 0) {
      EXPECT_TRUE(ball.m_Events.empty()) << c.state;
      EXPECT_EQ(p->GetHoldKind(), 4u);
    } else {
      // Comparing the whole list also fails if the ball is told twice or gets a second, different
      // event.
      EXPECT_EQ(ball.m_Events, std::vector<int>{c.event}) << c.state;
      EXPECT_EQ(p->GetHoldKind(), 0u);
      EXPECT_EQ(p->GetHeldId(), LivePlayerNode::kNoId);
    }
  }
}

TEST_F(PlayerStates, LeavingTheCarryStatesDropsTheRockAndATossThrowsItWhenTheWayIsClear) {
  Level(
      "grid\n"
      "##########\n"
      "#........#\n"
      "#........#\n"
      "#....#...#\n"
      "#........#\n"
      "##########\n");
  TestPlayer* p = Player(0);
  p->MakeReady();
  Thing rock(m_Game, kRollingRockNodeType, 0, 1, 0, 1);
  struct Case {
    f32 x;
    bool right;
    u32 next;
    // EV_ROCK_31 is the throw and EV_ROCK_30 the drop. A toss towards a blocked cell drops the
    // rock, and so does leaving for PS_Walk even though the way is clear.
    int event;
  };
  // The cell in front and the next one, in the row 1.1 above the feet (row 3, with a block in column
  // 5): in front is the player's own column unless x is within 0.1 of the next column.
  const Case cases[] = {{2.5f, true, PS_TossGem, EV_ROCK_31},  {4.5f, true, PS_TossGem, EV_ROCK_30},
                        {3.95f, true, PS_TossGem, EV_ROCK_30}, {3.85f, true, PS_TossGem, EV_ROCK_31},
                        {2.5f, true, PS_Walk, EV_ROCK_30},     {7.5f, false, PS_TossGem, EV_ROCK_31},
                        {6.5f, false, PS_TossGem, EV_ROCK_30}, {6.05f, false, PS_TossGem, EV_ROCK_30}};
  for (const Case& c : cases) {
    rock.m_Events.clear();
    // With the feet at 4.9 the row looked at is 4.9 - 1.1 = 3.8, so row 3, the one with the block.
    // From x 3.85 facing right the cells are columns 3 and 4, both open; from 3.95 they are 4 and
    // 5, and the block stops the throw.
    p->Place(c.x, 4.9f);
    p->Face(c.right);
    p->ForceState(PS_RockIdle);
    p->m_HeldMsg.m_HeldId = rock.m_Id;
    p->SetHold(3);
    p->SetState(c.next);
    EXPECT_EQ(rock.m_Events, std::vector<int>{c.event}) << c.x << " " << c.right;
    EXPECT_EQ(p->GetHoldKind(), 0u);
  }
}

// The thrower's state decides whether a throw happens, and the side on which the other player
// stands decides which one.
TEST_F(PlayerStates, ThrownByAPlayerBracedToThrow) {
  Room(20, 10);
  TestPlayer* thrower = Player(0);
  TestPlayer* p = Player(1);
  thrower->MakeReady();
  p->MakeReady();
  thrower->Place(5, 8);
  thrower->Face(true);
  struct Case {
    f32 x;      // the thrown player's x: behind the thrower (grab side 1) or in front (side 2)
    u32 state;  // the thrown player's state afterwards
    f32 vx;
    u32 throwerState;
  };
  // The thrower stands at x 5 facing right, and the thrown player flies to the other side: from
  // 4.5 behind it goes forward at 0.25, from 5.5 in front it goes back at -0.25. Only the one
  // taken from the front changes to the spin state.
  const Case cases[] = {{4.5f, PS_IdleStand, 0.25f, PS_ThrowYou}, {5.5f, PS_ThrownSpin, -0.25f, PS_JudoFront}};
  for (const Case& c : cases) {
    thrower->ForceState(PS_ThrowPrep);
    p->ForceState(PS_IdleStand);
    p->Place(c.x, 8);
    // Cleared so that the 180 checked below is known to come from this throw.
    p->m_HitTimer = 0;
    p->EnterThrownSpin(thrower);
    EXPECT_EQ(thrower->GetState(), c.throwerState);
    EXPECT_EQ(p->GetState(), c.state);
    EXPECT_FLOAT_EQ(p->m_VelX, c.vx);
    EXPECT_FLOAT_EQ(p->m_VelY, -0.22f);
    EXPECT_FLOAT_EQ(p->m_CtrlFlags.thrownSpinTimer, 25);
    EXPECT_EQ(p->m_AirTime, 1u);
    EXPECT_EQ(p->GetAttacker(), thrower->Id());
    EXPECT_FLOAT_EQ(p->m_HitTimer, 180);
  }
  // A thrower not braced answers 1: nothing happens, and the thrower notes who ran into it.
  thrower->ForceState(PS_IdleStand);
  // The attacker and the velocity still hold values from the throws above, so both are reset
  // before checking which of them this call writes.
  thrower->m_StateMsg.m_Attacker = LivePlayerNode::kNoId;
  p->m_VelX = 0;
  p->EnterThrownSpin(thrower);
  EXPECT_FLOAT_EQ(p->m_VelX, 0);
  EXPECT_EQ(thrower->GetAttacker(), p->Id());
}

TEST_F(PlayerStates, WaitingToSpawnHoldsWhileSomethingIsOnTheSpotThenSpawns) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->Place(10.5f, 8);
  p->SetState(PS_WaitingToSpawn);
  // Without a puppet the waiting clip counts as played out: the player spawns at once.
  Thing boat(m_Game, kBoatNodeType, 10, 11, 7.5f, 8.5f);
  // Set so that the check below shows that spawning brings the player back into play.
  p->m_StateMsg.m_Life |= psm::kOutOfPlay;
  p->UpdateWaitingToSpawn(1.0f / 60);
  EXPECT_EQ(p->GetState(), u32(PS_ZapIn));
  EXPECT_FALSE(p->IsOutOfPlay());
}

TEST_F(PlayerPuppetStates, WaitingToSpawnWaitsForABoatOnTheSpotUntilTheClipEnds) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->Place(10.5f, 8);
  p->SetState(PS_WaitingToSpawn);
  p->m_StateMsg.m_Life |= psm::kOutOfPlay;  // as the death leaves it: its own box does not count
  Thing boat(m_Game, kBoatNodeType, 10, 11, 7.5f, 8.5f);
  // Level with the spot but four columns away. If it counted, the player would still be waiting
  // after the near boat has moved.
  Thing farBoat(m_Game, kBoatNodeType, 15, 16, 7.5f, 8.5f);
  p->UpdateWaitingToSpawn(1.0f / 60);
  EXPECT_EQ(p->GetState(), u32(PS_WaitingToSpawn));
  // Touching edges do not overlap.
  boat.m_Box[0] = 11.0f, boat.m_Box[1] = 12.0f;
  p->UpdateWaitingToSpawn(1.0f / 60);
  EXPECT_EQ(p->GetState(), u32(PS_ZapIn));
  // A boat on the spot but the waiting clip at its end: spawns anyway.
  boat.m_Box[0] = 10.0f, boat.m_Box[1] = 11.0f;
  // The spawn just made brought the player back into play, so both the waiting state and the
  // out-of-play bit are set up again.
  p->SetState(PS_WaitingToSpawn);
  p->m_StateMsg.m_Life |= psm::kOutOfPlay;
  p->UpdateWaitingToSpawn(1.0f / 60);
  EXPECT_EQ(p->GetState(), u32(PS_WaitingToSpawn));
  // Frames count from 0, so the last one is the count less 1. The boat has not moved; only the end
  // of the clip lets the player spawn.
  p->SetFrame(p->m_Puppet->GetAnim()->GetClipFrameCount(i32(p->m_Puppet->m_CurrentClip)) - 1);
  p->UpdateWaitingToSpawn(1.0f / 60);
  EXPECT_EQ(p->GetState(), u32(PS_ZapIn));
}

TEST_F(PlayerStates, TheTradingPostEntryGivesUpAfterExactly120Frames) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  p->SetState(PS_TradingPostEnter);
  // These 119 updates must all leave the state alone, and the one after the loop is the 120th. The
  // assertion stops at the first frame that leaves early.
  for (u32 frame = 1; frame < 120; ++frame) {
    p->UpdateTradingPostEnter(1.0f / 60);
    ASSERT_EQ(p->GetState(), u32(PS_TradingPostEnter)) << frame;
  }
  p->UpdateTradingPostEnter(1.0f / 60);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
}

TEST_F(PlayerStates, DoorsAndLevelEnds) {
  Room(30, 10);
  TestPlayer* a = Player(0);
  TestPlayer* b = Player(1);
  for (TestPlayer* p : {a, b}) p->MakeReady();
  // The hub flag is clear: door code 30 (as a signed 5-bit number -2, leaving) left of column 20,
  // door 1 from it on.
  a->Place(19.9f, 8);
  a->EnterHubDoor();
  // As a signed five-bit number 30 reads as 30 - 32 = -2, which is what GetDoorCode returns.
  EXPECT_EQ(a->m_StateMsg.m_Door & psm::kDoorMask, 30);
  EXPECT_EQ(a->GetDoorCode(), -2);
  EXPECT_EQ(a->GetState(), u32(PS_DoorWalk));
  // Entering the door also lifts the player by 0.2, from 8 to 7.8.
  EXPECT_NEAR(a->m_CurY, 7.8f, 1e-5);
  // The limit itself already belongs to door 1.
  b->Place(20.0f, 8);
  b->EnterHubDoor();
  EXPECT_EQ(b->GetDoorCode(), 1);
  // The first player makes it, every other player makes it too.
  a->MakeReady();
  b->MakeReady();
  // The order of these two calls matters: whoever comes first gets PS_YouMadeIt, and the next gets
  // PS_YouMadeIt2.
  a->EnterYouMadeIt();
  b->EnterYouMadeIt();
  EXPECT_EQ(a->GetState(), u32(PS_YouMadeIt));
  EXPECT_EQ(b->GetState(), u32(PS_YouMadeIt2));
  EXPECT_TRUE(a->IsDown() && b->IsDown());
  EXPECT_EQ(a->GetInventoryBits() & 0x100, 0x100);
  // The hat is found: at (8, 8) and down.
  a->MakeReady();
  a->ReachLevelEnd();
  EXPECT_EQ(a->GetState(), u32(PS_HatIsFound));
  // The player was placed at 19.9 above, so the 8 comes from reaching the level end.
  EXPECT_FLOAT_EQ(a->m_CurX, 8);
  EXPECT_TRUE(a->IsDown());
}

TEST_F(PlayerStates, MountingAHorseNeedsTheRightHeightAndNoRise) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  Thing horse(m_Game, kHorseNodeType, 9, 11, 7, 8);  // top at 7, centre 10
  struct Case {
    f32 x, y, vy;
    u32 state;
    bool mounts;
  };
  // Each limit is closed in from both sides. Feet from 6.625 to 7.1875 mount a back at 7, while
  // 6.5 and 7.25 do not; 0.75 from the centre is near enough, 0.875 is not. Negative speed is
  // upwards: -0.01 still passes, -0.02 is a rise. PS_Clunk refuses in a spot where PS_Jump mounts.
  const Case cases[] = {
      {10.5f, 7.0f, 0, PS_Jump, true},      {10.5f, 6.625f, 0, PS_Jump, true},  {10.5f, 6.5f, 0, PS_Jump, false},
      {10.5f, 7.1875f, 0, PS_Jump, true},   {10.5f, 7.25f, 0, PS_Jump, false},  {10.5f, 7.0f, -0.02f, PS_Jump, false},
      {10.75f, 7.0f, 0, PS_Jump, true},     {10.875f, 7.0f, 0, PS_Jump, false}, {10.5f, 7.0f, 0, PS_Clunk, false},
      {9.25f, 7.0f, -0.01f, PS_Walk, true},
  };
  for (const Case& c : cases) {
    p->MakeReady();
    p->ForceState(c.state);
    p->Place(c.x, c.y);
    p->m_VelY = c.vy;
    p->m_StateMsg.m_Finish &= u8(~psm::kOnHorse);
    const bool mounted = p->MountHorse(&horse);
    EXPECT_EQ(mounted, c.mounts) << c.x << " " << c.y << " " << c.vy << " " << c.state;
    if (mounted) {
      EXPECT_EQ(p->GetState(), u32(PS_RiderIdle));
      // Mounting moves the player to the middle of the horse, whichever side it came from: both
      // 10.5 and 9.25 end at 10.
      EXPECT_FLOAT_EQ(p->m_CurX, 10);
      EXPECT_TRUE(p->IsOnHorse());
      // Getting off with true makes a small hop: an upward speed of 0.18, with the air time
      // started at 1.
      p->DismountHorse(true);
      EXPECT_FALSE(p->IsOnHorse());
      EXPECT_FLOAT_EQ(p->m_VelY, -0.18f);
      EXPECT_EQ(p->m_AirTime, 1u);
    }
  }
  // A burning player may not mount.
  p->MakeReady();
  p->ForceState(PS_Jump);
  p->Place(10.5f, 7);
  p->SetStatusEffect(kStatusBurning, 0);
  EXPECT_FALSE(p->MountHorse(&horse));
}

TEST_F(PlayerStates, AGrenadeSucksInAnUpPlayerOnly) {
  Room(20, 10);
  TestPlayer* p = Player(0);
  p->MakeReady();
  // One call sets the state, puts the player down and records both the cause of death and who is
  // to blame.
  p->EnterGrenadeSuck(0x1234);
  EXPECT_EQ(p->GetState(), u32(PS_GrenadeSuck));
  EXPECT_TRUE(p->IsDown());
  EXPECT_EQ(p->GetKillCause(), u32(kKilledGrenade));
  EXPECT_EQ(p->GetAttacker(), 0x1234u);
  // Forcing the state does not bring the player up again, so the second grenade meets a player who
  // is down and leaves the state alone.
  p->ForceState(PS_IdleStand);
  p->EnterGrenadeSuck(0x99);  // already down
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
}
