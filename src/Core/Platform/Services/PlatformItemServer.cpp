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
  std::deque<std::pair<u32, std::string>> messages;
};

namespace {

constexpr u32 kStoreVersion = 1;
// A store file larger than this is not read (a store of every item of many users stays far below).
constexpr u64 kMaxStoreBytes = 64ull * 1024 * 1024;

std::shared_ptr<PlatformItemServer> g_LocalItemServer;

bool IsStackable(u32 defindex) { return defindex == kItemDefGem || defindex == kItemDefYarn; }
bool IsKnownDefindex(u64 defindex) { return defindex >= kItemDefFirst && defindex <= kItemDefLast; }

// A JSON number as a 64-bit id: unsigned as it stands, a negative one as its two's complement (a
// request may print an id at or above 2^63 as a signed number). False for anything else.
bool ReadId(const Json& value, u64* out) {
  if (value.is_number_unsigned()) {
    *out = value.get<u64>();
    return true;
  }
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
    if (!IsKnownDefindex(d)) return false;
    out->push_back(u32(d));
  }
  return true;
}

// How many times each id occurs.
std::map<u64, u32> CountIds(const std::vector<u64>& ids) {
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

class ItemConnection : public PlatformGameCoordinator {
 public:
  ItemConnection(std::shared_ptr<PlatformItemServer> server, std::shared_ptr<PlatformItemServer::Inbox> inbox)
      : m_Server(std::move(server)), m_Inbox(std::move(inbox)) {}
  ~ItemConnection() override { m_Inbox->open = false; }

  u32 SendMessage(u32 type, const void* data, u32 size) override {
    if (size > PlatformItemServer::kMaxRequestBytes || (size && !data)) return kItemResultInvalidMessage;
    std::string text(static_cast<const char*>(data), size);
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

std::shared_ptr<PlatformItemServer> PlatformItemServer::Open(const std::string& path) {
  std::shared_ptr<PlatformItemServer> server(new PlatformItemServer(path));
  server->Load();
  return server;
}

PlatformItemServer* PlatformItemServer::Local() {
  if (!PlatformServices::IsRunning()) return nullptr;
  if (!g_LocalItemServer) g_LocalItemServer = Open((HomeFolder() / kStoreFileName).string());
  return g_LocalItemServer.get();
}

void PlatformItemServer::CloseLocal() { g_LocalItemServer.reset(); }

std::unique_ptr<PlatformGameCoordinator> PlatformItemServer::Connect(u64 userId) {
  auto inbox = std::make_shared<Inbox>();
  inbox->user = userId;
  m_Inboxes.erase(std::remove_if(m_Inboxes.begin(), m_Inboxes.end(), [](const auto& w) { return w.expired(); }),
                  m_Inboxes.end());
  m_Inboxes.push_back(inbox);
  return std::make_unique<ItemConnection>(shared_from_this(), inbox);
}

void PlatformItemServer::Load() {
  m_Readable = true;
  if (m_Path.empty()) return;
  std::error_code ec;
  if (!std::filesystem::exists(m_Path, ec)) {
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
    m_Accounts.clear();
  };
  const auto size = std::filesystem::file_size(m_Path, ec);
  if (ec || size > kMaxStoreBytes) return fail(ec ? "it cannot be read" : "it is too large");
  std::ifstream in(m_Path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return fail("it cannot be read");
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
  std::map<u64, bool> seenIds;
  for (const Json& user : *users) {
    if (!user.is_object()) return fail("a user is no object");
    const auto id = user.find("user");
    const auto items = user.find("items");
    if (id == user.end() || !id->is_number_unsigned() || items == user.end() || !items->is_array())
      return fail("a user has no id or no items");
    Account account;
    account.user = id->get<u64>();
    if (FindAccount(account.user)) return fail("a user is listed twice");
    for (const Json& item : *items) {
      if (!item.is_array() || item.size() != 3 || !item[0].is_number_unsigned() || !item[1].is_number_unsigned() ||
          !item[2].is_number_unsigned())
        return fail("an item is not [id, defindex, quantity]");
      Item it;
      it.id = item[0].get<u64>();
      const u64 def = item[1].get<u64>(), quantity = item[2].get<u64>();
      if (it.id == 0 || seenIds[it.id] || !IsKnownDefindex(def) || quantity == 0 ||
          quantity > std::numeric_limits<u32>::max() || (!IsStackable(u32(def)) && quantity != 1))
        return fail("an item is not valid");
      seenIds[it.id] = true;
      it.defindex = u32(def);
      it.quantity = u32(quantity);
      nextId = std::max(nextId, it.id + 1);
      account.items.push_back(it);
    }
    m_Accounts.push_back(std::move(account));
  }
  if (nextId == 0) return fail("its item ids are used up");
  m_NextItemId = nextId;
}

bool PlatformItemServer::Store() {
  if (m_Path.empty()) return true;
  OrderedJson store;
  store["version"] = kStoreVersion;
  store["nextItemId"] = m_NextItemId;
  OrderedJson users = OrderedJson::array();
  for (const Account& account : m_Accounts) {
    OrderedJson user;
    user["user"] = account.user;
    OrderedJson items = OrderedJson::array();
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

std::vector<PlatformItemServer::Item> PlatformItemServer::ItemsOf(u64 userId) const {
  const Account* account = FindAccount(userId);
  return account ? account->items : std::vector<Item>{};
}

// ---- answering -------------------------------------------------------------------------------

void PlatformItemServer::Answer(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text) {
  if (inbox && inbox->open) inbox->messages.emplace_back(type, text);
}

void PlatformItemServer::AnswerError(const std::shared_ptr<Inbox>& inbox, u32 type, i64 requestId, const char* why) {
  OrderedJson answer;
  answer["requestid"] = requestId;
  answer["errorText"] = why;
  Answer(inbox, type + kItemAnswerOffset, answer.dump());
}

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

void PlatformItemServer::NotifyOthers(const std::shared_ptr<Inbox>& except, u64 user) {
  for (const auto& weak : m_Inboxes) {
    auto inbox = weak.lock();
    if (inbox && inbox != except && inbox->open && inbox->user == user) Answer(inbox, kItemInventoryChanged, "{}");
  }
}

void PlatformItemServer::HandleRequest(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text) {
  if (type < kItemRequestGetAll || type > kItemRequestTrade) {
    LogDebug("The item service ignores a message of type %#x\n", type);
    return;
  }
  const Json request = Json::parse(text, nullptr, false);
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
    if (item.quantity == std::numeric_limits<u32>::max()) return false;
    ++item.quantity;
    note(item.id);
    return true;
  }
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
    taken->quantity = count;
    item.quantity -= count;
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

void PlatformItemServer::HandleGenerate(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* raw) {
  const Json& request = *static_cast<const Json*>(raw);
  std::vector<u32> defs;
  if (!ReadDefindexList(request, &defs))
    return AnswerError(inbox, kItemRequestGenerate, requestId, "The generate list names an unknown item");
  Account& account = AccountOf(inbox->user);
  const std::vector<Item> before = account.items;
  const u64 nextBefore = m_NextItemId;
  std::vector<u64> changed;
  for (u32 def : defs) AddOne(account.items, def, &m_NextItemId, &changed);  // owned heads are not made twice
  if (!changed.empty() && !Store()) {
    AccountOf(inbox->user).items = before;
    m_NextItemId = nextBefore;
    return AnswerError(inbox, kItemRequestGenerate, requestId, "The item store could not be written");
  }
  AnswerItems(inbox, kItemRequestGenerate, requestId, inbox->user, changed, {});
  if (!changed.empty()) NotifyOthers(inbox, inbox->user);
}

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
  for (const auto& [id, count] : CountIds(consume)) {
    Item taken;
    if (!TakeItem(account.items, id, count, &changed, &removed, &taken))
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

void PlatformItemServer::HandleTrade(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* raw) {
  const Json& request = *static_cast<const Json*>(raw);
  WaitingTrade half;
  half.user = inbox->user;
  half.requestId = requestId;
  half.inbox = inbox;
  const auto other = request.find("otherSteamId");
  if (other == request.end() || !ReadId(*other, &half.other) || !ReadIdList(request, "give", &half.give) ||
      !ReadIdList(request, "get", &half.get))
    return AnswerError(inbox, kItemRequestTrade, requestId, "The trade's partner or lists are not valid");
  if (half.other == half.user || half.other == 0)
    return AnswerError(inbox, kItemRequestTrade, requestId, "A trade needs another user");
  if (half.give.empty() || half.get.empty())
    return AnswerError(inbox, kItemRequestTrade, requestId, "A trade gives and gets something");

  // A newer half of the same user replaces its earlier one.
  for (size_t i = 0; i < m_Trades.size(); ++i) {
    if (m_Trades[i].user != half.user) continue;
    AnswerError(m_Trades[i].inbox.lock(), kItemRequestTrade, m_Trades[i].requestId, "A newer trade replaced this one");
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    break;
  }
  for (size_t i = 0; i < m_Trades.size(); ++i) {
    if (m_Trades[i].user != half.other || m_Trades[i].other != half.user) continue;
    const WaitingTrade first = m_Trades[i];
    m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    std::string why;
    const bool mirrored = CountIds(first.give) == CountIds(half.get) && CountIds(first.get) == CountIds(half.give);
    if (!mirrored) why = "The two sides of the trade do not match";
    if (mirrored && CarryOutTrade(first, half, &why)) return;
    AnswerError(first.inbox.lock(), kItemRequestTrade, first.requestId, why.c_str());
    AnswerError(inbox, kItemRequestTrade, requestId, why.c_str());
    return;
  }
  half.expires = GetClock().Now() + kTradeWaitSeconds;
  m_Trades.push_back(std::move(half));
  ArmTradePoll();
}

bool PlatformItemServer::CarryOutTrade(const WaitingTrade& first, const WaitingTrade& second, std::string* why) {
  const std::vector<Account> before = m_Accounts;
  const u64 nextBefore = m_NextItemId;
  auto refuse = [&](const char* text) {
    m_Accounts = before;
    m_NextItemId = nextBefore;
    *why = text;
    return false;
  };
  AccountOf(first.user);
  AccountOf(second.user);
  std::vector<u64> changed[2], removed[2];
  std::vector<Item> given[2];
  const WaitingTrade* sides[2] = {&first, &second};
  for (u32 s = 0; s < 2; ++s) {
    for (const auto& [id, count] : CountIds(sides[s]->give)) {
      Item taken;
      if (!TakeItem(AccountOf(sides[s]->user).items, id, count, &changed[s], &removed[s], &taken))
        return refuse("An item of the trade is no longer held");
      given[s].push_back(taken);
    }
  }
  for (u32 s = 0; s < 2; ++s) {
    std::vector<Item>& receiver = AccountOf(sides[1 - s]->user).items;
    for (const Item& item : given[s]) {
      if (IsStackable(item.defindex)) {
        for (u32 n = 0; n < item.quantity; ++n)
          if (!AddOne(receiver, item.defindex, &m_NextItemId, &changed[1 - s])) return refuse("A stack is full");
        continue;
      }
      // A head or weapon keeps its id and changes hands; nobody ends with two of one.
      for (const Item& held : receiver)
        if (held.defindex == item.defindex) return refuse("The receiver owns an item of the trade already");
      receiver.push_back(item);
      changed[1 - s].push_back(item.id);
    }
  }
  if (!Store()) return refuse("The item store could not be written");
  for (u32 s = 0; s < 2; ++s) {
    // An id both given up and received again (a stack emptied, then refilled) is reported as held.
    std::vector<u64> gone;
    for (u64 id : removed[s])
      if (std::find(changed[s].begin(), changed[s].end(), id) == changed[s].end()) gone.push_back(id);
    auto inbox = sides[s]->inbox.lock();
    AnswerItems(inbox, kItemRequestTrade, sides[s]->requestId, sides[s]->user, changed[s], gone);
    NotifyOthers(inbox, sides[s]->user);
  }
  return true;
}

void PlatformItemServer::ArmTradePoll() {
  if (m_TradePollArmed) return;
  m_TradePollArmed = true;
  std::weak_ptr<PlatformItemServer> weak = weak_from_this();
  PlatformServices::PostCallback([weak]() {
    if (auto server = weak.lock()) server->PollTrades();
  });
}

void PlatformItemServer::PollTrades() {
  m_TradePollArmed = false;
  const f64 now = GetClock().Now();
  for (size_t i = 0; i < m_Trades.size();) {
    auto inbox = m_Trades[i].inbox.lock();
    if (!inbox || !inbox->open) {
      m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    } else if (now >= m_Trades[i].expires) {
      AnswerError(inbox, kItemRequestTrade, m_Trades[i].requestId, "The other player did not confirm the trade");
      m_Trades.erase(m_Trades.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  if (!m_Trades.empty()) ArmTradePoll();
}
