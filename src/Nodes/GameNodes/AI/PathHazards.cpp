/*
 * Answers questions about game objects by their run-time type, so callers need only a GameObjNode
 * pointer. Hazard and floater questions try the game's own classes first, then an interface the
 * object may implement. Saw blade flags come through the interface alone.
 */
#include "Nodes/GameNodes/AI/PathHazards.h"

#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/MissileNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"

// The first cast that matches answers alone, so a bullet that also implements PathHazardSource is
// asked only as a bullet.
u32 HazardCellsOnPath(GameObjNode* object, PathAvoidCell* out, u32 max) {
  if (!object || max == 0) return 0;
  u32 n = 0;
  if (auto* bullet = dynamic_cast<BulletNode*>(object))
    n = bullet->CellsOnPath(out, max);
  else if (auto* missile = dynamic_cast<MissileNode*>(object))
    n = missile->CellsOnPath(out, max);
  else if (auto* floater = dynamic_cast<SideFloaterNode*>(object))
    n = floater->CellsOnPath(out, max);
  else if (auto* source = dynamic_cast<PathHazardSource*>(object))
    n = source->CellsOnPath(out, max);
  // Keeps a caller's loop inside out even if an object reports more than max: 7 with max 5 gives
  // 5.
  return n < max ? n : max;
}

bool IsRideableFloater(GameObjNode* object) {
  return dynamic_cast<SideFloaterNode*>(object) != nullptr || dynamic_cast<SideFloaterQuery*>(object) != nullptr;
}

// A null floater fails both casts and gives false; the floater functions below fall back to 0 the
// same way.
bool FloaterIsAtRow(GameObjNode* floater, i32 row) {
  if (auto* f = dynamic_cast<SideFloaterNode*>(floater)) return f->IsAtRow(row);
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q && q->IsAtRow(row);
}

f32 FloaterOffsetX(GameObjNode* floater, f32 x) {
  if (auto* f = dynamic_cast<SideFloaterNode*>(floater)) return f->GetOffsetX(x);
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q ? q->GetOffsetX(x) : 0.0f;
}

f32 FloaterTopOffset(GameObjNode* floater, f32 y) {
  if (auto* f = dynamic_cast<SideFloaterNode*>(floater)) return f->GetTopOffset(y);
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q ? q->GetTopOffset(y) : 0.0f;
}

u32 FloaterPushDirection(GameObjNode* floater) {
  if (auto* f = dynamic_cast<SideFloaterNode*>(floater)) return f->GetPushDirection();
  auto* q = dynamic_cast<SideFloaterQuery*>(floater);
  return q ? q->GetPushDirection() : 0;
}

u32 SawBladeFlags(GameObjNode* saw) {
  auto* query = dynamic_cast<SawBladeQuery*>(saw);
  return query ? query->GetSawFlags() : 0;
}
