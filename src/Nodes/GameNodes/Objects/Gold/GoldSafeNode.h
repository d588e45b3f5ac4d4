// The gold safe (type 32): made by the gold floater at its first placement, it settles at a spot near
// the floater and then drifts as the floater does, offering every player each step to hand in the
// coins it carries. The coins fly into it (GoldCoinNode) and earn their players a point.
#pragma once
#include "Nodes/GameNodes/Objects/Gold/GoldFloaterNode.h"

class GoldSafePiece;

// Laid out as the floater's record; flags: bit 0 facing right, bits 1-3 the state (0 settling,
// 1 floating).
using GoldSafeStateMsg = GoldFloaterStateMsg;

class GoldSafeNode : public GameObjNode {
 public:
  enum State : u8 { kSettling = 0, kFloating = 1 };

  explicit GoldSafeNode(const ObjectContext& context);
  GoldSafeNode(const ObjectContext& context, const u8* record, u32 size);
  ~GoldSafeNode() override;
  GoldSafeNode(const GoldSafeNode&) = delete;
  GoldSafeNode& operator=(const GoldSafeNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kGoldSafeNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.4 by y - 0.9 .. y; category 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // The point coins fly to: half a row above the bottom.
  void GetPosition(f32* x, f32* y) const {
    *x = m_Net.Rec().m_X;
    *y = m_Net.Rec().m_Y - 0.5f;
  }
  State GetState() const { return State((m_Net.Rec().m_Flags & goldfloat::kStateMask) >> goldfloat::kStateShift); }
  bool IsFacingRight() const { return (m_Net.Rec().m_Flags & goldfloat::kFacingRight) != 0; }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const GoldSafeStateMsg& Record() const { return m_Net.Rec(); }
  const GoldDrift& Drift() const { return m_Drift; }

  // A spot near the placed floater, more than two cells from it either way and passing the
  // floater's cell tests; false while there is no placed floater or when every try failed.
  bool FindSafeSpot(f32* x, f32* y, u32 tries);

 protected:
  void SetState(State state) {
    GoldSafeStateMsg& r = m_Net.Rec();
    r.m_Flags = u8((r.m_Flags & ~goldfloat::kStateMask) | (u8(state) << goldfloat::kStateShift));
  }
  void StartFloating();
  // Every player may hand in a coin (the player decides whether it is near enough and one is due).
  void PayOut(f32 dt);

  ObjectLink<GoldSafeStateMsg> m_Net;
  GoldSafePiece* m_Piece = nullptr;
  GoldDrift m_Drift;
};
