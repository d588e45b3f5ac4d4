// The bullet (type 12) of turrets and of the map's own firing in an editor test: a small shot that
// flies almost level, rising a little and then dropping, stops at the first wall or the first object
// that takes EV_BULLET_HIT, shows its explosion (or a splash) and removes itself 80 frames later.
// Copies follow the owner's positions one record behind and replay its hit once.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class BulletPiece;

struct BulletRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_HitId = mechanism::kNoId;
  u8 m_Flags = 0;
  u8 m_Unused[3] = {};
};
static_assert(sizeof(BulletRecord) == 20);

class BulletNode : public GameObjNode {
 public:
  static constexpr u8 kInWater = 0x01;
  static constexpr u8 kStopped = 0x02;
  static constexpr u32 kOwnerLife = 80, kCopyLife = 100, kTrailStart = 15;
  static constexpr f32 kGravity = 0.01f;
  static constexpr i32 kSoundExplode = 147;
  static constexpr u32 kMask = 19;  // solid bodies, platforms and the boss

  explicit BulletNode(const ObjectContext& context);
  BulletNode(const ObjectContext& context, const u8* record, u32 size);
  ~BulletNode() override;
  BulletNode(const BulletNode&) = delete;
  BulletNode& operator=(const BulletNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kBulletNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.2 by y +- 0.1; class 0, so no sweep meets a bullet.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void SetPosition(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetVelocity(f32 dx, f32 dy, f32 speed) {
    m_DX = dx;
    m_DY = dy;
    m_Speed = speed;
  }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const BulletRecord& Record() const { return m_Record; }
  bool IsStopped() const { return (m_Record.m_Flags & kStopped) != 0; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* dx, f32* dy, f32* speed) const {
    *dx = m_DX;
    *dy = m_DY;
    *speed = m_Speed;
  }
  u32 Life() const { return m_Life; }

  // One owner step of the flight; true when it hit (a wall or an object that took the hit).
  bool Move(f32 k);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);
  u32 CellsOnPath(PathAvoidCell* out, u32 room);

 private:
  void ShowStop();

  mechanism::RecordLink m_Net;
  BulletRecord m_Record;
  BulletPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  f32 m_DX = 0, m_DY = 0;
  // Copies take it as 1: their dx and dy are the displacement of one frame between records.
  f32 m_Speed = 1.0f;
  u32 m_Life = kOwnerLife;
  u32 m_Trail = kTrailStart;
  bool m_HitReplayed = false;
};
