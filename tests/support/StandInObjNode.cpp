/*
 * A one-cell object that registers itself with a game under a new network id and gives that id's
 * serial back when destroyed. It also works with no game or map, where it stays unregistered and
 * its box remains in map units.
 */
#include "StandInObjNode.h"

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

StandInObjNode::StandInObjNode(const ObjectContext& context, u8 type, f32 x, f32 y, i32 arg0, i32 arg1,
                               i32 updatePriority, i32 renderPriority)
    : m_Context(context), m_X(x), m_Y(y), m_Args{arg0, arg1} {
  m_Record.m_Header.Set(sizeof m_Record, 0, type);
  if (m_Context.game) {
    m_Record.m_NetId = m_Context.game->NewLocalObjectId();
    m_Registered = m_Context.game->RegisterObject(this, updatePriority, renderPriority) == 0;
  }
}

StandInObjNode::~StandInObjNode() {
  if (m_Context.game) {
    m_Context.game->UnregisterObject(this);
    m_Context.game->FreeNetSerial(u16(NetObjectSerial(m_Record.m_NetId)));
  }
}

int StandInObjNode::OnEvent(int id, u64 param) {
  // The object deletes itself here, so it must come from new, and the caller must not touch it
  // after these events.
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

u32 StandInObjNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  *x0 = m_X;
  *x1 = m_X + 1;
  *y0 = m_Y;
  *y1 = m_Y + 1;
  if (!mapUnits && m_Context.map) {
    // Rows grow downward in the map and upward in the world, so the box's edges swap.
    *x0 = m_Context.map->MapToWorldX(m_X);
    *x1 = m_Context.map->MapToWorldX(m_X + 1);
    *y0 = m_Context.map->MapToWorldY(m_Y + 1);
    *y1 = m_Context.map->MapToWorldY(m_Y);
  }
  return 0;
}
