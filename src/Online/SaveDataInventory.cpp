// The save-data manager's item inventory: currency, purchases, the featured head and trades as
// requests to the item service, and the answers mirrored into the record.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "Core/Log.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Random.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"
#include "Online/SaveDataManager.h"

namespace {

// Waits between inventory requests while the service has not answered: five of 5 s, five of 30 s,
// then 90 s.
constexpr f32 kRetryShort = 5.0f;
constexpr f32 kRetryMedium = 30.0f;
constexpr f32 kRetryLong = 90.0f;
constexpr u32 kRetryShortCount = 5;
// Counts from the first try, not from the end of the short waits: tries 0 to 4 wait 5 s, 5 to 9
// wait 30 s, and from 10 on 90 s.
constexpr u32 kRetryMediumCount = 10;
constexpr f32 kIdleAfter = 0.5f;
// An answer larger than this is taken and dropped unread.
constexpr u32 kMaxAnswerBytes = 256 * 1024;
// One bit per weapon. Bits above the set are masked off before a comparison, so they cannot make a
// full set look incomplete.
constexpr u32 kFullWeaponSet = (1u << kWeaponTypes) - 1;
constexpr u64 kFullFamily = ~0ull;
constexpr u32 kDumpPiece = 990;
// The most gems and yarn one generate call asks for: what the queue of requests holds.
constexpr u32 kMaxGeneratedCurrency = 4000;

// Service notices of the message overlay.
constexpr u32 kNoticeGenerate = 1;
constexpr u32 kNoticeExchange = 2;

// Achievements and the statistic of purchases.
constexpr u32 kAchEightHeads = 13;
constexpr u32 kAchSecondWeapon = 14;
constexpr u32 kAchManyHeads = 15;
constexpr u32 kAchFamilyComplete = 16;
constexpr u32 kAchAllFamilies = 17;
constexpr u32 kAchAllWeapons = 18;
constexpr u32 kStatPrisonersUnlocked = 100;

// The request kinds must be numbered in the same order as the service's request types;
// OnItemMessage relies on this too when it turns an answer's type back into a kind.
u32 TypeOf(u32 kind) { return kItemRequestGetAll + kind; }

// The answer text to the debug output, in pieces the output shows whole.
void DumpText(const char* text, u32 size) {
  // A text of 2000 bytes goes out as pieces of 990, 990 and 20; the extra byte holds each piece's
  // terminator.
  char piece[kDumpPiece + 1];
  for (u32 at = 0; at < size; at += kDumpPiece) {
    const u32 n = std::min(kDumpPiece, size - at);
    std::memcpy(piece, text + at, n);
    piece[n] = 0;
    DebugOutput(piece);
  }
  DebugOutput("\n");
}

void ShowServiceNotice(u32 reason) {
  if (g_ErrorMenuNode) g_ErrorMenuNode->ShowServiceNotice(reason);
}

// The featured heads of family 4 are left out, so they raise neither the price nor the achievement
// counts.
u32 OwnedHeadsOfFamilies0To3(const SaveDataRecord& r) {
  u32 n = 0;
  for (u32 f = 0; f < 4; ++f) n += u32(std::popcount(r.headMask[f]));
  return n;
}

}  // namespace

// ---- currency and purchases -------------------------------------------------------------------

u32 SaveDataManager::GetGems(u32 slot) const { return IsPrimarySlot(slot) ? m_Record.gemsHeld : 0; }

// Counts yarn still to be generated as well as yarn held, and a negative pending amount is a debt:
// 30 held with 5 pending gives 35, with -50 pending gives 0. The sum is made in 64 bits so that
// neither end wraps.
u32 SaveDataManager::GetYarn(u32 slot) const {
  if (!IsPrimarySlot(slot)) return 0;
  const i64 sum = i64(m_Record.yarnHeld) + m_Record.pendingYarn;
  return sum < 0 ? 0 : u32(std::min<i64>(sum, 0xFFFFFFFFll));
}

