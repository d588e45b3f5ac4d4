/*
 * Keeps the users' item inventories in one JSON store file and answers JSON requests to list,
 * generate, exchange and trade items. A connection posts each request as a callback, and the
 * answer lands in that connection's inbox. Changes are made in memory first and taken back when
 * the store cannot be written. A trade needs two matching halves, which are paired here or, when
 * the relay says another machine decides, sent to the game's host and carried out once its
 * decision comes back. A poll that arms itself again handles time-outs and repeated sends.
 */
#include "Core/Platform/Services/PlatformItemServer.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Core/Clock.h"
#include "Core/Log.h"
#include "Core/Paths.h"
#include "Core/Platform/Services/PlatformServices.h"

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Answers waiting for one connection, and whether the connection still exists.
struct PlatformItemServer::Inbox {
  u64 user = 0;
  bool open = true;
  // Oldest message first; each is its type and its JSON text.
  std::deque<std::pair<u32, std::string>> messages;
};

namespace {

constexpr u32 kStoreVersion = 1;
// A store file larger than this is not read (a store of every item of many users stays far below).
constexpr u64 kMaxStoreBytes = 64ull * 1024 * 1024;

// Connections share ownership of the server, so CloseLocal drops only this reference and an open
// connection keeps its server alive.
std::shared_ptr<PlatformItemServer> g_LocalItemServer;

// These two definitions may have any quantity from 1 up; an item of any other definition has
// quantity 1.
bool IsStackable(u32 defindex) { return defindex == kItemDefGem || defindex == kItemDefYarn; }
bool IsKnownDefindex(u64 defindex) { return defindex >= kItemDefFirst && defindex <= kItemDefLast; }

// A JSON number as a 64-bit id: unsigned as it stands, a negative one as its two's complement (a
// request may print an id at or above 2^63 as a signed number). False for anything else.
bool ReadId(const Json& value, u64* out) {
  if (value.is_number_unsigned()) {
    *out = value.get<u64>();
    return true;
  }
  // is_number_integer is true for unsigned numbers as well, so those are handled first and only
  // signed values get here. -1 becomes 18446744073709551615.
  if (value.is_number_integer()) {
    *out = static_cast<u64>(value.get<i64>());
    return true;
  }
  return false;
}

// The array under key as ids; false when the key is missing or holds anything but integers.
bool ReadIdList(const Json& request, const char* key, std::vector<u64>* out) {
  const auto it = request.find(key);
  if (it == request.end() || !it->is_array()) return false;
  out->clear();
  out->reserve(it->size());
  for (const Json& v : *it) {
    u64 id = 0;
    // On failure out keeps the ids read so far, so the caller must not use it.
    if (!ReadId(v, &id)) return false;
    out->push_back(id);
  }
  return true;
}

// The generate list: every entry a known item definition.
bool ReadDefindexList(const Json& request, std::vector<u32>* out) {
  std::vector<u64> raw;
  if (!ReadIdList(request, "generate", &raw)) return false;
  out->clear();
  for (u64 d : raw) {
    // Checked at 64 bits before narrowing; otherwise 2^32 plus a known definition would be cut
    // down to that definition.
    if (!IsKnownDefindex(d)) return false;
    out->push_back(u32(d));
  }
  return true;
}

// How many times each id occurs.
std::map<u64, u32> CountIds(const std::vector<u64>& ids) {
  // Requests state a quantity by repeating an id: 7, 7, 9 gives two of item 7 and one of item 9.
  std::map<u64, u32> counts;
  for (u64 id : ids) ++counts[id];
  return counts;
}

OrderedJson ItemJson(const PlatformItemServer::Item& item) {
  OrderedJson j;
  j["itemid"] = item.id;
  j["defindex"] = item.defindex;
  j["quantity"] = item.quantity;
  return j;
}

}  // namespace

// ---- the connection -------------------------------------------------------------------------

namespace {

// One user's link to the server. Requests go out through posted callbacks, and answers wait in the
// shared inbox until RetrieveMessage takes them.
class ItemConnection : public PlatformGameCoordinator {
 public:
  ItemConnection(std::shared_ptr<PlatformItemServer> server, std::shared_ptr<PlatformItemServer::Inbox> inbox)
      : m_Server(std::move(server)), m_Inbox(std::move(inbox)) {}
  // Requests still queued and answers still to come look at this flag and are dropped.
  ~ItemConnection() override { m_Inbox->open = false; }

  // kItemResultOk says only that the message was queued; a request that fails is reported later by
  // an answer in the inbox.
  u32 SendMessage(u32 type, const void* data, u32 size) override {
    if (size > PlatformItemServer::kMaxRequestBytes || (size && !data)) return kItemResultInvalidMessage;
    std::string text(static_cast<const char*>(data), size);
    // Weak pointers keep a queued request from prolonging the life of the server or the inbox.
    std::weak_ptr<PlatformItemServer> weak = m_Server;
    std::weak_ptr<PlatformItemServer::Inbox> inbox = m_Inbox;
    PlatformServices::PostCallback([weak, inbox, type, text = std::move(text)]() {
      auto server = weak.lock();
      auto box = inbox.lock();
      if (server && box && box->open) server->HandleRequest(box, type, text);
    });
    return kItemResultOk;
  }

  bool IsMessageAvailable(u32* size) override {
    if (m_Inbox->messages.empty()) return false;
    if (size) *size = u32(m_Inbox->messages.front().second.size());
    return true;
  }

  u32 RetrieveMessage(u32* type, void* buffer, u32 bufferSize, u32* actualSize) override {
    if (m_Inbox->messages.empty()) return kItemResultNoMessage;
    const auto& front = m_Inbox->messages.front();
    const u32 size = u32(front.second.size());
    if (actualSize) *actualSize = size;
    if (type) *type = front.first;
    // The message stays in the queue with its type and size already reported, so a caller can ask
    // with an empty buffer first and come back with one of the right size.
    if (bufferSize < size || (size && !buffer)) return kItemResultBufferTooSmall;
    if (size) std::memcpy(buffer, front.second.data(), size);
    m_Inbox->messages.pop_front();
    return kItemResultOk;
  }

 private:
  std::shared_ptr<PlatformItemServer> m_Server;
  std::shared_ptr<PlatformItemServer::Inbox> m_Inbox;
};

}  // namespace

// ---- opening and the store file --------------------------------------------------------------

