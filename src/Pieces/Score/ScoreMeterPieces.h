// The end-of-level screen's meters: the cat's meter (ScoreMeterPiece), the best player's ribbon (ScoreMeterMVPPiece),
// the players' gem columns (ScorePlayerInfoPiece) and the failed-scene banner (ScoreSceneFailedPiece). Each class
// binds its asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load
// returns 0, or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing;
// the "done" queries then answer true and the frame queries 0 unless their comment says otherwise.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class ScoreMeterPiece : public BasePiece {
 public:
  static i32 kSideClip, kCatActionsClip, kCatDrawLoop, kRiseBarClip, kCatDrawClip, kCatHandTowardsClip,
      kCatHandAwayClip, kCircleClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void ShowCatActions(u32 side);
  void StartCatDraw();
  void ShowCatDraw(u32 frame);
  void StartCatHandTowards();
  void StartCatHandAway();
  void PlayCircle();
  bool IsCatHandTowardsDone() const;
  bool IsCatHandAwayDone() const;
  bool IsCircleDone() const;
};

class ScoreMeterMVPPiece : public BasePiece {
 public:
  static i32 kRibbonAppearClip, kRibbonClip, kPlusTwoClip, kMainClip, kGemStrawberryClip, kPlusTwoStrawberriesClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void Reset(u32 ribbon, bool strawberries);
  void Show();
  bool IsRibbonAppearDone() const;
  void SetMainFrame(u32 frame);
};

class ScorePlayerInfoPiece : public BasePiece {
 public:
  static i32 kGem1Clip, kGem2Clip, kGem3Clip, kGem4Clip, kGem5Clip, kColumnClip, kGemFlashClip, kGemFlash2Clip,
      kGemFlash3Clip, kGemFlash4Clip, kGemFlash5Clip, kGemStrawb1Clip, kGemStrawb2Clip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // Gems below first show 2 (won before), gems first..first+count-1 show 1, the rest 0.
  void SetGems(u32 column, u32 first, u32 count, bool strawberries);
  void SetColumn(u32 column, bool strawberries);
  // Gem 0..4 lit and flashing.
  void FlashGem(u32 gem);
};

class ScoreSceneFailedPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  void PlayMain();
  bool IsMainDone() const;
};
