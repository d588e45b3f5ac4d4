// The profile's item inventory against the item service: the first inventory answer of a new item
// account, the retries on the stepped clock, time-outs and error answers that keep earned currency,
// an error answer that leaves the remembered inventory in place (and saved), one request in flight at
// a time, purchases and the featured head, and nothing lost when the program is killed between a
// purchase and the next save.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Random.h"
#include "SaveTestSupport.h"

using namespace savetest;

namespace {

// A connection whose answers the test writes and whose requests it reads.
struct Wire {
  std::vector<std::pair<u32, std::string>> sent;
  std::deque<std::pair<u32, std::string>> answers;
  u32 sendResult = kItemResultOk;
};

class FakeCoordinator : public PlatformGameCoordinator {
 public:
  explicit FakeCoordinator(Wire* wire) : m_Wire(wire) {}
  u32 SendMessage(u32 type, const void* data, u32 size) override {
    if (m_Wire->sendResult == kItemResultOk) m_Wire->sent.emplace_back(type, std::string(static_cast<const char*>(data), size));
    return m_Wire->sendResult;
  }
  bool IsMessageAvailable(u32* size) override {
    if (m_Wire->answers.empty()) return false;
    *size = u32(m_Wire->answers.front().second.size());
    return true;
  }
  u32 RetrieveMessage(u32* type, void* buffer, u32 bufferSize, u32* actual) override {
    if (m_Wire->answers.empty()) return kItemResultNoMessage;
    const auto& front = m_Wire->answers.front();
    *actual = u32(front.second.size());
    if (bufferSize < *actual) return kItemResultBufferTooSmall;
    *type = front.first;
    std::memcpy(buffer, front.second.data(), *actual);
    m_Wire->answers.pop_front();
    return kItemResultOk;
  }

 private:
  Wire* m_Wire;
};

constexpr f32 kDt = 0.25f;  // exact in binary, so the timers reach their marks exactly
constexpr u32 kAllWeapons = (1u << 13) - 1;

// The request id of a sent text.
u32 RequestIdOf(const std::string& text) {
  const size_t at = text.find("\"requestid\":");
  return at == std::string::npos ? 0 : u32(std::stoul(text.substr(at + 12)));
}

std::string Item(u64 id, u32 def, u32 quantity = 1) {
  return "{\"itemid\":" + std::to_string(id) + ",\"defindex\":" + std::to_string(def) +
         ",\"quantity\":" + std::to_string(quantity) + "}";
}

class InventoryTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    SharedRandom.Seed(99);
  }
  // A manager whose load has finished, talking to the test's wire.
  std::unique_ptr<SaveDataManager> OnWire() {
    auto m = std::make_unique<SaveDataManager>();
    m->SetCoordinator(std::make_unique<FakeCoordinator>(&m_Wire));
    m->Update(kDt);
    EXPECT_FALSE(m->IsLoading());
    return m;
  }
  // Answers the request sent last with the text put after its request id.
  void Answer(u32 kind, const std::string& body) {
    ASSERT_FALSE(m_Wire.sent.empty());
    const u32 id = RequestIdOf(m_Wire.sent.back().second);
    m_Wire.answers.emplace_back(kItemRequestGetAll + kItemAnswerOffset + kind,
                                "{\"requestid\":" + std::to_string(id) + (body.empty() ? "" : ",") + body + "}");
  }
  // A loaded inventory of gems (id 1), yarn (id 2), a few heads and weapons.
  std::unique_ptr<SaveDataManager> Loaded(u32 gems, u32 yarn, const std::string& more = "") {
    auto m = OnWire();
    m->GetRecordForTest().pendingGems = 0;  // nothing earned waits to be asked for
    std::string items = Item(1, kDefGem, gems) + "," + Item(2, kDefYarn, yarn) + "," + Item(3, kDefFamily0 + 5) + "," +
                        Item(4, kDefWeapon + 2);
    if (!more.empty()) items += "," + more;
    Answer(kItemKindGetAll, "\"items\":[" + items + "]");
    m->Update(kDt);
    EXPECT_TRUE(m->IsInventoryLoaded());
    return m;
  }

  Wire m_Wire;
};

}  // namespace

