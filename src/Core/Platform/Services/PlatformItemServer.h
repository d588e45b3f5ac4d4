// The item service: keeps each user's items (gems, yarn, heads, weapons) and answers the profile's
// item requests, small JSON texts, the way the online platform's game coordinator would. By default
// it runs in this process over a store file in the player's folder, rewritten atomically (like the
// cloud files) before any answer that reports a change; every answer arrives on a later frame,
// inside the frame tick's callback step.
//
// A two-party trade is decided by one service, the arbiter, once both users' halves of it have
// reached it and mirror each other. Alone (a couch game, or no game) a service is its own arbiter. In
// an online game each machine's service holds only its own user's items, and the game's host's
// service is the arbiter: a client's service checks its user's half and reserves what it gives, the
// game carries the half to the host (ItemTradeRelay), the host pairs it with the partner's half (its
// own user's or another client's), decides once, and each service then carries out its own user's
// side (the reserved items leave, the partner's items arrive as new items, the store is rewritten
// before the answer) or releases it.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "Core/Types.h"

// Request and answer types of the item messages.
inline constexpr u32 kItemRequestGetAll = 0x7fff0000;
inline constexpr u32 kItemRequestGenerate = 0x7fff0001;
inline constexpr u32 kItemRequestExchange = 0x7fff0002;
inline constexpr u32 kItemRequestTrade = 0x7fff0003;
// An answer's type is its request's plus this.
inline constexpr u32 kItemAnswerOffset = 0x1000;
// The service tells a connection that its user's items changed through another connection.
inline constexpr u32 kItemInventoryChanged = 0x7fff2000;

// Results of a connection's calls.
inline constexpr u32 kItemResultOk = 0;
inline constexpr u32 kItemResultNoMessage = 1;
inline constexpr u32 kItemResultBufferTooSmall = 2;
inline constexpr u32 kItemResultNotConnected = 3;
inline constexpr u32 kItemResultInvalidMessage = 4;

// Item definition indexes.
inline constexpr u32 kItemDefGem = 50000;
inline constexpr u32 kItemDefYarn = 50001;
inline constexpr u32 kItemDefFirst = 50000;
inline constexpr u32 kItemDefLast = 50385;  // weapon 63

// Heads and weapons (the items a user holds at most one of) are the definitions from 50002 on.
inline constexpr u32 kItemDefFirstUnique = 50002;

// One item of a trade's list: an item id and how many of it (a stack's quantity), and, in what a
// user gives, the item's definition.
struct ItemTradeEntry {
  u64 id = 0;
  u32 count = 0;
  u32 defindex = 0;
};

// One user's half of a trade, as the arbiter needs to know it: what the user gives (its own item ids,
// counts and definitions), what it gets (the partner's item ids as the user saw them), and what the
// user holds that the partner's items could clash with.
struct ItemTradeHalf {
  // Different item ids in one list, and items of one id.
  static constexpr u32 kMaxEntries = 32;
  static constexpr u32 kMaxEntryCount = 1000;
  static constexpr u32 kOwnedWords = 6;
  u64 user = 0;
  u64 other = 0;
  // The half's number at its user's service.
  u32 halfId = 0;
  // How much longer the user's service waits for the decision, in milliseconds.
  u32 waitMs = 0;
  std::vector<ItemTradeEntry> give;
  std::vector<ItemTradeEntry> get;
  // The heads and weapons the user owns: bit b of word w is definition kItemDefFirstUnique + 64 w + b.
  u64 owned[kOwnedWords] = {};
  // The user's gems and yarn.
  u32 gems = 0;
  u32 yarn = 0;
};

// Why a trade was refused.
enum ItemTradeRefusal : u32 {
  kItemTradeNoPartner = 1,    // the partner's half did not come in time
  kItemTradeMismatch = 2,     // the two halves do not mirror each other, or a half is damaged
  kItemTradeNotHeld = 3,      // an item to give is no longer held
  kItemTradeOwned = 4,        // the receiver owns a head or weapon of the trade already
  kItemTradeStackFull = 5,    // the receiver's stack cannot take the gems or yarn
  kItemTradeStoreFailed = 6,  // the arbiter's store could not be written
  kItemTradeReplaced = 7,     // a newer half of the same user replaced this one
  kItemTradeTooLate = 8,      // the half came too late to be decided in time
  kItemTradeRefusals = 9,
};
// The answer text of a refusal.
const char* ItemTradeRefusalText(u32 reason);

