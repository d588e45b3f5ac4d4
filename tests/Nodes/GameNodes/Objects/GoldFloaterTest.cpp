// The gold floater and the gold safe: placement near the start and the safe it makes, the spots
// they accept, the drift's speed levels and bounces, the spit and its two coins, handing coins in at
// the safe, serials running out, and their copies on another machine.
#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

#include "Nodes/GameNodes/Objects/Gold/GoldCoinNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldFloaterNode.h"
#include "Nodes/GameNodes/Objects/Gold/GoldSafeNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/GoldFloaterPiece.h"
#include "ProjectileFixture.h"

namespace {
using namespace projtest;

constexpr f32 kDt = 1.0f / 60;

// A walled gold-mode room with a start at (startColumn, startRow).
std::string StartRoom(u32 width, u32 height, u32 startColumn, u32 startRow) {
  std::string text = "mode gold\ngrid\n";
  for (u32 r = 0; r < height; ++r) {
    for (u32 c = 0; c < width; ++c) {
      const bool wall = r == 0 || c == 0 || r == height - 1 || c == width - 1;
      text += wall ? '#' : (c == startColumn && r == startRow ? 'S' : '.');
    }
    text += '\n';
  }
  return text;
}

// A player whose carried gold the test sets.
class GoldPlayer : public TestPlayer {
 public:
  using TestPlayer::TestPlayer;
  using LivePlayerNode::m_GoldMsg;
};

template <class T>
std::vector<T*> All(GameNode* game, u32 type) {
  std::vector<T*> out;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, i32(type)) == 0)
    if (auto* t = dynamic_cast<T*>(object)) out.push_back(t);
  return out;
}

class GoldFloater : public ProjectileTest {
 protected:
  // The generated asset set (the spit needs the floater's clips), loaded once for the suite.
  static void SetUpTestSuite() { SuiteAssets::Load(); }
  static void TearDownTestSuite() { SuiteAssets::Unload(); }
  void SetUp() override {
    ProjectileTest::SetUp();
    ASSERT_TRUE(SuiteAssets::Loaded());
    m_Services.Set(g_AssetFactory, SuiteAssets::Factory());
  }

  GoldFloaterNode* Spawn(Machine& m) {
    return dynamic_cast<GoldFloaterNode*>(m.game->SpawnLevelObject(kGoldFloaterNodeType, 0, 0, 0));
  }
  GoldPlayer* Player(Machine& m, u32 slot, f32 x, f32 y) {
    m.setup.m_Players[slot].m_Present = 1;
    auto* player = new GoldPlayer(m.game->Context(), slot);
    EXPECT_TRUE(player->IsRegistered());
    player->MakeReady();
    player->Place(x, y);
    return player;
  }
  // Steps the owner with send frames on until its next record goes out; that record.
  std::vector<u8> NextRecord(Machine& m, GameObjNode* object) {
    const u32 id = object->NetId();
    const size_t before = m.session.SentBy(id).size();
    m_Services.Set(g_NetSendFrame, u8(1));
    for (u32 frame = 0; frame < 200 && m.session.SentBy(id).size() == before; ++frame) object->Update(kDt);
    m_Services.Set(g_NetSendFrame, u8(0));
    const auto sent = m.session.SentBy(id);
    return sent.size() > before ? sent.back() : std::vector<u8>();
  }
  static GoldFloaterStateMsg Rec(const std::vector<u8>& bytes) {
    GoldFloaterStateMsg r;
    std::memcpy(&r, bytes.data(), std::min(bytes.size(), sizeof r));
    return r;
  }
  static std::vector<u8> Bytes(const GoldFloaterStateMsg& r) {
    std::vector<u8> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
  }
};

// ---- placement and spots ----