TEST_F(InventoryTest, ANewItemAccountGetsWhatTheProfileHoldsAndTheMenuAsksNothing) {
  auto m = std::make_unique<SaveDataManager>();
  ASSERT_NE(m->GetCoordinator(), nullptr) << "the in-process service is there from the start";
  EXPECT_FALSE(m->IsInventoryLoaded());
  const SaveDataRecord before = m->GetRecord();
  Settle(m.get());
  ASSERT_TRUE(m->IsInventoryLoaded());
  // The new profile's ten pending gems and its masks are now the service's items.
  EXPECT_EQ(m->GetGems(0), 10u);
  EXPECT_EQ(m->GetRecord().pendingGems, 0u);
  for (u32 f = 0; f < 5; ++f) EXPECT_EQ(m->GetRecord().headMask[f], before.headMask[f]) << f;
  PlatformItemServer* service = PlatformItemServer::Local();
  ASSERT_NE(service, nullptr);
  const auto items = service->ItemsOf(PlatformServices::GetUserId());
  u32 heads = 0;
  for (const auto& item : items) heads += item.defindex >= kDefFamily1 && item.defindex < kDefWeapon;
  EXPECT_EQ(heads, 9u) << "bit 0 and one other of four families, bit 0 of the special ones";
  EXPECT_NE(m->GetItemIdForHead(4, 0), 0u);
  for (u32 i = 0; i < 60; ++i) m->Update(1.0f / 60);
  EXPECT_TRUE(m->IsItemServerIdle());

  // The next start reads the inventory from the service, not from the save.
  ASSERT_TRUE(m->Save());
  m.reset();
  auto again = std::make_unique<SaveDataManager>();
  Settle(again.get());
  EXPECT_TRUE(again->IsInventoryLoaded());
  EXPECT_EQ(again->GetGems(0), 10u);
  EXPECT_EQ(again->GetRecord().pendingGems, 0u);
}

TEST_F(InventoryTest, RetriesFollowTheScheduleOnTheSteppedClock) {
  // Every send fails: nothing is in flight, so the waits grow: five of 5 s, five of 30 s, then 90 s.
  m_Wire.sendResult = kItemResultNotConnected;
  auto m = OnWire();
  std::vector<f32> sends;
  f32 t = 0;
  u32 last = m->GetItemRetryCount();
  while (t < 600) {
    m->Update(kDt);
    t += kDt;
    if (m->GetItemRetryCount() != last) {
      sends.push_back(t);
      last = m->GetItemRetryCount();
    }
  }
  const std::vector<f32> expected = {5, 10, 15, 20, 25, 55, 85, 115, 145, 175, 265, 355, 445, 535};
  EXPECT_EQ(sends, expected);

  // A service that takes requests but never answers: each request times out after 5 s, and the next
  // goes 5 s later.
  m_Wire.sendResult = kItemResultOk;
  m_Wire.sent.clear();
  auto quiet = OnWire();
  ASSERT_EQ(m_Wire.sent.size(), 1u);
  for (u32 i = 0; i < 4 * 10; ++i) quiet->Update(kDt);  // 10 s
  EXPECT_EQ(m_Wire.sent.size(), 1u);
  quiet->Update(kDt);  // 10.25 s: 5 s after the time-out at 5.25 s
  EXPECT_EQ(m_Wire.sent.size(), 2u);
  EXPECT_EQ(m_Wire.sent.back().first, kItemRequestGetAll);
  EXPECT_FALSE(quiet->IsInventoryLoaded());
}

