// The level backgrounds: a pattern animation drawn in parallax layers behind a level (one class per
// pattern). They bind no clips; the background node sets their main frame by name.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraNode;
class PlatformRenderer;

class BackgroundPiece : public BasePiece {
 public:
  static const PieceClipSet kClipSet;

  virtual ~BackgroundPiece() = default;
  // Draws the background for the view; the base draws nothing, each pattern class its own layers.
  virtual int Draw(CameraNode* view, f32 yOffset, f32 depth, u32 tint);
  // The animation alone, loaded like a backdrop's; 0 ok, 1 failed.
  int Load(PlatformRenderer* owner, const char* fileName);
};

class BackgroundCrossesPiece : public BackgroundPiece {};
class BackgroundCurvesPiece : public BackgroundPiece {};
class BackgroundStarsPiece : public BackgroundPiece {};
class BackgroundCirclesPiece : public BackgroundPiece {};
class BackgroundFruitsPiece : public BackgroundPiece {};
class BackgroundFishDaisyPiece : public BackgroundPiece {};
class BackgroundPlanetsPiece : public BackgroundPiece {};
class BackgroundBonesIceCreamPiece : public BackgroundPiece {};
class BackgroundSpikeSkullPiece : public BackgroundPiece {};
class BackgroundPlainPiece : public BackgroundPiece {};
class BackgroundNonePiece : public BackgroundPiece {};
class BackgroundWallpaperPiece : public BackgroundPiece {};
