// The item service over its store file: answers on a later frame, stacks and single items, exchanges
// that give up what is held, trades carried out only when both users' halves meet and mirror each
// other, halves that wait too long, hostile requests, and a damaged store that is refused and kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "Core/Clock.h"
#include "Core/Memory.h"
#include "Core/Platform/Services/PlatformItemServer.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "ServiceScope.h"
#include "TestEnv.h"

namespace {

using Json = nlohmann::json;
constexpr u64 kAlice = 0xA11CEull;
constexpr u64 kBob = 0xF000000000000B0Bull;  // at or above 2^63: printed signed, it is negative
constexpr u32 kHead = 50130 + 7;              // head 7 of family 0
constexpr u32 kWeapon = 50322 + 3;

class ItemServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(PlatformServices::Startup(&error)) << error;
    m_Services.UseClock(&m_Clock);
    m_Path = (m_Home.Path() / "items.json").string();
    m_Server = PlatformItemServer::Open(m_Path);
    m_A = m_Server->Connect(kAlice);
    m_B = m_Server->Connect(kBob);
  }
  void TearDown() override {
    m_A.reset();
    m_B.reset();
    m_Server.reset();
    PlatformServices::RunCallbacks();
    PlatformServices::Shutdown();
  }

  static void Send(PlatformGameCoordinator* c, u32 type, const std::string& text) {
    ASSERT_EQ(c->SendMessage(type, text.data(), u32(text.size())), kItemResultOk);
  }
  static void Frame() { PlatformServices::RunCallbacks(); }
  // The next answer of the connection, parsed, with its type; a null object when none waits.
  static Json Take(PlatformGameCoordinator* c, u32* type = nullptr) {
    u32 size = 0;
    if (!c->IsMessageAvailable(&size)) return Json();
    std::string text(size, '\0');
    u32 t = 0, actual = 0;
    EXPECT_EQ(c->RetrieveMessage(&t, text.data(), size, &actual), kItemResultOk);
    if (type) *type = t;
    return Json::parse(text, nullptr, false);
  }
  static std::string Generate(u32 id, std::initializer_list<u32> defs) {
    return "{\"requestid\":" + std::to_string(id) + ",\"generate\":" + Json(defs).dump() + "}";
  }
  static std::string Exchange(std::initializer_list<u64> consume, std::initializer_list<u32> defs) {
    return "{\"requestid\":9,\"consume\":" + Json(consume).dump() + ",\"generate\":" + Json(defs).dump() + "}";
  }
  static std::string Trade(u64 other, const std::vector<u64>& give, const std::vector<u64>& get, bool signedId = false) {
    const std::string partner = signedId ? std::to_string(i64(other)) : std::to_string(other);
    return "{\"requestid\":4,\"otherSteamId\": " + partner + ",\"give\":" + Json(give).dump() +
           ",\"get\":" + Json(get).dump() + "}";
  }
  // The user's item of a definition (id 0 and quantity 0 when none).
  PlatformItemServer::Item ItemOf(u64 user, u32 def) const {
    for (const auto& item : m_Server->ItemsOf(user))
      if (item.defindex == def) return item;
    return {};
  }
  // Gives the user n gems and the listed items through one generate request, answered.
  void Give(PlatformGameCoordinator* c, u32 gems, std::initializer_list<u32> defs) {
    Json list = Json::array();
    for (u32 i = 0; i < gems; ++i) list.push_back(50000);
    for (u32 d : defs) list.push_back(d);
    Send(c, kItemRequestGenerate, "{\"requestid\":1,\"generate\":" + list.dump() + "}");
    Frame();
    u32 type = 0;
    const Json answer = Take(c, &type);
    ASSERT_EQ(type, kItemRequestGenerate + kItemAnswerOffset);
    ASSERT_FALSE(answer.contains("errorText")) << answer.dump();
  }

  ServiceScope m_Services;
  ScopedTempHome m_Home;
  SteppedClock m_Clock;
  std::string m_Path;
  std::shared_ptr<PlatformItemServer> m_Server;
  std::unique_ptr<PlatformGameCoordinator> m_A, m_B;
};

}  // namespace