TEST_F(InventoryTest, AnErrorAnswerKeepsTheRememberedInventoryAndItIsWhatGetsSaved) {
  auto m = Loaded(30, 7);
  const SaveDataRecord good = m->GetRecord();
  ASSERT_EQ(good.gemsHeld, 30u);
  ASSERT_NE(good.headMask[0] & (1ull << 5), 0u);
  const u64 headId = m->GetItemIdForHead(0, 5);
  ASSERT_EQ(headId, 3u);

  const std::string broken[] = {"\"errorText\":\"the store is down\"",
                                "\"items\":[" + Item(1, kDefGem, 1) + "," /* cut short */};
  for (const std::string& body : broken) {
    m->Request_GetAllItems();
    Answer(kItemKindGetAll, body);
    m->Update(kDt);
    EXPECT_FALSE(m->IsInventoryLoaded()) << body;
    EXPECT_EQ(m->GetRecord().gemsHeld, 30u) << body;
    EXPECT_EQ(m->GetRecord().yarnHeld, 7u) << body;
    for (u32 f = 0; f < 5; ++f) EXPECT_EQ(m->GetRecord().headMask[f], good.headMask[f]) << body;
    EXPECT_EQ(m->GetRecord().weaponMask, good.weaponMask) << body;
    EXPECT_EQ(m->GetItemIdForHead(0, 5), headId) << body;
    u64 ids[2];
    m->ListGemItemIds(2, ids);
    EXPECT_EQ(ids[0], 1u) << body;
  }
  // What the next save point writes is the remembered inventory.
  m->SetMusicVolume(0, 0.5f);
  ASSERT_TRUE(m->SaveIfDirty(0));
  m.reset();
  SaveDataManager reread;
  reread.Update(kDt);
  EXPECT_EQ(reread.GetRecord().gemsHeld, 30u);
  EXPECT_EQ(reread.GetRecord().headMask[0], good.headMask[0]);
  EXPECT_EQ(reread.GetRecord().weaponMask, good.weaponMask);
}

TEST_F(InventoryTest, EarnedCurrencyIsKeptThroughTimeOutsAndErrorAnswers) {
  auto m = Loaded(5, 0);
  const u32 pendingGems = m->GetRecord().pendingGems;
  // No answer for five seconds: the three gems and the yarn become pending, with notice 1.
  m->AddCurrency(0, 3, 3, 1);
  ASSERT_EQ(m_Wire.sent.back().first, kItemRequestGenerate);
  EXPECT_NE(m_Wire.sent.back().second.find("[50000,50000,50000,50001]"), std::string::npos);
  EXPECT_EQ(m->GetRecord().lifetimeGems, 3u);
  for (u32 i = 0; i < 20; ++i) m->Update(kDt);  // 5.0 s: not yet
  EXPECT_TRUE(m->IsItemRequestInFlight());
  m->Update(kDt);
  EXPECT_FALSE(m->IsItemRequestInFlight());
  EXPECT_EQ(m->GetRecord().pendingGems, pendingGems + 3);
  EXPECT_EQ(m->GetRecord().pendingYarn, 1);
  EXPECT_TRUE(m_Overlay->IsServiceNoticeShown());
  EXPECT_EQ(m_Overlay->GetServiceReason(), 1u);
  EXPECT_FALSE(m->IsInventoryLoaded()) << "a time-out reads the inventory again";
  EXPECT_EQ(m->GetYarn(0), 1u) << "pending yarn counts as held";

  // The next inventory answer asks for the pending currency.
  for (u32 i = 0; i < 20; ++i) m->Update(kDt);
  ASSERT_EQ(m_Wire.sent.back().first, kItemRequestGetAll);
  Answer(kItemKindGetAll, "\"items\":[" + Item(1, kDefGem, 5) + "]");
  m->Update(kDt);
  EXPECT_EQ(m->GetRecord().pendingGems, 0u);
  ASSERT_EQ(m_Wire.sent.back().first, kItemRequestGenerate);
  // The service refuses it: the currency is pending again (not lost), and notice 1 shows.
  NewOverlay();
  Answer(kItemKindGenerate, "\"errorText\":\"no\"");
  m->Update(kDt);
  EXPECT_EQ(m->GetRecord().pendingGems, pendingGems + 3);
  EXPECT_EQ(m->GetRecord().pendingYarn, 1);
  EXPECT_TRUE(m_Overlay->IsServiceNoticeShown());
  EXPECT_EQ(m->GetGems(0), 5u);

  // Without any service the currency waits as pending at once.
  m->SetCoordinator(nullptr);
  m->AddCurrency(0, 2, 0, 0);
  EXPECT_EQ(m->GetRecord().pendingGems, pendingGems + 5);
}

