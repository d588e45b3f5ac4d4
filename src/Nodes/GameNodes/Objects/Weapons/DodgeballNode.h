// The thrown dodgeball (type 17): a slow, heavy ball lobbed along the thrower's facing that bounces
// off everything, stuns the first character it strikes while moving and then pops. It also pops
// after sixteen bounces, when a bounce leaves it almost still, in water, and when it meets another
// thrown weapon. Characters kick and bat it around; a thrower has at most one live ball.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class DodgeballPiece;

class DodgeballNode : public GameObjNode {
 public:
  static constexpr u8 kPopped = 0x01;  // spent
  static constexpr u8 kHitSomeone = 0x02;
  static constexpr u8 kInWater = 0x04;
  static constexpr u8 kTeleported = 0x08;  // since the last send
  static constexpr u8 kHitLeftward = 0x10;
  static constexpr u8 kSwallowed = 0x20;
  static constexpr u8 kBounced = 0x40;  // since the last send

  // Frames, counted once per call.
  static constexpr i32 kThrowCounter = 300;
  static constexpr i32 kPopCounter = 40;  // also the floor of the counter in flight
  static constexpr i32 kCopyLife = 340;
  static constexpr u32 kMaxBounces = 16;

  // The thrower's throw; an older live ball of the same thrower pops.
  DodgeballNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  DodgeballNode(const ObjectContext& context, const u8* record, u32 size);
  ~DodgeballNode() override;
  DodgeballNode(const DodgeballNode&) = delete;
  DodgeballNode& operator=(const DodgeballNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kDodgeballNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.2 .. x + 0.2, y - 0.6 .. y; class 1 (a solid body: moving players are stopped by it) until
  // it pops.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const ProjectileRecord& Record() const { return m_Net.Record(); }
  // The bottom centre of the ball.
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  // The thrower's team bit, -1 for a thrower that is no player (the players' dodgeball reaction
  // spares a team mate).
  i32 GetThrowerTeam() const { return m_ThrowerTeam; }
  u32 GetThrowerId() const { return m_ThrowerId; }
  u32 Bounces() const { return m_Bounces; }
  i32 Counter() const { return m_Counter; }

  void Move(f32 dt);
  void HitObject(GameObjNode* object, u32 side);
  // On the owner: pops the ball once.
  void Pop();
  void TakeTeleport();
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void NudgeLeft();
  void NudgeRight();
  void KnockAway(GameObjNode* striker, bool hard);
  void ShowHitReplay(const ProjectileRecord& record);

  projectile::ProjectileLink m_Net;
  DodgeballPiece* m_Piece = nullptr;
  i32 m_Counter = 0;
  u32 m_Bounces = 0;
  f32 m_X = 0, m_Y = 0;  // bottom centre
  f32 m_VX = 0, m_VY = 0;
  u32 m_ThrowerId = projectile::kNoId;
  i32 m_ThrowerTeam = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  i32 m_TeleportCell = -1;
};