TEST_F(ItemServerTest, AnswersComeOnALaterFrameAndTheStoreOutlivesTheService) {
  Send(m_A.get(), kItemRequestGetAll, "{\"requestid\":12,\"fields\":[\"itemid\",\"defindex\",\"quantity\"]}");
  EXPECT_FALSE(m_A->IsMessageAvailable(nullptr)) << "nothing is answered inside the call";
  Frame();
  u32 type = 0;
  const Json empty = Take(m_A.get(), &type);
  EXPECT_EQ(type, kItemRequestGetAll + kItemAnswerOffset);
  EXPECT_EQ(empty, Json::parse(R"({"requestid":12,"items":[]})"));

  // Gems stack into one item; a head is one item, and a second one of it is not made.
  Send(m_A.get(), kItemRequestGenerate, Generate(13, {50000, 50000, kHead, 50000, kHead, 50001}));
  Frame();
  const Json made = Take(m_A.get(), &type);
  EXPECT_EQ(type, kItemRequestGenerate + kItemAnswerOffset);
  EXPECT_EQ(made["requestid"], 13);
  ASSERT_EQ(made["items"].size(), 3u);
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 3u);
  EXPECT_EQ(ItemOf(kAlice, kHead).quantity, 1u);
  EXPECT_EQ(ItemOf(kAlice, 50001).quantity, 1u);
  EXPECT_TRUE(m_Server->ItemsOf(kBob).empty());

  // The answer's text is what the profile's scanner reads: the keys right before their values.
  Send(m_A.get(), kItemRequestGenerate, Generate(14, {50000}));
  Frame();
  u32 size = 0;
  ASSERT_TRUE(m_A->IsMessageAvailable(&size));
  std::string text(size, '\0');
  u32 actual = 0;
  EXPECT_EQ(m_A->RetrieveMessage(&type, text.data(), 4, &actual), kItemResultBufferTooSmall);
  EXPECT_EQ(actual, size);
  ASSERT_TRUE(m_A->IsMessageAvailable(nullptr)) << "a refused retrieve leaves the answer waiting";
  ASSERT_EQ(m_A->RetrieveMessage(&type, text.data(), size, &actual), kItemResultOk);
  const u64 gemId = ItemOf(kAlice, 50000).id;
  EXPECT_EQ(text, "{\"requestid\":14,\"items\":[{\"itemid\":" + std::to_string(gemId) +
                      ",\"defindex\":50000,\"quantity\":4}]}");

  // Everything answered is in the file: a new service over it knows it.
  auto again = PlatformItemServer::Open(m_Path);
  ASSERT_TRUE(again->IsStoreReadable());
  const auto items = again->ItemsOf(kAlice);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, gemId);
  EXPECT_EQ(items[0].quantity, 4u);
  // New items never take an id the store used.
  auto c = again->Connect(kBob);
  Send(c.get(), kItemRequestGenerate, Generate(1, {kWeapon}));
  Frame();
  for (const auto& item : items) EXPECT_NE(again->ItemsOf(kBob)[0].id, item.id);
}

