/*
 * Holds what the projectiles share: the network record link, the sweeps of a flight step,
 * teleporting, deflection and pushing, hit prediction, blasts, and the effects and sounds that go
 * with them. A ProjectileLink is started as owner or as copy, then registered; the owner packs and
 * sends its record, while a copy accepts only newer records with its own id and FollowRecord turns
 * them into position and speed. BallFlightStep joins wind, the two sweeps and the bounces, and
 * hands struck objects to a callback. Calls that depend on an object's class go through type
 * switches or casts, so callers can pass plain GameObjNode pointers.
 */
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/AI/AIMonsterNode.h"
#include "Nodes/GameNodes/AI/AISandwichNode.h"
#include "Nodes/GameNodes/AI/PDAGuyNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Weapons/AcidBubbleNode.h"
#include "Nodes/GameNodes/Objects/Weapons/BoomerangNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/DartNode.h"
#include "Nodes/GameNodes/Objects/Weapons/DodgeballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FireballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ForceballNode.h"
#include "Nodes/GameNodes/Objects/Weapons/FrisbeeNode.h"
#include "Nodes/GameNodes/Objects/Modes/GameBallNode.h"
#include "Nodes/GameNodes/Objects/Weapons/GrenadeNode.h"
#include "Nodes/GameNodes/Objects/Weapons/IceballNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileRobotNode.h"
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"
#include "Nodes/GameNodes/Objects/Weapons/PaperAirplaneNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/BasePiece.h"