PlatformItemServer::PlatformItemServer(std::string path) : m_Path(std::move(path)) {}

// A store that cannot be used does not make this fail: the server is returned all the same and
// answers requests with an error. It must be owned by a shared_ptr, because Connect calls
// shared_from_this.
std::shared_ptr<PlatformItemServer> PlatformItemServer::Open(const std::string& path) {
  std::shared_ptr<PlatformItemServer> server(new PlatformItemServer(path));
  server->Load();
  return server;
}

// Opens the store on the first call while the platform services run, and gives null while they do
// not.
PlatformItemServer* PlatformItemServer::Local() {
  if (!PlatformServices::IsRunning()) return nullptr;
  if (!g_LocalItemServer) g_LocalItemServer = Open((HomeFolder() / kStoreFileName).string());
  return g_LocalItemServer.get();
}

void PlatformItemServer::CloseLocal() { g_LocalItemServer.reset(); }

std::unique_ptr<PlatformGameCoordinator> PlatformItemServer::Connect(u64 userId) {
  auto inbox = std::make_shared<Inbox>();
  inbox->user = userId;
  // Inboxes are held weakly here, and entries of connections that are gone are swept out whenever
  // a new one is made.
  m_Inboxes.erase(std::remove_if(m_Inboxes.begin(), m_Inboxes.end(), [](const auto& w) { return w.expired(); }),
                  m_Inboxes.end());
  m_Inboxes.push_back(inbox);
  return std::make_unique<ItemConnection>(shared_from_this(), inbox);
}

