// Scoring, results and the level end: goals, finishing times and captured spikes, the story's gems
// and yarn with the narrator's quips, the level's results (winning team, best player, win bonus,
// story grade) applied to the player records and the save data, and the leaderboard uploads.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformLeaderboard.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"
#include "Nodes/GameNodes/Objects/Modes/ModeScoring.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"
#include "Pieces/Hud/GemCounterPiece.h"

namespace {

// Stands for "no id": CollectGem refuses it, and m_BestPlayerId holds it when a level has no
// single best player.
constexpr u32 kNoPlayer = 0xFFFFFFFFu;
constexpr i32 kAllGemsSound = 138;

// Statistics a level feeds per game mode: played, then won (game modes 1 to 8).
constexpr u32 kPlayedStat[9] = {0, 83, 84, 85, 87, 88, 89, 90, 86};
// Both tables are indexed directly by game mode, so slot 0 is padding. Each won statistic is its
// played statistic plus 8: mode 4 feeds 87 and 95, and mode 8 feeds 86 and 94. A new mode needs an
// entry in both and a wider range test in ApplyLevelResults.
constexpr u32 kWonStat[9] = {0, 91, 92, 93, 95, 96, 97, 98, 94};
constexpr u32 kColourPointsStat = 75;
constexpr u32 kMucklePointsStat = 81;
constexpr u32 kBestPlayerStat = 99;

// The arena boards of the game types 2..9.
const char* const kLifeBoards[8] = {"ColorWorld Life", "GrabGold Life", "SoulSnatcher Life", "BallGame Life",
                                    "KingOfTheHill Life", "Muckle Life", "CaptureHorse Life", "Challenge Life"};
// Same order as the life boards, since BuildLeaderboardEntry uses one index, the game type minus
// 2, for both.
const char* const kMonthBoards[8] = {"ColorWorld Month", "GrabGold Month", "SoulSnatcher Month", "BallGame Month",
                                     "KingOfTheHill Month", "Muckle Month", "CaptureHorse Month", "Challenge Month"};
const char* const kGlobalBoard = "Global Ranking";

void PlayQuip(const char* name) { PlayNamedQuip(name, 0); }

// The number is padded to two digits, so index 7 of "quipANY_" asks for "quipANY_07". A name
// longer than 47 characters would be cut off.
void PlayIndexedQuip(const char* prefix, i32 index) {
  char name[48];
  std::snprintf(name, sizeof(name), "%s%02d", prefix, index);
  PlayQuip(name);
}

}  // namespace

// ---- points -------------------------------------------------------------------------------------

u32 GameNode::ScoreGoal(u32 team, bool passed) {
  // The team total gets the full points, while its present members share them by integer division
  // and the remainder is dropped: 7 points for a team of two adds 7 to the team and 3 to each
  // player. Members are counted first because the share depends on their number. A team of 2 or
  // above has no total, but its records still receive their share.
  const u32 points = passed ? 10 : 7;
  if (team < 2) m_TeamScores[team] = CappedScore(u64(m_TeamScores[team]) + points);
  u32 n = 0;
  for (const auto& record : m_Records)
    if (record.IsPresent() && record.m_Team == team) ++n;
  if (n > 0)
    for (auto& record : m_Records)
      if (record.IsPresent() && record.m_Team == team) record.m_TeamPoints += points / n;
  ShowScorePanel();
  return 0;
}

// Stores the time in m_TeamPoints of the team's present members, in hundredths of a second: a
// clock of 12.34 becomes 1234. Zero there means "no time yet", so a later finish by the same team
// does not overwrite the first one. The scores must therefore be reset before another timed run.
void GameNode::RecordFinishTime(u32 team) {
  if (!IsHost() || !(m_LevelClock > 0)) return;
  const u32 hundredths = u32(std::lround(m_LevelClock * 100.0f));
  for (auto& record : m_Records)
    if (record.IsPresent() && record.m_Team == team && record.m_TeamPoints == 0) record.m_TeamPoints = hundredths;
}

void GameNode::TallyCapturedSpikes() {
  // The spikes keep their captures; the mode's scoring counts them.
  modescore::ScoreSpikeCaptures(this);
}

// ---- story collectibles -------------------------------------------------------------------------

namespace {

// Which save-data block holds a story level's progress: the chapters (main story), the playlist's
// block (featured story) or none.
enum class ProgressBlock { None, Chapter, Playlist };
// The featured game type counts only when the setup is also marked as story; the main story type
// is enough by itself.
ProgressBlock ProgressBlockOf(const GameSetup* setup) {
  if (!setup) return ProgressBlock::None;
  if (setup->m_IsStory && setup->m_GameType == kGameTypeFeatured) return ProgressBlock::Playlist;
  if (setup->m_GameType == kGameTypeMainStory) return ProgressBlock::Chapter;
  return ProgressBlock::None;
}

}  // namespace

