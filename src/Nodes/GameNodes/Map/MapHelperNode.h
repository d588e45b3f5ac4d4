// The map's companion node: it sits early in the game node's update list (priority 0) to empty the
// map's piece list before the objects hand in this frame's entries, and later in the render list
// (priority 3) for the map's overlay layer, drawn after the blocks and the objects between them.
#pragma once
#include "Core/Types.h"
#include "Nodes/ObjectNode.h"

class GameNode;
class MapNode;

class MapHelperNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = 0;
  static constexpr i32 kRenderPriority = 3;

  // Goes into the game node's lists.
  MapHelperNode(MapNode* map, GameNode* game);
  // Tells the map it has no helper any more and leaves the game node's lists.
  ~MapHelperNode() override;
  MapHelperNode(const MapHelperNode&) = delete;
  MapHelperNode& operator=(const MapHelperNode&) = delete;

  int Update(f32 dt) override;
  // 1 without a map; else the overlay's result.
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override { return 0; }

  MapNode* GetMap() const { return m_Map; }
  // The map is going: the node keeps running without it.
  void ForgetMap() { m_Map = nullptr; }

 private:
  MapNode* m_Map;
  GameNode* m_Game;
};
