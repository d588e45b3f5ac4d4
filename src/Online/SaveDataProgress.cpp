// The progress, statistics and achievement operations of the save-data manager.
#include "Online/SaveDataManager.h"

u16 SaveDataManager::GetLevelProgress(u32, u32, u32, u32, u32) const { return 0; }
u16 SaveDataManager::GetLevelScore(u32, u32, u32, u32, u64) { return 0; }
u32 SaveDataManager::SetLevelGems(u32, u32, u32, u32, u32, u32, u32) { return 0; }
u32 SaveDataManager::SetPlaylistLevelGems(u32, u32, u32, u32, u32, u64) { return 0; }
u32 SaveDataManager::TakeLevelPickup(u32, u32, u32, u32, u32, u32) { return 0; }
u32 SaveDataManager::TakePlaylistLevelPickup(u32, u32, u32, u32, u64) { return 0; }
bool SaveDataManager::RecordLevelGrade(u32, u32, u32, u32, u32, u32, u32) { return false; }
bool SaveDataManager::RecordPlaylistLevelGrade(u32, u32, u32, u32, u32, u64) { return false; }
bool SaveDataManager::UnlockLevel(u32, u32, u32, u32, u32, u32) { return false; }
bool SaveDataManager::UnlockPlaylistLevel(u32, u32, u32, u32, u64) { return false; }
u16 SaveDataManager::GetLevelFlags(u32, u32, u32, u32) const { return 0; }
void SaveDataManager::SetLevelFlags(u32, u32, u32, u32, u32) {}
u32 SaveDataManager::CountLevelsDone(u32, u32, u32, u32, u32) const { return 0; }
u32 SaveDataManager::CountCompletedLevels(u32) const { return 0; }
u64 SaveDataManager::GetGradeMask(u32, u32, u32, u32, u32) const { return 0; }
void SaveDataManager::AddStat(u32, u32, u32) {}
u32 SaveDataManager::GetStat(u32, u32) const { return 0; }
void SaveDataManager::UnlockAchievement(u32, u32) {}
bool SaveDataManager::HasAchievement(u32, u32) const { return false; }
u32 SaveDataManager::GetAchievementMask(u32) const { return 0; }
void SaveDataManager::AddTradePartner(u32, u64) {}
u32 SaveDataManager::GetBoardTotal(u32, u32) const { return 0; }
void SaveDataManager::AddBoardTotal(u32, u32, u32) {}
u64 SaveDataManager::GetLifetimeScore(u32) const { return 0; }
void SaveDataManager::AddLifetimeScore(u32, u64) {}
u64 SaveDataManager::GetLifetimeGems(u32) const { return 0; }
