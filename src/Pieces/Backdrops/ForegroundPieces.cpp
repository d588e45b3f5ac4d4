/*
 * Draws a foreground as parallax layers from a single animation. DrawLayers4 and DrawLayers6
 * differ only in the factor table and layer count they hand to DrawLayers. That method shows one
 * root track at a time and redraws the animation, shifted by a fraction of the view's centre.
 */
#include "Pieces/Backdrops/ForegroundPieces.h"

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

const f32 ForegroundPiece::LayerFactors4[4][2] = {{-0.05f, -0.01f}, {-0.1f, -0.02f}, {-0.2f, -0.03f}, {-0.3f, -0.04f}};
const f32 ForegroundPiece::LayerFactors6[6][2] = {{0.0f, 0.0f},     {-0.05f, -0.01f}, {-0.09f, -0.02f},
                                                  {-0.15f, -0.03f}, {-0.3f, -0.05f},  {-0.5f, -0.06f}};

int ForegroundPiece::DrawLayers4(CameraView* view, f32 x, f32 y, f32 depth) {
  return DrawLayers(view, x, y, depth, LayerFactors4, 4);
}

int ForegroundPiece::DrawLayers6(CameraView* view, f32 x, f32 y, f32 depth) {
  return DrawLayers(view, x, y, depth, LayerFactors6, 6);
}

int ForegroundPiece::DrawLayers(CameraView* view, f32 x, f32 y, f32 depth, const f32 (*factors)[2], u32 layers) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !view) return 0;
  const f32* rect = view->GetViewRect();  // left, right, top, bottom
  const f32 cx = (rect[0] + rect[1]) * 0.5f;
  const f32 cy = (rect[2] + rect[3]) * 0.5f;
  const Matrix& projection = *view->GetViewTransform();
  for (u32 i = 0; i < layers; ++i) {
    anim->ShowOnlyTrack(0, i32(i));
    Matrix world;
    // With the view centred on x = 100, a factor of -0.3 puts the layer 30 units left of x, and a
    // factor of 0 leaves it at x.
    world.SetTranslation(x + factors[i][0] * cx, y + factors[i][1] * cy, 0.0f);
    anim->Draw(world, projection, false, depth + f32(i) * kLayerDepthStep, 0xFFFFFFFF, 1, 0, 2);
  }
  return 0;
}
