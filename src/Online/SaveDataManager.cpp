/*
 * Holds one save record in memory, fills it from the platform's store and writes it back when
 * something changed. The constructor lays down defaults, starts a read and connects to the item
 * server; Update then polls the store each tick until the load has succeeded or failed, and after
 * that starts the item request. The primary slot's look lives in the record, while other slots use
 * guest look records that are not part of what is written. Setters change the record and mark it
 * dirty, and the save methods clear that mark as they hand the record to the store. Unlock masks
 * exist once, in the record, so guests step through the same owned heads and weapons.
 */
#include "Online/SaveDataManager.h"

#include <bit>
#include <cstring>

#include "Core/Language.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/Random.h"
#include "Nodes/AudioNode.h"
#include "Online/PlatformSaveGame.h"
#include "Pieces/Player/PlayerPiece.h"

SaveDataManager* g_SaveDataManager = nullptr;

namespace {

// Highest valid weapon index, inclusive: the setters reject only values above it, and StepOwned
// takes it as its upper end.
constexpr u32 kMaxWeapon = kWeaponTypes - 1;

}  // namespace

// ---- Construction and defaults ------------------------------------------------------------------

SaveDataManager::SaveDataManager() {
  // Defaults go in before the read starts, so the record already holds usable values while the
  // load is pending and if it fails. Update completes the load later.
  g_SaveDataManager = this;
  Reset();
  m_Store = std::make_unique<PlatformSaveGame>();
  m_Store->Read(&m_Record, kSaveRecordSize, kSaveRecordVersion);
  m_Loading = true;
  if (PlatformItemServer* items = PlatformItemServer::Local()) m_Coordinator = items->Connect(PlatformServices::GetUserId());
}

SaveDataManager::~SaveDataManager() {
  // Cleared only if it still points here, so destroying an older manager does not drop a newer one
  // that has taken over the pointer.
  if (g_SaveDataManager == this) g_SaveDataManager = nullptr;
}

// Fills a whole record, wiping it first so that fields not set below are zero. It neither marks
// the record dirty nor saves it; callers that use it on m_Record follow it with
// KeepStartingCurrency.
void SaveDataManager::SetDefaults(SaveDataRecord* r) {
  std::memset(r, 0, sizeof(*r));
  r->version = kSaveRecordVersion;
  r->sfxVolume = 1.0f;
  r->quipsVolume = 1.0f;
  r->chatVolume = 1.0f;
  r->musicVolume = 0.65f;
  if (LanguageIndex != 0) r->flags |= kSaveFlagSubtitles;
  r->quipChance = 60;
  r->idleQuipChance = 60;
  r->preferredTeamColor = -1;
  // The random draws come in this order: the four masks, then the family.
  for (u32 family = 0; family < 4; ++family) {
    // The draw starts at 1 because bit 0 is granted separately. A draw of 5 gives mask 0x21, heads
    // 0 and 5, so a new profile owns two heads in each of these families.
    const u32 bit = static_cast<u32>(SharedRandom.RandomInt(1, 63));
    r->headMask[family] = 1ull | (1ull << bit);
  }
  // Family 4 gets entry 0 alone, with no random extra.
  r->headMask[4] = 1;
  r->headFamily = static_cast<u8>(SharedRandom.RandomInt(0, 3));
  r->headIndex = 0;
  // KeepStartingCurrency copies this amount, so that it can be told apart from pending currency
  // that came out of a real save.
  r->pendingGems = 10;
  r->weaponMask = 1;
  r->lookExtra = 0;
  r->lookExtraMask = 0;
  for (u32 block = 0; block < kProgressBlocks; ++block)
    for (u32 d = 0; d < kProgressDifficulties; ++d) {
      r->progress[block][0][d][0] |= kLevelUnlocked;
      r->progress[block][0][d][1] |= kLevelUnlocked;
    }
  // The defaults are whatever the input manager has bound at this moment; without an input manager
  // the keys are stored as 0.
  for (u32 slot = 0; slot < kSavedKeySlots; ++slot) {
    r->keys1[slot] = g_InputMgr ? g_InputMgr->GetKeyBinding(kKeyBindingsPlay, slot) : 0;
    r->keys2[slot] = g_InputMgr ? g_InputMgr->GetKeyBinding(kKeyBindingsEditor, slot) : 0;
  }
}

