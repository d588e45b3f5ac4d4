/*
 * Draws what lies behind a level: a colour gradient the size of the level, a surround that
 * continues it past the borders, and pattern layers that shift with the camera. One module state
 * holds the renderer and three vertex buffers, shared by all background pieces.
 * CreateBackgroundBuffers has to run first, then SetBackground writes the colours and sizes for a
 * level, and after that the pieces can draw each frame. Most pieces draw the gradient and then
 * their own animation over it; the wallpaper draws its animation alone. The overlay is a separate
 * quad with its own size and placement.
 */
#include "Pieces/Backdrops/BackgroundPieces.h"

#include <cstring>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Log.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

// BackgroundPair reads this table and uses entry 0 for an index past the end.
const BackgroundColourPair kBackgroundColourPairs[kBackgroundPairCount] = {
    {0xFF7E7E01, 0xFFFAF950}, {0xFF5BA312, 0xFFF7D553}, {0xFF205541, 0xFF95E961}, {0xFF0D481E, 0xFFB9F257},
    {0xFF4F7212, 0xFFCBEF5A}, {0xFF554B0B, 0xFFF7D553}, {0xFFA34712, 0xFFF7D553}, {0xFF713624, 0xFFEFAB5A},
    {0xFF503814, 0xFFDB976F}, {0xFF774509, 0xFFFFA50F}, {0xFF673707, 0xFFFF872F}, {0xFF742121, 0xFFEF9570},
    {0xFF431212, 0xFFC62424}, {0xFF431212, 0xFFED3636}, {0xFF531733, 0xFFFA8585}, {0xFF3C1852, 0xFFDB5353},
    {0xFF4F1C35, 0xFFCA59F0}, {0xFF3F0C5F, 0xFFFF4AFF}, {0xFF3D1540, 0xFF6B59F0}, {0xFF203E59, 0xFF69C4E0},
    {0xFF1657C2, 0xFF57F2DF}, {0xFF0F604B, 0xFF53DBF7}, {0xFF4B6D12, 0xFF57F2DF}, {0xFF181654, 0xFF4A86FF},
};

// Share of the view centre that a layer moves by: 0 stays fixed in the world, and values near 1
// almost follow the camera and so look far away. With the centre at x 100 the layers stand at 80,
// 80, 50, 20 and 0.
const f32 kBackgroundLayerFactorX[kBackgroundLayerCount] = {0.8f, 0.8f, 0.5f, 0.2f, 0.0f};
const f32 kBackgroundLayerFactorY[kBackgroundLayerCount] = {0.3f, 0.3f, 0.1f, 0.0f, 0.0f};
// The skull has sideways factors of its own, but DrawLayers takes its vertical ones from the first
// four entries of kBackgroundLayerFactorY.
const f32 kBackgroundSkullLayerFactorX[kBackgroundSkullLayerCount] = {0.8f, 0.7f, 0.6f, 0.5f};

