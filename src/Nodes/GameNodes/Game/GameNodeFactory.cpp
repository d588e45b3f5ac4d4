// The level-object factory: the object of each spawner kind, made with the game's context.
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/AI/AIDucklingNode.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/AISandwichNode.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"
#include "Nodes/GameNodes/AI/BlobBossNode.h"
#include "Nodes/GameNodes/AI/CatBomberNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/PlayerMessages.h"
#include "Nodes/GameNodes/Objects/Weapons/AcidBubbleNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "Nodes/GameNodes/Objects/Weapons/BoomerangNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DartNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FireballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"
#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FrisbeeNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldFloaterNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldSafeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/GrenadeNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/LaserNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/StoreDoorGuardNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/TurretNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/WallHuggerNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/WonderWozzleNode.h"
#include "Nodes/GameNodes/Objects/Weapons/PaperAirplaneNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/RollingRockNode.h"
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"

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

// Same build-time check for the ten tags that ProjectileTag hands out: renumbering one of them in
// the enum stops compilation here, instead of quietly moving its allocations to another statistics
// id.
static_assert(u32(MemTag::FrisbeeNode) == 80 && u32(MemTag::GrenadeNode) == 88 && u32(MemTag::BoomerangNode) == 69 &&
              u32(MemTag::DodgeballNode) == 74 && u32(MemTag::FireballNode) == 76 && u32(MemTag::IceballNode) == 90 &&
              u32(MemTag::ForceballNode) == 79 && u32(MemTag::AcidBubbleNode) == 58 && u32(MemTag::DartNode) == 73 &&
              u32(MemTag::PaperAirplaneNode) == 95);

// The saw blade spawner variant whose blade runs with its flag set.
constexpr i32 kFlaggedSawVariant = 149;

// The memory tag of a thrown weapon's class; false for any other type.
bool ProjectileTag(u32 type, MemTag* tag) {
  // The return value doubles as the membership test for thrown weapons. SpawnThrownObject rejects
  // a type on false, while CreateNetObject goes on to ask CopiedObjectTag. A new projectile class
  // needs a case here as well as one in each of those two construction switches.
  switch (type) {
    case kFrisbeeNodeType: *tag = MemTag::FrisbeeNode; return true;
    case kGrenadeNodeType: *tag = MemTag::GrenadeNode; return true;
    case kBoomerangNodeType: *tag = MemTag::BoomerangNode; return true;
    case kDodgeballNodeType: *tag = MemTag::DodgeballNode; return true;
    case kFireballNodeType: *tag = MemTag::FireballNode; return true;
    case kIceballNodeType: *tag = MemTag::IceballNode; return true;
    case kForceballNodeType: *tag = MemTag::ForceballNode; return true;
    case kAcidBubbleNodeType: *tag = MemTag::AcidBubbleNode; return true;
    case kDartNodeType: *tag = MemTag::DartNode; return true;
    case kPaperAirplaneNodeType: *tag = MemTag::PaperAirplaneNode; return true;
    // *tag is left unwritten on this path, so a caller may read it only after a true result.
    default: return false;
  }
}

