// The player's constant tables: the 130 states with their groups and entry values, kill causes,
// status effects, the sounds it plays, the narrator's death and betrayal cues, the default input
// bindings and the prompt's text sizes.
#pragma once
#include "Core/Types.h"
#include "Pieces/Player/PlayerState.h"

// ---- states ----

// The groups the player code tests a state against (bits of PlayerStateInfo::flags).
enum PlayerStateGroup : u32 {
  kStateSpawnIn = 1u << 0,            // re-entering one is refused; entering one sets the snap bit
  kStateOutOfPlay = 1u << 1,          // cannot be hit (21 joins from its clip frame 40)
  kStateCarrying = 1u << 2,           // a block or rock overhead; leaving drops it
  kStateWallStance = 1u << 3,         // shields the facing side
  kStateRiding = 1u << 4,             // on a horse
  kStateFrozen = 1u << 5,             // in ice; leaving shatters it
  kStateAttackStart = 1u << 6,        // entering arms the attack's sound and strike
  kStateAirborneAtDeath = 1u << 7,    // dying on the ground from one gives the limp fall
  kStateNoHorse = 1u << 8,            // mounting a horse is refused
  kStateBallLost = 1u << 9,           // the holder of the game ball loses it
  kStateNoWeaponSwap = 1u << 10,      // the weapons cannot be switched
  kStateSnapOnEntry = 1u << 11,       // entering sets the snap bit (the spawn-ins and waiting to spawn)
  kStateHoldsHitCooldown = 1u << 12,  // the update holds the hit cooldown at 20
  kStateHoldsImmunity = 1u << 13,     // the update holds the hit immunity at 20
  kStateNotCollidable = 1u << 14,     // takes part in no collision
  kStateDropsGold = 1u << 15,         // spills all gold carried on entry
  kStateKnockGold = 1u << 16,         // spills up to 3 coins on the facing side
  kStateKnockGoldBack = 1u << 17,     // spills up to 3 coins behind
  kStateDropsSouls = 1u << 18,        // loses the own soul and the carried ones
  kStateDropsGem = 1u << 19,          // loses the flying gem
};

struct PlayerStateInfo {
  const char* name;  // the state's name in the game's words ("kWalkState")
  const char* clip;  // the puppet's action clip of the state
  u32 flags;         // PlayerStateGroup bits
  u8 strikeArm;      // the strike-pending count entering arms: 1, or 2 for the ice gun; 0 none
};

extern const PlayerStateInfo kPlayerStates[PS_Count];

// The state's groups; 0 for a number past the table.
inline u32 PlayerStateFlags(u32 state) { return state < PS_Count ? kPlayerStates[state].flags : 0; }
inline bool InStateGroup(u32 state, u32 group) { return (PlayerStateFlags(state) & group) != 0; }

// ---- kill causes and status effects ----

enum KillCause : u8 {
  kKilledByCreature = 0,
  kKilledCrushed = 1,
  kKilledFrisbee = 2,
  kKilledGrenade = 3,
  kKilledWallHugger = 4,
  kKilledPaperAirplane = 5,
  kKilledBurned = 6,
  kKilledAcid = 7,
  kKilledEaten = 8,
  kKilledSpiked = 9,
  kKilledBlast = 10,
  kKilledBullet = 11,
  kKilledZapped = 12,
  kKilledSaw = 13,
  kKilledMissile = 14,
  kKilledAtSea = 15,
  kKillCauseCount = 16,
};

enum StatusEffectKind : u8 {
  kStatusNone = 0,
  kStatusBurning = 1,
  kStatusTeleporting = 3,
  kStatusSpiked = 5,
  kStatusFlyingGem = 11,
  kStatusLeading = 12,
};

// Weapons 0..12 of the look; 1 is the grenade, 7 the fan that deflects.
inline constexpr u32 kWeaponCount = 13;
inline constexpr u32 kWeaponGrenade = 1;
inline constexpr u32 kWeaponFan = 7;
// Weapon 6, the fan that blows (the other held tool of the wall stance).
inline constexpr u32 kWeaponBlower = 6;
// Head families 0..6 (5 the user's own face picture, 6 the enemy face).
inline constexpr u32 kHeadFamilyCount = 7;
inline constexpr u32 kHeadFamilyUserFace = 5;

// ---- sounds the player plays ----

