// The two short scripted animations shown by the game and the score screens: the fake count-down
// before a level and the first boss's completion. Each keeps its main clip id in the instance and
// sets its language clip when it loads and when it restarts.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class CameraView;
class PlatformRenderer;

class CinematicsPiece : public BasePiece {
 public:
  virtual ~CinematicsPiece() = default;
  // Draws the animation through the class's fixed placement and the view's transform; 1 without
  // an animation.
  virtual int Draw(CameraView* view, f32 depth);
  // Every clip back to frame 0, then the language clip to the current language.
  virtual void Restart();
  // The main clip is done; true without animation.
  bool IsFinished() const;

  i32 m_MainClip = -1;

 protected:
  // The pattern load with the main clip bound into the instance.
  [[nodiscard]] int LoadCinematic(PlatformRenderer* owner, const char* fileName, const PieceClipSet& clips);
  virtual const char* LanguageClip() const = 0;
  virtual const Matrix& Placement() const = 0;
};

class CinematicIntroCountPiece : public CinematicsPiece {
 public:
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

 protected:
  const char* LanguageClip() const override { return "kLangSyncClip"; }
  const Matrix& Placement() const override;
};

class CinematicBoss1Piece : public CinematicsPiece {
 public:
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

 protected:
  const char* LanguageClip() const override { return "kLangCompleteClip"; }
  const Matrix& Placement() const override;
};
