// The thrown fireball (type 18): flies straight along its row at a fixed speed trailing flames and
// sets fire to the first player or character it meets; walls, water and other weapons put it out,
// and it fizzles out on its own after a short flight. It never teleports.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class FireballPiece;

class FireballNode : public GameObjNode {
 public:
  static constexpr u8 kSpent = 0x01;
  static constexpr u8 kFacingRight = 0x02;
  static constexpr u8 kImpact = 0x04;  // put out by a wall, an object or a weapon
  static constexpr u8 kBurned = 0x08;  // set someone on fire; the victim's id is the other id

  // Frames (x k): it flies while above 40, is held at 40 until its clip ends, then goes at 0.
  static constexpr f32 kThrowTimer = 100;
  static constexpr f32 kOutTimer = 40;
  static constexpr f32 kCopyLife = 120;

  FireballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  FireballNode(const ObjectContext& context, const u8* record, u32 size);
  ~FireballNode() override;
  FireballNode(const FireballNode&) = delete;
  FireballNode& operator=(const FireballNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kFireballNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.2 .. x + 0.2, y - 0.4 .. y; class 8 until it is spent.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const ProjectileRecord& Record() const { return m_Net.Record(); }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  f32 GetVelocityX() const { return m_VX; }
  f32 Timer() const { return m_Timer; }

  void Move(f32 dt);
  // True when the flight step must end at once.
  bool HitObject(GameObjNode* object, u32 side);
  // Only the horizontal speed is pushed: the fireball has no vertical one.
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void GoOut(bool withSound);
  u32 VictimDirection() const { return m_Net.Has(kFacingRight) ? projectile::kSideRight : projectile::kSideLeft; }
  void StepTrail();

  projectile::ProjectileLink m_Net;
  FireballPiece* m_Piece = nullptr;
  f32 m_Timer = 0;
  u32 m_TrailCounter = 0;  // frames since the last flame
  f32 m_X = 0, m_Y = 0;    // bottom centre
  f32 m_VX = 0;
  i32 m_ThrowerTeam = -1;
  u32 m_ThrowerId = projectile::kNoId;
};
