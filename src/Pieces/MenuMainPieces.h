// Menu pieces of the main menu and of the blueprint the set-up menus are drawn on.
// Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class MainMenuPiece : public BasePiece {
 public:
  static i32 kMainClip, kHandBounce, kMainMenuClip, kPauseMenu2Clip, kPauseMenu1Clip, kOnlineMenuClip, kOnlineMenuClip2;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuBlueprintPiece : public BasePiece {
 public:
  static i32 kRightHandActionsClip, kLeftHandActionsClip, kDifficultyUpClip, kDifficultyDownClip, kHandBothUpClip,
      kHandBothDownClip, kSparklesClip, kNormalOnOffClip, kNormal2OnOffClip, kInsaneOnOffClip, kFireOnOffClip,
      kNotesClip, kBounceClip, kHandModeUpClip, kHandModeDownClip, kModePageClip, kLiveUpClip, kLiveDownClip,
      kHostParamUpClip, kHostParamDownClip, kHostParamsClip, kStoryUpClip, kStoryDownClip, kStoryPageClip,
      kModeSelectionClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);

  // 1 selects the mode page with a third row of modes.
  u32 m_ModePage = 0;
};

class MenuBkgrdPiece : public BasePiece {
 public:
  static i32 kPaperOpenClip, kPaperCloseClip, kMainClip, kPaperStatesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuCampaignArenaPiece : public BasePiece {
 public:
  static i32 kMainClip, kSlideInClip, kLeftSelectClip, kRightSelectClip, kSlideOutClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuMultiPiece : public BasePiece {
 public:
  static i32 kMainClip, kContinueClip, kHandBounce, kMenuMultiClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
