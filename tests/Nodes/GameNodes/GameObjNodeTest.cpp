// Send pacing, the record head, object ids and the sequence rule.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/Platform/Services/PlatformPeerNetLog.h"
#include "TestEnv.h"
#include "WorldTestUtil.h"

namespace {

class SendPacing : public WorldTest {
 protected:
  void TearDown() override {
    g_NetSendFrame = 0;
    WorldTest::TearDown();
  }
};

}  // namespace

TEST_F(SendPacing, OffFramesAnswerFalseButStillCount) {
  TestObj obj(m_Game, 3, 0, 1, 0, 1, 0);
  g_NetSendFrame = 0;
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(obj.ShouldSendUpdate(1));
  EXPECT_EQ(obj.FramesSinceChange(), 5u);
  EXPECT_EQ(obj.FramesSinceSend(), 5u);
}

TEST_F(SendPacing, IntervalOneAfterChangeSendsOnEverySendFrame) {
  TestObj obj(m_Game, 3, 0, 1, 0, 1, 0);
  for (int frame = 0; frame < 8; ++frame) {
    g_NetSendFrame = u8(frame & 1);
    obj.MarkChanged();
    EXPECT_EQ(obj.ShouldSendUpdate(1), (frame & 1) != 0) << "frame " << frame;
  }
}

// An object left unchanged backs off in steps: with every call a send frame and interval 2 the
// thresholds are 1, 4, 8, 16, 32 and 64 calls, switching at 10, 20, 40, 80 and 160 calls.
TEST_F(SendPacing, UnchangedObjectBacksOffInTiers) {
  TestObj obj(m_Game, 3, 0, 1, 0, 1, 0);
  g_NetSendFrame = 1;
  std::vector<int> sends;
  for (int call = 0; call < 270; ++call)
    if (obj.ShouldSendUpdate(2)) sends.push_back(call);
  EXPECT_EQ(sends, (std::vector<int>{1, 3, 5, 7, 9, 14, 19, 28, 37, 54, 71, 104, 137, 202, 267}));
  obj.MarkChanged();
  EXPECT_TRUE(obj.ShouldSendUpdate(2));  // 2 calls since the send at 267: the fast pace again
}

// With interval 6, an object that has never sent answers true one call before each tier boundary and
// false at it: the boundaries sit exactly at 10, 20, 40, 80 and 160 calls since the change.
TEST_F(SendPacing, TierBoundariesAreExact) {
  for (u32 boundary : {10u, 20u, 40u, 80u, 160u}) {
    for (u32 calls : {boundary - 1, boundary}) {
      TestObj obj(m_Game, 3, 0, 1, 0, 1, 0);
      g_NetSendFrame = 0;
      for (u32 i = 0; i < calls; ++i) obj.ShouldSendUpdate(6);
      g_NetSendFrame = 1;
      EXPECT_EQ(obj.ShouldSendUpdate(6), calls == boundary - 1) << calls << " calls since the change";
    }
  }
}

TEST(NetRecords, SequenceRuleAcrossTheWrap) {
  struct Case {
    u32 last;
    u8 cur;
    bool accepted;
  };
  const Case cases[] = {
      {0, 1, true},     {5, 5, false},   {5, 4, false},    {245, 246, true}, {250, 3, true},
      {245, 3, false},  {250, 10, false}, {246, 9, true},  {246, 0, true},   {255, 0, true},
      {9, 10, true},    {3, 250, true},  {250, 251, true}, {255, 255, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsNewerSequence(c.last, c.cur), c.accepted) << "last " << c.last << " cur " << int(c.cur);
    u32 last = c.last;
    LogCapture log;
    NetLogLimiter limiter;  // a fresh one writes its first line of each kind
    EXPECT_EQ(AcceptSequence(&last, c.cur, limiter), c.accepted);
    EXPECT_EQ(last, c.accepted ? c.cur : c.last);
    EXPECT_EQ(log.Contains("Out of order network message!"), !c.accepted);
  }
}

TEST(NetRecords, ObjectIdPacking) {
  EXPECT_EQ(MakeNetObjectId(5, 2), 0x502u);
  EXPECT_EQ(NetObjectSerial(0xFFF03u), 0xFFFu);
  EXPECT_EQ(NetObjectPeer(0xFFF03u), 3);
  EXPECT_EQ(MakeNetObjectId(4095, 255), 0xFFFFFu);
}

TEST(NetRecords, HeaderPacksLengthAndKind) {
  NetMsgHeader h;
  h.Set(20, 3, 7);
  u8 wire[4];
  std::memcpy(wire, &h, 4);
  EXPECT_EQ(wire[0], 20);
  EXPECT_EQ(wire[1], 0x30);
  EXPECT_EQ(wire[2], 7);
  EXPECT_EQ(wire[3], 0);
  EXPECT_EQ(h.Length(), 20u);
  EXPECT_EQ(h.Kind(), 3u);

  NetMsgHeader read;
  EXPECT_TRUE(ReadNetMsgHeader(wire, 20, &read));
  EXPECT_EQ(read.m_Type, 7);
  EXPECT_FALSE(ReadNetMsgHeader(wire, 19, &read));  // claims more than there is
  EXPECT_FALSE(ReadNetMsgHeader(wire, 3, &read));   // no room for the head itself
  const u8 tiny[4] = {2, 0, 1, 0};                  // a length shorter than its own head
  EXPECT_FALSE(ReadNetMsgHeader(tiny, 4, &read));
}
