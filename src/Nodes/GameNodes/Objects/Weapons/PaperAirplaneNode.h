// The paper airplane (type 23), a remote bomb: it glides at a constant speed along a randomised
// height profile, crumples and dives when it hits something, lands and waits, and blows up what is
// near it once armed (its thrower arms all its planes at once; the PDA guy's arm themselves after
// 4 s) and its fuse clip has played. Its flight step is counted per call; its clocks run in seconds.
#pragma once
#include "Core/Math.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class PaperAirplanePiece;

class PaperAirplaneNode : public GameObjNode {
 public:
  static constexpr u8 kFacingRight = 0x01;
  static constexpr u8 kArmed = 0x02;  // the fuse runs
  static constexpr u8 kExploded = 0x04;
  static constexpr u8 kInWater = 0x08;
  static constexpr u8 kLanded = 0x10;
  static constexpr u8 kCrumpled = 0x20;
  static constexpr u8 kTeleported = 0x40;  // since the last send
  static constexpr u8 kSwallowed = 0x80;

  static constexpr u32 kProfilePoints = 16;
  static constexpr f32 kProfileRate = 1.6f;  // profile points per second
  static constexpr f32 kProfileEnd = 14.0f;
  static constexpr f32 kAutoArmSeconds = 4.0f;
  static constexpr f32 kRestartFuseBefore = 1.0f;  // a hit in the fuse's first second restarts it
  static constexpr f32 kOwnerRemoval = 0.3f;       // seconds after exploding, once the clip has ended
  static constexpr u32 kCopyRemovalFrames = 30;    // without a record, once the clip has ended

  // direction holds the direction bits: 4 launches toward smaller x, 8 toward larger x (the up bit
  // the callers add is not read).
  PaperAirplaneNode(const ObjectContext& context, i32 team, u32 throwerId, f32 x, f32 y, u8 direction, bool autoArm);
  PaperAirplaneNode(const ObjectContext& context, const u8* record, u32 size);
  ~PaperAirplaneNode() override;
  PaperAirplaneNode(const PaperAirplaneNode&) = delete;
  PaperAirplaneNode& operator=(const PaperAirplaneNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kPaperAirplaneNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.2 .. x + 0.2, y - 0.4 .. y; class 1 until it explodes.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const ProjectileRecord& Record() const { return m_Net.Record(); }
  // The thrower by whose id the plane is armed.
  u32 GetThrowerId() const { return m_Net.Record().m_OtherId; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  f32 ProfilePoint(u32 i) const { return i < kProfilePoints ? m_Profile[i] : 0; }
  f32 ProfileTime() const { return m_ProfileTime; }
  f32 ArmTime() const { return m_ArmTime; }
  const Matrix& DrawMatrix() const { return m_DrawMatrix; }

  // The owner's plane starts its fuse, unless it has exploded or sunk.
  void Arm();
  // The blast on every character near it, the explosion clip and its sounds.
  void Explode();
  void Move();
  void HitObject(GameObjNode* object, u32 side);
  void TakeTeleport();
  void TurnLeft();
  void TurnRight();
  void BatLeft();
  void BatRight();
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void Crumple();
  void RestartFuseEarly();
  // The height profile's Catmull-Rom curve at profile time t (1 <= t < 14).
  f32 ProfileAt(f32 t) const;
  bool FuseDone() const;
  bool ExplosionDone() const;

  projectile::ProjectileLink m_Net;
  PaperAirplanePiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;  // bottom centre
  f32 m_VX = 0, m_VY = 0;
  i32 m_Team = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  i32 m_TeleportCell = -1;
  f32 m_Age = 1.0f;  // seconds
  f32 m_ProfileTime = 1.0f;
  f32 m_Carry = 0;  // conveyors' and platforms' push for the next step
  f32 m_Profile[kProfilePoints] = {};
  f32 m_ProfileStep = 0;
  Matrix m_DrawMatrix;
  f32 m_ArmTime = 0;  // seconds since the fuse started; 1 once exploded
  u8 m_AutoArm = 0;
  f32 m_AutoArmTime = 0;
  f32 m_ExplodeTime = 0;
};
