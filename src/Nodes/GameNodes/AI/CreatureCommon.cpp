/*
 * Gives a creature its network identity, filters the records that reach it, and turns its events
 * into effects, sounds and statistics. A CreatureLink starts either as owner, with a fresh serial,
 * or as a copy of a received record; Register, Accept and Send then rely on the context, type and
 * id stored by that start, and Release undoes the registration and returns the serial. StartCopy
 * and Accept both put the sender through IsSenderAllowed. The free functions share one piece of
 * state, g_CueWatcher, which Tell calls.
 */
#include "Nodes/GameNodes/AI/CreatureCommon.h"

#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Effects/DebrisBursts.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/PositionalSound.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/BasePiece.h"

namespace creature {

CueWatcher g_CueWatcher = nullptr;

i16 PackCoord(f32 v) {
  // Truncation drops what is finer than 1/256 of a cell: 3.7 * 256 = 947.2 becomes 947, which
  // UnpackCoord turns back into about 3.699.
  const f32 scaled = std::trunc(v * 256.0f);
  // The limits come before the cast because converting a float outside the i16 range is undefined.
  // The negated comparison also catches NaN, which becomes -32768. At the other end, 128.0 scales
  // to 32768 and is held at 32767.
  if (!(scaled > -32768.0f)) return -32768;
  if (!(scaled < 32767.0f)) return 32767;
  return i16(scaled);
}

bool CreatureLink::StartOwner(const ObjectContext& context, u8 type, NetObjectRecord* record, u32 length) {
  m_Context = context;
  m_Type = type;
  m_IsLocal = 1;
  if (!context.game) return false;
  const u16 serial = context.game->AllocNetSerial();
  // A value at or past the count means that no serial was free. m_HoldsSerial is still 0 here, so
  // a later Release gives nothing back.
  if (serial >= kNetSerialCount) {
    LogError("A creature of type %d was not made: no network serial is left\n", int(type));
    return false;
  }
  m_HoldsSerial = 1;
  const u8 peer = context.session ? context.session->GetLocalPeerIndex() : 0;
  // Kind 0 marks a full creature record, the only kind StartCopy accepts.
  record->m_Header.Set(length, 0, type);
  m_NetId = record->m_NetId = MakeNetObjectId(serial, peer);
  return true;
}

bool CreatureLink::StartCopy(const ObjectContext& context, u8 type, NetObjectRecord* record, u32 length,
                             const u8* data, u32 size) {
  m_Context = context;
  m_Type = type;
  m_IsLocal = 0;
  NetMsgHeader head;
  // The size test runs first, so a short buffer is refused before its head is read. A record
  // longer than length passes, and its extra bytes are ignored.
  if (size < length || !ReadNetMsgHeader(data, size, &head) || head.Length() < length || head.Kind() != 0 ||
      head.m_Type != type) {
    RecordLog(context.game).Error("A record of %u bytes for a creature of type %d was refused\n", size, int(type));
    return false;
  }
  // The head is copied out rather than read through a cast, as the bytes need not be aligned. Only
  // length bytes are known to exist, so length must cover at least a NetObjectRecord.
  NetObjectRecord start;
  std::memcpy(&start, data, sizeof start);
  // Checked before the copy below, so a refused record leaves the caller's record as it was.
  if (!IsSenderAllowed(context, start.m_NetId, true)) {
    RecordLog(context.game)
        .Error("A creature record for 0x%x came from a machine that does not own it\n", start.m_NetId);
    return false;
  }
  std::memcpy(record, data, length);
  m_NetId = record->m_NetId;
  return true;
}

bool CreatureLink::Register(GameObjNode* self, i32 updatePriority, i32 renderPriority) {
  if (!m_Context.game) return false;
  // RegisterObject answers 0 for success, which is turned round into a flag of 1.
  m_Registered = m_Context.game->RegisterObject(self, updatePriority, renderPriority) == 0 ? 1 : 0;
  return m_Registered != 0;
}

// Clearing both flags makes a second call harmless. The object leaves the registry before its
// serial becomes free for another one. A copy never sets m_HoldsSerial, so it cannot free a serial
// that belongs to the owner's machine.
void CreatureLink::Release(GameObjNode* self) {
  if (!m_Context.game) return;
  if (m_Registered) m_Context.game->UnregisterObject(self);
  m_Registered = 0;
  if (m_HoldsSerial) m_Context.game->FreeNetSerial(u16(NetObjectSerial(m_NetId)));
  m_HoldsSerial = 0;
}

// The checks go from the head to the id to the sender, and *last stays untouched until all of them
// pass. A wrong head or id is dropped silently; a wrong sender is logged.
bool CreatureLink::Accept(const u8* data, u32 size, u32 kind, u32 length, bool fromOwner, u32* last,
                          bool checkSequence) const {
  NetMsgHeader head;
  if (size < length || !ReadNetMsgHeader(data, size, &head) || head.Length() < length || head.Kind() != kind ||
      head.m_Type != m_Type)
    return false;
  NetObjectRecord start;
  std::memcpy(&start, data, sizeof start);
  if (start.m_NetId != m_NetId) return false;
  if (!IsSenderAllowed(m_Context, m_NetId, fromOwner)) {
    RecordLog(m_Context.game)
        .Debug("A creature record of kind %u for 0x%x came from peer %d, which may not send it\n", kind, m_NetId,
               m_Context.game ? m_Context.game->GetRecordSender() : -1);
    return false;
  }
  // The sequence is stored even when it is not compared, so the next checked record is measured
  // against this one.
  if (!checkSequence) {
    *last = head.m_Sequence;
    return true;
  }
  return AcceptSequence(last, head.m_Sequence, RecordLog(m_Context.game));
}

void CreatureLink::Send(void* record, u32 length) const {
  if (m_Context.session) m_Context.session->SendMsg(static_cast<u8*>(record), length);
}

// For an id made by peer 2, a record from peer 2 passes only with fromOwner true, and one from
// peer 3 only with fromOwner false.
bool IsSenderAllowed(const ObjectContext& context, u32 id, bool fromOwner) {
  const i32 sender = context.game ? context.game->GetRecordSender() : -1;
  if (sender < 0) return !(context.session && context.session->IsOnline());
  const bool isOwner = sender == i32(NetObjectPeer(id));
  return fromOwner ? isOwner : !isOwner;
}

void AddDefeatStats(LivePlayerNode* player, u32 causeStat) {
  if (!player || !player->IsLocal()) return;
  const u32 slot = player->ControllerSlot();
  // Told before the save data is looked at, so the watcher hears the credit even when no
  // statistics can be kept.
  Tell(Cue::Credit, f32(slot), 0, i32(causeStat));
  if (!g_SaveDataManager) return;
  g_SaveDataManager->IncrementStat(16, slot);   // kills
  g_SaveDataManager->IncrementStat(102, slot);  // cats killed
  if (causeStat) g_SaveDataManager->IncrementStat(causeStat, slot);
}

LivePlayerNode* AsPlayer(GameObjNode* object) {
  if (!object || object->GetType() != kLivePlayerNodeType) return nullptr;
  return static_cast<LivePlayerNode*>(object);
}

// The object must not be null: AsPlayer tolerates null, but the box is read without a test. Rows
// grow downward, so y1 is the bottom edge.
void Feet(GameObjNode* object, f32* x, f32* y) {
  if (LivePlayerNode* player = AsPlayer(object)) {
    player->GetPosition(x, y);
    return;
  }
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  object->GetBounds(&x0, &x1, &y0, &y1, true);
  *x = (x0 + x1) * 0.5f;
  *y = y1;
}

f32 DepthAt(const ObjectContext& context, f32 x, f32 y) { return context.map ? context.map->GetDepthAt(x, y) : 0.0f; }

void InsertRenderEntry(const ObjectContext& context, MapPieceEntry* entry, GameObjNode* self, f32 x, f32 y,
                       f32 depthY) {
  if (!context.map) return;
  // Taken out before its cell and depth change, then put back under the new ones; this lets a
  // creature call it every frame with the same entry.
  context.map->RemoveRenderPiece(entry);
  entry->column = i32(x);
  entry->row = i32(y);
  // The depth may be taken at another height than the row: depthY affects only the drawing order,
  // y only the cell.
  entry->depth = DepthAt(context, x, depthY);
  entry->thisPiece = self;
  context.map->InsertRenderPiece(entry);
}

void RemoveRenderEntry(const ObjectContext& context, MapPieceEntry* entry) {
  if (context.map) context.map->RemoveRenderPiece(entry);
}

void DrawAt(const ObjectContext& context, BasePiece* piece, f32 x, f32 y, bool mirror, f32 depth) {
  if (!piece || !context.map || !context.camera) return;
  const f32 sx = context.map->MapToWorldX(x), sy = context.map->MapToWorldY(y);
  if (!context.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return;
  piece->DrawAt(sx, sy, context.camera, mirror, depth, context.map->GetTintValue(), 0, 0);
}

void BoxToUnits(const ObjectContext& context, f32 x0, f32 x1, f32 y0, f32 y1, bool mapUnits, f32* ox0, f32* ox1,
                f32* oy0, f32* oy1) {
  // Without a map the box stays in map units even if world units were asked for. With one, rows 2
  // to 4 give oy0 from row 4 and oy1 from row 2, which keeps oy0 the smaller.
  if (mapUnits || !context.map) {
    *ox0 = x0, *ox1 = x1, *oy0 = y0, *oy1 = y1;
    return;
  }
  // Rows grow downward in the map and upward in the world, so the box's edges swap.
  *ox0 = context.map->MapToWorldX(x0);
  *ox1 = context.map->MapToWorldX(x1);
  *oy0 = context.map->MapToWorldY(y1);
  *oy1 = context.map->MapToWorldY(y0);
}

void Tell(Cue cue, f32 x, f32 y, i32 value) {
  if (g_CueWatcher) g_CueWatcher(cue, x, y, value);
}

i32 PlaySound(const ObjectContext& context, f32 x, f32 y, i32 soundId) {
  // The cue goes out first and does not depend on the sound being played.
  Tell(Cue::Sound, x, y, soundId);
  return PlayPositionalSfx(x, y, soundId, context.camera, context.map, false);
}

// As in the other effect makers below, the cue is sent even when there is no game to hold the
// node.
void MakeIceBreak(const ObjectContext& context, f32 x, f32 y) {
  if (context.game) MakeEffect<IceBreakNode>(MemTag::Default, context, x, y);
  Tell(Cue::Effect, x, y, kFxIceBreak);
}

void MakeDebris(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour) {
  if (context.game) MakeEffect<ShrapnelFXNode>(MemTag::Default, context, x, y, kind, colour);
  Tell(Cue::Effect, x, y, kFxDebris);
}

void MakeAcidDebris(const ObjectContext& context, f32 x, f32 y, f32 vx, f32 vy, u32 colour) {
  if (context.game) MakeEffect<ShrapnelFXNode>(MemTag::Default, context, x, y, vx, vy, colour);
  Tell(Cue::Effect, x, y, kFxAcidDebris);
}

void MakeSawDebris(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour, GameObjNode* saw) {
  if (context.game) {
    // The search runs only when the caller names no saw, and may itself find none. The node gets
    // the saw instead of a position; x and y serve the search and the cue.
    if (!saw) saw = context.game->FindNearestSawblade(x, y);
    MakeEffect<SawShrapnelFXNode>(MemTag::Default, context, kind, colour, saw);
  }
  Tell(Cue::SawShrapnel, x, y, i32(kind));
}

void MakeFlameAura(const ObjectContext& context, f32 x, f32 y) {
  if (context.game) MakeEffect<AurasNode>(MemTag::AuraNode, context, x, y, 1u, kWhite);
  Tell(Cue::Effect, x, y, kFxAura);
}

void MakeLavaDrip(const ObjectContext& context, f32 x, f32 y) {
  if (context.game) MakeEffect<LavaTrailNode>(MemTag::Default, context, x, y);
  Tell(Cue::LavaTrail, x, y, 0);
}

void MakeTarDrip(const ObjectContext& context, f32 x, f32 y) {
  if (context.game) MakeEffect<TarTrailNode>(MemTag::Default, context, x, y);
  Tell(Cue::TarTrail, x, y, 0);
}

void MakeSplash(const ObjectContext& context, f32 x, f32 y) {
  if (context.game) MakeEffect<WaterSplashNode>(MemTag::Default, context, x, y);
  Tell(Cue::Effect, x, y, kFxSplash);
}

void MakeZap(const ObjectContext& context, f32 x, f32 y) {
  // A creature's zap is counted under the lasers' tag, with the other electric hits.
  if (context.game) MakeEffect<ZapFXNode>(MemTag::LaserNode, context, x, y);
  Tell(Cue::Effect, x, y, kFxZap);
}

void MakeSmoke(const ObjectContext& context, f32 x, f32 y) {
  if (context.game) MakeEffect<JetThrusterNode>(MemTag::JetLaunchNode, context, x, y);
  Tell(Cue::Smoke, x, y, 0);
}

}  // namespace creature