// Answers for the primary player of the save data, and says "not taken" whenever the level, the
// slot or the save data cannot be used.
bool GameNode::WasLevelPickupTaken(i32 level) const {
  const ProgressBlock block = ProgressBlockOf(m_Setup);
  if (block == ProgressBlock::None || !g_SaveDataManager || level < 0 || level >= i32(kProgressLevels))
    return false;
  const u32 slot = g_SaveDataManager->GetPrimaryPlayer();
  if (slot >= 4 || !m_Setup->m_Players[slot].m_Present) return false;
  const u32 kind = GetCampaignPlayerMode();
  const u32 difficulty = IsCoopCampaign() ? 1 : 0;
  const u32 l = u32(level);
  const u16 entry = block == ProgressBlock::Playlist
                        ? g_SaveDataManager->GetLevelScore(slot, l, kind, difficulty, m_Setup->m_PublishedFileId)
                        : g_SaveDataManager->GetLevelProgress(slot, GetHubIndex(), l, difficulty, m_Setup->m_HubIndex);
  // One 16-bit entry holds two results: the solo one in the low byte, the other in the high byte.
  // An entry of 0x1234 gives 0x34 for solo and 0x12 otherwise.
  const u8 result = kind == kProgressSolo ? u8(entry & 0xFF) : u8(entry >> 8);
  return (result & kLevelPickupTaken) != 0;
}

// A nonzero return is what lets ApplyLevelResults pay the yarn bonus. The call changes the save
// data, so there it stands last in the condition, after the checks for a local human on team 0
// with the yarn.
u32 GameNode::TakeLevelPickup(u32 slot, u32 chapter, u32 level) {
  const ProgressBlock block = ProgressBlockOf(m_Setup);
  if (block == ProgressBlock::None || !g_SaveDataManager) return 0;
  const u32 kind = GetCampaignPlayerMode();
  const u32 difficulty = IsCoopCampaign() ? 1 : 0;
  if (block == ProgressBlock::Playlist)
    return g_SaveDataManager->TakePlaylistLevelPickup(slot, level, kind, difficulty, m_Setup->m_PublishedFileId);
  return g_SaveDataManager->TakeLevelPickup(slot, chapter, level, kind, difficulty, m_Setup->m_HubIndex);
}

// Returns 1 when the call is refused: not the host, no id, or no record for it. It returns 0
// otherwise, even if the pickup changed nothing, as with a gem outside a story game.
u32 GameNode::CollectGem(u32 id, u32 kind, bool flag) {
  if (!IsHost() || id == kNoPlayer) return 1;
  LevelPlayerRecord* record = FindPlayerRecord(id);
  if (!record) return 1;
  switch (kind) {
    case 0: case 2: {
      if (!IsStoryGame()) break;
      const u32 team = record->m_Team;
      const u32 shift = team == 0 ? 0 : 3;
      // m_StoryBonus packs the collectibles: bits 0 to 2 count team 0's gems, bits 3 to 5 the
      // other team's, and 0x40 is the yarn. With two gems against one it is 0x0A, and a third gem
      // for team 0 makes it 0x0B.
      const u32 count = (m_StoryBonus >> shift) & 7u;
      // Seven is the most three bits can hold. An eighth gem would carry into the neighbouring
      // field: team 0's into the other team's count, the other team's into the yarn bit.
      if (count >= 7) break;
      const u32 n = count + 1;
      // The counter and the narrator follow team 0 alone; gems of the other team are just counted
      // and sparkled.
      if (team == 0) {
        if (m_GemCounter) {
          m_GemCounter->SetGemCount(n);
          if (n > 2) m_GemCounter->ShowExit(1);
        }
        if (kind == 2)
          PlayAnyQuip();
        else
          PlayGemQuip(n, flag);
      }
      m_StoryBonus = u8((m_StoryBonus & ~(7u << shift)) | (n << shift));
      SpawnSparklesAtPlayers(team, false);
      break;
    }
    case 1: case 4:
      if (!IsStoryGame() || record->m_Team != 0) break;
      // Setting a bit makes a repeated yarn pickup harmless to the count, though its quip and
      // sparkles play again.
      m_StoryBonus |= 0x40;
      if (m_GemCounter) m_GemCounter->SetPlayingYarnDrop1(1);
      if (kind == 4)
        PlayAnyQuip();
      else
        PlayYarnQuip();
      SpawnSparklesAtPlayers(0, false);
      break;
    case 3: PlayAnyQuip(); break;
    default: break;
  }
  return 0;
}

