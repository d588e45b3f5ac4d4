// The acid bubble (type 21): it floats out of the thrower's hand, wanders upward on a drift of its
// own and kills the players it drifts through; it pops after five seconds, when something lands on
// it or a weapon hits it. Its clocks run in seconds, and its copies test contacts with their own
// machine's objects, so a bubble kills a player on the machine that player runs on.
#pragma once
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"

class AcidBubblePiece;

class AcidBubbleNode : public GameObjNode {
 public:
  static constexpr u8 kPopped = 0x01;
  static constexpr u8 kTeleported = 0x02;
  static constexpr u8 kSwallowed = 0x04;

  static constexpr f32 kLifetime = 5.0f;       // seconds
  static constexpr f32 kOwnerRemoval = 0.3f;   // seconds after the pop clip has played
  static constexpr f32 kCopyRemoval = 0.6f;    // seconds after the last record
  static constexpr f32 kDriftRedraw = 0.2f;    // from then on a new drift every frame
  static constexpr u32 kCopyContactFrames = 6;  // a popped copy still touches for these frames

  AcidBubbleNode(const ObjectContext& context, u32 throwerId, f32 x, f32 y, bool facingRight);
  AcidBubbleNode(const ObjectContext& context, const u8* record, u32 size);
  ~AcidBubbleNode() override;
  AcidBubbleNode(const AcidBubbleNode&) = delete;
  AcidBubbleNode& operator=(const AcidBubbleNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kAcidBubbleNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x - 0.3 .. x + 0.3, y - 0.6 .. y; class 8 while floating, and on a copy for its first 6 popped
  // frames.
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
  void GetDrift(f32* vx, f32* vy) const {
    *vx = m_DriftVx;
    *vy = m_DriftVy;
  }
  f32 DriftScale() const { return m_DriftScale; }
  f32 Age() const { return m_Age; }
  bool IsFacingRight() const { return m_FacingRight != 0; }
  u32 GetThrowerId() const { return m_Net.Record().m_OtherId; }

  void PickDrift();
  // The owner's step, vertical first; frames is dt x 60.
  void Move(f32 frames);
  // A copy's contact test with this machine's objects: no block sweeps, no position change.
  void ProbeContacts(f32 frames);
  // True when the step must end at once.
  bool TouchObject(GameObjNode* object, u32 side);
  void TakeTeleport();

 private:
  void Pop(i32 sound);

  projectile::ProjectileLink m_Net;
  AcidBubblePiece* m_Piece = nullptr;
  f32 m_Age = 0;  // seconds
  u32 m_SpentFrames = 0;
  f32 m_X = 0, m_Y = 0;  // bottom centre
  f32 m_VX = 0, m_VY = 0;
  f32 m_DriftVx = 0, m_DriftVy = 0;
  u32 m_FacingRight = 0;
  f32 m_DriftTimer = 0;  // seconds
  f32 m_DriftScale = 1;  // 1 plus the walls met
  u32 m_Colour = projectile::kNoPlayerColour;
  i32 m_ThrowerTeam = -1;
  i32 m_TeleportCell = -1;
};