// The memory tag of every other class whose copies the network factory makes: creatures,
// mechanisms and their shots, and the game-mode objects; false for the rest.
bool CopiedObjectTag(u32 type, MemTag* tag) {
  // Asked by CreateNetObject only after ProjectileTag has said no, so the two lists together
  // decide which types can be copied. Players are in neither list because CreateNetObject handles
  // them before it looks for a tag. A class added here also needs a case in that function's
  // construction switch, or its records yield nullptr.
  switch (type) {
    case kAISawbladeNodeType: *tag = MemTag::AISawbladeNode; return true;
    case kAIDucklingNodeType: *tag = MemTag::AIDucklingNode; return true;
    case kAIMonsterNodeType: *tag = MemTag::AIMonsterNode; return true;
    // The bomber's allocations are counted under the CatUFONode label; SpawnLevelObject uses the
    // same pairing, so spawned and copied bombers land in one statistic.
    case kCatBomberNodeType: *tag = MemTag::CatUFONode; return true;
    case kAIFighterNodeType: *tag = MemTag::AIFighterNode; return true;
    case kGemCatNodeType: *tag = MemTag::GemCatNode; return true;
    case kAISandwichNodeType: *tag = MemTag::AISandwichNode; return true;
    case kPDAGuyNodeType: *tag = MemTag::PDAGuyNode; return true;
    case kBlobBossNodeType: *tag = MemTag::BlobBossNode; return true;
    case kTurretNodeType: *tag = MemTag::TurretNode; return true;
    case kBulletNodeType: *tag = MemTag::BulletNode; return true;
    // It is the hit that is copied here, not the laser: kLaserNodeType has no case in either tag
    // function, so a record carrying that type is refused.
    case kLaserHitNodeType: *tag = MemTag::LaserHitNode; return true;
    // The robot shares the turret's label and its missiles the bullets'.
    case kMissileRobotNodeType: *tag = MemTag::TurretNode; return true;
    case kMissileNodeType: *tag = MemTag::BulletNode; return true;
    case kWallHuggerNodeType: *tag = MemTag::WallHuggerNode; return true;
    case kJetLaunchNodeType: *tag = MemTag::JetLaunchNode; return true;
    case kSideFloaterNodeType: *tag = MemTag::SideFloaterNode; return true;
    case kStoreDoorGuardNodeType: *tag = MemTag::StoreDoorGuardNode; return true;
    case kWonderWozzleNodeType: *tag = MemTag::WonderWozzleNode; return true;
    case kGoldCoinNodeType: *tag = MemTag::GoldCoinNode; return true;
    case kGoldFloaterNodeType: *tag = MemTag::GoldFloaterNode; return true;
    case kGoldSafeNodeType: *tag = MemTag::GoldSafeNode; return true;
    case kFlyingGemNodeType: *tag = MemTag::FlyingGemNode; return true;
    case kGameBallNodeType: *tag = MemTag::GameBallNode; return true;
    case kSpikeNodeType: *tag = MemTag::SpikeNode; return true;
    case kSoulNodeType: *tag = MemTag::SoulNode; return true;
    case kHorseNodeType: *tag = MemTag::HorseNode; return true;
    case kBoatNodeType: *tag = MemTag::BoatNode; return true;
    case kRollingRockNodeType: *tag = MemTag::RollingRockNode; return true;
    default: return false;
  }
}

}  // namespace