void GameNode::SpawnSparklesAtPlayers(u32 team, bool allCollected) {
  // Every player that can be hit sparkles, whichever team collected; the effect adds itself to the
  // level's lists.
  (void)team;
  // The cursor carries the search position between calls, so it must start at 0 and be left alone
  // inside the loop.
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* player = dynamic_cast<LivePlayerNode*>(object);
    if (!player || !player->CanBeHit()) continue;
    f32 x = 0, y = 0;
    player->GetPosition(&x, &y);
    new SparklesFXNode(Context(), x, y, allCollected);
  }
}

// ---- results ------------------------------------------------------------------------------------

u8 GameNode::GetTeamWins(u32 team) const {
  // Reads the packed counts in m_StoryBonus, not the tally in m_TeamWins. In a story level these
  // are gems collected; after an arena level the winner's field has been raised by 3 in
  // ComputeLevelResults.
  if (team == 0) return m_StoryBonus & 7u;
  if (team == 1) return (m_StoryBonus >> 3) & 7u;
  return 0;
}

// Each output pointer may be null, and an unknown id yields zeros. The time is simply
// m_TeamPoints, so it is in hundredths of a second only where finishing times were recorded. The
// gems won leave out the yarn bonus, which the record keeps in its own m_StoryBonus. The
// const_cast is there to call FindPlayerRecord; the record is only read.
void GameNode::GetPlayerResult(u32 id, u32* time, u32* gemsBefore, u32* gemsWon) const {
  const LevelPlayerRecord* record = const_cast<GameNode*>(this)->FindPlayerRecord(id);
  if (time) *time = record ? record->m_TeamPoints : 0;
  if (gemsBefore) *gemsBefore = record ? record->m_LevelBest : 0;
  if (gemsWon) *gemsWon = record ? record->m_LevelAward + record->m_ExtraAward : 0;
}

// Clears what one level builds up. The tallies that span levels, such as m_TeamWins and the
// records' wins, losses and bonus points, are left alone. Zeroing m_TeamPoints also reopens the
// records for RecordFinishTime.
void GameNode::ResetLevelScores() {
  m_TeamScores[0] = m_TeamScores[1] = 0;
  m_TeamExtra[0] = m_TeamExtra[1] = 0;
  for (auto& record : m_Records) {
    record.m_TeamPoints = 0;
    record.m_MvpPoints = 0;
    record.m_Finished = 0;
  }
  m_StoryBonus = 0;
  if (m_GemCounter) {
    m_GemCounter->SetGemCount(0);
    m_GemCounter->SetPlayingYarnDrop1(0);
    m_GemCounter->ShowExit(0);
  }
}

void GameNode::ResetLevelScoresAndMarks() {
  ResetLevelScores();
  for (auto& record : m_Records) record.m_Mark = -1;
}

// A negative team selects all records. The choice narrows the records alone: both team totals, the
// packed gem counts and the yarn bit are cleared whichever team is given.
void GameNode::ResetTeamScores(i32 team) {
  m_TeamScores[0] = m_TeamScores[1] = 0;
  m_TeamExtra[0] = m_TeamExtra[1] = 0;
  for (auto& record : m_Records) {
    if (team >= 0 && record.m_Team != u32(team)) continue;
    record.m_TeamPoints = 0;
    record.m_MvpPoints = 0;
    record.m_Finished = 0;
    record.m_Level = -1;
  }
  m_StoryBonus = 0;
  if (m_GemCounter) {
    m_GemCounter->SetGemCount(0);
    m_GemCounter->SetPlayingYarnDrop1(0);
    m_GemCounter->ShowExit(0);
  }
}

