/*
 * Serves the Workshop's queries and publishing requests from a shared database. Requests that
 * carry text, tags or file bytes are checked first; then a job on the connection's worker runs one
 * SQL call, checks the rows and posts the result through Answer, which calls the caller's callback
 * only while the catalogue lives. RunList, RunFlag and RunId carry that path for id lists, yes/no
 * results and single ids, while details and downloads have jobs of their own. Owner names work
 * without callbacks: their jobs fill a locked cache that later lookups read.
 */
#include "Core/Platform/Services/PgWorkshop.h"

#include "Core/Log.h"
#include "Core/Platform/Services/PgConnection.h"
#include "Core/Platform/Services/PlatformServices.h"

namespace {

// The most an item's tag text can be: sixteen tags of 99 bytes and their commas.
constexpr size_t kMaxTagsText = 16 * (LocalWorkshop::kMaxTagBytes + 1);

// One bad tag refuses the whole list; an empty list passes.
bool AreValidTags(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags)
    if (!IsValidWorkshopTag(tag)) return false;
  return true;
}

// Posts the answer for the main thread, unless the catalogue is gone by then.
template <typename F>
void Answer(const std::weak_ptr<bool>& alive, F f) {
  // The pointer is tested when the callback runs, not when it is posted, so an answer already
  // queued is dropped if the catalogue has died since.
  PlatformServices::PostCallback([alive, f = std::move(f)]() mutable {
    if (alive.lock()) f();
  });
}

}  // namespace

// Nothing reads the bool's value; only its lifetime counts. m_Alive must stay its one lasting
// owner, which is why the jobs get weak pointers: a strong one would keep the catalogue looking
// alive.
PgWorkshop::PgWorkshop(std::shared_ptr<PgConnection> connection)
    : m_Connection(std::move(connection)), m_Alive(std::make_shared<bool>(true)), m_Names(std::make_shared<Names>()) {}

// Answers still queued see the catalogue gone and do nothing; jobs still on the worker only post.
PgWorkshop::~PgWorkshop() { m_Alive.reset(); }

// The statement is captured as a bare pointer and read later on the worker, so it must outlive
// this call; the callers here pass string literals. The same holds for RunFlag and RunId.
void PgWorkshop::RunList(const char* statement, std::vector<PgValue> params, ListDone done) {
  std::weak_ptr<bool> alive = m_Alive;
  m_Connection->Submit([statement, params = std::move(params), done = std::move(done), alive](PgSession& s) mutable {
    PgRows rows;
    const bool ok = s.Call(statement, params, &rows);
    std::vector<u64> ids;
    // A failed call leaves ids empty, and only ok tells it from a query that found nothing. Rows
    // with id 0 are skipped and do not count toward the limit.
    for (u32 r = 0; ok && r < rows.rows && ids.size() < WorkshopCatalogue::kMaxListResults; ++r) {
      const u64 id = rows.Id(r, 0);
      if (id != 0) ids.push_back(id);
    }
    Answer(alive, [done = std::move(done), ok, ids = std::move(ids)] { done(ok, ids); });
  });
}

void PgWorkshop::RunFlag(const char* statement, std::vector<PgValue> params, Done done) {
  std::weak_ptr<bool> alive = m_Alive;
  m_Connection->Submit([statement, params = std::move(params), done = std::move(done), alive](PgSession& s) mutable {
    PgRows rows;
    // True needs a call that succeeded, exactly one row, and a true first cell. The caller cannot
    // tell a refusal by the server from a call that failed.
    const bool ok = s.Call(statement, params, &rows) && rows.rows == 1 && rows.Bool(0, 0);
    // A request without a callback still runs on the server; only its answer is dropped.
    if (done) Answer(alive, [done = std::move(done), ok] { done(ok); });
  });
}

void PgWorkshop::RunId(const char* statement, std::vector<PgValue> params, IdDone done) {
  std::weak_ptr<bool> alive = m_Alive;
  m_Connection->Submit([statement, params = std::move(params), done = std::move(done), alive](PgSession& s) mutable {
    PgRows rows;
    // 0 is the answer for a failed call or an unexpected row count, so it can never be used as a
    // real id.
    const u64 id = s.Call(statement, params, &rows) && rows.rows == 1 ? rows.Id(0, 0) : 0;
    if (done) Answer(alive, [done = std::move(done), id] { done(id); });
  });
}

// ---- queries ----

