// The trading post's state machine, the items of a trade and the blocks between machines.
#include "Nodes/GameNodes/Player/TradingPost.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Core/Log.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/SessionNode.h"
#include "Online/SaveDataManager.h"

// The menu's state, shared by all local players of this machine, so one menu can be open at a
// time. State, slide and owner are reset together; the owner is a controller slot, with 0xFFFFFFFF
// for nobody.
u32 g_TradeMenuState = 0;
f32 g_TradeMenuSlide = 0;
u32 g_TradeMenuOwner = 0xFFFFFFFFu;

namespace {

// Every trading post of this machine's players, for finding the partner's from its object.
std::vector<PlayerTradingPost*> g_TradingPosts;

constexpr u8 kPlayerObjectType = kLivePlayerNodeType;
constexpr u32 kStatTrades = 106;

// Sounds.
constexpr i32 kSoundEnter = 29;
constexpr i32 kSoundToggle = 31;
constexpr i32 kSoundOffer = 33;
constexpr i32 kSoundAccept = 34;

// Map displays of a slot (the post's TV).
constexpr u8 kDisplayAccepted = 1;
constexpr u8 kDisplayAtPost = 2;
constexpr u8 kDisplayOffered = 3;
constexpr u8 kDisplayExchanging = 4;

// Trade slot states of the game node.
constexpr u32 kSlotFree = 0;
// Any other answer for a slot counts as taken by someone else, and the player walks out again.
constexpr u32 kSlotOwned = 1;

constexpr f32 kForcedLeaveSeconds = 4.0f;

// Both ends are included. The callers pass trade states, so the numeric order of those states is
// part of the logic: inserting or moving one changes what these ranges cover.
bool InRange(u8 state, u8 lo, u8 hi) { return state >= lo && state <= hi; }

}  // namespace

// The index of yarn and gems stands for an amount: yarn index 4 is 5 items, gem index 3 is 15. Gem
// index 0 is 0 items, which RequestExchange does not trade.
u32 TradeOfferItemCount(u32 category, u32 index) {
  if (category == kTradeGems) return 5 * index;
  if (category == kTradeYarn) return index + 1;
  return 1;
}

// Checks a received record and copies it. Its length is the fixed head plus 8 bytes for each item
// id, so a block with two ids is kTradeBlockHead + 16 bytes long.
bool ReadTradingPostBlock(const u8* data, u32 size, TradingPostBlock* out) {
  NetMsgHeader header;
  if (!data || !ReadNetMsgHeader(data, size, &header)) return false;
  const u32 length = header.Length();
  if (header.Kind() != kTradeRecordKind || length < kTradeBlockHead || length > kTradeBlockMax ||
      (length - kTradeBlockHead) % 8 != 0 || length > size)
    return false;
  // The length was checked against both the block and the data, so the copy stays within both.
  // Going through a local block leaves *out untouched on every failure.
  TradingPostBlock block;
  std::memcpy(&block, data, length);
  *out = block;
  return true;
}

// ---- construction -------------------------------------------------------------------------

PlayerTradingPost::PlayerTradingPost(TraderBody* body) : m_Body(body) {
  // A new block has the length of its head alone, since it has no offer ids yet.
  m_Block.header.Set(kTradeBlockHead, kTradeRecordKind, kPlayerObjectType);
  // The list keeps bare pointers, so the destructor has to take this one out again.
  g_TradingPosts.push_back(this);
}

PlayerTradingPost::~PlayerTradingPost() {
  g_TradingPosts.erase(std::remove(g_TradingPosts.begin(), g_TradingPosts.end(), this), g_TradingPosts.end());
  // Closes the menu only when this local player holds it and is at a post; another player's open
  // menu is left alone.
  if (g_TradeMenuOwner != 0xFFFFFFFFu && m_Body && g_TradeMenuOwner == m_Body->TraderControllerSlot() &&
      m_Body->IsTraderLocal() && m_Block.tradeState != kTradeNone) {
    g_TradeMenuState = 0;
    g_TradeMenuSlide = 0;
    g_TradeMenuOwner = 0xFFFFFFFFu;
  }
}

// Null for a null object and for one without a trading post on this machine; GetTradePartner
// passes that on as having no partner.
PlayerTradingPost* PlayerTradingPost::ForObject(GameObjNode* object) {
  if (!object) return nullptr;
  for (PlayerTradingPost* post : g_TradingPosts)
    if (post->m_Body && post->m_Body->TraderObject() == object) return post;
  return nullptr;
}

// ---- small helpers ------------------------------------------------------------------------

u32 PlayerTradingPost::OwnId() {
  // 0xFFFFFFFF without an object, the same value that GetTradePartner reads as a slot without an
  // owner.
  GameObjNode* object = m_Body->TraderObject();
  return object ? object->NetId() : 0xFFFFFFFFu;
}

// Without a session this machine counts as the host, so a local game releases its slots itself.
bool PlayerTradingPost::IsHost() {
  SessionNode* session = m_Body->TraderSession();
  return !session || session->IsHost();
}

bool PlayerTradingPost::IsOnline() {
  SessionNode* session = m_Body->TraderSession();
  return session && session->IsOnline();
}

