#include "Nodes/GameNodes/Player/LivePlayerNode.h"

#include "Nodes/GameNodes/GameNode.h"

LivePlayerNode::LivePlayerNode(const ObjectContext& context, u32 controllerSlot, bool computerPlayer)
    : StandInObjNode(context, kLivePlayerNodeType, 0, 0, 0, 0, kUpdatePriority, kNoRender),
      m_ControllerSlot(controllerSlot),
      m_ComputerPlayer(computerPlayer) {
  if (m_Context.game && m_Registered) m_Context.game->SetPlayerNode(controllerSlot, this);
}

LivePlayerNode::~LivePlayerNode() {
  if (m_Context.game && m_Context.game->GetPlayerNode(m_ControllerSlot) == this)
    m_Context.game->ClearPlayerNode(m_ControllerSlot);
}

int LivePlayerNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR) {
    delete this;
    return 0;
  }
  return 1;
}
