// The thrown ice ball (type 19): a snowball lobbed in an arc that freezes the first player or
// character it strikes and crumbles. Its copies replay the freeze, which is how the victim's own
// machine learns of it.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class IceballPiece;

class IceballNode : public GameObjNode {
 public:
  static constexpr u8 kSpent = 0x01;
  static constexpr u8 kInWater = 0x02;
  static constexpr u8 kTeleported = 0x04;
  static constexpr u8 kFroze = 0x08;  // the victim's id is the record's other id
  static constexpr u8 kFacingRight = 0x10;
  static constexpr u8 kSwallowed = 0x20;

  // Frames (x k): it flies while the timer is 60 or more and goes at 0; spending it does not reset
  // the timer.
  static constexpr f32 kThrowTimer = 160;
  static constexpr f32 kFlyFrom = 60;
  static constexpr f32 kCopyLife = 180;

  IceballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  IceballNode(const ObjectContext& context, const u8* record, u32 size);
  ~IceballNode() override;
  IceballNode(const IceballNode&) = delete;
  IceballNode& operator=(const IceballNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kIceballNodeType; }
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
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  f32 Timer() const { return m_Timer; }

  void Move(f32 dt);
  void TakeTeleport();
  // True when the flight step must end at once.
  bool HitObject(GameObjNode* object, u32 side);
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void ShowFreezeReplay(const ProjectileRecord& record);

  projectile::ProjectileLink m_Net;
  IceballPiece* m_Piece = nullptr;
  f32 m_Timer = 0;
  f32 m_X = 0, m_Y = 0;  // bottom centre
  f32 m_VX = 0, m_VY = 0;
  u32 m_ThrowerId = projectile::kNoId;
  i32 m_ThrowerTeam = -1;
  i32 m_TeleportCell = -1;
};
