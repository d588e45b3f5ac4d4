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

u8 LivePlayerNode::GetLevelResult(u32 chapter, u32 level, u8 solo) const {
  (void)chapter;  // the results kept are those of the chapter being played
  if (level >= kLevelResults) return 0;
  const u16 word = m_LevelResults[level];
  const u8 byte = solo ? u8(word & 0xFF) : u8(word >> 8);
  return u8(byte >> 5);
}

u32 LivePlayerNode::GetChapterResult(u32 chapter, u32 level) const {
  if (chapter >= kChapters || level >= 21) return 0;
  return u32(m_ChapterResults[chapter] >> (3 * level)) & 7u;
}

bool LivePlayerNode::GetWallStance(f32* x, f32* y, u32* facing, u8* fan) const {
  // Only the wall states (53 to 55) have a stance, and this player has no states yet.
  (void)x;
  (void)y;
  (void)facing;
  (void)fan;
  return false;
}

bool LivePlayerNode::CanAffordPurchase(u32* price, u8* notEnough) const {
  if (price) *price = m_StorePrice;
  const bool short_ = m_StoreBalance < m_StorePrice;
  if (notEnough) *notEnough = short_ ? 1 : 0;
  return !short_;
}