// Reads the store completely or not at all. No path or no file means an empty, usable store; any
// defect clears m_Readable, after which HandleRequest refuses its requests and so never writes
// over the file.
void PlatformItemServer::Load() {
  m_Readable = true;
  if (m_Path.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(m_Path, ec)) {
    // exists also returns false when the lookup itself fails. Taking that for a missing file would
    // let the next Store replace a file that is there.
    if (ec) {
      LogError("The item store %s cannot be looked at: %s\n", m_Path.c_str(), ec.message().c_str());
      m_Readable = false;
    }
    return;
  }
  auto fail = [&](const char* why) {
    LogError("The item store %s cannot be used (%s); the item service refuses requests and leaves the file as it "
             "is\n",
             m_Path.c_str(), why);
    m_Readable = false;
    // Drops the users read before the defect, so no partial inventory remains.
    m_Accounts.clear();
  };
  const auto size = std::filesystem::file_size(m_Path, ec);
  if (ec || size > kMaxStoreBytes) return fail(ec ? "it cannot be read" : "it is too large");
  std::ifstream in(m_Path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return fail("it cannot be read");
  // With exceptions turned off, bad JSON comes back as a discarded value, tested on the next line.
  const Json store = Json::parse(text.str(), nullptr, false);
  if (store.is_discarded() || !store.is_object()) return fail("it is no JSON object");
  const auto version = store.find("version");
  if (version == store.end() || !version->is_number_unsigned() || version->get<u64>() != kStoreVersion)
    return fail("its version is not known");
  const auto next = store.find("nextItemId");
  const auto users = store.find("users");
  if (next == store.end() || !next->is_number_unsigned() || users == store.end() || !users->is_array())
    return fail("its lists are missing");
  u64 nextId = next->get<u64>();
  // Spans all users: an item id may occur only once in the whole store.
  std::map<u64, bool> seenIds;
  for (const Json& user : *users) {
    if (!user.is_object()) return fail("a user is no object");
    const auto id = user.find("user");
    const auto items = user.find("items");
    if (id == user.end() || !id->is_number_unsigned() || items == user.end() || !items->is_array())
      return fail("a user has no id or no items");
    Account account;
    account.user = id->get<u64>();
    // Searches the accounts read so far, so the second entry of a user is the one that fails.
    if (FindAccount(account.user)) return fail("a user is listed twice");
    for (const Json& item : *items) {
      if (!item.is_array() || item.size() != 3 || !item[0].is_number_unsigned() || !item[1].is_number_unsigned() ||
          !item[2].is_number_unsigned())
        return fail("an item is not [id, defindex, quantity]");
      Item it;
      it.id = item[0].get<u64>();
      const u64 def = item[1].get<u64>(), quantity = item[2].get<u64>();
      // An item needs a nonzero id not seen before, a known definition and a quantity from 1 to
      // the 32-bit maximum, which must be 1 unless the item stacks.
      if (it.id == 0 || seenIds[it.id] || !IsKnownDefindex(def) || quantity == 0 ||
          quantity > std::numeric_limits<u32>::max() || (!IsStackable(u32(def)) && quantity != 1))
        return fail("an item is not valid");
      seenIds[it.id] = true;
      it.defindex = u32(def);
      it.quantity = u32(quantity);
      // Keeps new ids above the listed ones: a stored nextItemId of 5 with an item 9 in the file
      // gives 10.
      nextId = std::max(nextId, it.id + 1);
      account.items.push_back(it);
    }
    m_Accounts.push_back(std::move(account));
  }
  if (nextId == 0) return fail("its item ids are used up");
  m_NextItemId = nextId;
}

// Rewrites the whole file from memory. Callers change m_Accounts first, so on false they have to
// put back both the accounts and m_NextItemId.
bool PlatformItemServer::Store() {
  // Without a path the store lives in memory only, and every write counts as done.
  if (m_Path.empty()) return true;
  OrderedJson store;
  store["version"] = kStoreVersion;
  store["nextItemId"] = m_NextItemId;
  OrderedJson users = OrderedJson::array();
  for (const Account& account : m_Accounts) {
    OrderedJson user;
    user["user"] = account.user;
    OrderedJson items = OrderedJson::array();
    // The order id, defindex, quantity is what Load expects.
    for (const Item& item : account.items) items.push_back(OrderedJson::array({item.id, item.defindex, item.quantity}));
    user["items"] = std::move(items);
    users.push_back(std::move(user));
  }
  store["users"] = std::move(users);
  const std::string text = store.dump(1, '\t') + "\n";
  if (PlatformServices::WriteFileAtomic(m_Path, text.data(), text.size())) return true;
  LogError("The item store %s could not be written\n", m_Path.c_str());
  return false;
}

// Adds an empty account for a user not seen before. That can move the other accounts in memory, so
// references and pointers to them do not outlast a call for a new user.
PlatformItemServer::Account& PlatformItemServer::AccountOf(u64 user) {
  for (Account& account : m_Accounts)
    if (account.user == user) return account;
  m_Accounts.push_back(Account{user, {}});
  return m_Accounts.back();
}

const PlatformItemServer::Account* PlatformItemServer::FindAccount(u64 user) const {
  for (const Account& account : m_Accounts)
    if (account.user == user) return &account;
  return nullptr;
}

// Returns a copy, empty for an unknown user, and does not create an account.
std::vector<PlatformItemServer::Item> PlatformItemServer::ItemsOf(u64 userId) const {
  const Account* account = FindAccount(userId);
  return account ? account->items : std::vector<Item>{};
}

// ---- answering -------------------------------------------------------------------------------

void PlatformItemServer::Answer(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text) {
  // Callers pass the result of a weak lock unchecked; a null or closed inbox just loses the
  // answer.
  if (inbox && inbox->open) inbox->messages.emplace_back(type, text);
}

void PlatformItemServer::AnswerError(const std::shared_ptr<Inbox>& inbox, u32 type, i64 requestId, const char* why) {
  OrderedJson answer;
  answer["requestid"] = requestId;
  answer["errorText"] = why;
  // An answer's type is its request's type plus a fixed offset, for errors as for results.
  Answer(inbox, type + kItemAnswerOffset, answer.dump());
}

// Describes the listed items as they stand now, after the change. An id the user does not hold is
// left out, and "removed" appears only when something was removed.
void PlatformItemServer::AnswerItems(const std::shared_ptr<Inbox>& inbox, u32 type, i64 requestId, u64 user,
                                     const std::vector<u64>& ids, const std::vector<u64>& removed) {
  OrderedJson answer;
  answer["requestid"] = requestId;
  OrderedJson items = OrderedJson::array();
  if (const Account* account = FindAccount(user))
    for (const Item& item : account->items)
      if (std::find(ids.begin(), ids.end(), item.id) != ids.end()) items.push_back(ItemJson(item));
  answer["items"] = std::move(items);
  if (!removed.empty()) answer["removed"] = removed;
  Answer(inbox, type + kItemAnswerOffset, answer.dump());
}

// Tells the user's other open connections that the inventory changed; the message itself carries
// no items. With a null except, all of the user's connections are told.
void PlatformItemServer::NotifyOthers(const std::shared_ptr<Inbox>& except, u64 user) {
  for (const auto& weak : m_Inboxes) {
    auto inbox = weak.lock();
    if (inbox && inbox != except && inbox->open && inbox->user == user) Answer(inbox, kItemInventoryChanged, "{}");
  }
}

void PlatformItemServer::HandleRequest(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text) {
  // This range check is what lets the switch below treat whatever is left over as a trade.
  if (type < kItemRequestGetAll || type > kItemRequestTrade) {
    LogDebug("The item service ignores a message of type %#x\n", type);
    return;
  }
  const Json request = Json::parse(text, nullptr, false);
  // Read before the refusals below so that they can carry it. A missing or non-integer id leaves
  // it 0, and the request is still handled.
  i64 requestId = 0;
  if (!request.is_discarded() && request.is_object()) {
    const auto id = request.find("requestid");
    if (id != request.end() && id->is_number_integer()) requestId = id->get<i64>();
  }
  if (request.is_discarded() || !request.is_object()) return AnswerError(inbox, type, requestId, "The request is no JSON object");
  if (!m_Readable) return AnswerError(inbox, type, requestId, "The item store cannot be read");
  switch (type) {
    case kItemRequestGetAll:
      return HandleGetAll(inbox, requestId);
    case kItemRequestGenerate:
      return HandleGenerate(inbox, requestId, &request);
    case kItemRequestExchange:
      return HandleExchange(inbox, requestId, &request);
    default:
      return HandleTrade(inbox, requestId, &request);
  }
}

void PlatformItemServer::HandleGetAll(const std::shared_ptr<Inbox>& inbox, i64 requestId) {
  std::vector<u64> ids;
  for (const Item& item : ItemsOf(inbox->user)) ids.push_back(item.id);
  AnswerItems(inbox, kItemRequestGetAll, requestId, inbox->user, ids, {});
}

namespace {

// Adds one of a definition to the items: a stack grows (or starts), a head or weapon is new unless it
// is owned already (then false). The id of the changed item goes to changed (once).
bool AddOne(std::vector<PlatformItemServer::Item>& items, u32 defindex, u64* nextId, std::vector<u64>* changed) {
  auto note = [changed](u64 id) {
    if (std::find(changed->begin(), changed->end(), id) == changed->end()) changed->push_back(id);
  };
  for (auto& item : items) {
    if (item.defindex != defindex) continue;
    if (!IsStackable(defindex)) return false;
    // A full stack is refused like an owned head, rather than wrapping round to 0.
    if (item.quantity == std::numeric_limits<u32>::max()) return false;
    ++item.quantity;
    note(item.id);
    return true;
  }
  // This uses up an id, so a caller that takes the change back must restore the counter too.
  items.push_back({(*nextId)++, defindex, 1});
  note(items.back().id);
  return true;
}

// Takes count of the item id from items: a whole head or weapon, or count of a stack. False (items
// untouched) when the user does not hold that many. Ids of emptied items go to removed, of shrunk
// stacks to changed.
bool TakeItem(std::vector<PlatformItemServer::Item>& items, u64 id, u32 count, std::vector<u64>* changed,
              std::vector<u64>* removed, PlatformItemServer::Item* taken) {
  for (size_t i = 0; i < items.size(); ++i) {
    auto& item = items[i];
    if (item.id != id) continue;
    if (count == 0 || count > item.quantity || (!IsStackable(item.defindex) && count != 1)) return false;
    *taken = item;
    // taken keeps the item's id and definition, with the amount taken instead of the amount held.
    taken->quantity = count;
    item.quantity -= count;
    // Taking 2 from a stack of 5 leaves 3 and reports the id as changed; taking all 5 erases the
    // item and reports it as removed.
    if (item.quantity == 0) {
      removed->push_back(id);
      items.erase(items.begin() + std::ptrdiff_t(i));
    } else {
      changed->push_back(id);
    }
    return true;
  }
  return false;
}

}  // namespace

// raw is the Json object parsed by HandleRequest and lives only as long as this call. Definitions
// that cannot be added are passed over without an error, so the answer may list no items.
void PlatformItemServer::HandleGenerate(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* raw) {
  const Json& request = *static_cast<const Json*>(raw);
  std::vector<u32> defs;
  if (!ReadDefindexList(request, &defs))
    return AnswerError(inbox, kItemRequestGenerate, requestId, "The generate list names an unknown item");
  Account& account = AccountOf(inbox->user);
  // Copy for taking the change back: AddOne works directly on the account, before the store is
  // written.
  const std::vector<Item> before = account.items;
  const u64 nextBefore = m_NextItemId;
  std::vector<u64> changed;
  for (u32 def : defs) AddOne(account.items, def, &m_NextItemId, &changed);  // owned heads are not made twice
  // When nothing changed there is nothing to write, and the request succeeds with an empty list.
  if (!changed.empty() && !Store()) {
    AccountOf(inbox->user).items = before;
    m_NextItemId = nextBefore;
    return AnswerError(inbox, kItemRequestGenerate, requestId, "The item store could not be written");
  }
  AnswerItems(inbox, kItemRequestGenerate, requestId, inbox->user, changed, {});
  if (!changed.empty()) NotifyOthers(inbox, inbox->user);
}

// Gives up the consumed items and adds the bought ones as one step: either all of it is stored or
// the inventory and the id counter return to what they were.
void PlatformItemServer::HandleExchange(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* raw) {
  const Json& request = *static_cast<const Json*>(raw);
  std::vector<u64> consume;
  std::vector<u32> defs;
  if (!ReadIdList(request, "consume", &consume) || !ReadDefindexList(request, &defs))
    return AnswerError(inbox, kItemRequestExchange, requestId, "The exchange's lists are not valid");
  Account& account = AccountOf(inbox->user);
  const std::vector<Item> before = account.items;
  const u64 nextBefore = m_NextItemId;
  auto refuse = [&](const char* why) {
    AccountOf(inbox->user).items = before;
    m_NextItemId = nextBefore;
    AnswerError(inbox, kItemRequestExchange, requestId, why);
  };
  std::vector<u64> changed, removed;
  // Grouping takes each id in a single step, so 7, 7, 7 is checked against the stack as three, not
  // three times as one.
  for (const auto& [id, count] : CountIds(consume)) {
    Item taken;
    // Items promised to a waiting trade are not spent.
    if (count > AvailableCount(inbox->user, id) || !TakeItem(account.items, id, count, &changed, &removed, &taken))
      return refuse("The items to give up are not held");
  }
  // What is bought must be new to the user, or the price would buy nothing.
  for (u32 def : defs)
    if (!AddOne(account.items, def, &m_NextItemId, &changed)) return refuse("An item bought is owned already");
  if (!Store()) return refuse("The item store could not be written");
  AnswerItems(inbox, kItemRequestExchange, requestId, inbox->user, changed, removed);
  NotifyOthers(inbox, inbox->user);
}

// ---- trades ----------------------------------------------------------------------------------

namespace {

// Indexed by the kItemTrade refusal reasons, so the order must follow those constants. Entry 0
// doubles as the text for an unknown reason.
const char* const kRefusalTexts[kItemTradeRefusals] = {
    "The trade was refused",
    "The other player did not confirm the trade",
    "The two sides of the trade do not match",
    "An item of the trade is no longer held",
    "The receiver owns an item of the trade already",
    "A stack is full",
    "The item store could not be written",
    "A newer trade replaced this one",
    "The trade reached the game's host too late",
};

bool IsUnique(u32 defindex) { return defindex >= kItemDefFirstUnique && defindex <= kItemDefLast; }

// Only for definitions that pass IsUnique; a lower one would wrap the subtraction. Index 70 is bit
// 6 of word 1.
bool OwnedBit(const ItemTradeHalf& half, u32 defindex) {
  const u32 i = defindex - kItemDefFirstUnique;
  return ((half.owned[i / 64] >> (i % 64)) & 1) != 0;
}

// How many items of each id a list holds.
std::map<u64, u64> CountEntries(const std::vector<ItemTradeEntry>& entries) {
  std::map<u64, u64> counts;
  for (const ItemTradeEntry& e : entries) counts[e.id] += e.count;
  return counts;
}

u64 TotalCount(const std::vector<ItemTradeEntry>& entries) {
  u64 n = 0;
  for (const ItemTradeEntry& e : entries) n += e.count;
  return n;
}

// What one side gives, as what the other receives: definitions and counts (a stack's items summed
// per definition), no ids.
std::vector<ItemTradeEntry> Received(const std::vector<ItemTradeEntry>& give) {
  std::vector<ItemTradeEntry> out;
  for (const ItemTradeEntry& e : give) {
    // Giving 3 gems from item 7 and 2 from item 8 becomes one entry of 5 gems. The ids are set to
    // 0 because the receiving store assigns its own.
    auto same = std::find_if(out.begin(), out.end(), [&](const ItemTradeEntry& r) { return r.defindex == e.defindex; });
    if (same != out.end() && IsStackable(e.defindex))
      same->count += e.count;
    else
      out.push_back({0, e.count, e.defindex});
  }
  return out;
}

// A list of another machine's: 1 to kMaxEntries entries of 1 to kMaxEntryCount items each, no id
// twice; with definitions, each known, and a head or weapon once, one of it.
bool IsSoundList(const std::vector<ItemTradeEntry>& list, bool withDefinitions) {
  if (list.empty() || list.size() > ItemTradeHalf::kMaxEntries) return false;
  std::map<u64, bool> ids;
  std::map<u32, bool> uniques;
  for (const ItemTradeEntry& e : list) {
    if (e.count == 0 || e.count > ItemTradeHalf::kMaxEntryCount || ids[e.id]) return false;
    ids[e.id] = true;
    // A get list names only the other user's ids, so its definitions are unknown and stay
    // unchecked.
    if (!withDefinitions) continue;
    if (!IsKnownDefindex(e.defindex)) return false;
    if (IsStackable(e.defindex)) continue;
    if (e.count != 1 || uniques[e.defindex]) return false;
    uniques[e.defindex] = true;
  }
  return true;
}

void NoteOnce(std::vector<u64>* ids, u64 id) {
  if (std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
}

}  // namespace

// A reason can come from another machine, so one outside the table falls back to the first text
// instead of reading past the end.
const char* ItemTradeRefusalText(u32 reason) { return kRefusalTexts[reason < kItemTradeRefusals ? reason : 0]; }

// Without a relay there is no other machine to ask, and trades are decided here.
bool PlatformItemServer::IsArbiter() const { return !m_Relay || m_Relay->IsTradeArbiter(); }

void PlatformItemServer::SetTradeRelay(ItemTradeRelay* relay) {
  // The old relay is cleared first, so that halves sent through it get an answer before the new
  // one takes over.
  if (m_Relay && m_Relay != relay) ClearTradeRelay(m_Relay);
  m_Relay = relay;
}

void PlatformItemServer::ClearTradeRelay(ItemTradeRelay* relay) {
  // A relay that has already been replaced cannot clear its successor.
  if (!relay || m_Relay != relay) return;
  m_Relay = nullptr;
  // No decision can come for a half sent to the host any more, and relayed halves have nobody to
  // answer.
  for (size_t i = 0; i < m_Trades.size();) {
    // Halves waiting for a partner on this service do not need the relay and stay.
    if (m_Trades[i].place == HalfPlace::kHere) {
      ++i;
      continue;
    }
    if (m_Trades[i].place == HalfPlace::kRelayedOut)
      AnswerError(m_Trades[i].inbox.lock(), kItemRequestTrade, m_Trades[i].requestId,
                  "The game ended before its host decided the trade");
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
  }
  m_Decisions.clear();
  m_GaveUp.clear();
}

// What the user holds of an item, less what its waiting trade promises: a stack of 5 with 2
// promised gives 3. Halves relayed in belong to another machine's store and do not count. A half
// being carried out must already be out of m_Trades, or it would block its own items.
u32 PlatformItemServer::AvailableCount(u64 userId, u64 itemId) const {
  const Account* account = FindAccount(userId);
  if (!account) return 0;
  u64 held = 0, reserved = 0;
  for (const Item& item : account->items)
    if (item.id == itemId) held = item.quantity;
  for (const WaitingTrade& trade : m_Trades)
    if (trade.place != HalfPlace::kRelayedIn && trade.half.user == userId)
      for (const ItemTradeEntry& e : trade.half.give)
        if (e.id == itemId) reserved += e.count;
  return held > reserved ? u32(held - reserved) : 0;
}

// Writes the holdings a deciding service needs: one bit per owned head or weapon, and the gem and
// yarn totals, summed at 64 bits and capped at the 32-bit maximum.
void PlatformItemServer::FillHoldings(ItemTradeHalf* half) const {
  for (u64& word : half->owned) word = 0;
  u64 gems = 0, yarn = 0;
  if (const Account* account = FindAccount(half->user)) {
    for (const Item& item : account->items) {
      if (item.defindex == kItemDefGem) {
        gems += item.quantity;
      } else if (item.defindex == kItemDefYarn) {
        yarn += item.quantity;
      } else if (IsUnique(item.defindex)) {
        const u32 i = item.defindex - kItemDefFirstUnique;
        half->owned[i / 64] |= 1ull << (i % 64);
      }
    }
  }
  half->gems = u32(std::min<u64>(gems, std::numeric_limits<u32>::max()));
  half->yarn = u32(std::min<u64>(yarn, std::numeric_limits<u32>::max()));
}

// Turns a request into one half of a trade. The half is checked against the user's inventory, then
// paired with a waiting counterpart here or relayed to the game's host. When it has to wait, the
// answer to the request comes later, from the pairing, a decision or PollTrades.
void PlatformItemServer::HandleTrade(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* raw) {
  const Json& request = *static_cast<const Json*>(raw);
  WaitingTrade trade;
  trade.requestId = requestId;
  trade.inbox = inbox;
  ItemTradeHalf& half = trade.half;
  half.user = inbox->user;
  std::vector<u64> give, get;
  const auto other = request.find("otherSteamId");
  if (other == request.end() || !ReadId(*other, &half.other) || !ReadIdList(request, "give", &give) ||
      !ReadIdList(request, "get", &get))
    return AnswerError(inbox, kItemRequestTrade, requestId, "The trade's partner or lists are not valid");
  if (half.other == half.user || half.other == 0)
    return AnswerError(inbox, kItemRequestTrade, requestId, "A trade needs another user");
  if (give.empty() || get.empty())
    return AnswerError(inbox, kItemRequestTrade, requestId, "A trade gives and gets something");

  // A newer half of the same user replaces its earlier one, unless that one is with the game's host,
  // whose decision about it may be on its way.
  for (size_t i = 0; i < m_Trades.size(); ++i) {
    const WaitingTrade& old = m_Trades[i];
    if (old.place == HalfPlace::kRelayedIn || old.half.user != half.user) continue;
    if (old.place == HalfPlace::kRelayedOut)
      return AnswerError(inbox, kItemRequestTrade, requestId, "An earlier trade is still with the game's host");
    // The old half goes before the new one is checked, so the items it reserved are available
    // again below. It stays gone even if the new half is then refused.
    AnswerError(old.inbox.lock(), kItemRequestTrade, old.requestId, ItemTradeRefusalText(kItemTradeReplaced));
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    // Each new half passes through this loop, so a user has at most one waiting here.
    break;
  }
  // What the user gives must be held and not promised to another trade; it stays reserved while the
  // half waits.
  const Account* account = FindAccount(half.user);
  for (const auto& [id, count] : CountIds(give)) {
    const Item* item = nullptr;
    if (account)
      for (const Item& held : account->items)
        if (held.id == id) item = &held;
    if (!item || count > AvailableCount(half.user, id) || (!IsStackable(item->defindex) && count != 1))
      return AnswerError(inbox, kItemRequestTrade, requestId, ItemTradeRefusalText(kItemTradeNotHeld));
    // The definition comes from the store, not from the request.
    half.give.push_back({id, count, item->defindex});
  }
  // The definition is left 0, since the request gives only ids; Decide compares these ids and
  // counts with what the partner gives.
  for (const auto& [id, count] : CountIds(get)) half.get.push_back({id, count, 0});
  // The user and this number together identify the half in copies and decisions; 0 is skipped when
  // the counter wraps.
  half.halfId = m_NextHalfId++;
  if (m_NextHalfId == 0) m_NextHalfId = 1;
  FillHoldings(&half);
  trade.expires = GetClock().Now() + kTradeWaitSeconds;

  if (!IsArbiter()) {
    // The game's host decides: the half goes there, and waits here for the decision.
    if (!IsSoundList(half.give, true) || !IsSoundList(half.get, false))
      return AnswerError(inbox, kItemRequestTrade, requestId, "The trade is too large to be carried to the game's host");
    trade.place = HalfPlace::kRelayedOut;
    half.waitMs = u32(kTradeWaitSeconds * 1000);
    // Listed before it is relayed, so that a decision finds the half waiting whenever it arrives.
    m_Trades.push_back(trade);
    m_Relay->RelayTradeHalf(trade.half);
    ArmTradePoll();
    return;
  }
  m_Trades.push_back(std::move(trade));
  // If the partner's half is already waiting, both leave the list and are decided within this
  // call.
  TryPair(m_Trades.size() - 1);
  if (!m_Trades.empty()) ArmTradePoll();
}

// The host's side of a relayed trade: takes a half from another machine, sorts out copies, and
// then treats it like a local half, except that the outcome is sent back as a decision.
void PlatformItemServer::ReceiveTradeHalf(const ItemTradeHalf& in) {
  if (!m_Relay || !m_Relay->IsTradeArbiter()) return;
  // The half's machine sends it again until it hears the decision: a copy changes nothing, and a
  // copy of a decided half has the decision sent again.
  const f64 now = GetClock().Now();
  for (const WaitingTrade& trade : m_Trades)
    if (trade.place == HalfPlace::kRelayedIn && trade.half.user == in.user && trade.half.halfId == in.halfId) return;
  for (SentDecision& sent : m_Decisions) {
    if (sent.decision.user != in.user || sent.decision.halfId != in.halfId) continue;
    // Only lengthens the time for which PollTrades repeats the decision; the decision itself is
    // not made again.
    sent.until = std::max(sent.until, now + kDecisionResendSeconds);
    ArmTradePoll();
    return;
  }
  WaitingTrade trade;
  trade.half = in;
  trade.place = HalfPlace::kRelayedIn;
  if (in.user == 0 || in.other == 0 || in.user == in.other || !IsSoundList(in.give, true) || !IsSoundList(in.get, false)) {
    m_Log.Error("A trade half of user %llu from another machine is damaged and refused\n",
                static_cast<unsigned long long>(in.user));
    // This half never enters m_Trades, but its refusal is remembered, so copies of it get the same
    // decision.
    return Refuse(trade, kItemTradeMismatch);
  }
  for (size_t i = 0; i < m_Trades.size(); ++i) {
    if (m_Trades[i].place != HalfPlace::kRelayedIn || m_Trades[i].half.user != in.user) continue;
    // Copied because the erase below destroys the entry that Refuse needs.
    const WaitingTrade old = m_Trades[i];
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    Refuse(old, kItemTradeReplaced);
    break;
  }
  // The wait is capped at this service's own limit, and the margin makes the host give up before
  // the sender does, which leaves time for the refusal to arrive. A waitMs of 5000 becomes 5
  // seconds less the margin, provided the cap is not lower.
  const f64 wait = std::min<f64>(in.waitMs / 1000.0, kTradeWaitSeconds) - kRelayAnswerMargin;
  if (wait <= 0) return Refuse(trade, kItemTradeTooLate);
  trade.expires = now + wait;
  m_Trades.push_back(std::move(trade));
  TryPair(m_Trades.size() - 1);
  ArmTradePoll();
}

// Looks for the half whose user and partner are the reverse of this one's. Halves relayed out are
// left alone on both sides, because the host decides them.
void PlatformItemServer::TryPair(size_t index) {
  if (index >= m_Trades.size() || m_Trades[index].place == HalfPlace::kRelayedOut) return;
  const ItemTradeHalf& half = m_Trades[index].half;
  for (size_t j = 0; j < m_Trades.size(); ++j) {
    if (j == index || m_Trades[j].place == HalfPlace::kRelayedOut) continue;
    if (m_Trades[j].half.user != half.other || m_Trades[j].half.other != half.user) continue;
    WaitingTrade first = std::move(m_Trades[j]), second = std::move(m_Trades[index]);
    // The higher index is erased first so that the lower one still fits: for 4 and 1, erasing 1
    // first would move entry 4 to 3. Both halves must be out of the list before Decide, as waiting
    // halves reserve their items.
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(std::max(index, j)));
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(std::min(index, j)));
    Decide(std::move(first), std::move(second));
    return;
  }
}