// The steps depend on their order: the winner decides the bonus, the bonus enters the round
// scores, and ApplyLevelResults finally reads the stored bytes and scores. m_ResultByte keeps the
// winner in its top two bits (0, 1, or 3 for none) and the win bonus in the low six.
void GameNode::ComputeLevelResults() {
  // 1. The winner by team score.
  u32 winner = 3;
  if (m_TeamScores[0] > m_TeamScores[1]) {
    ++m_TeamWins[0];
    winner = 0;
    m_PreferredTeam = 0;
  } else if (m_TeamScores[1] > m_TeamScores[0]) {
    ++m_TeamWins[1];
    winner = 1;
    m_PreferredTeam = 1;
  } else {
    m_PreferredTeam = -1;
  }
  // 2. The best player by MVP points (a tie has none) and the team sizes.
  u32 best = 0, bestId = kNoPlayer, c0 = 0, c1 = 0;
  bool tie = false;
  for (const auto& record : m_Records) {
    if (!record.IsPresent()) continue;
    if (record.m_Team == 0) ++c0;
    else if (record.m_Team == 1) ++c1;
    // The first present record always becomes the candidate, even with zero points. A higher score
    // clears an earlier tie: with 5, 5 and 8 the second record sets the tie and the third removes
    // it.
    if (bestId == kNoPlayer || record.m_MvpPoints > best) {
      best = record.m_MvpPoints;
      bestId = record.m_PlayerId;
      tie = false;
    } else if (record.m_MvpPoints == best) {
      tie = true;
    }
  }
  const i32 mode = MapGameMode();
  m_ResultByte = u8(winner << 6);
  // A challenge is decided by times rather than by team score, so the winner is read back from the
  // byte that ComputeChallengeResults rewrites. The bonus and round scores below need that updated
  // value.
  if (mode == kGameModeChallenge) {
    ComputeChallengeResults();
    winner = (m_ResultByte >> 6) & 3u;
  } else if (mode == kGameModeStory || mode < 0) {
    m_BestPlayerId = kNoPlayer;
  } else {
    // If nobody scored, the first record would otherwise be named best with 0 points.
    m_BestPlayerId = (best == 0 || tie) ? kNoPlayer : bestId;
    if (winner < 2) {
      const u32 shift = winner == 0 ? 0 : 3;
      // An arena win is worth 3 in the winner's packed count, which GetTeamWins reports. The mask
      // keeps the sum within its three bits.
      const u32 gems = (((m_StoryBonus >> shift) & 7u) + 3) & 7u;
      m_StoryBonus = u8((m_StoryBonus & ~(7u << shift)) | (gems << shift));
    }
  }
  // 4. The win bonus: the losing team's size against the winner's, in tens.
  u32 bonus = 0;
  const u32 gameType = m_Setup ? m_Setup->m_GameType : kGameTypeMainStory;
  if (gameType != kGameTypeMainStory && gameType != kGameTypeLevelEditor && mode != kGameModeStory) {
    // Beating a larger team pays more: two winners against four losers give 4 * 10 / 2 = 20, and
    // even teams give 10. The size tests prevent a division by zero.
    if (winner == 0 && c0 > 0) bonus = (c1 * 10) / c0;
    if (winner == 1 && c1 > 0) bonus = (c0 * 10) / c1;
  }
  // The bonus has six bits in m_ResultByte. One winner against seven would give 70, which is cut
  // to 63 so that it cannot spill into the winner bits.
  if (bonus > 63) bonus = 63;
  m_ResultByte = u8((m_ResultByte & 0xC0) | bonus);
  // 5. The level the results are of.
  m_ResultsLevel = i8(MapLevelId());
  // 6. The story grade.
  if (!IsStoryGame() || (mode != kGameModeStory && mode != kGameModeChallenge)) {
    m_StoryResultByte &= u8(~0x0E);
  } else {
    m_ResultsChapter = i8(m_HubIndex);
    // Bit 0 marks a playlist level, for which ApplyLevelResults leaves the level marks untouched.
    // Bits 1 to 3 hold the grade.
    m_StoryResultByte = u8((m_StoryResultByte & ~1u) | (IsHubPlaylist() ? 1u : 0u));
    // The top bit stands for finishing in time. It is set first and taken back only in story mode,
    // once the frame counter passes the limit: a level time of 45 allows (45 + 15) * 60 = 3600
    // frames. A challenge keeps it.
    m_StoryBonus |= 0x80;
    if (mode == kGameModeStory && m_Map &&
        (m_Map->GetLevelTime() + 15) * 60 < u32(m_Map->GetFrameCounter()))
      m_StoryBonus &= u8(~0x80);
    // Yarn taken on an earlier visit still counts towards the grade, so a replay can reach the top
    // without finding it again.
    const bool yarnFound = GetYarnBit(0) || m_LevelPickupTakenBefore;
    // Counts what was missed: gems, yarn and par time. Five of six gems with par met but no yarn
    // gives 6 + 1 + 0 - 5 = 2, which is grade 3. The sum is signed because more gems than the
    // level's count would take it below zero, and that still earns grade 4.
    const i32 misses = i32(GetLevelGemCount()) + (yarnFound ? 0 : 1) + (GetParBit(0) ? 0 : 1) -
                       i32(GetTeamWins(0));
    const u32 grade = misses <= 0 ? 4 : misses <= 2 ? 3 : misses <= 4 ? 2 : 1;
    m_StoryResultByte = u8((m_StoryResultByte & ~0x0Eu) | (grade << 1));
  }
  // 7. Round scores.
  for (auto& record : m_Records) {
    if (!record.IsPresent()) continue;
    // The MVP points are the base. Best player and win bonus apply to arena modes only, so a bonus
    // of 20 adds 140 there. The switch then weighs the mode's own points; its divisions round
    // down, so 47 colour points add 4.
    u32 score = record.m_MvpPoints;
    if (mode != kGameModeStory && mode != kGameModeChallenge) {
      if (record.m_PlayerId == m_BestPlayerId) score += 15;
      if (winner < 2 && record.m_Team == winner) score += bonus * 7;
    }
    switch (mode) {
      case kGameModeStory: score += GetTeamWins(record.m_Team) * 12; break;
      case kGameModeColour: score += record.m_TeamPoints / 10; break;
      case kGameModeGold: case kGameModeSoul: case kGameModeMuckle: score += record.m_TeamPoints; break;
      case kGameModeKing: score += record.m_TeamPoints / 5; break;
      case kGameModeHorse: score += record.m_TeamPoints * 5; break;
      case kGameModeChallenge:
        if (gameType != kGameTypeCommunity) {
          if (winner < 2 && record.m_Team == winner) score += 50;
          if (record.m_TeamPoints != 0) score += 20;
        }
        break;
      case kGameModeBall: score += record.m_TeamPoints * 8; break;
      default: break;
    }
    // The challenge results may have set a round score already (the seconds to spare).
    record.m_RoundScore = mode == kGameModeChallenge ? record.m_RoundScore + score : score;
  }
  // Must come last, since it reads the winner, bonus, best player, grade and round scores set
  // above.
  ApplyLevelResults();
}

