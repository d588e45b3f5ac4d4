// The foregrounds drawn in front of a level: ForegroundPiece and one class per foreground record
// (pillars, a crowd, curtains, grass, the places' own ...). A foreground is an asset whose root
// clip holds one layer per track. Each layer is shifted against the camera by its own fraction of
// the camera's centre, so the layers slide past each other as the camera moves (parallax), and
// drawn at its own depth. Binds no clips; loads with BasePiece::Load.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"

class CameraView;

class ForegroundPiece : public BasePiece {
 public:
  // Per layer the x and y fractions of the camera's centre it moves by (0 or against the camera).
  static const f32 LayerFactors4[4][2];
  static const f32 LayerFactors6[6][2];
  // The depth of layer i is depth + i x kLayerDepthStep.
  static constexpr f32 kLayerDepthStep = -2000.0f;

  // Draw tracks 0 to 3 (or 0 to 5) of the root clip as parallax layers, with the foreground's
  // origin at (x, y) in world units and layer 0 at depth. Nothing without animation or view; 0.
  // The animation is left showing only the last layer's track.
  int DrawLayers4(CameraView* view, f32 x, f32 y, f32 depth);
  int DrawLayers6(CameraView* view, f32 x, f32 y, f32 depth);

 private:
  int DrawLayers(CameraView* view, f32 x, f32 y, f32 depth, const f32 (*factors)[2], u32 layers);
};

// The foregrounds of the places and scenery; each is a ForegroundPiece under its record's name.
class ForegroundMainEntryPiece : public ForegroundPiece {};
class ForegroundLobbyPiece : public ForegroundPiece {};
class ForegroundBossPiece : public ForegroundPiece {};
class ForegroundOutsidePiece : public ForegroundPiece {};
class ForegroundPillarPiece : public ForegroundPiece {};
class ForegroundHub4Piece : public ForegroundPiece {};
class ForegroundHub2Piece : public ForegroundPiece {};
class ForegroundHub3Piece : public ForegroundPiece {};
class ForegroundBossHallPiece : public ForegroundPiece {};
class ForegroundGrassPiece : public ForegroundPiece {};
class ForegroundHub1Piece : public ForegroundPiece {};
class ForegroundStorePiece : public ForegroundPiece {};
class ForegroundBreezewayPiece : public ForegroundPiece {};
class ForegroundTopCurtainPiece : public ForegroundPiece {};
class ForegroundCrowdPiece : public ForegroundPiece {};
class ForegroundCellPiece : public ForegroundPiece {};
class ForegroundStagePiece : public ForegroundPiece {};
class ForegroundHub5Piece : public ForegroundPiece {};
