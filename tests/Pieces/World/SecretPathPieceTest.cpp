// The secret-path block: its fade cycle step by step, the alpha each step draws with, and the class's
// two animations.
#include <string>

#include "AssetsTestSupport.h"
#include "PieceViewTestSupport.h"
#include "Pieces/World/SecretPathPiece.h"

using piecestest::ExpectTint;

namespace {
class SecretPathTest : public PieceViewTest {
 protected:
  void TearDown() override {
    SecretPathPiece::ReleaseClassAnimations();
    PieceViewTest::TearDown();
  }
  // The alpha byte a front draw uses now, read back from the device; -1 when nothing was drawn.
  int DrawnAlpha(const SecretPathPiece& piece) {
    m_Device->Forget();
    if (piece.DrawFrontAt(0.5f, -0.25f, m_Camera.get(), false, -5000, 0xFFFFFFFF) != 0) return -1;
    if (m_Device->draws.empty()) return -1;
    return int(std::lround(m_Device->draws[0].tint[3] * 255));
  }
};
}  // namespace

TEST_F(SecretPathTest, FadesOutStaysHiddenAndFadesBackIn) {
  ASSERT_EQ(SecretPathPiece().Load(m_Renderer.get(), "SecretPathFront"), 0);
  SecretPathPiece block;
  EXPECT_EQ(DrawnAlpha(block), 255);
  EXPECT_TRUE(block.Trigger());
  EXPECT_EQ(block.m_State, 1u);

  const int fadeOut[13] = {224, 208, 192, 176, 160, 144, 128, 112, 96, 80, 64, 48, -1};
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(block.Step(0), 0);
    EXPECT_EQ(block.m_Step, u32(i + 1));
    EXPECT_EQ(DrawnAlpha(block), fadeOut[i]) << "step " << i + 1;
  }
  EXPECT_EQ(block.DrawCubeAt(0, 0, m_Camera.get(), false, -5000, 0xFFFFFFFF), 1);  // hidden
  // A trigger while fading out only starts the hidden wait again.
  for (int i = 0; i < 3; ++i) block.Step(0);
  EXPECT_FALSE(block.Trigger());
  EXPECT_EQ(block.m_State, 1u);
  EXPECT_EQ(block.m_Cycles, 0u);
  for (int i = 0; i < 5; ++i) {
    block.Step(0);
    EXPECT_EQ(block.m_State, 1u) << "wait " << i + 1;
  }
  block.Step(0);  // the sixth hidden step turns it
  EXPECT_EQ(block.m_State, 2u);
  EXPECT_EQ(block.m_Step, 12u);
  EXPECT_EQ(DrawnAlpha(block), 48);
  for (int i = 0; i < 12; ++i) block.Step(0);
  EXPECT_EQ(block.m_Step, 0u);
  EXPECT_EQ(block.m_State, 2u);
  EXPECT_EQ(DrawnAlpha(block), 255);
  block.Step(0);
  EXPECT_EQ(block.m_State, 0u);
  block.Step(0);  // idle: nothing moves
  EXPECT_EQ(block.m_Step, 0u);
}

TEST_F(SecretPathTest, ATriggerWhileFadingInFadesOutFromThere) {
  ASSERT_EQ(SecretPathPiece().Load(m_Renderer.get(), "SecretPathFront"), 0);
  SecretPathPiece block;
  block.m_State = 2;
  block.m_Step = 7;
  EXPECT_FALSE(block.Trigger());
  EXPECT_EQ(block.m_State, 1u);
  block.Step(0);
  EXPECT_EQ(block.m_Step, 8u);
  SecretPathPiece copy(block);
  EXPECT_EQ(copy.m_Step, 8u);
  EXPECT_EQ(copy.m_State, 1u);
}

TEST_F(SecretPathTest, DrawsKeepTheColourButItsAlphaAndTheCubeIsNeverMirrored) {
  ASSERT_EQ(SecretPathPiece().Load(m_Renderer.get(), "SecretPathFront"), 0);
  SecretPathPiece block;
  block.Trigger();
  block.Step(0);  // step 1: alpha 224
  EXPECT_EQ(block.FadeColour(0x336699FF), 0x336699E0u);
  m_Device->Forget();
  ASSERT_EQ(block.DrawFrontAt(2.5f, -1, m_Camera.get(), false, -5000, 0x0000FF80), 0);
  ASSERT_FALSE(m_Device->draws.empty());
  ExpectTint(m_Device->draws[0].tint, 0x0000FFE0, "front");
  // The cube: mirrored or not, the same quads.
  m_Device->Forget();
  ASSERT_EQ(block.DrawCubeAt(2.5f, -1, m_Camera.get(), false, -5000, 0xFFFFFFFF), 0);
  auto plain = m_Device->draws;
  m_Device->Forget();
  ASSERT_EQ(block.DrawCubeAt(2.5f, -1, m_Camera.get(), true, -5000, 0xFFFFFFFF), 0);
  ASSERT_EQ(plain.size(), m_Device->draws.size());
  ASSERT_FALSE(plain.empty());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_FLOAT_EQ(plain[i].world.m[0][0], m_Device->draws[i].world.m[0][0]);
    EXPECT_FLOAT_EQ(plain[i].world.m[3][0], m_Device->draws[i].world.m[3][0]);
  }
  // A positioned draw and one through the same translation as a world matrix agree.
  Matrix world;
  world.SetTranslation(2.5f, -1, 0);
  m_Device->Forget();
  ASSERT_EQ(block.DrawCube(world, m_Camera.get(), true, -5000, 0xFFFFFFFF), 0);
  ASSERT_EQ(plain.size(), m_Device->draws.size());
  EXPECT_FLOAT_EQ(plain[0].world.m[3][1], m_Device->draws[0].world.m[3][1]);

  SecretPathPiece::SetCubeType(3);
  EXPECT_EQ(SecretPathPiece::GetFront()->GetClipFrame(SecretPathPiece::kFrontCubeTypeClip), 3u);
  EXPECT_EQ(SecretPathPiece::GetCube()->GetClipFrame(SecretPathPiece::kCubeTypeClip), 3u);
}

TEST_F(SecretPathTest, WithoutItsAnimationsNothingIsDrawn) {
  ScopedTempHome empty;
  {
    assettest::ScopedDataFolder data(empty.Path());
    EXPECT_EQ(SecretPathPiece().Load(m_Renderer.get(), "SecretPathFront"), 1);
  }
  SecretPathPiece block;
  Matrix world;
  EXPECT_EQ(block.DrawFrontAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(block.DrawCubeAt(0, 0, m_Camera.get(), false, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(block.DrawFront(world, m_Camera.get(), false, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(block.DrawCube(world, m_Camera.get(), false, 0, 0xFFFFFFFF), 1);
  SecretPathPiece::SetCubeType(2);  // harmless
  EXPECT_TRUE(block.Trigger());     // the fade state works without animations
  EXPECT_EQ(block.Step(0), 0);
}
