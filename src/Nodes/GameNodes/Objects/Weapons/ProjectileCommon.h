// What the thrown weapons share: their 20-byte state record and the link that owns it (serial,
// registration, the checks of a received record, the send), the thrower look-up, the teleporters,
// the deflection by other weapons, the force-ball push and the look-ahead of computer players, the
// blasts, the reactions of the characters a weapon meets, the two axes of a flying body's step, a
// copy following its records, the replay of a strike on another machine, and every sound and effect a
// projectile shows. Each class keeps its own numbers and rules; only the pattern lives here.
#pragma once
#include <functional>

#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjNode.h"

class BasePiece;
class LivePlayerNode;

// The state record of every thrown weapon, little-endian on the wire. Byte 17 and on are the
// class's own (the dart keeps a second flag byte there); bytes an owner does not write travel along.
struct ProjectileRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_OtherId = 0;  // the thrower, or the character last struck, by class
  u8 m_Flags = 0;
  u8 m_Extra[3] = {};
};
static_assert(sizeof(ProjectileRecord) == 20);

namespace projectile {

constexpr u32 kRecordSize = sizeof(ProjectileRecord);
constexpr u32 kNoId = 0xFFFFFFFFu;
constexpr u32 kNoPlayerColour = 0xF5A569FFu;  // light blue (0x69A5F5 in red, green, blue), for a thrower that is no player
constexpr i32 kUpdatePriority = 2;
constexpr i32 kRenderPriority = 1;
constexpr u32 kSendInterval = 2;
constexpr u32 kBlockMask = 69;   // what the map's sweeps stop a projectile at
constexpr u32 kObjectMask = 11;  // solid bodies, platforms and flying projectiles
constexpr f32 kDeadZone = 0.0005f;
constexpr f32 kFlightDepth = -730000.0f;
constexpr f32 kBackDepth = -855000.0f;  // behind the other projectiles
constexpr f32 kCentring = 0.2f;  // how far into a teleporter's face a body must be to enter it
constexpr f32 kSideBitSpeed = 0.05f;
constexpr i32 kSoundVacuumSuck = 172;

// Side flags of a push or strike.
constexpr u32 kSideUp = 1, kSideDown = 2, kSideLeft = 4, kSideRight = 8;

// The side flags of a horizontal contact: 8 or 4 by the direction, plus 2 or 1 when the vertical
// speed is beyond the threshold; and their twin for a vertical contact.
u32 HorizontalSide(bool movingRight, f32 vy, f32 threshold = kSideBitSpeed);
u32 VerticalSide(bool movingDown, f32 vx, f32 threshold = kSideBitSpeed);

// A position's record value: x * 256 truncated toward zero (clamped to the i16 range).
i16 PackCoord(f32 v);
inline f32 UnpackCoord(i16 v) { return f32(v) / 256.0f; }

// The network side of one projectile: the record it owns, whether it is the owner's object or a
// copy, the sequence of the last record a copy took and the frames since then.
class ProjectileLink {
 public:
  // The owner's record: a new serial with this machine's peer index, the head and the thrower. False
  // when the game has no serial left; the object is then not made (no record, nothing to free).
  bool StartOwner(const ObjectContext& context, u8 type, u32 otherId, f32 x, f32 y, u8 flags);
  // A copy's record, taken whole from the first record of its id. False, and nothing taken, when the
  // record is shorter than the class record, says so in its own head, or is not of the class's type
  // and kind 0.
  bool StartCopy(const ObjectContext& context, u8 type, const u8* data, u32 size);
  // Registers at update priority 2 and render priority 1; false when the game refused the object.
  bool Register(GameObjNode* self);
  // The destructor's part: out of the registry and, on the owner, its serial back to the game (only a
  // serial the game handed out, below 4096).
  void Release(GameObjNode* self);

  // A received record for the copy: checked like the first one, then against the sequence rule (a
  // stale one is logged and dropped). True with the record in *out when it is to be applied; the
  // copy's own record is not replaced here.
  bool TakeRecord(const u8* data, u32 size, ProjectileRecord* out);
  // The record replaces the copy's and the frames since a record start again.
  void Replace(const ProjectileRecord& record) {
    m_Record = record;
    m_FramesSinceRecord = 0;
  }

  // Writes the position into the record and sends it when the object's pacing allows; true when it
  // went out (the caller then clears its one-shot bits).
  bool SendIfDue(GameObjNode* self, f32 x, f32 y);
  // Writes the position and sends the record at once.
  void SendNow(f32 x, f32 y);

