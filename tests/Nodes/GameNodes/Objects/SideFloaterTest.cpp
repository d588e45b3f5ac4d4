// Side floaters: the shuttle between walls with its pauses, the speed and its frame scaling, a body
// in the way, the push movers ride by, the path planner's cells, and the copies one record behind.
#include "MechanismFixture.h"
#include "Nodes/GameNodes/Objects/Mechanisms/SideFloaterNode.h"

namespace {
using namespace mechtest;

class SideFloaterTest : public MechanismTest {
 protected:
  SideFloaterNode* Floater(Machine& m, f32 x, f32 y, i32 variant = 0) {
    auto* f = dynamic_cast<SideFloaterNode*>(m.game->SpawnLevelObject(kSideFloaterNodeType, x, y, variant));
    EXPECT_NE(f, nullptr);
    return f;
  }
};

TEST_F(SideFloaterTest, ShuttlesBetweenWallsWithPauses) {
  Machine m;
  m.Make(0, true, false, Room(12, 8));
  SideFloaterNode* f = Floater(m, 5, 4);  // an even row: it first moves left
  f32 x, y;
  f->GetPosition(&x, &y);
  EXPECT_FLOAT_EQ(x, 5.5f);
  EXPECT_FLOAT_EQ(y, 4.45f);
  EXPECT_EQ(f->GetPushDirection(), 0u);
  std::vector<std::pair<u32, u32>> runs;  // (motion, frames)
  for (u32 i = 0; i < 800; ++i) {
    f->Update(1.0f / 60);
    const u32 motion = f->GetMotion();
    if (runs.empty() || runs.back().first != motion) runs.push_back({motion, 0});
    ++runs.back().second;
  }
  ASSERT_GE(runs.size(), 5u);
  // The first pause is 30 frames: 29 more after the constructor's, then the frame it starts.
  EXPECT_EQ(runs[0].first, u32(SideFloaterNode::kPaused));
  EXPECT_EQ(runs[0].second, 29u);
  EXPECT_EQ(runs[1].first, u32(SideFloaterNode::kMovingLeft));
  EXPECT_EQ(runs[2].first, u32(SideFloaterNode::kPaused));
  EXPECT_EQ(runs[2].second, 30u);
  EXPECT_EQ(runs[3].first, u32(SideFloaterNode::kMovingRight));
  // Across the room (from the left wall to the right one, 10 cells less its width) at 0.0288 a frame.
  EXPECT_NEAR(f32(runs[3].second) * SideFloaterNode::kSpeed, 10.0f - 1.1f, 0.05f);

  // An odd row starts the other way; the colour variant is the map's colour 1.
  SideFloaterNode* odd = Floater(m, 5, 3, 1);
  for (int i = 0; i < 31; ++i) odd->Update(1.0f / 60);
  EXPECT_EQ(odd->GetMotion(), u32(SideFloaterNode::kMovingRight));
  EXPECT_EQ(odd->GetPushDirection(), 8u);
  EXPECT_EQ(odd->Colour(), m.map->GetColor1());
  EXPECT_TRUE(odd->Record().m_State & SideFloaterNode::kColourVariant);
  delete odd;
  delete f;
}

TEST_F(SideFloaterTest, TheStepScalesWithTheFrameTime) {
  for (const f32 dt : {1.0f / 60, 1.0f / 30}) {
    Machine m;
    m.Make(0, true, false, Room(30, 8));
    SideFloaterNode* f = Floater(m, 15, 3);
    while (f->GetMotion() == SideFloaterNode::kPaused) f->Update(dt);
    f32 x0, y0, x1, y1;
    f->GetPosition(&x0, &y0);
    f->Update(dt);
    f->GetPosition(&x1, &y1);
    EXPECT_NEAR(x1 - x0, 0.0288f * dt * 60, 1e-5f);
    delete f;
  }
}

TEST_F(SideFloaterTest, ABodyInTheWayStopsItAndItHeadsBack) {
  Machine m;
  m.Make(0, true, false, Room(30, 8));
  SideFloaterNode* f = Floater(m, 15, 3);  // odd row: right
  Post body(m.game, kLivePlayerNodeType, 18.0f, 18.6f, 2.5f, 3.9f, 1);
  u32 frames = 0;
  while (f->GetMotion() != SideFloaterNode::kPaused || frames < 40) {
    f->Update(1.0f / 60);
    if (++frames > 300) break;
  }
  f32 x, y;
  f->GetPosition(&x, &y);
  EXPECT_LE(x + 0.55f, 18.0f);
  EXPECT_GT(x + 0.55f, 17.9f);
  EXPECT_EQ(body.m_Events.size(), 0u) << "no event is sent";
  for (int i = 0; i < 31; ++i) f->Update(1.0f / 60);
  EXPECT_EQ(f->GetMotion(), u32(SideFloaterNode::kMovingLeft));
  // A bullet stops at it.
  EXPECT_EQ(f->OnEvent(EV_BULLET_HIT, 0), 0);
  delete f;
}

TEST_F(SideFloaterTest, ThePathPlannersCells) {
  Machine m;
  m.Make(0, true, false, Room(12, 8));
  SideFloaterNode* f = Floater(m, 5, 3);  // moving right once it starts
  PathAvoidCell cells[20];
  ASSERT_EQ(f->CellsOnPath(cells, 1), 1u);
  EXPECT_EQ(cells[0].column, 5);
  EXPECT_EQ(cells[0].row, 3);
  EXPECT_EQ(cells[0].mark, mechanism::kFloaterCellFlags);
  EXPECT_EQ(f->CellsOnPath(cells, 0), 0u);
  // Its own cell, then ahead (6 to 10), then behind (4 to 1): while paused it counts as moving right.
  const u32 n = f->CellsOnPath(cells, 20);
  ASSERT_EQ(n, 10u);
  EXPECT_EQ(cells[1].column, 6);
  EXPECT_EQ(cells[5].column, 10);
  EXPECT_EQ(cells[6].column, 4);
  EXPECT_EQ(cells[9].column, 1);
  EXPECT_EQ(f->CellsOnPath(cells, 4), 4u);
  delete f;
}

TEST_F(SideFloaterTest, CopiesRunOneRecordBehind) {
  Machine a, b;
  a.Make(0, true, true, Room(30, 8));
  b.Make(1, false, true, Room(30, 8));
  g_NetSendFrame = 1;
  SideFloaterNode* f = Floater(a, 15, 3);
  const u32 id = f->NetId();
  for (int i = 0; i < 40; ++i) f->Update(1.0f / 60);
  const auto sent = a.session.SentBy(id);
  ASSERT_GE(sent.size(), 15u) << "every send frame";
  for (const auto& r : sent) b.Deliver(r);
  auto* copy = dynamic_cast<SideFloaterNode*>(b.game->FindObjectById(id));
  ASSERT_NE(copy, nullptr);
  f32 x, y;
  copy->GetPosition(&x, &y);
  const auto before = As<SideFloaterRecord>(sent[sent.size() - 2]);
  EXPECT_FLOAT_EQ(x, mechanism::UnpackCoord(before.m_X));
  EXPECT_EQ(copy->GetMotion(), u32(SideFloaterNode::kMovingRight));
  EXPECT_EQ(copy->GetPushDirection(), 8u);
  delete f;
}

}  // namespace