TEST_F(InventoryTest, OneRequestAtATimeAndAnswersOnlyForTheRequestInFlight) {
  auto m = Loaded(40, 10);
  u32 price = 0;
  ASSERT_TRUE(m->CanBuyHead(0, 1));
  const i32 head = m->BuyRandomHead(0, 1, m->GetHeadPrice(0, 1));
  ASSERT_GT(head, 0);
  ASSERT_EQ(m_Wire.sent.back().first, kItemRequestExchange);
  const std::string exchange = m_Wire.sent.back().second;
  EXPECT_NE(exchange.find("\"consume\":[1,1,1,1,1,1,1,1,1,1]"), std::string::npos) << exchange;
  EXPECT_NE(exchange.find("\"generate\":[" + std::to_string(kDefFamily1 + u32(head)) + "]"), std::string::npos);
  EXPECT_EQ(m->GetRecord().headMask[1] & (1ull << head), 0u) << "the bit waits for the answer";

  // While it is in flight nothing else can be bought, and earned currency waits its turn.
  EXPECT_FALSE(m->CanBuyHead(0, 1));
  EXPECT_FALSE(m->CanBuyWeapon(0, &price));
  EXPECT_EQ(m->BuyRandomHead(0, 2, 10), 0);
  EXPECT_EQ(m->BuyRandomWeapon(0), -1);
  const size_t sentBefore = m_Wire.sent.size();
  m->AddCurrency(0, 1, 1, 0);
  EXPECT_EQ(m_Wire.sent.size(), sentBefore);
  EXPECT_EQ(m->CountQueuedItemRequests(), 1u);

  // Answers that are not this request's are dropped: another kind, and an earlier request's id.
  m_Wire.answers.emplace_back(kItemRequestGenerate + kItemAnswerOffset,
                              "{\"requestid\":" + std::to_string(RequestIdOf(exchange)) + ",\"items\":[" +
                                  Item(9, kDefWeapon + 9) + "]}");
  m_Wire.answers.emplace_back(kItemRequestExchange + kItemAnswerOffset,
                              "{\"requestid\":1,\"items\":[" + Item(9, kDefWeapon + 9) + "]}");
  m->Update(kDt);
  EXPECT_TRUE(m->IsItemRequestInFlight());
  EXPECT_EQ(m->GetRecord().weaponMask & (1u << 9), 0u);

  // The right answer sets the bit, saves, and lets the waiting request go.
  Answer(kItemKindExchange, "\"items\":[" + Item(1, kDefGem, 30) + "," + Item(50, kDefFamily1 + u32(head)) + "]");
  m->Update(kDt);
  EXPECT_NE(m->GetRecord().headMask[1] & (1ull << head), 0u);
  EXPECT_EQ(m->GetGems(0), 30u);
  EXPECT_EQ(m->GetRecord().stats[100], 1u);
  m->Update(kDt);
  EXPECT_EQ(m->CountQueuedItemRequests(), 0u);
  EXPECT_EQ(m_Wire.sent.back().first, kItemRequestGenerate);
  EXPECT_EQ(m_Wire.sent.size(), sentBefore + 1);
}

