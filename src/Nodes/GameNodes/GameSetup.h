// The game set-up record that the menus fill and hand to the session and the game node: player
// slots, teams, style, game type, online mode, editor size and playlist name.
#pragma once
#include "Core/Types.h"

struct GameSetupPlayer {
  u8 m_Present = 0;     // joined (local slots 0-3) or taken by a computer player (4-15)
  u8 m_HeadFamily = 0;
  u8 m_HeadIndex = 0;
  u8 m_Reserved = 0;
  u8 m_Colour = 0;      // colour index
  i8 m_Team = -1;       // -1 none
};
static_assert(sizeof(GameSetupPlayer) == 6);

struct GameSetup {
  static constexpr u32 kPlayerSlots = 16;

  GameSetupPlayer m_Players[kPlayerSlots];
  u32 m_TeamColour[2] = {0, 0};
  i32 m_OwnerPlayer = 0;
  u32 m_GameStyle = 0;   // 1 the insane style
  u32 m_GameType = 0;    // 0 story campaign, 1 featured, 10 community playlist, 12 level editor
  u8 m_PlayerMatch = 0;
  u32 m_OnlineMode = 0;
  u32 m_NumTeams = 2;
  u32 m_EditorWidth = 0;
  u32 m_EditorHeight = 0;
  i32 m_EditorLevel = 0;
  u32 m_HubIndex = 0;
  u8 m_IsStory = 0;
  char16_t m_PlaylistAuthor[33] = {};
  char16_t m_PlaylistName[16] = {};
};