TEST_F(GoldFloater, PlacesItselfNearTheStartAndItsSafeSettlesNearIt) {
  // The start at (12, 10): the floater searches from the cell above it.
  for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE(seed);
    Machine m;
    m.Make(0, true, false, StartRoom(30, 20, 12, 10), seed);
    GoldFloaterNode* floater = Spawn(m);
    ASSERT_NE(floater, nullptr);
    ASSERT_EQ(floater->GetState(), GoldFloaterNode::kFloating);
    f32 x, y;
    floater->GetPosition(&x, &y);
    const i32 cx = i32(x), cy = i32(y);
    EXPECT_FLOAT_EQ(x, f32(cx) + 0.5f);
    EXPECT_NEAR(y, f32(cy) + 0.9f, 1e-5f);
    const i32 dx = cx - 12, dy = cy - 9;
    EXPECT_TRUE(std::abs(dx) > 1 || std::abs(dy) > 1) << dx << " " << dy;  // never the cell or a neighbour
    EXPECT_LE(std::abs(dx), 8);
    EXPECT_LE(std::abs(dy), 6);
    EXPECT_GE(floater->PathCount(), 1u);
    EXPECT_LE(floater->PathCount(), 31u);
    f32 x0, x1, y0, y1;
    EXPECT_EQ(floater->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
    EXPECT_NEAR(x1 - x0, 0.8f, 1e-5f);
    EXPECT_NEAR(y1 - y0, 1.7f, 1e-5f);
    EXPECT_FLOAT_EQ(y1, y);
    const f32 wait = floater->Wait();
    EXPECT_GE(wait, 100);
    EXPECT_LE(wait, 400);

    // One safe, settling until its first step finds a spot more than two cells from the floater.
    auto safes = All<GoldSafeNode>(m.game, kGoldSafeNodeType);
    ASSERT_EQ(safes.size(), 1u);
    GoldSafeNode* safe = safes[0];
    EXPECT_EQ(safe->GetState(), GoldSafeNode::kSettling);
    for (u32 i = 0; i < 20 && safe->GetState() == GoldSafeNode::kSettling; ++i) safe->Update(kDt);
    ASSERT_EQ(safe->GetState(), GoldSafeNode::kFloating);
    const GoldSafeStateMsg& r = safe->Record();
    const i32 sx = i32(r.m_X) - cx, sy = i32(r.m_Y) - cy;
    EXPECT_TRUE(std::abs(sx) > 2 || std::abs(sy) > 2) << sx << " " << sy;
    EXPECT_LE(std::abs(sx), 10);
    EXPECT_LE(std::abs(sy), 8);
    f32 px, py;
    safe->GetPosition(&px, &py);
    EXPECT_FLOAT_EQ(py, r.m_Y - 0.5f);  // where coins fly to
    EXPECT_EQ(safe->GetBounds(&x0, &x1, &y0, &y1, true), 0u);
    EXPECT_NEAR(y1 - y0, 0.9f, 1e-5f);
  }
}

TEST_F(GoldFloater, OneThatCannotBePlacedMakesNoSafeAndNeverSpits) {
  // The start's pocket is the only open cell: no destination can be reached.
  std::string text = "mode gold\ngrid\n";
  for (u32 r = 0; r < 12; ++r) {
    for (u32 c = 0; c < 16; ++c) text += (c == 8 && r == 6) ? 'S' : (c == 8 && r == 5 ? '.' : '#');
    text += '\n';
  }
  Machine m;
  m.Make(0, true, false, text);
  GoldFloaterNode* floater = Spawn(m);
  ASSERT_NE(floater, nullptr);
  GoldPlayer* player = Player(m, 0, 0.5f, 0.9f);  // at the unplaced floater's point
  for (u32 i = 0; i < 300; ++i) floater->Update(kDt);
  EXPECT_EQ(floater->GetState(), GoldFloaterNode::kPlacing);
  EXPECT_FALSE(floater->IsActive());
  EXPECT_TRUE(All<GoldSafeNode>(m.game, kGoldSafeNodeType).empty());
  EXPECT_TRUE(All<GoldCoinNode>(m.game, kGoldCoinNodeType).empty());
  EXPECT_EQ(floater->Render(0, 0), 0);
  delete player;
}

