// The game node's per-player result record, kept for the whole game (players keep theirs across
// levels), and the team colour tables the records and the HUD take their colours from.
#pragma once
#include "Core/Types.h"

struct LevelPlayerRecord {
  static constexpr u32 kNameLength = 33;
  static constexpr u32 kFree = 0xFFFFFFFFu;

  u32 m_PlayerId = kFree;  // the player's NetObjectId; kFree for an unused record
  u64 m_UserId = 0;
  char16_t m_Name[kNameLength] = {};
  u8 m_Local = 0;        // controlled on this machine
  u32 m_TeamColour = 0;  // renderer layout
  u8 m_ControllerSlot = 0;
  u8 m_HeadFamily = 0;
  u8 m_HeadIndex = 0;
  u8 m_Team = 0;
  u8 m_Finished = 0;  // reached the exit, or a door of a hub or the lobby
  u8 m_Computer = 0;
  i8 m_Level = -1;  // the level it finished or was moved to; -1 none
  i8 m_Mark = -1;   // its vote on finishing: a door or level, -2 leave the playlist, -4 the store; -1 none
  u32 m_TeamPoints = 0;
  u32 m_MvpPoints = 0;
  u32 m_RoundScore = 0;
  u32 m_Wins = 0;
  u32 m_Losses = 0;
  u32 m_BonusPoints = 0;
  u32 m_LevelAward = 0;
  u32 m_LevelBest = 0;
  u32 m_ExtraAward = 0;
  u32 m_StoryBonus = 0;

  bool IsPresent() const { return m_PlayerId != kFree; }
};

inline constexpr u32 kPlayerRecordCount = 8;

// The team scores and the values a results record carries are 16 bits wide; a score that would
// pass the top stays there rather than wrapping round to a small number.
inline constexpr u16 kScoreCap = 0xFFFF;
inline u16 CappedScore(u64 value) { return value < kScoreCap ? u16(value) : kScoreCap; }
inline constexpr u32 kTeamColourCount = 9;

// Colour index 0..8 to the team colour and its light variant, in the renderer's layout. An index
// outside the table gives entry 0.
u32 TeamColourOfIndex(i32 colourIndex);
u32 TeamColourLightOfIndex(i32 colourIndex);
