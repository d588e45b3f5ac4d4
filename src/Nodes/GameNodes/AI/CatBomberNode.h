// A flying creature (type 36) that is round for whatever lands on it: it reports a collision circle.
#pragma once
#include "Nodes/GameNodes/StandInObjNode.h"

class CatBomberNode : public StandInObjNode {
 public:
  static constexpr f32 kRadius = 0.5f;
  static constexpr u32 kCategory = 11;

  CatBomberNode(const ObjectContext& context, f32 x, f32 y, i32 variant);

  // Writes the radius and the centre (map units) and returns the category, 0 while exploding.
  u32 GetCollisionCircle(f32* r, f32* x, f32* y) const;
  void SetExploding(bool exploding) { m_Exploding = exploding; }

 private:
  bool m_Exploding = false;
};