// The lifetime count rises at once, whatever the service answers later. With 5 gems and -3 yarn,
// the debt of 3 goes to the pending yarn and 5 gems are asked for.
void SaveDataManager::AddCurrency(u32 slot, u32 gems, u64 lifetimeGems, i32 yarn) {
  if (!IsPrimarySlot(slot)) return;
  m_Record.lifetimeGems += lifetimeGems;
  MarkDirty();
  if (yarn < 0) {
    m_Record.pendingYarn += yarn;  // a debt of yarn cannot be generated; it is taken from what is held
    yarn = 0;
  }
  if (gems + u32(yarn) != 0) RequestGenerateCurrency(gems, u32(yarn));
}

// Gems are served first and yarn gets the room left: 3900 gems and 300 yarn send 3900 and 100, and
// 200 yarn stay pending. The result is true when each part was sent or queued; currency in a part
// that failed has gone back to pending.
bool SaveDataManager::RequestGenerateCurrency(u32 gems, u32 yarn) {
  // One call asks for at most what the queue of requests can carry; the rest waits as pending.
  const u32 sendGems = std::min(gems, kMaxGeneratedCurrency);
  const u32 sendYarn = std::min(yarn, kMaxGeneratedCurrency - sendGems);
  if (sendGems != gems || sendYarn != yarn) {
    m_Record.pendingGems += gems - sendGems;
    m_Record.pendingYarn += i32(yarn - sendYarn);
    MarkDirty();
    gems = sendGems;
    yarn = sendYarn;
  }
  // The service makes single items, so each unit of currency is an entry of its own: 3 gems and 2
  // yarn make a list of five.
  std::vector<u32> list;
  list.reserve(size_t(gems) + yarn);
  list.insert(list.end(), gems, kDefGem);
  list.insert(list.end(), yarn, kDefYarn);
  return SendGenerateList(list.data(), u32(list.size()));
}

// The bit is set before the service answers, so a second call for the same head returns false and
// asks for no second item.
bool SaveDataManager::UnlockFeaturedHead(u32 headBit) {
  if (m_Loading || headBit >= ItemInventory::kTableEntries) return false;
  const u64 bit = 1ull << headBit;
  if (m_Record.headMask[4] & bit) return false;
  m_Record.headMask[4] |= bit;
  MarkDirty();
  const u32 def = kDefFamily4 + headBit;
  RequestGenerateItems(1, &def);
  return true;
}

// A purchase names the items it consumes, so it needs a loaded inventory that no waiting request
// is about to change. Whether the player can pay is left to BuyRandomHead.
bool SaveDataManager::CanBuyHead(u32 slot, u32 family) const {
  if (!m_InventoryLoaded || m_RequestInFlight || !m_QueuedRequests.empty() || slot >= kProfileSlots) return false;
  if (family > 3) return true;
  return m_Record.headMask[family] != kFullFamily;
}

// The price runs from 10 to 30 in steps of 5. With 35 heads of family 2 and 130 in families 0 to
// 3, the terms are 35 / 30 = 1 and 130 / 60 = 2, so the larger one gives 10 + 5 * 2 = 20. Families
// outside 1 to 3 are priced by family 0's heads.
u32 SaveDataManager::GetHeadPrice(u32 slot, u32 family) const {
  const u64 mask = (family >= 1 && family <= 3) ? m_Record.headMask[family] : m_Record.headMask[0];
  const u32 familyTerm = u32(std::popcount(mask)) / 30;
  const u32 allTerm = OwnedHeadsOfFamilies0To3(m_Record) / 60;
  return 10 + 5 * std::max(familyTerm, allTerm);
}

// The price is filled in before the checks, so the caller has it even when the answer is false.
// The yarn held is not looked at here.
bool SaveDataManager::CanBuyWeapon(u32 slot, u32* price) const {
  if (price) *price = kWeaponPrice;
  if (!m_InventoryLoaded || m_RequestInFlight || !m_QueuedRequests.empty() || slot >= kProfileSlots) return false;
  return (m_Record.weaponMask & kFullWeaponSet) != kFullWeaponSet;
}

