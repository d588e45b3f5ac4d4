// What the game, the map, the objects and the menus ask of a player: position and shape, identity,
// what it carries, and the per-level results it carries for the score screens and the hub.
#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"

namespace {

// Each result byte holds the open flag in bit 0, the mark in bits 1 to 3 and the score in bits 5
// to 7. The byte 0x6B, for example, reads as open, mark 5, score 3.
constexpr u32 kMarkShift = 1, kMarkMask = 0x7;
constexpr u32 kScoreShift = 5;

// A result word packs two such bytes, solo in the low one and every other mode in the high one, so
// 0x6B01 yields 0x01 for solo and 0x6B otherwise.
u8 ModeByte(u16 word, u32 mode) { return mode == kProgressSolo ? u8(word & 0xFF) : u8(word >> 8); }
u32 MarkOf(u8 byte) { return (byte >> kMarkShift) & kMarkMask; }

}  // namespace

// ---- position, motion and shape -----------------------------------------------------------------

void LivePlayerNode::GetPosition(f32* x, f32* y) const {
  *x = m_CurX;
  *y = m_CurY;
}

void LivePlayerNode::GetVelocity(f32* vx, f32* vy) const {
  *vx = m_VelX;
  *vy = m_VelY;
}

void LivePlayerNode::GetBodyBox(f32* x0, f32* x1, f32* y0, f32* y1) const {
  *x0 = m_CurX - 0.3f;
  *x1 = m_CurX + 0.3f;
  *y0 = m_State == PS_Duck ? m_CurY - 0.3f : m_State == PS_Clunk ? m_CurY - 0.5f : m_CurY - 0.95f;
  *y1 = m_CurY;
  if (IsOnHorse()) {
    // The horse adds 0.7 above the player on a launcher and below the player elsewhere. Standing
    // with m_CurY at 10, the box spans 8.35 to 10 on a launcher and 9.05 to 10.7 off it.
    if (IsOnLauncher())
      *y0 -= 0.7f;
    else
      *y1 += 0.7f;
  }
}

void LivePlayerNode::GetRidePosition(f32* x, f32* y) {
  *x = m_CurX;
  *y = m_CurY;
  // The outputs already hold the player's own position, so each early return leaves usable values.
  // A launcher replaces y alone; x stays the player's.
  if (!IsOnLauncher() || !m_Context.game) return;
  GameObjNode* launcher = m_Context.game->FindObjectById(m_LauncherId);
  if (!launcher) return;
  *y = LauncherSeatY(launcher) - (IsOnHorse() ? 0.7f : 0.0f);
}

// m_LauncherId counts only while IsOnLauncher() holds, so an id left over from an earlier ride
// must not match here.
bool LivePlayerNode::IsRidingObject(u32 id) const { return IsOnLauncher() && m_LauncherId == id; }

bool LivePlayerNode::IsRidingFlaggedLauncher() {
  if (!IsOnLauncher() || !m_Context.game) return false;
  GameObjNode* launcher = m_Context.game->FindObjectById(m_LauncherId);
  return launcher && (ObjectFlags(launcher) & 0x2) != 0;
}

bool LivePlayerNode::IsMovingHorizontally() const { return m_VelX < -0.01f || m_VelX > 0.01f; }

// Direction is 4 for left and 8 for right, the same values GetCameraBox hands to the camera's Pan.
// The player has to face that way already, and any other direction value gives false.
bool LivePlayerNode::IsWalkingToward(u32 direction) {
  if (IsBurning() || !CanBeHit() || IsOnHorse() || m_State != PS_Walk) return false;
  if (!IsFacingRight() && direction == 4) return m_VelX < 0.001f || m_PadFlags[0];
  if (IsFacingRight() && direction == 8) return m_VelX > 0.001f || m_PadFlags[1];
  return false;
}

// The outputs are written only when the result is true, so a caller must test it first. The y
// reported is half the standing height of 0.95 above the feet.
bool LivePlayerNode::GetWallStance(f32* x, f32* y, u32* facing, u8* fan) const {
  if (!IsInWallStance()) return false;
  *x = m_CurX;
  *y = m_CurY - 0.475f;
  *facing = IsFacingRight() ? 1 : 0;
  *fan = GetWeapon() == kWeaponFan ? 1 : 0;
  return true;
}

bool LivePlayerNode::IsOnSpecialGround() const {
  const MapNode* map = m_Context.map;
  if (!map) return false;
  // The row under the feet is searched across three columns, the player's own and one on either
  // side. At x 5.4 and y 7.0 that means row 8, columns 4 to 6.
  const i32 row = i32(std::floor(m_CurY)) + 1;
  for (i32 c = i32(std::floor(m_CurX - 1)); c <= i32(std::floor(m_CurX + 1)); ++c)
    if (map->IsCrownBlock(c, row)) return true;
  return false;
}