// Compares average times in hundredths of a second, where the lower one wins. It overwrites the
// winner bits and the round scores, which ComputeLevelResults then reads and adds to.
void GameNode::ComputeChallengeResults() {
  const u32 full = u32(std::lround(m_LevelEndTime * 100.0f));
  u32 sum[2] = {0, 0}, count[2] = {0, 0};
  bool anyFinished = false;
  for (auto& record : m_Records) {
    if (!record.IsPresent()) continue;
    u32 counted;
    if (!record.m_Finished) {
      // A player who did not finish counts with the full time. That weighs on the team's average,
      // and it makes the "faster than the limit" award in ApplyLevelResults fail for that player.
      record.m_TeamPoints = full;
      counted = full;
      record.m_RoundScore = 0;
    } else {
      anyFinished = true;
      // Whole seconds to spare: a limit of 6000 and a time of 4550 give 14. The comparison guards
      // the unsigned subtraction when the time reaches or passes the limit.
      record.m_RoundScore = full > record.m_TeamPoints ? (full - record.m_TeamPoints) / 100 : 0;
      counted = record.m_TeamPoints;
    }
    // Teams above 1 are counted with team 1, which keeps the index inside the two-element arrays.
    const u32 team = record.m_Team < 2 ? record.m_Team : 1;
    sum[team] += counted;
    ++count[team];
  }
  u32 winner = 3;
  // If nobody finished, the winner stays 3 and the team scores are not replaced.
  if (anyFinished && count[0] > 0) {
    m_TeamScores[0] = CappedScore(sum[0] / count[0]);
    // With no opponents a single finisher is enough to win, but the match tally is not raised and
    // no team is preferred.
    if (count[1] == 0) {
      winner = 0;
      m_PreferredTeam = -1;
    } else {
      m_TeamScores[1] = CappedScore(sum[1] / count[1]);
      // Equal averages leave no winner. With a limit of 6000, times of 3000 and unfinished average
      // 4500, so an opposing team averaging 4000 wins.
      if (m_TeamScores[0] < m_TeamScores[1]) winner = 0;
      if (m_TeamScores[1] < m_TeamScores[0]) winner = 1;
      if (winner < 2) {
        ++m_TeamWins[winner];
        m_PreferredTeam = i32(winner);
      }
    }
  }
  m_ResultByte = u8((m_ResultByte & 0x3F) | (winner << 6));
  m_BestPlayerId = kNoPlayer;
}

