// The calls the player makes into the level, the objects, the game and the session, each in one
// place: the effects it shows, the objects it makes, and what the other nodes answer it.
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/AI/AIDucklingNode.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/AI/AISawbladeNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BoatNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/DebrisBursts.h"
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/Gold/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Modes/HorseNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/JetLaunchNode.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/PaperAirplaneNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/RollingRockNode.h"
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"
#include "Nodes/GameNodes/Objects/Modes/SoulNode.h"
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/StorePurchases.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"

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
//   all-collected flag; Auras: value the colour, the kind the player's status effect; HudHelp: the
//   icon that follows this player; Feather, DuckFeather, TarTrail, LavaTrail, JetThruster, NoSign:
//   nothing more;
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
    case Effect::Feather: MakeEffect<FeatherNode>(MemTag::FeatherNode, c, x, y); break;
    case Effect::DuckFeather: MakeEffect<DuckFeatherFXNode>(MemTag::Default, c, x, y); break;
    case Effect::Auras: MakeEffect<AurasNode>(MemTag::AuraNode, c, x, y, u32(GetStatusEffect()), value); break;
    case Effect::TarTrail: MakeEffect<TarTrailNode>(MemTag::Default, c, x, y); break;
    case Effect::LavaTrail: MakeEffect<LavaTrailNode>(MemTag::Default, c, x, y); break;
    case Effect::JetThruster: MakeEffect<JetThrusterNode>(MemTag::Default, c, x, y); break;
    case Effect::HudHelp: MakeEffect<HudHelpFXNode>(MemTag::Default, c.renderer, c.game, c.camera, c.map, NetId()); break;
    case Effect::NoSign: MakeEffect<NoSignFXNode>(MemTag::Default, c, x, y); break;
  }
}

// A gold coin leaving the player (GoldCoinNode): position, direction (4 or 8, or the facing bit) and
// the safe it flies to (-1 none): a coin spilled or handed in by this player, who is credited.
GameObjNode* LivePlayerNode::SpawnGoldCoin(f32 x, f32 y, u32 direction, u32 targetId) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  PushMemTag(MemTag::GoldCoinNode);
  auto* coin = new GoldCoinNode(m_Context, x, y, direction, targetId, NetId());
  PopMemTag();
  return Keep(game, coin);
}

// A soul released for its owner (SoulNode); an owner no longer in the game leaves a soul that goes
// at its first step.
GameObjNode* LivePlayerNode::SpawnSoul(f32 x, f32 y, u32 ownerId) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  PushMemTag(MemTag::SoulNode);
  auto* soul = new SoulNode(m_Context, AsPlayer(game->FindObjectById(ownerId)), x, y);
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

// The map's tint, so that players fade in and out with the level.
u32 LivePlayerNode::MapScaleColor(u32 colour) const { return m_Context.map ? m_Context.map->ScaleColor(colour) : colour; }

// ---- the game -----------------------------------------------------------------------------------

// The hub door of the game's door table that holds the point (map tiles).
bool LivePlayerNode::HubTriggerLocation(f32 x, f32 y, i32* door) {
  return m_Context.game && m_Context.game->HubTriggerLocation(x, y, door);
}

// The game's intro time: seconds counting down to 0 while a level opens; the level flow has none
// yet.
f32 LivePlayerNode::GameIntroTime() const { return 0; }

// The projectile of a throw, made by the game's factory with the thrower's id, team and facing.
GameObjNode* LivePlayerNode::SpawnThrown(u32 type, f32 x, f32 y, u32 direction, u32 flags) {
  GameNode* game = m_Context.game;
  if (!game) return nullptr;
  GameNode::ThrowArgs args;
  args.throwerId = Id();
  args.team = i32(GetTeam());
  args.x = x;
  args.y = y;
  args.facingRight = (direction & 8u) != 0 || ((direction & 4u) == 0 && IsFacingRight());
  // Every throw of a player is by hand; a force ball says so in flags bit 1.
  args.dropped = type == kForceballNodeType && (flags & 1u) == 0;
  return game->SpawnThrownObject(type, args);
}