// The arbiter's decision about one relayed half: done, with the definitions and counts of what the
// user receives (ids 0), or refused with the reason.
struct ItemTradeDecision {
  u64 user = 0;
  u32 halfId = 0;
  bool done = false;
  u32 reason = 0;
  std::vector<ItemTradeEntry> receive;
};

// The way between the item services of one online game's machines, kept by the game. The service
// calls the relay again on every callback step while a half or a decision is due (the way is
// unreliable: the game sends the latest copy of each at its next send), and never calls it for a
// half or decision that arrived through it.
class ItemTradeRelay {
 public:
  virtual ~ItemTradeRelay() = default;
  // This machine's service decides the game's trades (the host's).
  virtual bool IsTradeArbiter() = 0;
  // A half of this machine's user, for the arbiter.
  virtual void RelayTradeHalf(const ItemTradeHalf& half) = 0;
  // A decision about another machine's half, for that machine.
  virtual void RelayTradeDecision(const ItemTradeDecision& decision) = 0;
};

// One user's connection to an item service: messages out, answers in, as a game coordinator.
class PlatformGameCoordinator {
 public:
  virtual ~PlatformGameCoordinator() = default;
  // Hands the service one request (size bytes of text, no terminating zero needed).
  virtual u32 SendMessage(u32 type, const void* data, u32 size) = 0;
  // True with the size of the next waiting answer.
  virtual bool IsMessageAvailable(u32* size) = 0;
  // Takes the next answer into buffer. kItemResultBufferTooSmall leaves it waiting (with its size).
  virtual u32 RetrieveMessage(u32* type, void* buffer, u32 bufferSize, u32* actualSize) = 0;
};

class PlatformItemServer : public std::enable_shared_from_this<PlatformItemServer> {
 public:
  // A request longer than this is refused when it is sent.
  static constexpr u32 kMaxRequestBytes = 64 * 1024;
  // How long one user's half of a trade waits for the other's, or for the arbiter's decision.
  static constexpr f64 kTradeWaitSeconds = 4.0;
  // The arbiter decides a relayed half this long before the half's own service stops waiting, so
  // that the decision has time to travel back.
  static constexpr f64 kRelayAnswerMargin = 1.0;
  // A decision is sent again for this long.
  static constexpr f64 kDecisionResendSeconds = 1.5;
  // A half that stopped waiting is remembered this long: a decision that comes later is still
  // carried out when its items are still held.
  static constexpr f64 kLateDecisionSeconds = 10.0;
  // The store file's name in the player's folder.
  static constexpr const char* kStoreFileName = "items.json";

  struct Item {
    u64 id = 0;
    u32 defindex = 0;
    u32 quantity = 0;
  };

  // A service over the store file at path (empty: kept in memory only). A missing file is an empty
  // store; a file that cannot be read or is damaged leaves the service answering every request with
  // an error, and the file untouched, so nothing of it is lost by a write.
  static std::shared_ptr<PlatformItemServer> Open(const std::string& path);
  // The in-process service of the running profile (its store in the player's folder), made at the
  // first call after the services started; null while they are not running.
  static PlatformItemServer* Local();
  // Forgets the in-process service (the services' shutdown does this); connections keep theirs.
  static void CloseLocal();

  // A connection for the user; the service lives at least as long as its connections.
  std::unique_ptr<PlatformGameCoordinator> Connect(u64 userId);

  bool IsStoreReadable() const { return m_Readable; }
  const std::string& GetStorePath() const { return m_Path; }
  // The items the store holds for the user, in the order it keeps them.
  std::vector<Item> ItemsOf(u64 userId) const;
  // The halves of trades still waiting for the other user's or for the arbiter's decision.
  u32 CountWaitingTrades() const { return u32(m_Trades.size()); }
  // How many of the item the user can give: its quantity less what waiting trades hold back.
  u32 AvailableCount(u64 userId, u64 itemId) const;

