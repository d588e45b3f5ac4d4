// The calls the player makes into the level, the objects and the game whose own code is not in the
// game yet, each in one place: what it stands for is said above it, and until that code exists each
// gives the least answer that keeps the player's rules whole (nothing made, nothing found, no
// flags). The objects the player makes when it drops things are the level's stand-in objects of
// their type.
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/GameNode.h"
#include "Nodes/GameNodes/MapNode.h"
#include "Nodes/GameNodes/Objects/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/FlyingGemNode.h"
#include "Nodes/GameNodes/Objects/PaperAirplaneNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/Player/StorePurchases.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Player/PlayerPiece.h"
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

// The short-lived effects (smack, shrapnel, acid bubble, ice break, teleport, zap, head hit, gold
// trail, soul sparkle, splash, saw shrapnel, gem throw, cash register, the +n pop-up, sparkles,
// feathers, auras, tar and lava drips, jet flames, the help sign, the no-sign) are nodes of their own
// that the game does not have yet: nothing is shown.
void LivePlayerNode::SpawnEffect(Effect effect, f32 x, f32 y, f32 a, f32 b, u32 value) {
  (void)effect, (void)x, (void)y, (void)a, (void)b, (void)value;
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

// The campaign's answer to a death (a player taken out of play until the campaign brings it back),
// its hold on campaign deaths, the team finish times of a challenge, the roster of the campaign, the
// stores' change mark and the section statistics: the level flow keeps none of them yet.
void LivePlayerNode::GameOnCampaignDeath() {}
bool LivePlayerNode::GameCampaignDeathHeld() const { return false; }
void LivePlayerNode::GameStampTeamFinishTime(u32 team) { (void)team; }
void LivePlayerNode::GameForgetPlayer(u32 id) { (void)id; }
void LivePlayerNode::GameMarkStoreChanged() {}
void LivePlayerNode::RecordSectionEntry(i32 section) { (void)section; }

// A level-opening movie or scene is showing while the map's intro has not finished.
bool LivePlayerNode::MapShowsIntroMovie() const {
  const MapNode* map = m_Context.map;
  return map && map->GetIntroKind() != 0 && !map->IsIntroFinished();
}

// The map's head bump of the blocks above a player and its signal pieces: the map has neither yet.
void LivePlayerNode::MapBumpBlocksAbove(f32 x0, f32 x1, i32 row) { (void)x0, (void)x1, (void)row; }
void LivePlayerNode::MapStartSignalPieces() {}

// The online session's flagged peers, its keep-alive of a peer's player and the state in which the
// host prunes carried lists: the session interface has none of them yet.
bool LivePlayerNode::SessionHasFlaggedPeer() const { return false; }
void LivePlayerNode::SessionKeepAlive(u32 peer, u32 slot) {
  if (m_Context.session) m_Context.session->KeepAlive(peer, slot);
}
bool LivePlayerNode::SessionPrunesCarried() const { return false; }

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
  return 0;
}
u32 LivePlayerNode::ObjectFlags(GameObjNode* object) {
  (void)object;
  return 0;
}
// 2 is no team: an object of unknown team is of neither player's team. A dodgeball is of its
// thrower's team.
u32 LivePlayerNode::ObjectTeam(GameObjNode* object) {
  if (LivePlayerNode* player = AsPlayer(object)) return player->GetTeam();
  if (auto* ball = dynamic_cast<DodgeballNode*>(object)) return ball->GetThrowerTeam() >= 0 ? u32(ball->GetThrowerTeam()) : 2;
  return 2;
}

// BoatNode::AddRider, RemoveRider, StartSinking, GetSeatPosition, FindSeat, Steer and ApplyPush: the
// boat takes no rider, so a player is never seated; a push moves nothing.
u32 LivePlayerNode::BoatAddRider(GameObjNode* boat, LivePlayerNode* player, u8 onHorse) {
  (void)boat, (void)player, (void)onHorse;
  return 0;
}
u32 LivePlayerNode::BoatRemoveRider(GameObjNode* boat, LivePlayerNode* player) {
  (void)boat, (void)player;
  return 0;
}
void LivePlayerNode::BoatStartSinking(GameObjNode* boat) { (void)boat; }
bool LivePlayerNode::BoatGetSeatPosition(GameObjNode* boat, LivePlayerNode* player, f32* x, f32* y, u32* seat) {
  (void)boat, (void)player, (void)x, (void)y;
  if (seat) *seat = 0;
  return false;
}
// No seat: 2 is neither seat 0 (facing -x) nor seat 1 (facing +x).
u32 LivePlayerNode::BoatFindSeat(GameObjNode* boat, LivePlayerNode* player) {
  (void)boat, (void)player;
  return 2;
}
void LivePlayerNode::BoatSteer(GameObjNode* boat, i32 direction) { (void)boat, (void)direction; }
f32 LivePlayerNode::BoatApplyPush(GameObjNode* boat, f32 push, f32 x) {
  (void)push;
  f32 bx, by;
  ObjectCentre(boat, &bx, &by);
  return bx - x;
}

// HorseNode::SetPosition with its facing, SetRiderAnim and the rider's id: the horse keeps none.
void LivePlayerNode::HorsePlaceUnder(GameObjNode* horse, f32 x, f32 y, u32 facing) {
  (void)horse, (void)x, (void)y, (void)facing;
}
void LivePlayerNode::HorseSetRiderAnim(GameObjNode* horse, u32 anim, u32 frame) { (void)horse, (void)anim, (void)frame; }
u32 LivePlayerNode::HorseRiderId(GameObjNode* horse) {
  (void)horse;
  return kNoId;
}

// RollingRockNode::GetConveyorPush, SideFloaterNode::GetPushDirection, AIDucklingNode::IsFootUp and
// TryCatchPlayer.
bool LivePlayerNode::RockConveyorPush(GameObjNode* rock, int* event, u32* direction) {
  (void)rock, (void)event, (void)direction;
  return false;
}
u32 LivePlayerNode::SideFloaterPushDirection(GameObjNode* floater) {
  (void)floater;
  return 0;
}
bool LivePlayerNode::DucklingIsFootUp(GameObjNode* duckling) {
  (void)duckling;
  return false;
}
bool LivePlayerNode::DucklingTryCatch(GameObjNode* duckling, LivePlayerNode* player, bool toRight, f32 x, f32 y) {
  (void)duckling, (void)player, (void)toRight, (void)x, (void)y;
  return false;
}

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
// PaperAirplaneNode::Arm and the airplane's thrower, by whose id it is armed.
void LivePlayerNode::CrashPaperAirplane(GameObjNode* airplane) {
  if (auto* plane = dynamic_cast<PaperAirplaneNode*>(airplane)) plane->Arm();
}
u32 LivePlayerNode::ObjectOwnerId(GameObjNode* object) {
  if (auto* plane = dynamic_cast<PaperAirplaneNode*>(object)) return plane->GetThrowerId();
  return kNoId;
}
// SpikeNode's direction kind (1, 2, 4 or 8); 0 while the spike keeps none.
i32 LivePlayerNode::SpikeKind(GameObjNode* spike) {
  (void)spike;
  return 0;
}
