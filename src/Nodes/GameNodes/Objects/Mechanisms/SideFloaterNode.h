// The side floater (type 28): a moving platform one cell tall and a little over one cell wide that
// travels left or right at a constant speed until a block or an object stops it, waits 30 frames and
// travels back. Movers standing on it ride along by its push direction.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class SideFloaterPiece;

struct SideFloaterRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u8 m_State = 0;  // bits 0-1 motion (0 paused, 1 moving left, 2 moving right), bit 2 colour variant
  u8 m_Unused[3] = {};
};
static_assert(sizeof(SideFloaterRecord) == 16);

class SideFloaterNode : public GameObjNode {
 public:
  enum Motion : u32 { kPaused = 0, kMovingLeft = 1, kMovingRight = 2 };
  static constexpr u8 kMotionMask = 0x03, kColourVariant = 0x04;
  static constexpr f32 kSpeed = 0.0288f, kHalfWidth = 0.55f;
  static constexpr u32 kPauseFrames = 30;

  SideFloaterNode(const ObjectContext& context, f32 x, f32 y, i32 variant);
  SideFloaterNode(const ObjectContext& context, const u8* record, u32 size);
  ~SideFloaterNode() override;
  SideFloaterNode(const SideFloaterNode&) = delete;
  SideFloaterNode& operator=(const SideFloaterNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kSideFloaterNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.55 by y - 0.46 to y + 0.45; a platform (class 2).
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // What movers standing on it send themselves with EV_ON_PLATFORM: 4 moving left, 8 moving right,
  // 0 paused.
  u32 GetPushDirection();
  bool IsAtRow(i32 row) { return i32(m_Y) == row; }
  f32 GetOffsetX(f32 px) { return px - m_X; }
  // A point's height over the platform's top.
  f32 GetTopOffset(f32 py) { return py - (m_Y - 0.45f); }
  u32 CellsOnPath(PathAvoidCell* out, u32 max);

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const SideFloaterRecord& Record() const { return m_Record; }
  u32 GetMotion() const { return m_Record.m_State & kMotionMask; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  u32 PauseCountdown() const { return m_Pause; }
  u32 Colour() const { return m_Colour; }

 private:
  void SetMotion(u32 motion);

  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  SideFloaterRecord m_Record;
  SideFloaterPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  u32 m_Colour = 0xFFFFFFFFu;
  u32 m_LastDirection = kMovingRight;
  u32 m_Pause = kPauseFrames;
};