// Works in two passes over the same set of types: the first switch picks the allocation label and
// turns away types that levels do not spawn, the second constructs the object while that label is
// active. The result is nullptr for a refused type or a failed registration, so callers must test
// it. A new spawnable class needs a case in both switches.
GameObjNode* GameNode::SpawnLevelObject(u32 type, f32 x, f32 y, i32 variant) {
  MemTag tag;
  // The label has to be known before the allocation happens, which is why this choice is separate
  // from the construction below. Returning from the default case here, ahead of PushMemTag, leaves
  // no label to pop.
  switch (type) {
    case kAIFighterNodeType: tag = MemTag::AIFighterNode; break;
    case kPDAGuyNodeType: tag = MemTag::PDAGuyNode; break;
    case kGemCatNodeType: tag = MemTag::GemCatNode; break;
    case kAISandwichNodeType: tag = MemTag::AISandwichNode; break;
    case kRollingRockNodeType: tag = MemTag::RollingRockNode; break;
    case kBoatNodeType: tag = MemTag::BoatNode; break;
    case kTurretNodeType: tag = MemTag::TurretNode; break;
    case kMissileRobotNodeType: tag = MemTag::TurretNode; break;
    // This type and kBallSpawnerNodeType are the two spawned here that CreateNetObject does not
    // accept.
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
    // Players, gold, souls and gems are never spawned from a level; projectiles come from their
    // throwers (SpawnThrownObject).
    default: return nullptr;
  }

  const ObjectContext context = Context();
  GameObjNode* object = nullptr;
  // Stays in force until PopMemTag, so allocations made inside a constructor can be counted under
  // the object's label too. Push and pop must balance: cases in the switch leave with break, and a
  // return added to one would leave the label on the stack.
  PushMemTag(tag);
  switch (type) {
    // The casts drop the fraction toward zero, so 12.75 becomes 12 and -0.5 becomes 0. Creatures
    // built this way start on whole coordinates, while classes given x and y directly keep the
    // fraction.
    case kAIFighterNodeType: object = new AIFighterNode(context, i32(x), i32(y)); break;
    case kAISandwichNodeType: object = new AISandwichNode(context, i32(x), i32(y)); break;
    // Made with the cell position and the spawner's variant.
    case kGemCatNodeType: object = new GemCatNode(context, i32(x), i32(y), u32(variant)); break;
    // The variant stays signed here, unlike for the gem cat above, where the cast to u32 would
    // turn -1 into 4294967295.
    case kPDAGuyNodeType: object = new PDAGuyNode(context, i32(x), i32(y), variant); break;
    case kBlobBossNodeType: object = new BlobBossNode(context, i32(x), i32(y)); break;
    case kBallSpawnerNodeType: object = new BallSpawnerNode(context, x, y); break;
    case kSpikeNodeType: object = new SpikeNode(context, x, y); break;
    case kHorseNodeType: object = new HorseNode(context, x, y); break;
    case kBoatNodeType: object = new BoatNode(context, x, y); break;
    case kRollingRockNodeType: object = new RollingRockNode(context, x, y); break;
    // Sits one cell to the right of its spawner.
    case kCatBomberNodeType: object = new CatBomberNode(context, x + 1.0f, y); break;
    // Places itself.
    case kGoldFloaterNodeType: object = new GoldFloaterNode(context); break;
    // The variant is reduced to a flag: 149 passes 1, and any other value, such as 148 or 0,
    // passes 0.
    case kAISawbladeNodeType:
      object = new AISawbladeNode(context, i32(x), i32(y), variant == kFlaggedSawVariant ? 1u : 0u);
      break;
    // The variant goes in as the last argument, converted to unsigned; the argument before it is
    // fixed at 0 for level spawns.
    case kAIDucklingNodeType: object = new AIDucklingNode(context, i32(x), i32(y), 0, u32(variant)); break;
    case kAIMonsterNodeType: object = new AIMonsterNode(context, i32(x), i32(y)); break;
    case kTurretNodeType: object = new TurretNode(context, x, y); break;
    case kJetLaunchNodeType: object = new JetLaunchNode(context, x, y, variant); break;
    case kSideFloaterNodeType: object = new SideFloaterNode(context, x, y, variant); break;
    case kStoreDoorGuardNodeType: object = new StoreDoorGuardNode(context, x, y); break;
    case kWonderWozzleNodeType: object = new WonderWozzleNode(context, x, y); break;
    case kLaserNodeType: object = new LaserNode(context, x, y); break;
    case kMissileRobotNodeType: object = new MissileRobotNode(context, x, y); break;
    // Reached only by a type that has a label above but no case here; object then stays null and
    // the check after the pop returns nullptr.
    default: break;
  }
  // Popped before the registration check, so the label covers construction alone and not the
  // logging or deletion that may follow.
  PopMemTag();
  if (!object) return nullptr;
  // An object that could not register (no serial left, or the registry could not grow) is not kept.
  if (!IsObjectRegistered(object)) {
    // Of the three creation functions this is the one that logs a failed registration;
    // SpawnThrownObject and CreateNetObject return nullptr silently.
    LogError("SpawnLevelObject: object of type %u could not register\n", type);
    // The constructor has already finished, so refusing the object means destroying it here.
    // Deletion goes through the base pointer, which relies on GameObjNode having a virtual
    // destructor.
    delete object;
    return nullptr;
  }
  return object;
}