f32 PlayerTradingPost::TimeRemaining() {
  // The level's end time less its clock.
  GameNode* game = m_Body->TraderGame();
  // Without a game the result is 0, which StepLocal does not take as time running out because it
  // asks for more than 0.
  return game ? game->GetLevelEndTime() - game->GetLevelClock() : 0.0f;
}

void PlayerTradingPost::SetDisplay(u8 value) {
  if (MapNode* map = m_Body->TraderMap()) map->SetPlayerStoreByte(m_Block.tradeSlot, value);
}

// Restarting the counter makes the frame limits in StepLocal count from the entry into a state.
// Code that sets tradeState directly has to reset m_TradeFrames itself.
void PlayerTradingPost::SetState(u8 state) {
  m_Block.tradeState = state;
  m_TradeFrames = 0;
}

// The ready flag has to go with the state: left set, it would tell the partner that this side
// still agrees to the exchange.
void PlayerTradingPost::BackToChoosing() {
  m_Block.flags &= u8(~(kTradeFlagReady | kTradeFlagWanted));
  SetState(kTradeChoosing);
}

// The host gives the slot back and walks out at once. A client first stays in kTradeLeaving, which
// travels in its block, so that the host can release the claim in StepRemote; StepLocal starts the
// walk after 31 frames.
void PlayerTradingPost::ReleaseAndLeave() {
  if (IsHost()) {
    if (GameNode* game = m_Body->TraderGame()) game->ReleaseTradeSlot(m_Block.tradeSlot, OwnId());
    LeaveTradingPost();
  } else {
    m_Block.flags &= u8(~kTradeFlagWanted);
    SetState(kTradeLeaving);
  }
}

// Whether a block can supply an item. The index test comes before the shift, which is undefined
// from 64 up. Amounts are compared with what the index stands for: yarn index 4 needs 5 yarn.
bool PlayerTradingPost::BlockHas(const TradingPostBlock& block, u32 category, u32 index) {
  if (category < 6) return index < 64 && ((block.ownedMasks[category] >> index) & 1) != 0;
  if (category == kTradeYarn) return block.yarnAmount >= index + 1;
  if (category == kTradeGems) return block.gemAmount >= 5 * index;
  return false;
}

// Yarn and gems never count as owned here, so an offer of them is not refused because the partner
// has some already.
bool PlayerTradingPost::BlockOwns(const TradingPostBlock& block, u32 category, u32 index) {
  return category < 6 && index < 64 && ((block.ownedMasks[category] >> index) & 1) != 0;
}

// ---- finding and entering a post --------------------------------------------------------------

i32 PlayerTradingPost::FindTradingPostAt() {
  MapNode* map = m_Body->TraderMap();
  if (!map) return -1;
  f32 x = 0, y = 0;
  m_Body->GetTraderPosition(&x, &y);
  const f32 fx = x - std::floor(x), fy = y - std::floor(y);
  // The player has to stand clear of the cell's sides by 0.05 and have a vertical fraction above
  // 0.5. Negative positions are turned away before the casts to u32 below, which could not
  // represent them.
  if (!(fx > 0.05f && fx < 0.95f && fy > 0.5f) || x < 0 || y < 0) return -1;
  return map->FindTradingPostAt(u32(std::floor(x)), u32(std::floor(y)));
}

// One bit for each category: 0 to 4 the head families, 5 weapons, 6 yarn, 7 gems. Heads and
// weapons count from two up, gems from five, the smallest offer above zero. Two weapons and five
// gems give 0x20 | 0x80 = 0xA0. Slots other than the primary one have nothing to trade.
u8 PlayerTradingPost::GetTradableMask(const SaveDataManager* profile, u32 slot) {
  if (!profile || !profile->IsPrimarySlot(slot)) return 0;
  const u32 counts[6] = {profile->CountHeadsFamily0(slot), profile->CountHeadsFamily1(slot),
                         profile->CountHeadsFamily2(slot), profile->CountHeadsFamily3(slot),
                         profile->CountHeadsFamily4(slot), profile->CountWeapons(slot)};
  u8 mask = 0;
  for (u32 k = 0; k < 6; ++k)
    if (counts[k] >= 2) mask |= u8(1u << k);
  if (profile->GetRecord().yarnHeld > 0) mask |= 1u << 6;
  if (profile->GetRecord().gemsHeld >= 5) mask |= 1u << 7;
  return mask;
}

