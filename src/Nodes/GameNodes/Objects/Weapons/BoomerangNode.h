// The thrown boomerang (type 16): out along the thrower's facing on a fixed timetable and back to be
// caught; it stuns the characters it meets, deflects other weapons, bounces, teleports, hands its
// thrower the pickups it flies through, and drops when its time has run out.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class BoomerangPiece;

class BoomerangNode : public GameObjNode {
 public:
  // Record flags.
  static constexpr u8 kFinished = 0x01;  // landed or caught: spent
  static constexpr u8 kHitSomeone = 0x02;
  static constexpr u8 kInWater = 0x04;
  static constexpr u8 kTeleported = 0x08;  // since the last send
  static constexpr u8 kFacingRight = 0x10;
  static constexpr u8 kHitLeftward = 0x20;  // the last hit's side flags held 4
  static constexpr u8 kCaught = 0x40;       // by the thrower, or swallowed by a vacuum

  // Timer values: the flight's timetable is counted once per call.
  static constexpr f32 kThrowTimer = 400;
  static constexpr f32 kNoCatchFrom = 392;  // no catch while the timer is at or above
  static constexpr f32 kTimerFloor = 80;    // held at 79 below
  static constexpr f32 kLandedFrames = 16;
  static constexpr f32 kCopyLife = 30;

  // The thrower's throw: its id, the throw point and its facing.
  BoomerangNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  // A copy from the first record of its id (size bytes); a refused record makes no copy.
  BoomerangNode(const ObjectContext& context, const u8* record, u32 size);
  ~BoomerangNode() override;
  BoomerangNode(const BoomerangNode&) = delete;
  BoomerangNode& operator=(const BoomerangNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kBoomerangNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.3 .. x + 0.3, y - 0.4 .. y; class 8 (a flying projectile) until it is finished.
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
  bool IsDeflected() const { return m_Deflected != 0; }

  // The flight step of the owner.
  void Move(f32 dt);
  void HitObject(GameObjNode* object, u32 side);
  // The thrower's box, widened by 0.1 (not downward), meets the boomerang now or two frames ahead.
  bool ReachesThrower();
  void TakeTeleport();
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void Finish();
  void ShowHitReplay(const ProjectileRecord& record);

  projectile::ProjectileLink m_Net;
  BoomerangPiece* m_Piece = nullptr;
  f32 m_Timer = 0;
  u8 m_Deflected = 0;  // anything deflected or bounced it: the timetable no longer steers
  f32 m_X = 0, m_Y = 0;  // bottom centre of the box
  f32 m_VX = 0, m_VY = 0;
  u32 m_ThrowerId = projectile::kNoId;
  i32 m_ThrowerTeam = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  f32 m_Depth = projectile::kFlightDepth;
  i32 m_TeleportCell = -1;
  i32 m_FlightVoice = -1;
};
