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
  // The volume of the players' quips (the voice category).
  f32 GetQuipsVolume(u32 player) const { return GetVoiceVolume(player); }
  // The team colour a player prefers; the record's default is colour 0.
  u32 GetPreferredTeamColor(u32 player) const;

  // The controller slot mapped to profile 0, the player who owns the save file.
  void SetPrimaryPlayer(u32 slot) { m_PrimarySlot = slot; }
  u32 GetPrimaryPlayer() const { return m_PrimarySlot; }

  // Writing the record. There is no save file on disk in this profile service yet, so there is
  // never anything dirty to write: Save and SaveAllIfDirty succeed without writing, Reload and
  // Overwrite keep the record in use.
  bool Save();
  void SaveAllIfDirty();
  void Reload();
  void Overwrite();

  // The item inventory: true once the item server has answered. There is no item server in this
  // profile service, so it never answers and no featured head can be unlocked.
  bool IsInventoryLoaded() const { return false; }
  bool UnlockFeaturedHead(u32 headId);

 private:
  f32 m_MusicVolume = 0.65f;
  f32 m_SfxVolume = 1.0f;
  f32 m_VoiceVolume = 1.0f;
  f32 m_ChatVolume = 1.0f;
  i32 m_QuipChance = 60;
  i32 m_ApplauseChance = 60;
  u8 m_Flags = 0;
  u32 m_PrimarySlot = 0;
};

// Created once by the start-up; never destroyed while the program runs.
extern SaveDataManager* g_SaveDataManager;