// Puts record, guests and achievement cache back to their starting state in memory only. The
// guests' random families are drawn after the record's draws, from the same SharedRandom sequence.
void SaveDataManager::Reset() {
  SetDefaults(&m_Record);
  KeepStartingCurrency();
  for (GuestLookRecord& guest : m_Guests) {
    guest = GuestLookRecord{};
    guest.headFamily = static_cast<u8>(SharedRandom.RandomInt(0, 3));
  }
  std::memset(m_AchievementCache, 0, sizeof(m_AchievementCache));
}

// Item updates wait until loading is over. On the tick that ends the load they have already been
// passed by, so the first one runs on the next call. Any status other than OK or failed leaves
// m_Loading set, and the store is asked again next tick.
int SaveDataManager::Update(f32 dt) {
  if (m_Store) m_Store->RaisePendingNotices();
  if (!m_Loading) UpdateItems(dt);
  if (!m_Loading || !m_Store) return 0;
  const u32 status = m_Store->GetStatus();
  if (status == PlatformSaveGame::kStatusOk) {
    FinishLoad();
  } else if (status == PlatformSaveGame::kStatusFailed) {
    // The game goes on with the record it holds; the item account is read at once, so that what the
    // account holds is known (and the new profile's starting currency settled) before any save.
    m_Loading = false;
    Request_GetAllItems();
  }
  return 0;
}

// Remembers how much of the pending currency is merely the new profile's gift. It must follow
// SetDefaults directly, while the pending fields still hold only that gift: with the defaults, 10
// gems and 0 yarn. A negative pending yarn counts as 0, since the kept value is unsigned.
void SaveDataManager::KeepStartingCurrency() {
  m_StartingGems = m_Record.pendingGems;
  m_StartingYarn = m_Record.pendingYarn > 0 ? u32(m_Record.pendingYarn) : 0;
}

// Completes a load in one of three ways. A record carrying the reset request is replaced by
// defaults, whose currency is a starting gift again. A record really read from the save has its
// starting amounts cleared. Otherwise the amounts kept by the last KeepStartingCurrency call
// stand.
void SaveDataManager::FinishLoad() {
  if (m_Record.flags & kSaveFlagResetRequest) {
    LogDebug("Save record asked for a reset: defaults restored\n");
    SetDefaults(&m_Record);
    KeepStartingCurrency();
  } else if (m_Store && m_Store->IsLoadedOk()) {
    // A record read from the save: its pending currency was earned, and is paid whatever the account.
    m_StartingGems = m_StartingYarn = 0;
  }
  for (u32 i = 0; i < kAchievementCount; ++i)
    m_AchievementCache[i] = (g_PlatformDashboard && g_PlatformDashboard->GetAchievement(i)) ? 1 : 0;
  // Pushes the saved bindings into the input manager, the opposite direction to StoreKeyBindings.
  // After a reset this changes nothing, because SetDefaults has just read the same bindings from
  // it.
  if (g_InputMgr) {
    for (u32 slot = 0; slot < kSavedKeySlots; ++slot) {
      g_InputMgr->SetKeyBinding(kKeyBindingsPlay, slot, m_Record.keys1[slot]);
      g_InputMgr->SetKeyBinding(kKeyBindingsEditor, slot, m_Record.keys2[slot]);
    }
  }
  // From here on Save is no longer refused and Update runs the item updates.
  m_Loading = false;
  Request_GetAllItems();
}

// ---- Player slots -------------------------------------------------------------------------------