namespace projectile {

// Tell calls this for every sound and effect before it is made. While it is null, Tell does
// nothing.
CueWatcher g_CueWatcher = nullptr;

// The bits name the way the projectile is moving, not the face it meets. y grows downward, so a vy
// above the threshold adds the down bit. Both tests are strict: moving right with vy exactly at
// the threshold gives kSideRight alone.
u32 HorizontalSide(bool movingRight, f32 vy, f32 threshold) {
  u32 side = movingRight ? kSideRight : kSideLeft;
  if (vy > threshold) side |= kSideDown;
  else if (vy < -threshold) side |= kSideUp;
  return side;
}

// The same for a vertical sweep: up or down is the main bit, and left or right is added when vx is
// beyond the threshold.
u32 VerticalSide(bool movingDown, f32 vx, f32 threshold) {
  u32 side = movingDown ? kSideDown : kSideUp;
  if (vx > threshold) side |= kSideRight;
  else if (vx < -threshold) side |= kSideLeft;
  return side;
}

// Packs a map coordinate in steps of 1/256, cut toward zero: 3.7 * 256 = 947.2 is sent as 947.
// Values outside about -128 to 128 are held at the ends of the i16 range.
i16 PackCoord(f32 v) {
  const f32 scaled = std::trunc(v * 256.0f);
  // Written as a negated test so that a NaN, which fails every comparison, also ends here instead
  // of reaching the cast, where its result would be undefined.
  if (!(scaled > -32768.0f)) return -32768;
  if (!(scaled < 32767.0f)) return 32767;
  return i16(scaled);
}

// ---- the record and its link ----

bool IsClassRecord(const u8* data, u32 size, u8 type) {
  NetMsgHeader head;
  // The buffer and the length stated in the header must both cover kRecordSize, because StartCopy
  // and TakeRecord copy that many bytes on the strength of this check. A longer record passes and
  // its tail is ignored.
  if (size < kRecordSize || !ReadNetMsgHeader(data, size, &head)) return false;
  return head.Length() >= kRecordSize && head.Kind() == 0 && head.m_Type == type;
}

// Fills the record of a projectile made on this machine. It fails without a game or a free serial;
// in both cases no serial is held, so a later Release frees none.
bool ProjectileLink::StartOwner(const ObjectContext& context, u8 type, u32 otherId, f32 x, f32 y, u8 flags) {
  m_Context = context;
  m_IsLocal = 1;
  m_LastSequence = 0;
  if (!context.game) return false;
  const u16 serial = context.game->AllocNetSerial();
  if (serial >= kNetSerialCount) {
    LogError("A projectile of type %d was not made: no network serial is left\n", int(type));
    return false;
  }
  // Set only after the serial has passed the range check, since Release hands the serial back
  // whenever this is set.
  m_HoldsSerial = 1;
  const u8 peer = context.session ? context.session->GetLocalPeerIndex() : 0;
  m_Record.m_Header.Set(kRecordSize, 0, type);
  m_Record.m_NetId = MakeNetObjectId(serial, peer);
  m_Record.m_OtherId = otherId;
  m_Record.m_X = PackCoord(x);
  m_Record.m_Y = PackCoord(y);
  m_Record.m_Flags = flags;
  return true;
}

// Starts a projectile from a received record. It leaves m_HoldsSerial alone: the serial inside the
// id was allocated by the sender and is not this side's to free.
bool ProjectileLink::StartCopy(const ObjectContext& context, u8 type, const u8* data, u32 size) {
  m_Context = context;
  m_IsLocal = 0;
  if (!IsClassRecord(data, size, type)) {
    RecordLog(context.game).Error("A record of %u bytes for a projectile of type %d was refused\n", size, int(type));
    return false;
  }
  std::memcpy(&m_Record, data, kRecordSize);
  // The first record sets the mark, so TakeRecord accepts only records newer than the one that
  // created the copy.
  m_LastSequence = m_Record.m_Header.m_Sequence;
  m_FramesSinceRecord = 0;
  return true;
}

bool ProjectileLink::Register(GameObjNode* self) {
  if (!m_Context.game) return false;
  // RegisterObject answers 0 on success. The result is kept so that Release unregisters only a
  // node that was really registered.
  m_Registered = m_Context.game->RegisterObject(self, kUpdatePriority, kRenderPriority) == 0 ? 1 : 0;
  return m_Registered != 0;
}

// Undoes Register and StartOwner. The node is unregistered before its serial is freed, so the
// number cannot be handed out again while the node is still registered under it. Both flags are
// cleared, which makes a second call do nothing.
void ProjectileLink::Release(GameObjNode* self) {
  if (!m_Context.game) return;
  if (m_Registered) m_Context.game->UnregisterObject(self);
  m_Registered = 0;
  if (m_HoldsSerial) m_Context.game->FreeNetSerial(u16(NetObjectSerial(m_Record.m_NetId)));
  m_HoldsSerial = 0;
}

// Checks class, then id, then sequence, and writes *out only when all three pass. The link's own
// m_Record is not changed; the caller applies what it needs from *out.
bool ProjectileLink::TakeRecord(const u8* data, u32 size, ProjectileRecord* out) {
  if (!IsClassRecord(data, size, m_Record.m_Header.m_Type)) {
    RecordLog(m_Context.game).Error("A record of %u bytes for projectile 0x%x was refused\n", size, m_Record.m_NetId);
    return false;
  }
  ProjectileRecord record;
  std::memcpy(&record, data, kRecordSize);
  // Tested before the sequence, so a record meant for another projectile is dropped without a log
  // line and without moving m_LastSequence.
  if (record.m_NetId != m_Record.m_NetId) return false;
  const u8 cur = record.m_Header.m_Sequence;
  if (!IsNewerSequence(m_LastSequence, cur)) {
    RecordLog(m_Context.game)
        .Error("Out of order network message!  last = %d cur = %d\n", int(m_LastSequence), int(cur));
    return false;
  }
  m_LastSequence = cur;
  *out = record;
  return true;
}

// The position in the record is refreshed on every call, sent or not, so the stored record stays
// current between sends. True means that a send was due, which is also the answer when there is no
// session to send through.
bool ProjectileLink::SendIfDue(GameObjNode* self, f32 x, f32 y) {
  m_Record.m_X = PackCoord(x);
  m_Record.m_Y = PackCoord(y);
  if (!self->ShouldSendUpdate(kSendInterval)) return false;
  if (m_Context.session) m_Context.session->SendMsg(reinterpret_cast<u8*>(&m_Record), kRecordSize);
  return true;
}

// Sends at once, without asking ShouldSendUpdate, for changes that cannot wait for the interval.
void ProjectileLink::SendNow(f32 x, f32 y) {
  m_Record.m_X = PackCoord(x);
  m_Record.m_Y = PackCoord(y);
  if (m_Context.session) m_Context.session->SendMsg(reinterpret_cast<u8*>(&m_Record), kRecordSize);
}

// ---- the thrower and the struck ----

LivePlayerNode* AsPlayer(GameObjNode* object) {
  // The type is compared first, so null and other objects are turned away before the dynamic_cast.
  // Several helpers below rely on null being accepted here.
  if (!object || object->GetType() != kLivePlayerNodeType) return nullptr;
  return dynamic_cast<LivePlayerNode*>(object);
}

LivePlayerNode* FindPlayer(const ObjectContext& context, u32 id) {
  return context.game ? AsPlayer(context.game->FindObjectById(id)) : nullptr;
}

// Always writes both outputs. An id that does not lead to a live player, such as that of a
// computer-controlled thrower or a player who has gone, gives team -1 and the neutral colour.
void LookUpThrower(const ObjectContext& context, u32 throwerId, i32* team, u32* colour) {
  if (LivePlayerNode* player = FindPlayer(context, throwerId)) {
    *team = i32(player->GetTeam());
    *colour = context.game->GetTeamColor(player->GetTeam());
    return;
  }
  *team = -1;
  *colour = kNoPlayerColour;
}

void CountStat(LivePlayerNode* player, u32 stat) {
  // Stats belong to the save data of this machine, so only local players are counted, by
  // controller slot. A null player is accepted and counts nothing.
  if (player && player->IsLocal() && g_SaveDataManager) g_SaveDataManager->IncrementStat(stat, player->ControllerSlot());
}

void ShowKillScore(const ObjectContext& context, LivePlayerNode* thrower, u32 value) {
  if (!thrower || !context.game) return;
  f32 px = 0, py = 0;
  thrower->GetPosition(&px, &py);
  ShowPlusOne(context, px, py - 0.8f, context.game->GetTeamColor(thrower->GetTeam()), value);
}

// Gives the bottom centre for anything but a player: bounds of 2..3 by 4..5 give (2.5, 5). A null
// object gives (0, 0).
void ObjectPosition(GameObjNode* object, f32* x, f32* y) {
  if (LivePlayerNode* player = AsPlayer(object)) {
    player->GetPosition(x, y);
    return;
  }
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  if (object) object->GetBounds(&x0, &x1, &y0, &y1, true);
  *x = (x0 + x1) * 0.5f;
  *y = y1;
}

u32 ObjectFacing(GameObjNode* object) {
  if (LivePlayerNode* player = AsPlayer(object)) return player->IsFacingRight() ? 1 : 0;
  return 0;
}

// Depends on the character types having consecutive ids from the live player to the gem cat. An id
// placed between them counts as a character here.
bool IsCharacterType(u32 type) { return type >= kLivePlayerNodeType && type <= kGemCatNodeType; }

// ---- teleporters ----

i32 TeleportEntry(const ObjectContext& context, int eventId, u64 cellParam, f32 x, f32 y, f32 c) {
  // The limit keeps the cell within a positive i32, which leaves -1 free to mean no entry.
  if (!context.map || cellParam > 0x7FFFFFFFu) return -1;
  const i32 cell = i32(cellParam);
  u32 column = 0, row = 0;
  context.map->IndexToCell(u32(cell), &column, &row);
  const f32 offset = (eventId == EV_TELEPORT_DOWN || eventId == EV_TELEPORT_UP) ? x - f32(column) : y - f32(row);
  return (offset >= c && offset <= 1.0f - c) ? cell : -1;
}

// Moves the projectile to the exit linked to the cell and gives it a new speed according to the
// side it leaves by; the old speed is lost. When no target is found it returns false before any
// effect is shown and before the position or speed is touched.
bool TakeTeleport(const ObjectContext& context, i32 cell, const TeleportExits& exits, f32* x, f32* y, f32* vx, f32* vy) {
  if (!context.map || !context.game) return false;
  u32 side = 0;
  f32 ex = 0, ey = 0;
  i32 exitCell = -1;
  if (!context.map->FindTeleportTarget(cell, &side, &ex, &ey, &exitCell)) return false;
  ShowTeleport(context, cell);
  GameNode* game = context.game;
  switch (side) {
    // y grows downward, so -0.14 throws it up out of the exit. Up and down exits add a random
    // sideways drift; side exits are placed 0.4 clear of ex and take a fixed 0.07 outward, with a
    // random lift that never points down.
    case kSideUp:
      *x = ex;
      *y = ey + exits.up;
      *vx = game->RandFloat(-0.07f, 0.07f);
      *vy = -0.14f;
      break;
    case kSideDown:
      *x = ex;
      *y = ey + exits.down;
      *vx = game->RandFloat(-0.07f, 0.07f);
      *vy = 0.031f;
      break;
    case kSideLeft:
      *x = ex - 0.4f;
      *y = ey + exits.side;
      *vx = -0.07f;
      *vy = game->RandFloat(-0.07f, 0.0f);
      break;
    case kSideRight:
      *x = ex + 0.4f;
      *y = ey + exits.side;
      *vx = 0.07f;
      *vy = game->RandFloat(-0.07f, 0.0f);
      break;
    default: break;  // no placement, but the teleport still shows at both ends
  }
  ShowTeleport(context, exitCell);
  return true;
}

// For a caller that knows only the positions before and after the jump: the teleporter cells are
// looked up from them, and an end where none is found shows no flash.
void ShowTeleportEnds(const ObjectContext& context, f32 oldX, f32 oldY, f32 x, f32 y) {
  if (!context.map) return;
  const i32 from = context.map->FindTeleportAt(oldX, oldY);
  if (from > 0) ShowTeleport(context, from);
  const i32 to = context.map->FindTeleportAt(x, y);
  if (to > 0) ShowTeleport(context, to);
}

// ---- the ball flight ----

AxisStop StepSideways(const ObjectContext& context, GameObjNode* self, f32 top, f32 bottom, f32 halfWidth, f32 x,
                      f32 step, f32 vy, const AxisStrike& strike, u32 objectMask) {
  AxisStop stop;
  stop.to = x;
  MapNode* map = context.map;
  GameNode* game = context.game;
  if (!map || !game) return stop;
  const bool right = step > 0;
  // The sweep follows the leading edge, not the centre. With x = 2, halfWidth = 0.2 and step = 0.5
  // the edge goes from 2.2 toward 2.7; a wall at 2.4 cuts the target to 2.4, and taking the half
  // width off again leaves the centre at 2.2.
  const f32 front = right ? x + halfWidth : x - halfWidth;
  f32 target = front + step;
  stop.block = map->SweepHorizontal(top, bottom, front, &target, right, self, kBlockMask, -1);
  // The map sweep comes first and may shorten the target, so objects behind a wall are not struck.
  // If the wall allows no movement at all, objects are not looked for.
  if (target != front) {
    stop.object = game->SweepObjectsHorizontal(top, bottom, front, &target, right, self, objectMask);
    // A strike that answers true ends the flight. The stop then keeps the starting x in `to`, and
    // callers must test `ended` before using it.
    if (stop.object && strike(stop.object, HorizontalSide(right, vy))) {
      stop.ended = true;
      return stop;
    }
  }
  stop.to = right ? target - halfWidth : target + halfWidth;
  return stop;
}

AxisStop StepUpDown(const ObjectContext& context, GameObjNode* self, f32 left, f32 right, f32 y, f32 above, f32 below,
                    f32 step, bool down, f32 vx, const AxisStrike& strike, u32 objectMask) {
  // The vertical twin of StepSideways, with y as the reference point and the edges at y - above
  // and y + below. The direction is passed in rather than read from the step, so a zero step can
  // still count as downward and test the floor.
  AxisStop stop;
  stop.to = y;
  MapNode* map = context.map;
  GameNode* game = context.game;
  if (!map || !game) return stop;
  const f32 front = down ? y + below : y - above;
  f32 target = front + step;
  stop.block = map->SweepVertical(left, right, front, &target, down, self, kBlockMask, -1);
  if (target != front) {
    stop.object = game->SweepObjectsVertical(left, right, front, &target, down, self, objectMask);
    if (stop.object && strike(stop.object, VerticalSide(down, vx))) {
      stop.ended = true;
      return stop;
    }
  }
  stop.to = down ? target - below : target + above;
  return stop;
}

void FollowRecord(const ObjectContext& context, const ProjectileRecord& record, bool teleported, f32* x, f32* y,
                  f32* vx, f32* vy) {
  // The old position must be saved before the record overwrites it: the speed is half of the
  // change, so going from x = 4.0 to 4.5 gives vx = 0.25.
  const f32 oldX = *x, oldY = *y;
  *x = UnpackCoord(record.m_X);
  *y = UnpackCoord(record.m_Y);
  // A jump through a teleporter is not movement. Without this branch the distance between the two
  // ends would become a huge speed.
  if (teleported) {
    *vx = *vy = 0;
    ShowTeleportEnds(context, oldX, oldY, *x, *y);
  } else {
    *vx = (*x - oldX) * 0.5f;
    *vy = (*y - oldY) * 0.5f;
  }
}

// True means the event was a teleport event, not that the projectile entered: if TeleportEntry
// refuses, *cell keeps its old value. The range test needs the four event ids to be consecutive,
// from down to right.
bool TakeTeleportEvent(const ObjectContext& context, int eventId, u64 cellParam, f32 x, f32 y, i32* cell) {
  if (eventId < EV_TELEPORT_DOWN || eventId > EV_TELEPORT_RIGHT) return false;
  const i32 entered = TeleportEntry(context, eventId, cellParam, x, y);
  if (entered >= 0) *cell = entered;
  return true;
}

// The limit is tested before the step is added. With step = 0.02 a push right takes 0 to 0.02 and
// then stops, but 0.01 still goes to 0.03, so the carry stays below twice the step. Sides other
// than plain left or right change nothing.
void StepCarry(u64 side, f32 step, f32* carry) {
  if (side == kSideLeft && *carry > -step) *carry -= step;
  else if (side == kSideRight && *carry < step) *carry += step;
}

void ReplayStrike(const ObjectContext& context, const StrikeReplay& replay, f32 x, f32 y,
                  const std::function<u32(LivePlayerNode* victim)>& hit) {
  LivePlayerNode* victim = FindPlayer(context, replay.victimId);
  // With localOnly set, a victim played on another machine is skipped and `hit` is not called for
  // it. Only an answer of 1 counts as a hit taken.
  if (victim && (!replay.localOnly || victim->IsLocal()) && hit(victim) == 1) CountStat(victim, replay.statTaken);
  LivePlayerNode* thrower = FindPlayer(context, replay.throwerId);
  // The thrower's stat does not depend on what `hit` answered, only on the thrower being found and
  // not being the victim. The score display further needs both players, different teams and the
  // victim's kill-scoring mode.
  if (thrower && thrower != victim) CountStat(thrower, replay.statGiven);
  if (victim && thrower && victim != thrower && replay.throwerTeam != i32(victim->GetTeam()) && victim->IsKillScoringMode())
    ShowKillScore(context, thrower, replay.killScore);
  // Played even when neither player can be found, so the strike is still seen and heard.
  PlaySound(context, x, y, replay.sound);
  ShowSmack(context, x, y);
}

// Moves a ball by one step, sideways first and then up or down. False means that a strike ended
// the flight or that there is no map or game. When the vertical strike ends it, x and vx have
// already been updated.
bool BallFlightStep(const ObjectContext& context, GameObjNode* self, const BallShape& shape, f32 dt, f32* x, f32* y,
                    f32* vx, f32* vy, BallHit hit) {
  MapNode* map = context.map;
  if (!map || !context.game) return false;
  // Speeds are in map units per 1/60 s. At dt = 1/30, k is 2 and a vx of 0.1 moves the ball by
  // 0.2.
  const f32 k = dt * 60.0f;
  f32 ax = 0, ay = 0;
  map->GetWindForce(*x, *y, shape.fanRange, &ax, &ay, 0.1f);
  const AxisStrike strike = [self, hit](GameObjNode* object, u32 side) { return hit(self, object, side); };

  const f32 tx = *vx + ax;
  // Inside the dead zone the ball stops sideways and the horizontal sweep is skipped, so nothing
  // can be struck from the side in this step.
  if (tx >= -kDeadZone && tx <= kDeadZone) {
    *vx = 0;
  } else {
    const AxisStop stop =
        StepSideways(context, self, *y - shape.bandTop, *y - shape.bandBottom, shape.halfWidth, *x, tx * k, *vy, strike);
    // On a stop the bounce uses the speed from before the wind was added; a free step keeps the
    // wind in vx. The vertical part below differs and bounces ty, wind included.
    if (stop.ended) return false;
    *vx = stop.Any() ? shape.wallBounce * *vx : tx;
    *x = stop.to;
  }

  const f32 ty = *vy + ay;
  // Uses the x just written, so the vertical sweep runs at the new column. A ty of 0 counts as
  // downward. The floor factors apply to any vertical stop, a ceiling included.
  const AxisStop stop = StepUpDown(context, self, *x - shape.halfBand, *x + shape.halfBand, *y, shape.height, 0, ty * k,
                                   ty >= 0, *vx, strike);
  if (stop.ended) return false;
  if (stop.Any()) {
    *vy = shape.floorBounce * ty;
    *vx *= shape.floorKeepX;
  } else {
    *vy = ty;
  }
  *y = stop.to;
  return true;
}

// ---- the shared families ----

void Deflect(u32 side, f32* vx, f32* vy) {
  // A side bit is the direction of the blow. Motion against it is turned round at half speed, and
  // motion along it grows by a quarter: for a blow to the left, vx = 0.4 becomes -0.2, and vx =
  // -0.44 becomes -0.55 and is then limited to -0.5. A speed of zero stays zero.
  if (side & kSideLeft) *vx = *vx > 0 ? -0.5f * *vx : 1.25f * *vx;
  if (side & kSideRight) *vx = *vx < 0 ? -0.5f * *vx : 1.25f * *vx;
  if (side & kSideDown) *vy = *vy < 0 ? -0.5f * *vy : 1.25f * *vy;
  if (side & kSideUp) *vy = *vy > 0 ? -0.5f * *vy : 1.25f * *vy;
  *vx = std::fmax(-0.5f, std::fmin(0.5f, *vx));
  *vy = std::fmax(-0.3f, std::fmin(0.3f, *vy));
}

// Pushes away from (cx, cy), measured from a point `a` above y. It reaches to a squared distance
// of 8, about 2.83 units, and fades to nothing there. With dx = 2, dy = 0 and strength 0.1, d2 is
// 4, k is 0.05 and vx drops by 0.1.
bool ForcePushSpeeds(f32 cx, f32 cy, f32 x, f32 y, f32 a, f32 strength, f32* vx, f32* vy, bool horizontalOnly) {
  const f32 dx = cx - x, dy = cy - (y - a);
  const f32 d2 = dx * dx + dy * dy;
  if (!(d2 < 8.0f)) return false;
  const f32 k = (8.0f - d2) * 0.125f * strength;
  *vx -= dx * k;
  if (!horizontalOnly) *vy -= dy * k;
  return true;
}

bool PredictSampled(const f32* frames, u32 count, f32 drop, f32 x, f32 y, f32 vx, f32 vy, f32 qx, f32 qy, f32 reach,
                    f32* outX, f32* outY, u32* side) {
  // Looks along a straight path, with a constant extra fall of `drop` per frame, at the listed
  // frame counts; the first sample closer than reach wins. The output is the projectile's present
  // position, not the predicted one, and a vx of 0 counts as moving right.
  for (u32 i = 0; i < count; ++i) {
    const f32 t = frames[i];
    const f32 px = x + vx * t, py = y + vy * t + drop * t;
    if ((qy - py) * (qy - py) + (qx - px) * (qx - px) < reach * reach) {
      *outX = x;
      *outY = y;
      *side = vx < 0 ? kSideLeft : kSideRight;
      return true;
    }
  }
  return false;
}

bool PredictHere(f32 x, f32 y, f32 vx, f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  if (!((qx - x) * (qx - x) + (qy - y) * (qy - y) < reach * reach)) return false;
  *outX = x;
  *outY = y;
  *side = vx < 0 ? kSideLeft : kSideRight;
  return true;
}

// Here reach is a time in seconds, not a distance. The window is 0.2 to each side of x, stretched
// ahead by the distance flown: x = 10, vx = 0.1 and reach = 0.5 toward the right give 3 units
// ahead, so qx must lie between 9.8 and 13.2.
bool PredictWindow(f32 x, f32 y, f32 vx, f32 above, f32 below, bool towardRight, f32 qx, f32 qy, f32 reach, f32* outX,
                   f32* outY, u32* side) {
  if (!(qy > y - above && qy < y + below)) return false;
  f32 lo = x - 0.2f, hi = x + 0.2f;
  const f32 ahead = std::fabs(vx) * reach * 60.0f;
  if (towardRight) hi += ahead;
  else lo -= ahead;
  if (!(qx > lo && qx < hi)) return false;
  *outX = x;
  *outY = y;
  *side = towardRight ? kSideRight : kSideLeft;
  return true;
}

namespace {
template <class T>
T* As(GameObjNode* object) {
  return dynamic_cast<T*>(object);
}
}  // namespace

// Passes a push to the object's own class and answers whether it took effect. Types not listed
// answer false, so a new projectile that can be pushed needs a case here.
bool ForcePushObject(GameObjNode* object, f32 cx, f32 cy) {
  if (!object) return false;
  switch (object->GetType()) {
    case kFrisbeeNodeType:
      if (auto* p = As<FrisbeeNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kGrenadeNodeType:
      if (auto* p = As<GrenadeNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kBoomerangNodeType:
      if (auto* p = As<BoomerangNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kDodgeballNodeType:
      if (auto* p = As<DodgeballNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kFireballNodeType:
      if (auto* p = As<FireballNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kIceballNodeType:
      if (auto* p = As<IceballNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kDartNodeType:
      if (auto* p = As<DartNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kPaperAirplaneNodeType:
      if (auto* p = As<PaperAirplaneNode>(object)) return p->ForcePush(cx, cy);
      return false;
    case kGameBallNodeType: return GameBallForcePush(object, cx, cy);
    default: return false;
  }
}

// The counterpart for prediction. Its list is longer: bullets, missiles and force balls can be
// predicted, though ForcePushObject does not move them.
bool PredictObjectHit(GameObjNode* object, f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  if (!object) return false;
  switch (object->GetType()) {
    case kBulletNodeType:
      if (auto* p = As<BulletNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kMissileNodeType:
      if (auto* p = As<MissileNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kFrisbeeNodeType:
      if (auto* p = As<FrisbeeNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kGrenadeNodeType:
      if (auto* p = As<GrenadeNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kBoomerangNodeType:
      if (auto* p = As<BoomerangNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kDodgeballNodeType:
      if (auto* p = As<DodgeballNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kFireballNodeType:
      if (auto* p = As<FireballNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kIceballNodeType:
      if (auto* p = As<IceballNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kForceballNodeType:
      if (auto* p = As<ForceballNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kDartNodeType:
      if (auto* p = As<DartNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kPaperAirplaneNodeType:
      if (auto* p = As<PaperAirplaneNode>(object)) return p->PredictHit(qx, qy, reach, outX, outY, side);
      return false;
    case kGameBallNodeType: return GameBallPredictHit(object, qx, qy, reach, outX, outY, side);
    default: return false;
  }
}

// Offers the blast to every object of a type that can take one. No distance is tested here; each
// receiver gets the centre and decides for itself.
void ApplyBlast(const ObjectContext& context, f32 x, f32 y, u32 throwerId, i32 throwerTeam, i32 weapon) {
  GameNode* game = context.game;
  if (!game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    switch (object->GetType()) {
      case kLivePlayerNodeType:
        if (LivePlayerNode* player = AsPlayer(object)) {
          // HitByBlast runs before the team is compared, so team mates are struck too; only the
          // thrower's points depend on the victim being on another team.
          if (player->HitByBlast(x, y, throwerId, weapon, 1) && i32(player->GetTeam()) != throwerTeam)
            game->AddPlayerPoints8(throwerId);
        }
        break;
      case kAIFighterNodeType:
      case kPDAGuyNodeType:
      case kGemCatNodeType: CharacterBlast(object, x, y, throwerId, weapon, 1); break;
      case kAISandwichNodeType: CreatureBlast(object, x, y); break;
      case kMissileRobotNodeType:
        if (auto* robot = As<MissileRobotNode>(object)) robot->ApplyBlast(x, y);
        break;
      default: break;
    }
  }
}

// ---- the characters a weapon meets ----

// AIFighterNode::OnSideHit and GemCatNode::OnSideHit.
u32 CharacterSideHit(GameObjNode* character, u32 side, int hitEvent, u32 attacker) {
  u32 answer = 0;
  // Without a fighter body the callback is not run and the answer stays 0.
  WithFighterBody(character, [&](auto& body) { answer = body.OnSideHit(side, hitEvent, attacker); });
  return answer;
}
// AIFighterNode, PDAGuyNode and GemCatNode::OnClunkHit.
u32 CharacterClunkHit(GameObjNode* character, f32 x, f32 y, bool fromRight, u32 attacker) {
  u32 answer = 0;
  // WithFighterBody reports whether a body was found, separately from what the hit answered. A
  // fighter that answers 0 therefore still returns here and is not tried as a PDA guy.
  if (WithFighterBody(character, [&](auto& body) { answer = body.OnClunkHit(x, y, fromRight, attacker); }))
    return answer;
  if (auto* p = dynamic_cast<PDAGuyNode*>(character)) return p->OnClunkHit(x, y, fromRight, attacker);
  return 0;
}
// PDAGuyNode::OnBoomerangHit, OnDodgeballHit, OnGrenadeHit and CanBePushed.
// A weapon flying toward smaller x comes from the right.
u32 PdaBoomerangHit(GameObjNode* pda, bool leftward, u32 attacker) {
  auto* p = dynamic_cast<PDAGuyNode*>(pda);
  return p ? p->OnBoomerangHit(leftward, attacker) : 0;
}
u32 PdaDodgeballHit(GameObjNode* pda, GameObjNode* ball, bool leftward, u32 attacker) {
  auto* p = dynamic_cast<PDAGuyNode*>(pda);
  return p ? p->OnDodgeballHit(ball, leftward, attacker) : 0;
}
u32 PdaGrenadeHit(GameObjNode* pda, GameObjNode* grenade, bool leftward) {
  auto* p = dynamic_cast<PDAGuyNode*>(pda);
  return p ? p->OnGrenadeHit(grenade, leftward) : 0;
}
u32 PdaCanBePushed(GameObjNode* pda, u32 side) {
  auto* p = dynamic_cast<PDAGuyNode*>(pda);
  return p ? p->CanBePushed(side) : 0;
}
// AIFighterNode, PDAGuyNode and GemCatNode::ApplyBlast.
void CharacterBlast(GameObjNode* character, f32 x, f32 y, u32 attacker, i32 weapon, u8 kill) {
  if (WithFighterBody(character, [&](auto& body) { body.ApplyBlast(x, y, attacker, weapon, kill); })) return;
  if (auto* p = dynamic_cast<PDAGuyNode*>(character)) p->ApplyBlast(x, y, attacker, weapon, kill);
}
// AISandwichNode::ApplyBlast (the missile robot takes its blasts through its own class).
void CreatureBlast(GameObjNode* creature, f32 x, f32 y) {
  if (auto* toast = dynamic_cast<AISandwichNode*>(creature)) toast->ApplyBlast(x, y);
}
// AIFighterNode, PDAGuyNode and GemCatNode::ForcePush.
bool CharacterForcePush(GameObjNode* character, f32 cx, f32 cy, u32 attacker) {
  bool pushed = false;
  if (WithFighterBody(character, [&](auto& body) { pushed = body.ForcePush(cx, cy, attacker) != 0; })) return pushed;
  if (auto* p = dynamic_cast<PDAGuyNode*>(character)) return p->ForcePush(cx, cy, attacker);
  return false;
}
// AISandwichNode, AIMonsterNode and AIDucklingNode::ForcePush.
void CreatureForcePush(GameObjNode* creature, f32 cx, f32 cy) {
  if (auto* monster = dynamic_cast<AIMonsterNode*>(creature)) monster->ForcePush(cx, cy);
  else if (auto* toast = dynamic_cast<AISandwichNode*>(creature)) toast->ForcePush(cx, cy);
}
// GameBallNode::ForcePush and PredictHit.
bool GameBallForcePush(GameObjNode* ball, f32 cx, f32 cy) {
  auto* b = ball && ball->GetType() == kGameBallNodeType ? dynamic_cast<GameBallNode*>(ball) : nullptr;
  return b && b->ForcePush(cx, cy);
}
bool GameBallPredictHit(GameObjNode* ball, f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side) {
  (void)ball, (void)qx, (void)qy, (void)reach, (void)outX, (void)outY, (void)side;
  return false;
}
// AIFighterNode, PDAGuyNode and GemCatNode::Freeze.
u32 CharacterFreeze(GameObjNode* character, u32 side, u32 attacker) {
  (void)attacker;
  u32 answer = 0;
  if (WithFighterBody(character, [&](auto& body) { answer = body.Freeze(); })) return answer;
  // The PDA guy is given only the left and right bits; the up or down bit that a slanted flight
  // adds is removed first.
  if (auto* p = dynamic_cast<PDAGuyNode*>(character)) return p->Freeze(side & (kSideLeft | kSideRight), attacker);
  return 0;
}
// AIFighterNode, PDAGuyNode and GemCatNode::OnAcidBubbleTouch.
u32 CharacterAcidTouch(GameObjNode* character, u32 side, f32 x, f32 y, u32 attacker) {
  u32 answer = 0;
  if (WithFighterBody(character, [&](auto& body) { answer = body.OnAcidBubbleTouch(x, y, attacker); })) return answer;
  if (auto* p = dynamic_cast<PDAGuyNode*>(character)) return p->OnAcidBubbleTouch(side & (kSideLeft | kSideRight), x, y, attacker);
  return 0;
}
u32 SideFloaterPushDirection(GameObjNode* floater) {
  auto* platform = dynamic_cast<SideFloaterNode*>(floater);
  return platform ? platform->GetPushDirection() : 0;
}

// ---- the map ----

f32 MapDepthAt(const ObjectContext& context, f32 x, f32 y) {
  const f32 height = context.map ? f32(context.map->GetHeight()) : 0.0f;
  // Depth falls by 16384 for each map unit to the right and rises by as much for each unit down.
  // With height 20, x = 3 and y = 5 the sum is 18, giving 875000 - 294912 = 580088.
  return 875000.0f - (height - y + x) * 16384.0f;
}

u32 MapScaleColor(const ObjectContext& context, u32 colour) {
  (void)context;
  return colour;
}

u32 MapTintValue(const ObjectContext& context) {
  (void)context;
  return 0xFFFFFFFFu;
}

void BoxToWorld(const ObjectContext& context, f32 x0, f32 x1, f32 y0, f32 y1, f32* ox0, f32* ox1, f32* oy0, f32* oy1) {
  // Rows grow downward in the map and upward in the world, so the box's edges swap.
  *ox0 = context.map->MapToWorldX(x0);
  *ox1 = context.map->MapToWorldX(x1);
  *oy0 = context.map->MapToWorldY(y1);
  *oy1 = context.map->MapToWorldY(y0);
}

void DrawPieceAt(const ObjectContext& context, BasePiece* piece, f32 x, f32 y, bool mirror, f32 depth, u32 colour) {
  if (!piece || !context.map || !context.camera) return;
  const f32 sx = context.map->MapToWorldX(x), sy = context.map->MapToWorldY(y);
  // The view test works in world coordinates, so the position is converted first. The box is only
  // 0.1 in size, whatever the size of the piece.
  if (!context.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return;
  piece->DrawAt(sx, sy, context.camera, mirror, depth, colour, 0, 0);
}

// ---- sounds and effects ----

namespace {
void Tell(Cue cue, f32 x, f32 y, i32 value) {
  if (g_CueWatcher) g_CueWatcher(cue, x, y, value);
}
}  // namespace

// The watcher is told whether or not a voice results. The return value is PlayPositionalSfx's own.
i32 PlaySound(const ObjectContext& context, f32 x, f32 y, i32 soundId) {
  Tell(Cue::Sound, x, y, soundId);
  return PlayPositionalSfx(x, y, soundId, context.camera, context.map, false);
}

void StopSound(i32* voice) {
  // A negative voice means there is nothing to stop. It is reset to -1 afterwards, so a second
  // call cannot cut off a later sound that was given the same number.
  if (*voice >= 0 && g_AudioNode) g_AudioNode->StopSfx(*voice);
  *voice = -1;
}

// Each effect is told to the watcher and made as its own node, under its own memory tag where it has one.

// SmackFXNode: the star of a hit at the projectile.
void ShowSmack(const ObjectContext& context, f32 x, f32 y) {
  Tell(Cue::Smack, x, y, 0);
  MakeEffect<SmackFXNode>(MemTag::SmackFXNode, context, x, y);
}
// PlusOneFXNode: the points of a kill-scoring hit, in the scorer's colour.
void ShowPlusOne(const ObjectContext& context, f32 x, f32 y, u32 colour, u32 value) {
  Tell(Cue::PlusOne, x, y, i32(value));
  MakeEffect<PlusOneFXNode>(MemTag::Default, context, x, y, colour, i32(value));
}
// TeleportFXNode: the flash of a teleporter cell.
void ShowTeleport(const ObjectContext& context, i32 cell) {
  f32 x = 0, y = 0;
  // TakeTeleport can pass an exit cell of -1. The watcher still hears of it, at (0, 0), but no
  // flash is made.
  if (context.map && cell >= 0) {
    u32 column = 0, row = 0;
    context.map->IndexToCell(u32(cell), &column, &row);
    x = f32(column), y = f32(row);
  }
  Tell(Cue::Teleport, x, y, cell);
  if (cell >= 0) MakeEffect<TeleportFXNode>(MemTag::Default, context, u32(cell));
}
// WaterSplashNode: the splash where a projectile meets water.
void ShowWaterSplash(const ObjectContext& context, f32 x, f32 y) {
  Tell(Cue::WaterSplash, x, y, 0);
  MakeEffect<WaterSplashNode>(MemTag::Default, context, x, y);
}
// FireTrailNode: one flame of the fire ball's trail.
void ShowFireTrail(const ObjectContext& context, f32 x, f32 y) {
  Tell(Cue::FireTrail, x, y, 0);
  MakeEffect<FireTrailNode>(MemTag::FireTrailNode, context, x, y);
}

}  // namespace projectile