TEST_F(InventoryTest, PricesAndRandomPurchases) {
  // A weapon costs 5 yarn: with 4 nothing is sent.
  auto m = Loaded(0, 4);
  const size_t sent = m_Wire.sent.size();
  EXPECT_EQ(m->BuyRandomWeapon(0), -1);
  EXPECT_EQ(m_Wire.sent.size(), sent);
  u32 price = 0;
  EXPECT_TRUE(m->CanBuyWeapon(0, &price));
  EXPECT_EQ(price, 5u);
  EXPECT_EQ(m->BuyRandomHead(0, 0, 10), -1) << "too few gems";
  EXPECT_EQ(m->BuyRandomHead(1, 0, 0), -1) << "a guest buys nothing";

  // Every weapon but 6 owned: the draw always lands on 6, and completing the set earns achievement 18.
  std::string weapons;
  for (u32 w = 0; w < 13; ++w)
    if (w != 6) weapons += (weapons.empty() ? "" : ",") + Item(100 + w, kDefWeapon + w);
  for (u32 seed = 1; seed <= 5; ++seed) {
    m_Wire.sent.clear();
    auto all = Loaded(0, 5, weapons);
    SharedRandom.Seed(seed);
    EXPECT_EQ(all->BuyRandomWeapon(0), 6) << seed;
    EXPECT_NE(m_Wire.sent.back().second.find("\"consume\":[2,2,2,2,2],\n\t\"generate\":[50328]"), std::string::npos);
    EXPECT_TRUE(all->HasAchievement(0, 18));
    EXPECT_TRUE(all->HasAchievement(0, 14));
  }

  // Head prices: 10 gems, 5 more for every 30 owned in the family, or every 60 owned in all four.
  SaveDataRecord& r = m->GetRecordForTest();
  r.headMask[0] = r.headMask[1] = r.headMask[2] = r.headMask[3] = 1;
  EXPECT_EQ(m->GetHeadPrice(0, 1), 10u);
  r.headMask[1] = (1ull << 30) - 1;
  EXPECT_EQ(m->GetHeadPrice(0, 1), 15u);
  EXPECT_EQ(m->GetHeadPrice(0, 0), 10u);
  r.headMask[2] = r.headMask[3] = ~0ull;  // 30 + 64 + 64 + 1 = 159 in all: two sixties
  EXPECT_EQ(m->GetHeadPrice(0, 0), 20u);
  EXPECT_EQ(m->GetHeadPrice(0, 4), 20u) << "the special family prices by family 0";
  EXPECT_FALSE(m->CanBuyHead(0, 2)) << "a full family";
  EXPECT_TRUE(m->CanBuyHead(0, 4));
}

TEST_F(InventoryTest, TheFeaturedHeadIsUnlockedOnce) {
  auto m = Loaded(0, 0);
  EXPECT_TRUE(m->UnlockFeaturedHead(9));
  EXPECT_NE(m->GetRecord().headMask[4] & (1u << 9), 0u);
  EXPECT_EQ(m_Wire.sent.back().first, kItemRequestGenerate);
  EXPECT_NE(m_Wire.sent.back().second.find("\"generate\":[50267]"), std::string::npos);
  EXPECT_FALSE(m->UnlockFeaturedHead(9));
  EXPECT_FALSE(m->UnlockFeaturedHead(64));
  SaveDataManager loading;
  EXPECT_FALSE(loading.UnlockFeaturedHead(3)) << "not while the profile loads";
}