TEST_F(GoldFloater, DriftLevelsRecoverAStepAtATimeAndBouncesHalveThem) {
  struct Case {
    f32 levelX, levelY, target;
    f32 wantX, wantY;
  };
  // The vertical level loses and then may gain again in the same step; the sideways one does one.
  const Case cases[] = {
      {0.0f, 0.0f, 0.035f, 0.0005f, 0.0005f},       {0.04f, 0.04f, 0.035f, 0.0395f, 0.0395f},
      {0.035f, 0.035f, 0.035f, 0.035f, 0.035f},     {0.0352f, 0.0352f, 0.035f, 0.0347f, 0.0352f},
      {0.02f, 0.03f, 0.025f, 0.0205f, 0.0295f},     {0.0252f, 0.0252f, 0.025f, 0.0247f, 0.0252f},
  };
  for (const Case& c : cases) {
    GoldDrift d;
    d.levelX = c.levelX, d.levelY = c.levelY;
    d.RecoverLevels(c.target);
    EXPECT_NEAR(d.levelX, c.wantX, 1e-6f) << c.levelX << " toward " << c.target;
    EXPECT_NEAR(d.levelY, c.wantY, 1e-6f) << c.levelY << " toward " << c.target;
  }

  // Against the wall of a room (its inner face at x 29): the level first recovers, then halves.
  Machine m;
  m.Make(0, true, false, StartRoom(30, 20, 5, 18));
  struct Bounce {
    f32 dirX, dirY, x, y;
    bool sideways;
  };
  const Bounce bounces[] = {
      {1, 0, 28.58f, 10.0f, true},   // into the right wall
      {-1, 0, 1.42f, 10.0f, true},   // into the left wall
      {0, 1, 10.0f, 18.98f, false},  // into the floor
      {0, -1, 10.0f, 2.72f, false},  // into the ceiling (the box reaches 1.7 up)
  };
  for (const Bounce& b : bounces) {
    GoldDrift d;
    d.direction[0] = b.dirX, d.direction[1] = b.dirY;
    d.levelX = d.levelY = 0.03f;
    d.stepTimer = 12;
    f32 x = b.x, y = b.y;
    u8 flags = goldfloat::kFacingRight;
    d.Move(m.game->Context(), nullptr, &x, &y, &flags, kDt);
    SCOPED_TRACE(testing::Message() << b.dirX << "," << b.dirY);
    EXPECT_EQ(d.stepTimer, 0);
    if (b.sideways) {
      EXPECT_FLOAT_EQ(d.levelX, 0.0305f * 0.5f);
      EXPECT_FLOAT_EQ(d.levelY, 0.0305f);
      EXPECT_EQ(d.direction[0], -b.dirX);
      EXPECT_EQ(flags & goldfloat::kFacingRight, 0);
      EXPECT_LE(x + 0.4f, 29.0f + 1e-4f);
      EXPECT_GE(x - 0.4f, 1.0f - 1e-4f);
    } else {
      EXPECT_FLOAT_EQ(d.levelY, 0.0305f * 0.5f);
      EXPECT_FLOAT_EQ(d.levelX, 0.0305f);
      EXPECT_EQ(d.direction[1], -b.dirY);
      EXPECT_EQ(flags, goldfloat::kFacingRight);
    }
  }
}

TEST_F(GoldFloater, DriftsAndFollowsPathsForAMinuteInsideTheLevel) {
  Machine m;
  m.Make(0, true, false, StartRoom(30, 20, 12, 10), 99);
  GoldFloaterNode* floater = Spawn(m);
  ASSERT_NE(floater, nullptr);
  u32 seen[4] = {};
  f32 hoverX = 0, hoverY = 0;
  bool hovered = false;
  for (u32 i = 0; i < 3600; ++i) {
    const GoldFloaterNode::State before = floater->GetState();
    f32 x0, y0;
    floater->GetPosition(&x0, &y0);
    floater->Update(kDt);
    f32 x, y;
    floater->GetPosition(&x, &y);
    ++seen[floater->GetState()];
    // While it chooses a path it hovers in place.
    if (before == GoldFloaterNode::kChoosingPath) {
      hovered = true;
      hoverX = x - x0, hoverY = y - y0;
      EXPECT_EQ(hoverX, 0.0f);
      EXPECT_EQ(hoverY, 0.0f);
    }
    ASSERT_GT(x - 0.4f, 1.0f - 0.05f) << "frame " << i;
    ASSERT_LT(x + 0.4f, 29.0f + 0.05f) << "frame " << i;
    ASSERT_GT(y - 1.7f, 1.0f - 0.05f) << "frame " << i;
    ASSERT_LT(y, 19.0f + 0.05f) << "frame " << i;
  }
  EXPECT_GT(seen[GoldFloaterNode::kFloating], 0u);
  EXPECT_GT(seen[GoldFloaterNode::kFollowingPath], 0u);
  EXPECT_TRUE(hovered || seen[GoldFloaterNode::kChoosingPath] == 0);
}

// ---- the spit ----