bool PgWorkshop::EnumerateWorkshop(u32 enumeration, const std::vector<std::string>& tags, u32 start, u32 count,
                                   ListDone done) {
  // False is returned only when there is nobody to answer; bad tags are reported through done
  // instead.
  if (!done) return false;
  if (tags.size() > kMaxQueryTags || !AreValidTags(tags)) {
    // The refusal is posted instead of calling done directly, which keeps to the rule that answers
    // come on a later frame.
    PlatformServices::PostCallback([done = std::move(done)] { done(false, {}); });
    return true;
  }
  // There are no friends or followed users here: those lists are empty.
  if (enumeration >= kWorkshopFavoritesOfFriends) {
    // Here ok is true with no ids: an empty list is a proper result, unlike the refusal above. The
    // comparison takes in this enumeration and all higher values.
    PlatformServices::PostCallback([done = std::move(done)] { done(true, {}); });
    return true;
  }
  // The count is cut to kMaxListResults before it is sent, the same limit RunList puts on the ids
  // it keeps.
  RunList("SELECT * FROM caperwick.ws_query($1, $2, $3, $4)",
          {PgValue::Int(enumeration), PgValue::TextArray(tags), PgValue::Int(start),
           PgValue::Int(count > kMaxListResults ? kMaxListResults : count)},
          std::move(done));
  return true;
}

bool PgWorkshop::EnumeratePlayed(u64 user, u32 start, ListDone done) {
  if (!done) return false;
  // The caller gives no count, so the limit sent is the one RunList applies anyway;
  // EnumerateSubscribed does the same.
  RunList("SELECT * FROM caperwick.ws_played($1, $2, $3)",
          {PgValue::Id(user), PgValue::Int(start), PgValue::Int(kMaxListResults)}, std::move(done));
  return true;
}

bool PgWorkshop::EnumerateSubscribed(u64 user, u32 start, ListDone done) {
  if (!done) return false;
  RunList("SELECT * FROM caperwick.ws_subscribed($1, $2, $3)",
          {PgValue::Id(user), PgValue::Int(start), PgValue::Int(kMaxListResults)}, std::move(done));
  return true;
}

bool PgWorkshop::GetDetails(u64 publishedId, DetailsDone done) {
  if (!done) return false;
  std::weak_ptr<bool> alive = m_Alive;
  m_Connection->Submit([publishedId, done = std::move(done), alive](PgSession& s) mutable {
    PgRows rows;
    WorkshopItemDetails d;
    // The fields below are read by position, 0 to 8, so a result with another number of columns is
    // refused before any of them is read.
    bool ok = s.Call("SELECT * FROM caperwick.ws_details($1)", {PgValue::Id(publishedId)}, &rows) && rows.rows == 1 &&
              rows.columns == 9;
    if (ok) {
      d.publishedId = rows.Id(0, 0);
      d.ownerId = rows.Id(0, 1);
      d.title = rows.Text(0, 2);
      d.description = rows.Text(0, 3);
      d.tags = rows.Text(0, 4);
      d.fileHandle = rows.Id(0, 5);
      d.previewHandle = rows.Id(0, 6);
      d.created = rows.Int(0, 7);
      d.updated = rows.Int(0, 8);
      // What another machine published reaches the menus only within the catalogue's limits.
      ok = d.publishedId == publishedId && IsStorableWorkshopText(d.title, LocalWorkshop::kMaxTitleBytes) &&
           IsStorableWorkshopText(d.description, LocalWorkshop::kMaxDescriptionBytes) &&
           IsStorableWorkshopText(d.tags, kMaxTagsText);
      // A refused item is blanked whole, so done never sees a field of an item that failed the
      // checks.
      if (!ok) d = WorkshopItemDetails();
    }
    Answer(alive, [done = std::move(done), ok, d = std::move(d)] { done(ok, d); });
  });
  return true;
}

bool PgWorkshop::Download(u64 handle, u32 maxBytes, DownloadDone done) {
  if (!done) return false;
  std::weak_ptr<bool> alive = m_Alive;
  // The smaller of the two limits wins. A maxBytes of 0 gives a limit of 0, and then no file can
  // pass the size test in the job.
  const u32 limit = maxBytes < LocalWorkshop::kMaxSharedFileSize ? maxBytes : LocalWorkshop::kMaxSharedFileSize;
  m_Connection->Submit([handle, limit, done = std::move(done), alive](PgSession& s) mutable {
    PgRows rows;
    std::vector<u8> data;
    bool ok = s.Call("SELECT * FROM caperwick.ws_file($1, $2)", {PgValue::Id(handle), PgValue::Int(limit)}, &rows,
                     true) &&
              rows.rows == 1 && rows.Cell(0, 0).has_value();
    if (ok) {
      const std::string& bytes = *rows.Cell(0, 0);
      // The limit was sent to the server, but the size is measured again before the bytes are
      // copied. An empty file counts as a failure, in line with RequestShareFile, which refuses to
      // share one.
      ok = !bytes.empty() && bytes.size() <= limit;
      if (ok) data.assign(bytes.begin(), bytes.end());
    }
    Answer(alive, [done = std::move(done), ok, data = std::move(data)] { done(ok, data); });
  });
  return true;
}

