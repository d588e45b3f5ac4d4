// The events the level sends a player, with the answer each gives and what it changes: deletion,
// pick-ups, shots, spikes, lava, water, teleporters, conveyors, souls, power-up blocks, zaps, crushes,
// knocks, shoves, melee strikes, the catapult and exits, on the local player and on a remote copy.
#include <cstring>
#include <vector>

#include "StandInObjNode.h"
#include "PlayerFixture.h"

namespace {
using namespace playertest;

class PlayerEvents : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    Room(20, 10);
    p = Player(0, 0);
    Ready();
  }
  void Ready(bool right = true) {
    p->MakeReady();
    p->Place(10, 8.998f);
    p->Face(right);
    p->SetHold(0);
    p->m_VelX = p->m_VelY = 0;
    p->m_PushFlag = 0;
    p->m_JumpWork.bounceTimer = 0;
    p->SetStatusEffect(0, 0);
    p->m_StateMsg.m_Finish &= u8(~psm::kPushed);
  }
  TestPlayer* Remote(u32 serial) {
    PlayerStateMsg msg;
    msg.m_Head.m_Header.Set(36, 0, kLivePlayerNodeType);
    msg.m_Head.m_NetId = MakeNetObjectId(serial, 1);
    msg.m_X = 10 * 256;
    msg.m_Y = 8 * 256;
    msg.m_Look = psm::kFacingRight;
    std::vector<u8> bytes(36);
    std::memcpy(bytes.data(), &msg, 36);
    return new TestPlayer(m_Game->Context(), bytes.data(), 36);
  }
  TestPlayer* p = nullptr;
};

}  // namespace

TEST_F(PlayerEvents, DeletionAndIdsWithoutAReaction) {
  for (int id : {2, 8, 13, 29, 40, 46, 58, 79, 87, 200, -1}) {
    EXPECT_EQ(p->OnEvent(id, 0), 1) << id;
  }
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_EQ(p->OnEvent(EV_DELETE, 0), 0);  // a human stays
  EXPECT_EQ(m_Game->GetPlayerNode(0), p);
  TestPlayer* bot = Player(5);
  const u32 botId = bot->Id();
  EXPECT_EQ(bot->OnEvent(EV_DELETE, 0), 0);
  EXPECT_EQ(m_Game->FindObjectById(botId), nullptr);
  EXPECT_EQ(p->OnEvent(EV_LEVEL_CLEAR, 0), 1);
  EXPECT_EQ(m_Game->GetPlayerNode(0), nullptr);
}

TEST_F(PlayerEvents, PickupsAndOffers) {
  EXPECT_EQ(p->OnEvent(EV_PICKUP_GEM, 0), 0);
  EXPECT_EQ(p->GetStatusEffect(), 2u);
  EXPECT_EQ(p->OnEvent(EV_PICKUP_GEM, 3), 0);
  EXPECT_EQ(p->GetStatusEffect(), u32(kStatusFlyingGem));
  EXPECT_TRUE(p->m_StateMsg.m_Back & psm::kFlyingGem);
  EXPECT_EQ(p->OnEvent(EV_PICKUP_GEM, 3), 1);  // one gem at a time
  EXPECT_EQ(p->OnEvent(EV_OFFER_GEM, 0), 0);   // answered, but nothing gained
  EXPECT_EQ(p->OnEvent(EV_PICKUP_5, 0), 0);
  EXPECT_EQ(p->GetStatusEffect(), 9u);
  p->SetStatusEffect(kStatusBurning, 0);
  EXPECT_EQ(p->OnEvent(EV_ALL_PLAYERS_7, 0), 1);  // a burning player picks up nothing
  TestPlayer* bot = Player(4);
  bot->MakeReady();
  EXPECT_EQ(bot->OnEvent(EV_PICKUP_5, 0), 1);

  // Coins: counted, the taken count stopping at 255 and the gold at 65535.
  Ready();
  StandInObjNode coin(m_Game->Context(), kGoldCoinNodeType, 10, 8);
  p->m_GoldMsg.m_Gold = 65534;
  p->m_GoldMsg.m_Taken = 254;
  EXPECT_EQ(p->OnEvent(EV_OFFER_COIN, EventParam(&coin)), 0);
  EXPECT_EQ(p->GetGold(), 65535u);
  EXPECT_EQ(p->m_GoldMsg.m_Taken, 255);
  EXPECT_EQ(p->m_GoldSendDelay, 3u);
  EXPECT_EQ(p->OnEvent(EV_OFFER_COIN, EventParam(&coin)), 0);
  EXPECT_EQ(p->GetGold(), 65535u);
  EXPECT_EQ(p->m_GoldMsg.m_Taken, 255);
}

