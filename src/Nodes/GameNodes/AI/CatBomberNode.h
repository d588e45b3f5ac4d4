// The cat bomber (type 36): a cat in a flying saucer that floats along flood paths to a point beside
// and above the nearest player (or to random cells), opens a hatch over a player diagonally below it
// and drops a force ball, and is knocked down by players' melee moves; damage makes it faster,
// quicker to reload and smokier, and at 15 it explodes. The owner decides, moves and drops and sends
// a 16-byte record; copies follow it and replay the looks.
#pragma once
#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/Map/MapNode.h"

class CatUFOPiece;

// Little-endian on the wire.
struct CatBomberRecord {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u8 m_Flags = 0;  // bits 0-3 the state, bit 5 left hatch open, bit 6 right hatch open
  u8 m_Damage = 0;
  u8 m_Zero[2] = {};
};
static_assert(sizeof(CatBomberRecord) == 16);

class CatBomberNode : public GameObjNode {
 public:
  enum State : u32 {
    kChoose = 0,
    kWander = 1,
    kFly = 2,
    kKnocked = 3,
    kStunned = 4,
    kExploding = 5,
    kExploded = 6,
  };
  static constexpr u8 kStateMask = 0x0F, kLeftHatch = 0x20, kRightHatch = 0x40;
  static constexpr f32 kRadius = (0.65f + 0.75f) / 1.5f;
  static constexpr u32 kCategory = 11;
  static constexpr u32 kMaxDamage = 15;
  static constexpr u32 kHitCooldown = 16;
  static constexpr u32 kRemovalFrames = 120;
  static constexpr u32 kPathCapacity = 200, kPathKept = 12;
  static constexpr i32 kSoundHatch = 93;

  CatBomberNode(const ObjectContext& context, f32 x, f32 y);
  CatBomberNode(const ObjectContext& context, const u8* record, u32 size);
  ~CatBomberNode() override;
  CatBomberNode(const CatBomberNode&) = delete;
  CatBomberNode& operator=(const CatBomberNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kCatBomberNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.65, y +- 0.75; class 11, none while exploding.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;
  // The round shape a body falling on it meets: the radius and the centre (map units); the class, 0
  // while exploding.
  u32 GetCollisionCircle(f32* r, f32* x, f32* y) const;

  // Owner: damage while below 15 and no hit is cooling down; 15 explodes it.
  void AddDamage(u32 n);
  // Opens the hatch over a player diagonally below it.
  void WatchPlayers();

  bool IsRegistered() const { return m_Link.IsRegistered(); }
  bool IsOwner() const { return m_Link.IsOwner(); }
  const CatBomberRecord& Record() const { return m_Record; }
  u32 GetState() const { return m_Record.m_Flags & kStateMask; }
  u32 Damage() const { return m_Record.m_Damage; }
  bool IsHatchOpen(bool right) const { return (m_Record.m_Flags & (right ? kRightHatch : kLeftHatch)) != 0; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  f32 TopSpeed() const { return m_TopSpeed; }
  f32 Acceleration() const { return m_Acceleration; }
  u32 ReloadInterval() const { return m_ReloadInterval; }
  u32 DropCooldown() const { return m_DropCooldown; }
  u32 FlightSmokeCountdown() const { return m_FlightSmoke; }
  u32 Target() const { return m_Target; }
  bool IsRecovering() const { return m_Recovering != 0; }
  bool IsWandering() const { return m_Wandering != 0; }

  // Test and level hooks.
  void SetState(u32 state) { m_Record.m_Flags = u8((m_Record.m_Flags & ~kStateMask) | (state & kStateMask)); }
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetDamage(u32 damage) {
    m_Record.m_Damage = u8(damage);
    ApplyDamageLevel();
  }

 private:
  void ApplyDamageLevel();
  // The target's goal cell and a flood to it; true when a goal cell was found (the record then
  // counts as changed, whether or not the flood reached it).
  bool Choose();
  void Wander();
  bool StartPath(i32 column, i32 row);
  void FollowPath(f32 dt);
  void KnockStep(f32 dt);
  void MoveVertical(f32 dy, u32 flags, bool objects);
  bool MoveHorizontal(f32 dx, u32 flags, bool objects);
  void DropBomb(bool right);
  void SmokePuff();
  void Recover();
  bool IsHitBy(GameObjNode* attacker, u32* side) const;
  bool TargetAlive() const;

  creature::CreatureLink m_Link;
  CatBomberRecord m_Record;
  f32 m_X = 0, m_Y = 0;
  u32 m_LastSequence = 0;
  CatUFOPiece* m_Piece = nullptr;
  u32 m_RemovalCountdown = 0;
  PathNode m_Path[kPathCapacity] = {};
  u32 m_NodeCount = 0, m_CurrentNode = 0, m_FramesOnNode = 0;
  u8 m_Wandering = 0;
  f32 m_VX = 0, m_VY = 0;
  u32 m_Target = creature::kNoId;
  f32 m_StateTimer = 0;
  u8 m_Recovering = 0;
  u32 m_KnockSmoke = 0;
  u32 m_FlightSmoke = 0;
  u32 m_DamageAtKnock = 0;
  u32 m_HitCooldown = 0;
  f32 m_TopSpeed = 0, m_Acceleration = 0;
  u32 m_ReloadInterval = 0;
  u32 m_DropCooldown = 0;
  u32 m_KnockSide = 0;  // 0 knocked toward larger x
};