TEST_F(ItemServerTest, ExchangesGiveUpWhatIsHeldOrNothingAtAll) {
  Give(m_A.get(), 12, {});
  const u64 gems = ItemOf(kAlice, 50000).id;

  // Ten of the twelve gems for a head: the stack shrinks, the head is new.
  Send(m_A.get(), kItemRequestExchange, Exchange({gems, gems, gems, gems, gems, gems, gems, gems, gems, gems}, {kHead}));
  Frame();
  Json answer = Take(m_A.get());
  ASSERT_FALSE(answer.contains("errorText")) << answer.dump();
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 2u);
  const u64 head = ItemOf(kAlice, kHead).id;
  ASSERT_NE(head, 0u);
  EXPECT_EQ(answer["items"].size(), 2u);
  EXPECT_FALSE(answer.contains("removed"));

  // Refusals change nothing: more gems than held, a head owned already, an id of someone else.
  const std::string refused[] = {
      Exchange({gems, gems, gems}, {kWeapon}),
      Exchange({gems}, {kHead}),
      Exchange({head + 1000}, {kWeapon}),
      Exchange({gems}, {49999}),
      Exchange({head}, {kWeapon, kWeapon}),
  };
  for (const std::string& request : refused) {
    Send(m_A.get(), kItemRequestExchange, request);
    Frame();
    answer = Take(m_A.get());
    EXPECT_TRUE(answer.contains("errorText")) << request;
    EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 2u) << request;
    EXPECT_EQ(ItemOf(kAlice, kHead).id, head) << request;
    EXPECT_EQ(ItemOf(kAlice, kWeapon).id, 0u) << request;
  }

  // The last two gems: the emptied stack is removed.
  Send(m_A.get(), kItemRequestExchange, Exchange({gems, gems}, {kWeapon}));
  Frame();
  answer = Take(m_A.get());
  ASSERT_TRUE(answer.contains("removed")) << answer.dump();
  EXPECT_EQ(answer["removed"], Json::array({gems}));
  EXPECT_EQ(ItemOf(kAlice, 50000).id, 0u);
  EXPECT_NE(ItemOf(kAlice, kWeapon).id, 0u);
}

TEST_F(ItemServerTest, ATradeIsCarriedOutWhenBothHalvesMirrorEachOther) {
  Give(m_A.get(), 20, {kHead});
  Give(m_B.get(), 0, {kWeapon});
  const u64 aliceGems = ItemOf(kAlice, 50000).id, head = ItemOf(kAlice, kHead).id, weapon = ItemOf(kBob, kWeapon).id;
  const std::vector<u64> five(5, aliceGems);
  std::vector<u64> aliceGives = five;
  aliceGives.push_back(head);

  // Alice's half waits; Bob's half, naming Alice's id as a signed number, meets it.
  Send(m_A.get(), kItemRequestTrade, Trade(kBob, aliceGives, {weapon}, true));
  Frame();
  EXPECT_FALSE(m_A->IsMessageAvailable(nullptr));
  EXPECT_EQ(m_Server->CountWaitingTrades(), 1u);
  Send(m_B.get(), kItemRequestTrade, Trade(kAlice, {weapon}, aliceGives));
  Frame();
  u32 type = 0;
  const Json a = Take(m_A.get(), &type), b = Take(m_B.get());
  EXPECT_EQ(type, kItemRequestTrade + kItemAnswerOffset);
  ASSERT_FALSE(a.contains("errorText")) << a.dump();
  ASSERT_FALSE(b.contains("errorText")) << b.dump();
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 15u);
  EXPECT_EQ(ItemOf(kBob, 50000).quantity, 5u);
  const u64 bobsHead = ItemOf(kBob, kHead).id;
  EXPECT_NE(bobsHead, 0u) << "a head changes hands as a new item of its receiver's";
  EXPECT_NE(ItemOf(kAlice, kWeapon).id, 0u);
  EXPECT_EQ(ItemOf(kBob, kWeapon).id, 0u);
  EXPECT_EQ(a["removed"], Json::array({head}));
  EXPECT_EQ(b["removed"], Json::array({weapon}));
  EXPECT_EQ(m_Server->CountWaitingTrades(), 0u);

  // Halves that do not mirror each other: both refused, nothing moves.
  Send(m_A.get(), kItemRequestTrade, Trade(kBob, {aliceGems}, {bobsHead}));
  Send(m_B.get(), kItemRequestTrade, Trade(kAlice, {bobsHead}, {aliceGems, aliceGems}));
  Frame();
  EXPECT_TRUE(Take(m_A.get()).contains("errorText"));
  EXPECT_TRUE(Take(m_B.get()).contains("errorText"));
  EXPECT_EQ(ItemOf(kBob, kHead).id, bobsHead);

  // Mirrored, but the receiver owns the head already (Alice got a new one): refused on both sides.
  Give(m_A.get(), 0, {kHead});
  Send(m_A.get(), kItemRequestTrade, Trade(kBob, {aliceGems}, {bobsHead}));
  Send(m_B.get(), kItemRequestTrade, Trade(kAlice, {bobsHead}, {aliceGems}));
  Frame();
  EXPECT_TRUE(Take(m_A.get()).contains("errorText"));
  EXPECT_TRUE(Take(m_B.get()).contains("errorText"));
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 15u);
  EXPECT_EQ(ItemOf(kBob, kHead).id, bobsHead);
}