// Builds what a thrower releases, from the thrower's id, position and facing in the arguments.
// Returns nullptr when the type is neither the wall hugger nor a projectile, or when the new
// object could not register, so a throw can produce nothing and callers must allow for that.
GameObjNode* GameNode::SpawnThrownObject(u32 type, const ThrowArgs& a) {
  // Handled apart because its label is in CopiedObjectTag and not in ProjectileTag; without this
  // branch the projectile test below would turn it away.
  if (type == kWallHuggerNodeType) {
    PushMemTag(MemTag::WallHuggerNode);
    GameObjNode* hugger = new WallHuggerNode(Context(), a.throwerId, a.x, a.y, a.facingRight);
    PopMemTag();
    if (hugger && !IsObjectRegistered(hugger)) {
      delete hugger;
      return nullptr;
    }
    return hugger;
  }
  MemTag tag;
  // Leaves before any label is pushed, and guarantees that tag is set for the code below.
  if (!ProjectileTag(type, &tag)) return nullptr;
  const ObjectContext context = Context();
  // Direction bits of the grenade's launch and the airplane's flight: 1 up, 4 toward smaller x, 8
  // toward larger x.
  const u32 side = a.facingRight ? 8u : 4u;
  GameObjNode* object = nullptr;
  PushMemTag(tag);
  switch (type) {
    case kFrisbeeNodeType:
      // The frisbee, grenade and paper airplane are told the team as well as the thrower; the
      // other seven projectiles get only the thrower's id.
      object = new FrisbeeNode(context, u32(a.team), a.throwerId, a.x, a.y, a.facingRight);
      break;
    case kGrenadeNodeType:
      // A thrown grenade adds the up bit to its side: 1 | 8 = 9 facing right, 1 | 4 = 5 facing
      // left. A dropped one keeps the side alone, 8 or 4, so it gets no upward launch. The bitwise
      // or binds tighter than the conditional, so the 1 belongs to the thrown case only.
      object = new GrenadeNode(context, a.team, a.throwerId, a.x, a.y, a.dropped ? side : 1u | side, a.dropped);
      break;
    case kBoomerangNodeType: object = new BoomerangNode(context, a.throwerId, a.x, a.y, a.facingRight); break;
    case kDodgeballNodeType: object = new DodgeballNode(context, a.throwerId, a.x, a.y, a.facingRight); break;
    case kFireballNodeType: object = new FireballNode(context, a.throwerId, a.x, a.y, a.facingRight); break;
    case kIceballNodeType: object = new IceballNode(context, a.throwerId, a.x, a.y, a.facingRight); break;
    case kForceballNodeType:
      // The last argument is inverted: true for a real throw, false for a drop. Only the grenade
      // and the forceball look at a.dropped.
      object = new ForceballNode(context, a.throwerId, a.x, a.y, a.facingRight, !a.dropped);
      break;
    case kAcidBubbleNodeType: object = new AcidBubbleNode(context, a.throwerId, a.x, a.y, a.facingRight); break;
    case kDartNodeType: object = new DartNode(context, a.throwerId, a.x, a.y, a.facingRight); break;
    case kPaperAirplaneNodeType:
      // The up bit is set whether or not the airplane was dropped, giving 9 to the right or 5 to
      // the left, both well within a u8. This is the one case that reads a.autoArm.
      object = new PaperAirplaneNode(context, a.team, a.throwerId, a.x, a.y, u8(1u | side), a.autoArm);
      break;
    default: break;
  }
  PopMemTag();
  if (!object) return nullptr;
  // No serial left, or the registry could not grow: the projectile is not made.
  if (!IsObjectRegistered(object)) {
    // As for level objects, one that failed to register is destroyed at once, so the caller never
    // receives a pointer to it.
    delete object;
    return nullptr;
  }
  return object;
}