TEST_F(GoldFloater, APlayerCloseByMakesItSpitTwoCoinsLeftThenRight) {
  struct Case {
    f32 dx, dy;
    bool down;
    bool spits;
  };
  const Case cases[] = {
      {0.0f, 0.0f, false, true},
      {1.4f, 0.3f, false, true},    // squared distance 2.05
      {1.4f, 0.5f, false, false},   // 2.21: just out of reach
      {0.0f, 0.0f, true, false},    // knocked out and down: cannot be hit, however close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (c.down ? " down" : ""));
    Machine m;
    m.Make(0, true, true, StartRoom(30, 20, 12, 10), 7);
    GoldFloaterNode* floater = Spawn(m);
    ASSERT_NE(floater, nullptr);
    ASSERT_TRUE(floater->IsActive());
    f32 x, y;
    floater->GetPosition(&x, &y);
    GoldPlayer* player = Player(m, 0, x + c.dx, y + c.dy);
    if (c.down) {
      player->ForceState(PS_KnockedOut);
      player->SetDownBit(true);
      ASSERT_FALSE(player->CanBeHit());
    }
    // The first step decides; the player then leaves so that one spit is all there is.
    floater->Update(kDt);
    EXPECT_EQ((floater->Record().m_Flags & goldfloat::kSpitRequested) != 0, c.spits);
    player->Place(100, 100);
    struct Made {
      GoldCoinNode* coin;
      f32 x, y, fx, fy;
    };
    std::vector<Made> coins;
    std::set<GoldCoinNode*> known;
    for (u32 i = 0; i < 200; ++i) {
      f32 fx, fy;
      floater->GetPosition(&fx, &fy);
      floater->Update(kDt);
      for (GoldCoinNode* coin : All<GoldCoinNode>(m.game, kGoldCoinNodeType)) {
        if (!known.insert(coin).second) continue;
        f32 cx, cy;
        coin->GetPosition(&cx, &cy);
        coins.push_back({coin, cx, cy, fx, fy});
      }
    }
    if (!c.spits) {
      EXPECT_TRUE(coins.empty());
    } else {
      ASSERT_EQ(coins.size(), 2u);
      EXPECT_FLOAT_EQ(coins[0].x, coins[0].fx - 0.25f);
      EXPECT_FLOAT_EQ(coins[1].x, coins[1].fx + 0.25f);
      for (const Made& made : coins) EXPECT_FLOAT_EQ(made.y, made.fy - 0.6f);
      f32 vx, vy;
      coins[0].coin->GetVelocity(&vx, &vy);
      EXPECT_LT(vx, 0);  // thrown to the left
      coins[1].coin->GetVelocity(&vx, &vy);
      EXPECT_GT(vx, 0);
      EXPECT_EQ(coins[0].coin->CreditId(), GoldCoinNode::kNone);
    }
    delete player;
  }
}

// ---- handing in ----

TEST_F(GoldFloater, TheSafeTakesOneCoinEvery125SecondsFromAPlayerBesideIt) {
  Machine m;
  m.Make(0, true, false, StartRoom(30, 20, 12, 10), 3);
  ASSERT_NE(Spawn(m), nullptr);
  GoldSafeNode* safe = All<GoldSafeNode>(m.game, kGoldSafeNodeType).at(0);
  for (u32 i = 0; i < 20 && safe->GetState() == GoldSafeNode::kSettling; ++i) safe->Update(kDt);
  ASSERT_EQ(safe->GetState(), GoldSafeNode::kFloating);
  GoldPlayer* player = Player(m, 0, safe->Record().m_X, safe->Record().m_Y);
  player->m_GoldMsg.m_Gold = 5;
  // The player's own step hands nothing in: only the safe's does, so coins go at the safe's pace.
  for (u32 i = 0; i < 70; ++i) {
    player->Place(safe->Record().m_X, safe->Record().m_Y);
    safe->Update(kDt);
    player->Update(kDt);
  }
  EXPECT_EQ(player->GetGold(), 5u);  // 70 frames: the 1.25 s timer still runs
  for (u32 i = 0; i < 10; ++i) {
    player->Place(safe->Record().m_X, safe->Record().m_Y);
    safe->Update(kDt);
    player->Update(kDt);
  }
  EXPECT_EQ(player->GetGold(), 4u);
  auto coins = All<GoldCoinNode>(m.game, kGoldCoinNodeType);
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_TRUE(coins[0]->Has(GoldCoinNode::kHoming));
  EXPECT_EQ(coins[0]->CreditId(), player->NetId());
  delete player;
}

