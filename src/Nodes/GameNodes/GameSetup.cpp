// The set-up record's initialiser and slot reset.
#include "Nodes/GameNodes/GameSetup.h"

#include "Core/Random.h"
#include "Online/SaveDataManager.h"

namespace {

// A colour index other than the ones already taken, drawn from SharedRandom.
i32 DrawTeamColour(i32 taken) {
  i32 colour;
  do {
    colour = i32(SharedRandom.NextU32() % GameSetup::kTeamColourCount);
  } while (colour == taken);
  return colour;
}

}  // namespace

GameSetup* GameSetup::Init(u32 owner) {
  if (owner >= kPlayerSlots) owner = 0;
  *this = GameSetup{};  // every field at its default; slots cleared with no preferred colour

  GameSetupPlayer& seat = m_Players[owner];
  seat.m_Present = 1;
  seat.m_Team = 0;
  if (g_SaveDataManager) {
    i32 preferred = g_SaveDataManager->GetPreferredTeamColor(owner);
    // A colour outside the table (a damaged profile) counts as no preference, so that no index
    // beyond the nine colours reaches the game.
    if (preferred < -1 || preferred >= i32(kTeamColourCount)) preferred = -1;
    seat.m_Colour = i8(preferred);
    seat.m_HeadIndex = u8(g_SaveDataManager->GetHeadIndex(owner));
    seat.m_HeadFamily = u8(g_SaveDataManager->GetHeadFamily(owner));
  }
  m_OwnerPlayer = i32(owner);

  m_TeamColour[0] = seat.m_Colour;
  if (m_TeamColour[0] == -1) m_TeamColour[0] = DrawTeamColour(-1);
  m_TeamColour[1] = DrawTeamColour(m_TeamColour[0]);
  return this;
}

u32 GameSetup::CountLocalPlayers() const {
  u32 count = 0;
  for (u32 i = 0; i < kLocalSlots; ++i) count += m_Players[i].m_Present ? 1 : 0;
  return count;
}

void ResetSetupSlots(GameSetup* setup) {
  if (!setup || setup->IsLocalVersus()) return;
  for (u32 i = 0; i < GameSetup::kPlayerSlots; ++i) {
    setup->m_Players[i].m_Team = 0;
    if (i >= GameSetup::kLocalSlots) setup->m_Players[i].m_Present = 0;
  }
}

GameSetup* NewGameSetup(u32 owner) {
  GameSetup* setup = new GameSetup;
  return setup ? setup->Init(owner) : nullptr;
}