// Makes the local copy of an object described by a network record. The checks run from cheap to
// specific: size and header, then an id not yet in use, then a type that may be copied. Only then
// is the class constructed from the record itself. Failure at any stage gives nullptr, with no
// reason reported.
GameObjNode* GameNode::CreateNetObject(const u8* record, u32 size) {
  NetMsgHeader head;
  // The size test comes first and short-circuits, so an empty or cut-off record is refused before
  // its header is read. It also guarantees that the copy below stays inside the record.
  if (size < sizeof(NetObjectRecord) || !ReadNetMsgHeader(record, size, &head)) return nullptr;
  NetObjectRecord start;
  // Copied out instead of cast, because a byte pointer carries no promise of alignment for
  // NetObjectRecord.
  std::memcpy(&start, record, sizeof start);
  // An id names one object at a time. If a record for id 7 arrives while an object with id 7
  // exists, the result is nullptr and not that object, so null does not always mean a bad record.
  if (FindObjectById(start.m_NetId)) return nullptr;
  const ObjectContext context = Context();
  GameObjNode* object = nullptr;
  // Players go first since neither tag function lists them, and they need a stricter test than the
  // common size check: the message must be of the state kind and its stated length must reach the
  // minimum for that kind.
  if (head.m_Type == kLivePlayerNodeType) {
    // A player's copy comes only from a whole state record.
    if (head.Kind() != kPlayerStateMsg || head.Length() < kPlayerMsgLengths[kPlayerStateMsg]) return nullptr;
    PushMemTag(MemTag::LivePlayerNode);
    object = new LivePlayerNode(context, record, size);
    PopMemTag();
    if (!IsObjectRegistered(object)) {
      delete object;
      return nullptr;
    }
    return object;
  }
  MemTag tag;
  // The first function to recognise the type fills in tag, and the second is asked only when the
  // first declines. If both decline, the type has no network copy and nothing has been pushed yet.
  if (!ProjectileTag(head.m_Type, &tag) && !CopiedObjectTag(head.m_Type, &tag)) return nullptr;
  PushMemTag(tag);
  // Every class here takes the same three arguments and reads its own state out of the record, so
  // position, variant and facing are not passed separately as they are in the two spawn functions.
  switch (head.m_Type) {
    case kAISawbladeNodeType: object = new AISawbladeNode(context, record, size); break;
    case kAIDucklingNodeType: object = new AIDucklingNode(context, record, size); break;
    case kAIMonsterNodeType: object = new AIMonsterNode(context, record, size); break;
    case kCatBomberNodeType: object = new CatBomberNode(context, record, size); break;
    case kAIFighterNodeType: object = new AIFighterNode(context, record, size); break;
    case kGemCatNodeType: object = new GemCatNode(context, record, size); break;
    case kAISandwichNodeType: object = new AISandwichNode(context, record, size); break;
    case kPDAGuyNodeType: object = new PDAGuyNode(context, record, size); break;
    case kBlobBossNodeType: object = new BlobBossNode(context, record, size); break;
    case kTurretNodeType: object = new TurretNode(context, record, size); break;
    case kBulletNodeType: object = new BulletNode(context, record, size); break;
    case kLaserHitNodeType: object = new LaserHitNode(context, record, size); break;
    case kMissileRobotNodeType: object = new MissileRobotNode(context, record, size); break;
    case kMissileNodeType: object = new MissileNode(context, record, size); break;
    case kWallHuggerNodeType: object = new WallHuggerNode(context, record, size); break;
    case kJetLaunchNodeType: object = new JetLaunchNode(context, record, size); break;
    case kSideFloaterNodeType: object = new SideFloaterNode(context, record, size); break;
    case kStoreDoorGuardNodeType: object = new StoreDoorGuardNode(context, record, size); break;
    case kWonderWozzleNodeType: object = new WonderWozzleNode(context, record, size); break;
    // Coins, safes and flying gems can be copied here even though SpawnLevelObject refuses them;
    // the gold floater is accepted by both.
    case kGoldCoinNodeType: object = new GoldCoinNode(context, record, size); break;
    case kGoldFloaterNodeType: object = new GoldFloaterNode(context, record, size); break;
    case kGoldSafeNodeType: object = new GoldSafeNode(context, record, size); break;
    case kFlyingGemNodeType: object = new FlyingGemNode(context, record, size); break;
    case kGameBallNodeType: object = new GameBallNode(context, record, size); break;
    case kSpikeNodeType: object = new SpikeNode(context, record, size); break;
    case kSoulNodeType: object = new SoulNode(context, record, size); break;
    case kHorseNodeType: object = new HorseNode(context, record, size); break;
    case kBoatNodeType: object = new BoatNode(context, record, size); break;
    case kRollingRockNodeType: object = new RollingRockNode(context, record, size); break;
    // From here on come the ten thrown weapons, whose labels were supplied by ProjectileTag; the
    // cases above got theirs from CopiedObjectTag.
    case kFrisbeeNodeType: object = new FrisbeeNode(context, record, size); break;
    case kGrenadeNodeType: object = new GrenadeNode(context, record, size); break;
    case kBoomerangNodeType: object = new BoomerangNode(context, record, size); break;
    case kDodgeballNodeType: object = new DodgeballNode(context, record, size); break;
    case kFireballNodeType: object = new FireballNode(context, record, size); break;
    case kIceballNodeType: object = new IceballNode(context, record, size); break;
    case kForceballNodeType: object = new ForceballNode(context, record, size); break;
    case kAcidBubbleNodeType: object = new AcidBubbleNode(context, record, size); break;
    case kDartNodeType: object = new DartNode(context, record, size); break;
    case kPaperAirplaneNodeType: object = new PaperAirplaneNode(context, record, size); break;
    default: break;
  }
  PopMemTag();
  // Catches a type that has a label but no case in the switch, and keeps a null pointer from
  // reaching the registration check.
  if (!object) return nullptr;
  // A refused record makes no copy.
  if (!IsObjectRegistered(object)) {
    delete object;
    return nullptr;
  }
  return object;
}