  bool IsOwner() const { return m_IsLocal != 0; }
  bool IsRegistered() const { return m_Registered != 0; }
  const ObjectContext& Context() const { return m_Context; }
  ProjectileRecord& Record() { return m_Record; }
  const ProjectileRecord& Record() const { return m_Record; }
  u8 Flags() const { return m_Record.m_Flags; }
  bool Has(u8 bits) const { return (m_Record.m_Flags & bits) != 0; }
  void Set(u8 bits) { m_Record.m_Flags = u8(m_Record.m_Flags | bits); }
  void Clear(u8 bits) { m_Record.m_Flags = u8(m_Record.m_Flags & ~bits); }
  void Put(u8 bits, bool on) { on ? Set(bits) : Clear(bits); }
  u32 NetId() const { return m_Record.m_NetId; }
  u32 LastSequence() const { return m_LastSequence; }
  u32& FramesSinceRecord() { return m_FramesSinceRecord; }

 private:
  ObjectContext m_Context;
  ProjectileRecord m_Record;
  u8 m_IsLocal = 0;
  u8 m_Registered = 0;
  u8 m_HoldsSerial = 0;  // the owner took a serial from the game and gives it back
  u32 m_LastSequence = 0;
  u32 m_FramesSinceRecord = 0;
};

// Checks a received record against the class record: its head, its length and its type and kind.
bool IsClassRecord(const u8* data, u32 size, u8 type);

// ---- the thrower and the struck ----

LivePlayerNode* AsPlayer(GameObjNode* object);
LivePlayerNode* FindPlayer(const ObjectContext& context, u32 id);
// The thrower's team bit and team colour when the id names a player; -1 and the no-player colour
// otherwise.
void LookUpThrower(const ObjectContext& context, u32 throwerId, i32* team, u32* colour);
// Adds one to a statistic of a player simulated on this machine; nothing for a copy or no player.
void CountStat(LivePlayerNode* player, u32 stat);
// The kill-scoring pop-up over the thrower: at its position raised by 0.8, in its team colour.
void ShowKillScore(const ObjectContext& context, LivePlayerNode* thrower, u32 value);
// The position a thrower's or striker's reaction reads: a player's feet, else its box's bottom
// centre.
void ObjectPosition(GameObjNode* object, f32* x, f32* y);
// 1 when the striker faces toward larger x.
u32 ObjectFacing(GameObjNode* object);
bool IsCharacterType(u32 type);  // 2 to 5

// ---- teleporters ----

// The teleporter events 20 to 23: the cell is entered when the body lies within c .. 1 - c of the
// face it crosses (x for the vertical ones, y for the side ones). The cell, or -1.
i32 TeleportEntry(const ObjectContext& context, int eventId, u64 cellParam, f32 x, f32 y, f32 c = kCentring);
// Where a class leaves a teleporter: y offsets of the up, down and side exits.
struct TeleportExits {
  f32 up, down, side;
};
// The teleport step: a random other teleporter's exit, with an effect at both ends; the body is
// placed and given its exit speed. False, with nothing changed, when there is no exit.
bool TakeTeleport(const ObjectContext& context, i32 cell, const TeleportExits& exits, f32* x, f32* y, f32* vx, f32* vy);
// A copy's teleported record: an effect at the teleporters next to the old and the new position.
void ShowTeleportEnds(const ObjectContext& context, f32 oldX, f32 oldY, f32 x, f32 y);

// ---- one step of a body's flight ----

// What stopped one axis of a step: a block of the level, an object (struck already), or nothing;
// `to` is where the step takes the body on that axis (its x, or its feet's y); `ended` when the
// strike ended the step at once.
struct AxisStop {
  bool block = false;
  GameObjNode* object = nullptr;
  bool ended = false;
  f32 to = 0;
  bool Any() const { return block || object; }
};
// The strike on the object an axis met, with the contact's side flags; true ends the step at once.
using AxisStrike = std::function<bool(GameObjNode* object, u32 side)>;
// The sideways axis of a step from x: the box's front edge (x + halfWidth moving right, x -
// halfWidth moving left) moves by step through the blocks of the level in the band top .. bottom
// and, when it moved at all, through the objects of the mask, the first of which is struck (vy gives
// the contact's vertical side bit).
AxisStop StepSideways(const ObjectContext& context, GameObjNode* self, f32 top, f32 bottom, f32 halfWidth, f32 x,
                      f32 step, f32 vy, const AxisStrike& strike, u32 objectMask = kObjectMask);
// The vertical axis from y, for a body reaching `above` over y and `below` under it (feet at y:
// 0 below): the bottom edge moving down or the top edge moving up moves by step through the band
// left .. right in the same way; vx gives the contact's sideways side bit.
AxisStop StepUpDown(const ObjectContext& context, GameObjNode* self, f32 left, f32 right, f32 y, f32 above, f32 below,
                    f32 step, bool down, f32 vx, const AxisStrike& strike, u32 objectMask = kObjectMask);

// A copy's body follows a record: the record's position, and half the way from the last one as its
// speed; after a teleport no speed, and the effect at both ends.
void FollowRecord(const ObjectContext& context, const ProjectileRecord& record, bool teleported, f32* x, f32* y,
                  f32* vx, f32* vy);

// The teleporter events 20 to 23: true when the event was one of them; the cell the body enters this
// step (TeleportEntry) is then remembered in *cell unless the body does not enter it.
bool TakeTeleportEvent(const ObjectContext& context, int eventId, u64 cellParam, f32 x, f32 y, i32* cell);

// A conveyor's or a platform's side push (kSideLeft or kSideRight) moves the carried speed one step
// that way, never past one step either side.
void StepCarry(u64 side, f32 step, f32* carry);

// What every machine shows of a strike on a player that a record tells of: the struck player's own
// reaction (hit answers 1 when it took the hit, which counts for its statistics; with localOnly only
// a player simulated here reacts), the thrower's statistic, the kill-scoring pop-up over a thrower
// that struck a foe, the impact's sound and the smack.
struct StrikeReplay {
  u32 victimId, throwerId;
  i32 throwerTeam;
  bool localOnly;
  u32 statTaken, statGiven, killScore;
  i32 sound;
};
void ReplayStrike(const ObjectContext& context, const StrikeReplay& replay, f32 x, f32 y,
                  const std::function<u32(LivePlayerNode* victim)>& hit);

// ---- the ball flight of the force ball and the ice ball ----

// The numbers of one class: the fan's reach, the box's half width and height, the sideways sweep's
// band (offsets above the feet), the vertical sweep's half band, and the bounces (a wall multiplies
// vx, a floor or ceiling sets vy = floorBounce * (vy + fan) and multiplies vx by floorKeepX).
struct BallShape {
  f32 fanRange;
  f32 halfWidth, height;
  f32 bandTop, bandBottom;
  f32 halfBand;
  f32 wallBounce, floorBounce, floorKeepX;
};
// The class's strike on what the step met; true when the step must end at once.
using BallHit = bool (*)(GameObjNode* self, GameObjNode* object, u32 side);
// The horizontal and the vertical part of one step. False when a strike ended it (no position
// change on that axis and nothing after it); the caller then skips its drift and teleport.
bool BallFlightStep(const ObjectContext& context, GameObjNode* self, const BallShape& shape, f32 dt, f32* x, f32* y,
                    f32* vx, f32* vy, BallHit hit);

// ---- the shared families ----

// Deflection by another weapon's hit event: each side bit turns the speed against it back at half
// speed and speeds up one along it by 1.25; then the speeds are capped at 0.5 and 0.3.
void Deflect(u32 side, f32* vx, f32* vy);
// A force ball's burst at (cx, cy) on a body whose centre lies a above (x, y): pushed away with
// (8 - d2) / 8 * strength per cell of offset while the squared distance is under 8. True when pushed.
bool ForcePushSpeeds(f32 cx, f32 cy, f32 x, f32 y, f32 a, f32 strength, f32* vx, f32* vy, bool horizontalOnly = false);
// The sampled look-ahead: true at the first frame T of the table whose predicted point lies within
// reach of (qx, qy); then the current position and the side of travel.
bool PredictSampled(const f32* frames, u32 count, f32 drop, f32 x, f32 y, f32 vx, f32 vy, f32 qx, f32 qy, f32 reach,
                    f32* outX, f32* outY, u32* side);
// The current-position test of an armed frisbee or plane.
bool PredictHere(f32 x, f32 y, f32 vx, f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);
// The window of a dart or fire ball: qy strictly within y - above .. y + below and qx strictly
// within x - 0.2 .. x + 0.2, the end on the side of travel moved out by |vx| * reach * 60.
bool PredictWindow(f32 x, f32 y, f32 vx, f32 above, f32 below, bool towardRight, f32 qx, f32 qy, f32 reach, f32* outX,
                   f32* outY, u32* side);

// Calls the family member of the object's class: a force ball's push on the projectiles and the
// game ball (true when pushed) and the computer players' look-ahead. False for any other type.
bool ForcePushObject(GameObjNode* object, f32 cx, f32 cy);
bool PredictObjectHit(GameObjNode* object, f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

// A blast at (x, y) on every registered character by its own reach: players (8 MVP points to the
// thrower for each foe reached), the characters and the creatures that take blasts.
void ApplyBlast(const ObjectContext& context, f32 x, f32 y, u32 throwerId, i32 throwerTeam, i32 weapon);

// ---- the characters a weapon meets ----
// Each hands the hit to the class of the character (the AI fighter and the gem cat built on it, the
// PDA guy, the toast); any other object answers as a character that cannot be hit now.
u32 CharacterSideHit(GameObjNode* character, u32 side, int hitEvent, u32 attacker);
u32 CharacterClunkHit(GameObjNode* character, f32 x, f32 y, bool fromRight, u32 attacker);
u32 PdaBoomerangHit(GameObjNode* pda, bool leftward, u32 attacker);
u32 PdaDodgeballHit(GameObjNode* pda, GameObjNode* ball, bool leftward, u32 attacker);
u32 PdaGrenadeHit(GameObjNode* pda, GameObjNode* grenade, bool leftward);
u32 PdaCanBePushed(GameObjNode* pda, u32 side);
void CharacterBlast(GameObjNode* character, f32 x, f32 y, u32 attacker, i32 weapon, u8 kill);
void CreatureBlast(GameObjNode* creature, f32 x, f32 y);
bool CharacterForcePush(GameObjNode* character, f32 cx, f32 cy, u32 attacker);
void CreatureForcePush(GameObjNode* creature, f32 cx, f32 cy);
bool GameBallForcePush(GameObjNode* ball, f32 cx, f32 cy);
bool GameBallPredictHit(GameObjNode* ball, f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);
u32 CharacterFreeze(GameObjNode* character, u32 side, u32 attacker);
u32 CharacterAcidTouch(GameObjNode* character, u32 side, f32 x, f32 y, u32 attacker);
// The push direction (4 or 8) of a side floater a body lands on.
u32 SideFloaterPushDirection(GameObjNode* floater);

// ---- the map ----

// The map's depth of a cell point: 875000 - (height - y + x) * 16384.
f32 MapDepthAt(const ObjectContext& context, f32 x, f32 y);
// An object's colour under the map's tint, which stays at full strength until the map's drawing
// fades it: the colour itself.
u32 MapScaleColor(const ObjectContext& context, u32 colour);
// The map's colour for untinted objects.
u32 MapTintValue(const ObjectContext& context);
// A box in map cells converted to world units (the sweeps ask for map units many times a frame, so
// that case is inline).
void BoxToWorld(const ObjectContext& context, f32 x0, f32 x1, f32 y0, f32 y1, f32* ox0, f32* ox1, f32* oy0, f32* oy1);
inline void BoxToUnits(const ObjectContext& context, f32 x0, f32 x1, f32 y0, f32 y1, bool mapUnits, f32* ox0,
                       f32* ox1, f32* oy0, f32* oy1) {
  if (mapUnits || !context.map) {
    *ox0 = x0, *ox1 = x1, *oy0 = y0, *oy1 = y1;
    return;
  }
  BoxToWorld(context, x0, x1, y0, y1, ox0, ox1, oy0, oy1);
}
// Draws a piece at a map point when the point's small box is in the camera's view.
void DrawPieceAt(const ObjectContext& context, BasePiece* piece, f32 x, f32 y, bool mirror, f32 depth, u32 colour);

// ---- sounds and effects ----

// Every sound and effect a projectile shows goes through the functions below; a watcher, when set,
// hears each (tests follow a throw's cues with it).
enum class Cue : u8 { Sound, Smack, PlusOne, Teleport, WaterSplash, FireTrail };
using CueWatcher = void (*)(Cue cue, f32 x, f32 y, i32 value);
extern CueWatcher g_CueWatcher;

// A sound at a map point: the voice, or -1.
i32 PlaySound(const ObjectContext& context, f32 x, f32 y, i32 soundId);
void StopSound(i32* voice);
void ShowSmack(const ObjectContext& context, f32 x, f32 y);
void ShowPlusOne(const ObjectContext& context, f32 x, f32 y, u32 colour, u32 value);
void ShowTeleport(const ObjectContext& context, i32 cell);
void ShowWaterSplash(const ObjectContext& context, f32 x, f32 y);
void ShowFireTrail(const ObjectContext& context, f32 x, f32 y);

}  // namespace projectile
