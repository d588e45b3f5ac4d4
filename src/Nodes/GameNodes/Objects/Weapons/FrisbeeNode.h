// The thrown disc (type 14), a bomb: the first thing it touches arms it, and about two seconds later
// it bursts in a blast; a character it strikes sideways in flight is clunked. Water sinks it without
// a burst and a vacuum held toward it swallows it; characters bat it away and weapons deflect it.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class FrisbeePiece;

class FrisbeeNode : public GameObjNode {
 public:
  static constexpr u8 kArmed = 0x01;
  static constexpr u8 kDone = 0x02;  // burst, sunk or swallowed: spent
  static constexpr u8 kInWater = 0x04;
  static constexpr u8 kTeleported = 0x08;  // since the last send
  static constexpr u8 kHitSomeone = 0x10;
  static constexpr u8 kHitLeftward = 0x20;
  static constexpr u8 kSwallowed = 0x40;

  // Frames (x k): the countdown runs only once armed; it bursts below 80 and goes at 0.
  static constexpr f32 kThrowTimer = 200;
  static constexpr f32 kBurstBelow = 80;
  static constexpr f32 kCopyLife = 220;

  // The thrower's throw. The team bit passed is not used: the frisbee reads the thrower's own.
  FrisbeeNode(const ObjectContext& context, u32 throwerTeamBit, u32 throwerId, f32 x, f32 y, bool facingRight);
  FrisbeeNode(const ObjectContext& context, const u8* record, u32 size);
  ~FrisbeeNode() override;
  FrisbeeNode(const FrisbeeNode&) = delete;
  FrisbeeNode& operator=(const FrisbeeNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kFrisbeeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.3 .. x + 0.3, y - 0.1 .. y + 0.1 (y is the centre); class 8 until it is done.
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

  // One flight step; true when it met a block or an object.
  bool Move(f32 dt);
  void HitObject(GameObjNode* object, u32 side);
  // The blast on every character by its own reach, and the explosion clip.
  void Burst();
  void TakeTeleport();
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void Arm();
  void ShowHitReplay(const ProjectileRecord& record);

  projectile::ProjectileLink m_Net;
  FrisbeePiece* m_Piece = nullptr;
  f32 m_Timer = 0;
  u8 m_OnSlippery = 0;  // a slippery block under it during this step
  u32 m_ThrowerId = projectile::kNoId;
  i32 m_ThrowerTeam = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  f32 m_X = 0, m_Y = 0;
  f32 m_VX = 0, m_VY = 0;
  f32 m_Push = 0;  // conveyors' and floaters' push for the next step
  i32 m_TeleportCell = -1;
};