// Must run once per level: wins, losses, bonus points, currency and statistics are added to what
// is there, so a second call would count them twice. The award fields are cleared here for each
// present record, while the running tallies last until UploadLevelScores.
void GameNode::ApplyLevelResults() {
  const i32 mode = MapGameMode();
  const i32 winner = GetWinningTeam();
  const u32 bonus = m_ResultByte & 0x3Fu;
  const u32 full = u32(std::lround(m_LevelEndTime * 100.0f));
  const u32 gameType = m_Setup ? m_Setup->m_GameType : kGameTypeMainStory;
  const u32 chapter = u32(m_ResultsChapter < 0 ? 0 : m_ResultsChapter);
  const u32 level = u32(m_ResultsLevel < 0 ? 0 : m_ResultsLevel);
  const u32 grade = GetLevelGrade();
  for (auto& record : m_Records) {
    if (!record.IsPresent()) continue;
    record.m_LevelAward = 0;
    record.m_LevelBest = 0;
    record.m_ExtraAward = 0;
    record.m_StoryBonus = 0;
    // Can be null when the id has no live player object. Wins and losses are still counted then,
    // but awards and save data are skipped.
    auto* player = dynamic_cast<LivePlayerNode*>(FindObjectById(record.m_PlayerId));
    // 1. The best player of an arena level.
    if (mode != kGameModeStory && mode != kGameModeChallenge && record.m_PlayerId == m_BestPlayerId) {
      record.m_BonusPoints += 3;
      record.m_LevelAward += 1;
      if (record.m_Local && g_SaveDataManager && player)
        g_SaveDataManager->IncrementStat(kBestPlayerStat, player->ControllerSlot());
    }
    // 2. Wins and losses.
    if (winner == 0 || winner == 1) {
      // Without a winner the level is neither a win nor a loss for anybody.
      if (record.m_Team == u32(winner)) {
        ++record.m_Wins;
        record.m_BonusPoints += bonus;
      } else {
        ++record.m_Losses;
      }
    }
    // 3. Awards.
    if (player) {
      // This gem pays into m_ExtraAward, apart from the level's own award; the two are added
      // together when currency is paid.
      if (player->GetStateMsg().m_Back & psm::kFlyingGem) {
        record.m_ExtraAward += 10;
        player->CollectCarriedGem();
      }
      if (!IsStoryGame()) {
        // A challenge pays 3 for the win and 1 for beating the limit, separately, so a losing
        // finisher still gets 1. Other modes pay 4 to the winners and 1 to the rest, including
        // after a draw.
        if (mode == kGameModeChallenge) {
          if (winner >= 0 && record.m_Team == u32(winner)) record.m_LevelAward += 3;
          if (record.m_TeamPoints < full) record.m_LevelAward += 1;
        } else if (winner >= 0 && record.m_Team == u32(winner)) {
          record.m_LevelAward += 4;
        } else {
          record.m_LevelAward += 1;
        }
      } else if (!(m_StoryResultByte & 1) && !(mode == kGameModeChallenge && winner < 0)) {
        // The old mark has to be read before SetLevelMark stores the new one, because
        // GetPlayerResult reports it as the gems held before.
        record.m_LevelBest = player->GetLevelMark(chapter, level);
        const u32 gems = record.m_Team == 0 ? GetTeamWins(0) : GetTeamWins(1);
        u32 points = player->SetLevelMark(chapter, level, gems);
        // The top grade pays 2 extra points unless the stored result is already 4. The check must
        // come before SetLevelScore records this grade.
        if (grade == 4 && player->GetLevelResult(chapter, level, GetCampaignPlayerMode() == 1 ? 1 : 0) != 4)
          points += 2;
        player->SetLevelScore(chapter, level, i32(grade));
        record.m_LevelAward += points;
        // The yarn's bonus is paid once per level: the save data keeps it taken.
        if (record.m_Local && !record.m_Computer && record.m_Team == 0 && GetYarnBit(0) &&
            TakeLevelPickup(player->ControllerSlot(), chapter, level))
          record.m_StoryBonus += player->GetLevelMarkFromSave(chapter, level);
      }
    }
    // 4. The save data of a local human.
    if (record.m_Local && !record.m_Computer && player && g_SaveDataManager) {
      const u32 slot = player->ControllerSlot();
      // Community levels pay no currency, yet they still add to the lifetime score and the
      // statistics below.
      if (gameType != kGameTypeCommunity) {
        const u32 money = record.m_LevelAward + record.m_ExtraAward;
        g_SaveDataManager->AddCurrency(slot, money, money, i32(record.m_StoryBonus));
      }
      g_SaveDataManager->AddLifetimeScore(slot, record.m_RoundScore);
      // The mode may be negative or outside the tables, so this range test protects the two
      // lookups.
      if (mode >= 1 && mode <= 8) {
        g_SaveDataManager->IncrementStat(kPlayedStat[mode], slot);
        if (winner >= 0 && record.m_Team == u32(winner)) g_SaveDataManager->IncrementStat(kWonStat[mode], slot);
        if (mode == kGameModeColour) g_SaveDataManager->AddStat(kColourPointsStat, slot, record.m_TeamPoints);
        if (mode == kGameModeMuckle) g_SaveDataManager->AddStat(kMucklePointsStat, slot, record.m_TeamPoints);
      }
    }
  }
  // Opens the way for the uploads: BuildLeaderboardEntry and UploadLevelScores do nothing until
  // this is set.
  m_ResultsApplied = 1;
}

// ---- leaderboards and the session end -----------------------------------------------------------