// Returns the index of the weapon asked for, or -1 when refused. The mask is not changed here: the
// weapon becomes owned when the service's answer is applied.
i32 SaveDataManager::BuyRandomWeapon(u32 slot) {
  // A purchase is one exchange: while another request waits, nothing is bought.
  if (!IsPrimarySlot(slot) || m_RequestInFlight || !m_QueuedRequests.empty()) return -1;
  if (GetYarn(slot) < kWeaponPrice) return -1;
  if (m_Record.weaponMask != 0) UnlockAchievement(slot, kAchSecondWeapon);
  const u64 owned = m_Record.weaponMask & kFullWeaponSet;
  if (owned == kFullWeaponSet) return -1;
  // Starts at a random weapon and walks upwards, wrapping at the end, to the first one not owned.
  // The test for a full set above is what guarantees that the loop ends.
  u32 r = u32(SharedRandom.RandomInt(0, i32(kWeaponTypes) - 1));
  while ((owned >> r) & 1) r = (r + 1) % kWeaponTypes;
  if ((owned | (1ull << r)) == kFullWeaponSet) UnlockAchievement(slot, kAchAllWeapons);
  RequestExchangeItems(kDefYarn, kWeaponPrice, kDefWeapon + r, 1);
  return i32(r);
}

// The caller brings the price, usually from GetHeadPrice, and it is checked against the gems held,
// without the pending ones. As with weapons, the head's bit is left to the service's answer.
i32 SaveDataManager::BuyRandomHead(u32 slot, u32 family, u32 price) {
  if (!m_InventoryLoaded || m_RequestInFlight || !m_QueuedRequests.empty()) return 0;
  if (!IsPrimarySlot(slot) || family >= kHeadMaskFamilies || m_Record.gemsHeld < price) return -1;
  // The count is taken before this purchase is added, so owned > 7 holds once eight heads are
  // already there.
  const u32 owned = OwnedHeadsOfFamilies0To3(m_Record);
  if (owned > 7) UnlockAchievement(slot, kAchEightHeads);
  if (owned > 56) UnlockAchievement(slot, kAchManyHeads);
  u64& mask = m_Record.headMask[family];
  if (mask == kFullFamily) return -1;
  // With heads 62 and 63 owned, a draw of 62 moves on to 63 and then wraps to 0. A full family has
  // been refused above, so a free bit exists.
  u32 r = u32(SharedRandom.RandomInt(0, 63));
  while ((mask >> r) & 1) r = (r + 1) % 64;
  MarkDirty();
  // The new bit is added for the test only, as the mask still lacks it. For the same reason the
  // loop below takes the bought family as full without looking at its mask.
  if ((mask | (1ull << r)) == kFullFamily) {
    UnlockAchievement(slot, kAchFamilyComplete);
    bool all = true;
    for (u32 f = 0; f < 4; ++f) all = all && (f == family ? true : m_Record.headMask[f] == kFullFamily);
    if (all) UnlockAchievement(slot, kAchAllFamilies);
  }
  RequestExchangeItems(kDefGem, price, ItemInventory::TableBase(family) + r, 1);
  m_Record.stats[kStatPrisonersUnlocked] += 1;
  return i32(r);
}

// UpdateItems holds the idle time at zero while a request is in flight, so the service counts as
// idle after more than half a second of quiet, not in the short gap between an answer and a
// follow-up request.
bool SaveDataManager::IsItemServerIdle() const {
  return !m_RequestInFlight && m_QueuedRequests.empty() && m_IdleTime > kIdleAfter;
}

// ---- requests ---------------------------------------------------------------------------------

u32 SaveDataManager::NextRequestId() {
  const u32 id = m_NextRequestId;
  // The id is printed as a signed number: it wraps before it would turn negative.
  m_NextRequestId = m_NextRequestId >= 0x7FFFFFFFu ? 1 : m_NextRequestId + 1;
  return id;
}

void SaveDataManager::SetCoordinator(std::unique_ptr<PlatformGameCoordinator> coordinator) {
  m_Coordinator = std::move(coordinator);
  m_RequestInFlight = false;
  m_QueuedRequests.clear();
}

// A repeated call while an inventory request is in flight or queued does nothing, so callers need
// not keep track.
void SaveDataManager::Request_GetAllItems() {
  if (!m_Coordinator) return;
  // One inventory request at a time is enough: its answer is the whole inventory.
  if (m_RequestInFlight && m_RequestKind == kItemKindGetAll) return;
  for (const ItemRequest& queued : m_QueuedRequests)
    if (queued.kind == kItemKindGetAll) return;
  ItemRequest request;
  request.kind = kItemKindGetAll;
  request.requestId = NextRequestId();
  request.text = ItemInventory::FormatGetAllItems(request.requestId);
  if (request.text.size() >= ItemInventory::kGetAllCapacity) return;
  SubmitItemRequest(std::move(request));
}

