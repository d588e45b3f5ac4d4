// The numbering shared by every game object: object types (the record type byte, the factories'
// keys, each object's GetType), the event ids objects send one another through OnEvent, and the five
// pointers every object constructor takes.
#pragma once
#include "Core/Types.h"

class PlatformRenderer;
class SessionNode;
class GameCameraNode;
class MapNode;
class GameNode;

// Type 0 is the game node's own records; kAnyObjectType matches every type in GameNode::NextObject.
enum GameObjType : u8 {
  kGameRecordType = 0,
  kMapNodeType = 1,
  kLivePlayerNodeType = 2,
  kAIFighterNodeType = 3,
  kPDAGuyNodeType = 4,
  kGemCatNodeType = 5,
  kAISandwichNodeType = 6,
  kRollingRockNodeType = 7,
  kBoatNodeType = 8,
  kTurretNodeType = 9,
  kMissileRobotNodeType = 10,
  kLaserNodeType = 11,
  kBulletNodeType = 12,
  kMissileNodeType = 13,
  kFrisbeeNodeType = 14,
  kGrenadeNodeType = 15,
  kBoomerangNodeType = 16,
  kDodgeballNodeType = 17,
  kFireballNodeType = 18,
  kIceballNodeType = 19,
  kForceballNodeType = 20,
  kAcidBubbleNodeType = 21,
  kDartNodeType = 22,
  kPaperAirplaneNodeType = 23,
  kGameBallNodeType = 24,
  kSpikeNodeType = 25,
  kWonderWozzleNodeType = 26,
  kJetLaunchNodeType = 27,
  kSideFloaterNodeType = 28,
  kHorseNodeType = 29,
  kGoldFloaterNodeType = 30,
  kGoldCoinNodeType = 31,
  kGoldSafeNodeType = 32,
  kSoulNodeType = 33,
  kFlyingGemNodeType = 34,
  kBlobBossNodeType = 35,
  kCatBomberNodeType = 36,
  kBallSpawnerNodeType = 37,
  kAIMonsterNodeType = 38,
  kLaserHitNodeType = 39,
  kStoreDoorGuardNodeType = 40,
  kAISawbladeNodeType = 41,
  kAIDucklingNodeType = 42,
  kWallHuggerNodeType = 43,
  kAnyObjectType = 44,
};

// OnEvent ids. The answer, where a sender reads it, is 0 for accepted / yes and non-zero for refused
// / no. Ids 0 and 1 ask every game object and effect to delete itself.
enum GameEvent : int {
  EV_LEVEL_CLEAR = 0,
  EV_DELETE = 1,
  EV_TILE_SIDE_9 = 2,
  EV_EXIT_TILE = 3,
  EV_PICKUP_GEM = 4,
  EV_PICKUP_5 = 5,
  EV_PICKUP_6 = 6,
  EV_ALL_PLAYERS_7 = 7,
  EV_PUSHED_BY_PLAYER = 8,
  EV_LANDED_ON = 9,
  EV_BUMPED_BELOW = 10,
  EV_SIDE_PUSH = 11,
  EV_PUSHED_RIGHT = 12,
  EV_PUSHED_LEFT = 13,
  EV_BULLET_HIT = 14,
  EV_MISSILE_HIT = 15,
  EV_SPIKE_TOUCH = 16,
  EV_LAVA_TILE = 17,
  EV_DIR_TILE = 18,
  EV_WATER = 19,
  EV_TELEPORT_DOWN = 20,
  EV_TELEPORT_UP = 21,
  EV_TELEPORT_LEFT = 22,
  EV_TELEPORT_RIGHT = 23,
  EV_CONVEYOR = 24,
  EV_ON_PLATFORM = 25,
  EV_SOUL_GRAB = 26,
  EV_SOUL_TAKEN = 27,
  EV_OFFER_GEM = 28,
  EV_ROCK_GRAB = 29,
  EV_ROCK_30 = 30,
  EV_ROCK_31 = 31,
  EV_BALL_PICKUP = 32,
  EV_BALL_LOOSE = 33,
  EV_BALL_PASS = 34,
  EV_BALL_SHOOT = 35,
  EV_BALL_THROW_36 = 36,
  EV_BALL_THROW_37 = 37,
  EV_38 = 38,
  EV_39 = 39,
  EV_40 = 40,
  EV_KNOCK = 41,
  EV_42 = 42,
  EV_43 = 43,
  EV_44 = 44,
  EV_TILE_21 = 45,
  EV_46 = 46,
  EV_WINGS_1 = 47,
  EV_WINGS_2 = 48,
  EV_WHIRLY = 49,
  EV_TILE_50 = 50,
  EV_51 = 51,
  EV_BOSS_KILL = 52,
  EV_MELEE_1 = 53,
  EV_MELEE_2 = 54,
  EV_MELEE_3 = 55,
  EV_MELEE_4 = 56,
  EV_MELEE_5 = 57,
  EV_HIT_FRISBEE = 58,
  EV_HIT_GRENADE = 59,
  EV_HIT_BOOMERANG = 60,
  EV_HIT_DODGEBALL = 61,
  EV_HIT_FIRE = 62,
  EV_BURN = 63,
  EV_HIT_ICEBALL = 64,
  EV_HIT_BALL = 65,
  EV_HIT_DART = 66,
  EV_HIT_ACID = 67,
  EV_HIT_PAPERPLANE = 68,
  EV_69 = 69,
  EV_70 = 70,
  EV_GOAL = 71,
  EV_72 = 72,
  EV_TILE_13_Y = 73,
  EV_TILE_13_X = 74,
  EV_OFFER_COIN = 75,
  EV_76 = 76,
  EV_ROCK_CRUSH = 77,
  EV_BOAT_CRUSH = 78,
  EV_HORSE_CRUSH = 79,
  EV_JET_HIT = 80,
  EV_SAW = 81,
  EV_TILE_176 = 82,
  EV_83 = 83,
  EV_CATAPULT = 84,
  EV_PLAYER_STRIKE_A = 85,
  EV_PLAYER_STRIKE_B = 86,
  kGameEventCount = 87,
};

// An object travels in an event's 64-bit parameter as its pointer widened with sign extension.
template <class T>
inline u64 EventParam(T* object) {
  return u64(i64(reinterpret_cast<intptr_t>(object)));
}
template <class T>
inline T* EventObject(u64 param) {
  return reinterpret_cast<T*>(intptr_t(i64(param)));
}

// What every game-object constructor takes first and hands on unchanged to whatever it spawns. The
// game node holds the same five, itself last.
struct ObjectContext {
  PlatformRenderer* renderer = nullptr;
  SessionNode* session = nullptr;
  GameCameraNode* camera = nullptr;
  MapNode* map = nullptr;
  GameNode* game = nullptr;
};