TEST_F(PlayerEvents, ShotsByStanceAndHold) {
  struct Case {
    u32 state, hold;
    bool right, down;
    f32 x0, x1;
    int answer;
    bool killed;
  };
  const Case cases[] = {
      {PS_IdleStand, 0, true, false, 10.5f, 10.7f, 0, true},
      {PS_IdleStand, 0, true, true, 10.5f, 10.7f, 0, false},   // down, in state 0
      {PS_Dieing, 0, true, true, 10.5f, 10.7f, 1, false},      // down in any other state
      {PS_WallPush, 0, true, false, 10.5f, 10.7f, 0, false},   // the wall weapon takes it
      {PS_IdleStand, 2, true, false, 10.5f, 10.7f, 0, false},  // the held block takes it
      {PS_IdleStand, 2, true, false, 10.3f, 10.7f, 0, true},
  };
  for (const Case& c : cases) {
    Ready(c.right);
    p->ForceState(c.state);
    p->SetHold(c.hold);
    p->SetDownBit(c.down);
    Thing bullet(m_Game, kBulletNodeType, c.x0, c.x1, 8.3f, 8.5f);
    EXPECT_EQ(p->OnEvent(EV_BULLET_HIT, EventParam(&bullet)), c.answer) << c.state << " hold " << c.hold;
    EXPECT_EQ(p->GetKillCause() == kKilledBullet, c.killed) << c.state << " hold " << c.hold;
    if (c.killed) {
      EXPECT_EQ(p->GetState(), u32(PS_HeadBounce));
    }
    p->m_StateMsg.m_Life &= u8(~psm::kKillCauseMask);
  }
}

TEST_F(PlayerEvents, LavaBouncesAndOnlyTheFirstTouchSetsTheTimer) {
  struct Case {
    u32 direction, state;
    bool moving, bounced;
    f32 vx, vy, timer;
  };
  const Case cases[] = {
      {1, PS_IdleStand, false, false, 0, -0.35f, 16},     {1, PS_Walk, true, false, 0.18f, -0.35f, 16},
      {1, PS_KnockedOut, true, false, 0.18f, 0.07f, 16},  // vy kept, vx still set
      {2, PS_IdleStand, false, false, 0, 0.35f, 8},       {4, PS_IdleStand, false, false, -0.35f, -0.18f, 20},
      {8, PS_IdleStand, false, false, 0.35f, -0.18f, 20}, {1, PS_IdleStand, false, true, 0, -0.35f, 3},
  };
  for (const Case& c : cases) {
    Ready();
    p->ForceState(c.state);
    if (c.moving) p->m_StateMsg.m_Look |= psm::kMoving;
    p->m_VelY = 0.07f;
    if (c.bounced) {
      p->m_PushFlag = 1;
      p->m_JumpWork.bounceTimer = 3;
    }
    EXPECT_EQ(p->OnEvent(EV_LAVA_TILE, c.direction), 1);
    EXPECT_FLOAT_EQ(p->m_VelX, c.vx) << c.direction << " " << c.state;
    EXPECT_FLOAT_EQ(p->m_VelY, c.vy) << c.direction << " " << c.state;
    EXPECT_FLOAT_EQ(p->m_JumpWork.bounceTimer, c.timer) << c.direction << " " << c.state;
    EXPECT_EQ(p->m_PushFlag, 1);
    p->m_StateMsg.m_Look &= u8(~psm::kMoving);
  }
}

