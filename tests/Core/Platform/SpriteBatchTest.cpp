// The renderer's sprite batch: alike sprite quads drawn one after another become one draw of
// vertices already placed by each quad's matrix and depth; a change of texture, tint, projection
// or program draws what was gathered first, so order and depths stay as drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Core/Memory.h"
#include "Core/Platform/PlatformRenderer.h"
#include "RecordedRenderer.h"
#include "TestEnv.h"

namespace {

// Keeps what the last upload of each buffer held.
class UploadRecorder : public DrawRecorder {
 public:
  bool UploadBuffer(PlatformVertexBuffer* buffer, const void* data, u32 size) override {
    last.assign(static_cast<const f32*>(data), static_cast<const f32*>(data) + size / sizeof(f32));
    return DrawRecorder::UploadBuffer(buffer, data, size);
  }
  std::vector<f32> last;
};

constexpr f32 kQuad[6][5] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0},
                             {1, 1, 0, 1, 0},   {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};

class SpriteBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetThreadSlot(0, CurrentThreadId());
    auto device = std::make_unique<UploadRecorder>();
    m_Device = device.get();
    ASSERT_EQ(r.InitWithDevice(std::move(device), false), 0u);
    ASSERT_EQ(r.LoadShader(kShaderFlashSprite), 0u);
    ASSERT_EQ(r.LoadShader(kShaderColoredVertex), 0u);
    m_Quad = r.CreateVertexBuffer(6, 20);
    void* data = nullptr;
    ASSERT_TRUE(r.LockVertexBuffer(m_Quad, &data));
    std::memcpy(data, kQuad, sizeof kQuad);
    r.UnlockVertexBuffer(m_Quad);
    const u32 pixel = 0xFFFFFFFFu;
    m_A = r.CreateTexture(1, 1, &pixel);
    m_B = r.CreateTexture(1, 1, &pixel);
    ASSERT_TRUE(r.StartFrame());
    r.SetShader(kShaderFlashSprite);
    Matrix identity;
    r.SetProjectionMatrix(&identity);
    m_Device->Forget();
  }
  void TearDown() override {
    r.ReleaseTexture(m_A);
    r.ReleaseTexture(m_B);
    r.ReleaseVertexBuffer(m_Quad);
  }
  // A quad moved to (x, y) at the depth.
  void Quad(f32 x, f32 y, f32 depth) {
    Matrix m;
    m.SetTranslation(x, y, 0);
    r.SetDepth(depth);
    r.DrawTriangles(m_Quad, 2, &m);
  }
  u32 Draws() const { return m_Device->Count("Draw "); }

  ScopedTempHome m_Home;
  ScopedDataFolder m_Data{DataDir()};
  UploadRecorder* m_Device = nullptr;
  PlatformRenderer r;
  PlatformVertexBuffer* m_Quad = nullptr;
  PlatformTexture* m_A = nullptr;
  PlatformTexture* m_B = nullptr;
};

TEST_F(SpriteBatchTest, AlikeQuadsBecomeOneDrawPlacedByTheirMatricesAndDepths) {
  r.BeginSpriteBatch();
  r.SetTexture(m_A);
  r.SetColorMultiplier(0xFFFFFFFFu);
  Quad(0, 0, 100);
  Quad(3, 1, 200);
  Quad(5, 2, 300);
  EXPECT_EQ(Draws(), 0u) << "gathered, not drawn yet";
  // The tint changes after the next quad's depth is set: the three go first, the fourth keeps its
  // depth.
  r.SetDepth(400);
  r.SetColorMultiplier(0x0000FFFFu);
  ASSERT_EQ(Draws(), 1u);
  EXPECT_TRUE(m_Device->Saw("Draw 6"));
  ASSERT_EQ(m_Device->last.size(), 3u * 6 * 5);
  // Vertex 2 of the second quad: corner (1, 1) moved by (3, 1), at its depth.
  const f32* v = &m_Device->last[(6 + 2) * 5];
  EXPECT_FLOAT_EQ(v[0], 4);
  EXPECT_FLOAT_EQ(v[1], 2);
  EXPECT_FLOAT_EQ(v[2], 200);
  EXPECT_FLOAT_EQ(v[3], 1);
  EXPECT_FLOAT_EQ(v[4], 0);
  Matrix m;
  r.DrawTriangles(m_Quad, 2, &m);
  r.EndSpriteBatch();
  ASSERT_EQ(Draws(), 2u);
  EXPECT_FLOAT_EQ(m_Device->last[2], 400);
  // The batch's own draw is made at depth 0 through the identity; the depth set last is back after.
  EXPECT_EQ(m_Device->draws.back().depth, 0.0f);
  EXPECT_EQ(m_Device->vertexRegisters[32], 400.0f);
  EXPECT_EQ(r.GetFrameDrawCalls(), 2u);
  EXPECT_EQ(r.GetFrameTriangles(), 8u);
}

TEST_F(SpriteBatchTest, ChangesOfStateDrawWhatWasGatheredFirst) {
  r.BeginSpriteBatch();
  r.SetTexture(m_A);
  Quad(0, 0, 10);
  r.SetTexture(m_B);  // another texture
  EXPECT_EQ(Draws(), 1u);
  Quad(0, 0, 10);
  Matrix projection;
  projection.SetScaling(2, 2, 1);
  r.SetProjectionMatrix(&projection);  // another projection
  EXPECT_EQ(Draws(), 2u);
  Quad(0, 0, 10);
  Matrix same = projection;
  r.SetProjectionMatrix(&same);  // the same projection again gathers on
  Quad(1, 0, 10);
  EXPECT_EQ(Draws(), 2u);
  r.SetShader(kShaderColoredVertex);  // another program
  EXPECT_EQ(Draws(), 3u);
  EXPECT_TRUE(m_Device->Saw("Draw 4"));
  r.EndSpriteBatch();
  EXPECT_EQ(Draws(), 3u);

  // Outside a batch every quad is its own draw.
  r.SetShader(kShaderFlashSprite);
  Quad(0, 0, 10);
  Quad(1, 0, 10);
  EXPECT_EQ(Draws(), 5u);
  // Batches nest: only the outermost end draws.
  r.BeginSpriteBatch();
  r.BeginSpriteBatch();
  Quad(0, 0, 10);
  r.EndSpriteBatch();
  EXPECT_EQ(Draws(), 5u);
  r.EndSpriteBatch();
  EXPECT_EQ(Draws(), 6u);
}

}  // namespace
