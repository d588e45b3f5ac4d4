#include "Nodes/GameNodes/AI/CatBomberNode.h"

CatBomberNode::CatBomberNode(const ObjectContext& context, f32 x, f32 y, i32 variant)
    : StandInObjNode(context, kCatBomberNodeType, x, y, variant) {}

u32 CatBomberNode::GetCollisionCircle(f32* r, f32* x, f32* y) const {
  *r = kRadius;
  *x = m_X;
  *y = m_Y;
  return m_Exploding ? 0 : kCategory;
}