// Claims a side of the post, sets up the walk to it and loads the inventory. Once a claim succeeds
// the method runs through to true, so a false return leaves no claimed slot behind.
bool PlayerTradingPost::EnterTradingPost(i32 post) {
  const u32 slot = m_Body->TraderControllerSlot();
  GameNode* game = m_Body->TraderGame();
  if (post < 0 || post > 1 || !game || GetTradableMask(m_Body->TraderProfile(), slot) == 0) return false;
  if (!g_PlatformDashboard || g_PlatformDashboard->IsGuestSlot(slot)) return false;
  const u32 id = OwnId();
  // Each post has two slots, the even one tried first: post 1 has slots 2 and 3. GetTradePartner
  // relies on this pairing.
  u32 claimed = 2 * u32(post);
  if (!game->ClaimTradeSlot(claimed, id)) {
    ++claimed;
    if (!game->ClaimTradeSlot(claimed, id)) return false;
  }
  m_Block.tradeSlot = u8(claimed);
  m_Block.netId = id;
  // A menu left over from an earlier stay (of either side) would hold the controls of this one.
  CloseOwnTradeMenu();
  SetState(kTradeWalkingIn);
  game->ClaimTradeSlot(claimed, id);

  f32 x = 0, y = 0;
  m_Body->GetTraderPosition(&x, &y);
  const f32 x0 = std::floor(x);
  const bool even = (claimed & 1) == 0;
  const f32 target = even ? x0 - 2.85f : x0 - 1.4f;
  m_TradeWalkFrames = even ? kWalkFramesEven : kWalkFramesOdd;
  // The distance is split evenly over the walk's frames, so the player arrives exactly when the
  // count reaches 0. From (10.4, 5.7) an even slot leads to (7.15, 5.5).
  m_TradeWalkStepX = (target - x) / f32(m_TradeWalkFrames);
  m_TradeWalkStepY = ((std::floor(y) + 0.5f) - y) / f32(m_TradeWalkFrames);
  m_Body->SetTraderFacingRight(false);
  m_Body->SetTraderState(kStateWalk);
  m_Body->SetTradeActive(true);
  m_Block.flags &= u8(~kTradeFlagWanted);
  LoadTradeInventory(slot);
  // Remembers whether the controller slot was below 4; StepLocal makes the player leave when that
  // changes during the stay.
  m_TradeHumanSlot = slot < 4 ? 1 : 0;
  m_Body->PlayTraderSound(kSoundEnter);
  return true;
}

// Starts the way out but does not release the trade slot. The host's paths release it just before
// calling this, and for a client the host does so on seeing the state.
void PlayerTradingPost::LeaveTradingPost() {
  m_Block.flags &= u8(~kTradeFlagWanted);
  SetState(kTradeWalkingOut);
  const bool even = (m_Block.tradeSlot & 1) == 0;
  m_TradeWalkFrames = even ? kWalkFramesEven : kWalkFramesOdd;
  m_TradeWalkStepX = even ? 0.081f : 0.091f;
  m_TradeWalkStepY = even ? 0.012f : 0.019f;
  m_Body->SetTraderFacingRight(true);
  // StepLocal waits for this state's clip to end before it switches to kStateWalk and lets the
  // walk count down.
  m_Body->SetTraderState(kStateTradingWait);
}

// Moves one frame along the walk that EnterTradingPost or LeaveTradingPost set up; the last step
// ends the walk in or the stay as a whole.
void PlayerTradingPost::StepTradingPostWalk() {
  if (m_TradeWalkFrames == 0) return;
  f32 x = 0, y = 0;
  m_Body->GetTraderPosition(&x, &y);
  m_Body->SetTraderPosition(x + m_TradeWalkStepX, y + m_TradeWalkStepY);
  if (--m_TradeWalkFrames != 0) return;
  if (m_Block.tradeState == kTradeWalkingOut) {
    m_Body->SetTradeActive(false);
    SetState(kTradeNone);
    if (g_TradeMenuOwner == m_Body->TraderControllerSlot() && g_TradeMenuState != 0) {
      g_TradeMenuState = 0;
      g_TradeMenuSlide = 0;
      g_TradeMenuOwner = 0xFFFFFFFFu;
    }
  } else if ((m_Block.tradeSlot & 1) == 0) {
    // The even side stands to the left of the odd one, so turning it right makes the two face each
    // other. The odd side keeps the left-facing direction it walked in with.
    m_Body->SetTraderFacingRight(true);
  }
  m_Body->SetTraderState(kStateStand);
}

// Ends the trade at once, without a walk out. The remote claim is released before the test of the
// state, because it can still be held when the block already says kTradeNone.
void PlayerTradingPost::DropTrade() {
  ReleaseRemoteClaim();
  if (m_Block.tradeState == kTradeNone) return;
  if (GameNode* game = m_Body->TraderGame()) game->ReleaseTradeSlot(m_Block.tradeSlot, OwnId());
  m_Block.flags &= u8(~(kTradeFlagReady | kTradeFlagWanted));
  m_TradeWalkFrames = 0;
  SetState(kTradeNone);
  m_Body->SetTradeActive(false);
  CloseOwnTradeMenu();
}

void PlayerTradingPost::ReleaseRemoteClaim() {
  if (!m_TradeRemoteClaim) return;
  // Releases the slot noted when the claim was made, not the one in m_Block: a received block may
  // have replaced that one since.
  if (GameNode* game = m_Body->TraderGame()) game->ReleaseTradeSlot(m_TradeRemoteSlot, OwnId());
  m_TradeRemoteClaim = 0;
}

// This machine's trade menu is closed when this local player holds it.
void PlayerTradingPost::CloseOwnTradeMenu() {
  if (!m_Body->IsTraderLocal() || g_TradeMenuOwner != m_Body->TraderControllerSlot()) return;
  g_TradeMenuState = 0;
  g_TradeMenuSlide = 0;
  g_TradeMenuOwner = 0xFFFFFFFFu;
}

