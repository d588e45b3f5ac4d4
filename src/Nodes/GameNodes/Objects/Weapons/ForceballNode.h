// The thrown force ball (type 20): it flies for about a second and bursts into a force field that
// shoves every player, creature and flying projectile near it. Thrown by hand it drifts upward;
// dropped from the cat bomber's saucer it falls. A vacuum held toward it swallows it.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class ForceballPiece;

class ForceballNode : public GameObjNode {
 public:
  static constexpr u8 kSpent = 0x01;    // burst or swallowed
  static constexpr u8 kBurstOwn = 0x02;  // burst by its timer, its slowness or on a player
  static constexpr u8 kTeleported = 0x04;
  static constexpr u8 kSwallowed = 0x08;
  static constexpr u8 kByHand = 0x10;

  // Frames (x k): it bursts at 40 or less (59 steps of flight) and goes 40 frames after its burst.
  static constexpr f32 kThrowTimer = 100;
  static constexpr f32 kBurstAt = 40;
  static constexpr f32 kCopyLife = 140;

  ForceballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight, bool thrownByHand);
  ForceballNode(const ObjectContext& context, const u8* record, u32 size);
  ~ForceballNode() override;
  ForceballNode(const ForceballNode&) = delete;
  ForceballNode& operator=(const ForceballNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kForceballNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.25 .. x + 0.25, y - 0.5 .. y; class 8 until it is spent.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const ProjectileRecord& Record() const { return m_Net.Record(); }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  f32 Timer() const { return m_Timer; }
  u32 GetThrowerId() const { return m_Net.Record().m_OtherId; }

  void Move(f32 dt);
  void TakeTeleport();
  // True when the flight step must end at once.
  bool HitObject(GameObjNode* object, u32 side);
  // The burst's field on every player, character, creature and projectile by its own reach.
  void ApplyField();
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  // Spent with the field and its sound; ownBurst says whether bit 1 is set.
  void Burst(bool ownBurst);

  projectile::ProjectileLink m_Net;
  ForceballPiece* m_Piece = nullptr;
  f32 m_Timer = 0;
  f32 m_X = 0, m_Y = 0;  // bottom centre
  f32 m_VX = 0, m_VY = 0;
  u32 m_Colour = projectile::kNoPlayerColour;
  i32 m_ThrowerTeam = -1;
  i32 m_TeleportCell = -1;
};