// A player of another machine hands its coin in at the host's safe once: the host's copy of it gives
// the coin (the host decides what a player carries and tells that player's machine), and the records
// the player's own machine sends afterwards bring back no coin to give again.
TEST_F(GoldFloater, ARemotePlayersCoinIsHandedInOnceAtTheHostsSafe) {
  Machine host, client;
  host.Make(0, true, true, StartRoom(30, 20, 12, 10), 3);
  client.Make(1, false, true, StartRoom(30, 20, 12, 10), 3);
  ASSERT_NE(Spawn(host), nullptr);
  GoldSafeNode* safe = All<GoldSafeNode>(host.game, kGoldSafeNodeType).at(0);
  for (u32 i = 0; i < 20 && safe->GetState() == GoldSafeNode::kSettling; ++i) safe->Update(kDt);
  ASSERT_EQ(safe->GetState(), GoldSafeNode::kFloating);
  GoldPlayer* own = Player(client, 0, safe->Record().m_X, safe->Record().m_Y);
  const PlayerStateMsg& state = own->GetStateMsg();
  auto* copy = new GoldPlayer(host.game->Context(), reinterpret_cast<const u8*>(&state), u32(sizeof state));
  ASSERT_TRUE(copy->IsRegistered());
  own->m_GoldMsg.m_Gold = 1;
  copy->m_GoldMsg.m_Gold = 1;
  m_Services.Set(g_NetSendFrame, u8(1));
  for (u32 frame = 0; frame < 400; ++frame) {
    copy->Place(safe->Record().m_X, safe->Record().m_Y);
    safe->Update(kDt);
    copy->Update(kDt);
    client.game->SetRecordSender(0, true);
    for (const auto& record : host.session.SentBy(copy->NetId())) client.Deliver(record);
    host.session.m_Sent.clear();
    own->Place(safe->Record().m_X, safe->Record().m_Y);
    own->Update(kDt);
    host.game->SetRecordSender(1, false);
    for (const auto& record : client.session.SentBy(own->NetId())) host.Deliver(record);
    client.session.m_Sent.clear();
  }
  m_Services.Set(g_NetSendFrame, u8(0));
  u32 handedIn = 0;
  for (GoldCoinNode* coin : All<GoldCoinNode>(host.game, kGoldCoinNodeType)) handedIn += coin->CreditId() == copy->NetId();
  EXPECT_EQ(handedIn, 1u);
  EXPECT_EQ(copy->GetGold(), 0u);
  EXPECT_EQ(own->GetGold(), 0u);
  delete copy;
  delete own;
}

// ---- serials ----

TEST_F(GoldFloater, WithoutSerialsNothingIsMadeAndNothingFreed) {
  Machine m;
  m.Make(0, true, false, StartRoom(30, 20, 12, 10));
  for (u32 s = 0; s < kNetSerialCount; ++s) m.game->AllocNetSerial();
  const u32 registered = m.game->RegisteredCount();
  LogCapture log;
  EXPECT_EQ(m.game->SpawnLevelObject(kGoldFloaterNodeType, 0, 0, 0), nullptr);
  EXPECT_EQ(m.game->RegisteredCount(), registered);
  EXPECT_EQ(m.game->AllocNetSerial(), kNoNetSerial);  // no serial was given back by mistake
  EXPECT_TRUE(log.Contains("no network serial is left"));

  // With one serial left the floater is made and floats on without a safe.
  Machine n;
  n.Make(0, true, false, StartRoom(30, 20, 12, 10));
  u16 last = kNoNetSerial;
  for (u16 s = n.game->AllocNetSerial(); s != kNoNetSerial; s = n.game->AllocNetSerial()) last = s;
  n.game->FreeNetSerial(last);
  const u32 before = n.game->RegisteredCount();
  GoldFloaterNode* floater = Spawn(n);
  ASSERT_NE(floater, nullptr);
  EXPECT_EQ(floater->GetState(), GoldFloaterNode::kFloating);
  EXPECT_TRUE(All<GoldSafeNode>(n.game, kGoldSafeNodeType).empty());
  EXPECT_EQ(n.game->RegisteredCount(), before + 1);
  const u32 serial = NetObjectSerial(floater->NetId());
  delete floater;
  EXPECT_EQ(n.game->AllocNetSerial(), serial);  // its own serial came back
}

// ---- copies ----