void SaveDataManager::RequestGenerateItems(u32 count, const u32* defindexes) {
  if (count && defindexes) SendGenerateList(defindexes, count);
}

// Cuts the list into as many requests as its text needs, each with its own id and currency count,
// so a failed piece gives back its own share and the others go on. True means that each piece was
// sent or queued, not that it was answered.
bool SaveDataManager::SendGenerateList(const u32* defindexes, u32 count) {
  bool allGone = true;
  for (u32 at = 0; at < count;) {
    ItemRequest request;
    request.kind = kItemKindGenerate;
    request.requestId = NextRequestId();
    // The position moves on by n, so this has to return at least 1 while entries remain. The id is
    // passed in because its digits take room in the text.
    const u32 n = ItemInventory::GenerateItemsThatFit(request.requestId, defindexes + at, count - at);
    // Currency is counted so that it can be returned to pending if the request fails. Heads and
    // weapons in the list are not counted.
    for (u32 i = 0; i < n; ++i) {
      if (defindexes[at + i] == kDefGem) ++request.gems;
      if (defindexes[at + i] == kDefYarn) ++request.yarn;
    }
    const bool formatted = ItemInventory::FormatGenerateItems(request.requestId, defindexes + at, n, &request.text);
    // The position advances before the failure branches, so their continue goes on with the next
    // piece instead of trying this one again.
    at += n;
    if (!formatted) {
      LogError("RequestGenerateItems: a generate request does not fit its buffer\n");
      ItemRequestFailed(request);
      allGone = false;
      continue;
    }
    if (!m_Coordinator) {
      ItemRequestFailed(request);
      allGone = false;
      continue;
    }
    if (!SubmitItemRequest(std::move(request))) allGone = false;
  }
  return allGone;
}

// Pays with particular items: a price of 20 gems becomes a list of 20 gem item ids from the
// mirrored inventory. Any currency other than gems and yarn is ignored.
void SaveDataManager::RequestExchangeItems(u32 currency, u32 consumeCount, u32 defindex, u32 generateCount) {
  if (!m_Coordinator || (currency != kDefGem && currency != kDefYarn)) return;
  ItemRequest request;
  request.kind = kItemKindExchange;
  request.requestId = NextRequestId();
  // Lists longer than any request text can hold are refused before they are built.
  if (consumeCount > ItemInventory::kRequestCapacity / 2 || generateCount > ItemInventory::kRequestCapacity / 2) {
    LogError("RequestExchangeItems: the exchange does not fit its buffer and is not sent\n");
    ItemRequestFailed(request);
    return;
  }
  std::vector<u64> consume(consumeCount);
  if (currency == kDefGem)
    m_Items.ListGemItemIds(consumeCount, consume.data());
  else
    m_Items.ListYarnItemIds(consumeCount, consume.data());
  const std::vector<u32> generate(generateCount, defindex);
  if (!ItemInventory::FormatExchangeItems(request.requestId, consume.data(), consumeCount, generate.data(),
                                          generateCount, &request.text)) {
    LogError("RequestExchangeItems: the exchange does not fit its buffer and is not sent\n");
    ItemRequestFailed(request);
    return;
  }
  SubmitItemRequest(std::move(request));
}

// The trade state is 2 while the trade is queued or in flight, 0 after a good answer and 1 after a
// failure of any kind.
void SaveDataManager::Request_TwoPartyTrade(u64 otherUser, u32 giveCount, const u64* giveIds, u32 getCount,
                                            const u64* getIds) {
  ItemRequest request;
  request.kind = kItemKindTrade;
  request.partner = otherUser;
  if (!m_Coordinator || (giveCount && !giveIds) || (getCount && !getIds)) {
    m_TradeState = 1;
    return;
  }
  request.requestId = NextRequestId();
  if (!ItemInventory::FormatTwoPartyTrade(request.requestId, otherUser, giveIds, giveCount, getIds, getCount,
                                          &request.text)) {
    LogError("Request_TwoPartyTrade: the trade does not fit its buffer and is not sent\n");
    ItemRequestFailed(request);
    return;
  }
  // Set before submitting, because a submission that fails at once sets the state to 1, and the
  // other order would cover that with 2.
  m_TradeState = 2;
  SubmitItemRequest(std::move(request));
}

