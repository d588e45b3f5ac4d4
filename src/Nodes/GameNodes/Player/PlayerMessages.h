// The wire images of the player's eleven network records (kinds 0..10), each a complete record that
// the player node fills in place and hands to the session's send operation, and the bits of the
// state record (kind 0) that the rest of the player code reads and sets. Little-endian, packed as on
// the wire; the static_asserts hold the sizes and offsets every machine relies on.
#pragma once
#include <cstddef>

#include "Core/Types.h"
#include "Nodes/GameNodes/NetRecords.h"

enum PlayerMsgKind : u32 {
  kPlayerStateMsg = 0,
  kPlayerHeldMsg = 1,
  kPlayerSoulsMsg = 2,
  kPlayerGoldMsg = 3,
  kPlayerPowerUpMsg = 4,
  kPlayerTradingMsg = 5,
  kPlayerResultsMsg = 6,
  kPlayerLevelFlagsMsg = 7,
  kPlayerLoadoutMsg = 8,
  kPlayerPurchaseMsg = 9,
  kPlayerStatMsg = 10,
  kPlayerMsgKinds = 11,
};

// Kind 0: where the player is and what it does.
struct PlayerStateMsg {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // map tiles x 256, truncated toward zero
  i16 m_Y = 0;
  i16 m_VelY = 0;  // tiles per frame x 32767
  i16 m_VelX = 0;
  u32 m_Attacker = 0xFFFFFFFFu;  // the object credited with the player's next death
  u16 m_Teleport = 0xFFFF;       // teleporter cell while teleporting, else the exit cell once
  i8 m_Level = -1;               // low byte of the level the sender was placed in
  u8 m_State = 0;                // PlayerState
  u8 m_Look = 0;                 // byte 24
  u8 m_Kit = 0;                  // byte 25
  u8 m_Air = 0;                  // byte 26
  u8 m_Life = 0;                 // byte 27
  u8 m_Slot = 0;                 // byte 28
  u8 m_Effects = 0;              // byte 29
  u8 m_Door = 0;                 // byte 30
  u8 m_Finish = 0;               // byte 31
  u8 m_Status = 0;               // byte 32
  u8 m_Back = 0;                 // byte 33
  u8 m_Reserved[2] = {};
};
static_assert(sizeof(PlayerStateMsg) == 36);
static_assert(offsetof(PlayerStateMsg, m_Attacker) == 16 && offsetof(PlayerStateMsg, m_State) == 23 &&
              offsetof(PlayerStateMsg, m_Back) == 33);

// The bits of the state record's bytes 24..33.
namespace psm {
// Byte 24.
constexpr u8 kHeadIndexMask = 0x3F;
constexpr u8 kMoving = 0x40;  // walk input / side pose of several states
constexpr u8 kFacingRight = 0x80;
// Byte 25.
constexpr u8 kHeadFamilyMask = 0x07;
constexpr u8 kTeam = 0x08;
constexpr u32 kWeaponShift = 4;
// Byte 26.
constexpr u8 kSendGapMask = 0x0F;  // frames since the previous send, 1..15
constexpr u32 kWhirlyShift = 4;    // bits 4-5: 0 none, 1 ready, 2 whirling, 3 last spin
constexpr u8 kWhirlyMask = 0x30;
constexpr u8 kWings = 0x40;  // the wings power-up
constexpr u8 kFlung = 0x80;
// Byte 27.
constexpr u8 kKillCauseMask = 0x1F;
constexpr u8 kOutOfPlay = 0x20;
constexpr u8 kTeleporting = 0x40;
constexpr u8 kWeaponSwapShown = 0x80;
// Byte 28.
constexpr u8 kSlotMask = 0x1F;
constexpr u8 kOnLauncher = 0x20;
constexpr u8 kLiquidContact = 0x40;  // lava touched: the bounce off it
constexpr u8 kEaten = 0x80;
// Byte 29.
constexpr u8 kDeathCounterMask = 0x0F;
constexpr u32 kBumpShift = 4;
constexpr u8 kBumpMask = 0x30;
constexpr u32 kJetShift = 6;
constexpr u8 kJetMask = 0xC0;  // jet-pack charges 0..3
// Byte 30.
constexpr u8 kDoorMask = 0x1F;  // signed 5-bit: the door or exit taken
constexpr u8 kDown = 0x20;      // inactive: spawning, dead, gone through an exit, trading
constexpr u8 kGrabTried = 0x40;
constexpr u8 kOnBoat = 0x80;
// Byte 31.
constexpr u8 kFinishedMask = 0x1F;  // signed 5-bit: the level the player has finished
constexpr u8 kOnHorse = 0x20;
constexpr u8 kMovingUp = 0x40;
constexpr u8 kPushed = 0x80;
// Byte 32.
constexpr u8 kStatusMask = 0x0F;
constexpr u8 kTrading = 0x10;
constexpr u8 kAirplaneRecall = 0x20;
constexpr u8 kStateChanged = 0x40;
constexpr u8 kSpecialExit = 0x80;
// Byte 33.
constexpr u8 kWingCarryMask = 0x03;
constexpr u8 kFlyingGem = 0x04;
constexpr u8 kSnap = 0x08;  // the receivers refill their playback buffer

// A signed 5-bit field as a number -16..15.
constexpr i32 Signed5(u8 byte) { return (byte & 0x10) ? i32(byte & 0x1F) - 32 : i32(byte & 0x1F); }
constexpr u8 Pack5(i32 value) { return u8(value & 0x1F); }
}  // namespace psm