TEST_F(PlayerEvents, WaterDrownsOrIsSkippedOffByAFire) {
  Ready();
  EXPECT_EQ(p->OnEvent(EV_WATER, 10), 1);
  EXPECT_EQ(p->GetState(), u32(PS_Drowning));
  EXPECT_EQ(p->GetKillCause(), u32(kKilledAtSea));
  EXPECT_TRUE(p->IsDown());
  Ready();
  p->SetStatusEffect(kStatusBurning, 0);
  p->m_StunTimer = 50;
  EXPECT_EQ(p->OnEvent(EV_WATER, 10), 1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_FALSE(p->IsBurning());
  EXPECT_FLOAT_EQ(p->m_StunTimer, 0);
  EXPECT_FLOAT_EQ(p->m_VelY, -0.35f);
  EXPECT_FLOAT_EQ(p->m_JumpWork.bounceTimer, 16);
  // Bounced already: nothing.
  EXPECT_EQ(p->OnEvent(EV_WATER, 10), 1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
}

TEST_F(PlayerEvents, TeleportersConveyorsAndDirectionTiles) {
  MapNode* map = m_Game->GetMap();
  const u32 cell = map->CellIndex(10, 8);
  struct Case {
    int id;
    f32 x, y;
    bool taken;
  };
  // Up and down need x 0.2..0.8 into the cell's column; left and right y 0.4..1.05 below its row.
  const Case cases[] = {{EV_TELEPORT_DOWN, 10.25f, 9, true},       {EV_TELEPORT_DOWN, 10.75f, 9, true},
                        {EV_TELEPORT_UP, 10.875f, 9, false},       {EV_TELEPORT_LEFT, 10.5f, 8.5f, true},
                        {EV_TELEPORT_LEFT, 10.5f, 8.25f, false},   {EV_TELEPORT_RIGHT, 10.5f, 9.0f, true},
                        {EV_TELEPORT_RIGHT, 10.5f, 9.0625f, false}};
  for (const Case& c : cases) {
    Ready();
    p->Place(c.x, c.y);
    p->m_Teleport.flag = LivePlayerNode::kNoId;
    EXPECT_EQ(p->OnEvent(c.id, cell), 0);
    EXPECT_EQ(p->m_Teleport.flag == cell, c.taken) << c.id << " " << c.x << " " << c.y;
  }

  struct Belt {
    u32 param, state;
    bool right;
    f32 vx;
    bool stall;
  };
  const Belt belts[] = {{4, PS_Walk, false, -0.06f, false},
                        {4, PS_Walk, true, 0, true},
                        {4, PS_IdleStand, true, -0.03f, false},
                        {8, PS_Carry, true, 0.06f, false},
                        {8, PS_Push, false, 0, true}};
  for (const Belt& b : belts) {
    Ready(b.right);
    p->ForceState(b.state);
    p->m_MoveWork.conveyorStall = 0;
    EXPECT_EQ(p->OnEvent(EV_CONVEYOR, b.param), 0);
    EXPECT_FLOAT_EQ(p->m_VelX, b.vx) << b.param << " " << b.state;
    EXPECT_EQ(p->m_MoveWork.conveyorStall != 0, b.stall);
    EXPECT_TRUE(p->m_StateMsg.m_Finish & psm::kPushed);
  }

  Ready();
  EXPECT_EQ(p->OnEvent(EV_DIR_TILE, 4), 1);
  EXPECT_EQ(p->m_GrabFlags, 4u);
  p->ForceState(PS_TarSlide);
  p->m_MoveWork.sidePush = 8;
  p->Place(10, 8.5f);  // not low enough in its cell
  p->OnEvent(EV_DIR_TILE, 1);
  EXPECT_EQ(p->m_GrabFlags, 4u);
  p->Place(10, 8.7f);
  p->OnEvent(EV_DIR_TILE, 1);
  EXPECT_EQ(p->m_GrabFlags, 5u);
  EXPECT_EQ(p->m_MoveWork.sidePush, 0u);
}

TEST_F(PlayerEvents, SoulsTakenAndPowerUpBlocks) {
  TestPlayer* grabber = Player(1, 1);
  EXPECT_EQ(p->OnEvent(EV_SOUL_TAKEN, grabber->Id()), 1);
  EXPECT_EQ(grabber->GetCarriedCount(), 1u);
  EXPECT_TRUE(grabber->IsCarrying(i32(p->Id())));
  p->m_HasOwnSoul = 0;
  EXPECT_EQ(p->OnEvent(EV_SOUL_TAKEN, p->Id()), 1);
  EXPECT_TRUE(p->HasOwnSoul());

  // The host lets the local player take wings; a remote copy only sends its owner a notice.
  EXPECT_EQ(p->OnEvent(EV_WINGS_1, 10), 0);
  EXPECT_TRUE(p->HasWings());
  EXPECT_EQ(p->m_JumpWork.wingsTimer, 30u);
  EXPECT_EQ(p->OnEvent(EV_WHIRLY, 10), 1);   // not with wings
  EXPECT_EQ(p->OnEvent(EV_WINGS_2, 10), 1);  // nor the jet pack
  TestPlayer* copy = Remote(500);
  EXPECT_EQ(copy->OnEvent(EV_WINGS_1, 10), 0);
  EXPECT_FALSE(copy->HasWings());
  EXPECT_EQ(copy->m_Msg4.m_Kind, 0);
  EXPECT_EQ(copy->m_Msg4.m_Counter, 1);
  EXPECT_EQ(copy->m_EventSendDelay, 3u);
  EXPECT_EQ(copy->OnEvent(EV_WHIRLY, 10), 0);
  EXPECT_EQ(copy->m_Msg4.m_Kind, 2);
  EXPECT_EQ(copy->m_Msg4.m_Counter, 2);
  // A machine that is not the host refuses.
  m_Session.m_Host = false;
  Ready();
  p->m_StateMsg.m_Air &= u8(~psm::kWings);
  EXPECT_EQ(p->OnEvent(EV_WINGS_2, 10), 1);
  m_Session.m_Host = true;
  EXPECT_EQ(p->OnEvent(EV_WINGS_2, 10), 0);
  EXPECT_EQ(p->m_StateMsg.m_Effects & psm::kJetMask, psm::kJetMask);
  EXPECT_EQ(p->OnEvent(EV_WHIRLY, 10), 1);
}

TEST_F(PlayerEvents, KnocksShovesAndMelee) {
  TestPlayer* attacker = Player(1, 1);
  attacker->MakeReady();
  attacker->Place(9.5f, 8.998f);
  attacker->Face(true);  // its side: 1
  struct Case {
    int id;
    u32 state, hold;
    bool right;
    int answer;
    u32 after;
    f32 vx, vy;
  };
  const Case cases[] = {
      {EV_KNOCK, PS_IdleStand, 0, true, 0, PS_KnockedBack, 0.07f, -0.2f},
      {EV_KNOCK, PS_KnockedBack, 0, true, 0, PS_KnockedBack, 0.07f, -0.2f},  // knocked again
      {EV_KNOCK, PS_Shove, 0, false, 1, PS_Shove, 0, 0},                     // shoving toward it
      {EV_KNOCK, PS_IdleStand, 1, true, 0, PS_IdleStand, 0, 0},              // the held block takes it
      {EV_MELEE_1, PS_IdleStand, 0, false, 0, PS_CrazySpin, 0.12f, -0.07f},
      {EV_MELEE_2, PS_IdleStand, 0, false, 0, PS_RagDoll, 0.15f, -0.36f},
      {EV_MELEE_2, PS_IdleStand, 2, false, 0, PS_JumpBlock, 0.15f, -0.25f},
      {EV_MELEE_3, PS_Duck, 0, true, 0, PS_TripKicked, 0.15f, 0},
      {EV_MELEE_3, PS_IdleStand, 0, true, 0, PS_TripKicked2, 0.15f, 0},
      {EV_MELEE_4, PS_IdleStand, 0, false, 0, PS_FlyingSmashed, 0, 0},
      {EV_PLAYER_STRIKE_A, PS_IdleStand, 0, true, 0, PS_RagDoll, -0.25f, -0.22f},
      {EV_PLAYER_STRIKE_B, PS_IdleStand, 0, true, 0, PS_Clunk, 0.04f, 0},
      {EV_PLAYER_STRIKE_B, PS_Slider, 0, true, 1, PS_Slider, 0, 0},
  };
  for (const Case& c : cases) {
    Ready(c.right);
    p->ForceState(c.state);
    p->SetHold(c.hold);
    p->m_KnockX = 0;
    EXPECT_EQ(p->OnEvent(c.id, EventParam(attacker)), c.answer) << c.id << " in " << c.state;
    EXPECT_EQ(p->GetState(), c.after) << c.id << " in " << c.state;
    EXPECT_FLOAT_EQ(p->m_VelX, c.vx) << c.id << " in " << c.state;
    EXPECT_FLOAT_EQ(p->m_VelY, c.vy) << c.id << " in " << c.state;
    if (c.answer == 0 && c.after != c.state) {
      EXPECT_EQ(p->GetAttacker(), attacker->Id()) << c.id;
    }
  }
  // Immune: every strike is refused.
  Ready();
  p->m_KnockX = 5;
  EXPECT_EQ(p->OnEvent(EV_MELEE_1, EventParam(attacker)), 1);
  EXPECT_EQ(p->OnEvent(EV_PLAYER_STRIKE_A, EventParam(attacker)), 1);
  // A shove: on a remote copy too it notes the shove and the credit.
  TestPlayer* copy = Remote(501);
  EXPECT_EQ(copy->OnEvent(EV_43, EventParam(attacker)), 0);
  EXPECT_EQ(copy->m_StateWork[0], 1u);
  EXPECT_EQ(copy->GetAttacker(), attacker->Id());
  EXPECT_FLOAT_EQ(copy->m_HitTimer, 120);
}

TEST_F(PlayerEvents, TheCatapultZapsCrushesAndExits) {
  EXPECT_EQ(p->OnEvent(EV_CATAPULT, 0), 0);
  EXPECT_FALSE(p->IsFacingRight());
  EXPECT_FLOAT_EQ(p->m_VelX, -0.35f);
  EXPECT_FLOAT_EQ(p->m_VelY, -0.33f);
  EXPECT_EQ(p->GetState(), u32(PS_ThrownSpin));
  EXPECT_FLOAT_EQ(p->m_KnockX, 20);
  EXPECT_EQ(p->OnEvent(EV_CATAPULT, 1), 1);  // immune now
  Ready();
  p->SetHold(1);
  EXPECT_EQ(p->OnEvent(EV_CATAPULT, 1), 0);
  EXPECT_EQ(p->GetState(), u32(PS_JumpBlock));
  EXPECT_FLOAT_EQ(p->m_VelY, -0.15f);

  // A zap from above while holding a block: the block takes it; without a contact record it kills.
  Ready();
  p->SetHold(2);
  u32 contact[2] = {1, 0};
  EXPECT_EQ(p->OnEvent(EV_TILE_50, EventParam(contact)), 1);
  EXPECT_EQ(p->GetState(), u32(PS_IdleStand));
  EXPECT_EQ(p->OnEvent(EV_TILE_50, 0), 0);
  EXPECT_EQ(p->GetState(), u32(PS_ZapWiggle));
  EXPECT_TRUE(p->IsDown());

  // A boat crushes whoever it falls on, unless a held block is in the way.
  Ready();
  Thing boat(m_Game, kBoatNodeType, 9.5f, 10.5f, 7.5f, 8.5f);
  p->SetHold(1);
  boat.m_Box[0] = 9.0f;
  EXPECT_EQ(p->OnEvent(EV_BOAT_CRUSH, EventParam(&boat)), 1);
  p->SetHold(0);
  EXPECT_EQ(p->OnEvent(EV_BOAT_CRUSH, EventParam(&boat)), 0);
  EXPECT_EQ(p->GetKillCause(), u32(kKilledCrushed));
  EXPECT_TRUE(p->IsDown());

  // Exits: block 6 with a flying gem is the golden exit; block 111 outside the hub the blank end.
  Ready();
  p->m_StateMsg.m_Back |= psm::kFlyingGem;
  EXPECT_EQ(p->OnEvent(EV_EXIT_TILE, 6), 1);
  EXPECT_EQ(p->GetState(), u32(PS_GoldenExit));
  EXPECT_TRUE(p->IsDown());
  TestPlayer* q = Player(1);
  q->MakeReady();
  EXPECT_EQ(q->OnEvent(EV_EXIT_TILE, 111), 1);
  EXPECT_EQ(q->GetState(), u32(PS_BlankLevelEnd));
  TestPlayer* bot = Player(4);
  bot->MakeReady();
  EXPECT_EQ(bot->OnEvent(EV_EXIT_TILE, 6), 1);
  EXPECT_EQ(bot->GetState(), u32(PS_IdleStand));  // bots take no exit
}

TEST_F(PlayerEvents, BlockThirteenSpikesAndTheMonster) {
  // Block 13 under the feet: the tile-13 flag, and the ice bounce slides on at half speed.
  Ready();
  p->ForceState(PS_IceBounce);
  p->m_VelX = 0.2f;
  EXPECT_EQ(p->OnEvent(EV_TILE_13_Y, 10), 1);
  EXPECT_FLOAT_EQ(p->m_VelX, 0.1f);
  EXPECT_EQ(p->m_MoveWork.tile13, 1);
  p->ForceState(PS_Walk);
  p->OnEvent(EV_TILE_13_Y, 10);
  EXPECT_FLOAT_EQ(p->m_VelX, 0);
  // Sticking at its side.
  Ready();
  EXPECT_EQ(p->OnEvent(EV_TILE_13_X, 1), 1);
  EXPECT_EQ(p->m_MoveWork.sidePush, 8u);
  // A spike that takes itself refuses; one that does not kills without a state of its own here.
  Ready();
  Thing spike(m_Game, kSpikeNodeType, 10, 11, 8, 9);
  spike.m_Answer = 1;
  EXPECT_EQ(p->OnEvent(EV_SPIKE_TOUCH, EventParam(&spike)), 1);
  EXPECT_FALSE(p->IsDown());
  spike.m_Answer = 0;
  EXPECT_EQ(p->OnEvent(EV_SPIKE_TOUCH, EventParam(&spike)), 1);
  EXPECT_EQ(p->GetKillCause(), u32(kKilledSpiked));
  EXPECT_TRUE(p->IsDown());
  // The monster's bite: eaten and down on the local copy.
  Ready();
  Thing monster(m_Game, kAIMonsterNodeType, 9, 11, 7, 9);
  EXPECT_EQ(p->OnEvent(EV_72, EventParam(&monster)), 0);
  EXPECT_TRUE(p->IsEaten());
  EXPECT_TRUE(p->IsDown());
  EXPECT_EQ(p->OnEvent(EV_72, EventParam(&monster)), 1);  // down already
}