TEST_F(ItemServerTest, AHalfWithoutItsPartnerIsRefusedAfterItsWait) {
  Give(m_A.get(), 3, {});
  const u64 gems = ItemOf(kAlice, 50000).id;
  Send(m_A.get(), kItemRequestTrade, Trade(kBob, {gems}, {77}));
  Frame();
  m_Clock.Advance(PlatformItemServer::kTradeWaitSeconds - 0.1);
  Frame();
  EXPECT_FALSE(m_A->IsMessageAvailable(nullptr));
  m_Clock.Advance(0.1);
  Frame();
  const Json answer = Take(m_A.get());
  EXPECT_TRUE(answer.contains("errorText"));
  EXPECT_EQ(answer["requestid"], 4);
  EXPECT_EQ(m_Server->CountWaitingTrades(), 0u);
  Frame();
  EXPECT_FALSE(m_A->IsMessageAvailable(nullptr)) << "one answer per half";
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 3u);
}

// ---- two machines' services linked by an online game ----

// The game's way between two services as the tests see it: what one service relays waits here until
// the test delivers it to the other, or cuts it.
class TestLink : public ItemTradeRelay {
 public:
  TestLink(PlatformItemServer* self, bool arbiter) : m_Self(self), m_Arbiter(arbiter) { self->SetTradeRelay(this); }
  ~TestLink() override { m_Self->ClearTradeRelay(this); }
  bool IsTradeArbiter() override { return m_Arbiter; }
  void RelayTradeHalf(const ItemTradeHalf& half) override { m_Halves.push_back(half); }
  void RelayTradeDecision(const ItemTradeDecision& decision) override { m_Decisions.push_back(decision); }
  // Hands everything relayed so far to the other service (copies included), or drops it.
  void DeliverTo(PlatformItemServer* to) {
    for (const ItemTradeHalf& half : m_Halves) to->ReceiveTradeHalf(half);
    for (const ItemTradeDecision& decision : m_Decisions) to->ReceiveTradeDecision(decision);
    Drop();
  }
  void Drop() {
    m_Halves.clear();
    m_Decisions.clear();
  }

  PlatformItemServer* m_Self;
  bool m_Arbiter;
  std::vector<ItemTradeHalf> m_Halves;
  std::vector<ItemTradeDecision> m_Decisions;
};