// ---- the items ------------------------------------------------------------------------------

void PlayerTradingPost::LoadTradeInventory(u32 slot) {
  // Refreshes the block from the profile and picks a first offer. It runs on entering and again
  // after an exchange or a failed one. Without a profile the old contents stay, apart from the id.
  const SaveDataManager* profile = m_Body->TraderProfile();
  m_Block.netId = OwnId();
  if (!profile) return;
  for (u32 f = 0; f < 5; ++f) m_Block.ownedMasks[f] = profile->IsPrimarySlot(slot) ? profile->GetRecord().headMask[f] : 0;
  m_Block.ownedMasks[5] = profile->GetWeaponMask(slot);
  // Only what the service holds can change hands: the held amounts, not what is pending.
  const bool primary = profile->IsPrimarySlot(slot);
  // The block stores amounts in a byte, so larger ones are cut to 255: 300 yarn is sent as 255.
  m_Block.yarnAmount = u8(std::min<u32>(primary ? profile->GetRecord().yarnHeld : 0, 255));
  m_Block.gemAmount = u8(std::min<u32>(primary ? profile->GetRecord().gemsHeld : 0, 255));

  for (u32 f = 0; f < 5; ++f) m_TradeLastIndex[f] = profile->GetFamilyHead(slot, f);
  m_TradeLastIndex[kTradeWeapons] = profile->GetWeapon1(slot);
  m_TradeLastIndex[kTradeGems] = m_Block.gemAmount >= 5 ? 5 : 0;

  // A worn head other than head 0, from families 0 to 3, becomes the offer.
  const u32 family = m_Body->GetTraderHeadFamily(), index = m_Body->GetTraderHeadIndex();
  if (index != 0 && family < 4) {
    m_Block.offerCategory = u8(family);
    m_Block.offerIndex = u8(index);
    m_TradeLastIndex[family] = index;
  } else if (index != 0 && family > 4) {
    // A user face: the offer stays as it was.
  } else {
    const u32 counts[6] = {profile->CountHeadsFamily0(slot), profile->CountHeadsFamily1(slot),
                           profile->CountHeadsFamily2(slot), profile->CountHeadsFamily3(slot),
                           profile->CountHeadsFamily4(slot), profile->CountWeapons(slot)};
    // Otherwise the first category with at least two items is offered, and gems when there is
    // none.
    u32 category = kTradeGems;
    for (u32 k = 0; k < 6; ++k)
      if (counts[k] >= 2) {
        category = k;
        break;
      }
    m_Block.offerCategory = u8(category);
    m_Block.offerIndex = u8(std::min<u32>(m_TradeLastIndex[category], 255));
  }
  // Has to come after the choice of the offer, since the ids and the block's length follow from
  // it.
  BuildOfferItemIds();
}

bool PlayerTradingPost::HasTradeItem(u32 category, u32 index) const { return BlockHas(m_Block, category, index); }

bool PlayerTradingPost::OwnsItem(u32 category, u32 index) const { return BlockOwns(m_Block, category, index); }

// Heads and weapons can be received when not yet owned, yarn and gems at any time. Without a
// profile, heads and weapons are refused.
bool PlayerTradingPost::CanReceiveItem(u32 category, u32 index) const {
  const SaveDataManager* profile = m_Body->TraderProfile();
  const u32 slot = m_Body->TraderControllerSlot();
  if (category == kTradeYarn || category == kTradeGems) return true;
  if (!profile || index >= 64) return false;
  if (category < 5) return !profile->IsHeadOwned(slot, category, index);
  if (category == kTradeWeapons) return profile->IsWeaponLocked(slot, index);
  return false;
}

u32 PlayerTradingPost::GetOfferItemCount() const {
  return TradeOfferItemCount(m_Block.offerCategory, m_Block.offerIndex);
}

// Writes the item ids behind the current offer and sets the block's length to match. Yarn index 4
// means 5 ids and a length of kTradeBlockHead + 40.
void PlayerTradingPost::BuildOfferItemIds() {
  const SaveDataManager* profile = m_Body->TraderProfile();
  // Clears the ids of the previous offer, which may have had more items.
  std::memset(m_Block.offerIds, 0, sizeof m_Block.offerIds);
  const u32 category = m_Block.offerCategory, index = m_Block.offerIndex;
  // The count is capped at the room in the block. RequestExchange compares with the uncapped count
  // and so turns down an offer that was too large.
  const u32 count = std::min(GetOfferItemCount(), kTradeMaxItems);
  if (profile) {
    if (category < 5)
      m_Block.offerIds[0] = profile->GetItemIdForHead(category, index);
    else if (category == kTradeWeapons)
      m_Block.offerIds[0] = profile->GetItemIdForWeapon(index);
    else if (category == kTradeYarn)
      profile->ListYarnItemIds(count, m_Block.offerIds);
    else if (category == kTradeGems)
      profile->ListGemItemIds(count, m_Block.offerIds);
  }
  // Set even without a profile, in which case the ids are zero.
  m_Block.header.SetLength(kTradeBlockHead + 8 * count);
}