bool LivePlayerNode::IsKillScoringMode() const { return MapGameMode() == kGameModeMuckle; }

// ---- identity -----------------------------------------------------------------------------------

bool LivePlayerNode::IsBot() const {
  const u32 slot = ControllerSlot();
  // Controller slots 4 to 15 belong to bots. Slots below 4 and above 15 do not count as bots.
  return slot >= 4 && slot <= 15;
}

bool LivePlayerNode::GetPlayerName(char16_t* buffer, u32 maxChars) const {
  // Copies a fixed count instead of stopping at the end of the name. The terminator comes along
  // only if it lies within that count, so a buffer of kNameLength characters takes any name whole.
  const u32 n = maxChars < kNameLength ? maxChars : kNameLength;
  for (u32 i = 0; i < n; ++i) buffer[i] = m_Name[i];
  return true;
}

bool LivePlayerNode::GetPlatformUserId(u64* userId) {
  if (!m_Context.session) {
    // The id is cleared before failing, so a caller that ignores the result does not read a stale
    // one. A null pointer is accepted on this path.
    if (userId) *userId = 0;
    return false;
  }
  return m_Context.session->GetPlayerUserId(NetObjectPeer(Id()), ControllerSlot(), userId);
}

void LivePlayerNode::RefreshName(u8 flag) {
  if (!m_IsLocal) return;
  const std::u16string name = SlotDisplayName(ControllerSlot());
  u32 i = 0;
  // Stopping at kNameLength - 1 keeps room for the terminator, so the write after the loop stays
  // in range for empty and overlong names alike.
  for (; i + 1 < kNameLength && i < name.size(); ++i) m_Name[i] = name[i];
  m_Name[i] = 0;
  m_ProfileSync = flag;
}

// ---- carried things -----------------------------------------------------------------------------

bool LivePlayerNode::IsCarrying(i32 id) const {
  // An id of -1 asks whether the player carries anything at all.
  if (id == -1) return m_SoulsMsg.m_Count != 0;
  // The count comes from a message, so the second bound keeps the search inside the array whatever
  // count it holds.
  for (u32 i = 0; i < m_SoulsMsg.m_Count && i < PlayerSoulsMsg::kMaxSouls; ++i)
    if (m_SoulsMsg.m_Entries[i].m_SoulId == u32(id)) return true;
  return false;
}

// ---- level results ------------------------------------------------------------------------------

void LivePlayerNode::LoadLevelResults() {
  // Fills the held words from the save, then raises the game's level flag wherever the open bit is
  // set for the current mode. Game types that read nothing from the save still raise flags from
  // the words already held.
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  if (!setup) return;
  const u32 slot = ControllerSlot();
  const u32 mode = game->GetCampaignPlayerMode();
  const u32 coop = game->IsCoopCampaign() ? 1 : 0;
  const bool featured = setup->m_IsStory && setup->m_GameType == kGameTypeFeatured;
  // The store and the boss halls read nothing. The lobby reads the chapter's results: entering it is
  // when they are loaded, and its doors unlock by them.
  const bool special = game->GetLevelIndex() < 0 && game->GetLevelIndex() != GameNode::kLobbyLevel;
  if (setup->m_GameType == kGameTypeMainStory && !special) {
    for (u32 i = 0; i < kLevelResults; ++i)
      if (g_SaveDataManager)
        m_ResultsMsg.m_Results[i] =
            g_SaveDataManager->GetLevelProgress(slot, game->GetHubIndex(), i, coop, setup->m_HubIndex);
  } else if (featured) {
    // Featured playlists are looked up by published file id, where the main story uses the hub.
    // With no save manager the words keep their former values.
    for (u32 i = 0; i < kLevelResults; ++i)
      if (g_SaveDataManager)
        m_ResultsMsg.m_Results[i] = g_SaveDataManager->GetLevelScore(slot, i, mode, coop, setup->m_PublishedFileId);
  }
  if (!(setup->m_GameType == kGameTypeMainStory && special))
    for (u32 i = 0; i < kLevelResults; ++i)
      if (ModeByte(m_ResultsMsg.m_Results[i], mode) & 1) game->SetLevelFlag(i);
  m_ResultsSendDelay = 2;
}