// The host's service is the fixture's (Alice's); Bob's machine has its own service and store.
class LinkedItemServersTest : public ItemServerTest {
 protected:
  void SetUp() override {
    ItemServerTest::SetUp();
    m_ClientPath = (m_Home.Path() / "client-items.json").string();
    m_Client = PlatformItemServer::Open(m_ClientPath);
    m_Bob = m_Client->Connect(kBob);
    m_HostLink = std::make_unique<TestLink>(m_Server.get(), true);
    m_ClientLink = std::make_unique<TestLink>(m_Client.get(), false);
    Give(m_A.get(), 0, {kHead});
    Give(m_Bob.get(), 10, {kWeapon});
    m_AliceHead = ItemOf(kAlice, kHead).id;
    m_BobGems = BobsItem(50000).id;
  }
  void TearDown() override {
    m_HostLink.reset();
    m_ClientLink.reset();
    m_Bob.reset();
    m_Client.reset();
    ItemServerTest::TearDown();
  }
  PlatformItemServer::Item BobsItem(u32 def) const {
    for (const auto& item : m_Client->ItemsOf(kBob))
      if (item.defindex == def) return item;
    return {};
  }
  // Bob gives five gems for Alice's head; Alice gives the head for them.
  void BobAsks() { Send(m_Bob.get(), kItemRequestTrade, Trade(kAlice, std::vector<u64>(5, m_BobGems), {m_AliceHead})); }
  void AliceAsks() { Send(m_A.get(), kItemRequestTrade, Trade(kBob, {m_AliceHead}, std::vector<u64>(5, m_BobGems))); }

  std::string m_ClientPath;
  std::shared_ptr<PlatformItemServer> m_Client;
  std::unique_ptr<PlatformGameCoordinator> m_Bob;
  std::unique_ptr<TestLink> m_HostLink, m_ClientLink;
  u64 m_AliceHead = 0, m_BobGems = 0;
};

TEST_F(LinkedItemServersTest, AClientsHalfIsReservedAtHomeAndDecidedByTheHost) {
  BobAsks();
  Frame();
  EXPECT_FALSE(m_Bob->IsMessageAvailable(nullptr)) << "Bob's half waits for the host";
  ASSERT_EQ(m_ClientLink->m_Halves.size(), 1u);
  const ItemTradeHalf half = m_ClientLink->m_Halves[0];
  EXPECT_EQ(half.user, kBob);
  EXPECT_EQ(half.other, kAlice);
  EXPECT_EQ(half.waitMs, 4000u);
  ASSERT_EQ(half.give.size(), 1u);
  EXPECT_EQ(half.give[0].id, m_BobGems);
  EXPECT_EQ(half.give[0].count, 5u);
  EXPECT_EQ(half.give[0].defindex, 50000u);
  EXPECT_EQ(half.gems, 10u);
  EXPECT_TRUE(half.owned[(kWeapon - kItemDefFirstUnique) / 64] >> ((kWeapon - kItemDefFirstUnique) % 64) & 1);
  // While it waits, the five gems are held back: Bob cannot spend all ten.
  EXPECT_EQ(m_Client->AvailableCount(kBob, m_BobGems), 5u);
  Send(m_Bob.get(), kItemRequestExchange, Exchange({m_BobGems, m_BobGems, m_BobGems, m_BobGems, m_BobGems, m_BobGems},
                                                   {50322 + 4}));
  Frame();
  EXPECT_TRUE(Take(m_Bob.get()).contains("errorText"));
  EXPECT_EQ(BobsItem(50000).quantity, 10u);

  // The host takes the half once however often it comes, and it waits there for Alice's.
  m_ClientLink->DeliverTo(m_Server.get());
  Frame();
  m_ClientLink->DeliverTo(m_Server.get());
  EXPECT_EQ(m_Server->CountWaitingTrades(), 1u);
  AliceAsks();
  Frame();
  const Json alice = Take(m_A.get());
  ASSERT_FALSE(alice.contains("errorText")) << alice.dump();
  EXPECT_EQ(alice["removed"], Json::array({m_AliceHead}));
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 5u);
  EXPECT_EQ(ItemOf(kAlice, kHead).id, 0u);
  EXPECT_TRUE(m_Server->ItemsOf(kBob).empty()) << "the host's store holds nothing of Bob's";
  ASSERT_FALSE(m_HostLink->m_Decisions.empty());
  const ItemTradeDecision decision = m_HostLink->m_Decisions[0];
  EXPECT_TRUE(decision.done);
  EXPECT_EQ(decision.halfId, half.halfId);
  ASSERT_EQ(decision.receive.size(), 1u);
  EXPECT_EQ(decision.receive[0].defindex, kHead);
  EXPECT_EQ(decision.receive[0].count, 1u);

  // Bob's service carries out Bob's side once, copies of the decision change nothing more.
  m_HostLink->DeliverTo(m_Client.get());
  m_HostLink->m_Decisions.push_back(decision);
  m_HostLink->DeliverTo(m_Client.get());
  const Json bob = Take(m_Bob.get());
  ASSERT_FALSE(bob.contains("errorText")) << bob.dump();
  EXPECT_EQ(BobsItem(50000).quantity, 5u);
  EXPECT_NE(BobsItem(kHead).id, 0u);
  EXPECT_TRUE(m_Client->ItemsOf(kAlice).empty());
  EXPECT_EQ(m_Client->CountWaitingTrades(), 0u);
  EXPECT_EQ(m_Server->CountWaitingTrades(), 0u);
  // Both stores were written before the answers.
  EXPECT_EQ(PlatformItemServer::Open(m_ClientPath)->ItemsOf(kBob).size(), m_Client->ItemsOf(kBob).size());
  for (const auto& item : PlatformItemServer::Open(m_Path)->ItemsOf(kAlice)) EXPECT_NE(item.defindex, kHead);
}

