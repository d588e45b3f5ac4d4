// The game object of one player (type 2), whether a local human, a computer player or the copy of
// a player on another machine. Here it is its place in the registry and the player table, and
// whether a computer controls it.
#pragma once
#include "Nodes/GameNodes/StandInObjNode.h"

class LivePlayerNode : public StandInObjNode {
 public:
  static constexpr i32 kUpdatePriority = 4;

  // A local player of a controller slot (0..3 humans, 4..15 computer players); takes the slot in the
  // game node's player table once registered.
  LivePlayerNode(const ObjectContext& context, u32 controllerSlot, bool computerPlayer);
  ~LivePlayerNode() override;

  // Players stay through the level's deletion request; the game node decides (0 deletes: the level
  // is cleared). An event it does not handle is answered with 1.
  int OnEvent(int id, u64 param) override;

  bool IsComputerPlayer() const { return m_ComputerPlayer; }
  u32 ControllerSlot() const { return m_ControllerSlot; }

  // A computer player's controller slot: 4 to 15.
  bool IsBot() const { return m_ControllerSlot >= 4 && m_ControllerSlot <= 15; }
  // The player's states and power-ups are not in the game yet: a player can always be hit and never
  // has wings.
  bool CanBeHit() const { return true; }
  bool HasWings() const { return false; }

 private:
  u32 m_ControllerSlot;
  bool m_ComputerPlayer;
};
