/*
 * Runs down a dropped gem's pick-up delay and marks the gem collected when a landing or side push
 * event arrives.
 */
#include "Nodes/GameNodes/Objects/FlyingGemNode.h"

namespace {
constexpr f32 kHalfSize = 0.25f;
constexpr u32 kCollectableCategory = 2;
}  // namespace

FlyingGemNode::FlyingGemNode(const ObjectContext& context, f32 x, f32 y)
    : StandInObjNode(context, kFlyingGemNodeType, x, y) {}

int FlyingGemNode::Update(f32 dt) {
  if (m_PickupDelay > 0) m_PickupDelay -= dt;
  return 0;
}

int FlyingGemNode::OnEvent(int id, u64 param) {
  // Touched by the player that was allowed to take it.
  if (id == EV_LANDED_ON || id == EV_SIDE_PUSH) {
    m_Collected = true;
    return 0;
  }
  return StandInObjNode::OnEvent(id, param);
}

u32 FlyingGemNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  // The base fills the box first, and only map units are replaced: a gem at (5.5, 3.5) spans 5.25
  // to 5.75 and 3.25 to 3.75.
  StandInObjNode::GetBounds(x0, x1, y0, y1, mapUnits);
  if (mapUnits) {
    *x0 = m_X - kHalfSize;
    *x1 = m_X + kHalfSize;
    *y0 = m_Y - kHalfSize;
    *y1 = m_Y + kHalfSize;
  }
  return kCollectableCategory;
}
