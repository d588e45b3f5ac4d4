// The grenade (type 15): lobbed by a player or the PDA guy, dropped by the cat bomber. It bounces
// and explodes 220 frames after the throw, or sooner at rest, on a character that can be hit, on a
// struck object or when a weapon hits it; a vacuum held toward it sucks it in, water sinks it.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class GrenadePiece;

class GrenadeNode : public GameObjNode {
 public:
  static constexpr u8 kFacingRight = 0x01;
  static constexpr u8 kExploded = 0x02;  // also when sunk or sucked in: spent
  static constexpr u8 kInWater = 0x04;
  static constexpr u8 kBounced = 0x08;     // this frame
  static constexpr u8 kTeleported = 0x10;  // since the last send
  static constexpr u8 kSucked = 0x20;      // until the delayed explosion goes off
  static constexpr u8 kDropped = 0x40;     // by a bomber: drawn further back

  // Launch flags: 1 thrown upward, 4 toward smaller x, 8 toward larger x.
  static constexpr u32 kLaunchUp = 1, kLaunchLeft = 4, kLaunchRight = 8;

  // Frames (x k).
  static constexpr f32 kThrowTimer = 300;
  static constexpr f32 kExplodeAt = 80;  // at or below; also the countdown after exploding
  static constexpr f32 kCopyLife = 380;
  static constexpr f32 kSuckFrames = 26;

  GrenadeNode(const ObjectContext& context, i32 throwerTeam, u32 throwerId, f32 x, f32 y, u32 launchFlags,
              bool dropped);
  GrenadeNode(const ObjectContext& context, const u8* record, u32 size);
  ~GrenadeNode() override;
  GrenadeNode(const GrenadeNode&) = delete;
  GrenadeNode& operator=(const GrenadeNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kGrenadeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.2 .. x + 0.2, y - 0.4 .. y; class 8 until it has exploded.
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
  f32 SuckTimer() const { return m_SuckTimer; }

  void Move(f32 dt);
  // True when the step must end at once (the grenade waits where it is).
  bool HitObject(GameObjNode* object, u32 side);
  // The blast on every character by its own reach, and the explosion clip.
  void Explode();
  void TakeTeleport();
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void Detonate();
  void ShowNewExplosion();

  projectile::ProjectileLink m_Net;
  GrenadePiece* m_Piece = nullptr;
  f32 m_Timer = 0;
  f32 m_X = 0, m_Y = 0;  // bottom centre
  f32 m_VX = 0, m_VY = 0;
  f32 m_FanX = 0, m_FanY = 0;  // the last step's fan push, for the rest test
  u32 m_ThrowerId = projectile::kNoId;
  i32 m_ThrowerTeam = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  i32 m_TeleportCell = -1;
  f32 m_BounceClock = 1;  // seconds since the last bounce sound
  f32 m_SuckTimer = 0;
};
