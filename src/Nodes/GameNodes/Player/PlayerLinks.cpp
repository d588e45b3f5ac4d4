// The calls the player makes into the level, the objects and the game, each in one place: the
// effects it shows, and the calls whose own code is not in the game yet, each of which gives the
// least answer that keeps the player's rules whole (nothing made, nothing found, no flags). The
// objects the player makes when it drops things are the level's stand-in objects of their type.
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/Objects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/DebrisBursts.h"
#include "Nodes/GameNodes/Objects/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/ScreenEffects.h"
#include "Nodes/GameNodes/Objects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/StandInObjNode.h"

namespace {

// An object the player made that the game would not take is not kept.
template <class T>
T* Keep(GameNode* game, T* object) {
  if (object && game && !game->IsObjectRegistered(object)) {
    delete object;
    return nullptr;
  }
  return object;
}

}  // namespace

// ---- what the player makes ----------------------------------------------------------------------

// The short-lived effects the player shows, at (x, y) unless said:
// - Smack, IceBreak, Zap, GoldTrail, WaterSplash: nothing more;
// - Shrapnel: value the colour (the burst of a character's remains); ShrapnelMoving: (a, b) the
//   velocity, value the colour; SawShrapnel: value the colour, from the saw blade nearest the point;
// - AcidBubble: (a, b) the velocity; HitHead: value the bump's frame; Teleport: value the cell;
// - SoulSparkle: value the soul's id, shown in its owner's team colour; GemThrow: value 1 when
//   facing +x; PlusOne: value the points, in this player's team colour; Sparkles: value the
//   all-collected flag;
// - CashRegister: x the head shape (4 a weapon), y the face or weapon, a the price, value the colour.
void LivePlayerNode::SpawnEffect(Effect effect, f32 x, f32 y, f32 a, f32 b, u32 value) {
  const ObjectContext& c = m_Context;
  switch (effect) {
    case Effect::Smack: MakeEffect<SmackFXNode>(MemTag::SmackFXNode, c, x, y); break;
    case Effect::Shrapnel: MakeEffect<ShrapnelFXNode>(MemTag::Default, c, x, y, 1u, value); break;
    case Effect::ShrapnelMoving: MakeEffect<ShrapnelFXNode>(MemTag::Default, c, x, y, a, b, value); break;
    case Effect::AcidBubble: MakeEffect<AcidBubbleFXNode>(MemTag::AcidBubbleNode, c, x, y, a, b); break;
    case Effect::IceBreak: MakeEffect<IceBreakNode>(MemTag::Default, c, x, y); break;
    case Effect::Teleport: MakeEffect<TeleportFXNode>(MemTag::Default, c, value); break;
    case Effect::Zap: MakeEffect<ZapFXNode>(MemTag::Default, c, x, y); break;
    case Effect::HitHead: MakeEffect<HitHeadFXNode>(MemTag::Default, c, x, y, value); break;
    case Effect::GoldTrail: MakeEffect<GoldTrailNode>(MemTag::GoldTrailNode, c, x, y); break;
    case Effect::SoulSparkle: {
      // A soul shows its owner's team colour; white while the soul or its owner is not found.
      LivePlayerNode* owner =
          c.game ? AsPlayer(c.game->FindObjectById(SoulOwner(c.game->FindObjectById(value)))) : nullptr;
      const u32 colour = owner ? owner->GetTeamColor() : 0xFFFFFFFFu;
      MakeEffect<SoulSparkleNode>(MemTag::SoulSparkleNode, c, colour, x, y);
      break;
    }
    case Effect::WaterSplash: MakeEffect<WaterSplashNode>(MemTag::Default, c, x, y); break;
    case Effect::SawShrapnel: {
      GameObjNode* saw = c.game ? c.game->FindNearestSawblade(x, y) : nullptr;
      MakeEffect<SawShrapnelFXNode>(MemTag::Default, c, 0u, value, saw);
      break;
    }
    case Effect::GemThrow: MakeEffect<GemThrowFXNode>(MemTag::Default, c, x, y, value != 0); break;
    case Effect::CashRegister:
      MakeEffect<CashRegisterFXNode>(MemTag::Default, c.renderer, c.game, u32(x), u32(y), u32(a), value);
      break;
    case Effect::PlusOne: MakeEffect<PlusOneFXNode>(MemTag::Default, c, x, y, GetTeamColor(), i32(value)); break;
    case Effect::Sparkles: MakeEffect<SparklesFXNode>(MemTag::Default, c, x, y, value != 0); break;
  }
}