TEST_F(LinkedItemServersTest, RefusalsSilenceAndDamageChangeNeitherSide) {
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the host never hears of the half: it fails after its wait",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink->Drop();
         m_Clock.Advance(PlatformItemServer::kTradeWaitSeconds);
         Frame();
       }},
      {"Alice never asks: the host refuses before Bob's wait ends",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink->DeliverTo(m_Server.get());
         m_Clock.Advance(PlatformItemServer::kTradeWaitSeconds - PlatformItemServer::kRelayAnswerMargin);
         Frame();
         m_HostLink->DeliverTo(m_Client.get());
       }},
      {"the halves do not mirror each other",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink->DeliverTo(m_Server.get());
         Send(m_A.get(), kItemRequestTrade, Trade(kBob, {m_AliceHead}, std::vector<u64>(4, m_BobGems)));
         Frame();
         m_HostLink->DeliverTo(m_Client.get());
       }},
      {"Alice owns Bob's weapon already",
       [this] {
         const u64 weapon = BobsItem(kWeapon).id;
         Give(m_A.get(), 0, {kWeapon});
         Send(m_Bob.get(), kItemRequestTrade, Trade(kAlice, {weapon}, {m_AliceHead}));
         Frame();
         m_ClientLink->DeliverTo(m_Server.get());
         Send(m_A.get(), kItemRequestTrade, Trade(kBob, {m_AliceHead}, {weapon}));
         Frame();
         m_HostLink->DeliverTo(m_Client.get());
       }},
      {"a damaged half: a count of none",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink->m_Halves[0].give[0].count = 0;
         m_ClientLink->DeliverTo(m_Server.get());
         m_HostLink->DeliverTo(m_Client.get());
       }},
      {"a damaged half: no item definition",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink->m_Halves[0].give[0].defindex = 40000;
         m_ClientLink->DeliverTo(m_Server.get());
         m_HostLink->DeliverTo(m_Client.get());
       }},
      {"a half that comes too late to be decided in time",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink->m_Halves[0].waitMs = 900;
         m_ClientLink->DeliverTo(m_Server.get());
         m_HostLink->DeliverTo(m_Client.get());
       }},
      {"a decision that does not fit the half",
       [this] {
         BobAsks();
         Frame();
         ItemTradeDecision forged;
         forged.user = kBob;
         forged.halfId = m_ClientLink->m_Halves[0].halfId;
         forged.done = true;
         forged.receive = {{0, 3, kHead}};
         m_Client->ReceiveTradeDecision(forged);
       }},
      {"the game ends while the half waits",
       [this] {
         BobAsks();
         Frame();
         m_ClientLink.reset();
         m_ClientLink = std::make_unique<TestLink>(m_Client.get(), false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto alice = m_Server->ItemsOf(kAlice);
    const auto bob = m_Client->ItemsOf(kBob);
    c.run();
    const Json answer = Take(m_Bob.get());
    EXPECT_TRUE(answer.contains("errorText")) << answer.dump();
    // Alice's half, when she asked, was refused too.
    while (m_A->IsMessageAvailable(nullptr)) EXPECT_TRUE(Take(m_A.get()).contains("errorText"));
    EXPECT_EQ(m_Client->CountWaitingTrades(), 0u);
    m_Clock.Advance(PlatformItemServer::kTradeWaitSeconds);
    Frame();
    EXPECT_EQ(m_Server->CountWaitingTrades(), 0u);
    EXPECT_FALSE(m_Bob->IsMessageAvailable(nullptr)) << "one answer per half";
    m_HostLink->Drop();
    m_ClientLink->Drop();
    const auto aliceNow = m_Server->ItemsOf(kAlice);
    const auto bobNow = m_Client->ItemsOf(kBob);
    ASSERT_EQ(aliceNow.size(), alice.size() + (std::string(c.what).find("weapon") != std::string::npos ? 1 : 0));
    ASSERT_EQ(bobNow.size(), bob.size());
    for (size_t i = 0; i < bob.size(); ++i) {
      EXPECT_EQ(bobNow[i].id, bob[i].id);
      EXPECT_EQ(bobNow[i].quantity, bob[i].quantity);
    }
    EXPECT_EQ(ItemOf(kAlice, kHead).id, m_AliceHead);
    EXPECT_EQ(m_Client->AvailableCount(kBob, m_BobGems), 10u) << "nothing stays held back";
  }
}

TEST_F(LinkedItemServersTest, ADecisionThatComesAfterTheWaitIsStillCarriedOut) {
  // The host decides, but its decision reaches Bob's machine only after Bob's half stopped waiting:
  // Bob has been told the trade failed, yet his side follows the host's, and his connection hears
  // that his items changed.
  BobAsks();
  Frame();
  m_ClientLink->DeliverTo(m_Server.get());
  AliceAsks();
  Frame();
  ASSERT_FALSE(Take(m_A.get()).contains("errorText"));
  m_Clock.Advance(PlatformItemServer::kTradeWaitSeconds);
  Frame();
  EXPECT_TRUE(Take(m_Bob.get()).contains("errorText"));
  EXPECT_EQ(BobsItem(50000).quantity, 10u);
  ASSERT_FALSE(m_HostLink->m_Decisions.empty());
  const ItemTradeDecision decision = m_HostLink->m_Decisions[0];
  m_HostLink->DeliverTo(m_Client.get());
  u32 type = 0;
  Take(m_Bob.get(), &type);
  EXPECT_EQ(type, kItemInventoryChanged);
  EXPECT_EQ(BobsItem(50000).quantity, 5u);
  EXPECT_NE(BobsItem(kHead).id, 0u);
  // Once the late decision is carried out, a copy of it changes nothing more.
  m_Client->ReceiveTradeDecision(decision);
  EXPECT_EQ(BobsItem(50000).quantity, 5u);
  EXPECT_FALSE(m_Bob->IsMessageAvailable(nullptr));
}

TEST_F(ItemServerTest, HostileRequestsAreAnsweredWithErrors) {
  Give(m_A.get(), 2, {});
  const std::string bad[] = {
      "",
      "not json",
      "[1,2,3]",
      "{\"requestid\":1}",
      "{\"requestid\":1,\"generate\":\"50000\"}",
      "{\"requestid\":1,\"generate\":[50000.5]}",
      "{\"requestid\":1,\"generate\":[-50000]}",
      "{\"requestid\":1,\"generate\":[99999999999999999999]}",
      "{\"requestid\":1,\"generate\":[50386]}",
  };
  for (const std::string& text : bad) {
    Send(m_A.get(), kItemRequestGenerate, text);
    Frame();
    u32 type = 0;
    const Json answer = Take(m_A.get(), &type);
    EXPECT_EQ(type, kItemRequestGenerate + kItemAnswerOffset) << text;
    EXPECT_TRUE(answer.is_object() && answer.contains("errorText")) << text;
  }
  EXPECT_EQ(ItemOf(kAlice, 50000).quantity, 2u);
  // A trade with oneself, or with nothing on a side.
  Send(m_A.get(), kItemRequestTrade, Trade(kAlice, {1}, {2}));
  Send(m_A.get(), kItemRequestTrade, Trade(kBob, {}, {2}));
  Frame();
  EXPECT_TRUE(Take(m_A.get()).contains("errorText"));
  EXPECT_TRUE(Take(m_A.get()).contains("errorText"));
  // A request too long is refused at the send; a type of no request gets no answer.
  const std::string huge(PlatformItemServer::kMaxRequestBytes + 1, ' ');
  EXPECT_EQ(m_A->SendMessage(kItemRequestGetAll, huge.data(), u32(huge.size())), kItemResultInvalidMessage);
  Send(m_A.get(), 0x7fff0007, "{}");
  Frame();
  EXPECT_FALSE(m_A->IsMessageAvailable(nullptr));
}

TEST_F(ItemServerTest, ADamagedStoreIsRefusedAndKept) {
  Give(m_A.get(), 5, {kHead});
  m_Server.reset();
  m_A.reset();
  m_B.reset();
  const std::string damaged[] = {"{\"version\":1,\"nextItemId\":3,\"users\":[{\"user\":1,\"items\":[[1,50000,5]",
                                 "{\"version\":2,\"nextItemId\":3,\"users\":[]}",
                                 "{\"version\":1,\"nextItemId\":3,\"users\":[{\"user\":1,\"items\":[[1,50130,2]]}]}",
                                 "{\"version\":1,\"nextItemId\":3,\"users\":[{\"user\":1,\"items\":[[0,50000,1]]}]}",
                                 "{\"version\":1,\"nextItemId\":3,\"users\":[{\"user\":1,\"items\":[[1,50000,1],[1,50001,1]]}]}"};
  for (const std::string& text : damaged) {
    { std::ofstream(m_Path, std::ios::binary | std::ios::trunc) << text; }
    auto server = PlatformItemServer::Open(m_Path);
    EXPECT_FALSE(server->IsStoreReadable()) << text;
    auto c = server->Connect(kAlice);
    Send(c.get(), kItemRequestGenerate, Generate(3, {50000}));
    Send(c.get(), kItemRequestGetAll, "{\"requestid\":4}");
    Frame();
    EXPECT_TRUE(Take(c.get()).contains("errorText")) << text;
    EXPECT_TRUE(Take(c.get()).contains("errorText")) << text;
    std::ifstream in(m_Path, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, text) << "the damaged file is left as it was";
  }
}

TEST_F(ItemServerTest, TheLocalServiceLivesInThePlayersFolder) {
  PlatformItemServer* local = PlatformItemServer::Local();
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local, PlatformItemServer::Local());
  EXPECT_EQ(std::filesystem::path(local->GetStorePath()), m_Home.Path() / "items.json");
  auto c = local->Connect(kAlice);
  Send(c.get(), kItemRequestGenerate, Generate(1, {50001}));
  Frame();
  EXPECT_TRUE(std::filesystem::exists(m_Home.Path() / "items.json"));
  // A second connection of the same user hears that the items changed.
  auto other = local->Connect(kAlice);
  Send(c.get(), kItemRequestGenerate, Generate(2, {50001}));
  Frame();
  u32 type = 0;
  Take(other.get(), &type);
  EXPECT_EQ(type, kItemInventoryChanged);
  PlatformServices::Shutdown();
  EXPECT_EQ(PlatformItemServer::Local(), nullptr);
}