namespace {
// Indexed by background id: 0 to 8, 17, 21 and 22 are valid.
constexpr u8 kValidIds[kBackgroundIdCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0};
constexpr u32 kQuadVertices = 6;
constexpr u32 kQuadTriangles = 2;
// White leaves the colours unchanged when multiplied in.
constexpr u32 kUntinted = 0xFFFFFFFF;
constexpr u32 kColourModeMultiply = 1;
constexpr u32 kPlacementWhole = 1;

// Two triangles that share a diagonal. These corners are first contents, replaced when
// FillGradientQuad writes the real size and colours.
const BackgroundVertex kTemplateQuad[kQuadVertices] = {
    {-1, -1, 0, 0xFFFFFFFF}, {-1, 1, 0, 0xFFFFFFFF}, {1, 1, 0, 0xFFFFFFFF},
    {1, 1, 0, 0xFFFFFFFF},   {1, -1, 0, 0xFFFFFFFF}, {-1, -1, 0, 0xFFFFFFFF},
};

// The module's state, main-thread only: made at start-up and kept for the run.
struct BackgroundState {
  // Borrowed: ReleaseBackgroundBuffers gives back the buffers made with it, but not the renderer.
  PlatformRenderer* renderer = nullptr;
  PlatformVertexBuffer* gradient = nullptr;
  PlatformVertexBuffer* overlay = nullptr;
  // Behind the gradient and reaching far past the level on every side: the gradient's top colour
  // above the level, the gradient itself across the level's height, and below the level its ground,
  // the bottom colour darkened. A view that shows more than the level (the camera centres a level
  // smaller than the view, and its limits reach a little past the border) shows the level's own sky
  // and ground there rather than the cleared screen.
  PlatformVertexBuffer* surround = nullptr;
  // White until the first SetBackground, and again after a release.
  u32 averageColour = 0xFFFFFFFF;
};

// Three bands of two triangles, three vertices to a triangle.
constexpr u32 kSurroundVertices = 18;
constexpr u32 kSurroundTriangles = 6;
constexpr f32 kSurroundReach = 1000.0f;        // world units: far past any view
constexpr f32 kSurroundDepthOffset = 2000.0f;  // behind the gradient
BackgroundState g_Background;

const Matrix kIdentity;

// Halves red, green and blue; alpha stays.
u32 Dimmed(u32 colour) { return (colour & 0xFF000000u) | ((colour >> 1) & 0x007F7F7Fu); }

// Gives null when no buffer could be created. If the lock fails, the buffer is still returned,
// without the template in it.
PlatformVertexBuffer* MakeQuadBuffer(PlatformRenderer* renderer) {
  PlatformVertexBuffer* buffer = renderer->CreateVertexBuffer(kQuadVertices, sizeof(BackgroundVertex));
  void* data = nullptr;
  if (buffer && renderer->LockVertexBuffer(buffer, &data)) {
    std::memcpy(data, kTemplateQuad, sizeof(kTemplateQuad));
    renderer->UnlockVertexBuffer(buffer);
  }
  return buffer;
}

// Does nothing when the buffer, renderer or view is missing, so callers can draw before the
// buffers exist.
void DrawQuad(PlatformVertexBuffer* buffer, CameraView* view, f32 depth, const Matrix& world) {
  PlatformRenderer* renderer = g_Background.renderer;
  if (!buffer || !renderer || !view) return;
  renderer->SetShader(kShaderColoredVertex);
  renderer->SetProjectionMatrix(view->GetViewTransform());
  renderer->SetDepth(depth);
  renderer->DrawTriangles(buffer, kQuadTriangles, &world);
}

// The view must not be null; the callers test it first. A rect from left -10 to right 30 gives a
// centre x of 10.
void ViewCentre(CameraView* view, f32* cx, f32* cy) {
  const f32* rect = view->GetViewRect();  // left, right, top, bottom
  *cx = (rect[0] + rect[1]) * 0.5f;
  *cy = (rect[2] + rect[3]) * 0.5f;
}
}  // namespace

// The range test comes first and keeps the table read within bounds.
bool IsValidBackgroundId(u32 id) { return id < kBackgroundIdCount && kValidIds[id] != 0; }

const BackgroundColourPair& BackgroundPair(u32 pairIndex) {
  return kBackgroundColourPairs[pairIndex < kBackgroundPairCount ? pairIndex : 0];
}

// Fills six vertices centred on the origin, so the quad is twice halfWidth wide and twice
// halfHeight high. The dark colour replaces the pair before dimming, so a dark background can be
// dimmed too.
void BuildGradientQuad(f32 halfWidth, f32 halfHeight, u32 pairIndex, bool dim, bool forceDark,
                       BackgroundVertex out[6]) {
  const BackgroundColourPair& pair = BackgroundPair(pairIndex);
  u32 top = pair.top, bottom = pair.bottom;
  if (forceDark) top = bottom = kBackgroundDarkColour;
  // For example, 0xFF7E7E01 becomes 0xFF3F3F00: each colour byte is halved and rounded down, and
  // the mask drops the bit shifted in from the byte above.
  if (dim) {
    top = Dimmed(top);
    bottom = Dimmed(bottom);
  }
  const f32 w = halfWidth, h = halfHeight;
  // World y grows upward: the top edge gets the top colour.
  out[0] = {-w, -h, 0, bottom};
  out[1] = {-w, h, 0, top};
  out[2] = {w, h, 0, top};
  out[3] = {w, h, 0, top};
  out[4] = {w, -h, 0, bottom};
  out[5] = {-w, -h, 0, bottom};
}