// The seconds left of a timed level: the end time less the clock while the clock runs; a level
// that is not timed has time left.
f32 LivePlayerNode::GameTimeRemaining() const {
  const GameNode* game = m_Context.game;
  if (!game || !game->IsClockRunning()) return 1;
  return game->GetLevelEndTime() - game->GetLevelClock();
}

// A death in campaign play is the campaign's (the game ends the level once nobody is left playing
// it), unless the game holds campaign deaths.
void LivePlayerNode::GameOnCampaignDeath() {
  if (m_Context.game) m_Context.game->OnCampaignDeath();
}
bool LivePlayerNode::GameCampaignDeathHeld() const { return m_Context.game && m_Context.game->IsCampaignDeathHeld(); }

// A challenge team's finish time goes into the team's player records.
void LivePlayerNode::GameStampTeamFinishTime(u32 team) {
  if (m_Context.game) m_Context.game->RecordFinishTime(team);
}

// A player gone from the campaign leaves the game's records (a player without one is nothing to do).
void LivePlayerNode::GameForgetPlayer(u32 id) {
  if (m_Context.game) (void)m_Context.game->RemovePlayerRecord(id);
}

// A purchase made on another machine changed what the game's stores show.
void LivePlayerNode::GameMarkStoreChanged() {
  if (m_Context.game) m_Context.game->MarkStoreChanged();
}

// A level-opening movie or scene is showing while the map's intro has not finished.
bool LivePlayerNode::MapShowsIntroMovie() const {
  const MapNode* map = m_Context.map;
  return map && map->GetIntroKind() != 0 && !map->IsIntroFinished();
}

// A head bump on the blocks of a row span: on the machine that owns the map it starts an armed
// crumbling block crumbling and, in a colour game, paints the blocks in the player's team colour.
// A row above the map's top names no cell.
void LivePlayerNode::MapBumpBlocksAbove(f32 x0, f32 x1, i32 row) {
  if (MapNode* map = m_Context.map; map && row >= 0) map->ApplyFootprint(this, x0, x1, u32(row), 4, i32(GetTeam()));
}

// A player reached the hat or key exit on another machine: the map's hat and key pickups play their
// touch here too.
void LivePlayerNode::MapStartSignalPieces() {
  if (m_Context.map) m_Context.map->TouchHatAndKey();
}

// The online session's flagged peers, its keep-alive of a peer's player and the state in which the
// host prunes carried lists (the live session's game running).
bool LivePlayerNode::SessionHasFlaggedPeer() const { return m_Context.session && m_Context.session->HasFlaggedPeer(); }
void LivePlayerNode::SessionKeepAlive(u32 peer, u32 slot) {
  if (m_Context.session) m_Context.session->KeepAlive(peer, slot);
}
bool LivePlayerNode::SessionPrunesCarried() const {
  return m_Context.session && m_Context.session->GetPlatformState() == SessionNode::kPlatformGameRunning;
}

// The store's purchases as the profile's inventory decides them: a head at a head pad (spot 0..3 is
// its family), a weapon at the weapon pad's hand.
u32 LivePlayerNode::SaveBuyAtSpotA(u32 spot, u32 price) {
  const i32 head = BuyStoreHead(g_SaveDataManager, m_Context.map, ControllerSlot(), spot, price, GetTeamColor());
  return head > 0 ? u32(head) : 0;
}
u32 LivePlayerNode::SaveBuyAtSpotB() {
  const i32 weapon = BuyStoreWeapon(g_SaveDataManager, m_Context.map, ControllerSlot(), 0);
  return weapon >= 0 ? u32(weapon) : 0;
}

// The trading post the player owns.
i32 LivePlayerNode::FindTradingPostAt(f32 x, f32 y) {
  (void)x, (void)y;  // the post reads the body's own position
  return m_TradingPost ? m_TradingPost->FindTradingPostAt() : -1;
}
bool LivePlayerNode::EnterTradingPost(i32 post) { return m_TradingPost && m_TradingPost->EnterTradingPost(post); }
void LivePlayerNode::UpdateTradingPost(f32 dt) {
  if (m_TradingPost) m_TradingPost->UpdateTradingPost(dt);
}
void LivePlayerNode::ShowOfferRefusedSign() {
  if (m_TradingPost) m_TradingPost->ShowOfferRefusedSign();
}
void LivePlayerNode::ShowPartnerOfferRefusedSign() {
  if (m_TradingPost) m_TradingPost->ShowPartnerOfferRefusedSign();
}
void LivePlayerNode::DrawWantedItem() {
  if (m_TradingPost) m_TradingPost->DrawWantedItem(m_CurX, m_CurY);
}

