// The level background: a vertical colour gradient over the level's area and, for most backgrounds,
// a pattern animation drawn in parallax layers that follow the camera at their own rates. The level
// names a background id and one of 24 colour pairs; the background node turns the id into one of the
// piece classes below and draws it every frame with the pair's average colour as tint. The same
// gradient code fills a second quad, the overlay behind map previews.
#pragma once
#include "Core/Math.h"
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class PlatformRenderer;
class PlatformVertexBuffer;

// ---- Colours, ids and layer factors ----

// A gradient vertex: world position and a device colour 0xAARRGGBB.
struct BackgroundVertex {
  f32 x, y, z;
  u32 colour;
};
static_assert(sizeof(BackgroundVertex) == 16, "the coloured-vertex layout");

// Device colours 0xAARRGGBB of a pair's top and bottom edge.
struct BackgroundColourPair {
  u32 top, bottom;
};

constexpr u32 kBackgroundPairCount = 24;
constexpr u32 kBackgroundIdCount = 24;
constexpr u32 kBackgroundDarkId = 18;
constexpr u32 kBackgroundDarkColour = 0xFF000035;
constexpr u32 kBackgroundLayerCount = 5;
constexpr u32 kBackgroundSkullLayerCount = 4;
constexpr f32 kBackgroundHalfWidthPerColumn = 0.06f;
constexpr f32 kBackgroundHalfHeightPerRow = 0.05f;
constexpr f32 kBackgroundPatternScale = 1.5f;
constexpr f32 kBackgroundPatternLift = 1.8f;
constexpr f32 kBackgroundWallpaperLift = 1.45f;
constexpr f32 kBackgroundLayerDepthStep = -2000.0f;
constexpr f32 kBackgroundGradientDepthOffset = 5000.0f;
constexpr f32 kBackgroundSurroundDepthOffset = 2000.0f;  // the surround, behind the gradient

extern const BackgroundColourPair kBackgroundColourPairs[kBackgroundPairCount];
// How far each pattern layer follows the camera's centre: 1 moves with the camera (far away),
// 0 stays put in the level.
extern const f32 kBackgroundLayerFactorX[kBackgroundLayerCount];
extern const f32 kBackgroundLayerFactorY[kBackgroundLayerCount];
extern const f32 kBackgroundSkullLayerFactorX[kBackgroundSkullLayerCount];

// Ids 0 to 8, 17, 21 and 22; every other id is invalid (it still gets a gradient).
bool IsValidBackgroundId(u32 id);
// The pair a level's index names; an index past the table takes pair 0, so nothing reads beyond it.
const BackgroundColourPair& BackgroundPair(u32 pairIndex);
// The six gradient vertices (two triangles) of a quad of the given half extents around the origin:
// the top edge in the pair's top colour, the bottom edge in its bottom colour. dim halves red, green
// and blue and keeps alpha; forceDark puts the dark colour on both edges.
void BuildGradientQuad(f32 halfWidth, f32 halfHeight, u32 pairIndex, bool dim, bool forceDark, BackgroundVertex out[6]);
// What is drawn behind the gradient (three quads of six vertices), far past the level on every
// side: the top colour above the level, the gradient across its height (halfHeight, world units,
// about the level's middle), and below it the ground, the bottom colour darkened.
void BuildSurroundBands(f32 halfHeight, u32 pairIndex, bool dim, bool forceDark, BackgroundVertex out[18]);// The per-byte average of the pair's two colours with the bytes reversed: the renderer's colour
// layout (alpha in the low byte), ready to be a tint.
u32 BackgroundPairAverage(u32 pairIndex);

// ---- The two gradient quads ----

// At start-up: keeps the renderer and makes whichever of the gradient and overlay buffers does not
// exist yet (6 vertices of 16 bytes, filled with a white unit quad).
void CreateBackgroundBuffers(PlatformRenderer* renderer);
// Gives both buffers back to their renderer (at the end of a run, or a test that ends its renderer).
void ReleaseBackgroundBuffers();
// For a level being set up: logs an invalid id and goes on; fills the gradient quad for the level's
// size (in blocks) and colours, dark for id 18, and stores the pair's average colour.
void SetBackground(u32 id, u32 levelWidth, u32 levelHeight, u32 pairIndex, bool dim);
// The tint the background node passes to Draw (0xFFFFFFFF until a background is set).
u32 GetBackgroundAverageColour();
// Writes the six vertices into the buffer; nothing without a buffer, and a buffer that cannot be
// locked keeps what it held.
void FillGradientQuad(PlatformRenderer* renderer, PlatformVertexBuffer* buffer, f32 halfWidth, f32 halfHeight,
                      u32 pairIndex, bool dim, bool forceDark);
// The overlay quad behind a map preview (never dark).
void SetBackgroundOverlay(f32 halfWidth, f32 halfHeight, u32 pairIndex, bool dim);
void DrawBackgroundOverlay(CameraView* view, f32 depth, const Matrix& world);
// The level's gradient at depth + 5000, behind the pattern; nothing without its buffer.
void DrawBackgroundGradient(CameraView* view, f32 depth);
// The surround alone, at a depth: for the levels whose backdrop covers the level itself, and so
// draw no background, but not what a view shows past the level's edges.
void DrawBackgroundSurround(CameraView* view, f32 depth);

// ---- The background pieces ----

// A background asset's animation; each class draws it its own way. Loaded like a backdrop (the
// animation alone, no bound clips).
class BackgroundPiece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;

  virtual ~BackgroundPiece() = default;
  // Draws the background for the game view: view's rectangle gives the camera centre the layers
  // follow, yOffset shifts the pattern vertically (world units), depth is the first layer's depth
  // and tint colours the tinted layer. Returns 0.
  virtual int Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) = 0;
  // The animation alone; 0 ok, 1 failed.
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Sets "kMainClip" (looked up by name) to the frame.
  void SetMainFrame(u32 frame);

 protected:
  // The pattern's layers: track i of the root clip for each layer, at the layer's parallax offset.
  void DrawLayers(CameraView* view, f32 yOffset, f32 depth, u32 tint, const f32* factorX, u32 layers, u32 tintedLayer);
  // One draw of the whole animation with a scale and a translation.
  void DrawWhole(CameraView* view, f32 scale, f32 x, f32 y, f32 depth);
};

// Five pattern layers, the second one tinted.
class BackgroundPatternPiece : public BackgroundPiece {
 public:
  int Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) override;
};

class BackgroundCrossesPiece : public BackgroundPatternPiece {};
class BackgroundCurvesPiece : public BackgroundPatternPiece {};
class BackgroundStarsPiece : public BackgroundPatternPiece {};
class BackgroundCirclesPiece : public BackgroundPatternPiece {};
class BackgroundFruitsPiece : public BackgroundPatternPiece {};
class BackgroundFishDaisyPiece : public BackgroundPatternPiece {};
class BackgroundPlanetsPiece : public BackgroundPatternPiece {};
class BackgroundBonesIceCreamPiece : public BackgroundPatternPiece {};

// Four skull layers with their own horizontal rates, none tinted.
class BackgroundSpikeSkullPiece : public BackgroundPiece {
 public:
  int Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) override;
};

// The gradient and one layer of the whole animation.
class BackgroundPlainPiece : public BackgroundPiece {
 public:
  int Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) override;
};

// The gradient alone.
class BackgroundNonePiece : public BackgroundPiece {
 public:
  int Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) override;
};

// The wallpaper covers the level without a gradient, fixed in the level.
class BackgroundWallpaperPiece : public BackgroundPiece {
 public:
  int Draw(CameraView* view, f32 yOffset, f32 depth, u32 tint) override;
};