// Takes what the user gives, then adds what it receives, in memory only. On false part of it may
// be done already, so the caller must restore m_Accounts and m_NextItemId. With lenient set, a
// head or weapon already owned is skipped instead of failing the trade.
bool PlatformItemServer::ApplyTradeSide(u64 user, const std::vector<ItemTradeEntry>& give,
                                        const std::vector<ItemTradeEntry>& receive, bool lenient,
                                        std::vector<u64>* changed, std::vector<u64>* removed, u32* reason) {
  // Makes sure the account exists, so no later lookup here adds one and moves the others.
  AccountOf(user);
  for (const ItemTradeEntry& e : give) {
    Item taken;
    if (e.count > AvailableCount(user, e.id) ||
        !TakeItem(AccountOf(user).items, e.id, e.count, changed, removed, &taken)) {
      *reason = kItemTradeNotHeld;
      return false;
    }
  }
  std::vector<Item>& items = AccountOf(user).items;
  for (const ItemTradeEntry& r : receive) {
    auto same = std::find_if(items.begin(), items.end(), [&](const Item& item) { return item.defindex == r.defindex; });
    if (IsStackable(r.defindex)) {
      if (same == items.end()) {
        // Received items get ids of this store; the giver's id is not carried over.
        items.push_back({m_NextItemId++, r.defindex, r.count});
        NoteOnce(changed, items.back().id);
      } else if (u64(same->quantity) + r.count > std::numeric_limits<u32>::max()) {
        *reason = kItemTradeStackFull;
        return false;
      } else {
        same->quantity += r.count;
        NoteOnce(changed, same->id);
      }
      continue;
    }
    // Nobody ends with two of one head or weapon.
    if (same != items.end()) {
      if (!lenient) {
        *reason = kItemTradeOwned;
        return false;
      }
      m_Log.Error("A trade brings user %llu item %u, which it owns already; it keeps the one it has\n",
                  static_cast<unsigned long long>(user), r.defindex);
      continue;
    }
    items.push_back({m_NextItemId++, r.defindex, 1});
    NoteOnce(changed, items.back().id);
  }
  return true;
}