LeaderboardUpload* GameNode::BuildLeaderboardEntry(u32 recordIndex, u32 gameType, u32 flag, u32* count) {
  (void)flag;
  // Cleared first so that each early return reports zero entries along with its null. On success
  // the caller owns the array and must queue or free it, as UploadLevelScores does.
  if (count) *count = 0;
  if (!m_ResultsApplied || recordIndex >= kPlayerRecordCount) return nullptr;
  const LevelPlayerRecord& record = m_Records[recordIndex];
  if (!record.IsPresent() || !record.m_Local || record.m_Computer) return nullptr;
  const bool online = m_Session && m_Session->IsOnline();
  u32 n = 0;
  // Story types and offline arena types upload the global ranking alone. Online arena types add
  // the life and month boards, making three. Other types upload nothing.
  if (gameType == kGameTypeMainStory || gameType == kGameTypeFeatured || (gameType >= 2 && gameType <= 9 && !online))
    n = 1;
  else if (gameType >= 2 && gameType <= 9 && online)
    n = 3;
  if (n == 0 || !g_SaveDataManager) return nullptr;
  LeaderboardUpload* uploads = AllocLeaderboardUploads(n);
  if (!uploads) return nullptr;
  const SaveDataManager& save = *g_SaveDataManager;
  const u32 slot = record.m_ControllerSlot;
  u32 family = save.GetHeadFamily(slot), index = save.GetHeadIndex(slot);
  if (family == 5) {
    family = save.GetSecondHeadFamily(slot);
    index = save.GetSecondHeadIndex(slot);
  }
  // Packs both numbers into one detail: family 2 with index 7 becomes 519.
  const u32 head = family * 256 + index;
  LeaderboardUpload& global = uploads[0];
  global.boardName = kGlobalBoard;
  const u64 gems = save.GetLifetimeGems(slot);
  // The 64-bit count is capped at the largest signed 32-bit score, so a huge total cannot turn
  // negative.
  global.score = gems > 0x7FFFFFFFu ? 0x7FFFFFFF : i32(gems);
  global.detailCount = 18;
  const u64 lifetime = save.GetLifetimeScore(slot);
  global.details[0] = head;
  global.details[1] = lifetime > 0xFFFFFFFFu ? 0xFFFFFFFFu : u32(lifetime);
  global.details[2] = save.CountCompletedLevels(slot);
  auto* player = dynamic_cast<LivePlayerNode*>(FindObjectById(record.m_PlayerId));
  global.details[3] = player ? player->GetHeadUnlockMask5() : 0;
  // Each 64-bit mask takes two details, low half first: family 0 fills 4 and 5, family 1 fills 6
  // and 7. The progress counts start at 14, which leaves room for five families.
  for (u32 f = 0; f < kHeadMaskFamilies; ++f) {
    const u64 mask = save.GetRecord().headMask[f];
    global.details[4 + 2 * f] = u32(mask & 0xFFFFFFFFu);
    global.details[5 + 2 * f] = u32(mask >> 32);
  }
  // Progress: the graded levels of chapter groups 1 and 2, solo and co-op.
  global.details[14] = save.CountLevelsDone(slot, 1, 0, 1);
  global.details[15] = save.CountLevelsDone(slot, 1, 0, 2);
  global.details[16] = save.CountLevelsDone(slot, 2, 0, 1);
  global.details[17] = save.CountLevelsDone(slot, 2, 0, 2);
  if (n == 3) {
    const u32 m = gameType - 2;
    // Each mode owns three consecutive totals: wins, losses and bonus points. Game type 4 gives m
    // = 2 and uses totals 6, 7 and 8. They are added before the loop reads them back, so the
    // boards include the results being uploaded.
    g_SaveDataManager->AddBoardTotal(slot, 3 * m, record.m_Wins);
    g_SaveDataManager->AddBoardTotal(slot, 3 * m + 1, record.m_Losses);
    g_SaveDataManager->AddBoardTotal(slot, 3 * m + 2, record.m_BonusPoints);
    for (u32 b = 1; b < 3; ++b) {
      LeaderboardUpload& board = uploads[b];
      board.boardName = b == 1 ? kLifeBoards[m] : kMonthBoards[m];
      board.score = i32(save.GetBoardTotal(slot, 3 * m + 2));
      board.detailCount = 3;
      board.details[0] = head;
      board.details[1] = save.GetBoardTotal(slot, 3 * m);
      board.details[2] = save.GetBoardTotal(slot, 3 * m + 1);
    }
  }
  if (count) *count = n;
  return uploads;
}

// Once the entries are handed over, the tallies and the applied flag are cleared, so the same
// results are not added to the board totals again by a second call.
void GameNode::UploadLevelScores(u32 flag) {
  if (!m_ResultsApplied) return;
  const u32 gameType = m_Setup ? m_Setup->m_GameType : kGameTypeMainStory;
  auto upload = [&](u32 index) {
    u32 count = 0;
    LeaderboardUpload* entries = BuildLeaderboardEntry(index, gameType, flag, &count);
    if (!entries) return;
    if (g_PlatformLeaderboard && count > 0)
      g_PlatformLeaderboard->QueueUploads(count, entries);
    else
      FreeLeaderboardUploads(entries);
  };
  const bool online = m_Session && m_Session->IsOnline();
  // Online, remote players' records are also offered here, and BuildLeaderboardEntry turns them
  // down because they are not local. Offline, the four player slots are matched to records by id.
  if (online) {
    for (u32 i = 0; i < kPlayerRecordCount; ++i)
      if (m_Records[i].IsPresent() && !m_Records[i].m_Computer) upload(i);
  } else {
    for (u32 slot = 0; slot < 4; ++slot) {
      LivePlayerNode* player = GetPlayerNode(slot);
      if (!player) continue;
      for (u32 i = 0; i < kPlayerRecordCount; ++i)
        if (m_Records[i].m_PlayerId == player->Id()) upload(i);
    }
  }
  for (auto& record : m_Records) {
    record.m_Wins = 0;
    record.m_Losses = 0;
    record.m_BonusPoints = 0;
  }
  m_ResultsApplied = 0;
  // From here on SetEndReason and ChooseEndReasonByTeam leave the reason as it is.
  if (m_Setup && m_Setup->m_PlayerMatch == 0) m_EndReasonLocked = 1;
}

