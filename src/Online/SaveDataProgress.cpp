// The progress, statistics and achievement operations of the save-data manager: story and
// playlist progress with the unlock rules, statistic counters and the achievements they earn.
#include <array>

#include "Core/Platform/Services/FeatureConfig.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformFeatureServer.h"
#include "Nodes/MenuNodes/UnlockedMenuNode.h"
#include "Online/SaveDataManager.h"

namespace {

// Chapters take blocks 0 to 7 of the progress table and the playlist has a block of its own after
// them, so a loop bounded by this constant leaves playlist results out of the story counts.
constexpr u32 kStoryChapters = 8;
// Levels 0 to 10 count as regular and 11 to 13 as finale. Level 14 is in neither range, so only a
// count over all fifteen levels includes it.
constexpr u32 kLastRegularLevel = 10;
constexpr u32 kFirstFinaleLevel = 11;
constexpr u32 kLastFinaleLevel = 13;
constexpr u32 kRegularStoryLevels = kStoryChapters * (kLastRegularLevel + 1);  // 88
constexpr u32 kFinaleStoryLevels = kStoryChapters * 3;                         // 24

// Achievement indexes.
enum : u32 {
  // The values index m_AchievementCache and are passed unchanged to the dashboard, so they must
  // not be renumbered. Indexes 12 and 23 have no name here because the header's wrappers pass them
  // directly.
  kAchCastMember = 0,
  kAchSeasonedPerformer = 1,
  kAchVirtuoso = 2,
  kAchSoloStar = 3,
  kAchCoopStar = 4,
  kAchInsaneSoloStar = 5,
  kAchInsaneCoopStar = 6,
  kAchCrowdPleaser = 7,
  kAchSecretHatHunter = 8,
  kAchHatsOff = 9,
  kAchProfessional = 10,
  kAchAllAroundJoe = 11,
  kAchGlobalTrader = 20,
  kAchTraitor = 21,
  kAchDeadlyPerformer = 22,
  kAchMeleeMaster = 24,
  kAchWeaponsMaster = 25,
  kAchConsolationPrize = 26,
  kAchPrisonFood = 27,
  kAchPlayhouseCritic = 28,
  kAchPlayhouseManager = 29,
  kAchFirstTimeTrader = 19,
};

// The achievement for a list needs every statistic in it to be above zero, so adding an entry
// makes that achievement harder to earn. The entries index the stats array unchecked and must stay
// below kStatCount.
constexpr std::array<u32, 13> kWeaponStats = {17, 18, 19, 20, 21, 23, 50, 51, 52, 54, 55, 67, 68};
constexpr std::array<u32, 9> kMeleeStats = {24, 26, 28, 30, 32, 34, 36, 70, 71};
constexpr u32 kFirstArenaWinStat = 91;
constexpr u32 kLastArenaWinStat = 98;
constexpr u32 kStatGoldenHats = 105;

// The statistic shown for each string id 318..426; -1 for an id without one.
constexpr u32 kFirstStatString = 318;
// Position decides the meaning: the entry at i belongs to string id 318 + i, so an id inserted in
// the middle shifts all that follow. The assertion below holds the table to 109 one-byte entries,
// and the signed type leaves room for the -1 marks.
constexpr i8 kStatOfString[] = {0,   1,  2,  -1, 3,  4,  5,  6,  7,  8,   9,   11,  10,  12, 13, 14, 15, 16, 102,
                                101, 17, 18, 19, 20, 23, 21, 22, 38, 39,  40,  41,  24,  25, 26, 27, 28, 29, 34,
                                35,  30, 31, 37, 33, 42, 46, 43, 45, 44,  47,  48,  68,  67, 36, 32, 49, 53, 50,
                                52,  51, 54, 55, 56, 57, 58, 59, 60, 61,  66,  62,  63,  64, 65, 69, 70, 71, 72,
                                73,  74, 75, 76, 77, 78, 79, 80, 81, 82,  -1,  83,  84,  85, 86, 87, 88, 89, 90,
                                91,  92, 93, 94, 95, 96, 97, 98, 99, 100, 103, 104, 106, 105};
static_assert(sizeof(kStatOfString) == 426 - 318 + 1);

// The grade sits in the top bits of the result byte, above the unlock, gem and pick-up bits, so
// the shift alone isolates it. Zero means that no grade has been stored yet.
u32 Grade(u8 result) { return result >> kLevelGradeShift; }
bool Graded(u8 result) { return Grade(result) != 0; }

// Kind minus one is used as an array index throughout, so kind 0 would wrap to a huge unsigned
// index. Callers test this before they reach ResultByte or FlagWord.
bool ValidKind(u32 kind) { return kind == kProgressSolo || kind == kProgressCoop; }

// The story-flag word of a kind and difficulty.
u32 FlagWord(u32 kind, u32 difficulty) { return (kind - 1) * 2 + difficulty; }

}  // namespace