// ---- the trading post's body ----------------------------------------------------------------------

CameraNode* LivePlayerNode::TraderCamera() { return m_Context.camera; }
SaveDataManager* LivePlayerNode::TraderProfile() { return g_SaveDataManager; }

u64 LivePlayerNode::TraderUserId() {
  u64 user = 0;
  GetPlatformUserId(&user);
  return user;
}

void LivePlayerNode::SetTraderPosition(f32 x, f32 y) {
  m_CurX = x;
  m_CurY = y;
}

void LivePlayerNode::SetTraderState(u32 state) {
  if (m_IsLocal) {
    SetState(state);
  } else {
    m_State = state;
    if (m_Puppet) m_Puppet->SetPlayerState(state);
  }
}

void LivePlayerNode::SetTradeActive(bool active) {
  SetDown(active);
  SetByteBits(&m_StateMsg.m_Status, psm::kTrading, active);
}

void LivePlayerNode::SetTraderWeapon(u32 weapon) {
  SetWeapon(u8(weapon));
  if (m_Puppet) m_Puppet->SetWeaponChoice(GetWeapon());
}

void LivePlayerNode::ShowNoSign(f32 x, f32 y) { SpawnEffect(Effect::NoSign, x, y); }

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
  if (auto* horse = dynamic_cast<HorseNode*>(object)) return horse->IsFacingRight() ? 1 : 0;
  return 0;
}
u32 LivePlayerNode::ObjectFlags(GameObjNode* object) {
  if (auto* saw = dynamic_cast<AISawbladeNode*>(object)) return saw->Flags();
  if (auto* ball = dynamic_cast<GameBallNode*>(object)) return ball->Flags();
  if (auto* horse = dynamic_cast<HorseNode*>(object)) return horse->Flags();
  if (auto* boat = dynamic_cast<BoatNode*>(object)) return boat->Flags() & 0xFF;
  // A rock's flag byte with its falling state in bit 0, as the crush answer reads it.
  if (auto* rock = dynamic_cast<RollingRockNode*>(object)) return (rock->Flags() & ~1u) | (rock->IsFalling() ? 1 : 0);
  return 0;
}
// 2 is no team: an object of unknown team is of neither player's team. A dodgeball is of its
// thrower's team.
u32 LivePlayerNode::ObjectTeam(GameObjNode* object) {
  if (LivePlayerNode* player = AsPlayer(object)) return player->GetTeam();
  if (auto* ball = dynamic_cast<DodgeballNode*>(object)) return ball->GetThrowerTeam() >= 0 ? u32(ball->GetThrowerTeam()) : 2;
  // A horse is of its home team.
  if (auto* horse = dynamic_cast<HorseNode*>(object)) return horse->HomeTeam();
  return 2;
}