// Brings the player in line with a completed exchange: first what was given away is taken off,
// then what was received is put on. That order lets the received item win when both touch the same
// head or weapon.
void PlayerTradingPost::ApplyTradeResult() {
  SaveDataManager* profile = m_Body->TraderProfile();
  const u32 slot = m_Body->TraderControllerSlot();
  const u32 category = m_Block.offerCategory, index = m_Block.offerIndex;
  // The worn head given away: head 0 of its family instead.
  const u32 family = m_Body->GetTraderHeadFamily();
  if (category < 5 && category == family && index == m_Body->GetTraderHeadIndex()) {
    m_Body->SetTraderHead(family, 0);
    if (profile) profile->SetHead(slot, family, 0);
  }
  // The weapon in hand given away: the next weapon owned after it.
  if (category == kTradeWeapons && index == m_Body->GetTraderWeapon() && profile) {
    const u64 mask = profile->GetWeaponMask(slot);
    u32 next = 0;
    // Looks through the weapons after the given one and wraps round at kWeaponTypes; the given
    // weapon itself comes last. If the mask is empty, weapon 0 remains.
    for (u32 step = 1; step <= kWeaponTypes; ++step) {
      const u32 w = (index + step) % kWeaponTypes;
      if ((mask >> w) & 1) {
        next = w;
        break;
      }
    }
    m_Body->SetTraderWeapon(next);
    profile->SetWeapon1(slot, next);
  }
  if (profile) profile->IncrementStat(kStatTrades, slot);
  const u32 received = m_TradeReceived[0], receivedIndex = m_TradeReceived[1];
  if (received < 5) {
    m_Body->SetTraderHead(received, receivedIndex);
    if (profile) profile->SetHead(slot, received, receivedIndex);
  } else if (received == kTradeWeapons) {
    m_Body->SetTraderWeapon(receivedIndex);
    if (profile) profile->SetWeapon1(slot, receivedIndex);
  }
  if (received < kTradeCategories) {
    // The received item stands as the offer while kTradeDone is shown. Its ids are not built here;
    // LoadTradeInventory does that when the state ends.
    m_Block.offerCategory = u8(received);
    m_Block.offerIndex = u8(std::min<u32>(receivedIndex, 255));
    m_TradeLastIndex[received] = receivedIndex;
  }
  // A failed write is reported by the save file store itself (its status and notice).
  if (profile) (void)profile->SaveIfDirty(slot);
}

// Finds the partner by way of the other slot of the pair: flipping the lowest bit turns 0 into 1
// and 3 into 2. Null when that slot has no owner, the owner has no trading post here, or it is
// this player.
PlayerTradingPost* PlayerTradingPost::GetTradePartner() {
  GameNode* game = m_Body->TraderGame();
  if (!game || m_Block.tradeSlot > 3) return nullptr;
  u32 owner = 0xFFFFFFFFu;
  game->GetTradeSlotOwner(&owner, m_Block.tradeSlot ^ 1u);
  if (owner == 0xFFFFFFFFu) return nullptr;
  PlayerTradingPost* partner = ForObject(game->FindObjectById(owner));
  return partner != this ? partner : nullptr;
}

// The outputs are written only when the result is true; callers must not read them otherwise.
bool PlayerTradingPost::GetWantedItem(u32* category, u32* index) const {
  if (m_Block.tradeState == kTradeNone || !(m_Block.flags & kTradeFlagWanted)) return false;
  *category = m_Block.wantedCategory;
  *index = m_Block.wantedIndex;
  return true;
}

void PlayerTradingPost::ShowOfferRefusedSign() {
  f32 x = 0, y = 0;
  m_Body->GetTraderPosition(&x, &y);
  // The sign goes to the outer side of this player, left for an even slot and right for an odd
  // one. The partner's sign goes 2.05 the other way.
  m_Body->ShowNoSign((m_Block.tradeSlot & 1) == 0 ? x - 0.6f : x + 0.6f, y - 2.3f);
}

void PlayerTradingPost::ShowPartnerOfferRefusedSign() {
  f32 x = 0, y = 0;
  m_Body->GetTraderPosition(&x, &y);
  m_Body->ShowNoSign((m_Block.tradeSlot & 1) == 0 ? x + 2.05f : x - 2.05f, y - 2.3f);
}

// Takes over a block received for this player. A malformed one is logged and leaves the present
// state as it was.
bool PlayerTradingPost::ReceiveBlock(const u8* data, u32 size) {
  TradingPostBlock block;
  if (!ReadTradingPostBlock(data, size, &block)) {
    NetMsgHeader header;
    const u32 length = (data && ReadNetMsgHeader(data, size, &header)) ? header.Length() : size;
    RecordLog(m_Body->TraderGame())
        .Error("Incorrect Size on m_TradingPosterState msg: broadcastSize %d\n", int(length));
    return false;
  }
  // The old state has to be read before the block is replaced, because the sounds and signs below
  // depend on the change.
  const u8 before = m_Block.tradeState, after = block.tradeState;
  m_Block = block;
  m_Received = 1;
  if (after != before) {
    // The sounds belong to exact steps between states, so a block that skips a state brings no
    // sound. The signs depend on the new state alone.
    if (after == kTradeOffered && before == kTradeChoosing) m_Body->PlayTraderSound(kSoundOffer);
    if (after == kTradeAccepted && before == kTradeAcceptable) m_Body->PlayTraderSound(kSoundAccept);
    if (after == kTradePartnerOwnsOffer) ShowOfferRefusedSign();
    if (after == kTradeOwnsPartnerOffer) ShowPartnerOfferRefusedSign();
  }
  return true;
}

