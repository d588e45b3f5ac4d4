// The blueprint board the set-up menus are drawn on: the difficulty, story, co-op or versus, game mode, online play
// and host parameter pages, with the hands that move between them and point at the choices. The class binds its
// asset's named clips into class-wide clip ids (kClipSet, in binding order) when its template loads; Load returns 0,
// or 1 when the animation could not be loaded. Without a loaded animation every operation changes nothing and queries
// give the answers their comments state.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MenuBlueprintPiece : public BasePiece {
 public:
  static i32 kRightHandActionsClip, kLeftHandActionsClip, kDifficultyUpClip, kDifficultyDownClip, kHandBothUpClip,
      kHandBothDownClip, kSparklesClip, kNormalOnOffClip, kNormal2OnOffClip, kInsaneOnOffClip, kFireOnOffClip,
      kNotesClip, kBounceClip, kHandModeUpClip, kHandModeDownClip, kModePageClip, kLiveUpClip, kLiveDownClip,
      kHostParamUpClip, kHostParamDownClip, kHostParamsClip, kStoryUpClip, kStoryDownClip, kStoryPageClip,
      kModeSelectionClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // At scale 2 through the screen camera, depth -945000; 1 without animation.
  int Draw();

  // Left-hand transitions: each Start sets the left hand's frame, rewinds its transition clip and
  // plays it once; the Is...Done queries answer whether the transition is done (true without
  // animation).
  void StartDifficultyUp();
  void StartDifficultyDown();
  void StartHandBothUp();
  void StartHandBothDown();
  void StartHandModeUp();
  void StartHandModeDown();
  void StartLiveUp();
  void StartLiveDown();
  // Also shows the host-parameter page and bounces the right hand.
  void ShowHostParamUp(u32 page);
  void StartHostParamDown();
  void StartStoryUp();
  void StartStoryDown();
  // True as well while the left hand shows another transition than the difficulty's.
  bool IsDifficultyUpDone() const;
  bool IsDifficultyDownDone() const;
  bool IsHandBothUpDone() const;
  bool IsHandBothDownDone() const;
  bool IsHandModeUpDone() const;
  bool IsHandModeDownDone() const;
  bool IsLiveUpDone() const;
  bool IsLiveDownDone() const;
  bool IsHostParamUpDone() const;
  bool IsHostParamDownDone() const;
  bool IsStoryUpDone() const;
  bool IsStoryDownDone() const;

  // Difficulty page: the right hand on an entry, the left hand back at rest, and the sparkles.
  void ShowDifficultyUp();
  void ShowDifficultyDown();
  void ShowDifficultyDown2();
  void ShowNormalLights();
  void ShowInsaneLights();
  // The right hand bouncing on entries 2 to 5.
  void ShowBounceAt2();
  void ShowBounceAt3();
  void ShowBounceAt4();
  void ShowBounceAt5();
  void ShowStoryPage();
  void ShowStoryPage2();
  // Choice 0, 1 or 2 of a three-way page (another choice only bounces the hand).
  void ShowRightHand(u32 choice);
  // 0, 1 and 2 are the three-way page's frames; any other choice is a hand frame itself.
  void SetRightHandAction(u32 choice);
  void SetRightHandActionsFrame(bool on);
  // Page 0 shows the mode page without a third row; page 1 with it.
  void SetModePageFrame(u32 page);
  // Moves the hand onto the mode (game type); unknown modes point at frame 10.
  void SetModeSelection(i32 mode);
  // The mode a hand frame points at; 0 for a frame that points at none.
  static u32 MapHandToMode(i32 frame);
  // One move of the hand on the mode grid: down, right, up, left. Each returns the mode the hand
  // points at afterwards; 6 (frame 10) without animation.
  u32 SelectMode1();
  u32 SelectMode2();
  u32 SelectMode3();
  u32 SelectMode4();

  // 1 selects the mode page with a third row of modes.
  u32 m_ModePage = 0;

 private:
  void StartLeftHand(u32 frame, i32 transition);
  bool IsTransitionDone(i32 transition) const;
  void ShowDifficulty(u32 right, u32 sparkles);
  void SetLights(u32 normal, u32 normal2, u32 insane, u32 fire, u32 notes);
  void BounceRightHand(u32 frame);
  // Moves the hand from its frame to the frame the move gives (the same frame: no move).
  u32 MoveHand(u32 (*move)(u32 from, u32 modePage));
};