void SaveDataManager::SetPrimaryPlayer(u32 slot) {
  if (slot >= kProfileSlots) return;
  u8 guest = 1;
  // The primary slot gets profile 0 and the others are numbered from 1 in slot order. With four
  // slots and slot 2 primary, the profiles are 1, 2, 0, 3. Guest looks are found by profile
  // number, so changing the primary can hand a slot a different guest record.
  for (u32 s = 0; s < kProfileSlots; ++s) m_ProfileOfSlot[s] = (s == slot) ? 0 : guest++;
  m_PrimarySlot = slot;
}

u32 SaveDataManager::GetPrimaryPlayer() const { return m_PrimarySlot; }

// 255 stands for a slot out of range.
u32 SaveDataManager::GetProfileOfSlot(u32 slot) const { return slot < kProfileSlots ? m_ProfileOfSlot[slot] : 255; }

// ---- Look ---------------------------------------------------------------------------------------

namespace {
// When set, this replaces the PlayerPiece face counts for all families; setting it back to null
// restores them.
SaveDataManager::HeadCountSource g_HeadCountSource = nullptr;
}  // namespace

void SaveDataManager::SetHeadCountSource(HeadCountSource source) { g_HeadCountSource = source; }

u32 SaveDataManager::GetFamilyHeadCount(u32 family) {
  if (g_HeadCountSource) return family < kHeadFamilies ? g_HeadCountSource(family) : 0;
  switch (family) {
    case 0:
      return PlayerPiece::GetSphereFaceCount();
    case 1:
      return PlayerPiece::GetTriFaceCount();
    case 2:
      return PlayerPiece::GetBlockFaceCount();
    case 3:
      return PlayerPiece::GetCylinderFaceCount();
    case 4:
      return PlayerPiece::GetSpecialFaceCount();
    case 5:
      return PlayerPiece::GetUserFaceCount();
    default:
      return 0;
  }
}

// Guest look of a slot, found through its profile number. The macro checks nothing, so each user
// must first have rejected slots at or above kProfileSlots.
#define CW_GUEST(slot) m_Guests[m_ProfileOfSlot[slot]]

u32 SaveDataManager::GetHeadFamily(u32 slot) const {
  if (slot >= kProfileSlots) return 0;
  return IsPrimarySlot(slot) ? m_Record.headFamily : CW_GUEST(slot).headFamily;
}

u32 SaveDataManager::GetHeadIndex(u32 slot) const {
  if (slot >= kProfileSlots) return 0;
  return IsPrimarySlot(slot) ? m_Record.headIndex : CW_GUEST(slot).headIndex;
}

u32 SaveDataManager::GetWeapon1(u32 slot) const {
  if (slot >= kProfileSlots) return 0;
  return IsPrimarySlot(slot) ? m_Record.weapon1 : CW_GUEST(slot).weapon1;
}

u32 SaveDataManager::GetWeapon2(u32 slot) const {
  if (slot >= kProfileSlots) return 0;
  return IsPrimarySlot(slot) ? m_Record.weapon2 : CW_GUEST(slot).weapon2;
}

// Guests have no extra look or second head, so this getter and the next two answer 0 for them.
u32 SaveDataManager::GetLookExtra(u32 slot) const { return IsPrimarySlot(slot) ? m_Record.lookExtra : 0; }

u32 SaveDataManager::GetSecondHeadFamily(u32 slot) const { return IsPrimarySlot(slot) ? m_Record.secondHeadFamily : 0; }

u32 SaveDataManager::GetSecondHeadIndex(u32 slot) const { return IsPrimarySlot(slot) ? m_Record.secondHeadIndex : 0; }

u32 SaveDataManager::GetFamilyHead(u32 slot, u32 family) const {
  if (slot >= kProfileSlots) return 0;
  if (IsPrimarySlot(slot)) return family < kHeadFamilies ? m_Record.familyHead[family] : 0;
  // A guest's look record answers for the guest's current family.
  const GuestLookRecord& guest = CW_GUEST(slot);
  return guest.headFamily < kHeadFamilies ? guest.familyHead[guest.headFamily] : 0;
}