// BoatNode::AddRider, RemoveRider, StartSinking, GetSeatPosition, FindSeat, Steer and ApplyPush.
u32 LivePlayerNode::BoatAddRider(GameObjNode* boat, LivePlayerNode* player, u8 onHorse) {
  auto* b = dynamic_cast<BoatNode*>(boat);
  return b ? b->AddRider(player, onHorse != 0) : 0;
}
u32 LivePlayerNode::BoatRemoveRider(GameObjNode* boat, LivePlayerNode* player) {
  auto* b = dynamic_cast<BoatNode*>(boat);
  return b ? b->RemoveRider(player) : 0;
}
void LivePlayerNode::BoatStartSinking(GameObjNode* boat) {
  if (auto* b = dynamic_cast<BoatNode*>(boat)) b->StartSinking();
}
// True with the seat's point when the player is seated.
bool LivePlayerNode::BoatGetSeatPosition(GameObjNode* boat, LivePlayerNode* player, f32* x, f32* y, u32* seat) {
  auto* b = dynamic_cast<BoatNode*>(boat);
  u32 s = 0;
  const bool seated = b && b->GetSeatPosition(player, x, y, &s) == 0;
  if (seat) *seat = seated ? s : 0;
  return seated;
}
// No seat: 2 is neither seat 0 (facing -x) nor seat 1 (facing +x).
u32 LivePlayerNode::BoatFindSeat(GameObjNode* boat, LivePlayerNode* player) {
  auto* b = dynamic_cast<BoatNode*>(boat);
  const i32 seat = b ? b->FindSeat(player) : -1;
  return seat < 0 ? 2 : u32(seat);
}
void LivePlayerNode::BoatSteer(GameObjNode* boat, i32 direction) {
  if (auto* b = dynamic_cast<BoatNode*>(boat)) b->Steer(direction);
}
f32 LivePlayerNode::BoatApplyPush(GameObjNode* boat, f32 push, f32 x) {
  if (auto* b = dynamic_cast<BoatNode*>(boat)) return b->ApplyPush(push, x);
  f32 bx, by;
  ObjectCentre(boat, &bx, &by);
  return bx - x;
}

// HorseNode::SetPosition with its facing, SetRiderAnim and the rider's id.
void LivePlayerNode::HorsePlaceUnder(GameObjNode* horse, f32 x, f32 y, u32 facing) {
  (void)facing;  // the horse follows its rider's facing when drawn
  if (auto* h = dynamic_cast<HorseNode*>(horse)) h->SetPosition(x, y);
}
void LivePlayerNode::HorseSetRiderAnim(GameObjNode* horse, u32 anim, u32 frame) {
  if (auto* h = dynamic_cast<HorseNode*>(horse)) h->SetRiderAnim(anim, frame);
}
u32 LivePlayerNode::HorseRiderId(GameObjNode* horse) {
  auto* h = dynamic_cast<HorseNode*>(horse);
  return h ? h->RiderId() : kNoId;
}

// RollingRockNode::GetConveyorPush, SideFloaterNode::GetPushDirection, AIDucklingNode::IsFootUp and
// TryCatchPlayer.
bool LivePlayerNode::RockConveyorPush(GameObjNode* rock, int* event, u32* direction) {
  auto* r = dynamic_cast<RollingRockNode*>(rock);
  return r && r->GetConveyorPush(event, direction);
}
u32 LivePlayerNode::SideFloaterPushDirection(GameObjNode* floater) {
  auto* platform = dynamic_cast<SideFloaterNode*>(floater);
  return platform ? platform->GetPushDirection() : 0;
}
bool LivePlayerNode::DucklingIsFootUp(GameObjNode* duckling) {
  auto* duck = dynamic_cast<AIDucklingNode*>(duckling);
  return duck && duck->IsFootUp();
}
bool LivePlayerNode::DucklingTryCatch(GameObjNode* duckling, LivePlayerNode* player, bool toRight, f32 x, f32 y) {
  (void)x, (void)y;
  auto* duck = dynamic_cast<AIDucklingNode*>(duckling);
  return duck && duck->TryCatchPlayer(player, toRight);
}

// JetLaunchNode::AddRider, ForgetRider, GetSeatY (the launcher's y - 0.22).
bool LivePlayerNode::LauncherAddRider(GameObjNode* launcher, u32 playerId, f32* seatY) {
  auto* jet = dynamic_cast<JetLaunchNode*>(launcher);
  return jet && jet->AddRider(playerId, seatY);
}
void LivePlayerNode::LauncherForgetRider(GameObjNode* launcher, u32 playerId) {
  if (auto* jet = dynamic_cast<JetLaunchNode*>(launcher)) jet->ForgetRider(playerId);
}
f32 LivePlayerNode::LauncherSeatY(GameObjNode* launcher) {
  if (auto* jet = dynamic_cast<JetLaunchNode*>(launcher)) return jet->GetSeatY();
  f32 x, y;
  ObjectFeet(launcher, &x, &y);
  return y - 0.22f;
}

