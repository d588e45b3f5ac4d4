#include "Online/SaveDataManager.h"

SaveDataManager* g_SaveDataManager = nullptr;

namespace {
constexpr u8 kFlagRemoteFaces = 1u << 2;
constexpr u8 kFlagSubtitles = 1u << 3;
}  // namespace

SaveDataManager::SaveDataManager() {
  // A new record turns subtitles on for every language but English; the language is not known
  // to this stand-in, so it keeps the English default.
  g_SaveDataManager = this;
}

SaveDataManager::~SaveDataManager() {
  if (g_SaveDataManager == this) g_SaveDataManager = nullptr;
}

int SaveDataManager::Update(f32) { return 0; }

f32 SaveDataManager::GetMusicVolume(u32) const { return m_MusicVolume; }
f32 SaveDataManager::GetSfxVolume(u32) const { return m_SfxVolume; }
f32 SaveDataManager::GetVoiceVolume(u32) const { return m_VoiceVolume; }
i32 SaveDataManager::GetQuipChance(u32) const { return m_QuipChance; }
i32 SaveDataManager::GetApplauseChance(u32) const { return m_ApplauseChance; }
f32 SaveDataManager::GetChatVolume(u32) const { return m_ChatVolume; }
bool SaveDataManager::GetSubtitlesOn(u32) const { return (m_Flags & kFlagSubtitles) != 0; }
bool SaveDataManager::GetFlagBit2(u32) const { return (m_Flags & kFlagRemoteFaces) != 0; }
u32 SaveDataManager::GetPreferredTeamColor(u32) const { return 0; }

bool SaveDataManager::Save() { return true; }
void SaveDataManager::SaveAllIfDirty() {}
void SaveDataManager::Reload() {}
void SaveDataManager::Overwrite() {}
bool SaveDataManager::UnlockFeaturedHead(u32) { return false; }
