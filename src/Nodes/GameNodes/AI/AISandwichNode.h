// The toast (type 6) and its toaster. While the cell above the toaster is free and a human player
// can be reached from it, the toaster pops and a toast jumps out; the toast takes one side of the
// nearest reachable player, walks there, turns to face him and attacks, and two toasts holding both
// sides of one player smash together. It walks, jumps and climbs there with its path follower, which
// keeps it off the cells moving hazards will cross and out of cells where it got stuck. A toast that
// dies goes back into its toaster, which pops a new one later. The owner runs it and sends a 16-byte
// record; copies follow it.
#pragma once
#include "Nodes/GameNodes/AI/CreatureCommon.h"
#include "Nodes/GameNodes/AI/PathFollower.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/ObjectNode.h"

class AISandwichPiece;
class ToasterPiece;

// Little-endian on the wire.
struct SandwichRecord {
  NetObjectRecord m_Head;
  i16 m_X = 0;  // x * 256
  i16 m_Y = 0;
  u8 m_ToasterColumn = 0;
  u8 m_ToasterRow = 0;
  u8 m_Flags = 0;
  u8 m_State = 0;
};
static_assert(sizeof(SandwichRecord) == 16);

// Draws the toaster at its cell through the map's piece list; its toast updates it.
class ToasterRenderNode : public ObjectNode {
 public:
  ToasterRenderNode(const ObjectContext& context, u32 column, u32 row);
  ~ToasterRenderNode() override;
  ToasterRenderNode(const ToasterRenderNode&) = delete;
  ToasterRenderNode& operator=(const ToasterRenderNode&) = delete;
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }
  ToasterPiece* Piece() const { return m_Piece; }

 private:
  ObjectContext m_Context;
  u32 m_Column, m_Row;
  ToasterPiece* m_Piece = nullptr;
};

class AISandwichNode : public GameObjNode, public PathFollower {
 public:
  enum State : u8 {
    kInToaster = 0, kWait = 1, kRun = 2, kAir = 3, kTurn = 4, kAttack = 5, kKnocked = 6, kFlung = 7, kBurntOut = 8,
    kSmash = 9, kClimbRight = 10, kClimbLeft = 11, kBlownApart = 12, kSpawn = 13, kDrowning = 14,
  };
  static constexpr u8 kPopping = 0x01, kBurnt = 0x02, kFacingRight = 0x04, kOnTar = 0x08, kStateChanged = 0x10,
                      kBurnFlash = 0x20;
  static constexpr u32 kPathLimit = 48;
  static constexpr u32 kStuckFrames = 45;  // frames on one path node before the follower gives it up
  static constexpr i32 kSoundPop = 91, kSoundStep = 92, kSoundLava = 48, kSoundHit = 43;
  static constexpr u32 kStandInClipFrames = 24;

  AISandwichNode(const ObjectContext& context, i32 column, i32 row);
  AISandwichNode(const ObjectContext& context, const u8* record, u32 size);
  ~AISandwichNode() override;
  AISandwichNode(const AISandwichNode&) = delete;
  AISandwichNode& operator=(const AISandwichNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kAISandwichNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_Head.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void ForcePush(f32 x, f32 y);
  void ApplyBlast(f32 x, f32 y);

  bool ChooseTarget();
  u32 ChooseRole(u32 targetId, f32 dx) const;
  void ApproachTarget();
  // The path follower's side.
  void PressLeft() override;
  void PressRight() override;
  void RequestJump(i32 column, i32 row, u32 steer) override;
  void HoldGrab(u32 direction) override;
  void PressJump() override {}
  void OnPathFinished() override {}
  MapNode* GetMap() override { return m_Link.Context().map; }
  PlatformRenderer* GetRenderer() override { return m_Link.Context().renderer; }
  SessionNode* GetSession() override { return m_Link.Context().session; }
  GameCameraNode* GetView() override { return m_Link.Context().camera; }
  GameNode* GetGame() override { return m_Link.Context().game; }
  void ResetTarget();

  bool IsRegistered() const { return m_Link.IsRegistered(); }
  bool IsOwner() const { return m_Link.IsOwner(); }
  u32 GetState() const { return m_Record.m_State; }
  u8 Flags() const { return m_Record.m_Flags; }
  bool IsDying() const { const u32 s = GetState(); return s == kBurntOut || s == kBlownApart || s == kDrowning; }
  u32 Role() const { return m_Role; }
  u32 Target() const { return m_Target; }
  f32 TargetHold() const { return m_TargetHold; }
  bool InPosition() const { return m_InPosition != 0; }
  u32 RoleFor(u32 target) const { return m_Target == target ? m_Role : 0; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  bool OnGround() const { return m_OnGround != 0; }
  ToasterRenderNode* Toaster() const { return m_Toaster; }

  // Test hooks.
  void SetState(u32 state);
  void Place(f32 x, f32 y) {
    m_X = x;
    m_Y = y;
  }
  void SetFailedRequests(u32 n) { m_FailedRequests = n; }
  void SetTarget(u32 target, u32 role, f32 hold) {
    m_Target = target;
    m_Role = role;
    m_TargetHold = hold;
  }

 private:
  void InsertEntry();
  void ToasterPhase();
  bool SpawnSpotFree() const;
  bool PlayerReachable() const;
  void StepOwner(f32 dt);
  void StateStep();
  void Move(f32 dt);
  void ExtrapolateMove(f32 dt);
  void Burn(GameObjNode* blocker, u32 direction);
  void AttackStrike();
  void SmashStrike();
  void BlowApart(GameObjNode* saw);
  void PathStep();
  void ChooseOrWait();
  bool ClipDone() const;
  u32 ClipFrame() const;
  bool Has(u8 f) const { return (m_Record.m_Flags & f) != 0; }
  void Set(u8 f) { m_Record.m_Flags |= f; }
  void Clear(u8 f) { m_Record.m_Flags &= u8(~f); }
  bool FacingRight() const { return Has(kFacingRight); }
  void Face(bool right) { right ? Set(kFacingRight) : Clear(kFacingRight); }
  void LandOrWait() { SetState(m_OnGround ? kWait : kAir); }
  bool StrikeBox(f32 px, f32 py) const;

  creature::CreatureLink m_Link;
  AISandwichPiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  ToasterRenderNode* m_Toaster = nullptr;
  f32 m_X = 0, m_Y = 0, m_VX = 0, m_VY = 0;
  u32 m_Extrapolated = 0;
  f32 m_CarriedVX = 0;
  u32 m_LastRunFrame = 0;
  SandwichRecord m_Record;
  u8 m_WallLeft = 0, m_WallRight = 0, m_HitCeiling = 0, m_OnGround = 0;
  GameObjNode* m_FloorObject = nullptr;  // this move's; later frames look it up by its id
  u32 m_FloorObjectId = creature::kNoId;
  u8 m_StrikeArmed = 0;
  f32 m_AttackTimer = 0, m_TurnCooldown = 0, m_TargetHold = 0;
  u32 m_Target = creature::kNoId;
  u32 m_LastSequence = 0;
  u32 m_TarCountdown = 0;
  u8 m_LavaTouched = 0;
  f32 m_BurnFlashTimer = 0;
  u32 m_AuraCountdown = 0;
  f32 m_BurntTimer = 0;
  u32 m_Jumps = 0;
  u32 m_Role = 0;
  u8 m_InPosition = 0;
  u8 m_WasInPosition = 0;
  u32 m_StateFrames = 0;
};