// HorseNode::ReleaseRider, its state byte and IsRideable.
void LivePlayerNode::HorseReleaseRider(GameObjNode* horse, LivePlayerNode* player, u8 onLauncher) {
  if (auto* h = dynamic_cast<HorseNode*>(horse)) h->ReleaseRider(player, onLauncher != 0);
}
u32 LivePlayerNode::HorseState(GameObjNode* horse) {
  auto* h = dynamic_cast<HorseNode*>(horse);
  return h ? h->State() : 0;
}
bool LivePlayerNode::HorseIsRideable(GameObjNode* horse) {
  auto* h = dynamic_cast<HorseNode*>(horse);
  return h ? h->IsRideable() : horse != nullptr;
}

// GoldCoinNode::IsCollectable and FlyingGemNode::IsCollectable.
bool LivePlayerNode::IsCollectable(GameObjNode* object) {
  if (!object) return false;
  if (auto* gem = dynamic_cast<FlyingGemNode*>(object)) return gem->IsCollectable();
  if (auto* coin = dynamic_cast<GoldCoinNode*>(object)) return coin->IsCollectable();
  return true;
}

// The soul's owner and its taken state.
u32 LivePlayerNode::SoulOwner(GameObjNode* soul) {
  auto* s = dynamic_cast<SoulNode*>(soul);
  return s ? s->OwnerId() : kNoId;
}
bool LivePlayerNode::SoulIsTaken(GameObjNode* soul) {
  auto* s = dynamic_cast<SoulNode*>(soul);
  return s && s->IsTaken();
}

// AIMonsterNode::GetBiteState: kind, frame, facing, x and y (as float bits) and the held player.
bool LivePlayerNode::BiteState(GameObjNode* monster, u32 out[6]) {
  std::memset(out, 0, 6 * sizeof(u32));
  auto* m = dynamic_cast<AIMonsterNode*>(monster);
  if (!m) return false;
  m->GetBiteState(out);
  return true;
}
// AIDucklingNode::GetKickDirection, AIFighterNode::GetGrabThrowPhase, the characters' OnClunkHit and
// OnPlayerBlast.
u32 LivePlayerNode::DucklingKickDirection(GameObjNode* duckling) {
  auto* duck = dynamic_cast<AIDucklingNode*>(duckling);
  return duck ? duck->GetKickDirection() : 0;
}
u32 LivePlayerNode::FighterGrabThrowPhase(GameObjNode* fighter, f32 x) {
  u32 phase = 0;
  WithFighterBody(fighter, [&](auto& body) { phase = body.GetGrabThrowPhase(x); });
  return phase;
}
bool LivePlayerNode::CharacterClunkHit(GameObjNode* character, f32 x, f32 y, u8 fromRight, u32 attacker) {
  if (auto* p = dynamic_cast<PDAGuyNode*>(character)) return p->OnClunkHit(x, y, fromRight != 0, attacker) == 1;
  bool hit = false;
  WithFighterBody(character, [&](auto& body) { hit = body.OnClunkHit(x, y, fromRight != 0, attacker) != 0; });
  return hit;
}
void LivePlayerNode::CharacterPlayerBlast(GameObjNode* character, f32 x, f32 y, u32 attacker) {
  // The gem cat takes no player blast.
  if (auto* f = dynamic_cast<AIFighterNode*>(character)) f->OnPlayerBlast(x, y, attacker);
  else if (auto* p = dynamic_cast<PDAGuyNode*>(character)) p->OnPlayerBlast(x, y, attacker);
}
// PaperAirplaneNode::Arm and the airplane's thrower, by whose id it is armed.
void LivePlayerNode::CrashPaperAirplane(GameObjNode* airplane) {
  if (auto* plane = dynamic_cast<PaperAirplaneNode*>(airplane)) plane->Arm();
}
u32 LivePlayerNode::ObjectOwnerId(GameObjNode* object) {
  if (auto* plane = dynamic_cast<PaperAirplaneNode*>(object)) return plane->GetThrowerId();
  return kNoId;
}
// SpikeNode's direction kind (1, 2, 4 or 8); 0 for anything else.
i32 LivePlayerNode::SpikeKind(GameObjNode* spike) {
  auto* trap = dynamic_cast<SpikeNode*>(spike);
  return trap ? i32(trap->Direction()) : 0;
}
