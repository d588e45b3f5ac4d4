// The online session node: its answers without a session, hosting and joining through it (the
// joiner's set-up takes the host's settings and its players' entries), game packets both ways, face
// chunks outside the picture ignored, and the node deleting itself once its session has wound down
// (also when it never had one).
#include <gtest/gtest.h>

#include "Core/Memory.h"
#include "LiveSessionTestSupport.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/LiveSessionNode.h"
#include "Nodes/PriorityList.h"
#include "ServiceScope.h"

namespace {

class LiveSessionNodeTest : public LiveSessionTest {
 protected:
  void SetUp() override {
    LiveSessionTest::SetUp();
    m_Lists.UseOwnLists();
    m_Net = std::make_unique<PlatformPeerNet>(0xABC, m_Config);
    m_PrevNet = g_PlatformPeerNet;
    g_PlatformPeerNet = m_Net.get();
  }
  void TearDown() override {
    m_Lists.DeleteListedNodes();
    m_Lists.Restore();
    LiveSessionTest::TearDown();
    g_PlatformPeerNet = m_PrevNet;
    m_Net.reset();
  }
  // The node on this program's endpoint, in the update list.
  LiveSessionNode* MakeNode(u32 onlineMode, u32 gameType = 3) {
    GameSetup* setup = NewGameSetup(0);
    setup->m_OnlineMode = onlineMode;
    setup->m_GameType = gameType;
    setup->m_GameStyle = 2;
    auto* node = new LiveSessionNode(nullptr, nullptr, setup);
    UpdateList->Insert(node, LiveSessionNode::kUpdatePriority);
    return node;
  }
  // Every frame: this program's endpoint and nodes, then the other instances.
  void BeforeInstances() override {
    m_Net->Service();
    m_Net->RunCallbacks();
    for (ObjectNode* item : *UpdateList) item->Update(1.0f / 64.0f);
  }
  void StepAll() { Step(); }
  bool UntilAll(const std::function<bool()>& done, u32 frames = kUntilFrames) { return Until(done, frames); }