// Sets the current head and also remembers it as the family's last pick. Out-of-range input is
// ignored without a sign to the caller; 255 is the limit because the fields are one byte.
// Ownership is not checked here, that is left to StepOwned and ValidateLook.
void SaveDataManager::SetHead(u32 slot, u32 family, u32 index) {
  if (slot >= kProfileSlots || family >= kHeadFamilies || index > 255) return;
  if (IsPrimarySlot(slot)) {
    m_Record.headFamily = static_cast<u8>(family);
    m_Record.headIndex = static_cast<u8>(index);
    m_Record.familyHead[family] = static_cast<u8>(index);
    // The second head keeps the latest choice from outside family 5. After family 2 head 7 and
    // then family 5 head 3, the current head is 5/3 and the second is still 2/7.
    if (family != 5) {
      m_Record.secondHeadFamily = static_cast<u8>(family);
      m_Record.secondHeadIndex = static_cast<u8>(index);
    }
    MarkDirty();
    return;
  }
  // Guest changes do not mark the record dirty, as nothing of them is saved.
  GuestLookRecord& guest = CW_GUEST(slot);
  guest.headFamily = static_cast<u8>(family);
  guest.headIndex = static_cast<u8>(index);
  guest.familyHead[family] = static_cast<u8>(index);
}

void SaveDataManager::SetWeapon1(u32 slot, u32 weapon) {
  if (slot >= kProfileSlots || weapon > kMaxWeapon) return;
  if (IsPrimarySlot(slot)) {
    m_Record.weapon1 = static_cast<u8>(weapon);
    MarkDirty();
  } else {
    CW_GUEST(slot).weapon1 = static_cast<u8>(weapon);
  }
}

void SaveDataManager::SetWeapon2(u32 slot, u32 weapon) {
  if (slot >= kProfileSlots || weapon > kMaxWeapon) return;
  if (IsPrimarySlot(slot)) {
    m_Record.weapon2 = static_cast<u8>(weapon);
    MarkDirty();
  } else {
    CW_GUEST(slot).weapon2 = static_cast<u8>(weapon);
  }
}

// Changes only the remembered pick of one family; the head in use stays as it is. Works for the
// primary slot alone.
void SaveDataManager::SetFamilyHead(u32 slot, u32 family, u32 index) {
  if (!IsPrimarySlot(slot) || family >= kHeadFamilies || index > 255) return;
  m_Record.familyHead[family] = static_cast<u8>(index);
  MarkDirty();
}

namespace {

// The owned-entry stepping of heads and weapons. mask bit i = entry i owned (bits above 63 count
// as owned only when the mask is "all").
bool Owned(u64 mask, bool all, u32 i) { return all || (i < 64 && ((mask >> i) & 1)); }

// Walks a ring from lowest to max and returns the next owned entry, wrapping at the ends. With
// entries 0, 2 and 5 owned, max 6 and zero not allowed, forward from 2 tries 3 and 4 and returns
// 5; forward from 5 tries 6, wraps to 1 and returns 2. If the current entry is the only one owned,
// it comes back to it. A result of 0 can also mean that nothing could be chosen.
u32 StepOwned(u64 mask, bool all, u32 max, u32 current, bool allowZero, bool forward, bool isHead) {
  const u32 lowest = allowZero ? 0 : 1;
  // Bit 0 is masked out because entry 0 may not be chosen here; with no other bit set there is
  // nothing to step to.
  if (!allowZero && !all && (mask & ~1ull) == 0) return 0;
  if (!allowZero && all && max == 0) return 0;
  if (max < lowest) return 0;
  u32 value;
  if (forward) {
    value = (isHead && current == 255 && !allowZero) ? 1 : current + 1;
    // The limit of max + 2 tries covers the whole ring, so the loop ends even when no entry in
    // range is owned.
    for (u32 tries = 0; tries <= max + 1; ++tries) {
      if (value > max || value < lowest) value = lowest;
      if (Owned(mask, all, value)) return value;
      ++value;
    }
  } else {
    // A current value at the bottom, or far beyond max, starts again from the top. Backward from 2
    // in the example above tries 1, wraps to 6 and returns 5.
    value = (current > lowest && current <= max + 1) ? current - 1 : max;
    if (value > max) value = max;
    for (u32 tries = 0; tries <= max + 1; ++tries) {
      if (Owned(mask, all, value)) return value;
      value = (value <= lowest) ? max : value - 1;
    }
  }
  return 0;
}

}  // namespace

