// Tutorials: the tutorial signs and the little tutorial character that shows a mode's rules. Each class binds its
// asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0,
// or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries
// give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class TutorialSignPiece : public BasePiece {
 public:
  static i32 kMainClip, kThrowLoopClip, kBoatLoopClip, kHelpLoopClip, kRockThrowLoopClip, kHorseLoopClip,
      kSlideLoopClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Shows the sign; signs 0, 7, 8, 9, 10 and 11 also set their loop clip to time / 2.
  void SetSign(u32 sign, u32 time);
  // The frames of the loop clips; 0 without animation.
  u32 GetThrowLoopFrame() const;
  u32 GetBoatLoopFrame() const;
  u32 GetHelpLoopFrame() const;
  u32 GetRockThrowLoopFrame() const;
  u32 GetHorseLoopFrame() const;
  u32 GetSlideLoopFrame() const;

  // The loop clip of a sign, -1 for none.
  static i32 LoopClip(u32 sign);
};

class MiniTutorialGuyPiece : public BasePiece {
 public:
  static i32 kQuickRulesClip, kColorRulesClip, kKingRulesClip, kGoldRulesClip, kSoulRulesClip, kClassRulesClip,
      kHorseRulesClip, kBallRulesClip, kMuckleRulesClip, kChallengeDropClip, kGemStrawberryClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Shows the mode on the quick-rules clip; modes 0 to 8 also play their rules clip from the start.
  void ShowRules(u32 mode);
  void SetGemStrawberryFrame(bool strawberry);

  // The rules clip of a mode, -1 for none.
  static i32 RulesClip(u32 mode);
};