// ---- Record access ------------------------------------------------------------------------------

u8* SaveDataManager::ResultByte(u32 block, u32 level, u32 kind, u32 difficulty) {
  // Nothing is checked here: the public methods validate level, kind, difficulty and chapter
  // first. The last index is 0 for solo and 1 for co-op, and the returned pointer refers to the
  // live record, so whoever writes through it must also mark the record dirty.
  return &m_Record.progress[block][level][difficulty][kind - 1];
}

// Run before any access to the playlist block, so that results of one playlist are not taken for
// those of another. Solo and co-op remember their playlist ids separately, and a change of one
// leaves the other's results alone. Only the last id of each kind is kept, so going from playlist
// A to B and back to A starts A afresh.
void SaveDataManager::CheckPlaylist(u32 kind, u64 playlistId) {
  u64& stored = kind == kProgressSolo ? m_Record.playlistSoloId : m_Record.playlistCoopId;
  if (stored == playlistId) return;
  // Block 8 now belongs to another playlist: its progress of this kind starts over.
  const u32 side = kind - 1;
  for (u32 level = 0; level < kProgressLevels; ++level)
    for (u32 d = 0; d < kProgressDifficulties; ++d) m_Record.progress[kPlaylistBlock][level][d][side] = 0;
  // After the wipe the first level has to be opened again on each difficulty, or the new playlist
  // would have no level to start from.
  for (u32 d = 0; d < kProgressDifficulties; ++d) m_Record.progress[kPlaylistBlock][0][d][side] = kLevelUnlocked;
  stored = playlistId;
  MarkDirty();
}

// ---- Readers ------------------------------------------------------------------------------------

u16 SaveDataManager::GetLevelProgress(u32 slot, u32 chapter, u32 level, u32 difficulty, u32 hub) const {
  // A refused request still answers 0x0101 for level 0, which puts 1 in both the solo and the
  // co-op byte; other levels read as 0.
  if (!IsPrimarySlot(slot) || hub != 0 || chapter >= kStoryChapters || level >= kProgressLevels ||
      difficulty >= kProgressDifficulties)
    return level == 0 ? 0x0101 : 0;
  const u8* entry = m_Record.progress[chapter][level][difficulty];
  // Solo goes into the low byte and co-op into the high byte by explicit shifts, so the answer
  // does not depend on the machine's byte order. For example, bytes 0x01 and 0x21 give 0x2101.
  return static_cast<u16>(entry[0] | (entry[1] << 8));
}

u16 SaveDataManager::GetLevelScore(u32 slot, u32 level, u32 kind, u32 difficulty, u64 playlistId) {
  if (!IsPrimarySlot(slot) || !ValidKind(kind) || level >= kProgressLevels || difficulty >= kProgressDifficulties)
    return level == 0 ? 0x0101 : 0;
  // This read may clear old playlist results and mark the record dirty, which is why the method is
  // not const. Only the asked kind is matched to the playlist id, so the other kind's byte in the
  // answer may still belong to a different playlist.
  CheckPlaylist(kind, playlistId);
  const u8* entry = m_Record.progress[kPlaylistBlock][level][difficulty];
  return static_cast<u16>(entry[0] | (entry[1] << 8));
}

