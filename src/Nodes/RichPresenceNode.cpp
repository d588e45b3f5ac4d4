/*
 * Stores the presence mode, its parameter, four player flags and a level flag, and every setter
 * ends by arming one shared countdown. Update lowers that countdown by one per call, whatever dt
 * is, and stops at 0.
 */
#include "Nodes/RichPresenceNode.h"

RichPresenceNode* g_RichPresence = nullptr;

int RichPresenceNode::Update(f32) {
  if (m_Countdown != 0) --m_Countdown;
  return 0;
}

void RichPresenceNode::Arm() {
  // A change with 4 updates left keeps the 4, so frequent changes cannot postpone settling
  // forever.
  if (m_Countdown == 0) m_Countdown = kChangeCountdown;
}

void RichPresenceNode::SetMode(u32 mode, u32 param) {
  m_Mode = mode;
  m_Param = param;
  Arm();
}

void RichPresenceNode::SetPlayerActive(u32 slot) {
  if (slot >= 4) return;
  m_PlayerActive[slot] = 1;
  Arm();
}

void RichPresenceNode::ClearPlayerActive(u32 slot) {
  if (slot >= 4) return;
  m_PlayerActive[slot] = 0;
  Arm();
}

void RichPresenceNode::SetInMenus() {
  // m_Param keeps the last mode's value here.
  m_Mode = kInMenus;
  Arm();
}

void RichPresenceNode::SetLocalGame(u32 param) { SetMode(kLocalGame, param); }
void RichPresenceNode::SetOnlineGameA(u32 param) { SetMode(kOnlineGameA, param); }
void RichPresenceNode::SetOnlineGameB(u32 param) { SetMode(kOnlineGameB, param); }
void RichPresenceNode::SetLobbyA(u32 param) { SetMode(kLobbyA, param); }
void RichPresenceNode::SetLobbyB(u32 param) { SetMode(kLobbyB, param); }

void RichPresenceNode::SetLevelFlag() {
  m_LevelFlag = 1;
  Arm();
}

void RichPresenceNode::ClearLevelFlag() {
  m_LevelFlag = 0;
  Arm();
}

void RichPresenceNode::MarkChanged() { Arm(); }
