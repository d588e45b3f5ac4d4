// One gold coin of the gold mode (type 31): spat out by the gold floater, spilled by a player who is
// knocked, or handed in at the safe. A loose coin falls, bounces and slides until a player picks it
// up; a coin handed in homes in on its safe and, on arrival, earns its player a point. The machine
// that made the coin moves it and sends its record; copies follow.
#pragma once
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class GoldCoinPiece;

// The coin's state record, 16 bytes little-endian.
struct GoldCoinStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u8 m_Flags = 0;
  u8 m_Team = 0;  // of the credited player
  u8 m_Unused[2] = {};
};
static_assert(sizeof(GoldCoinStateMsg) == 16);

class GoldCoinNode : public GameObjNode {
 public:
  static constexpr u8 kCollected = 0x01;
  static constexpr u8 kSplashed = 0x02;
  static constexpr u8 kHoming = 0x04;
  static constexpr u8 kLandingMask = 0x18;  // 1 soft, 2 hard landing in this step (bits 3-4)
  static constexpr u32 kNone = 0xFFFFFFFFu;
  static constexpr f32 kCollectAge = 0.3f;  // seconds before a loose coin can be picked up
  static constexpr f32 kOwnerLinger = 80;   // frames a collected coin stays
  static constexpr f32 kCopyLife = 100;     // frames a copy lives after each record

  // direction 4 throws the coin toward -x, any other value toward +x. With a target (a safe) the coin
  // homes in on it and credits creditId; without, creditId none means spat by the floater, any other
  // value spilled by a player.
  GoldCoinNode(const ObjectContext& context, f32 x, f32 y, u32 direction, u32 targetId, u32 creditId);
  GoldCoinNode(const ObjectContext& context, const u8* record, u32 size);
  ~GoldCoinNode() override;
  GoldCoinNode(const GoldCoinNode&) = delete;
  GoldCoinNode& operator=(const GoldCoinNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kGoldCoinNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.3, y +- 0.3; class 1 on the owner while loose, else 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  bool IsCollectable() const { return !Has(kHoming) && m_Age > kCollectAge; }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const GoldCoinStateMsg& Record() const { return m_Net.Rec(); }
  bool Has(u8 bits) const { return (m_Net.Rec().m_Flags & bits) != 0; }
  f32 Age() const { return m_Age; }
  f32 ConveyorPush() const { return m_Push; }
  u32 CreditId() const { return m_CreditId; }
  // One loose-coin step; true when the fall met something.
  bool Move(f32 dt);

 protected:
  void Set(u8 bits) { m_Net.Rec().m_Flags = u8(m_Net.Rec().m_Flags | bits); }
  void Clear(u8 bits) { m_Net.Rec().m_Flags = u8(m_Net.Rec().m_Flags & ~bits); }
  void StepHoming();

  ObjectLink<GoldCoinStateMsg> m_Net;
  GoldCoinPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  f32 m_VX = 0, m_VY = 0;
  f32 m_Age = 0;
  u32 m_StepsSinceRecord = 0;
  f32 m_Push = 0;
  f32 m_Life = 0;
  u32 m_TargetId = kNone;
  u32 m_CreditId = kNone;
};