u16 SaveDataManager::GetLevelFlags(u32 slot, u32 kind, u32 difficulty, u32 hub) const {
  if (!IsPrimarySlot(slot) || hub != 0 || !ValidKind(kind) || difficulty >= kProgressDifficulties) return 0;
  // The four words run solo normal 0, solo insane 1, co-op normal 2, co-op insane 3. Co-op insane,
  // for instance, is (2 - 1) * 2 + 1 = 3.
  return m_Record.storyFlags[FlagWord(kind, difficulty)];
}

u32 SaveDataManager::CountLevelsDone(u32 slot, u32 kind, u32 difficulty, u32 filter, u32 hub) const {
  if (!IsPrimarySlot(slot) || hub != 0 || !ValidKind(kind) || difficulty >= kProgressDifficulties) return 0;
  u32 first, last;
  // Both bounds are inclusive. With eight chapters the largest possible answers are 120 for filter
  // 0, 88 for filter 1 and 24 for filter 2, and the achievement checks compare against the last
  // two.
  switch (filter) {
    case 0:
      first = 0, last = kProgressLevels - 1;
      break;
    case 1:
      first = 0, last = kLastRegularLevel;
      break;
    case 2:
      first = kFirstFinaleLevel, last = kLastFinaleLevel;
      break;
    default:
      return 0;
  }
  u32 count = 0;
  for (u32 chapter = 0; chapter < kStoryChapters; ++chapter)
    for (u32 level = first; level <= last; ++level)
      if (Graded(m_Record.progress[chapter][level][difficulty][kind - 1])) ++count;
  return count;
}

u32 SaveDataManager::CountCompletedLevels(u32 slot) const {
  if (!IsPrimarySlot(slot)) return 0;
  // Each combination of level, difficulty and kind counts separately, so one level with the top
  // grade in both solo and co-op on one difficulty adds 2. The playlist block is not visited.
  u32 count = 0;
  for (u32 chapter = 0; chapter < kStoryChapters; ++chapter)
    for (u32 level = 0; level < kProgressLevels; ++level)
      for (u32 d = 0; d < kProgressDifficulties; ++d)
        for (u32 side = 0; side < 2; ++side)
          if (Grade(m_Record.progress[chapter][level][d][side]) == kTopGrade) ++count;
  return count;
}

u64 SaveDataManager::GetGradeMask(u32 slot, u32 chapter, u32 kind, u32 difficulty, u32 hub) const {
  if (!IsPrimarySlot(slot) || hub != 0 || chapter >= kStoryChapters || !ValidKind(kind) ||
      difficulty >= kProgressDifficulties)
    return 0;
  // Fifteen levels of three bits need 45 bits, hence the 64-bit mask and the cast before the
  // shift. Grade 5 on level 2 contributes 5 << 6 = 320.
  u64 mask = 0;
  for (u32 level = 0; level < kProgressLevels; ++level)
    mask |= static_cast<u64>(Grade(m_Record.progress[chapter][level][difficulty][kind - 1])) << (3 * level);
  return mask;
}

// ---- Gems and pick-ups --------------------------------------------------------------------------

namespace {

u32 StoreGems(u8* result, u32 gems) {
  // The gem count is kept from bit 1 upwards, so it is shifted down before comparing and back up
  // when stored. With 3 stored and 5 offered, the field becomes 5 << 1 = 10 and the answer is 2.
  const u32 old = (*result & kLevelGemsMask) >> 1;
  // The field holds at most 7; a larger count would spill into the neighbouring bits of the result
  // byte.
  const u32 g = gems < 7 ? gems : 7;
  // An equal or lower count leaves the byte untouched, and the zero tells the callers that there
  // is nothing to save.
  if (g <= old) return 0;
  *result = static_cast<u8>((*result & ~kLevelGemsMask) | (g << 1));
  return gems - old;
}

u32 TakePickup(u8* result) {
  // Test and set in one step: the first call for a result byte gives 1 and later ones give 0 until
  // the byte is cleared. Each kind and difficulty has its own byte and so its own pick-up.
  if (*result & kLevelPickupTaken) return 0;
  *result |= kLevelPickupTaken;
  return 1;
}

}  // namespace

