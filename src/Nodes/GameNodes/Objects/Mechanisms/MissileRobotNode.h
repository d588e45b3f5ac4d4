// The missile robot (type 10): a mechanism that walks back and forth on the ground, turns at walls
// and ledges, and when it finds a player it can reach plays a warning and launches a homing missile
// the way it faces. Two hit points stun it for a while (a missile or acid two, a melee hit one, a
// close blast two).
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class MissileRobotPiece;

struct MissileRobotRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u8 m_State = 0;  // bits 0-3 mode, bit 4 facing right, bit 5 missile launched in this firing
  u8 m_Unused[3] = {};
};
static_assert(sizeof(MissileRobotRecord) == 16);

class MissileRobotNode : public GameObjNode {
 public:
  enum Mode : u32 { kPatrol = 0, kWarning = 1, kFiring = 2, kStunned = 3 };
  static constexpr u8 kModeMask = 0x0F, kFacingRight = 0x10, kLaunched = 0x20;
  static constexpr f32 kPatrolFrames = 30, kWarningFrames = 40, kScanEvery = 20;
  static constexpr f32 kWalk = 0.04f, kSlowWalk = 0.02f, kFall = 0.07f;
  static constexpr i32 kSoundSmacked = 43, kSoundFire = 84, kSoundPowerUp = 94, kSoundPowerDown = 95;

  MissileRobotNode(const ObjectContext& context, f32 x, f32 y);
  MissileRobotNode(const ObjectContext& context, const u8* record, u32 size);
  ~MissileRobotNode() override;
  MissileRobotNode(const MissileRobotNode&) = delete;
  MissileRobotNode& operator=(const MissileRobotNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kMissileRobotNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.3 by y - 1.75 to y; class 1, so projectiles hit it.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // An explosion at (x, y): two hit points when it is within 2 cells of the robot's middle.
  void ApplyBlast(f32 x, f32 y);

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const MissileRobotRecord& Record() const { return m_Record; }
  u32 GetMode() const { return m_Record.m_State & kModeMask; }
  bool IsFacingRight() const { return (m_Record.m_State & kFacingRight) != 0; }
  u32 HitCount() const { return m_HitCount; }
  f32 PatrolTimer() const { return m_PatrolTimer; }
  f32 ScanTimer() const { return m_ScanTimer; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void SetFacing(bool right);

  // The owner's walk of one frame: the fall, then the step along the ground in patrol and warning.
  void Walk(f32 k);
  // Whether the ground goes on ahead; otherwise it asks to turn.
  bool LedgeAhead();
  // The search of a patrolling robot for a player it can reach; true when it found one.
  bool Scan(f32 k);

 private:
  void SetMode(u32 mode);
  void Stun();

  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  MissileRobotRecord m_Record;
  MissileRobotPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  f32 m_PatrolTimer = 0, m_ScanTimer = 0;
  bool m_TurnLeft = false, m_TurnRight = false;
  bool m_HitBehindLeft = false, m_HitBehindRight = false;
  bool m_OnGround = false, m_SlowGround = false;
  u32 m_HitCount = 0;
  bool m_PowerUpPending = false;
  bool m_Drawn = false;
};