// Steps within the slot's current family and stores the result through SetHead, including a 0 from
// StepOwned. The mask is the record's for guests too. Family 5 has no ownership and counts as
// fully owned.
u32 SaveDataManager::StepHead(u32 slot, bool allowZero, bool forward) {
  if (slot >= kProfileSlots) return 0;
  const u32 family = GetHeadFamily(slot);
  const u32 count = GetFamilyHeadCount(family);
  const bool all = family == 5;
  const u64 mask = family < kHeadMaskFamilies ? m_Record.headMask[family] : 0;
  // An empty family gives max 0 instead of letting the unsigned subtraction wrap around.
  const u32 max = count ? count - 1 : 0;
  const u32 next = StepOwned(mask, all, max, GetHeadIndex(slot), allowZero, forward, true);
  SetHead(slot, family, next);
  return next;
}

u32 SaveDataManager::NextHead(u32 slot, bool allowZero) { return StepHead(slot, allowZero, true); }
u32 SaveDataManager::PrevHead(u32 slot, bool allowZero) { return StepHead(slot, allowZero, false); }

// A value of 1 in which selects the first weapon, anything else the second. The two are stepped
// independently and may end on the same weapon.
u32 SaveDataManager::StepWeapon(u32 slot, u32 which, bool allowZero, bool forward) {
  if (slot >= kProfileSlots) return 0;
  const u32 current = which == 1 ? GetWeapon1(slot) : GetWeapon2(slot);
  const u32 next = StepOwned(m_Record.weaponMask, false, kMaxWeapon, current, allowZero, forward, false);
  if (which == 1)
    SetWeapon1(slot, next);
  else
    SetWeapon2(slot, next);
  return next;
}

u32 SaveDataManager::NextWeapon1(u32 slot, bool allowZero) { return StepWeapon(slot, 1, allowZero, true); }
u32 SaveDataManager::NextWeapon2(u32 slot, bool allowZero) { return StepWeapon(slot, 2, allowZero, true); }
u32 SaveDataManager::PrevWeapon1(u32 slot, bool allowZero) { return StepWeapon(slot, 1, allowZero, false); }
u32 SaveDataManager::PrevWeapon2(u32 slot, bool allowZero) { return StepWeapon(slot, 2, allowZero, false); }

// Cycles 0, 1, 2 and back to 0, skipping values whose mask bit is clear; 0 needs no bit. With only
// bit 2 set, the value goes from 0 to 2 and then to 0. True means the slot has extras to cycle,
// not that the value changed.
bool SaveDataManager::NextLookExtra(u32 slot) {
  if (!IsPrimarySlot(slot) || m_Record.lookExtraMask == 0) return false;
  const u32 c = m_Record.lookExtra;
  u32 value = 0;
  if (c < 2) {
    for (u32 v = c + 1; v <= 2; ++v)
      if (m_Record.lookExtraMask & (1u << v)) {
        value = v;
        break;
      }
  }
  m_Record.lookExtra = static_cast<u8>(value);
  MarkDirty();
  return true;
}

bool SaveDataManager::HasLookExtras(u32 slot) const { return IsPrimarySlot(slot) && m_Record.lookExtraMask != 0; }

bool SaveDataManager::HasAnyHeadUnlocked(u32 slot) const { return slot < kProfileSlots && m_Record.headMask[4] != 0; }