u32 SaveDataManager::SetLevelGems(u32 slot, u32 chapter, u32 level, u32 gems, u32 kind, u32 difficulty, u32 hub) {
  if (!IsPrimarySlot(slot) || hub != 0 || chapter >= kStoryChapters || level >= kProgressLevels || !ValidKind(kind) ||
      difficulty >= kProgressDifficulties)
    return 0;
  const u32 gained = StoreGems(ResultByte(chapter, level, kind, difficulty), gems);
  if (gained) MarkDirty();
  return gained;
}

u32 SaveDataManager::SetPlaylistLevelGems(u32 slot, u32 level, u32 gems, u32 kind, u32 difficulty, u64 playlistId) {
  if (!IsPrimarySlot(slot) || level >= kProgressLevels || !ValidKind(kind) || difficulty >= kProgressDifficulties)
    return 0;
  // Has to come before the store, since a change of playlist clears the very byte that is about to
  // be compared and written.
  CheckPlaylist(kind, playlistId);
  const u32 gained = StoreGems(ResultByte(kPlaylistBlock, level, kind, difficulty), gems);
  if (gained) MarkDirty();
  return gained;
}

u32 SaveDataManager::TakeLevelPickup(u32 slot, u32 chapter, u32 level, u32 kind, u32 difficulty, u32 hub) {
  if (!IsPrimarySlot(slot) || hub != 0 || chapter >= kStoryChapters || level >= kProgressLevels || !ValidKind(kind) ||
      difficulty >= kProgressDifficulties)
    return 0;
  const u32 taken = TakePickup(ResultByte(chapter, level, kind, difficulty));
  if (taken) MarkDirty();
  return taken;
}

u32 SaveDataManager::TakePlaylistLevelPickup(u32 slot, u32 level, u32 kind, u32 difficulty, u64 playlistId) {
  if (!IsPrimarySlot(slot) || level >= kProgressLevels || !ValidKind(kind) || difficulty >= kProgressDifficulties)
    return 0;
  CheckPlaylist(kind, playlistId);
  const u32 taken = TakePickup(ResultByte(kPlaylistBlock, level, kind, difficulty));
  if (taken) MarkDirty();
  return taken;
}

// ---- Grades -------------------------------------------------------------------------------------

bool SaveDataManager::SetGrade(u32 block, u32 level, u32 grade, u32 kind, u32 difficulty, bool) {
  u8* result = ResultByte(block, level, kind, difficulty);
  // Only a strictly better grade passes, so grade 0 is never stored and replaying a level cannot
  // lower its result. The new byte keeps bits 1 to 4 through the 0x1E mask, which preserves the
  // gems, and sets the unlock bit along with the grade.
  if (grade <= Grade(*result)) return false;
  *result = static_cast<u8>((grade << kLevelGradeShift) | (*result & 0x1E) | kLevelUnlocked);
  // The last level has no successor; without this test the write would run past the level
  // dimension into the next block.
  if (level < kProgressLevels - 1) *ResultByte(block, level + 1, kind, difficulty) |= kLevelUnlocked;
  // An insane result also opens the level on normal difficulty.
  if (difficulty == 1 && level < 9) *ResultByte(block, level, kind, 0) |= kLevelUnlocked;
  MarkDirty();
  return true;
}

