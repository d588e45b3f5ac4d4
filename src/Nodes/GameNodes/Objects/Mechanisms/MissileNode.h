// The homing missile (type 13) of missile robots: it flies at 0.07 cells a frame, bends its course
// toward the nearest reachable player every few frames, stops at the first wall or the first object
// that takes EV_MISSILE_HIT, and can be shot down by thrown weapons. Copies follow the owner's
// positions one record behind and replay its hit once.
#pragma once
#include "Core/Math.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class MissilePiece;

struct MissileRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  i16 m_DirY = 0;  // dirY * 32767, truncated toward zero
  i16 m_DirX = 0;
  u32 m_HitId = mechanism::kNoId;
  u8 m_Flags = 0;
  u8 m_Unused[3] = {};
};
static_assert(sizeof(MissileRecord) == 24);

class MissileNode : public GameObjNode {
 public:
  static constexpr u8 kInWater = 0x01;
  static constexpr u8 kStopped = 0x02;
  static constexpr f32 kSpeed = 0.07f;
  static constexpr f32 kOwnerLife = 80, kCopyLife = 100;
  static constexpr f32 kAimFrames = 10;
  static constexpr i32 kSoundExplode = 147;

  MissileNode(const ObjectContext& context, f32 x, f32 y, bool faceLeft);
  MissileNode(const ObjectContext& context, const u8* record, u32 size);
  ~MissileNode() override;
  MissileNode(const MissileNode&) = delete;
  MissileNode& operator=(const MissileNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kMissileNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.3 by y +- 0.3; a flying projectile (class 8) until it stops.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const MissileRecord& Record() const { return m_Record; }
  bool IsStopped() const { return (m_Record.m_Flags & kStopped) != 0; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetDirection(f32* x, f32* y) const {
    *x = m_Dir.x;
    *y = m_Dir.y;
  }
  f32 Speed() const { return m_Speed; }
  f32 Life() const { return m_Life; }

  // The homing rule of one owner frame.
  void Steer(f32 dt);
  // One owner step of the flight; true when it hit.
  bool Move(f32 dt);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);
  u32 CellsOnPath(PathAvoidCell* out, u32 room);

 private:
  void ShowStop();

  mechanism::RecordLink m_Net;
  MissileRecord m_Record;
  MissilePiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  Vector4 m_Dir;
  f32 m_TurnX = 0, m_TurnY = 0;
  f32 m_AimTimer = 0;
  // Copies fly the class's speed along the direction of their records.
  f32 m_Speed = kSpeed;
  f32 m_Life = kOwnerLife;
  bool m_HitReplayed = false;
  u32 m_Trail = 5;
  Matrix m_Placement;
};