// Keeps one request in flight at a time: the new one is sent, queued or failed here. True means
// sent or queued; the outcome arrives later through OnItemMessage or the time-out.
bool SaveDataManager::SubmitItemRequest(ItemRequest&& request) {
  if (!m_Coordinator) {
    ItemRequestFailed(request);
    return false;
  }
  // The inventory request goes before anything waiting: the others wait for the inventory.
  const bool first = request.kind == kItemKindGetAll;
  // A free connection is not enough for an ordinary request: if others are waiting, it joins the
  // end so that the order is kept.
  if (!m_RequestInFlight && (m_QueuedRequests.empty() || first)) return SendItemRequest(request);
  // A full queue turns away the inventory request as well. Currency in a refused generate request
  // is not lost, as ItemRequestFailed makes it pending again.
  if (m_QueuedRequests.size() >= kMaxQueuedItemRequests) {
    LogError("Item request dropped: %u requests are waiting already\n", kMaxQueuedItemRequests);
    ItemRequestFailed(request);
    return false;
  }
  if (first)
    m_QueuedRequests.push_front(std::move(request));
  else
    m_QueuedRequests.push_back(std::move(request));
  return true;
}

bool SaveDataManager::SendItemRequest(ItemRequest& request) {
  const u32 result = m_Coordinator->SendMessage(TypeOf(request.kind), request.text.data(), u32(request.text.size()));
  if (result != kItemResultOk) {
    switch (request.kind) {
      case kItemKindGetAll:
        LogError("Sending Request_GetAllItems failed with error code %d\n", int(result));
        break;
      case kItemKindGenerate:
        LogError("RequestGenerateItems failed with error code %d\n", int(result));
        break;
      case kItemKindExchange:
        LogError("RequestExchangeItems failed with error code %d\n", int(result));
        break;
      default:
        LogError("Request_TwoPartyTrade failed with error code %d\n", int(result));
        break;
    }
    ItemRequestFailed(request);
    return false;
  }
  // The request itself is not kept once sent. Its kind and id are what an answer is matched
  // against, and its currency is what a time-out or an error answer gives back.
  m_RequestInFlight = true;
  m_RequestTimer = 0;
  m_RequestKind = request.kind;
  m_InFlightRequestId = request.requestId;
  m_InFlightGems = request.gems;
  m_InFlightYarn = request.yarn;
  if (request.kind == kItemKindTrade) {
    m_TradeState = 2;
    AddTradePartner(m_PrimarySlot, request.partner);
  }
  return true;
}

// Cleans up after requests that did not get as far as being in flight; UpdateItems deals with
// those that time out. Without a coordinator no notice is shown.
void SaveDataManager::ItemRequestFailed(const ItemRequest& request) {
  switch (request.kind) {
    case kItemKindGenerate:
      // The earned currency is kept, to be asked for again with the next inventory answer.
      if (request.gems || request.yarn) {
        m_Record.pendingGems += request.gems;
        m_Record.pendingYarn += i32(request.yarn);
        MarkDirty();
      }
      if (m_Coordinator) ShowServiceNotice(kNoticeGenerate);
      break;
    // There is no currency to give back: an exchange leaves the held amounts and the masks alone
    // until its answer is applied.
    case kItemKindExchange:
      if (m_Coordinator) ShowServiceNotice(kNoticeExchange);
      break;
    case kItemKindTrade:
      m_TradeState = 1;
      break;
    default:
      break;
  }
}

// Zeroing the in-flight amounts makes a second call harmless, so the same currency is not made
// pending twice.
void SaveDataManager::ReturnInFlightCurrency() {
  if (!m_InFlightGems && !m_InFlightYarn) return;
  m_Record.pendingGems += m_InFlightGems;
  m_Record.pendingYarn += i32(m_InFlightYarn);
  m_InFlightGems = m_InFlightYarn = 0;
  MarkDirty();
}

// The in-flight amounts are lost here, so a caller that may have to return them copies them first,
// as OnItemMessage does.
void SaveDataManager::FinishItemRequest() {
  m_RequestInFlight = false;
  m_InFlightGems = m_InFlightYarn = 0;
}

// ---- the per-frame pump and the answers ---------------------------------------------------------