bool SaveDataManager::RecordLevelGrade(u32 slot, u32 chapter, u32 level, u32 grade, u32 kind, u32 difficulty, u32 hub) {
  if (!IsPrimarySlot(slot) || hub != 0 || chapter >= kStoryChapters || level >= kProgressLevels || !ValidKind(kind) ||
      difficulty >= kProgressDifficulties || grade > 7)
    return false;
  // Everything below runs only for an improved grade, and after it is stored, so the counts
  // already include this level. SetGrade has also marked the record dirty, which covers the look
  // extra changes made further down.
  if (!SetGrade(chapter, level, grade, kind, difficulty, true)) return false;

  const bool solo = kind == kProgressSolo;
  // 88 is the most this filter can return, so equality means that every regular level is graded in
  // this kind and difficulty. Once that holds, later grade improvements come through here again,
  // but UnlockAchievement ignores repeats.
  if (CountLevelsDone(slot, kind, difficulty, 1) == kRegularStoryLevels) {
    if (difficulty == 1) {
      UnlockAchievement(slot, solo ? kAchInsaneSoloStar : kAchInsaneCoopStar);
      // The insane reward is look extra 1 and is selected at once, replacing another choice. The
      // normal reward is look extra 2 and is selected only when no extra is in use, so it does not
      // displace the insane one.
      m_Record.lookExtraMask |= 1u << 1;
      if (m_Record.lookExtra != 1) m_Record.lookExtra = 1;
    } else {
      UnlockAchievement(slot, solo ? kAchSoloStar : kAchCoopStar);
      m_Record.lookExtraMask |= 1u << 2;
      if (m_Record.lookExtra == 0) m_Record.lookExtra = 2;
    }
  }
  // The 24 finale levels must all be graded in the same kind and difficulty; results from
  // different kinds or difficulties do not add up.
  if (level >= kFirstFinaleLevel && level <= kLastFinaleLevel &&
      CountLevelsDone(slot, kind, difficulty, 2) == kFinaleStoryLevels)
    UnlockAchievement(slot, kAchCrowdPleaser);
  // Reached on each improvement of the last chapter's level 10, in either kind and on either
  // difficulty.
  if (chapter == kStoryChapters - 1 && level == kLastRegularLevel && g_PlatformDashboard)
    g_PlatformDashboard->AwardHook(slot, 4);
  // The grade test comes first so that the count over all story results runs only when this grade
  // could have raised it.
  if (grade == kTopGrade && CountCompletedLevels(slot) >= 10) UnlockAchievement(slot, kAchVirtuoso);
  return true;
}

bool SaveDataManager::RecordPlaylistLevelGrade(u32 slot, u32 level, u32 grade, u32 kind, u32 difficulty,
                                               u64 playlistId) {
  if (!IsPrimarySlot(slot) || level >= kProgressLevels || !ValidKind(kind) || difficulty >= kProgressDifficulties ||
      grade > 7)
    return false;
  CheckPlaylist(kind, playlistId);
  if (!SetGrade(kPlaylistBlock, level, grade, kind, difficulty, false)) return false;

  if (grade == kTopGrade && CountCompletedLevels(slot) == 10) UnlockAchievement(slot, kAchVirtuoso);
  if (level <= kLastRegularLevel) {
    bool all = true;
    // Levels 0 to 10 must all be graded in this kind and difficulty; the loop ends at the first
    // one that is not.
    for (u32 l = 0; l <= kLastRegularLevel && all; ++l) all = Graded(*ResultByte(kPlaylistBlock, l, kind, difficulty));
    const PlatformFeatureServer* features = g_PlatformFeatureServer;
    if (all && features && features->IsReady()) {
      if (g_PlatformDashboard) g_PlatformDashboard->AwardHook(slot, 2);
      const FeatureConfig* config = features->GetConfig();
      const FeatureConfigEntry& entry = config->entries[kind == kProgressSolo ? kFeatureEntrySolo : kFeatureEntryCoop];
      // The order of the tests matters. A negative rewardHead means no reward and must be ruled
      // out before the cast, and UnlockFeaturedHead returns false for a head already owned, so the
      // notice is queued only when the head is newly granted, not after each later improvement.
      if (entry.rewardHead >= 0 && UnlockFeaturedHead(static_cast<u32>(entry.rewardHead)) && g_UnlockedMenuNode)
        g_UnlockedMenuNode->QueueNotice(static_cast<u32>(entry.rewardHead), entry.unlockLine1, entry.unlockLine2);
    }
  }
  return true;
}

