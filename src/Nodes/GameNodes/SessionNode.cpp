/*
 * Fetches slot names through the platform dashboard, with player 0 as the primary when no
 * dashboard exists, and ties the set-up record's lifetime to the session.
 */
#include "Nodes/GameNodes/SessionNode.h"

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/GameSetup.h"

u8 g_ClosingCinematicPlayed = 0;

std::u16string SlotDisplayName(u32 slot) {
  char16_t name[33] = {};
  PlatformDashboard::DisplayNameFor(slot, g_PlatformDashboard ? g_PlatformDashboard->GetPrimaryPlayer() : 0, name, 33);
  return name;
}

SessionNode::SessionNode(GameSetup* setup) : m_GameSetup(setup) { g_ClosingCinematicPlayed = 0; }

SessionNode::~SessionNode() {
  delete m_GameSetup;
  m_GameSetup = nullptr;
}