TEST_F(GoldFloater, CopiesFollowTheRecordsAndShowTheSpitWithoutCoins) {
  Machine a, b;
  a.Make(0, true, true, StartRoom(30, 20, 12, 10), 11);
  b.Make(1, false, true, StartRoom(30, 20, 12, 10));
  GoldFloaterNode* floater = Spawn(a);
  ASSERT_NE(floater, nullptr);
  GoldSafeNode* safe = All<GoldSafeNode>(a.game, kGoldSafeNodeType).at(0);

  auto* copy = dynamic_cast<GoldFloaterNode*>(b.Deliver(NextRecord(a, floater)));
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->IsOwner());
  auto* safeCopy = dynamic_cast<GoldSafeNode*>(b.Deliver(NextRecord(a, safe)));
  ASSERT_NE(safeCopy, nullptr);
  for (u32 round = 0; round < 5; ++round) {
    b.Deliver(NextRecord(a, floater));
    b.Deliver(NextRecord(a, safe));
    // The owner's sequence has moved on past the record sent and its spit bit went with it.
    for (auto [held, own] : {std::pair{&copy->Record(), &floater->Record()}, std::pair{&safeCopy->Record(), &safe->Record()}}) {
      EXPECT_EQ(held->m_X, own->m_X);
      EXPECT_EQ(held->m_Y, own->m_Y);
      EXPECT_EQ(held->m_Flags & ~goldfloat::kSpitRequested, own->m_Flags);
      EXPECT_EQ(u8(held->m_Header.m_Sequence + 1), own->m_Header.m_Sequence);
    }
  }
  EXPECT_EQ(safeCopy->GetState(), GoldSafeNode::kFloating);
  // A copy's step moves nothing.
  const GoldFloaterStateMsg held = copy->Record();
  for (u32 i = 0; i < 30; ++i) copy->Update(kDt);
  EXPECT_EQ(std::memcmp(&copy->Record(), &held, sizeof held), 0);

  // A stale record is logged and dropped.
  GoldFloaterStateMsg stale = held;
  stale.m_X += 3;
  {
    LogCapture log;
    copy->ProcessMsg(Bytes(stale).data(), 20);
    EXPECT_TRUE(log.Contains("Out of order network message!"));
    EXPECT_EQ(copy->Record().m_X, held.m_X);
  }

  // A record with the spit bit: the copy plays the spit at once and makes no coins of its own.
  GoldFloaterStateMsg spit = held;
  spit.m_Header.m_Sequence = u8(held.m_Header.m_Sequence + 1);
  spit.m_Flags |= goldfloat::kSpitRequested;
  copy->ProcessMsg(Bytes(spit).data(), 20);
  ASSERT_NE(copy->Piece(), nullptr);
  copy->Update(kDt);
  EXPECT_EQ(copy->Piece()->GetState(), GoldFloaterPiece::kPreparing);
  for (u32 i = 0; i < 200; ++i) copy->Update(kDt);
  EXPECT_TRUE(All<GoldCoinNode>(b.game, kGoldCoinNodeType).empty());
}

TEST_F(GoldFloater, RecordsThatAreShortOfTheWrongKindOrWithoutAPositionMakeNoCopy) {
  Machine b;
  b.Make(1, false, true, StartRoom(30, 20, 12, 10));
  GoldFloaterStateMsg good;
  good.m_Header.Set(20, 0, kGoldFloaterNodeType);
  good.m_NetId = MakeNetObjectId(40, 0);
  good.m_X = 10.5f, good.m_Y = 8.9f;
  good.m_Flags = 1 << goldfloat::kStateShift;
  struct Case {
    const char* what;
    u8 type;
    u32 length, kind, size;
    f32 x;
    bool made;
  };
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  const Case cases[] = {
      {"whole floater", kGoldFloaterNodeType, 20, 0, 20, 10.5f, true},
      {"whole safe", kGoldSafeNodeType, 20, 0, 20, 10.5f, true},
      {"short packet", kGoldFloaterNodeType, 20, 0, 19, 10.5f, false},
      {"short head", kGoldSafeNodeType, 19, 0, 20, 10.5f, false},
      {"kind 1", kGoldFloaterNodeType, 20, 1, 20, 10.5f, false},
      {"no number", kGoldFloaterNodeType, 20, 0, 20, nan, false},
      {"endless", kGoldSafeNodeType, 20, 0, 20, inf, false},
  };
  u32 serial = 40;
  for (const Case& c : cases) {
    GoldFloaterStateMsg r = good;
    r.m_Header.Set(c.length, c.kind, c.type);
    r.m_NetId = MakeNetObjectId(serial++, 0);
    r.m_X = c.x;
    const std::vector<u8> bytes = Bytes(r);
    const u32 before = b.game->RegisteredCount();
    GameObjNode* made = b.game->CreateNetObject(bytes.data(), c.size);
    EXPECT_EQ(made != nullptr, c.made) << c.what;
    EXPECT_EQ(b.game->RegisteredCount(), before + (c.made ? 1u : 0u)) << c.what;
    if (made) { EXPECT_EQ(made->GetType(), c.type) << c.what; }
  }
}

}  // namespace