// ---- Unlocking ----------------------------------------------------------------------------------

bool SaveDataManager::UnlockBlockLevel(u32 slot, u32 block, u32 level, u32 kind, u32 difficulty, bool story) {
  // Levels 3, 6 and 9 are gates: at least two of the three levels before them must be graded.
  // Level 6, for example, needs two of levels 3, 4 and 5. A closed gate returns false before
  // anything has changed.
  if (level == 3 || level == 6 || level == 9) {
    u32 graded = 0;
    for (u32 l = level - 3; l < level; ++l)
      if (Graded(*ResultByte(block, l, kind, difficulty))) ++graded;
    if (graded < 2) return false;
  }
  // Level 11 stands for the whole finale: asking for it opens 11, 12 and 13 together.
  if (level == kFirstFinaleLevel) {
    for (u32 l = kFirstFinaleLevel; l <= kLastFinaleLevel; ++l)
      *ResultByte(block, l, kind, difficulty) |= kLevelUnlocked;
    MarkDirty();
    if (story) {
      // Bit 0 of the flag word is not a chapter, so chapter 0 gives 2 and chapter 7 gives 256.
      // These are the single-bit values that SetLevelFlags switches on.
      const u32 flag = 2u << block;
      SetLevelFlags(slot, flag, kind, difficulty);
      // An insane finale also sets the chapter's flag in the normal word, so it counts towards the
      // chapter achievements there as well.
      if (difficulty == 1) SetLevelFlags(slot, flag, kind, 0);
    } else {
      UnlockAchievement(slot, kAchPlayhouseCritic);
    }
    return true;
  }
  *ResultByte(block, level, kind, difficulty) |= kLevelUnlocked;
  // Opening a level on insane opens it on normal too. The answer is true even when the level was
  // already open.
  if (difficulty == 1) *ResultByte(block, level, kind, 0) |= kLevelUnlocked;
  MarkDirty();
  return true;
}

bool SaveDataManager::UnlockLevel(u32 slot, u32 chapter, u32 level, u32 kind, u32 difficulty, u32 hub) {
  if (!IsPrimarySlot(slot) || hub != 0 || chapter >= kStoryChapters || level >= kProgressLevels || !ValidKind(kind) ||
      difficulty >= kProgressDifficulties)
    return false;
  return UnlockBlockLevel(slot, chapter, level, kind, difficulty, true);
}

bool SaveDataManager::UnlockPlaylistLevel(u32 slot, u32 level, u32 kind, u32 difficulty, u64 playlistId) {
  if (!IsPrimarySlot(slot) || level >= kProgressLevels || !ValidKind(kind) || difficulty >= kProgressDifficulties)
    return false;
  CheckPlaylist(kind, playlistId);
  return UnlockBlockLevel(slot, kPlaylistBlock, level, kind, difficulty, false);
}

