// What the level mechanisms and their shots share: the link that owns a record of any size (serial,
// registration at the class's priorities, the checks of a received record, the send), the map's
// render entry that an object hands the map each frame and takes back when it goes, the players a
// mechanism looks at, and the small effects it shows (trail puffs, jet exhaust, tar).
#pragma once
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class LivePlayerNode;

namespace mechanism {

constexpr u32 kNoId = 0xFFFFFFFFu;
constexpr i32 kMapDrawn = 6;  // the render priority of objects the map draws

// A position's record value: v * 256 truncated toward zero (clamped to the i16 range).
i16 PackCoord(f32 v);
inline f32 UnpackCoord(i16 v) { return f32(v) / 256.0f; }

// The network side of one object whose record (size bytes, starting with the head and the id) lives
// inside the object: whether it is the owner's or a copy, and the sequence of the last record taken.
class RecordLink {
 public:
  // The owner's record: head (length size, kind 0, the type) and a new id from the game's serials
  // with this machine's peer index. False when no serial is left; the object is then not made.
  bool StartOwner(const ObjectContext& context, void* record, u32 size, u8 type);
  // A copy's record, taken whole from the first record of its id. False, and nothing taken, when the
  // data is shorter than the class record, its head says a shorter length, or its type or kind differ.
  bool StartCopy(const ObjectContext& context, void* record, u32 size, u8 type, const u8* data, u32 dataSize);
  // The state of a copy that takes no record (an object that never sends one).
  void StartSilent(const ObjectContext& context, void* record, u32 size);
  bool Register(GameObjNode* self, i32 updatePriority, i32 renderPriority);
  // Out of the registry and, on the owner, the serial back to the game.
  void Release(GameObjNode* self);

  // A received record checked like the first and against the sequence rule (a stale one is logged
  // and dropped); true when the caller is to apply it. The sequence is then taken; the caller reads
  // at least the class record's size from data.
  bool Accept(const u8* data, u32 size);

  void Send();
  // Sends when the object's pacing allows; true when it went out.
  bool SendIfDue(GameObjNode* self, u32 interval);

  bool IsOwner() const { return m_Owner != 0; }
  bool IsRegistered() const { return m_Registered != 0; }
  const ObjectContext& Context() const { return m_Context; }
  u32 NetId() const;
  u32 LastSequence() const { return m_LastSequence; }

 private:
  ObjectContext m_Context;
  u8* m_Record = nullptr;
  u32 m_Size = 0;
  u8 m_Type = 0;
  u8 m_Owner = 0;
  u8 m_Registered = 0;
  u8 m_HoldsSerial = 0;
  u32 m_LastSequence = 0;
};

// The entry an object drawn by the map refills and hands the map every frame.
class MapEntry {
 public:
  // Lists the entry at the cell and depth (taken out first when it is still listed from an earlier
  // frame that drew nothing).
  void Put(MapNode* map, GameObjNode* owner, i32 column, i32 row, f32 depth);
  // Takes the entry out of the map's list (the destructor's part).
  void Remove(MapNode* map);

 private:
  MapPieceEntry m_Entry;
};

// The players of the registry that can be hit, in registry order: false when there are no more.
bool NextHittablePlayer(const ObjectContext& context, u32* cursor, LivePlayerNode** out);

// The path planner's marks of the cells a shot will cross and of a floater's row.
constexpr u32 kShotCellFlags = kPathMarkClosedNear;
constexpr u32 kFloaterCellFlags = kPathMarkFloater;

// The cells a shot flying (vx, vy) per frame from (x, y) occupies at the frames of the table: each
// written once, the walk ending at the first cell outside the map's inner columns and rows or when
// room entries are written. Answers how many were written.
u32 ShotCells(const MapNode* map, const f32* frames, u32 count, f32 x, f32 y, f32 vx, f32 vy, f32 drop,
              PathAvoidCell* out, u32 room);

// Whether a block counts as solid ground.
bool IsSolidBlockId(u8 block);

// ---- effects ----
// The small effects of the mechanisms; a watcher, when set, hears each (tests follow them with it).
enum class Effect : u8 { BulletTrail, MissileTrail, JetThruster, TarTrail };
using EffectWatcher = void (*)(Effect effect, f32 x, f32 y);
extern EffectWatcher g_EffectWatcher;

// BulletTrailNode: a smoke puff behind a bullet.
void ShowBulletTrail(const ObjectContext& context, f32 x, f32 y);
// MissileTrailNode: a puff behind a missile, along its direction.
void ShowMissileTrail(const ObjectContext& context, f32 x, f32 y, f32 dirX, f32 dirY);
// JetThrusterNode (memory tag JetLaunchNode): a puff of a jet launcher's exhaust.
void ShowJetThruster(const ObjectContext& context, f32 x, f32 y);
// TarTrailNode: a drop of tar left on sticky ground.
void ShowTarTrail(const ObjectContext& context, f32 x, f32 y);

}  // namespace mechanism