// Settles two halves that name each other. Checks that they agree and that both users can take the
// items, carries out the sides kept in this store, then answers or sends a decision for each.
// Neither half is in m_Trades any more.
void PlatformItemServer::Decide(WaitingTrade first, WaitingTrade second) {
  WaitingTrade* sides[2] = {&first, &second};
  // This service's own users are looked at as they are now; a relayed half tells what its user holds.
  for (WaitingTrade* side : sides)
    if (side->place == HalfPlace::kHere) FillHoldings(&side->half);
  u32 reason = 0;
  // Each side's give must equal the other's get by id and count: giving two of item 7 matches only
  // a get of exactly two of item 7.
  if (CountEntries(first.half.give) != CountEntries(second.half.get) ||
      CountEntries(first.half.get) != CountEntries(second.half.give))
    reason = kItemTradeMismatch;
  // Each side must be able to take what the other gives.
  for (u32 s = 0; s < 2 && !reason; ++s) {
    const ItemTradeHalf& giver = sides[s]->half;
    const ItemTradeHalf& receiver = sides[1 - s]->half;
    // Summed at 64 bits, so a total above the 32-bit maximum shows up instead of wrapping.
    u64 gems = receiver.gems, yarn = receiver.yarn;
    for (const ItemTradeEntry& e : giver.give) {
      if (IsUnique(e.defindex) && OwnedBit(receiver, e.defindex)) reason = kItemTradeOwned;
      if (e.defindex == kItemDefGem) gems += e.count;
      if (e.defindex == kItemDefYarn) yarn += e.count;
    }
    if (!reason && (gems > std::numeric_limits<u32>::max() || yarn > std::numeric_limits<u32>::max()))
      reason = kItemTradeStackFull;
  }
  // The sides of this service's users are carried out together, with one write of the store.
  std::vector<u64> changed[2], removed[2];
  if (!reason) {
    // Both users may be in this store, so the copy covers all accounts and a failure on the second
    // side also undoes the first.
    const std::vector<Account> before = m_Accounts;
    const u64 nextBefore = m_NextItemId;
    bool here = false;
    for (u32 s = 0; s < 2 && !reason; ++s) {
      // A relayed user's items are in that machine's store, which follows once it receives the
      // decision.
      if (sides[s]->place != HalfPlace::kHere) continue;
      here = true;
      ApplyTradeSide(sides[s]->half.user, sides[s]->half.give, Received(sides[1 - s]->half.give), false, &changed[s],
                     &removed[s], &reason);
    }
    // With both halves relayed in, nothing changed here and nothing is written.
    if (!reason && here && !Store()) reason = kItemTradeStoreFailed;
    if (reason) {
      m_Accounts = before;
      m_NextItemId = nextBefore;
    }
  }
  if (reason) {
    m_Log.Debug("The trade between users %llu and %llu is refused: %s\n",
                static_cast<unsigned long long>(first.half.user), static_cast<unsigned long long>(second.half.user),
                ItemTradeRefusalText(reason));
    Refuse(first, reason);
    Refuse(second, reason);
    return;
  }
  for (u32 s = 0; s < 2; ++s) {
    const WaitingTrade& side = *sides[s];
    if (side.place == HalfPlace::kRelayedIn) {
      ItemTradeDecision decision;
      decision.user = side.half.user;
      decision.halfId = side.half.halfId;
      decision.done = true;
      // The deciding machine tells the other what arrives, because that one knows the items it
      // asked for only by id.
      decision.receive = Received(sides[1 - s]->half.give);
      SendDecision(decision);
      continue;
    }
    auto inbox = side.inbox.lock();
    AnswerItems(inbox, kItemRequestTrade, side.requestId, side.half.user, changed[s], removed[s]);
    NotifyOthers(inbox, side.half.user);
  }
}

