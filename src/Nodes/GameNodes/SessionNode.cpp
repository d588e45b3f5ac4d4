#include "Nodes/GameNodes/SessionNode.h"

#include "Nodes/GameNodes/GameSetup.h"

u8 g_ClosingCinematicPlayed = 0;

SessionNode::SessionNode(GameSetup* setup) : m_GameSetup(setup) { g_ClosingCinematicPlayed = 0; }

SessionNode::~SessionNode() {
  delete m_GameSetup;
  m_GameSetup = nullptr;
}
