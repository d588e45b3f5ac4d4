// The Workshop kept in the shared services' database: items, tags, owners, votes, subscriptions,
// play marks and the shared files themselves, so that every machine on the server sees the others'
// uploads at once. Both the queries and the publishing side run on the connection's worker and
// answer on a later frame; a server that is down answers every request as failed.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "Core/Platform/Services/WorkshopCatalogue.h"

class PgConnection;
struct PgValue;

class PgWorkshop : public WorkshopCatalogue, public WorkshopPublisher {
 public:
  explicit PgWorkshop(std::shared_ptr<PgConnection> connection);
  ~PgWorkshop() override;
  PgWorkshop(const PgWorkshop&) = delete;
  PgWorkshop& operator=(const PgWorkshop&) = delete;

  // WorkshopCatalogue.
  bool EnumerateWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                         ListDone done) override;
  bool EnumeratePlayed(u64 user, u32 start, ListDone done) override;
  bool EnumerateSubscribed(u64 user, u32 start, ListDone done) override;
  bool GetDetails(u64 publishedId, DetailsDone done) override;
  bool Download(u64 handle, u32 maxBytes, DownloadDone done) override;
  // From the names fetched so far; an unknown name is fetched for a later ask.
  bool LookupOwnerName(u64 user, std::string* name) override;

  // WorkshopPublisher. The same checks as the content folder's before anything is sent; the
  // server's functions check them again.
  bool CanPublish() const override { return true; }
  void RequestShareFile(u64 owner, std::vector<u8> bytes, IdDone done) override;
  void RequestPublish(u64 owner, std::string ownerName, u64 fileHandle, u64 previewHandle, std::string title,
                      std::string description, std::vector<std::string> tags, IdDone done) override;
  void RequestUpdate(u64 owner, u64 publishedId, WorkshopUpdate update, Done done) override;
  void RequestSubscribe(u64 publishedId, u64 user, Done done) override;
  void RequestSetPlayed(u64 publishedId, u64 user, Done done) override;
  void RequestVote(u64 publishedId, u64 user, bool up, Done done);

  PgConnection& Connection() const { return *m_Connection; }

 private:
  struct Names {
    std::mutex lock;
    std::map<u64, std::string> known;
    std::set<u64> asked;
  };
  // Runs the call on the worker and posts its answer; nothing runs once the catalogue is gone.
  void RunList(const char* statement, std::vector<PgValue> params, ListDone done);
  void RunFlag(const char* statement, std::vector<PgValue> params, Done done);
  void RunId(const char* statement, std::vector<PgValue> params, IdDone done);

  std::shared_ptr<PgConnection> m_Connection;
  std::shared_ptr<bool> m_Alive;
  std::shared_ptr<Names> m_Names;
};