// Averages the two colours byte by byte and returns the bytes in reverse order, so the result is
// not laid out like a vertex colour. 0xFF7E7E01 and 0xFFFAF950 give 0x28BBBCFF. Dimming and the
// dark background play no part in it.
u32 BackgroundPairAverage(u32 pairIndex) {
  const BackgroundColourPair& pair = BackgroundPair(pairIndex);
  u32 average = 0;
  for (u32 shift = 0; shift < 32; shift += 8) {
    const u32 a = (pair.top >> shift) & 0xFF, b = (pair.bottom >> shift) & 0xFF;
    // The byte at bits shift..shift+7 goes to bits 24-shift..31-shift.
    average |= ((a + b) >> 1) << (24 - shift);
  }
  return average;
}

// Needs room for 18 vertices in out. A bottom colour of 0xFFFAF950 gives the ground 0xFF3E3E14.
void BuildSurroundBands(f32 halfHeight, u32 pairIndex, bool dim, bool forceDark, BackgroundVertex out[18]) {
  BackgroundVertex gradient[kQuadVertices];
  // The unit quad is built for its colours alone, so dimming and darkness follow the same rules as
  // the gradient.
  BuildGradientQuad(1, 1, pairIndex, dim, forceDark, gradient);
  const u32 top = gradient[1].colour, bottom = gradient[0].colour;
  // The ground: three quarters of the way from the bottom colour to black, alpha kept.
  const u32 ground = (bottom & 0xFF000000u) | ((bottom >> 2) & 0x003F3F3Fu);
  // The reach has to be larger than the half height, or the upper and lower bands would fold back
  // over the level.
  const f32 r = kSurroundReach, h = halfHeight;
  const BackgroundVertex bands[kSurroundVertices] = {
      {-r, h, 0, top},       {-r, r, 0, top},     {r, r, 0, top},     {r, r, 0, top},     {r, h, 0, top},       {-r, h, 0, top},
      {-r, -h, 0, bottom},   {-r, h, 0, top},     {r, h, 0, top},     {r, h, 0, top},     {r, -h, 0, bottom},   {-r, -h, 0, bottom},
      {-r, -r, 0, ground},   {-r, -h, 0, ground}, {r, -h, 0, ground}, {r, -h, 0, ground}, {r, -r, 0, ground},   {-r, -r, 0, ground},
  };
  std::memcpy(out, bands, sizeof(bands));
}

// A repeated call makes only the buffers that are still missing. The surround gets no vertices
// here; SetBackground writes them.
void CreateBackgroundBuffers(PlatformRenderer* renderer) {
  g_Background.renderer = renderer;
  if (!renderer) return;
  if (!g_Background.gradient) g_Background.gradient = MakeQuadBuffer(renderer);
  if (!g_Background.overlay) g_Background.overlay = MakeQuadBuffer(renderer);
  if (!g_Background.surround)
    g_Background.surround = renderer->CreateVertexBuffer(kSurroundVertices, sizeof(BackgroundVertex));
}

void ReleaseBackgroundBuffers() {
  if (g_Background.renderer) {
    if (g_Background.gradient) g_Background.renderer->ReleaseVertexBuffer(g_Background.gradient);
    if (g_Background.overlay) g_Background.renderer->ReleaseVertexBuffer(g_Background.overlay);
    if (g_Background.surround) g_Background.renderer->ReleaseVertexBuffer(g_Background.surround);
  }
  // Resetting the state drops the released pointers, so a later create makes new buffers and draws
  // do nothing until then.
  g_Background = BackgroundState{};
}