// Returns the mark in force after the call, which may be higher than the one passed in.
u32 LivePlayerNode::SetLevelMark(u32 chapter, u32 level, u32 mark) {
  if (level >= kLevelResults) return 0;
  // A remote player's mark is not changed here; the held high byte is only read back.
  if (!m_IsLocal) return MarkOf(u8(m_ResultsMsg.m_Results[level] >> 8));
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  if (!setup) return 0;
  const u32 slot = ControllerSlot();
  const u32 mode = game->GetCampaignPlayerMode();
  const u32 coop = game->IsCoopCampaign() ? 1 : 0;
  if (setup->m_IsStory && setup->m_GameType == kGameTypeFeatured) {
    if (!g_SaveDataManager) return 0;
    g_SaveDataManager->SetPlaylistLevelGems(slot, level, mark, mode, coop, setup->m_PublishedFileId);
    // Reading back after the write returns what the save now holds instead of assuming the new
    // mark was taken.
    return MarkOf(ModeByte(g_SaveDataManager->GetLevelScore(slot, level, mode, coop, setup->m_PublishedFileId), mode));
  }
  if (setup->m_GameType == kGameTypeMainStory) {
    if (!g_SaveDataManager) return 0;
    g_SaveDataManager->SetLevelGems(slot, chapter, level, mark, mode, coop, setup->m_HubIndex);
    return MarkOf(ModeByte(g_SaveDataManager->GetLevelProgress(slot, chapter, level, coop, setup->m_HubIndex), mode));
  }
  // Arena and community playlists keep the results here.
  const u32 shift = mode == kProgressSolo ? 0 : 8;
  // Sets bit 0 in the current mode's byte only. Repeating it changes nothing, and the other mode's
  // byte is untouched.
  auto unlock = [&](u32 l) { m_ResultsMsg.m_Results[l] = u16(m_ResultsMsg.m_Results[l] | (1u << shift)); };
  // Levels 0 to 9 open the next one, level 10 opens 11, 12 and 13 together, and later levels open
  // nothing.
  if (level <= 9) {
    unlock(level + 1);
  } else if (level == 10) {
    unlock(11);
    unlock(12);
    unlock(13);
  }
  u16& word = m_ResultsMsg.m_Results[level];
  const u32 stored = MarkOf(u8(word >> shift));
  // A mark can rise but not fall. Outside solo, mark 3 turns 0x0300 (open, mark 1) into 0x0700,
  // and a later mark 2 leaves it there. Only three bits are replaced, so the open flag, the score
  // and the other byte survive.
  if (mark > stored)
    word = u16((word & ~(kMarkMask << (shift + kMarkShift))) | ((mark & kMarkMask) << (shift + kMarkShift)));
  return MarkOf(u8(word >> shift));
}

u32 LivePlayerNode::GetLevelMarkFromSave(u32 chapter, u32 level) {
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  // Unlike GetLevelMark, this does not fall back on the held words: a remote player, a missing
  // save or a game type kept outside the save gives 0.
  if (!m_IsLocal || !setup || !g_SaveDataManager) return 0;
  const u32 slot = ControllerSlot();
  const u32 mode = game->GetCampaignPlayerMode();
  const u32 coop = game->IsCoopCampaign() ? 1 : 0;
  if (setup->m_IsStory && setup->m_GameType == kGameTypeFeatured)
    return MarkOf(ModeByte(g_SaveDataManager->GetLevelScore(slot, level, mode, coop, setup->m_PublishedFileId), mode));
  if (setup->m_GameType == kGameTypeMainStory)
    return MarkOf(ModeByte(g_SaveDataManager->GetLevelProgress(slot, chapter, level, coop, setup->m_HubIndex), mode));
  return 0;
}

void LivePlayerNode::SetLevelScore(u32 chapter, u32 level, i32 score) {
  if (level >= kLevelResults) return;
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  if (!setup) return;
  const u32 slot = ControllerSlot();
  const u32 mode = game->GetCampaignPlayerMode();
  const u32 coop = game->IsCoopCampaign() ? 1 : 0;
  const bool featured = setup->m_IsStory && setup->m_GameType == kGameTypeFeatured;
  const bool main = setup->m_GameType == kGameTypeMainStory;
  // A negative score must stay out of the save, since the cast to u32 would make it huge. The held
  // word ignores it too, because it cannot exceed the stored score.
  if (m_IsLocal && g_SaveDataManager && score >= 0) {
    // In co-op each scored level opens the next one here. In other modes only level 10 does.
    const bool unlockNext = game->IsCoopCampaign() || level == 10;
    if (featured) {
      g_SaveDataManager->RecordPlaylistLevelGrade(slot, level, u32(score), mode, coop, setup->m_PublishedFileId);
      if (unlockNext) g_SaveDataManager->UnlockPlaylistLevel(slot, level + 1, mode, coop, setup->m_PublishedFileId);
    } else if (main) {
      g_SaveDataManager->RecordLevelGrade(slot, chapter, level, u32(score), mode, coop, setup->m_HubIndex);
      if (unlockNext) {
        g_SaveDataManager->UnlockLevel(slot, chapter, level + 1, mode, coop, setup->m_HubIndex);
        // The unlock has just changed the save, so the flags message is refreshed from it to keep
        // the two in step.
        m_LevelFlagsMsg.m_Flags = g_SaveDataManager->GetLevelFlags(slot, mode, coop, game->GetSettingsHub());
      }
    }
  }
  // From here on remote players are handled too: the held word is updated whether or not the save
  // was.
  const u32 shift = (mode == kProgressSolo ? 0 : 8) + kScoreShift;
  u16& word = m_ResultsMsg.m_Results[level];
  // Only a better score is stored. In solo, score 4 turns 0x0041 (open, score 2) into 0x0081, and
  // a later 3 changes nothing.
  if (score > i32((word >> shift) & 7)) word = u16((word & ~(7u << shift)) | ((u32(score) & 7) << shift));
}