// Gives the refusal in the form the half's origin needs: an error answer to a local connection, or
// a decision sent back through the relay.
void PlatformItemServer::Refuse(const WaitingTrade& trade, u32 reason) {
  if (trade.place != HalfPlace::kRelayedIn) {
    AnswerError(trade.inbox.lock(), kItemRequestTrade, trade.requestId, ItemTradeRefusalText(reason));
    return;
  }
  ItemTradeDecision decision;
  decision.user = trade.half.user;
  decision.halfId = trade.half.halfId;
  decision.reason = reason;
  SendDecision(decision);
}

void PlatformItemServer::SendDecision(const ItemTradeDecision& decision) {
  // Kept as long as the half's machine may still send copies of the half, sent for a while.
  const f64 now = GetClock().Now();
  // The first time ends the repeated sending, the second the remembering; until then a late copy
  // of the half is recognised and not taken for a new trade. Repeats do no harm, since
  // ReceiveTradeDecision drops the half at the first one.
  m_Decisions.push_back({decision, now + kDecisionResendSeconds, now + kLateDecisionSeconds});
  if (m_Relay) m_Relay->RelayTradeDecision(decision);
  ArmTradePoll();
}

// Carries out this machine's side of a trade the host has settled, and stores it. On false the
// inventory is unchanged and both id lists are empty. The half must be out of m_Trades already.
bool PlatformItemServer::CommitDecided(const WaitingTrade& trade, const ItemTradeDecision& decision,
                                       std::vector<u64>* changed, std::vector<u64>* gone) {
  // What arrives is what the half asked for: as many items, each of a known definition.
  bool sound = decision.receive.size() <= ItemTradeHalf::kMaxEntries;
  for (const ItemTradeEntry& r : decision.receive)
    sound = sound && IsKnownDefindex(r.defindex) && r.count != 0 && r.count <= ItemTradeHalf::kMaxEntryCount &&
            (IsStackable(r.defindex) || r.count == 1);
  // The get list has no definitions, so only the totals can be compared: asking for 3 of one item
  // and 1 of another needs 4 items to arrive.
  if (!sound || TotalCount(decision.receive) != TotalCount(trade.half.get)) {
    m_Log.Error("The game's host decided a trade that does not fit user %llu's half; it is not carried out here\n",
                static_cast<unsigned long long>(trade.half.user));
    return false;
  }
  const std::vector<Account> before = m_Accounts;
  const u64 nextBefore = m_NextItemId;
  u32 reason = 0;
  // Lenient because the host has already settled the trade: one item the user owns by now should
  // not stop the rest. If only the write fails, reason stays 0.
  if (!ApplyTradeSide(trade.half.user, trade.half.give, decision.receive, true, changed, gone, &reason) || !Store()) {
    m_Accounts = before;
    m_NextItemId = nextBefore;
    // The ids noted so far describe changes that were just taken back.
    changed->clear();
    gone->clear();
    m_Log.Error("The game's host carried out a trade of user %llu whose side here could not be: %s\n",
                static_cast<unsigned long long>(trade.half.user),
                reason ? ItemTradeRefusalText(reason) : "the item store could not be written");
    return false;
  }
  return true;
}