// ---- the frame's step -----------------------------------------------------------------------

void PlayerTradingPost::UpdateTradingPost(f32) {
  // A local player decides its own state; for a remote one the state comes from received blocks
  // and is merely acted on.
  if (m_Body->IsTraderLocal())
    StepLocal();
  else
    StepRemote();
}

// Mirrors a remote player's state on this machine: the display of its slot, and the claim of the
// slot on its behalf. It never changes the trade state.
void PlayerTradingPost::StepRemote() {
  if (m_Body->GetTraderState() == kStateTradingWait) return;
  GameNode* game = m_Body->TraderGame();
  switch (m_Block.tradeState) {
    case kTradeWalkingIn:
      SetDisplay(kDisplayAtPost);
      // A claim of another slot (an earlier try that ended unseen) is given back first.
      if (m_TradeRemoteClaim && m_TradeRemoteSlot != m_Block.tradeSlot) ReleaseRemoteClaim();
      // Tried on each frame of walking in. The slot is noted only on success, so that
      // ReleaseRemoteClaim gives back just what was really claimed.
      if (game && game->ClaimTradeSlot(m_Block.tradeSlot, OwnId())) {
        m_TradeRemoteClaim = 1;
        m_TradeRemoteSlot = m_Block.tradeSlot;
      }
      break;
    case kTradeChoosing:
      SetDisplay(kDisplayAtPost);
      break;
    case kTradeOffered:
    case kTradeAcceptable:
      SetDisplay(kDisplayOffered);
      break;
    case kTradeAccepted:
    case kTradeBothAccepted:
      SetDisplay(kDisplayAccepted);
      break;
    case kTradeRequested:
    case kTradeDone:
      SetDisplay(kDisplayExchanging);
      break;
    case kTradeLeaving:
    case kTradeWalkingOut:
    case kTradeNone:
      // A client that walks straight out (its slot was taken) never shows the leaving state.
      ReleaseRemoteClaim();
      break;
    default:
      break;
  }
}

