// A gem knocked loose from a player who carried one (type 34). Only the host makes them, so the host's
// gem is the owner: it pops up, falls, bounces and slides to rest, and any player may catch it once
// it is older than 0.3 s; a gem that falls into water is lost. Copies follow the records and replay
// the catch or the splash.
#pragma once
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class GemPiece;

// The gem's state record, 16 bytes little-endian.
struct FlyingGemStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_Flags = 0;
};
static_assert(sizeof(FlyingGemStateMsg) == 16);

class FlyingGemNode : public GameObjNode {
 public:
  static constexpr u32 kGone = 0x01;  // caught or lost in water
  static constexpr u32 kInWater = 0x02;
  static constexpr f32 kPickupAge = 0.3f;  // seconds before anyone can catch the gem
  static constexpr u32 kOwnerLinger = 80;  // frames a gone gem still sends its record
  static constexpr u32 kCopyLife = 100;    // frames a copy lives after each record

  // At a player's feet: the gem starts 0.8 above them, rising.
  FlyingGemNode(const ObjectContext& context, f32 x, f32 y);
  FlyingGemNode(const ObjectContext& context, const u8* record, u32 size);
  ~FlyingGemNode() override;
  FlyingGemNode(const FlyingGemNode&) = delete;
  FlyingGemNode& operator=(const FlyingGemNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kFlyingGemNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.3, y +- 0.49; class 1 for the owner's gem that is not gone and at least 0.3 s old.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsCollectable() const { return !IsGone() && m_Age > kPickupAge; }
  bool IsGone() const { return (m_Net.Rec().m_Flags & kGone) != 0; }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const FlyingGemStateMsg& Record() const { return m_Net.Rec(); }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  void GetVelocity(f32* vx, f32* vy) const {
    *vx = m_VX;
    *vy = m_VY;
  }
  f32 Age() const { return m_Age; }
  // One physics step of the owner's gem.
  void Move();

 protected:
  ObjectLink<FlyingGemStateMsg> m_Net;
  GemPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  f32 m_VX = 0, m_VY = 0;
  f32 m_Age = 0;
  f32 m_Push = 0;
  u32 m_FramesSinceRecord = 0;
  u32 m_Countdown = 0;
};