// Finishes a half this machine sent to the host. It is normally still waiting in m_Trades; if its
// wait ran out, it is looked up in m_GaveUp. A decision found in neither, such as a repeated one,
// is ignored.
void PlatformItemServer::ReceiveTradeDecision(const ItemTradeDecision& decision) {
  for (size_t i = 0; i < m_Trades.size(); ++i) {
    const WaitingTrade& waiting = m_Trades[i];
    if (waiting.place != HalfPlace::kRelayedOut || waiting.half.user != decision.user ||
        waiting.half.halfId != decision.halfId)
      continue;
    const WaitingTrade trade = waiting;
    // The half leaves the list before it is carried out; otherwise AvailableCount would still hold
    // its items as promised and the commit would fail.
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    auto inbox = trade.inbox.lock();
    if (!decision.done)
      return AnswerError(inbox, kItemRequestTrade, trade.requestId, ItemTradeRefusalText(decision.reason));
    std::vector<u64> changed, gone;
    if (!CommitDecided(trade, decision, &changed, &gone))
      return AnswerError(inbox, kItemRequestTrade, trade.requestId, "The trade could not be carried out on this machine");
    AnswerItems(inbox, kItemRequestTrade, trade.requestId, trade.half.user, changed, gone);
    NotifyOthers(inbox, trade.half.user);
    return;
  }
  // A decision for a half that stopped waiting: the host has carried out its side, so this one
  // follows when its items are still there, and the user's connections are told.
  const f64 now = GetClock().Now();
  for (size_t i = 0; i < m_GaveUp.size(); ++i) {
    if (m_GaveUp[i].half.user != decision.user || m_GaveUp[i].half.halfId != decision.halfId) continue;
    const WaitingTrade trade = m_GaveUp[i];
    m_GaveUp.erase(m_GaveUp.begin() + std::ptrdiff_t(i));
    // A late refusal changes nothing here, as the user was not given any items.
    if (!decision.done || now >= trade.expires) return;
    std::vector<u64> changed, gone;
    if (CommitDecided(trade, decision, &changed, &gone)) {
      m_Log.Error("A trade of user %llu decided after its wait was carried out late\n",
                  static_cast<unsigned long long>(trade.half.user));
      // The request itself was closed when the wait ended, so there is only the change notice,
      // sent to all of the user's connections.
      NotifyOthers(nullptr, trade.half.user);
    }
    return;
  }
}

