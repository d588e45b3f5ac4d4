/*
 * Lets the game node's lists drive a map: an update ticks the quip countdown and empties the map's
 * piece list, a render returns the overlay's result. Map and game may each be null, and that
 * side's work is then skipped.
 */
#include "Nodes/GameNodes/Map/MapHelperNode.h"

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

MapHelperNode::MapHelperNode(MapNode* map, GameNode* game) : m_Map(map), m_Game(game) {
  if (m_Game) m_Game->AddNode(this, kUpdatePriority, kRenderPriority);
}

MapHelperNode::~MapHelperNode() {
  if (m_Map) m_Map->m_Helper = nullptr;
  if (m_Game) m_Game->RemoveNode(this);
}

int MapHelperNode::Update(f32 dt) {
  (void)dt;
  // The narrator's death-quip countdown and the players' per-frame depth table.
  LivePlayerNode::TickQuipCooldown();
  if (m_Map) m_Map->ClearPieceList();
  return 0;
}

int MapHelperNode::Render(int pass, f32 value) {
  (void)pass;
  (void)value;
  if (!m_Map) return 1;
  return m_Map->DrawOverlay();
}
