// A gem that a player dropped (type 34): it can be collected once its pick-up delay has passed and
// until someone has collected it.
#pragma once
#include "Nodes/GameNodes/StandInObjNode.h"

class FlyingGemNode : public StandInObjNode {
 public:
  // Seconds after the drop before anyone can take the gem.
  static constexpr f32 kPickupDelay = 0.5f;

  FlyingGemNode(const ObjectContext& context, f32 x, f32 y);

  int Update(f32 dt) override;
  int OnEvent(int id, u64 param) override;
  // A box around the gem's point; category 2 (collectables).
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsCollectable() const { return !m_Collected && m_PickupDelay <= 0; }
  bool IsCollected() const { return m_Collected; }
  void SetPickupDelay(f32 seconds) { m_PickupDelay = seconds; }

 private:
  f32 m_PickupDelay = kPickupDelay;
  bool m_Collected = false;
};