void FillGradientQuad(PlatformRenderer* renderer, PlatformVertexBuffer* buffer, f32 halfWidth, f32 halfHeight,
                      u32 pairIndex, bool dim, bool forceDark) {
  if (!renderer || !buffer) return;
  BackgroundVertex quad[kQuadVertices];
  // The quad is built before the lock, which is then held just for the copy. If the lock fails,
  // the buffer keeps its former contents.
  BuildGradientQuad(halfWidth, halfHeight, pairIndex, dim, forceDark, quad);
  void* data = nullptr;
  if (!renderer->LockVertexBuffer(buffer, &data)) return;
  std::memcpy(data, quad, sizeof(quad));
  renderer->UnlockVertexBuffer(buffer);
}

// An invalid id is logged but the background is still set. Of the ids, only the dark one changes
// the colours; otherwise they come from the pair index.
void SetBackground(u32 id, u32 levelWidth, u32 levelHeight, u32 pairIndex, bool dim) {
  if (!IsValidBackgroundId(id)) LogError("Setting to an invalid background %d\n", int(id));
  FillGradientQuad(g_Background.renderer, g_Background.gradient, f32(levelWidth) * kBackgroundHalfWidthPerColumn,
                   f32(levelHeight) * kBackgroundHalfHeightPerRow, pairIndex, dim, id == kBackgroundDarkId);
  g_Background.averageColour = BackgroundPairAverage(pairIndex);
  void* data = nullptr;
  if (g_Background.renderer && g_Background.surround &&
      g_Background.renderer->LockVertexBuffer(g_Background.surround, &data)) {
    BackgroundVertex bands[kSurroundVertices];
    // The half height, pair, dimming and darkness must match those of the gradient above, or a
    // seam would show at the level's sides.
    BuildSurroundBands(f32(levelHeight) * kBackgroundHalfHeightPerRow, pairIndex, dim, id == kBackgroundDarkId, bands);
    std::memcpy(data, bands, sizeof(bands));
    g_Background.renderer->UnlockVertexBuffer(g_Background.surround);
  }
}

u32 GetBackgroundAverageColour() { return g_Background.averageColour; }

// The overlay is never forced dark, whatever the current background id.
void SetBackgroundOverlay(f32 halfWidth, f32 halfHeight, u32 pairIndex, bool dim) {
  FillGradientQuad(g_Background.renderer, g_Background.overlay, halfWidth, halfHeight, pairIndex, dim, false);
}

void DrawBackgroundOverlay(CameraView* view, f32 depth, const Matrix& world) {
  DrawQuad(g_Background.overlay, view, depth, world);
}

void DrawBackgroundSurround(CameraView* view, f32 depth) {
  PlatformRenderer* renderer = g_Background.renderer;
  if (!g_Background.surround || !renderer || !view) return;
  renderer->SetShader(kShaderColoredVertex);
  renderer->SetProjectionMatrix(view->GetViewTransform());
  renderer->SetDepth(depth);
  renderer->DrawTriangles(g_Background.surround, kSurroundTriangles, &kIdentity);
}

// The surround goes first and takes a second depth offset on top of the gradient's. Both buffers
// already hold world positions, hence the identity matrix.
void DrawBackgroundGradient(CameraView* view, f32 depth) {
  DrawBackgroundSurround(view, depth + kBackgroundGradientDepthOffset + kBackgroundSurroundDepthOffset);
  DrawQuad(g_Background.gradient, view, depth + kBackgroundGradientDepthOffset, kIdentity);
}

// ---- The pieces ----

namespace {
const char* const kMainName[] = {"kMainClip"};
}  // namespace

const PieceClipSet BackgroundPiece::kClipSet = {nullptr, 0, nullptr, 0, kMainName, std::size(kMainName)};

