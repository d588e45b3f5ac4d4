// The level-object factory: the object of each spawner kind, made with the game's context.
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/StandInObjNode.h"

namespace {

// The allocation label of each class; the numbers are the allocator's statistics ids.
static_assert(u32(MemTag::AIFighterNode) == 60 && u32(MemTag::PDAGuyNode) == 96 && u32(MemTag::GemCatNode) == 82 &&
              u32(MemTag::AISandwichNode) == 62 && u32(MemTag::RollingRockNode) == 97 && u32(MemTag::BoatNode) == 68 &&
              u32(MemTag::TurretNode) == 104 && u32(MemTag::LaserNode) == 92 && u32(MemTag::SpikeNode) == 102 &&
              u32(MemTag::WonderWozzleNode) == 106 && u32(MemTag::JetLaunchNode) == 91 &&
              u32(MemTag::SideFloaterNode) == 98 && u32(MemTag::HorseNode) == 89 && u32(MemTag::GoldFloaterNode) == 85 &&
              u32(MemTag::BlobBossNode) == 67 && u32(MemTag::CatUFONode) == 71 && u32(MemTag::BallSpawnerNode) == 66 &&
              u32(MemTag::AIMonsterNode) == 61 && u32(MemTag::StoreDoorGuardNode) == 103 &&
              u32(MemTag::AISawbladeNode) == 63 && u32(MemTag::AIDucklingNode) == 59);

// The saw blade spawner variant whose blade runs with its flag set.
constexpr i32 kFlaggedSawVariant = 149;

}  // namespace

GameObjNode* GameNode::SpawnLevelObject(u32 type, f32 x, f32 y, i32 variant) {
  MemTag tag;
  switch (type) {
    case kAIFighterNodeType: tag = MemTag::AIFighterNode; break;
    case kPDAGuyNodeType: tag = MemTag::PDAGuyNode; break;
    case kGemCatNodeType: tag = MemTag::GemCatNode; break;
    case kAISandwichNodeType: tag = MemTag::AISandwichNode; break;
    case kRollingRockNodeType: tag = MemTag::RollingRockNode; break;
    case kBoatNodeType: tag = MemTag::BoatNode; break;
    case kTurretNodeType: tag = MemTag::TurretNode; break;
    case kMissileRobotNodeType: tag = MemTag::TurretNode; break;
    case kLaserNodeType: tag = MemTag::LaserNode; break;
    case kSpikeNodeType: tag = MemTag::SpikeNode; break;
    case kWonderWozzleNodeType: tag = MemTag::WonderWozzleNode; break;
    case kJetLaunchNodeType: tag = MemTag::JetLaunchNode; break;
    case kSideFloaterNodeType: tag = MemTag::SideFloaterNode; break;
    case kHorseNodeType: tag = MemTag::HorseNode; break;
    case kGoldFloaterNodeType: tag = MemTag::GoldFloaterNode; break;
    case kBlobBossNodeType: tag = MemTag::BlobBossNode; break;
    case kCatBomberNodeType: tag = MemTag::CatUFONode; break;
    case kBallSpawnerNodeType: tag = MemTag::BallSpawnerNode; break;
    case kAIMonsterNodeType: tag = MemTag::AIMonsterNode; break;
    case kStoreDoorGuardNodeType: tag = MemTag::StoreDoorGuardNode; break;
    case kAISawbladeNodeType: tag = MemTag::AISawbladeNode; break;
    case kAIDucklingNodeType: tag = MemTag::AIDucklingNode; break;
    default: return nullptr;  // players, projectiles, gold, souls and gems are never spawned from a level
  }

  const ObjectContext context = Context();
  const u8 t = u8(type);
  GameObjNode* object = nullptr;
  PushMemTag(tag);
  switch (type) {
    // Made with the cell position and the spawner's variant.
    case kPDAGuyNodeType:
    case kGemCatNodeType:
    case kJetLaunchNodeType:
    case kSideFloaterNodeType:
    case kBlobBossNodeType: object = new StandInObjNode(context, t, x, y, variant); break;
    // Sits one cell to the right of its spawner.
    case kCatBomberNodeType: object = new CatBomberNode(context, x + 1.0f, y, variant); break;
    // Places itself.
    case kGoldFloaterNodeType: object = new StandInObjNode(context, t, 0, 0); break;
    case kAISawbladeNodeType: object = new StandInObjNode(context, t, x, y, variant == kFlaggedSawVariant ? 1 : 0); break;
    case kAIDucklingNodeType: object = new StandInObjNode(context, t, x, y, 0, variant); break;
    // Made with the cell position alone.
    default: object = new StandInObjNode(context, t, x, y); break;
  }
  PopMemTag();
  if (!object) return nullptr;
  // An object that could not register (no serial left, or the registry could not grow) is not kept.
  if (!IsObjectRegistered(object)) {
    LogError("SpawnLevelObject: object of type %u could not register\n", type);
    delete object;
    return nullptr;
  }
  return object;
}

GameObjNode* GameNode::SpawnThrownObject(u32 type, const ThrowSpec& spec) {
  MemTag tag;
  switch (type) {
    case kFrisbeeNodeType: tag = MemTag::FrisbeeNode; break;
    case kGrenadeNodeType: tag = MemTag::GrenadeNode; break;
    case kBoomerangNodeType: tag = MemTag::BoomerangNode; break;
    case kDodgeballNodeType: tag = MemTag::DodgeballNode; break;
    case kFireballNodeType: tag = MemTag::FireballNode; break;
    case kIceballNodeType: tag = MemTag::IceballNode; break;
    case kForceballNodeType: tag = MemTag::ForceballNode; break;
    case kAcidBubbleNodeType: tag = MemTag::AcidBubbleNode; break;
    case kDartNodeType: tag = MemTag::DartNode; break;
    case kPaperAirplaneNodeType: tag = MemTag::PaperAirplaneNode; break;
    case kWallHuggerNodeType: tag = MemTag::WallHuggerNode; break;
    default: return nullptr;
  }
  PushMemTag(tag);
  // The thrower's id and its facing travel as the stand-in's arguments.
  GameObjNode* object = new StandInObjNode(Context(), u8(type), spec.x, spec.y, i32(spec.thrower), i32(spec.facing));
  PopMemTag();
  if (!object) return nullptr;
  if (!IsObjectRegistered(object)) {
    LogError("SpawnThrownObject: object of type %u could not register\n", type);
    delete object;
    return nullptr;
  }
  return object;
}