// Answers at once from the cache; for an unknown user it returns false and starts a fetch, so the
// caller has to ask again later. A name once cached is not fetched again while the catalogue
// lives.
bool PgWorkshop::LookupOwnerName(u64 user, std::string* name) {
  if (!name) return false;
  {
    std::lock_guard<std::mutex> lock(m_Names->lock);
    auto it = m_Names->known.find(user);
    if (it != m_Names->known.end()) {
      *name = it->second;
      return true;
    }
    // The asked set holds the users whose fetch is under way. Inserting one already there reports
    // false, so a menu that asks on every frame queues one job, not many.
    if (!m_Names->asked.insert(user).second) return false;
  }
  // The job shares ownership of the names, so it can still write to them after the catalogue is
  // destroyed.
  std::shared_ptr<Names> names = m_Names;
  m_Connection->Submit([user, names](PgSession& s) {
    PgRows rows;
    const bool ok = s.Call("SELECT * FROM caperwick.ws_owner_name($1)", {PgValue::Id(user)}, &rows);
    std::lock_guard<std::mutex> lock(names->lock);
    // A name not known yet (or a call that failed) is asked for again at the next lookup.
    names->asked.erase(user);
    if (ok && rows.rows == 1) {
      const std::string text = rows.Text(0, 0);
      if (!text.empty() && IsStorableWorkshopText(text, LocalWorkshop::kMaxTitleBytes)) names->known[user] = text;
    }
  });
  return false;
}

// ---- publishing ----

void PgWorkshop::RequestShareFile(u64 owner, std::vector<u8> bytes, IdDone done) {
  // Checked before anything is submitted, so an empty or oversized file costs no trip to the
  // server and is answered with 0.
  if (bytes.empty() || bytes.size() > LocalWorkshop::kMaxSharedFileSize) {
    PlatformServices::PostCallback([done = std::move(done)] { if (done) done(0); });
    return;
  }
  RunId("SELECT caperwick.ws_share_file($1, $2)", {PgValue::Id(owner), PgValue::Bytes(bytes.data(), bytes.size())},
        std::move(done));
}

void PgWorkshop::RequestPublish(u64 owner, std::string ownerName, u64 fileHandle, u64 previewHandle,
                                std::string title, std::string description, std::vector<std::string> tags,
                                IdDone done) {
  if (!IsStorableWorkshopText(title, LocalWorkshop::kMaxTitleBytes) ||
      !IsStorableWorkshopText(description, LocalWorkshop::kMaxDescriptionBytes) || !AreValidTags(tags)) {
    LogError("Workshop: an item with an unusable title, description or tag was not published\n");
    PlatformServices::PostCallback([done = std::move(done)] { if (done) done(0); });
    return;
  }
  // A bad owner name does not stop the item, as a bad title, description or tag does; it is
  // published with an empty name.
  if (!IsStorableWorkshopText(ownerName, LocalWorkshop::kMaxTitleBytes)) ownerName.clear();
  RunId("SELECT caperwick.ws_publish($1, $2, $3, $4, $5, $6, $7)",
        {PgValue::Id(owner), PgValue::Text(ownerName), PgValue::Id(fileHandle), PgValue::Id(previewHandle),
         PgValue::Text(title), PgValue::Text(description), PgValue::TextArray(tags)},
        std::move(done));
}

void PgWorkshop::RequestUpdate(u64 owner, u64 publishedId, WorkshopUpdate update, Done done) {
  // Only the fields marked as set are checked. The flags are sent beside the values because an
  // empty description or tag list alone could mean either clear it or leave it.
  if ((update.setDescription && !IsStorableWorkshopText(update.description, LocalWorkshop::kMaxDescriptionBytes)) ||
      (update.setTags && !AreValidTags(update.tags))) {
    PlatformServices::PostCallback([done = std::move(done)] { if (done) done(false); });
    return;
  }
  RunFlag("SELECT caperwick.ws_update($1, $2, $3, $4, $5, $6, $7, $8)",
          {PgValue::Id(owner), PgValue::Id(publishedId), PgValue::Id(update.fileHandle),
           PgValue::Id(update.previewHandle), PgValue::Bool(update.setDescription), PgValue::Text(update.description),
           PgValue::Bool(update.setTags), PgValue::TextArray(update.tags)},
          std::move(done));
}

// Ids go out unchecked here and in the two methods below; the flag the server returns decides the
// answer, and done may be null.
void PgWorkshop::RequestSubscribe(u64 publishedId, u64 user, Done done) {
  RunFlag("SELECT caperwick.ws_subscribe($1, $2)", {PgValue::Id(publishedId), PgValue::Id(user)}, std::move(done));
}

void PgWorkshop::RequestSetPlayed(u64 publishedId, u64 user, Done done) {
  RunFlag("SELECT caperwick.ws_set_played($1, $2)", {PgValue::Id(publishedId), PgValue::Id(user)}, std::move(done));
}

void PgWorkshop::RequestVote(u64 publishedId, u64 user, bool up, Done done) {
  RunFlag("SELECT caperwick.ws_vote($1, $2, $3)", {PgValue::Id(publishedId), PgValue::Id(user), PgValue::Bool(up)},
          std::move(done));
}
