// The act sign on the generated animation: the sign each act and scene index shows, and its fall
// and rise.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Hud/ActNameSignPiece.h"

namespace {
using ActNameSignPieceTest = GeneratedPieceTest;

TEST_F(ActNameSignPieceTest, ActSignTable) {
  auto p = Load<ActNameSignPiece>("ActNameSigns");
  struct Case {
    u32 index, main;
    i32 act;  // -1: left as the previous call set it
    u32 scene;
  };
  const Case cases[] = {
      {0, 0, 0, 0}, {1, 0, 0, 1}, {2, 0, 0, 2},  {3, 0, 1, 0},   {4, 0, 1, 1},   {5, 0, 1, 2},   {6, 0, 2, 0},
      {7, 0, 2, 1}, {8, 0, 2, 2}, {9, 2, -1, 0}, {10, 2, -1, 1}, {11, 4, -1, 0}, {12, 4, -1, 1}, {13, 4, -1, 2},
  };
  for (const Case& c : cases) {
    p->SetAct(c.index);
    EXPECT_EQ(Frame(*p, "kMainClip"), c.main) << c.index;
    EXPECT_EQ(Frame(*p, "kActNumClip"), c.act < 0 ? 2u : u32(c.act)) << c.index;  // 2 from index 8
    EXPECT_EQ(Frame(*p, "kSceneNumClip"), c.scene) << c.index;
  }
  p->SetAct(1);
  p->SetAct(14);  // nothing changes
  EXPECT_EQ(Frame(*p, "kMainClip"), 0u);
  EXPECT_EQ(Frame(*p, "kSceneNumClip"), 1u);
}

TEST_F(ActNameSignPieceTest, ActSignComesInAndGoesOutWithoutRewinding) {
  auto p = Load<ActNameSignPiece>("ActNameSigns");
  p->SetAct(4);
  p->StartIn();
  for (const char* clip : {"kNameDownClip", "kActDownClip", "kSceneDownClip"}) EXPECT_TRUE(Playing(*p, clip)) << clip;
  EXPECT_FALSE(Playing(*p, "kFinaleDownClip"));
  EXPECT_FALSE(p->IsInDone());
  for (int i = 0; i < 30; ++i) p->Update(1.0f / 30);
  EXPECT_TRUE(p->IsInDone());

  SetFrame(*p, "kActUpClip", 7);
  p->StartOut();
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  EXPECT_EQ(Frame(*p, "kActUpClip"), 7u);  // played on from where it was
  EXPECT_TRUE(Playing(*p, "kActUpClip"));
  EXPECT_FALSE(p->IsOutDone());
  SetLast(*p, "kActUpClip");
  EXPECT_TRUE(p->IsOutDone());

  p->SetAct(12);  // encore: in and out test the encore's clips
  p->StartOut();
  EXPECT_EQ(Frame(*p, "kMainClip"), 5u);
  EXPECT_TRUE(Playing(*p, "kEncoreUpClip"));
  EXPECT_FALSE(p->IsOutDone());
  SetFrame(*p, "kEncoreDownClip", 0);
  EXPECT_FALSE(p->IsInDone());
}

}  // namespace
