// The network side of a level object whose state record is a fixed structure of its own: the serial
// and id of the owner's object, the checks of a received record (head, length, type, kind and the
// sequence rule), registration with the game and the paced send. Record types start with the
// NetMsgHeader and the NetObjectId.
#pragma once
#include <cstring>
#include <type_traits>

#include "Core/Log.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/NetRecords.h"
#include "Nodes/GameNodes/SessionNode.h"

// Takes an object's render entry out of the map's list of pieces for this frame, for an object that
// goes between its step and the map's drawing: the map must not reach a deleted entry.
inline void UnlistMapEntry(const ObjectContext& context, MapPieceEntry* entry) {
  MapNode* map = context.map;
  if (!map || !entry || !context.game || context.game->GetMap() != map) return;
  bool listed = false;
  for (const MapPieceEntry* e = map->GetPieceList(); e && !listed; e = e->next) listed = e == entry;
  if (!listed) return;
  MapPieceEntry* rest = map->GetPieceList();
  map->ClearPieceList();
  while (rest) {
    MapPieceEntry* next = rest->next;
    if (rest != entry) {
      rest->next = nullptr;
      map->InsertRenderPiece(rest);
    }
    rest = next;
  }
}

template <class Record>
class ObjectLink {
  static_assert(std::is_trivially_copyable_v<Record>);

 public:
  static constexpr u32 kSize = sizeof(Record);

  // The owner's record: a new serial with this machine's peer index. False when the game has no
  // serial left; the object then stays unregistered and is not kept.
  bool StartOwner(const ObjectContext& context, u8 type) {
    m_Context = context;
    m_IsLocal = 1;
    if (!context.game) return false;
    const u16 serial = context.game->AllocNetSerial();
    if (serial >= kNetSerialCount) {
      LogError("An object of type %d was not made: no network serial is left\n", int(type));
      return false;
    }
    m_HoldsSerial = 1;
    const u8 peer = context.session ? context.session->GetLocalPeerIndex() : 0;
    m_Record.m_Header.Set(kSize, 0, type);
    m_Record.m_NetId = MakeNetObjectId(serial, peer);
    return true;
  }
  // A copy's record, taken whole from the first record of its id; false (nothing taken) when the
  // record is short or not of the class.
  bool StartCopy(const ObjectContext& context, u8 type, const u8* data, u32 size) {
    m_Context = context;
    m_IsLocal = 0;
    if (!IsClassRecord(data, size, type)) {
      RecordLog(context.game).Error("A record of %u bytes for an object of type %d was refused\n", size, int(type));
      return false;
    }
    std::memcpy(&m_Record, data, kSize);
    m_LastSequence = m_Record.m_Header.m_Sequence;
    return true;
  }
  static bool IsClassRecord(const u8* data, u32 size, u8 type) {
    NetMsgHeader head;
    if (!data || size < kSize || !ReadNetMsgHeader(data, size, &head)) return false;
    return head.Length() >= kSize && head.Kind() == 0 && head.m_Type == type;
  }
  bool Register(GameObjNode* self, i32 updatePriority = 2, i32 renderPriority = 1) {
    if (!m_Context.game) return false;
    m_Registered = m_Context.game->RegisterObject(self, updatePriority, renderPriority) == 0 ? 1 : 0;
    return m_Registered != 0;
  }
  // The destructor's part: out of the registry and, on the owner, the serial back to the game.
  void Release(GameObjNode* self) {
    if (!m_Context.game) return;
    if (m_Registered) m_Context.game->UnregisterObject(self);
    m_Registered = 0;
    if (m_HoldsSerial) m_Context.game->FreeNetSerial(u16(NetObjectSerial(m_Record.m_NetId)));
    m_HoldsSerial = 0;
  }
  // A received record for the copy, checked like the first and against the sequence rule (a stale
  // one is logged and dropped). True with the record in *out; the held record is not replaced.
  bool TakeRecord(const u8* data, u32 size, Record* out) {
    if (!IsClassRecord(data, size, m_Record.m_Header.m_Type)) {
      RecordLog(m_Context.game).Error("A record of %u bytes for object 0x%x was refused\n", size, m_Record.m_NetId);
      return false;
    }
    Record record;
    std::memcpy(&record, data, kSize);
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
  // Sends the record when the object's pacing allows; true when it went out.
  bool SendIfDue(GameObjNode* self, u32 interval = 2) {
    if (!self->ShouldSendUpdate(interval)) return false;
    SendNow();
    return true;
  }
  void SendNow() {
    if (m_Context.session) m_Context.session->SendMsg(reinterpret_cast<u8*>(&m_Record), kSize);
  }

  bool IsOwner() const { return m_IsLocal != 0; }
  bool IsRegistered() const { return m_Registered != 0; }
  const ObjectContext& Context() const { return m_Context; }
  Record& Rec() { return m_Record; }
  const Record& Rec() const { return m_Record; }
  u32 NetId() const { return m_Record.m_NetId; }
  u32 LastSequence() const { return m_LastSequence; }

 private:
  ObjectContext m_Context;
  Record m_Record{};
  u8 m_IsLocal = 0;
  u8 m_Registered = 0;
  u8 m_HoldsSerial = 0;
  u32 m_LastSequence = 0;
};