// Reasons 6 and 7 also trigger the upload, which then locks the reason. If no results have been
// applied, the upload returns before the lock and the reason can still change.
void GameNode::SetEndReason(u32 reason) {
  if (!m_Setup || m_Setup->m_PlayerMatch != 0 || m_EndReasonLocked) return;
  m_EndReason = reason;
  if (reason == 6 || reason == 7) UploadLevelScores(1);
}

// The first occupied player slot decides: 6 for team 0, 7 for any other. Unlike SetEndReason, this
// starts no upload.
void GameNode::ChooseEndReasonByTeam() {
  if (m_EndReasonLocked) return;
  for (u32 slot = 0; slot < 4; ++slot) {
    LivePlayerNode* player = GetPlayerNode(slot);
    if (!player) continue;
    m_EndReason = player->GetTeam() == 0 ? 6 : 7;
    return;
  }
}

// ---- narrator quips -----------------------------------------------------------------------------

void GameNode::PlayYarnQuip() { PlayIndexedQuip("quipYARN_", RandInt(1, 16)); }
void GameNode::PlayAnyQuip() { PlayIndexedQuip("quipANY_", RandInt(1, 34)); }
void GameNode::PlayArenaScoreQuip() { PlayIndexedQuip("quipARENA_SCORE_", RandInt(1, 22)); }

// Maps one flat index onto several name groups, each numbered from 01: 0 is "quipGEM_01", 50 is
// "quipGEM_SECRET_01" and 67 is "quipGEM_LAST_01". From 92 upwards the result is an empty string.
// PlayGemQuip picks its indices by these boundaries, so the two must change together.
void GameNode::GemQuipName(u32 index, char* out, u32 size) {
  if (!out || size == 0) return;
  out[0] = 0;
  if (index < 50)
    std::snprintf(out, size, "quipGEM_%02u", index + 1);
  else if (index < 58)
    std::snprintf(out, size, "quipGEM_SECRET_%02u", index - 49);
  else if (index < 62)
    std::snprintf(out, size, "quipGEM_FIRST_%02u", index - 57);
  else if (index == 62)
    std::snprintf(out, size, "quipGEM_SECOND");
  else if (index == 63)
    std::snprintf(out, size, "quipGEM_coupleMORE");
  else if (index < 66)
    std::snprintf(out, size, "quipGEM_oneMORE_%02u", index - 63);
  else if (index == 66)
    std::snprintf(out, size, "quipGEM_LAST");
  else if (index < 92)
    std::snprintf(out, size, "quipGEM_LAST_%02u", index - 66);
}

void GameNode::PlayGemQuip(u32 count, bool flag) {
  const i32 gems = i32(GetLevelGemCount());
  // Gems still to find after this one: the third of five leaves 2. The first and second gem are
  // tested before this, so in a level with two gems the second is treated as the second, not the
  // last.
  const i32 left = gems - i32(count);
  i32 index = -1;
  bool fallback = false;
  if (count == 1) {
    const i32 r = RandInt(0, 8);
    if (r <= 3) index = 58 + r; else fallback = true;
  } else if (count == 2) {
    if (RandInt(0, 4) == 0) index = 62; else fallback = true;
  } else if (left == 2) {
    if (RandInt(0, 4) == 0) index = 63; else fallback = true;
  } else if (left == 1) {
    const i32 r = RandInt(0, 8);
    if (r <= 2) index = 64 + r; else fallback = true;
  } else if (left == 0) {
    index = RandInt(67, 91);
    PlaySfxIfEnabled(kAllGemsSound);
  } else if (flag) {
    index = RandInt(50, 57);
  } else {
    fallback = true;
  }
  if (fallback) {
    // Values 0 to 49 are used directly as indices of the plain gem quips. Higher ones choose a
    // general quip and return, which skips the audio node call at the end.
    const i32 r = RandInt(0, 59);
    if (r > 49) {
      PlayAnyQuip();
      return;
    }
    index = r;
  }
  char name[32];
  GemQuipName(u32(index), name, sizeof(name));
  PlayQuip(name);
  if (g_AudioNode) g_AudioNode->PlayRandomQuip();
}
