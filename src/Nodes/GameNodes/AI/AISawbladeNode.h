// The saw blade (type 41): runs back and forth along a track of blocks, standing on a floor track or
// hanging from a ceiling track. It waits when the track ends, turns at walls, objects and projectile
// hits, presses, flips and switches the track blocks it passes over, and cuts whatever it runs into
// (event 81). The owner moves it and sends a 16-byte record; copies follow the record and cut their
// own machine's players.
#pragma once
#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class AISawbladePiece;

// Little-endian on the wire.
struct SawbladeRecord {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u32 m_Flags = 0;
};
static_assert(sizeof(SawbladeRecord) == 16);

class AISawbladeNode : public GameObjNode {
 public:
  static constexpr u32 kMovingRight = 0x01;
  static constexpr u32 kMoving = 0x02;
  static constexpr u32 kFloorMounted = 0x04;  // clear: hanging
  static constexpr u32 kTurned = 0x08;        // turned since the last record
  static constexpr u32 kHitRemote = 0x10;     // cut a player of another machine since the last record

  static constexpr f32 kWaitFrames = 30;
  static constexpr u32 kQuietTurnFrames = 65;  // a turn this long after the last plays the long sound
  static constexpr f32 kSpeed = 0.06f;         // cells per 1/60 s
  static constexpr f32 kHalfWidth = 0.35f;
  static constexpr i32 kSoundTurn = 128, kSoundQuickTurn = 129;

  // A saw at a spawner cell: mount bit 0 set stands it on a floor track, clear hangs it.
  AISawbladeNode(const ObjectContext& context, i32 column, i32 row, u32 mount);
  AISawbladeNode(const ObjectContext& context, const u8* record, u32 size);
  ~AISawbladeNode() override;
  AISawbladeNode(const AISawbladeNode&) = delete;
  AISawbladeNode& operator=(const AISawbladeNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kAISawbladeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // Floor-mounted x +- 0.35, y - 0.7 .. y; hanging x +- 0.35, y - 0.95 .. y + 0.4; a solid body.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // The saw's own cell, then the next one or two it will run into (one while it waits), each closed
  // to the path search; the count written (at most max).
  u32 CellsOnPath(PathAvoidCell* out, u32 max);

  bool IsRegistered() const { return m_Link.IsRegistered(); }
  bool IsOwner() const { return m_Link.IsOwner(); }
  const SawbladeRecord& Record() const { return m_Record; }
  u32 Flags() const { return m_Record.m_Flags; }
  bool Has(u32 bits) const { return (m_Record.m_Flags & bits) != 0; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  f32 WaitTimer() const { return m_WaitTimer; }
  u32 FramesSinceTurn() const { return m_FramesSinceTurn; }

  // Whether the track lets it go on in that direction from where it is.
  bool CanMoveOn(bool right) const;

 private:
  void Step(f32 dt);
  void Turn();
  void TouchTrack();
  void CopyHitSweep();
  bool CanEnter(i32 column, i32 row) const;
  i32 TrackRow() const;
  void BoxRows(f32* top, f32* bottom) const;
  void Set(u32 bits) { m_Record.m_Flags |= bits; }
  void Clear(u32 bits) { m_Record.m_Flags &= ~bits; }

  creature::CreatureLink m_Link;
  SawbladeRecord m_Record;
  AISawbladePiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  f32 m_X = 0, m_Y = 0;
  u32 m_LastSequence = 0;
  f32 m_WaitTimer = kWaitFrames;
  u32 m_FramesSinceTurn = kQuietTurnFrames;
};