// A gold coin leaving the player (GoldCoinNode): position, direction (4 or 8, or the facing bit) and
// the safe it flies to (-1 none).
GameObjNode* LivePlayerNode::SpawnGoldCoin(f32 x, f32 y, u32 direction, u32 targetId) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  PushMemTag(MemTag::GoldCoinNode);
  auto* coin = new StandInObjNode(m_Context, kGoldCoinNodeType, x, y, i32(direction), i32(targetId));
  PopMemTag();
  return Keep(game, coin);
}

// A soul dropped for its owner (SoulNode); the owner's id is the stand-in's first argument.
GameObjNode* LivePlayerNode::SpawnSoul(f32 x, f32 y, u32 ownerId) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  PushMemTag(MemTag::SoulNode);
  auto* soul = new StandInObjNode(m_Context, kSoulNodeType, x, y, i32(ownerId));
  PopMemTag();
  return Keep(game, soul);
}

GameObjNode* LivePlayerNode::SpawnFlyingGem(f32 x, f32 y) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  PushMemTag(MemTag::FlyingGemNode);
  auto* gem = new FlyingGemNode(m_Context, x, y);
  PopMemTag();
  return Keep(game, gem);
}

// ---- the map ------------------------------------------------------------------------------------

// MapNode::GetDepthAt: neighbouring cells are 16384 apart; rows nearer the top and columns further
// right are nearer the viewer.
f32 LivePlayerNode::MapDepthAt(f32 x, f32 y) const {
  const f32 height = m_Context.map ? f32(m_Context.map->GetHeight()) : 0;
  return 875000.0f - (height - y + x) * 16384.0f;
}

// MapNode::ScaleColor with the map's tint, which stays at full strength until the map's drawing
// fades it: the colour is unchanged.
u32 LivePlayerNode::MapScaleColor(u32 colour) const { return colour; }

// ---- the game -----------------------------------------------------------------------------------

// HubTriggerLocation: the hub-door rows of the hubs are the hub code's; no trigger is found.
bool LivePlayerNode::HubTriggerLocation(f32 x, f32 y, i32* door) {
  (void)door;
  const i32 level = m_Context.game ? m_Context.game->GetLevelIndex() : -1;
  LogDebug("HubTriggerLocation failed to find a trigger for level %d, x = %f, y = %f\n", level, double(x), double(y));
  return false;
}

// The game's intro time: seconds counting down to 0 while a level opens; the level flow has none
// yet.
f32 LivePlayerNode::GameIntroTime() const { return 0; }

// The save data's store purchases: no item is given.
u32 LivePlayerNode::SaveBuyAtSpotA(u32 spot, u32 price) {
  (void)spot, (void)price;
  return 0;
}
u32 LivePlayerNode::SaveBuyAtSpotB() { return 0; }

// The trading post: no post is found, entered, stepped or drawn.
i32 LivePlayerNode::FindTradingPostAt(f32 x, f32 y) {
  (void)x, (void)y;
  return -1;
}
bool LivePlayerNode::EnterTradingPost(i32 post) {
  (void)post;
  return false;
}
void LivePlayerNode::UpdateTradingPost(f32 dt) { (void)dt; }
void LivePlayerNode::ShowOfferRefusedSign() {}
void LivePlayerNode::ShowPartnerOfferRefusedSign() {}
void LivePlayerNode::DrawWantedItem() {}

// ---- what other objects answer about themselves -------------------------------------------------

void LivePlayerNode::ObjectCentre(GameObjNode* object, f32* x, f32* y) {
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (object) object->GetBounds(&x0, &x1, &y0, &y1, true);
  *x = (x0 + x1) * 0.5f;
  *y = (y0 + y1) * 0.5f;
}

void LivePlayerNode::ObjectFeet(GameObjNode* object, f32* x, f32* y) {
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (object) object->GetBounds(&x0, &x1, &y0, &y1, true);
  *x = (x0 + x1) * 0.5f;
  *y = y1;
}

// A character's facing bit, an object's flag byte and its team: the characters', rocks', balls',
// launchers', boats', horses' and saws' own records are not in the game yet.
u32 LivePlayerNode::ObjectFacing(GameObjNode* object) {
  if (LivePlayerNode* player = AsPlayer(object)) return player->IsFacingRight() ? 1 : 0;
  return 0;
}
u32 LivePlayerNode::ObjectFlags(GameObjNode* object) {
  (void)object;
  return 0;
}
// 2 is no team: an object of unknown team is of neither player's team.
u32 LivePlayerNode::ObjectTeam(GameObjNode* object) {
  if (LivePlayerNode* player = AsPlayer(object)) return player->GetTeam();
  return 2;
}