// Replaces looks that the masks do not cover with entry 0. An unowned head keeps its family, so
// 2/9 becomes 2/0, except that family 4 falls back to family 0. Family 5 always passes.
void SaveDataManager::ValidateLook() {
  auto headOwned = [&](u32 family, u32 index) {
    if (family == 5) return true;
    if (family >= kHeadMaskFamilies) return false;
    return index < 64 && ((m_Record.headMask[family] >> index) & 1) != 0;
  };
  auto weaponOwned = [&](u32 w) { return w < kWeaponTypes && ((m_Record.weaponMask >> w) & 1) != 0; };
  auto fix = [&](u8& family, u8& index, u8& w1, u8& w2) -> bool {
    bool changed = false;
    if (!headOwned(family, index)) {
      index = 0;
      if (family == 4) family = 0;
      changed = true;
    }
    if (!weaponOwned(w1)) {
      w1 = 0;
      changed = true;
    }
    if (!weaponOwned(w2)) {
      w2 = 0;
      changed = true;
    }
    return changed;
  };
  if (fix(m_Record.headFamily, m_Record.headIndex, m_Record.weapon1, m_Record.weapon2)) MarkDirty();
  // Guests are checked against the record's masks as well, but the result is dropped because their
  // looks are not saved.
  for (GuestLookRecord& g : m_Guests) fix(g.headFamily, g.headIndex, g.weapon1, g.weapon2);
}

// ---- Settings -----------------------------------------------------------------------------------

f32 SaveDataManager::GetMusicVolume(u32) const { return m_Record.musicVolume; }
// The settings below ignore their slot argument: there is one set of values, in the record.
// Setters only store and mark dirty, without clamping; the write comes with a later save call.
void SaveDataManager::SetMusicVolume(u32, f32 volume) {
  m_Record.musicVolume = volume;
  MarkDirty();
}
f32 SaveDataManager::GetSfxVolume(u32) const { return m_Record.sfxVolume; }
void SaveDataManager::SetSfxVolume(u32, f32 volume) {
  m_Record.sfxVolume = volume;
  MarkDirty();
}
f32 SaveDataManager::GetQuipsVolume(u32) const { return m_Record.quipsVolume; }
void SaveDataManager::SetQuipsVolume(u32, f32 volume) {
  m_Record.quipsVolume = volume;
  MarkDirty();
}
u32 SaveDataManager::GetQuipChance(u32) const { return m_Record.quipChance; }
void SaveDataManager::SetQuipChance(u32, u32 percent) {
  m_Record.quipChance = percent;
  MarkDirty();
}
u32 SaveDataManager::GetIdleQuipChance(u32) const { return m_Record.idleQuipChance; }
void SaveDataManager::SetIdleQuipChance(u32, u32 percent) {
  m_Record.idleQuipChance = percent;
  MarkDirty();
}
f32 SaveDataManager::GetChatVolume(u32) const { return m_Record.chatVolume; }
void SaveDataManager::SetChatVolume(u32, f32 volume) {
  m_Record.chatVolume = volume;
  MarkDirty();
}
u32 SaveDataManager::GetPushToTalk(u32) const { return m_Record.pushToTalk; }
void SaveDataManager::SetPushToTalk(u32, u32 value) {
  m_Record.pushToTalk = value;
  MarkDirty();
}
i32 SaveDataManager::GetPreferredTeamColor(u32) const { return m_Record.preferredTeamColor; }
// Signed because the default is -1.
void SaveDataManager::SetPreferredTeamColor(u32, i8 color) {
  m_Record.preferredTeamColor = color;
  MarkDirty();
}
bool SaveDataManager::GetFlagBit2(u32) const { return (m_Record.flags & kSaveFlagFaceOption) != 0; }
void SaveDataManager::SetFaceOption(u32, bool on) {
  if (on)
    m_Record.flags |= kSaveFlagFaceOption;
  else
    m_Record.flags &= static_cast<u8>(~kSaveFlagFaceOption);
  MarkDirty();
}
bool SaveDataManager::GetSubtitles(u32) const { return (m_Record.flags & kSaveFlagSubtitles) != 0; }
void SaveDataManager::SetSubtitles(u32, bool on) {
  if (on)
    m_Record.flags |= kSaveFlagSubtitles;
  else
    m_Record.flags &= static_cast<u8>(~kSaveFlagSubtitles);
  MarkDirty();
}
bool SaveDataManager::GetFlagBit4(u32) const { return (m_Record.flags & kSaveFlagMarker) != 0; }
// Can only be switched on. The dirty bit is set just the first time, so repeated calls cause no
// further saves.
void SaveDataManager::SetFlagBit4(u32) {
  if (!(m_Record.flags & kSaveFlagMarker)) m_Record.flags |= kSaveFlagMarker | kSaveFlagDirty;
}

