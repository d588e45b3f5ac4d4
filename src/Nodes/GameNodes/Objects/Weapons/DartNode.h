// The thrown dart (type 22): fast and nearly flat, it stuns the first character it strikes tip first,
// sticks into walls of the right kinds (and falls out after 12 s or when the wall goes), and
// otherwise bounces off, falls and lies still. Its position is the tip; its clocks run in seconds.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class DartPiece;

class DartNode : public GameObjNode {
 public:
  // Record flags (byte 16).
  static constexpr u8 kSpent = 0x01;
  static constexpr u8 kStuck = 0x02;
  static constexpr u8 kFellOff = 0x04;
  static constexpr u8 kDeflected = 0x08;  // by an object
  static constexpr u8 kInWater = 0x10;
  static constexpr u8 kStruck = 0x20;       // a character; its id is the other id
  static constexpr u8 kTeleported = 0x40;   // since the last send
  static constexpr u8 kStruckLeft = 0x80;   // the strike came while moving toward smaller x
  // Byte 17.
  static constexpr u8 kFacingRight = 0x01;
  static constexpr u8 kSwallowed = 0x02;

  static constexpr f32 kLength = 0.55f;         // from the tip back along the facing
  static constexpr f32 kStuckSeconds = 12.0f;
  static constexpr f32 kCeilingSeconds = 3.0f;
  static constexpr f32 kOwnerRemoval = 0.3f;    // seconds after it is spent
  static constexpr f32 kCopyRemoval = 1.3f;     // seconds after the last record

  DartNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  DartNode(const ObjectContext& context, const u8* record, u32 size);
  ~DartNode() override;
  DartNode(const DartNode&) = delete;
  DartNode& operator=(const DartNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kDartNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // The stick behind the tip, 0.3 high; class 1 until it is spent.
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
  bool IsFacingRight() const { return (m_Net.Record().m_Extra[0] & kFacingRight) != 0; }
  f32 StuckTime() const { return m_StuckTime; }

  void Move(f32 dt);
  void HitObject(GameObjNode* object, u32 side);
  // A block stopped the horizontal step: stuck when it came tip first into a sticky block away from
  // the row's edges, else it falls off.
  void StickOrFall(bool movingLeft);
  void TakeTeleport();
  bool ForcePush(f32 cx, f32 cy);
  bool PredictHit(f32 qx, f32 qy, f32 reach, f32* outX, f32* outY, u32* side);

 private:
  void ShowStrikeReplay(const ProjectileRecord& record);
  f32 TailX() const { return IsFacingRight() ? m_X - kLength : m_X + kLength; }

  projectile::ProjectileLink m_Net;
  DartPiece* m_Piece = nullptr;
  f32 m_StuckTime = 0;
  f32 m_RemoveTimer = 0;
  f32 m_CeilingTime = 0;  // seconds stopped by a block above
  u8 m_OnSlideTile = 0;
  u32 m_ThrowerId = projectile::kNoId;
  i32 m_ThrowerTeam = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  f32 m_X = 0, m_Y = 0;  // the tip; y is the centre line
  f32 m_VX = 0, m_VY = 0;
  i32 m_TeleportCell = -1;
};