void SaveDataManager::UpdateItems(f32 dt) {
  // Answers are handled before anything is sent, so an answer that ends a request lets the next
  // one go in the same frame.
  if (!m_Coordinator) return;
  u32 size = 0;
  while (m_Coordinator && m_Coordinator->IsMessageAvailable(&size)) {
    u32 type = 0, actual = 0;
    if (size > kMaxAnswerBytes) {
      // Too large to be an answer of this inventory: taken off the connection and dropped.
      std::vector<char> sink(size);
      m_Coordinator->RetrieveMessage(&type, sink.data(), size, &actual);
      LogError("An item answer of %u bytes was dropped unread\n", size);
      continue;
    }
    std::vector<char> buffer(size_t(size) + 1);
    const u32 result = m_Coordinator->RetrieveMessage(&type, buffer.data(), size, &actual);
    if (result != kItemResultOk) {
      LogError("Retrieving an item answer failed with error code %d\n", int(result));
      // Leaves the loop rather than trying again, since a message that cannot be retrieved could
      // stay available and hold the frame here. Waiting messages are tried again in the next
      // frame.
      break;
    }
    // Keeps the terminator inside the buffer: for a size of 100 the buffer has 101 bytes and the
    // largest index written is 100.
    actual = std::min(actual, size);
    buffer[actual] = 0;
    OnItemMessage(type, buffer.data(), actual);
  }

  if (!m_RequestInFlight) {
    // An inventory request waiting goes at once; the others wait until the inventory is loaded.
    const bool getAllWaits = !m_QueuedRequests.empty() && m_QueuedRequests.front().kind == kItemKindGetAll;
    if (getAllWaits || (m_InventoryLoaded && !m_QueuedRequests.empty())) {
      // The request leaves the queue before it is sent and is not put back if sending fails;
      // ItemRequestFailed then saves its currency.
      ItemRequest next = std::move(m_QueuedRequests.front());
      m_QueuedRequests.pop_front();
      SendItemRequest(next);
    } else if (!m_InventoryLoaded) {
      m_RetryTimer += dt;
      const f32 wait = m_RetryCount < kRetryShortCount ? kRetryShort
                       : m_RetryCount < kRetryMediumCount ? kRetryMedium
                                                          : kRetryLong;
      if (m_RetryTimer >= wait) {
        Request_GetAllItems();
        ++m_RetryCount;
        m_RetryTimer = 0;
      }
    }
  } else {
    m_RequestTimer += dt;
    if (m_RequestTimer > kItemRequestTimeout) {
      m_RequestInFlight = false;
      LogError("Last Transaction failed!\n");
      switch (m_RequestKind) {
        case kItemKindGenerate:
          ReturnInFlightCurrency();
          ShowServiceNotice(kNoticeGenerate);
          break;
        case kItemKindExchange:
          ShowServiceNotice(kNoticeExchange);
          break;
        case kItemKindTrade:
          m_TradeState = 1;
          break;
        default:
          break;
      }
      // Cleared after the switch, because ReturnInFlightCurrency still needs the amounts.
      m_InFlightGems = m_InFlightYarn = 0;
      // What the service did with the request is unknown, so the mirror no longer counts as
      // loaded. That holds purchases and the queue back until a new inventory answer arrives, and
      // the retries start again with the short wait.
      m_InventoryLoaded = false;
      m_RetryCount = 0;
      m_RetryTimer = 0;
    }
  }
  m_IdleTime = m_RequestInFlight ? 0 : m_IdleTime + dt;
}