enum PlayerSound : i32 {
  kSfxDoor = 20,
  kSfxStoreBuy = 28,
  kSfxTradeEnter = 29,
  kSfxTradeGreen1 = 33,
  kSfxTradeGreen2 = 34,
  kSfxJump = 36,
  kSfxMountHorse = 37,
  kSfxLand = 37,
  kSfxDuck = 38,
  kSfxSuicide = 39,
  kSfxBlast = 40,
  kSfxIceball = 41,
  kSfxDrown = 42,
  kSfxHit = 43,
  kSfxClunk = 44,
  kSfxShove = 45,
  kSfxUpAttack = 46,
  kSfxSlideTackle = 47,
  kSfxLava = 48,
  kSfxSpawn = 49,
  kSfxBounce = 50,
  kSfxKick = 51,
  kSfxPunch = 52,
  kSfxIceHop = 53,
  kSfxRecoil = 54,
  kSfxHelp = 55,
  kSfxThrowYou = 56,
  kSfxDie = 57,
  kSfxStepTar = 58,
  kSfxStepBlock13 = 59,
  kSfxTarSlide = 60,
  kSfxBoard = 72,
  kSfxHorseKick = 97,
  kSfxZap = 76,
  kSfxJetPickup = 78,
  kSfxJetBurst = 79,
  kSfxWingsPickup = 80,
  kSfxWingFlap = 81,
  kSfxWhirlyPickup = 82,
  kSfxWhirlySpin = 83,
  kSfxTeleportIn = 124,
  kSfxTeleportOut = 125,
  kSfxClimbSqueak = 127,
  kSfxExit = 142,
  kSfxFloater = 144,
  kSfxDartShot = 148,
  kSfxFireball = 155,
  kSfxFrisbeeToss = 158,
  kSfxGrenadeToss = 162,
  kSfxIceGun = 166,
  kSfxForceballThrow = 167,
  kSfxFanLaunch = 170,
  kSfxVacuumLaunch = 171,
  kSfxBubbleGun = 178,
  kSfxAcid = 179,
  kSfxFrogThrow = 181,
};

// ---- statistics the player counts ----

enum PlayerStat : u32 {
  kStatKillOther = 16,
  kStatEnemyPunched = 24,
  kStatEnemyUppercut = 26,
  kStatProjectileGuy = 31,
  kStatShoveGiven = 32,
  kStatShoveTaken = 33,
  kStatSwingHit = 36,
  kStatSwingTaken = 37,
  kStatStrikeBehind = 38,
  kStatStrikeFront = 40,
  kStatClunked = 42,
  kStatForceball = 48,
  kStatHangStart = 72,
  kStatThrownSpin = 73,
  kStatKnockedBack = 74,
  kStatCoinTaken = 76,
  kStatCoinHandedIn = 77,
  kStatSoulTaken = 78,
  kStatSoulPoint = 79,
  kStatHorseDismount = 80,
  kStatSectionPending = 82,
  kStatKillTeammate = 101,
  kStatGemCollected = 105,
};

// ---- narrator cues ----

// Indexes 0..50 are the death quips, 51..96 the betrayal quips.
inline constexpr i32 kDeathQuipFirst = 0, kDeathQuipLast = 50;
inline constexpr i32 kBetrayQuipFirst = 51, kBetrayQuipLast = 96;
inline constexpr u32 kQuipCount = 97;
extern const char* const kQuipNames[kQuipCount];

// ---- default bindings ----

struct PlayerBinding {
  u32 action;  // PlayerAction
  u32 raw[2];  // raw inputs; 0 for none
  f32 scale[2];
  f32 threshold;  // 0: none set
};
inline constexpr u32 kPlayerBindingCount = 18;
extern const PlayerBinding kPlayerBindings[kPlayerBindingCount];

// The player actions the node reads itself.
enum PlayerAction : u32 {
  kActionLookRight = 13,
  kActionLookLeft = 14,
  kActionLookUp = 17,
  kActionLookDown = 18,
  kActionLookAtGoal = 19,
  kActionUp = 20,
  kActionDown = 21,
  kActionLeft = 22,
  kActionRight = 23,
  kActionJump = 24,
  kActionShowCounters = 28,
  kActionAttack = 29,
  kActionWeapon = 30,
  kActionInteract = 32,
};

// ---- the key prompt's size ----

// Per language (LanguageIndex 0..9) the two text scales of a key name over a player.
extern const f32 kPromptScaleA[10];
extern const f32 kPromptScaleB[10];
// The pulse of the two prompts by their loop clip's frame 0..15.
extern const f32 kPromptPulse1[16];
extern const f32 kPromptPulse2[16];
