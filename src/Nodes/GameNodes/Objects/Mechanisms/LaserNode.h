// The laser (type 11): an emitter block that, after a random wait, fires a beam made of map blocks.
// The beam claims one free cell further each frame until a block or an object that stops it, and
// each beam cell runs through warming, flash, full beam and fading kinds over 102 frames by its age.
// A downward beam switches the laser switch blocks it meets. The laser runs only on the machine that
// builds the level's objects and sends no record: the beam reaches other machines as block changes
// and the spark where it stops as a hit marker (LaserHitNode).
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class LaserHitPiece;
class LivePlayerNode;

class LaserNode : public GameObjNode {
 public:
  enum State : u32 { kWaiting = 0, kFiring = 1, kCooling = 2 };
  static constexpr u32 kBeamFrames = 102;
  static constexpr f32 kCoolFrames = 2.0f;
  static constexpr i32 kSoundZap = 139;

  // The block kind of a beam cell of the direction (1 up, 2 down, 4 left, 8 right) at its age in
  // frames; 0 past the table or for another direction.
  static u8 BeamKind(u32 direction, i32 age);

  LaserNode(const ObjectContext& context, f32 x, f32 y);
  ~LaserNode() override;
  LaserNode(const LaserNode&) = delete;
  LaserNode& operator=(const LaserNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kLaserNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // The emitter cell; class 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // The direction of the emitter block's kind: 1 up, 2 down, 4 left, 8 right.
  void SetDirection(u32 direction) { m_Direction = direction; }
  // The point where the beam stops while it fires; otherwise (0, 0) and false.
  bool GetHitPoint(f32* x, f32* y) const;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  u32 Direction() const { return m_Direction; }
  u32 State() const { return m_State; }
  f32 Wait() const { return m_Wait; }
  f32 Timer() const { return m_Timer; }
  u32 Length() const { return m_Length; }

  // One frame of the beam: growth, switches, the hit marker and the cells' kinds by their age. True
  // while any beam cell is still within its 102 frames.
  bool BeamStep(f32 dt);
  // Whether an object stops the beam in the cell; f is where a sideways beam enters it (0 unless a
  // rule sets it).
  bool IsBlocked(i32 column, i32 row, f32* f) const;

 private:
  // The objects that can stop the beam, in the game's order, gathered once a step: a step asks of
  // every cell of the beam, and nothing moves within it. Not complete when more were found than fit;
  // the cells then ask the game's list again.
  struct Blockers {
    static constexpr u32 kCapacity = 64;
    GameObjNode* objects[kCapacity];
    LivePlayerNode* players[kCapacity];  // the object as a player, for the players among them
    u8 types[kCapacity];
    u32 count = 0;
    bool complete = false;
  };
  void GatherBlockers(Blockers* out) const;
  bool IsBlockedAmong(const Blockers& blockers, i32 column, i32 row, f32* f) const;
  // Whether this object (of this type; a player given as one too) stops the beam in the cell.
  bool StopsBeam(GameObjNode* object, LivePlayerNode* player, u8 type, i32 column, i32 row, f32* f) const;
  void CellAt(u32 distance, i32* column, i32* row) const;
  void SetHitPoint(i32 column, i32 row, f32 f);

  mechanism::RecordLink m_Net;
  NetObjectRecord m_Record;
  u8 m_Column = 0, m_Row = 0;
  u32 m_Direction = 8;
  u32 m_State = kWaiting;
  f32 m_Wait = 0, m_Timer = 0, m_Reach = 0;
  u32 m_Length = 0;
  bool m_MarkerSpawned = false;
  f32 m_HitX = 0, m_HitY = 0;
};

struct LaserHitRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  f32 m_X = 0;
  f32 m_Y = 0;
  u32 m_Direction = 0;
  u8 m_Done = 0;
  u8 m_Unused[3] = {};
};
static_assert(sizeof(LaserHitRecord) == 24);

// The laser hit marker (type 39): the spark drawn where a laser's beam stops. It follows its laser's
// hit point and goes when the laser stops firing, disappears, or after 100 frames.
class LaserHitNode : public GameObjNode {
 public:
  static constexpr u32 kLifeFrames = 100;

  LaserHitNode(const ObjectContext& context, f32 x, f32 y, u32 direction, u32 laserId);
  LaserHitNode(const ObjectContext& context, const u8* record, u32 size);
  ~LaserHitNode() override;
  LaserHitNode(const LaserHitNode&) = delete;
  LaserHitNode& operator=(const LaserHitNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kLaserHitNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // Class 0: nothing sweeps against it.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const LaserHitRecord& Record() const { return m_Record; }

 private:
  mechanism::RecordLink m_Net;
  LaserHitRecord m_Record;
  LaserHitPiece* m_Piece = nullptr;
  u32 m_LaserId = mechanism::kNoId;
  u32 m_Counter = 0;
};