// ---- Key bindings and the editor counter --------------------------------------------------------

void SaveDataManager::StoreKeyBindings(u32 slot) {
  if (!IsPrimarySlot(slot) || !g_InputMgr) return;
  bool changed = false;
  for (u32 i = 0; i < kSavedKeySlots; ++i) {
    const u32 key = g_InputMgr->GetKeyBinding(kKeyBindingsPlay, i);
    if (m_Record.keys1[i] != key) changed = true;
    m_Record.keys1[i] = key;
  }
  if (changed) MarkDirty();
  (void)SaveIfDirty(slot);  // the store reports a failed write itself
}

// Same procedure for the editor's bindings, which are kept in keys2.
void SaveDataManager::StoreEditorKeyBindings(u32 slot) {
  if (!IsPrimarySlot(slot) || !g_InputMgr) return;
  bool changed = false;
  for (u32 i = 0; i < kSavedKeySlots; ++i) {
    const u32 key = g_InputMgr->GetKeyBinding(kKeyBindingsEditor, i);
    if (m_Record.keys2[i] != key) changed = true;
    m_Record.keys2[i] = key;
  }
  if (changed) MarkDirty();
  (void)SaveIfDirty(slot);  // the store reports a failed write itself
}

// Returns the count from before this visit: 0 the first time, then 1, and so on. The counter stops
// at 255 so that the byte does not wrap to 0 and make the visits look new again.
u32 SaveDataManager::NextEditorVisit(u32 slot) {
  if (!IsPrimarySlot(slot)) return 0;
  const u32 visits = m_Record.editorVisits;
  if (visits < 255) {
    ++m_Record.editorVisits;
    MarkDirty();
  }
  return visits;
}

// ---- Unlock masks -------------------------------------------------------------------------------

u64 SaveDataManager::HeadMask(u32 slot, u32 family) const {
  if (slot >= kProfileSlots || family >= kHeadMaskFamilies) return 0;
  return m_Record.headMask[family];
}
u64 SaveDataManager::GetWeaponMask(u32 slot) const { return slot < kProfileSlots ? m_Record.weaponMask : 0; }
// The counts are the number of set bits and include entry 0, so a new profile has 2 here and 1 in
// family 4.
u32 SaveDataManager::CountHeadsFamily0(u32 slot) const { return std::popcount(HeadMask(slot, 0)); }
u32 SaveDataManager::CountHeadsFamily1(u32 slot) const { return std::popcount(HeadMask(slot, 1)); }
u32 SaveDataManager::CountHeadsFamily2(u32 slot) const { return std::popcount(HeadMask(slot, 2)); }
u32 SaveDataManager::CountHeadsFamily3(u32 slot) const { return std::popcount(HeadMask(slot, 3)); }
u32 SaveDataManager::CountHeadsFamily4(u32 slot) const { return std::popcount(HeadMask(slot, 4)); }
u32 SaveDataManager::CountWeapons(u32 slot) const { return std::popcount(GetWeaponMask(slot)); }

// Guests and indexes out of range count as locked. The limit of 64 also keeps the shift valid,
// since shifting a 64-bit value by 64 or more is undefined.
bool SaveDataManager::IsWeaponLocked(u32 slot, u32 index) const {
  if (!IsPrimarySlot(slot) || index >= 64) return true;
  return ((m_Record.weaponMask >> index) & 1) == 0;
}

