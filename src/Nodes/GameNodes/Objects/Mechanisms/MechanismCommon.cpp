/*
 * Backs level objects that live in the game's registry and exchange records between machines. A
 * RecordLink is started once as owner, copy or silent and then registered. An owner sends its
 * record, a copy passes incoming data through Accept before reading it, and Release undoes the
 * registration and the serial. The link keeps a raw pointer into its object, so the record must
 * stay in place as long as the link is used. The remaining helpers do not depend on the link: they
 * relink the map's draw list, walk the players, list the cells on a shot's path and make effects.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"

#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"

namespace mechanism {

EffectWatcher g_EffectWatcher = nullptr;

i16 PackCoord(f32 v) {
  // Positions are kept in steps of 1/256: 1.5 becomes 384, while 200 would be 51200, so it is
  // clamped to 32767 and unpacks as about 127.996.
  const f32 scaled = std::trunc(v * 256.0f);
  // The negated comparison also catches NaN, which returns -32768 here instead of reaching the
  // integer cast, where it would be undefined.
  if (!(scaled > -32768.0f)) return -32768;
  if (!(scaled < 32767.0f)) return 32767;
  return i16(scaled);
}

namespace {
bool IsClassRecord(const u8* data, u32 dataSize, u32 size, u8 type) {
  NetMsgHeader head;
  if (!data || dataSize < size || !ReadNetMsgHeader(data, dataSize, &head)) return false;
  // A head that states a longer length passes, because the link reads no more than size bytes; a
  // shorter one would leave fields unfilled.
  return head.Length() >= size && head.Kind() == 0 && head.m_Type == type;
}
}  // namespace

bool RecordLink::StartOwner(const ObjectContext& context, void* record, u32 size, u8 type) {
  m_Context = context;
  m_Record = static_cast<u8*>(record);
  m_Size = size;
  m_Type = type;
  m_Owner = 1;
  m_LastSequence = 0;
  // The context and record pointer are set before any failure, so Release can still run on a link
  // that did not start: with neither flag set it changes nothing.
  if (!context.game) return false;
  const u16 serial = context.game->AllocNetSerial();
  if (serial >= kNetSerialCount) {
    LogError("An object of type %d was not made: no network serial is left\n", int(type));
    return false;
  }
  m_HoldsSerial = 1;
  const u8 peer = context.session ? context.session->GetLocalPeerIndex() : 0;
  NetObjectRecord head;
  head.m_Header.Set(size, 0, type);
  head.m_NetId = MakeNetObjectId(serial, peer);
  // Just the common head is written; the object's own fields behind it keep the values they had.
  std::memcpy(m_Record, &head, sizeof head);
  return true;
}

bool RecordLink::StartCopy(const ObjectContext& context, void* record, u32 size, u8 type, const u8* data,
                           u32 dataSize) {
  m_Context = context;
  m_Record = static_cast<u8*>(record);
  m_Size = size;
  m_Type = type;
  m_Owner = 0;
  if (!IsClassRecord(data, dataSize, size, type)) {
    RecordLog(context.game).Error("A record of %u bytes for an object of type %d was refused\n", dataSize, int(type));
    return false;
  }
  std::memcpy(m_Record, data, size);
  // Byte 3 of the head is the sequence number, against which Accept measures the next record.
  m_LastSequence = m_Record[3];
  return true;
}

void RecordLink::StartSilent(const ObjectContext& context, void* record, u32 size) {
  m_Context = context;
  m_Record = static_cast<u8*>(record);
  m_Size = size;
  m_Owner = 0;
}

bool RecordLink::Register(GameObjNode* self, i32 updatePriority, i32 renderPriority) {
  if (!m_Context.game) return false;
  m_Registered = m_Context.game->RegisterObject(self, updatePriority, renderPriority) == 0 ? 1 : 0;
  return m_Registered != 0;
}

void RecordLink::Release(GameObjNode* self) {
  if (!m_Context.game) return;
  if (m_Registered) m_Context.game->UnregisterObject(self);
  m_Registered = 0;
  // The serial is read back out of the record, so the id bytes must still be intact here. Clearing
  // the flags makes a second call do nothing.
  if (m_HoldsSerial) m_Context.game->FreeNetSerial(u16(NetObjectSerial(NetId())));
  m_HoldsSerial = 0;
}

u32 RecordLink::NetId() const {
  u32 id = 0;
  if (m_Record) std::memcpy(&id, m_Record + 4, 4);
  return id;
}

bool RecordLink::Accept(const u8* data, u32 size) {
  if (m_Owner || !m_Record) return false;
  if (!IsClassRecord(data, size, m_Size, m_Type)) {
    RecordLog(m_Context.game).Error("A record of %u bytes for object 0x%x was refused\n", size, NetId());
    return false;
  }
  u32 id = 0;
  std::memcpy(&id, data + 4, 4);
  // A record for another id is dropped before the sequence is touched, so it cannot make this
  // object's next record look stale.
  if (id != NetId()) return false;
  const u8 cur = data[3];
  if (!IsNewerSequence(m_LastSequence, cur)) {
    RecordLog(m_Context.game)
        .Error("Out of order network message!  last = %d cur = %d\n", int(m_LastSequence), int(cur));
    return false;
  }
  m_LastSequence = cur;
  return true;
}

void RecordLink::Send() {
  if (m_Context.session && m_Record) m_Context.session->SendMsg(m_Record, m_Size);
}

bool RecordLink::SendIfDue(GameObjNode* self, u32 interval) {
  if (!self->ShouldSendUpdate(interval)) return false;
  Send();
  return true;
}

// ---- the map's render entry ----

void MapEntry::Remove(MapNode* map) {
  if (!map) return;
  bool listed = false;
  // Membership is tested by address, so an entry that is not in this map's list leaves the list
  // untouched.
  for (const MapPieceEntry* e = map->GetPieceList(); e && !listed; e = e->next) listed = e == &m_Entry;
  if (!listed) return;
  // The list is relinked without this entry.
  MapPieceEntry* rest = map->GetPieceList();
  map->ClearPieceList();
  while (rest) {
    // The successor is saved first, because the link is cleared before the entry is inserted
    // again.
    MapPieceEntry* next = rest->next;
    if (rest != &m_Entry) {
      rest->next = nullptr;
      map->InsertRenderPiece(rest);
    }
    rest = next;
  }
  m_Entry.next = nullptr;
}

void MapEntry::Put(MapNode* map, GameObjNode* owner, i32 column, i32 row, f32 depth) {
  if (!map) return;
  // Inserting an entry that is still linked would overwrite its next pointer and lose the entries
  // behind it.
  Remove(map);
  m_Entry.next = nullptr;
  m_Entry.column = column;
  m_Entry.row = row;
  m_Entry.depth = depth;
  m_Entry.thisPiece = owner;
  map->InsertRenderPiece(&m_Entry);
}

// ---- players ----

bool NextHittablePlayer(const ObjectContext& context, u32* cursor, LivePlayerNode** out) {
  if (!context.game) return false;
  GameObjNode* object = nullptr;
  // The cursor carries the place in the registry between calls, so a caller starts it at 0 and
  // passes the same variable until the answer is false.
  while (context.game->NextObject(cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (player && player->CanBeHit()) {
      *out = player;
      return true;
    }
  }
  return false;
}

u32 ShotCells(const MapNode* map, const f32* frames, u32 count, f32 x, f32 y, f32 vx, f32 vy, f32 drop,
              PathAvoidCell* out, u32 room) {
  if (!map || !out) return 0;
  const i32 width = i32(map->GetWidth()), height = i32(map->GetHeight());
  u32 written = 0;
  for (u32 i = 0; i < count && written < room; ++i) {
    const f32 t = frames[i];
    // With x = 10.5, vx = 0.1 and frames 1, 6, 11, 16, the positions 10.6, 11.1, 11.6, 12.1 give
    // columns 10, 11, 11, 12; the repeated 11 is skipped if the row is the same too.
    const i32 column = i32(x + vx * t), row = i32(y + vy * t + drop * t);
    // Leaving the inner map ends the walk, even if a later frame would come back inside. A map 20
    // wide allows columns 1 to 18.
    if (column < 1 || column > width - 2 || row < 1 || row > height - 2) break;
    bool seen = false;
    for (u32 j = 0; j < written && !seen; ++j) seen = out[j].column == column && out[j].row == row;
    if (seen) continue;
    out[written].column = u16(column);
    out[written].row = u16(row);
    out[written].mark = kShotCellFlags;
    out[written].weight = 0;
    ++written;
  }
  return written;
}

bool IsSolidBlockId(u8 block) { return BlockInfoOrEmpty(block).solid != 0; }

// ---- effects ----
// Each effect is made as its node and told to the watcher (tests listen there).

namespace {
void Tell(Effect effect, f32 x, f32 y) {
  // The watcher is null unless someone sets it, and it is told whether or not a node was made.
  if (g_EffectWatcher) g_EffectWatcher(effect, x, y);
}
}  // namespace

void ShowBulletTrail(const ObjectContext& context, f32 x, f32 y) {
  MakeEffect<BulletTrailNode>(MemTag::Default, context, x, y);
  Tell(Effect::BulletTrail, x, y);
}
void ShowMissileTrail(const ObjectContext& context, f32 x, f32 y, f32 dirX, f32 dirY) {
  MakeEffect<MissileTrailNode>(MemTag::Default, context, x, y, dirX, dirY);
  Tell(Effect::MissileTrail, x, y);
}
void ShowJetThruster(const ObjectContext& context, f32 x, f32 y) {
  MakeEffect<JetThrusterNode>(MemTag::JetLaunchNode, context, x, y);
  Tell(Effect::JetThruster, x, y);
}
void ShowTarTrail(const ObjectContext& context, f32 x, f32 y) {
  MakeEffect<TarTrailNode>(MemTag::Default, context, x, y);
  Tell(Effect::TarTrail, x, y);
}

}  // namespace mechanism
