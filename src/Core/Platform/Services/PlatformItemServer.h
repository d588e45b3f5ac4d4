// The item service: keeps each user's items (gems, yarn, heads, weapons) and answers the profile's
// item requests, small JSON texts, the way the online platform's game coordinator would. By default
// it runs in this process over a store file in the player's folder, rewritten atomically (like the
// cloud files) before any answer that reports a change; every answer arrives on a later frame,
// inside the frame tick's callback step. A two-party trade is carried out when both users' halves
// of it have reached this service and mirror each other.
#pragma once
#include <memory>
#include <string>
#include <vector>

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
  // How long one user's half of a trade waits for the other's.
  static constexpr f64 kTradeWaitSeconds = 4.0;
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
  // The halves of trades still waiting for the other user's.
  u32 CountWaitingTrades() const { return u32(m_Trades.size()); }

  struct Inbox;
  // One request of a connection, run inside the callback step.
  void HandleRequest(const std::shared_ptr<Inbox>& inbox, u32 type, const std::string& text);

 private:
  struct Account {
    u64 user = 0;
    std::vector<Item> items;
  };
  struct WaitingTrade {
    u64 user = 0;
    u64 other = 0;
    i64 requestId = 0;
    std::vector<u64> give;
    std::vector<u64> get;
    f64 expires = 0;
    std::weak_ptr<Inbox> inbox;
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
  // Carries out two mirrored halves; false with the reason when either side cannot give its part.
  bool CarryOutTrade(const WaitingTrade& first, const WaitingTrade& second, std::string* why);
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
};