// BoatNode::AddRider, RemoveRider, StartSinking.
bool LivePlayerNode::BoatAddRider(GameObjNode* boat, LivePlayerNode* player, u8 onHorse) {
  (void)boat, (void)player, (void)onHorse;
  return false;
}
void LivePlayerNode::BoatRemoveRider(GameObjNode* boat, LivePlayerNode* player) { (void)boat, (void)player; }
void LivePlayerNode::BoatStartSinking(GameObjNode* boat) { (void)boat; }

// JetLaunchNode::AddRider, ForgetRider, GetSeatY (the launcher's y - 0.22).
bool LivePlayerNode::LauncherAddRider(GameObjNode* launcher, u32 playerId, f32* seatY) {
  (void)launcher, (void)playerId, (void)seatY;
  return false;
}
void LivePlayerNode::LauncherForgetRider(GameObjNode* launcher, u32 playerId) { (void)launcher, (void)playerId; }
f32 LivePlayerNode::LauncherSeatY(GameObjNode* launcher) {
  f32 x, y;
  ObjectFeet(launcher, &x, &y);
  return y - 0.22f;
}

// HorseNode::ReleaseRider, its state byte and IsRideable.
void LivePlayerNode::HorseReleaseRider(GameObjNode* horse, LivePlayerNode* player, u8 onLauncher) {
  (void)horse, (void)player, (void)onLauncher;
}
u32 LivePlayerNode::HorseState(GameObjNode* horse) {
  (void)horse;
  return 0;
}
bool LivePlayerNode::HorseIsRideable(GameObjNode* horse) { return horse != nullptr; }

// GoldCoinNode::IsCollectable and FlyingGemNode::IsCollectable.
bool LivePlayerNode::IsCollectable(GameObjNode* object) {
  if (!object) return false;
  if (auto* gem = dynamic_cast<FlyingGemNode*>(object)) return gem->IsCollectable();
  return true;
}

// The soul's owner (the stand-in keeps it as its first argument) and its taken state.
u32 LivePlayerNode::SoulOwner(GameObjNode* soul) {
  auto* standIn = dynamic_cast<StandInObjNode*>(soul);
  return standIn && standIn->GetType() == kSoulNodeType ? u32(standIn->Arg(0)) : kNoId;
}
bool LivePlayerNode::SoulIsTaken(GameObjNode* soul) {
  (void)soul;
  return false;
}

// AIMonsterNode::GetBiteState: kind, frame, facing, x and y (as float bits) and the held player.
bool LivePlayerNode::BiteState(GameObjNode* monster, u32 out[6]) {
  (void)monster;
  std::memset(out, 0, 6 * sizeof(u32));
  return false;
}
// AIDucklingNode::GetKickDirection, AIFighterNode::GetGrabThrowPhase, the characters' OnClunkHit and
// OnPlayerBlast.
u32 LivePlayerNode::DucklingKickDirection(GameObjNode* duckling) {
  (void)duckling;
  return 0;
}
u32 LivePlayerNode::FighterGrabThrowPhase(GameObjNode* fighter, f32 x) {
  (void)fighter, (void)x;
  return 0;
}
bool LivePlayerNode::CharacterClunkHit(GameObjNode* character, f32 x, f32 y, u8 fromRight, u32 attacker) {
  (void)character, (void)x, (void)y, (void)fromRight, (void)attacker;
  return false;
}
void LivePlayerNode::CharacterPlayerBlast(GameObjNode* character, f32 x, f32 y, u32 attacker) {
  (void)character, (void)x, (void)y, (void)attacker;
}
// PaperAirplaneNode::Crash and the airplane's owner.
void LivePlayerNode::CrashPaperAirplane(GameObjNode* airplane) { (void)airplane; }
u32 LivePlayerNode::ObjectOwnerId(GameObjNode* object) {
  (void)object;
  return kNoId;
}
// SpikeNode's direction kind (1, 2, 4 or 8); 0 while the spike keeps none.
i32 LivePlayerNode::SpikeKind(GameObjNode* spike) {
  (void)spike;
  return 0;
}
