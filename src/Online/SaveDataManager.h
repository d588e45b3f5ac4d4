// The player's profile as the rest of the program reads it: the option settings of the save record.
// Until the save record is read from disk, every getter answers with the record's defaults.
#pragma once
#include "Core/Types.h"

class SaveDataManager {
 public:
  SaveDataManager();
  ~SaveDataManager();

  // The per-frame step (storing a changed record); the result is not used by the caller.
  int Update(f32 dt);

  // Settings of the record in use; the player index selects the profile (0 the primary player).
  f32 GetMusicVolume(u32 player) const;
  f32 GetSfxVolume(u32 player) const;
  f32 GetVoiceVolume(u32 player) const;
  i32 GetQuipChance(u32 player) const;
  i32 GetApplauseChance(u32 player) const;
  f32 GetChatVolume(u32 player) const;
  // Bit 3 of the record's flags byte.
  bool GetSubtitlesOn(u32 player) const;
  // Bit 2 of the record's flags byte: the "Remote User Faces" option; the player is ignored.
  bool GetFlagBit2(u32 player) const;

 private:
  f32 m_MusicVolume = 0.65f;
  f32 m_SfxVolume = 1.0f;
  f32 m_VoiceVolume = 1.0f;
  f32 m_ChatVolume = 1.0f;
  i32 m_QuipChance = 60;
  i32 m_ApplauseChance = 60;
  u8 m_Flags = 0;
};

// Created once by the start-up; never destroyed while the program runs.
extern SaveDataManager* g_SaveDataManager;
