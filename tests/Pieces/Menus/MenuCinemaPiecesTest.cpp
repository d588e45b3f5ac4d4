// The unlock notice's hold window and end on the generated animation.
#include "GeneratedPieceTestSupport.h"
#include "Pieces/Menus/MenuCinemaPieces.h"

namespace {
using MenuCinemaPiecesTest = GeneratedPieceTest;

TEST_F(MenuCinemaPiecesTest, UnlockNoticeHoldWindowAndEnd) {
  auto p = Load<MenuUnlockPiece>("Menu_Treat");
  p->ShowMessage(0);
  const struct {
    u32 frame;
    bool waiting;
  } cases[] = {{0, false}, {41, false}, {42, true}, {100, true}, {161, true}, {162, false}};
  for (const auto& c : cases) {
    SetFrame(*p, "kUnlockNoticeClip", c.frame);
    EXPECT_EQ(p->IsNoticeWaiting(), c.waiting) << c.frame;
    EXPECT_FALSE(p->IsNoticeDone());
  }
  SetLast(*p, "kUnlockNoticeClip");
  EXPECT_TRUE(p->IsNoticeDone());
  p->ShowMessage(3);  // not a notice: never waiting, always done
  EXPECT_EQ(Frame(*p, "kMainClip"), 1u);
  EXPECT_EQ(Frame(*p, "kUnlockNoticeClip"), 0u);
  SetFrame(*p, "kUnlockNoticeClip", 100);
  EXPECT_FALSE(p->IsNoticeWaiting());
  EXPECT_TRUE(p->IsNoticeDone());
}

}  // namespace