// Queues one PollTrades call. The flag keeps the many callers from queuing several, and the weak
// pointer lets the server go while one is pending.
void PlatformItemServer::ArmTradePoll() {
  if (m_TradePollArmed) return;
  m_TradePollArmed = true;
  std::weak_ptr<PlatformItemServer> weak = weak_from_this();
  PlatformServices::PostCallback([weak]() {
    if (auto server = weak.lock()) server->PollTrades();
  });
}

// Ends halves whose time is up, repeats halves and decisions through the relay, and forgets old
// entries. It arms itself again while trades or decisions remain.
void PlatformItemServer::PollTrades() {
  // Cleared first, so that the calls below can arm the next poll.
  m_TradePollArmed = false;
  m_Log.Flush();
  const f64 now = GetClock().Now();
  for (size_t i = 0; i < m_Trades.size();) {
    WaitingTrade& trade = m_Trades[i];
    if (trade.place == HalfPlace::kRelayedIn) {
      if (now < trade.expires) {
        ++i;
        continue;
      }
      // Copied before the erase. The index is not advanced, because the next half moves into this
      // place.
      const WaitingTrade late = trade;
      m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
      Refuse(late, kItemTradeNoPartner);
      continue;
    }
    auto inbox = trade.inbox.lock();
    const bool open = inbox && inbox->open;
    if (open && now < trade.expires) {
      if (trade.place == HalfPlace::kRelayedOut && m_Relay) {
        ItemTradeHalf copy = trade.half;
        // Sends the time that is left rather than the original wait, so a host that first hears of
        // the half through this copy does not hold it too long: with 3 seconds left it says 3000.
        copy.waitMs = u32((trade.expires - now) * 1000);
        m_Relay->RelayTradeHalf(copy);
      }
      ++i;
      continue;
    }
    // A half whose connection has closed ends at once, without an answer.
    if (open)
      AnswerError(inbox, kItemRequestTrade, trade.requestId,
                  trade.place == HalfPlace::kHere ? ItemTradeRefusalText(kItemTradeNoPartner)
                                                  : "The game's host did not decide the trade in time");
    // The host may have settled this half already, so it is kept for a late decision. From here on
    // expires means the last moment such a decision is accepted, and the items are no longer
    // reserved.
    if (trade.place == HalfPlace::kRelayedOut) {
      WaitingTrade gaveUp = trade;
      gaveUp.expires = now + kLateDecisionSeconds;
      m_GaveUp.push_back(std::move(gaveUp));
    }
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
  }
  for (size_t i = 0; i < m_Decisions.size();) {
    if (now >= m_Decisions[i].forget) {
      m_Decisions.erase(m_Decisions.begin() + std::ptrdiff_t(i));
      continue;
    }
    if (now < m_Decisions[i].until && m_Relay) m_Relay->RelayTradeDecision(m_Decisions[i].decision);
    ++i;
  }
  m_GaveUp.erase(std::remove_if(m_GaveUp.begin(), m_GaveUp.end(), [now](const WaitingTrade& t) { return now >= t.expires; }),
                 m_GaveUp.end());
  // Halves in m_GaveUp do not keep the poll going; ReceiveTradeDecision checks their time itself.
  if (!m_Trades.empty() || !m_Decisions.empty()) ArmTradePoll();
}
