// The gold floater's spit cycle and its two events on the generated data.
#include <vector>

#include "PieceDataTestSupport.h"
#include "Pieces/Objects/GoldFloaterPiece.h"

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

using GoldFloaterPieceTest = PieceDataTest;

TEST_F(GoldFloaterPieceTest, GoldFloaterSpitsTwoEventsOncePerSpit) {
  auto floater = Load<GoldFloaterPiece>("GoldFloaterPiece");
  FlashObject* anim = floater->GetAnim();
  auto actions = [&] { return anim->GetClipFrame(GoldFloaterPiece::kGoldActions); };

  EXPECT_TRUE(floater->IsIdle());
  floater->RequestSpit(1);
  floater->Update(kFrame);
  EXPECT_EQ(floater->GetState(), GoldFloaterPiece::kPreparing);
  EXPECT_EQ(actions(), 1u);
  EXPECT_FALSE(floater->IsIdle());
  floater->RequestSpit(1);  // refused while preparing

  // Each event comes once, when the spit clip has reached its frame.
  std::vector<std::pair<u32, u32>> events;  // event, spit frame when it was taken
  bool idleWhileSpitting = false;
  for (int i = 0; i < 200 && floater->GetState() != GoldFloaterPiece::kFloating; ++i) {
    floater->Update(kFrame);
    if (u32 e = floater->TakeSpitEvent()) events.emplace_back(e, anim->GetClipFrame(GoldFloaterPiece::kGoldSpitClip));
    if (floater->GetState() == GoldFloaterPiece::kSpitting && events.size() == 2)
      idleWhileSpitting = idleWhileSpitting || floater->IsIdle();
  }
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].first, 1u);
  EXPECT_GE(events[0].second, GoldFloaterPiece::kFirstSpitFrame);
  EXPECT_EQ(events[1].first, 2u);
  EXPECT_GE(events[1].second, GoldFloaterPiece::kSecondSpitFrame);
  EXPECT_TRUE(idleWhileSpitting);
  EXPECT_EQ(floater->GetState(), GoldFloaterPiece::kFloating);  // recovered: the refused request left no trace
  EXPECT_EQ(actions(), 0u);
  EXPECT_EQ(floater->TakeSpitEvent(), 0u);

  // A request that does not wait for idle, made while preparing, spits a second time at once.
  floater->RequestSpit(1);
  floater->Update(kFrame);
  ASSERT_EQ(floater->GetState(), GoldFloaterPiece::kPreparing);
  floater->RequestSpit(0);
  u32 taken[3] = {0, 0, 0};
  for (int i = 0; i < 400 && floater->GetState() != GoldFloaterPiece::kRecovering; ++i) {
    floater->Update(kFrame);
    while (u32 e = floater->TakeSpitEvent()) ++taken[e];
  }
  EXPECT_EQ(floater->GetState(), GoldFloaterPiece::kRecovering);
  // Two spits, each with its own pair of events.
  EXPECT_EQ(taken[1], 2u);
  EXPECT_EQ(taken[2], 2u);
}

}  // namespace
