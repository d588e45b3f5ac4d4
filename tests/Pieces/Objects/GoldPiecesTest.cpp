// The gold coin's landing and settling on the generated data.
#include "PieceDataTestSupport.h"
#include "Pieces/Objects/GoldPieces.h"

namespace {
constexpr f32 kFrame = 1.0f / 30.0f;

using GoldPiecesTest = PieceDataTest;

TEST_F(GoldPiecesTest, CoinsLandAndSettle) {
  auto coin = Load<GoldCoinPiece>("GoldCoinPiece");
  FlashObject* anim = coin->GetAnim();
  coin->Land(0);
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 1u);
  for (int i = 0; i < 30; ++i) coin->Update(kFrame);
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 0u);
  coin->Land(1);  // the second landing stays
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 2u);
  for (int i = 0; i < 30; ++i) coin->Update(kFrame);
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 2u);
  coin->Land(2);  // no such kind
  EXPECT_EQ(anim->GetClipFrame(GoldCoinPiece::kMainCoin), 2u);
}

}  // namespace