u32 LivePlayerNode::GetLevelMark(u32 chapter, u32 level) {
  if (level >= kLevelResults) return 0;
  GameNode* game = m_Context.game;
  const GameSetup* setup = game ? game->GetSetup() : nullptr;
  // Without a game the mode defaults to co-op, so the high byte of the held word is the one read
  // below.
  const u32 mode = game ? game->GetCampaignPlayerMode() : kProgressCoop;
  if (m_IsLocal && setup && g_SaveDataManager) {
    const u32 slot = ControllerSlot();
    const u32 coop = game->IsCoopCampaign() ? 1 : 0;
    if (setup->m_IsStory && setup->m_GameType == kGameTypeFeatured)
      return MarkOf(
          ModeByte(g_SaveDataManager->GetLevelScore(slot, level, mode, coop, setup->m_PublishedFileId), mode));
    if (setup->m_GameType == kGameTypeMainStory)
      return MarkOf(ModeByte(g_SaveDataManager->GetLevelProgress(slot, chapter, level, coop, setup->m_HubIndex), mode));
  }
  // Remote players, and game types the save lookups above do not cover, are answered from the held
  // words. These ignore the chapter.
  return MarkOf(ModeByte(m_ResultsMsg.m_Results[level], mode));
}

u8 LivePlayerNode::GetLevelResult(u32 chapter, u32 level, u8 solo) const {
  (void)chapter;  // the results held are those of the playlist being played
  if (level >= kLevelResults) return 0;
  // The score fills the top three bits of the byte, so the shift alone isolates it: 0xE1 gives 7.
  return u8(ModeByte(m_ResultsMsg.m_Results[level], solo ? kProgressSolo : kProgressCoop) >> kScoreShift);
}

u32 LivePlayerNode::SumLevelResults(u8 solo) const {
  u32 sum = 0;
  // Only levels 0 to 10 count towards the sum, which therefore cannot exceed 11 times 7, or 77.
  for (u32 level = 0; level < 11; ++level) sum += GetLevelResult(0, level, solo);
  return sum;
}

u64 LivePlayerNode::GetHeadUnlockMask(u32 family) const {
  // This check is what lets the switch's default stand for family 4, and it also bounds the index
  // into the remote masks.
  if (family > 4) return 0;
  if (m_IsLocal) {
    if (!g_SaveDataManager) return 0;
    const u32 slot = ControllerSlot();
    switch (family) {
      case 0:
        return g_SaveDataManager->GetUnlockMaskFamily0(slot);
      case 1:
        return g_SaveDataManager->GetUnlockMaskFamily1(slot);
      case 2:
        return g_SaveDataManager->GetUnlockMaskFamily2(slot);
      case 3:
        return g_SaveDataManager->GetUnlockMaskFamily3(slot);
      default:
        return g_SaveDataManager->GetUnlockMaskFamily4(slot);
    }
  }
  // A remote player's masks come from its loadout message; until that has arrived nothing counts
  // as unlocked.
  return m_LoadoutMsgReceived ? m_LoadoutMsg.m_HeadMasks[family] : 0;
}

// The save record keeps unlock masks of families 0..4 only: a local player has neither a family-5
// mask nor an extra unlock word to report.
u32 LivePlayerNode::GetHeadUnlockMask5() const { return m_IsLocal ? 0 : m_LoadoutMsg.m_HeadMask5; }
u32 LivePlayerNode::GetExtraUnlocks() const { return m_IsLocal ? 0 : m_LoadoutMsg.m_ExtraUnlocks; }

u32 LivePlayerNode::GetChapterResult(u32 chapter, u32 level) const {
  // A chapter packs three bits per level, so 21 levels take 63 bits. Level 2, for example, sits in
  // bits 6 to 8.
  if (!m_LoadoutMsgReceived || chapter >= kChapters || level >= 21) return 0;
  return u32(m_LoadoutMsg.m_Chapters[chapter] >> (3 * level)) & 7u;
}