// Adds the flag to the word, then checks the achievements that this flag could complete. The
// switch compares the whole value, so pass one bit per call: a combination is stored but falls to
// the default case and triggers no check.
void SaveDataManager::SetLevelFlags(u32 slot, u32 flag, u32 kind, u32 difficulty, u32 hub) {
  if (!IsPrimarySlot(slot) || hub != 0 || !ValidKind(kind) || difficulty >= kProgressDifficulties) return;
  u16& word = m_Record.storyFlags[FlagWord(kind, difficulty)];
  word = static_cast<u16>(word | flag);
  MarkDirty();
  // 0x1E is 2 + 4 + 8 + 16, the flags of the first four chapters, and 0x1FE adds 32 to 256 for all
  // eight.
  constexpr u16 kChapters1To4 = 0x1E;
  constexpr u16 kChapters1To8 = 0x1FE;
  switch (flag) {
    case 1:
      UnlockAchievement(slot, kAchCastMember);
      if (g_PlatformDashboard) g_PlatformDashboard->AwardHook(slot, 1);
      break;
    case 2:
    case 4:
    case 8:
    case 16:
      // Both masks are tested because chapters may be finished in any order, so one of the first
      // four can also be the one that completes all eight.
      if ((word & kChapters1To4) == kChapters1To4) UnlockAchievement(slot, kAchSeasonedPerformer);
      if ((word & kChapters1To8) == kChapters1To8) UnlockAchievement(slot, kAchHatsOff);
      break;
    case 32:
    case 64:
    case 128:
    case 256:
      if ((word & kChapters1To8) == kChapters1To8) UnlockAchievement(slot, kAchHatsOff);
      break;
    default:
      break;
  }
}

// ---- Statistics ---------------------------------------------------------------------------------

void SaveDataManager::AddStat(u32 stat, u32 slot, u32 amount) {
  // The statistic comes before the slot here, unlike in most methods of the class. Both are u32,
  // so swapped arguments compile without complaint.
  if (!IsPrimarySlot(slot) || stat >= kStatCount) return;
  m_Record.stats[stat] += amount;
  MarkDirty();
  // Must follow the addition, because the thresholds are tested against the new total.
  CheckStatAchievements(stat, slot);
}

void SaveDataManager::CheckStatAchievements(u32 stat, u32 slot) {
  // Only achievements that involve the statistic just changed are tested. Writing to the stats
  // array directly, without AddStat, would therefore miss them.
  const u32* c = m_Record.stats;
  auto allNonZero = [c](const auto& list) {
    for (u32 s : list)
      if (c[s] == 0) return false;
    return true;
  };
  for (u32 s : kWeaponStats)
    if (s == stat && allNonZero(kWeaponStats)) UnlockAchievement(slot, kAchWeaponsMaster);
  for (u32 s : kMeleeStats)
    if (s == stat && allNonZero(kMeleeStats)) UnlockAchievement(slot, kAchMeleeMaster);
  if (stat >= kFirstArenaWinStat && stat <= kLastArenaWinStat) {
    bool all = true;
    // Eight 32-bit counters can add up to more than 32 bits hold, so the sum is 64 bits wide. One
    // achievement needs a win in each of the eight statistics, the other 100 wins in total however
    // they are spread.
    u64 sum = 0;
    for (u32 s = kFirstArenaWinStat; s <= kLastArenaWinStat; ++s) {
      all = all && c[s] != 0;
      sum += c[s];
    }
    if (all) UnlockAchievement(slot, kAchAllAroundJoe);
    if (sum >= 100) UnlockAchievement(slot, kAchProfessional);
  }
  // The thresholds use at least rather than equality because one call may add more than 1 and step
  // over the exact number. Repeats end in UnlockAchievement.
  switch (stat) {
    case 0:
      if (c[0] >= 600) UnlockAchievement(slot, kAchConsolationPrize);
      break;
    case 13:
      if (c[13] >= 1) UnlockAchievement(slot, kAchPrisonFood);
      break;
    case 16:
      if (c[16] >= 100) UnlockAchievement(slot, kAchDeadlyPerformer);
      break;
    case 101:
      if (c[101] >= 50) UnlockAchievement(slot, kAchTraitor);
      break;
    case 104:
      if (c[104] >= 1) UnlockAchievement(slot, kAchPlayhouseManager);
      break;
    case kStatGoldenHats:
      // Each golden hat is worth ten gems, asked for from the item service like any earned gems (the
      // held total is the service's count, so a total raised here alone would be gone at the next answer).
      AddCurrency(slot, 10, 0, 0);
      if (c[kStatGoldenHats] >= 10) UnlockAchievement(slot, kAchSecretHatHunter);
      break;
    case 106:
      if (c[106] >= 1) UnlockAchievement(slot, kAchFirstTimeTrader);
      break;
    default:
      break;
  }
}