TEST_F(InventoryTest, HostileAnswersAreBoundedAndAskedAgain) {
  auto m = Loaded(8, 0);
  // A cut-short exchange answer: what the service did is not known, so nothing is applied and the
  // inventory is asked for again.
  m->BuyRandomHead(0, 0, 8);
  Answer(kItemKindExchange, "\"items\":[" + Item(1, kDefGem, 0));
  m->Update(kDt);
  EXPECT_EQ(m->GetGems(0), 8u);
  EXPECT_EQ(m_Wire.sent.back().first, kItemRequestGetAll);
  // An answer larger than any inventory's is taken off the connection and dropped.
  m_Wire.answers.emplace_back(kItemRequestGetAll + kItemAnswerOffset, std::string(300 * 1024, '{'));
  m->Update(kDt);
  EXPECT_TRUE(m_Wire.answers.empty());
  EXPECT_TRUE(m->IsItemRequestInFlight()) << "the inventory request still waits for its answer";

  // Pending currency far beyond any game's (a damaged or altered save): asked for a few thousand at
  // a time, in whole requests, the rest kept pending.
  auto rich = OnWire();
  rich->GetRecordForTest().pendingGems = 4000000000u;
  Answer(kItemKindGetAll, "\"items\":[" + Item(1, kDefGem, 1) + "]");
  rich->Update(kDt);
  EXPECT_LE(rich->CountQueuedItemRequests(), SaveDataManager::kMaxQueuedItemRequests);
  EXPECT_GE(rich->GetRecord().pendingGems, 4000000000u - 4000u);
  EXPECT_EQ(m_Wire.sent.back().first, kItemRequestGenerate);
  EXPECT_LT(m_Wire.sent.back().second.size(), ItemInventory::kRequestCapacity);
}

TEST_F(InventoryTest, NothingIsLostWhenTheProgramIsKilledBetweenAPurchaseAndTheNextSave) {
  // A first run makes the item account, earns currency and saves.
  {
    auto m = std::make_unique<SaveDataManager>();
    Settle(m.get());
    ASSERT_TRUE(m->IsInventoryLoaded());
    m->AddCurrency(0, 40, 40, 10);
    Settle(m.get());
    ASSERT_EQ(m->GetGems(0), 50u);
    ASSERT_TRUE(m->Save());
  }
  const std::vector<u8> save = ReadSaveFile();
  const u64 savedFamily2 = [] {
    SaveDataManager m;
    m.Update(kDt);
    return m.GetRecord().headMask[2];
  }();
  // The child buys a head; the service carries it out and answers, and the child is killed before
  // its next frame takes the answer in (and so before any save).
  PlatformServices::Shutdown();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    if (!PlatformServices::Startup(&error)) _exit(2);
    SaveDataManager m;
    Settle(&m);
    if (!m.IsInventoryLoaded()) _exit(3);
    if (m.BuyRandomHead(0, 2, m.GetHeadPrice(0, 2)) <= 0) _exit(4);
    PlatformServices::RunCallbacks();
    raise(SIGKILL);
    _exit(5);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  EXPECT_EQ(ReadSaveFile(), save) << "no save point was reached";

  std::string error;
  ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
  SaveDataManager m;
  Settle(&m);
  ASSERT_TRUE(m.IsInventoryLoaded());
  EXPECT_EQ(std::popcount(m.GetRecord().headMask[2]), std::popcount(savedFamily2) + 1) << "the head bought";
  EXPECT_EQ(m.GetGems(0), 40u);
  EXPECT_EQ(m.GetYarn(0), 10u);
}

TEST_F(InventoryTest, AKillDuringTheStoresWritesLeavesAWholeStore) {
  for (u32 round = 0; round < 3; ++round) {
    PlatformServices::Shutdown();
    // The child says each gem it has stored through a pipe, so that the kill comes after at least
    // ten gems however slow the machine, and then in the middle of further writes.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      std::string error;
      if (!PlatformServices::Startup(&error)) _exit(2);
      SaveDataManager m;
      for (;;) {
        m.AddCurrency(0, 1, 0, 1);
        Settle(&m);
        const char stored = 1;
        if (write(pipeEnds[1], &stored, 1) != 1) _exit(3);
      }
    }
    close(pipeEnds[1]);
    for (u32 stored = 0; stored < 10 + 5 * round;) {
      char c;
      const ssize_t got = read(pipeEnds[0], &c, 1);
      if (got == 1) ++stored;
      else if (got == 0 || errno != EINTR) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
    kill(child, SIGKILL);
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    const std::string path = (m_Home.Path() / PlatformItemServer::kStoreFileName).string();
    auto gemsInStore = [&]() {
      auto store = PlatformItemServer::Open(path);
      EXPECT_TRUE(store->IsStoreReadable()) << round;
      u32 gems = 0;
      for (const auto& item : store->ItemsOf(PlatformServices::GetUserId()))
        if (item.defindex == kDefGem) gems = item.quantity;
      return gems;
    };
    EXPECT_GE(gemsInStore(), 10u) << round;
    SaveDataManager m;
    Settle(&m);
    ASSERT_TRUE(m.IsInventoryLoaded()) << round;
    EXPECT_EQ(m.GetGems(0), gemsInStore()) << round;
  }
}