void SaveDataManager::OnItemMessage(u32 type, const char* text, u32 size) {
  if (type == kItemInventoryChanged) {
    Request_GetAllItems();
    return;
  }
  // The range check comes first so that the subtraction below yields one of the four request
  // kinds.
  if (type < kItemRequestGetAll + kItemAnswerOffset || type > kItemRequestTrade + kItemAnswerOffset) {
    LogDebug("Item message of unknown type %#x ignored\n", type);
    return;
  }
  const u32 kind = type - kItemRequestGetAll - kItemAnswerOffset;
  ItemAnswer answer;
  ItemInventory::ScanItemMessage(text, text + size, &answer);
  // An answer to an earlier request (one that timed out) is not this request's.
  const bool ours = m_RequestInFlight && m_RequestKind == kind &&
                    (!answer.hasRequestId || answer.requestId == m_InFlightRequestId);
  // An inventory answer is used even when it is late or unasked, since it describes the whole
  // account. The other kinds describe one change and are dropped unless they belong to the request
  // in flight: if request 7 timed out and 8 is in flight, an answer with id 7 is ignored.
  if (kind == kItemKindGetAll) {
    if (ours) FinishItemRequest();
    OnGetAllItems(answer, text, size);
  } else {
    if (!ours) {
      LogDebug("Item answer of kind %u without its request in flight ignored\n", kind);
      return;
    }
    // Copied before FinishItemRequest clears them, for the case that the service reports an error.
    const u32 gems = m_InFlightGems, yarn = m_InFlightYarn;
    FinishItemRequest();
    const i32 result = m_Items.Apply(answer, &m_Record);
    if (kind == kItemKindGenerate) {
      // Currency is returned for an error message (-1) but not for an answer cut short (-2): there
      // the items may have been made, and asking again could pay them twice.
      if (result == -1) {
        ShowServiceNotice(kNoticeGenerate);
        LogError("GenerateItemsResponse says there was an error!\n");
        DumpText(text, size);
        // Nothing was made: the currency stays earned, for the next inventory answer.
        m_InFlightGems = gems;
        m_InFlightYarn = yarn;
        ReturnInFlightCurrency();
      }
    } else if (kind == kItemKindExchange) {
      if (result == -1) {
        ShowServiceNotice(kNoticeExchange);
        LogError("ParseExchangeItemResponse failed from an error message sent by server\n");
        DumpText(text, size);
      }
    } else {
      if (result == -1) {
        LogError("ParseTradeResponse failed from an error message sent by server\n");
        DumpText(text, size);
      }
      m_TradeState = result >= 0 ? 0 : 1;
    }
    if (result == -2) {
      // Cut short: what the service did is not known, so the whole inventory is asked for again.
      LogError("An item answer of kind %u was cut short; the inventory is read again\n", kind);
      DumpText(text, size);
    }
    if (result >= 0) {
      MarkDirty();
      (void)SaveIfDirty(m_PrimarySlot);  // a failed write is reported by the save file store
    }
    // A trade is followed by a full read whether it succeeded or not, so the mirror does not
    // depend on the trade answer alone.
    if (kind == kItemKindTrade || result == -2) Request_GetAllItems();
  }
  // The first head of each family and the first weapon count as owned whatever the service lists.
  // This has to follow the answer's handling, because OnGetAllItems rebuilds the masks from zero.
  for (u32 f = 0; f < kHeadMaskFamilies; ++f) m_Record.headMask[f] |= 1;
  m_Record.weaponMask |= 1;
  ValidateLook();
}