  // The game whose host decides the trades (null: this service decides alone). The relay stays set
  // until ClearTradeRelay with it.
  void SetTradeRelay(ItemTradeRelay* relay);
  // Forgets the relay when it is the one set: halves waiting for another machine fail at once, and
  // relayed halves and decisions are dropped.
  void ClearTradeRelay(ItemTradeRelay* relay);
  // Another machine's half, relayed to this service as the arbiter; checked before it is taken.
  void ReceiveTradeHalf(const ItemTradeHalf& half);
  // The arbiter's decision about a half of this service's.
  void ReceiveTradeDecision(const ItemTradeDecision& decision);

  struct Inbox;
  // One request of a connection, run inside the callback step.
  void HandleRequest(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text);

 private:
  struct Account {
    u64 user = 0;
    std::vector<Item> items;
  };
  // Where a waiting half is decided.
  enum class HalfPlace : u8 {
    kHere,        // a half of this service's user, decided here
    kRelayedIn,   // another machine's half, decided here
    kRelayedOut,  // a half of this service's user, sent to the arbiter
  };
  struct WaitingTrade {
    ItemTradeHalf half;
    HalfPlace place = HalfPlace::kHere;
    i64 requestId = 0;
    f64 expires = 0;
    std::weak_ptr<Inbox> inbox;
  };
  struct SentDecision {
    ItemTradeDecision decision;
    f64 until = 0;   // sent again until then
    f64 forget = 0;  // remembered until then
  };

  explicit PlatformItemServer(std::string path);
  void Load();
  // Writes the whole store; false (and nothing changed on disk) when it could not be written.
  bool Store();
  Account& AccountOf(u64 user);
  const Account* FindAccount(u64 user) const;

  void HandleGetAll(const std::shared_ptr<Inbox>& inbox, i64 requestId);
  void HandleGenerate(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* request);
  void HandleExchange(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* request);
  void HandleTrade(const std::shared_ptr<Inbox>& inbox, i64 requestId, const void* request);
  bool IsArbiter() const;
  // The user's heads, weapons, gems and yarn into the half.
  void FillHoldings(ItemTradeHalf* half) const;
  // Pairs the waiting half at index with its partner's, when that is here; then decides.
  void TryPair(size_t index);
  // Decides two halves that name each other, taken off the waiting list.
  void Decide(WaitingTrade first, WaitingTrade second);
  // Takes the given items from the user and adds the received ones (new ids); false with the reason,
  // the account then partly changed (the caller puts it back). lenient: a head or weapon received
  // that the user owns already is skipped (a decision made elsewhere is carried out as far as it can).
  bool ApplyTradeSide(u64 user, const std::vector<ItemTradeEntry>& give, const std::vector<ItemTradeEntry>& receive,
                      bool lenient, std::vector<u64>* changed, std::vector<u64>* removed, u32* reason);
  // Carries out a decision made elsewhere for this service's user; true when the store was written.
  bool CommitDecided(const WaitingTrade& trade, const ItemTradeDecision& decision, std::vector<u64>* changed,
                     std::vector<u64>* gone);
  void Refuse(const WaitingTrade& trade, u32 reason);
  void SendDecision(const ItemTradeDecision& decision);
  void PollTrades();
  void ArmTradePoll();

  void Answer(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text);
  void AnswerError(const std::shared_ptr<Inbox>& inbox, u32 type, i64 requestId, const char* why);
  // The answer listing the user's current items among ids, and the removed ids.
  void AnswerItems(const std::shared_ptr<Inbox>& inbox, u32 type, i64 requestId, u64 user, const std::vector<u64>& ids,
                   const std::vector<u64>& removed);
  void NotifyOthers(const std::shared_ptr<Inbox>& except, u64 user);

  std::string m_Path;
  bool m_Readable = true;
  u64 m_NextItemId = 1;
  std::vector<Account> m_Accounts;
  std::vector<std::weak_ptr<Inbox>> m_Inboxes;
  std::vector<WaitingTrade> m_Trades;
  bool m_TradePollArmed = false;
  ItemTradeRelay* m_Relay = nullptr;
  u32 m_NextHalfId = 1;
  std::vector<SentDecision> m_Decisions;
  // Halves of this service's users that stopped waiting for the arbiter (expires: when forgotten).
  std::vector<WaitingTrade> m_GaveUp;
  // What other machines' halves and the host's decisions make this service log: counted.
  NetLogLimiter m_Log;
};
