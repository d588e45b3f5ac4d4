#include "Nodes/GameNodes/AI/PathHazards.h"

#include "Nodes/GameNodes/GameObjNode.h"

u32 HazardCellsOnPath(GameObjNode* object, PathAvoidCell* out, u32 max) {
  auto* source = dynamic_cast<PathHazardSource*>(object);
  if (!source || max == 0) return 0;
  const u32 n = source->CellsOnPath(out, max);
  return n < max ? n : max;
}

bool IsRideableFloater(GameObjNode* object) { return dynamic_cast<SideFloaterQuery*>(object) != nullptr; }

bool FloaterIsAtRow(GameObjNode* floater, i32 row) {
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q && q->IsAtRow(row);
}

f32 FloaterOffsetX(GameObjNode* floater, f32 x) {
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q ? q->GetOffsetX(x) : 0.0f;
}

f32 FloaterTopOffset(GameObjNode* floater, f32 y) {
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q ? q->GetTopOffset(y) : 0.0f;
}

u32 FloaterPushDirection(GameObjNode* floater) {
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q ? q->GetPushDirection() : 0;
}

u32 SawBladeFlags(GameObjNode* saw) {
  auto* query = dynamic_cast<SawBladeQuery*>(saw);
  return query ? query->GetSawFlags() : 0;
}