u32 SaveDataManager::GetStat(u32 stringId, u32 slot) const {
  if (!IsPrimarySlot(slot)) return 0;
  u32 stat = 0;
  // The lower bound is tested first because the unsigned subtraction would wrap for a smaller id.
  // An id outside the table, or one mapped to -1, leaves the index at 0 and so reads statistic 0.
  if (stringId >= kFirstStatString && stringId - kFirstStatString < sizeof(kStatOfString)) {
    const i8 mapped = kStatOfString[stringId - kFirstStatString];
    if (mapped >= 0) stat = static_cast<u32>(mapped);
  }
  return m_Record.stats[stat];
}

// ---- Achievements -------------------------------------------------------------------------------

void SaveDataManager::UnlockAchievement(u32 slot, u32 index) {
  // The cache lets the dashboard be told once per achievement, which is why callers may ask again
  // whenever a condition still holds. The index check protects both the cache and the bit shift in
  // GetAchievementMask.
  if (!IsPrimarySlot(slot) || index >= kAchievementCount || m_AchievementCache[index]) return;
  if (g_PlatformDashboard) g_PlatformDashboard->SetAchievement(slot, index);
  m_AchievementCache[index] = 1;
}

bool SaveDataManager::HasAchievement(u32 slot, u32 index) const {
  return IsPrimarySlot(slot) && index < kAchievementCount && m_AchievementCache[index] != 0;
}

u32 SaveDataManager::GetAchievementMask(u32 slot) const {
  if (!IsPrimarySlot(slot)) return 0;
  u32 mask = 0;
  // The 30 achievements fit the 32-bit mask; raising the count above 32 would need a wider return
  // type.
  for (u32 i = 0; i < kAchievementCount; ++i)
    if (m_AchievementCache[i]) mask |= 1u << i;
  return mask;
}

void SaveDataManager::AddTradePartner(u32 slot, u64 userId) {
  // Id 0 marks an empty slot, so it is never a partner.
  if (!IsPrimarySlot(slot) || userId == 0) return;
  // Ids fill the list from the front and none is removed here, so the first zero marks the end and
  // a known id is found before it. When the list is full, a new partner changes nothing.
  for (u32 i = 0; i < kTradePartnerSlots; ++i) {
    if (m_Record.tradePartners[i] == userId) return;
    if (m_Record.tradePartners[i] == 0) {
      m_Record.tradePartners[i] = userId;
      MarkDirty();
      // Filling the last slot means that every slot holds a different partner, which is the
      // condition for the achievement.
      if (i == kTradePartnerSlots - 1) UnlockAchievement(slot, kAchGlobalTrader);
      return;
    }
  }
}

// ---- Totals -------------------------------------------------------------------------------------

u32 SaveDataManager::GetBoardTotal(u32 slot, u32 index) const {
  return IsPrimarySlot(slot) && index < kBoardTotals ? m_Record.boardTotals[index] : 0;
}

void SaveDataManager::AddBoardTotal(u32 slot, u32 index, u32 amount) {
  if (!IsPrimarySlot(slot) || index >= kBoardTotals) return;
  // The index combines mode and counter: total 7 is 3 * 2 + 1, counter 1 of arena mode 2. The
  // total is a plain sum without an upper limit.
  m_Record.boardTotals[index] += amount;
  MarkDirty();
}

u64 SaveDataManager::GetLifetimeScore(u32 slot) const { return IsPrimarySlot(slot) ? m_Record.lifetimeScore : 0; }

void SaveDataManager::AddLifetimeScore(u32 slot, u64 amount) {
  if (!IsPrimarySlot(slot)) return;
  m_Record.lifetimeScore += amount;
  MarkDirty();
}

u64 SaveDataManager::GetLifetimeGems(u32 slot) const { return IsPrimarySlot(slot) ? m_Record.lifetimeGems : 0; }