bool SaveDataManager::IsHeadOwned(u32 slot, u32 family, u32 index) const {
  if (!IsPrimarySlot(slot) || family >= kHeadMaskFamilies || index >= 64) return false;
  return ((m_Record.headMask[family] >> index) & 1) != 0;
}

// ---- Saving -------------------------------------------------------------------------------------

bool SaveDataManager::WriteRecord() {
  // Both flags are cleared before the write so that they do not end up in the saved copy. A saved
  // reset request would make FinishLoad throw the record away on the next load.
  m_Record.flags &= static_cast<u8>(~(kSaveFlagDirty | kSaveFlagResetRequest));
  m_Store->Write(&m_Record, kSaveRecordSize);
  return m_Store->GetStatus() == PlatformSaveGame::kStatusOk;
}

// False means either that there was nothing to write or that the store did not report OK after the
// write.
bool SaveDataManager::SaveIfDirty(u32 slot) {
  if (!IsPrimarySlot(slot) || !(m_Record.flags & kSaveFlagDirty)) return false;
  return WriteRecord();
}

bool SaveDataManager::Save() {
  // While a read is pending the record may still hold defaults, and writing them would replace the
  // save being read.
  if (m_Loading) return false;
  // Writes whether or not the record is dirty, unlike SaveIfDirty.
  return WriteRecord();
}

// The store reports a failed write itself (its status and the save notice), so these writes go
// unchecked.
void SaveDataManager::SaveAllIfDirty() {
  if (m_Record.flags & kSaveFlagDirty) (void)WriteRecord();
}

void SaveDataManager::Overwrite() {
  m_Record.flags &= static_cast<u8>(~(kSaveFlagDirty | kSaveFlagResetRequest));
  m_Store->Overwrite(&m_Record, kSaveRecordSize);
}

// Starts the read again over the current record, without restoring defaults first. Setting
// m_Loading makes Update go through FinishLoad once more and holds back item updates until then.
void SaveDataManager::Reload() {
  m_Store->Read(&m_Record, kSaveRecordSize, kSaveRecordVersion);
  m_Loading = true;
  if (PlatformItemServer* items = PlatformItemServer::Local()) m_Coordinator = items->Connect(PlatformServices::GetUserId());
}

// Returns the status found on entry. A call that retries a failed write therefore still reports
// the failure, and the outcome of the retry shows on the next call. The retry does not depend on
// the dirty flag, which the failed write had already cleared.
u32 SaveDataManager::GetSaveStatus(u32 slot, bool retry) {
  const u32 status = m_Store->GetStatus();
  if (status == PlatformSaveGame::kStatusFailed && retry && IsPrimarySlot(slot)) (void)WriteRecord();
  return status;
}

#undef CW_GUEST

// ---- The save data's node and the saved audio settings -----------------------------------------

int SaveGameNode::Update(f32 dt) {
  if (g_SaveDataManager) g_SaveDataManager->Update(dt);
  return 0;
}

// Copies the saved settings to where they are used. Chat volume and subtitles are globals and are
// applied even when there is no audio node. Slot 0 is passed merely to fill the argument, which
// these getters ignore.
void ApplyAudioSettings() {
  const SaveDataManager* save = g_SaveDataManager;
  if (!save) return;  // nothing saved to apply: the node keeps what it holds
  g_ChatVolume = save->GetChatVolume(0);
  if (AudioNode* node = g_AudioNode) {
    node->SetMusicVolume(save->GetMusicVolume(0));
    node->SetSfxVolume(save->GetSfxVolume(0));
    node->SetVoiceVolume(save->GetQuipsVolume(0));
    node->SetQuipChance(save->GetQuipChance(0));
    node->SetApplauseChance(save->GetIdleQuipChance(0));
  }
  g_SubtitlesEnabled = save->GetSubtitles(0);
}

// Returns false and leaves the caller's value untouched when there is no save manager, so the
// caller can set its own default beforehand.
bool ReadSavedFacesOption(u8* option) {
  const SaveDataManager* save = g_SaveDataManager;
  if (!save) return false;
  *option = save->GetFlagBit2(0) ? 1 : 0;
  return true;
}
