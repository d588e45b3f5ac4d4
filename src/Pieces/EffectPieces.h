// Effect and creature pieces: acid bubbles, the duckling, the catapult, pickups, banners, the jail-cell TV wall and
// small menu panels. Each class binds its asset's named clips into class-wide clip ids (kClipSet, in binding order)
// when its template loads; Load returns 0, or 1 when the animation could not be loaded.
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

class AcidBubbleFXPiece : public BasePiece {
 public:
  static i32 kSplashClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class AcidBubblePiece : public BasePiece {
 public:
  static i32 kPopClip, kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class AIDucklingPiece : public BasePiece {
 public:
  static i32 kOrientClip, kIdleEggClip, kEggBreakClip, kDuckExplodeClip, kEggLeftClip, kEggRightClip, kJawClip,
      kFartClip, kFootDownClip, kFootUpClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class CatapultPiece : public BasePiece {
 public:
  static i32 kMainClip, kStatesClip, kActivatedClip, kLaunchClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DaisyWheelPiece : public BasePiece {
 public:
  static i32 kMainClip, kSelectionClip, kDescButtonClip, kFileNameButtonClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DuckFeatherPiece : public BasePiece {
 public:
  static i32 kDuckFeatherClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class DuckStopPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class EditorPromptPiece : public BasePiece {
 public:
  static i32 kMainClip, kPromptAnimClip, kLTBumpClip, kRTBumpClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GiftShopPopupPiece : public BasePiece {
 public:
  static i32 kMainClip, kTutorialOnClip, kTutorialOffClip, kStatesClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class GoldenHatFightPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class JailCellTVPiece : public BasePiece {
 public:
  static i32 kP1A1, kP1A2, kP1A3, kP1A4, kP1A5, kP1A6, kP1A7, kP1A8, kP1A9, kP1A10, kP1A11, kP1A12, kP1A13, kP1A14,
      kP1A15, kP1A16, kP1A17, kP1A18, kP1A19, kP1A20, kP1A21, kP1A22, kP1A23, kP1A24, kP1A25, kP1A26, kP1A27, kP1A28,
      kP1A29, kP1A30, kP2A1, kP2A2, kP2A3, kP2A4, kP2A5, kP2A6, kP2A7, kP2A8, kP2A9, kP2A10, kP2A11, kP2A12, kP2A13,
      kP2A14, kP2A15, kP2A16, kP2A17, kP2A18, kP2A19, kP2A20, kP2A21, kP2A22, kP2A23, kP2A24, kP2A25, kP2A26, kP2A27,
      kP2A28, kP2A29, kP2A30, kP1W1, kP1W2, kP1W3, kP1W4, kP1W5, kP1W6, kP1W7, kP1W8, kP1W9, kP1W10, kP1W11, kP1W12,
      kP1W13, kP2W1, kP2W2, kP2W3, kP2W4, kP2W5, kP2W6, kP2W7, kP2W8, kP2W9, kP2W10, kP2W11, kP2W12, kP2W13;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuCinemaPiece : public BasePiece {
 public:
  static i32 kMainClip, kUnlockClip, kUnlock1Clip, kUnlock2Clip, kUnlock3Clip, kUnlock4Clip, kUnlock5Clip, kUnlock6Clip,
      kUnlock7Clip, kUnlock8Clip, kUnlock9Clip, kUnlock10Clip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class MenuUnlockPiece : public BasePiece {
 public:
  static i32 kMainClip, kUnlockNoticeClip, kMessageClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PickupHatPiece : public BasePiece {
 public:
  static i32 kMainClip, kHatTouchedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PickupKeyPiece : public BasePiece {
 public:
  static i32 kMainClip, kKeyTouchedClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PlayersInChallengePiece : public BasePiece {
 public:
  static i32 kPlayerNumberClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};

class PreviewImageBkgrdPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  int Load(PlatformRenderer* owner, const char* fileName);
};