// Kind 1: the object the player holds. Hold kinds 0 nothing, 1 a block at the left side, 2 a block
// at the right side, 3 a rolling rock, 4 the game ball.
struct PlayerHeldMsg {
  static constexpr u8 kKindMask = 0x07;
  static constexpr u8 kSecondBlock = 0x08;  // the held block is block 10 rather than 9
  NetObjectRecord m_Head;
  u32 m_HeldId = 0xFFFFFFFFu;
  u8 m_Hold = 0;
  u8 m_Reserved[3] = {};
};
static_assert(sizeof(PlayerHeldMsg) == 16);

// Kind 2: the souls carried (soul mode).
struct PlayerSoulsMsg {
  static constexpr u32 kMaxSouls = 4;
  struct Entry {
    u32 m_SoulId;
    u32 m_Value;
  };
  NetObjectRecord m_Head;
  u16 m_Count = 0;
  u16 m_Taken = 0;  // souls taken since the last send: the owner's statistic 78
  Entry m_Entries[kMaxSouls] = {};
};
static_assert(sizeof(PlayerSoulsMsg) == 44);

// Kind 3: gold (gold mode).
struct PlayerGoldMsg {
  NetObjectRecord m_Head;
  u16 m_Gold = 0;     // coins carried
  u8 m_HandedIn = 0;  // coins given to a safe, stops at 255 (statistic 77)
  u8 m_Taken = 0;     // coins picked up, stops at 255 (statistic 76)
};
static_assert(sizeof(PlayerGoldMsg) == 12);

// Kind 4: a power-up the host let a remote copy take, for its owner to apply.
struct PlayerPowerUpMsg {
  NetObjectRecord m_Head;
  u8 m_Kind = 0;     // 0 wings, 1 jet pack, 2 whirly, 3 a flying gem
  u8 m_Counter = 0;  // a notice is new when its counter differs from the last applied one
  u8 m_Reserved[2] = {};
};
static_assert(sizeof(PlayerPowerUpMsg) == 12);

// Kind 5: the trading-post block; its contents after byte 8 (the trade state) are the trading
// post's.
struct PlayerTradingMsg {
  static constexpr u32 kSize = 872;
  NetObjectRecord m_Head;
  u8 m_TradeState = 0;
  u8 m_Body[kSize - sizeof(NetObjectRecord) - 1] = {};
};
static_assert(sizeof(PlayerTradingMsg) == 872);

// Kind 6: the results of the playlist's 15 levels: the low byte for the solo campaign, the high byte
// for the co-operative one; in each byte bit 0 unlocked, bits 1-3 the best mark, bits 5-7 the best
// score.
struct PlayerResultsMsg {
  static constexpr u32 kLevels = 15;
  NetObjectRecord m_Head;
  u16 m_Results[kLevels] = {};
  u16 m_Reserved = 0;
};
static_assert(sizeof(PlayerResultsMsg) == 40);

// Kind 7: the owner's level flags of the main story.
struct PlayerLevelFlagsMsg {
  NetObjectRecord m_Head;
  u16 m_Flags = 0;
  u16 m_Reserved = 0;
};
static_assert(sizeof(PlayerLevelFlagsMsg) == 12);

// Kind 8: what the owner has unlocked, for the hub's displays of the other machines.
struct PlayerLoadoutMsg {
  NetObjectRecord m_Head;
  u64 m_HeadMasks[5] = {};  // head unlock masks of families 0..4
  u32 m_HeadMask5 = 0;      // the low word of family 5's mask
  u32 m_ExtraUnlocks = 0;
  u64 m_Chapters[8] = {};  // 3 bits per level
};
static_assert(sizeof(PlayerLoadoutMsg) == 120 && offsetof(PlayerLoadoutMsg, m_Chapters) == 56);

// Kind 9: a purchase at a store spot.
struct PlayerPurchaseMsg {
  NetObjectRecord m_Head;
  u8 m_Spot = 0;  // 0..3 a store spot A, 4 and 5 a store spot B
  u8 m_Item = 0;
  u16 m_Price = 0;
};
static_assert(sizeof(PlayerPurchaseMsg) == 12);

// Kind 10: an amount for the owner's statistic 82.
struct PlayerStatMsg {
  NetObjectRecord m_Head;
  u32 m_Amount = 0;
};
static_assert(sizeof(PlayerStatMsg) == 12);

// The length of each kind, by kind.
inline constexpr u32 kPlayerMsgLengths[kPlayerMsgKinds] = {36, 16, 44, 12, 12, 872, 40, 12, 120, 12, 12};