// One frame of a local player. The order matters: clip and walk return early, so menu and trade
// states wait until the player has arrived, and the menu runs before the state step that reacts to
// its closing.
void PlayerTradingPost::StepLocal() {
  // 1. The trading wait ends with its clip; then the walk runs.
  if (m_Body->GetTraderState() == kStateTradingWait) {
    if (m_Body->IsTraderClipDone()) m_Body->SetTraderState(kStateWalk);
    return;
  }
  PlayerTradingPost* partner = GetTradePartner();
  // 2. The want pose ends when it has nothing left to ask for.
  if (m_Body->GetTraderState() == kStateWantPose) {
    u32 c = 0, i = 0;
    // The wish is met when the partner's current offer is exactly the wanted category and index.
    const bool matched = partner && GetWantedItem(&c, &i) && partner->m_Block.offerCategory == c &&
                         partner->m_Block.offerIndex == i;
    if (m_Block.tradeState != kTradeChoosing || !partner || matched) m_Body->SetTraderState(kStateStand);
  }
  // 3. The walk.
  ++m_TradeFrames;
  // m_TradeFrames has already been counted up, so the time spent walking is included in it on
  // arrival.
  if (m_TradeWalkFrames != 0) {
    StepTradingPostWalk();
    return;
  }
  // 4. Nothing while the game is frozen.
  if (g_GameFrozen) return;
  // 5. Time running out, or the controller slot changed its kind: the player leaves.
  const u8 state = m_Block.tradeState;
  const f32 left = TimeRemaining();
  // An exchange that has been requested, is done or has failed is not ended by the clock. A change
  // of the slot's kind ends the stay in any state.
  const bool waiting = InRange(state, kTradeChoosing, kTradeBothAccepted) || state == kTradePartnerOwnsOffer ||
                       state == kTradeOwnsPartnerOffer;
  const bool human = m_Body->TraderControllerSlot() < 4;
  const bool forced = (waiting && left > 0 && left < kForcedLeaveSeconds) || (human != (m_TradeHumanSlot != 0));
  if (forced) {
    if (IsHost()) {
      // The condition can hold for many frames; without this test the walk out would be started
      // again on each of them.
      if (state != kTradeWalkingOut) {
        if (GameNode* game = m_Body->TraderGame()) game->ReleaseTradeSlot(m_Block.tradeSlot, OwnId());
        LeaveTradingPost();
      }
    } else if (state != kTradeLeaving && state != kTradeWalkingOut) {
      m_Block.flags &= u8(~kTradeFlagWanted);
      SetState(kTradeLeaving);
    }
  }
  // 6. The trade menu of this machine.
  m_MenuClosedThisFrame = false;
  const u32 slot = m_Body->TraderControllerSlot();
  if (g_TradeMenuOwner == slot) UpdateTradeMenu(forced);
  // 7. The state step.
  GameNode* game = m_Body->TraderGame();
  MapNode* map = m_Body->TraderMap();
  const u32 id = OwnId();
  // Null exactly when there is no partner, so the cases below test partner before they read it.
  const TradingPostBlock* other = partner ? &partner->m_Block : nullptr;
  // Reads the state anew instead of using the copy above, since a forced leave may just have
  // changed it.
  switch (m_Block.tradeState) {
    case kTradeWalkingIn: {
      m_Block.flags &= u8(~kTradeFlagReady);
      // Without a game the value 2 leads to the last branch, and the player walks out.
      const u32 slotState = game ? game->GetTradeSlotState(m_Block.tradeSlot, id) : 2;
      if (slotState == kSlotFree) {
        SetDisplay(kDisplayAtPost);
        // Online, an unanswered claim is repeated; resetting the counter leaves 31 frames between
        // two tries.
        if (m_TradeFrames > 30 && IsOnline()) {
          if (game) game->ClaimTradeSlot(m_Block.tradeSlot, id);
          m_TradeFrames = 0;
        }
      } else if (slotState == kSlotOwned) {
        SetDisplay(kDisplayAtPost);
        SetState(kTradeChoosing);
      } else {
        LeaveTradingPost();
      }
      break;
    }
    case kTradeChoosing: {
      SetDisplay(kDisplayAtPost);
      if (!partner) m_Block.flags &= u8(~kTradeFlagWanted);
      const bool menuOpen = g_TradeMenuState != 0 && g_TradeMenuOwner == slot;
      if (menuOpen) {
        // Pressing the menu button while the menu is closing opens it again, from 3 to 1 or from 7
        // to 5. The press that closed it is kept out by m_MenuClosedThisFrame.
        if (Pressed(kActionMenu) && !m_MenuClosedThisFrame) {
          if (g_TradeMenuState == 3) g_TradeMenuState = 1;
          if (g_TradeMenuState == 7) g_TradeMenuState = 5;
        }
        if (Pressed(kActionToggle)) {
          // The selection is taken over before the mode flips, because CommitTradeSelection reads
          // the mode to tell an offer from a wish.
          CommitTradeSelection();
          m_TradeWantMode ^= 1u;
          m_Body->PlayTraderSound(kSoundToggle);
          if (map) map->PlayTradingPostStatic(m_Block.tradeSlot);
        }
        if (!partner) m_TradeWantMode = 0;
      } else if (Pressed(kActionBack) || Pressed(kActionLeave)) {
        // Reached only with the menu closed, so the same button first closes the menu and then
        // leaves the post.
        ReleaseAndLeave();
      } else if (Pressed(kActionConfirm) && partner) {
        SetState(kTradeOffered);
        m_Body->PlayTraderSound(kSoundOffer);
      } else if (Pressed(kActionMenu) && !m_MenuClosedThisFrame) {
        OpenTradeMenu();
      }
      break;
    }
    case kTradeOffered: {
      SetDisplay(kDisplayOffered);
      if (!partner || Pressed(kActionBack)) {
        BackToChoosing();
      } else if (partner->OwnsItem(m_Block.offerCategory, m_Block.offerIndex)) {
        SetState(kTradePartnerOwnsOffer);
        ShowOfferRefusedSign();
      } else if (InRange(other->tradeState, kTradeOffered, kTradeAccepted)) {
        // A note of the partner's offer at this moment. The states that follow compare the live
        // offer with it, so a partner who changes the offer cannot have the new one accepted
        // unseen.
        m_TradeReceived[0] = other->offerCategory;
        m_TradeReceived[1] = other->offerIndex;
        // The partner's offer is tested against this player's own profile; the opposite case was
        // tested above with the partner's block.
        if (CanReceiveItem(m_TradeReceived[0], m_TradeReceived[1])) {
          SetState(kTradeAcceptable);
        } else {
          SetState(kTradeOwnsPartnerOffer);
          ShowPartnerOfferRefusedSign();
        }
      }
      break;
    }
    case kTradeAcceptable: {
      SetDisplay(kDisplayOffered);
      if (partner && !Pressed(kActionBack)) {
        if (Pressed(kActionConfirm)) {
          SetState(kTradeAccepted);
          m_Body->PlayTraderSound(kSoundAccept);
        } else if (!(InRange(other->tradeState, kTradeOffered, kTradeAccepted) &&
                     other->offerCategory == m_TradeReceived[0] && other->offerIndex == m_TradeReceived[1])) {
          // The partner has changed or withdrawn the offer, so this player has to make its own
          // offer again.
          BackToChoosing();
        }
      } else {
        BackToChoosing();
      }
      break;
    }
    case kTradeAccepted: {
      SetDisplay(kDisplayAccepted);
      if (!partner || Pressed(kActionBack)) {
        BackToChoosing();
      } else if (m_TradeFrames >= 31) {
        // Checked from frame 31 on, which gives the partner's block time to arrive. A changed
        // offer or a withdrawn partner leads back to kTradeOffered; a partner who is still
        // deciding keeps this state waiting.
        if (other->offerCategory != m_TradeReceived[0] || other->offerIndex != m_TradeReceived[1]) {
          SetState(kTradeOffered);
        } else if (InRange(other->tradeState, kTradeAccepted, kTradeRequested)) {
          SetState(kTradeBothAccepted);
        } else if (!InRange(other->tradeState, kTradeOffered, kTradeAcceptable)) {
          SetState(kTradeOffered);
        }
      }
      break;
    }
    case kTradeBothAccepted: {
      SetDisplay(kDisplayExchanging);
      if (!partner) {
        BackToChoosing();
      } else if (!InRange(other->tradeState, kTradeAccepted, kTradeRequested)) {
        m_Block.flags &= u8(~kTradeFlagReady);
        SetState(kTradeOffered);
      } else if (m_TradeFrames < 100 && Pressed(kActionBack)) {
        // Back is taken up to frame 99; after that a player can no longer withdraw with it.
        BackToChoosing();
      } else if (m_TradeFrames >= 121) {
        // From frame 121 on this side is ready. The flag goes out with the block, and the exchange
        // is asked for once the partner's flag is seen as well.
        m_Block.flags |= kTradeFlagReady;
        if (!(other->flags & kTradeFlagReady) || partner->m_Body->IsTraderLocal()) {
          // Waiting for the partner; two players of one machine never trade with each other.
        } else if (other->offerCategory != m_TradeReceived[0] || other->offerIndex != m_TradeReceived[1]) {
          SetState(kTradeOffered);
        } else {
          RequestExchange(partner);
        }
      }
      break;
    }
    case kTradeRequested: {
      SetDisplay(kDisplayExchanging);
      const SaveDataManager* profile = m_Body->TraderProfile();
      // 0 means the exchange succeeded and 1 that it failed; any other value keeps this state
      // waiting. Without a profile it counts as failed.
      const u32 result = profile ? profile->GetTradeState() : 1;
      if (result == 0) {
        if (map) map->PlayTradeConfirm(m_Block.tradeSlot);
        // Needs the offer and m_TradeReceived as they were agreed, so it runs before anything
        // returns to choosing.
        ApplyTradeResult();
        m_Block.tradeState = kTradeDone;
      } else if (result == 1) {
        m_Block.tradeState = kTradeFailed;
      }
      if (result <= 1) {
        // The flags are cleared on success and on failure alike, so an old agreement cannot carry
        // over into the next trade.
        m_Block.flags &= u8(~(kTradeFlagReady | kTradeFlagWanted));
        m_TradeFrames = 0;
      }
      break;
    }
    case kTradeDone:
    case kTradeFailed:
      if (m_TradeFrames >= 61) {
        BackToChoosing();
        // The profile may have changed with the exchange, so the masks, the amounts and the offer
        // are read again before the player chooses anew.
        LoadTradeInventory(slot);
      }
      break;
    case kTradePartnerOwnsOffer:
      if (m_TradeFrames >= 101 || Pressed(kActionBack)) BackToChoosing();
      break;
    case kTradeOwnsPartnerOffer:
      if (m_TradeFrames >= 101) BackToChoosing();
      break;
    case kTradeLeaving:
      // For 31 frames the leaving state stays in the block, so the host can see it before the walk
      // begins.
      if (m_TradeFrames >= 31) LeaveTradingPost();
      break;
    default:
      break;
  }
}

