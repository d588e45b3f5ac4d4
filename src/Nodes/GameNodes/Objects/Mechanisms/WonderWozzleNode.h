// The wonder wozzle (type 26): a harmless bird that stands and looks at the nearest player, runs or
// flies away from one that comes close, hops over one-block steps by flying, turns at walls and
// glides back down. It decides what to do next each time its current animation has played out, on
// landing from a glide, or when a step asks for a hop. Its speeds are steps per frame.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class WonderWozzlePiece;

struct WonderWozzleRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u8 m_State = 0;  // bit 0 facing right, bits 1-2 motion (0 stand, 1 walk, 2 run, 3 fly)
  u8 m_Unused[3] = {};
};
static_assert(sizeof(WonderWozzleRecord) == 16);

class WonderWozzleNode : public GameObjNode {
 public:
  enum Motion : u32 { kStand = 0, kWalk = 1, kRun = 2, kFly = 3 };
  static constexpr u8 kFacingRight = 0x01;
  static constexpr f32 kWalkStep = 0.04f, kRunStep = 0.07f, kFlyStep = 0.08f;
  static constexpr f32 kNear = 18.0f, kFlyAway = 1.25f, kGlideHeight = 1.2f;
  static constexpr u32 kTurnCooldown = 60;
  // Without its animation a clip counts as played out after this many frames.
  static constexpr u32 kClipFramesWithoutAnimation = 30;

  WonderWozzleNode(const ObjectContext& context, f32 x, f32 y);
  WonderWozzleNode(const ObjectContext& context, const u8* record, u32 size);
  ~WonderWozzleNode() override;
  WonderWozzleNode(const WonderWozzleNode&) = delete;
  WonderWozzleNode& operator=(const WonderWozzleNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kWonderWozzleNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.2 by y - 0.4 to y; class 0: nothing collides with it.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const WonderWozzleRecord& Record() const { return m_Record; }
  u32 GetMotion() const { return (m_Record.m_State >> 1) & 3u; }
  bool IsFacingRight() const { return (m_Record.m_State & kFacingRight) != 0; }
  bool IsGliding() const { return m_Glide; }
  bool OnFloor() const { return m_Floor; }
  u32 Cooldown() const { return m_Cooldown; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void SetFacing(bool right);
  // What to do next, by the nearest player and the walls.
  void Decide();

 private:
  void SetMotion(u32 motion);
  void Move(f32 dx);
  bool ClipDone() const;
  bool HopTest();
  void TurnAtWalls();
  bool Step();

  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  WonderWozzleRecord m_Record;
  WonderWozzlePiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0, m_VY = 0.01f;
  bool m_WallLeft = false, m_WallRight = false, m_Ceiling = false, m_Floor = false;
  u32 m_Cooldown = 0;
  bool m_Glide = false;
  u32 m_ClipClock = 0;
};