// The item count decides who is right. Below zero the answer is unusable and the old state comes
// back; above zero the account replaces what the record held; at zero the account is new and is
// filled from the record.
void SaveDataManager::OnGetAllItems(const ItemAnswer& answer, const char* text, u32 size) {
  // What the record held, to compare with and to fall back on.
  const u32 gems = m_Record.gemsHeld, yarn = m_Record.yarnHeld;
  u64 masks[ItemInventory::kTables];
  for (u32 f = 0; f < kHeadMaskFamilies; ++f) masks[f] = m_Record.headMask[f];
  masks[ItemInventory::kWeaponTable] = m_Record.weaponMask;
  const ItemInventory items = m_Items;
  auto putBack = [&]() {
    m_Record.gemsHeld = gems;
    m_Record.yarnHeld = yarn;
    for (u32 f = 0; f < kHeadMaskFamilies; ++f) m_Record.headMask[f] = masks[f];
    m_Record.weaponMask = masks[ItemInventory::kWeaponTable];
  };

  // The answer is a complete list, so the mirror and the record's counts start empty; otherwise
  // items that have left the account would stay owned.
  m_Items.Clear();
  m_Record.gemsHeld = m_Record.yarnHeld = 0;
  for (u64& mask : m_Record.headMask) mask = 0;
  m_Record.weaponMask = 0;
  const i32 count = m_Items.Apply(answer, &m_Record);
  if (count < 0) {
    LogError(count == -1 ? "ParseGetAllItemsMessage failed from an error message sent by server\n"
                         : "ParseGetAllItemsMessage failed: the answer was cut short\n");
    DumpText(text, size);
    // The answer says nothing of the items: the profile keeps what it knew, so no save writes an
    // emptied inventory.
    m_Items = items;
    putBack();
    m_InventoryLoaded = false;
    return;
  }
  if (count > 0) {
    // The account exists already: a new profile's starting currency was paid to it when it was made.
    if (m_StartingGems || m_StartingYarn) {
      // The smaller amount is taken so that pending cannot fall below zero: 120 pending with 100
      // starting gems leaves the 20 that were earned. A yarn debt counts as 0 here and is left
      // alone.
      const u32 gemsDropped = std::min(m_Record.pendingGems, m_StartingGems);
      const u32 yarnDropped = std::min(m_Record.pendingYarn > 0 ? u32(m_Record.pendingYarn) : 0u, m_StartingYarn);
      m_Record.pendingGems -= gemsDropped;
      m_Record.pendingYarn -= i32(yarnDropped);
      m_StartingGems = m_StartingYarn = 0;
      if (gemsDropped || yarnDropped) {
        LogDebug("The item account exists already: the new profile's starting %u gems and %u yarn are not paid again\n",
                 gemsDropped, yarnDropped);
        MarkDirty();
      }
    }
    const u32 pendingGems = m_Record.pendingGems;
    const u32 pendingYarn = m_Record.pendingYarn > 0 ? u32(m_Record.pendingYarn) : 0;
    if (pendingGems || pendingYarn) {
      // Cleared before the request is made, because RequestGenerateCurrency adds back whatever it
      // cannot send; clearing afterwards would lose that. A negative yarn amount stays, so the
      // debt goes on lowering what GetYarn reports.
      m_Record.pendingGems = 0;
      if (m_Record.pendingYarn > 0) m_Record.pendingYarn = 0;
      MarkDirty();
      RequestGenerateCurrency(pendingGems, pendingYarn);
    }
    bool changed = m_Record.gemsHeld != gems || m_Record.yarnHeld != yarn ||
                   m_Record.weaponMask != masks[ItemInventory::kWeaponTable];
    for (u32 f = 0; f < kHeadMaskFamilies; ++f) changed = changed || m_Record.headMask[f] != masks[f];
    if (changed) MarkDirty();
    (void)SaveIfDirty(m_PrimarySlot);  // a failed write is reported by the save file store
  } else {
    // A new item account: everything the profile holds is asked for (currency beyond what one call
    // carries stays pending for the next answer). The starting currency is among it.
    m_StartingGems = m_StartingYarn = 0;
    std::vector<u32> list;
    // The same limit and order as in RequestGenerateCurrency: gems first, then yarn in the room
    // left.
    const u32 pendingGems = std::min(m_Record.pendingGems, kMaxGeneratedCurrency);
    const u32 pendingYarn =
        std::min(m_Record.pendingYarn > 0 ? u32(m_Record.pendingYarn) : 0u, kMaxGeneratedCurrency - pendingGems);
    list.insert(list.end(), pendingGems, kDefGem);
    list.insert(list.end(), pendingYarn, kDefYarn);
    // Turns a mask into item definitions: the mask 101 in binary adds base + 0 and base + 2. The
    // saved masks are used because those in the record have just been cleared.
    auto bits = [&](u64 mask, u32 base) {
      for (u32 b = 0; b < 64; ++b)
        if ((mask >> b) & 1) list.push_back(base + b);
    };
    bits(masks[ItemInventory::kWeaponTable], kDefWeapon);
    bits(masks[1], kDefFamily1);
    bits(masks[0], kDefFamily0);
    bits(masks[2], kDefFamily2);
    bits(masks[3], kDefFamily3);
    bits(masks[4], kDefFamily4);
    // What is asked for leaves pending before it is sent, since a failed piece adds its share
    // back: of 4500 gems, 4000 go into the list and 500 remain.
    m_Record.pendingGems -= pendingGems;
    m_Record.pendingYarn -= i32(pendingYarn);
    MarkDirty();
    // The empty answer has cleared the record, so the profile's own heads, weapons and amounts are
    // restored while the service makes the items.
    putBack();
    SendGenerateList(list.data(), u32(list.size()));
  }
  // Reached for filled and new accounts alike; from here on purchases are possible and UpdateItems
  // sends the queued requests.
  m_InventoryLoaded = true;
}