// Asks the profile for the exchange and leaves the outcome to kTradeRequested, which polls it
// frame by frame.
void PlayerTradingPost::RequestExchange(PlayerTradingPost* partner) {
  SaveDataManager* profile = m_Body->TraderProfile();
  const TradingPostBlock& other = partner->m_Block;
  // The counts go with the offers as accepted: each side's ids are as many as its offer carries, and
  // its block is exactly that long. A block that says otherwise is not traded on.
  const u32 giveCount = GetOfferItemCount();
  // Counted from the noted offer. Giving 5 yarn for a head means counts of 5 and 1, with block
  // lengths of kTradeBlockHead + 40 and + 8.
  const u32 getCount = TradeOfferItemCount(m_TradeReceived[0], m_TradeReceived[1]);
  const bool consistent = giveCount >= 1 && giveCount <= kTradeMaxItems && getCount >= 1 &&
                          getCount <= kTradeMaxItems && BlockLength() == kTradeBlockHead + 8 * giveCount &&
                          other.header.Length() == kTradeBlockHead + 8 * getCount;
  m_TradeFrames = 0;
  m_Block.tradeState = kTradeRequested;
  // Ends in kTradeFailed with the flags cleared, which StepLocal turns back into choosing after 61
  // frames. A missing profile is not logged; mismatched counts are.
  if (!profile || !consistent) {
    if (!consistent)
      RecordLog(m_Body->TraderGame())
          .Error("Trade not asked for: the offers' item counts (%u, %u) do not match their blocks (%u, %u)\n",
                 giveCount, getCount, BlockLength(), other.header.Length());
    m_Block.tradeState = kTradeFailed;
    m_Block.flags &= u8(~(kTradeFlagReady | kTradeFlagWanted));
    return;
  }
  profile->Request_TwoPartyTrade(partner->m_Body->TraderUserId(), giveCount, m_Block.offerIds, getCount, other.offerIds);
}
