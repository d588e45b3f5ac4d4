// The map's step at the end of a level, run by the level flow before the next level loads.
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

void MapNode::FinishLevel() {
  if (GetGameMode() == kGameModeColour && m_Owner && m_ColourCells && m_ColourOwners) {
    const u32 total = m_CellArraySize < CellCount() ? m_CellArraySize : CellCount();
    for (u32 i = 0; i < total; ++i) {
      if (m_ColourCells[i].timer == 0 || m_ColourOwners[i] == 0xFFFFFFFFu) continue;
      if (m_Context.game) m_Context.game->AddTeamPoint(m_ColourOwners[i]);
      m_ColourOwners[i] = 0xFFFFFFFFu;
      m_ColourCells[i].timer = u8(kPaintDone);
    }
  }
  if (m_Context.game) m_Context.game->TallyCapturedSpikes();
  // The fans' loops are the only sounds the map keeps playing.
  StopFanSounds();
}