  std::unique_ptr<PlatformPeerNet> m_Net;
  PlatformPeerNet* m_PrevNet = nullptr;
  ServiceScope m_Lists;
};

TEST_F(LiveSessionNodeTest, WithoutASessionEveryQueryGivesItsDefault) {
  LiveSessionNode* node = MakeNode(kOnlineModeJoin);
  u64 user = 5;
  const u8* data = nullptr;
  u32 length = 4096;
  EXPECT_EQ(node->GetJoinFailReason(0), 2u);
  EXPECT_TRUE(node->HasNoRemotePlayers());
  EXPECT_EQ(node->CountRemotePlayers(), 0u);
  EXPECT_FALSE(node->IsPlayerGone(0, 0));
  EXPECT_EQ(node->GetTeamColorIndex(0), 0);
  EXPECT_EQ(node->FindPlayerIndex(0, 0), -1);
  EXPECT_EQ(node->GetPlayerTeam(0, 0), -1);
  EXPECT_FALSE(node->GetPlayerUserId(0, 0, &user));
  EXPECT_EQ(user, 0u);
  EXPECT_EQ(node->GetMaxPlayers(), -1);
  EXPECT_EQ(node->GetEndReason(), 0u);
  EXPECT_EQ(node->GetLobbyId(), 0u);
  EXPECT_FALSE(node->HasFlaggedPeer());
  EXPECT_EQ(node->GetPlatformState(), 0u);
  EXPECT_EQ(node->ReceiveGamePacket(&data, &length), 1u);
  EXPECT_EQ(node->FlushSendBuffer(), 4u);
  EXPECT_EQ(node->AddLocalPlayer(1), 1u);
  EXPECT_FALSE(node->TakeJoinFailed(0));
  EXPECT_TRUE(node->IsOnline());
  EXPECT_FALSE(node->IsHost());
  EXPECT_TRUE(LiveSessionNode::IsLiveSessionActive());
  // Ended before it ever had a session: it goes at its next update.
  node->EndSession(0);
  StepAll();
  EXPECT_FALSE(LiveSessionNode::IsLiveSessionActive());
  EXPECT_FALSE(UpdateList->Contains(node));
}

TEST_F(LiveSessionNodeTest, AJoinerTakesTheHostsSettingsAndGamePacketsFlowBothWays) {
  SessionInstance* host = Add(0x1000, u"Host");
  // The host's player holds the achievement that passes to the players who meet it.
  LiveSessionSetup hostSetup = ArenaSetup(7);
  hostSetup.players[0].achievement = 1;
  Host(host, hostSetup);
  LiveSessionNode* node = MakeNode(kOnlineModeJoin, 3);
  ASSERT_EQ(node->JoinSession(host->session->GetLobbyId()), 0u);
  EXPECT_EQ(node->GetSlotState(0), LiveSessionNode::kSlotJoining);
  ASSERT_TRUE(UntilAll([&] { return node->IsLocalSlotJoined(0) && InSession(host) == 2 && node->CountRemotePlayers() == 1; }));
  EXPECT_TRUE(node->HasFlaggedPeer()) << "the host's entry came with its flag";
  EXPECT_EQ(node->GetPlatformState(), 1u) << "in the lobby";
  GameSetup* setup = node->GetGameSetup();
  EXPECT_EQ(setup->m_GameType, 7u);  // the host's game, not the one searched for
  EXPECT_EQ(setup->m_Players[0].m_Team, u8(node->GetEntryTeam(u32(node->FindLocalPlayerIndex(0)))));
  EXPECT_EQ(node->CountRemotePlayers(), 1u);
  EXPECT_EQ(node->GetLocalPeerIndex(), 1);

  host->session->StartGame();
  ASSERT_TRUE(UntilAll([&] { return node->IsSessionRunning(); }));
  EXPECT_EQ(node->GetPlatformState(), SessionNode::kPlatformGameRunning);
  // Records queued by the game go to the host in one batch.
  u8 record[48] = {44, 0, 2, 9};
  node->ResetSendBuffer();
  ASSERT_EQ(node->SendMsg(record, 44), 0u);
  EXPECT_EQ(record[3], 10);
  ASSERT_EQ(node->FlushSendBuffer(), 0u);
  u8 payload[2048];
  u32 length = 0, uncompressed = 0;
  ASSERT_TRUE(UntilAll([&] {
    length = sizeof payload;
    return host->session->ReadGamePacket(payload, &length, &uncompressed) == 0;
  }));
  EXPECT_EQ(length, 44u);
  EXPECT_EQ(payload[3], 9);
  // And a batch of the host's reaches the node's receive loop, inflated.
  GamePacketBatch batch;
  std::vector<u8> many(400, 0x42);
  batch.Queue(many.data(), 400, host->session.get());
  batch.Flush(host->session.get());
  const u8* data = nullptr;
  u32 got = 0;
  ASSERT_TRUE(UntilAll([&] {
    got = 4096;
    return node->ReceiveGamePacket(&data, &got) == 0;
  }));
  ASSERT_EQ(got, 400u);
  EXPECT_EQ(data[100], 0x42);
  got = 4096;
  EXPECT_EQ(node->ReceiveGamePacket(&data, &got), 4u);
}

TEST_F(LiveSessionNodeTest, FaceChunksOutsideThePictureChangeNothing) {
  LiveSessionNode* node = MakeNode(kOnlineModeHost);
  std::vector<u8> chunk(1024, 7);
  // Chunk numbers past the 64 of a picture and entries past the four are ignored.
  node->OnFaceChunk(0, 1, 64, chunk.data());
  node->OnFaceChunk(0, 1, 255, chunk.data());
  node->OnFaceChunk(4, 1, 0, chunk.data());
  node->OnFaceRequest(9, 1, 1, ~0u, ~0u);
  SUCCEED();
}

TEST_F(LiveSessionNodeTest, AHostedSessionWindsDownAndTheNodeGoes) {
  LiveSessionNode* node = MakeNode(kOnlineModeHost);
  ASSERT_EQ(node->HostSession(), 0u);
  ASSERT_TRUE(UntilAll([&] { return node->GetSession()->IsLocalJoined(0) && node->GetLobbyId() != 0; }));
  SessionInstance* guest = Add(0x2000, u"Guest");
  ASSERT_TRUE(Join(guest, node->GetLobbyId(), ArenaSetup(3)));
  ASSERT_TRUE(UntilAll([&] { return node->CountRemotePlayers() == 1; }));
  // The host's player leaves: the session ends for everybody and the node deletes itself.
  node->RemoveLocalPlayer(0);
  EXPECT_TRUE(node->IsEnding());
  ASSERT_TRUE(UntilAll([&] { return !LiveSessionNode::IsLiveSessionActive(); }));
  ASSERT_TRUE(UntilAll([&] { return guest->session->GetSessionState() == PlatformLiveSession::kSessionIdle; }));
  EXPECT_EQ(guest->session->GetEndReason(), 1u);  // the host left
}

}  // namespace