// A new profile's starting gems are paid once per item account: a save that is missing, damaged in
// any way, or asks for a reset gives a record of the defaults again, and its starting gems must not
// reach an account that the service holds already, however often the game starts so. Earned currency
// still waiting in such a record is paid.
TEST_F(InventoryTest, AMissingOrDamagedSaveNeverPaysTheStartingGemsAgain) {
  const std::string storePath = (m_Home.Path() / PlatformItemServer::kStoreFileName).string();
  auto readStore = [&] {
    std::ifstream in(storePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The first start makes the account with the starting gems, and saves.
  std::vector<u8> good;
  {
    SaveDataManager m;
    Settle(&m);
    ASSERT_TRUE(m.IsInventoryLoaded());
    ASSERT_EQ(m.GetGems(0), 10u);
    ASSERT_TRUE(m.Save());
    good = ReadSaveFile();
  }
  const std::string store = readStore();
  ASSERT_FALSE(store.empty());

  std::vector<u8> flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  std::vector<u8> resetAsked;
  {
    SaveDataManager m;
    Settle(&m);
    m.GetRecordForTest().flags |= kSaveFlagResetRequest;
    ASSERT_TRUE(m.Save());
    // Save clears the request; write the record with it by hand through the store.
    SaveDataRecord r = m.GetRecord();
    r.flags |= kSaveFlagResetRequest;
    m.GetStore()->Write(&r, kSaveRecordSize);
    resetAsked = ReadSaveFile();
  }
  ASSERT_EQ(readStore(), store);
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"empty", [&] { WriteSaveFile({}); }},
      {"truncated", [&] { WriteSaveFile(std::vector<u8>(good.begin(), good.begin() + 100)); }},
      {"a flipped byte", [&] { WriteSaveFile(flipped); }},
      {"random bytes", [&] {
         std::vector<u8> noise(good.size());
         for (size_t i = 0; i < noise.size(); ++i) noise[i] = u8(i * 131 + 7);
         WriteSaveFile(noise);
       }},
      {"missing", [&] { std::filesystem::remove(SavePath()); }},
      {"a reset asked for", [&] { WriteSaveFile(resetAsked); }},
  };
  // Frames until the inventory is read and every request it led to answered (the service's retry
  // waits included).
  auto settleInventory = [](SaveDataManager* m) {
    for (u32 i = 0; i < 1200; ++i) {
      Settle(m, 1);
      if (m->IsInventoryLoaded() && !m->IsItemRequestInFlight() && m->CountQueuedItemRequests() == 0) return;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (u32 start = 0; start < 3; ++start) {
      c.damage();
      NewOverlay();
      SaveDataManager m;
      settleInventory(&m);
      ASSERT_TRUE(m.IsInventoryLoaded()) << start;
      EXPECT_EQ(m.GetGems(0), 10u) << start;
      EXPECT_EQ(m.GetRecord().pendingGems, 0u) << start;
      EXPECT_EQ(readStore(), store) << "start " << start;
    }
  }

  // Gems earned while such a record waits for the service are paid; only the starting ones are not.
  WriteSaveFile({});
  NewOverlay();
  SaveDataManager m;
  m.GetRecordForTest().pendingGems += 7;
  settleInventory(&m);
  ASSERT_TRUE(m.IsInventoryLoaded());
  EXPECT_EQ(m.GetGems(0), 17u);
}