int BackgroundPiece::Load(PlatformRenderer* owner, const char* fileName) {
  return LoadPieceClips(*this, owner, fileName, kNoPieceClips);
}

void BackgroundPiece::SetMainFrame(u32 frame) { SetClipFrameByName("kMainClip", frame); }

// Draws the same animation once per layer, with one track showing each time. The count must not
// exceed the entries of factorX or of kBackgroundLayerFactorY. A tintedLayer equal to or above the
// count tints none.
void BackgroundPiece::DrawLayers(CameraView* view, f32 yOffset, f32 depth, u32 tint, const f32* factorX, u32 layers,
                                 u32 tintedLayer) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !view) return;
  f32 cx, cy;
  ViewCentre(view, &cx, &cy);
  Matrix layer;
  layer.SetScaling(kBackgroundPatternScale, kBackgroundPatternScale, 1);
  for (u32 i = 0; i < layers; ++i) {
    // Has to come before the draw, which would otherwise show the track chosen for the previous
    // layer.
    anim->ShowOnlyTrack(0, i32(i));
    // Row 3 of the matrix holds the position. A factor of 0.5 and a centre x of 40 put the layer
    // at 20.
    layer.m[3][0] = factorX[i] * cx;
    layer.m[3][1] = kBackgroundLayerFactorY[i] * cy + kBackgroundPatternLift + yOffset;
    anim->Draw(layer, *view->GetViewTransform(), false, depth + kBackgroundLayerDepthStep * f32(i),
               i == tintedLayer ? tint : kUntinted, kColourModeMultiply, 0, kPlacementWhole);
  }
  // The last layer stays isolated, as the next draw sets its own.
}

void BackgroundPiece::DrawWhole(CameraView* view, f32 scale, f32 x, f32 y, f32 depth) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || !view) return;
  Matrix world;
  world.SetScaling(scale, scale, 1);
  world.m[3][0] = x;
  world.m[3][1] = y;
  anim->Draw(world, *view->GetViewTransform(), false, depth, kUntinted, kColourModeMultiply, 0, kPlacementWhole);
}

// The tint goes to layer 1, the second one. The gradient does not depend on the animation, so it
// appears even when the layers cannot be drawn.
int BackgroundPatternPiece::Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) {
  DrawBackgroundGradient(view, depth);
  DrawLayers(view, yOffset, depth, tint, kBackgroundLayerFactorX, kBackgroundLayerCount, 1);
  return 0;
}

int BackgroundSpikeSkullPiece::Draw(CameraView* view, f32 yOffset, f32 depth, u32) {
  DrawBackgroundGradient(view, depth);
  // Passing the layer count as the tinted layer leaves all layers untinted.
  DrawLayers(view, yOffset, depth, kUntinted, kBackgroundSkullLayerFactorX, kBackgroundSkullLayerCount,
             kBackgroundSkullLayerCount);
  return 0;
}

int BackgroundPlainPiece::Draw(CameraView* view, f32 yOffset, f32 depth, u32) {
  DrawBackgroundGradient(view, depth);
  // ViewCentre reads the view without a test, so a missing view has to return here.
  if (!view) return 0;
  f32 cx, cy;
  ViewCentre(view, &cx, &cy);
  // The whole animation moves as one, with the factors of the pattern's first layer.
  DrawWhole(view, kBackgroundPatternScale, kBackgroundLayerFactorX[0] * cx,
            kBackgroundLayerFactorY[0] * cy + kBackgroundPatternLift + yOffset, depth);
  return 0;
}

int BackgroundNonePiece::Draw(CameraView* view, f32, f32 depth, u32) {
  DrawBackgroundGradient(view, depth);
  return 0;
}

// No gradient is drawn and the position ignores the view centre, so the wallpaper stays fixed in
// the world while the camera moves.
int BackgroundWallpaperPiece::Draw(CameraView* view, f32 yOffset, f32 depth, u32) {
  DrawWhole(view, 1.0f, 0, yOffset + kBackgroundWallpaperLift, depth);
  return 0;
}
