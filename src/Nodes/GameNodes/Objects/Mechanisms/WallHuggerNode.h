// The wall hugger (type 43): the crawling bomb a player or a creature drops. It falls to the ground
// and crawls along the outline of the blocks (floors, up walls, along ceilings, down walls), turning
// each corner. A character other than its thrower within one cell, a strike, or 14 seconds of age
// make it inflate and then explode, blasting players and creatures around it. On sticky ground it
// leaves tar. Its speeds are steps per frame and its clocks count seconds.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class WallHuggerPiece;

struct WallHuggerRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_ThrowerId = mechanism::kNoId;
  u8 m_Flags = 0;  // bit 0 facing right, bit 1 leaving tar this frame, bits 3-7 the mode
  u8 m_Unused[3] = {};
};
static_assert(sizeof(WallHuggerRecord) == 20);

class WallHuggerNode : public GameObjNode {
 public:
  // Modes: 0 on a floor, 1 up a wall, 2 along a ceiling, 3 down a wall; + 4 warning, + 8 exploding.
  enum Mode : u32 { kFloor = 0, kUpWall = 1, kCeiling = 2, kDownWall = 3, kWarning = 4, kExploding = 8 };
  static constexpr u8 kFacingRight = 0x01, kTar = 0x02;
  static constexpr f32 kCrawl = 0.04f, kGrip = 0.03f, kMaxFall = 0.15f;
  static constexpr f32 kTurnTime = 1.0f / 6, kPressTime = 1.0f / 12;
  static constexpr f32 kFuse = 14.0f, kThrowerGrace = 1.0f;
  static constexpr u32 kCopyLinger = 20;
  static constexpr i32 kSoundDrop = 176, kSoundInflate = 182, kSoundExplode = 183;
  static constexpr i32 kWeapon = 11;

  WallHuggerNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  WallHuggerNode(const ObjectContext& context, const u8* record, u32 size);
  ~WallHuggerNode() override;
  WallHuggerNode(const WallHuggerNode&) = delete;
  WallHuggerNode& operator=(const WallHuggerNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kWallHuggerNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.45 by y - 0.95 to y; a solid body (class 1) until it explodes.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const WallHuggerRecord& Record() const { return m_Record; }
  u32 GetMode() const { return u32(m_Record.m_Flags >> 3); }
  bool IsFacingRight() const { return (m_Record.m_Flags & kFacingRight) != 0; }
  bool IsFalling() const { return m_Falling; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  u32 ThrowerId() const { return m_Record.m_ThrowerId; }
  i32 ThrowerTeam() const { return m_ThrowerTeam; }
  u32 Colour() const { return m_Colour; }
  f32 Age() const { return m_Age; }

  void StartWarning();

 private:
  void SetMode(u32 mode);
  void Turn() { m_Record.m_Flags ^= kFacingRight; }
  f32 Ahead() const { return IsFacingRight() ? kCrawl : -kCrawl; }
  bool Passable(f32 x, f32 y) const;
  void Move();
  void Fall();
  void Crawl();
  void Trigger();
  void Blast();
  bool ExplosionDone() const;
  void Tar();

  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  WallHuggerRecord m_Record;
  WallHuggerPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  f32 m_VX = 0, m_VY = kGrip;
  f32 m_ModeTimer = 0, m_Age = 0;
  bool m_Left = false, m_Right = false, m_Ceiling = false, m_Floor = false;
  bool m_Falling = true, m_BlastPending = true;
  i32 m_ThrowerTeam = -1;
  u32 m_Colour = projectile::kNoPlayerColour;
  u32 m_TarCountdown = 0;
  u32 m_Linger = 0;
  bool m_Drawn = false;
};
