#include "Pieces/PiecesStoZ.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// SelectDoorPiece
i32 SelectDoorPiece::kDoorStagesClip = -1;
i32 SelectDoorPiece::kDoorOpenClip = -1;
i32 SelectDoorPiece::kDoorCloseClip = -1;
namespace {
const ClipSlot kSelectDoorPieceBound[] = {
    {"kDoorStagesClip", &SelectDoorPiece::kDoorStagesClip},
    {"kDoorOpenClip", &SelectDoorPiece::kDoorOpenClip},
    {"kDoorCloseClip", &SelectDoorPiece::kDoorCloseClip},
};
}  // namespace
const PieceClipSet SelectDoorPiece::kClipSet = {
    kSelectDoorPieceBound, std::size(kSelectDoorPieceBound), nullptr, 0, nullptr, 0};

int SelectDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kDoorStagesClip, 1);
  return 0;
}

// SelectHeadPiece
i32 SelectHeadPiece::kHeadShapeChoiceClip = -1;
namespace {
const ClipSlot kSelectHeadPieceBound[] = {
    {"kHeadShapeChoiceClip", &SelectHeadPiece::kHeadShapeChoiceClip},
};
}  // namespace
const PieceClipSet SelectHeadPiece::kClipSet = {
    kSelectHeadPieceBound, std::size(kSelectHeadPieceBound), nullptr, 0, nullptr, 0};

int SelectHeadPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SelectSliderPiece
i32 SelectSliderPiece::kPositionClip = -1;
i32 SelectSliderPiece::kUp1Clip = -1;
i32 SelectSliderPiece::kUp2Clip = -1;
i32 SelectSliderPiece::kUp3Clip = -1;
i32 SelectSliderPiece::kDown1Clip = -1;
i32 SelectSliderPiece::kDown2Clip = -1;
i32 SelectSliderPiece::kDown3Clip = -1;
i32 SelectSliderPiece::kRightLightClip = -1;
i32 SelectSliderPiece::kLeftLightClip = -1;
namespace {
const ClipSlot kSelectSliderPieceBound[] = {
    {"kPositionClip", &SelectSliderPiece::kPositionClip},
    {"kUp1Clip", &SelectSliderPiece::kUp1Clip},
    {"kUp2Clip", &SelectSliderPiece::kUp2Clip},
    {"kUp3Clip", &SelectSliderPiece::kUp3Clip},
    {"kDown1Clip", &SelectSliderPiece::kDown1Clip},
    {"kDown2Clip", &SelectSliderPiece::kDown2Clip},
    {"kDown3Clip", &SelectSliderPiece::kDown3Clip},
    {"kRightLightClip", &SelectSliderPiece::kRightLightClip},
    {"kLeftLightClip", &SelectSliderPiece::kLeftLightClip},
};
}  // namespace
const PieceClipSet SelectSliderPiece::kClipSet = {
    kSelectSliderPieceBound, std::size(kSelectSliderPieceBound), nullptr, 0, nullptr, 0};

int SelectSliderPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kPositionClip, 5);
  SetClipToLastFrame(anim, kUp3Clip);
  return 0;
}

// ShrapnelFXPiece
i32 ShrapnelFXPiece::kMainClip = -1;
namespace {
const ClipSlot kShrapnelFXPieceBound[] = {
    {"kMainClip", &ShrapnelFXPiece::kMainClip},
};
}  // namespace
const PieceClipSet ShrapnelFXPiece::kClipSet = {
    kShrapnelFXPieceBound, std::size(kShrapnelFXPieceBound), nullptr, 0, nullptr, 0};

int ShrapnelFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ShufflePiece
i32 ShufflePiece::kMainClip = -1;
i32 ShufflePiece::kWoodSettle = -1;
i32 ShufflePiece::kFromLeft = -1;
i32 ShufflePiece::kFromRight = -1;
namespace {
const ClipSlot kShufflePieceBound[] = {
    {"kMainClip", &ShufflePiece::kMainClip},
    {"kWoodSettle", &ShufflePiece::kWoodSettle},
    {"kFromLeft", &ShufflePiece::kFromLeft},
    {"kFromRight", &ShufflePiece::kFromRight},
};
}  // namespace
const PieceClipSet ShufflePiece::kClipSet = {kShufflePieceBound, std::size(kShufflePieceBound), nullptr, 0, nullptr, 0};

int ShufflePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SideFloaterPiece
i32 SideFloaterPiece::kMainClip = -1;
namespace {
const ClipSlot kSideFloaterPieceBound[] = {
    {"kMainClip", &SideFloaterPiece::kMainClip},
};
}  // namespace
const PieceClipSet SideFloaterPiece::kClipSet = {
    kSideFloaterPieceBound, std::size(kSideFloaterPieceBound), nullptr, 0, nullptr, 0};

int SideFloaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SignInMenuPiece
i32 SignInMenuPiece::kMainClip = -1;
i32 SignInMenuPiece::kHandBounce = -1;
i32 SignInMenuPiece::kSignInClip = -1;
i32 SignInMenuPiece::kSignIn2Clip = -1;
namespace {
const ClipSlot kSignInMenuPieceBound[] = {
    {"kMainClip", &SignInMenuPiece::kMainClip},
    {"kHandBounce", &SignInMenuPiece::kHandBounce},
    {"kSignInClip", &SignInMenuPiece::kSignInClip},
    {"kSignIn2Clip", &SignInMenuPiece::kSignIn2Clip},
};
}  // namespace
const PieceClipSet SignInMenuPiece::kClipSet = {
    kSignInMenuPieceBound, std::size(kSignInMenuPieceBound), nullptr, 0, nullptr, 0};

int SignInMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SmackFXPiece
i32 SmackFXPiece::kArrayClip = -1;
namespace {
const ClipSlot kSmackFXPieceBound[] = {
    {"kArrayClip", &SmackFXPiece::kArrayClip},
};
}  // namespace
const PieceClipSet SmackFXPiece::kClipSet = {kSmackFXPieceBound, std::size(kSmackFXPieceBound), nullptr, 0, nullptr, 0};

int SmackFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SoulSparklePiece
i32 SoulSparklePiece::kCloudRiseClip = -1;
namespace {
const ClipSlot kSoulSparklePieceBound[] = {
    {"kCloudRiseClip", &SoulSparklePiece::kCloudRiseClip},
};
}  // namespace
const PieceClipSet SoulSparklePiece::kClipSet = {
    kSoulSparklePieceBound, std::size(kSoulSparklePieceBound), nullptr, 0, nullptr, 0};

int SoulSparklePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SparklePiece
i32 SparklePiece::kMainClip = -1;
i32 SparklePiece::kSparkleClip = -1;
i32 SparklePiece::kAllGemsClip = -1;
namespace {
const ClipSlot kSparklePieceBound[] = {
    {"kMainClip", &SparklePiece::kMainClip},
    {"kSparkleClip", &SparklePiece::kSparkleClip},
    {"kAllGemsClip", &SparklePiece::kAllGemsClip},
};
}  // namespace
const PieceClipSet SparklePiece::kClipSet = {kSparklePieceBound, std::size(kSparklePieceBound), nullptr, 0, nullptr, 0};

int SparklePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// SpikePiece
i32 SpikePiece::kMainClip = -1;
i32 SpikePiece::kSlasherClip = -1;
namespace {
const ClipSlot kSpikePieceBound[] = {
    {"kMainClip", &SpikePiece::kMainClip},
    {"kSlasherClip", &SpikePiece::kSlasherClip},
};
}  // namespace
const PieceClipSet SpikePiece::kClipSet = {kSpikePieceBound, std::size(kSpikePieceBound), nullptr, 0, nullptr, 0};

int SpikePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// StoreDoorGuardPiece
i32 StoreDoorGuardPiece::kMainClip = -1;
i32 StoreDoorGuardPiece::kGuardLoopClip = -1;
i32 StoreDoorGuardPiece::kSpeechAppearClip = -1;
i32 StoreDoorGuardPiece::kSpeechDisappearClip = -1;
namespace {
const ClipSlot kStoreDoorGuardPieceBound[] = {
    {"kMainClip", &StoreDoorGuardPiece::kMainClip},
    {"kGuardLoopClip", &StoreDoorGuardPiece::kGuardLoopClip},
    {"kSpeechAppearClip", &StoreDoorGuardPiece::kSpeechAppearClip},
    {"kSpeechDisappearClip", &StoreDoorGuardPiece::kSpeechDisappearClip},
};
}  // namespace
const PieceClipSet StoreDoorGuardPiece::kClipSet = {
    kStoreDoorGuardPieceBound, std::size(kStoreDoorGuardPieceBound), nullptr, 0, nullptr, 0};

int StoreDoorGuardPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// StoreDoorPiece
namespace {
const char* const kStoreDoorPieceNamed[] = {"kMainClip"};
}  // namespace
const PieceClipSet StoreDoorPiece::kClipSet = {
    nullptr, 0, nullptr, 0, kStoreDoorPieceNamed, std::size(kStoreDoorPieceNamed)};

int StoreDoorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(anim->FindClip("kMainClip"), 1);
  return 0;
}

// TarPiece
i32 TarPiece::kTarBlockClip = -1;
namespace {
const ClipSlot kTarPieceBound[] = {
    {"kTarBlockClip", &TarPiece::kTarBlockClip},
};
}  // namespace
const PieceClipSet TarPiece::kClipSet = {kTarPieceBound, std::size(kTarPieceBound), nullptr, 0, nullptr, 0};

int TarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TarTrailPiece
i32 TarTrailPiece::kSplashClip = -1;
namespace {
const ClipSlot kTarTrailPieceBound[] = {
    {"kSplashClip", &TarTrailPiece::kSplashClip},
};
}  // namespace
const PieceClipSet TarTrailPiece::kClipSet = {
    kTarTrailPieceBound, std::size(kTarTrailPieceBound), nullptr, 0, nullptr, 0};

int TarTrailPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TeamStartPiece
i32 TeamStartPiece::kTeamClip = -1;
namespace {
const ClipSlot kTeamStartPieceBound[] = {
    {"kTeamClip", &TeamStartPiece::kTeamClip},
};
}  // namespace
const PieceClipSet TeamStartPiece::kClipSet = {
    kTeamStartPieceBound, std::size(kTeamStartPieceBound), nullptr, 0, nullptr, 0};

int TeamStartPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TeleportFXPiece
i32 TeleportFXPiece::kMainClip = -1;
i32 TeleportFXPiece::kTeleportClip = -1;
namespace {
const ClipSlot kTeleportFXPieceBound[] = {
    {"kMainClip", &TeleportFXPiece::kMainClip},
    {"kTeleportClip", &TeleportFXPiece::kTeleportClip},
};
}  // namespace
const PieceClipSet TeleportFXPiece::kClipSet = {
    kTeleportFXPieceBound, std::size(kTeleportFXPieceBound), nullptr, 0, nullptr, 0};

int TeleportFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TeleportPiece
i32 TeleportPiece::kMainClip = -1;
namespace {
const ClipSlot kTeleportPieceBound[] = {
    {"kMainClip", &TeleportPiece::kMainClip},
};
}  // namespace
const PieceClipSet TeleportPiece::kClipSet = {
    kTeleportPieceBound, std::size(kTeleportPieceBound), nullptr, 0, nullptr, 0};

int TeleportPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ThankYouPiece
i32 ThankYouPiece::kMainClip = -1;
i32 ThankYouPiece::kSelectItemClip = -1;
i32 ThankYouPiece::kThumbsUpClip = -1;
i32 ThankYouPiece::kRatingClip = -1;
i32 ThankYouPiece::kHandStarClip = -1;
namespace {
const ClipSlot kThankYouPieceBound[] = {
    {"kMainClip", &ThankYouPiece::kMainClip},         {"kSelectItemClip", &ThankYouPiece::kSelectItemClip},
    {"kThumbsUpClip", &ThankYouPiece::kThumbsUpClip}, {"kRatingClip", &ThankYouPiece::kRatingClip},
    {"kHandStarClip", &ThankYouPiece::kHandStarClip},
};
}  // namespace
const PieceClipSet ThankYouPiece::kClipSet = {
    kThankYouPieceBound, std::size(kThankYouPieceBound), nullptr, 0, nullptr, 0};

int ThankYouPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ToasterPiece
i32 ToasterPiece::kPopClip = -1;
i32 ToasterPiece::kMainClip = -1;
namespace {
const ClipSlot kToasterPieceBound[] = {
    {"kPopClip", &ToasterPiece::kPopClip},
    {"kMainClip", &ToasterPiece::kMainClip},
};
}  // namespace
const PieceClipSet ToasterPiece::kClipSet = {kToasterPieceBound, std::size(kToasterPieceBound), nullptr, 0, nullptr, 0};

int ToasterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TradingPostPiece
i32 TradingPostPiece::kTradeConfirmClip = -1;
namespace {
const ClipSlot kTradingPostPieceBound[] = {
    {"kTradeConfirmClip", &TradingPostPiece::kTradeConfirmClip},
};
}  // namespace
const PieceClipSet TradingPostPiece::kClipSet = {
    kTradingPostPieceBound, std::size(kTradingPostPieceBound), nullptr, 0, nullptr, 0};

int TradingPostPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TradingPost2Piece
namespace {
const char* const kTradingPost2PieceLang[] = {"kLangTradingClip"};
}  // namespace
const PieceClipSet TradingPost2Piece::kClipSet = {nullptr, 0, kTradingPost2PieceLang, std::size(kTradingPost2PieceLang),
                                                  nullptr, 0};

int TradingPost2Piece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TradingPostTVPiece
i32 TradingPostTVPiece::kLeftArrowClip = -1;
i32 TradingPostTVPiece::kReadyUpClip = -1;
i32 TradingPostTVPiece::kYellowBlinkClip = -1;
i32 TradingPostTVPiece::kTrans1Clip = -1;
i32 TradingPostTVPiece::kTrans2Clip = -1;
i32 TradingPostTVPiece::kRightArrowClip = -1;
namespace {
const ClipSlot kTradingPostTVPieceBound[] = {
    {"kLeftArrowClip", &TradingPostTVPiece::kLeftArrowClip},
    {"kReadyUpClip", &TradingPostTVPiece::kReadyUpClip},
    {"kYellowBlinkClip", &TradingPostTVPiece::kYellowBlinkClip},
    {"kTrans1Clip", &TradingPostTVPiece::kTrans1Clip},
    {"kTrans2Clip", &TradingPostTVPiece::kTrans2Clip},
    {"kRightArrowClip", &TradingPostTVPiece::kRightArrowClip},
};
const char* const kTradingPostTVPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace
const PieceClipSet TradingPostTVPiece::kClipSet = {
    kTradingPostTVPieceBound, std::size(kTradingPostTVPieceBound), nullptr, 0,
    kTradingPostTVPieceNamed, std::size(kTradingPostTVPieceNamed)};

int TradingPostTVPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TradingPostQMPiece
i32 TradingPostQMPiece::kHeadFrameClip = -1;
namespace {
const ClipSlot kTradingPostQMPieceBound[] = {
    {"kHeadFrameClip", &TradingPostQMPiece::kHeadFrameClip},
};
}  // namespace
const PieceClipSet TradingPostQMPiece::kClipSet = {
    kTradingPostQMPieceBound, std::size(kTradingPostQMPieceBound), nullptr, 0, nullptr, 0};

int TradingPostQMPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TriggerBlockFXPiece
i32 TriggerBlockFXPiece::kMainClip = -1;
i32 TriggerBlockFXPiece::kReappearClip = -1;
i32 TriggerBlockFXPiece::kWipeClip = -1;
namespace {
const ClipSlot kTriggerBlockFXPieceBound[] = {
    {"kMainClip", &TriggerBlockFXPiece::kMainClip},
    {"kReappearClip", &TriggerBlockFXPiece::kReappearClip},
    {"kWipeClip", &TriggerBlockFXPiece::kWipeClip},
};
}  // namespace
const PieceClipSet TriggerBlockFXPiece::kClipSet = {
    kTriggerBlockFXPieceBound, std::size(kTriggerBlockFXPieceBound), nullptr, 0, nullptr, 0};

int TriggerBlockFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// GhostBlockFXPiece
i32 GhostBlockFXPiece::kOnceThereClip = -1;
namespace {
const ClipSlot kGhostBlockFXPieceBound[] = {
    {"kOnceThereClip", &GhostBlockFXPiece::kOnceThereClip},
};
}  // namespace
const PieceClipSet GhostBlockFXPiece::kClipSet = {
    kGhostBlockFXPieceBound, std::size(kGhostBlockFXPieceBound), nullptr, 0, nullptr, 0};

int GhostBlockFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TurretPiece
i32 TurretPiece::kMainClip = -1;
namespace {
const ClipSlot kTurretPieceBound[] = {
    {"kMainClip", &TurretPiece::kMainClip},
};
}  // namespace
const PieceClipSet TurretPiece::kClipSet = {kTurretPieceBound, std::size(kTurretPieceBound), nullptr, 0, nullptr, 0};

int TurretPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MiniTutorialGuyPiece
i32 MiniTutorialGuyPiece::kQuickRulesClip = -1;
i32 MiniTutorialGuyPiece::kColorRulesClip = -1;
i32 MiniTutorialGuyPiece::kKingRulesClip = -1;
i32 MiniTutorialGuyPiece::kGoldRulesClip = -1;
i32 MiniTutorialGuyPiece::kSoulRulesClip = -1;
i32 MiniTutorialGuyPiece::kClassRulesClip = -1;
i32 MiniTutorialGuyPiece::kHorseRulesClip = -1;
i32 MiniTutorialGuyPiece::kBallRulesClip = -1;
i32 MiniTutorialGuyPiece::kMuckleRulesClip = -1;
i32 MiniTutorialGuyPiece::kChallengeDropClip = -1;
i32 MiniTutorialGuyPiece::kGemStrawberryClip = -1;
namespace {
const ClipSlot kMiniTutorialGuyPieceBound[] = {
    {"kQuickRulesClip", &MiniTutorialGuyPiece::kQuickRulesClip},
    {"kColorRulesClip", &MiniTutorialGuyPiece::kColorRulesClip},
    {"kKingRulesClip", &MiniTutorialGuyPiece::kKingRulesClip},
    {"kGoldRulesClip", &MiniTutorialGuyPiece::kGoldRulesClip},
    {"kSoulRulesClip", &MiniTutorialGuyPiece::kSoulRulesClip},
    {"kClassRulesClip", &MiniTutorialGuyPiece::kClassRulesClip},
    {"kHorseRulesClip", &MiniTutorialGuyPiece::kHorseRulesClip},
    {"kBallRulesClip", &MiniTutorialGuyPiece::kBallRulesClip},
    {"kMuckleRulesClip", &MiniTutorialGuyPiece::kMuckleRulesClip},
    {"kChallengeDropClip", &MiniTutorialGuyPiece::kChallengeDropClip},
    {"kGemStrawberryClip", &MiniTutorialGuyPiece::kGemStrawberryClip},
};
}  // namespace
const PieceClipSet MiniTutorialGuyPiece::kClipSet = {
    kMiniTutorialGuyPieceBound, std::size(kMiniTutorialGuyPieceBound), nullptr, 0, nullptr, 0};

int MiniTutorialGuyPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TutorialSignPiece
i32 TutorialSignPiece::kMainClip = -1;
i32 TutorialSignPiece::kThrowLoopClip = -1;
i32 TutorialSignPiece::kBoatLoopClip = -1;
i32 TutorialSignPiece::kHelpLoopClip = -1;
i32 TutorialSignPiece::kRockThrowLoopClip = -1;
i32 TutorialSignPiece::kHorseLoopClip = -1;
i32 TutorialSignPiece::kSlideLoopClip = -1;
namespace {
const ClipSlot kTutorialSignPieceBound[] = {
    {"kMainClip", &TutorialSignPiece::kMainClip},
    {"kThrowLoopClip", &TutorialSignPiece::kThrowLoopClip},
    {"kBoatLoopClip", &TutorialSignPiece::kBoatLoopClip},
    {"kHelpLoopClip", &TutorialSignPiece::kHelpLoopClip},
    {"kRockThrowLoopClip", &TutorialSignPiece::kRockThrowLoopClip},
    {"kHorseLoopClip", &TutorialSignPiece::kHorseLoopClip},
    {"kSlideLoopClip", &TutorialSignPiece::kSlideLoopClip},
};
const char* const kTutorialSignPieceNamed[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip"};
}  // namespace
const PieceClipSet TutorialSignPiece::kClipSet = {
    kTutorialSignPieceBound, std::size(kTutorialSignPieceBound), nullptr, 0,
    kTutorialSignPieceNamed, std::size(kTutorialSignPieceNamed)};

int TutorialSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// TVFramePiece
i32 TVFramePiece::kStaticClip = -1;
namespace {
const ClipSlot kTVFramePieceBound[] = {
    {"kStaticClip", &TVFramePiece::kStaticClip},
};
}  // namespace
const PieceClipSet TVFramePiece::kClipSet = {kTVFramePieceBound, std::size(kTVFramePieceBound), nullptr, 0, nullptr, 0};

int TVFramePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// UnlockDoorFXPiece
i32 UnlockDoorFXPiece::kUnlockClip = -1;
namespace {
const ClipSlot kUnlockDoorFXPieceBound[] = {
    {"kUnlockClip", &UnlockDoorFXPiece::kUnlockClip},
};
}  // namespace
const PieceClipSet UnlockDoorFXPiece::kClipSet = {
    kUnlockDoorFXPieceBound, std::size(kUnlockDoorFXPieceBound), nullptr, 0, nullptr, 0};

int UnlockDoorFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// WallHuggerPiece
i32 WallHuggerPiece::kOrientClip = -1;
i32 WallHuggerPiece::kExplodeClip = -1;
i32 WallHuggerPiece::kWarningClip = -1;
namespace {
const ClipSlot kWallHuggerPieceBound[] = {
    {"kOrientClip", &WallHuggerPiece::kOrientClip},
    {"kExplodeClip", &WallHuggerPiece::kExplodeClip},
    {"kWarningClip", &WallHuggerPiece::kWarningClip},
};
}  // namespace
const PieceClipSet WallHuggerPiece::kClipSet = {
    kWallHuggerPieceBound, std::size(kWallHuggerPieceBound), nullptr, 0, nullptr, 0};

int WallHuggerPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kOrientClip, 0);
  return 0;
}

// WaterPiece
i32 WaterPiece::kMainClip = -1;
i32 WaterPiece::kPostRenderClip = -1;
namespace {
const ClipSlot kWaterPieceBound[] = {
    {"kMainClip", &WaterPiece::kMainClip},
    {"kPostRenderClip", &WaterPiece::kPostRenderClip},
};
}  // namespace
const PieceClipSet WaterPiece::kClipSet = {kWaterPieceBound, std::size(kWaterPieceBound), nullptr, 0, nullptr, 0};

int WaterPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// WaterSplashPiece
i32 WaterSplashPiece::kSplashClip = -1;
namespace {
const ClipSlot kWaterSplashPieceBound[] = {
    {"kSplashClip", &WaterSplashPiece::kSplashClip},
};
}  // namespace
const PieceClipSet WaterSplashPiece::kClipSet = {
    kWaterSplashPieceBound, std::size(kWaterSplashPieceBound), nullptr, 0, nullptr, 0};

int WaterSplashPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// WeaponPiece
i32 WeaponPiece::kWeaponChoiceClip = -1;
namespace {
const ClipSlot kWeaponPieceBound[] = {
    {"kWeaponChoiceClip", &WeaponPiece::kWeaponChoiceClip},
};
}  // namespace
const PieceClipSet WeaponPiece::kClipSet = {kWeaponPieceBound, std::size(kWeaponPieceBound), nullptr, 0, nullptr, 0};

int WeaponPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// WonderWozzlePiece
i32 WonderWozzlePiece::kBirdStandClip = -1;
i32 WonderWozzlePiece::kBirdWalkClip = -1;
i32 WonderWozzlePiece::kBirdRunClip = -1;
i32 WonderWozzlePiece::kBirdFlyClip = -1;
i32 WonderWozzlePiece::kMainClip = -1;
namespace {
const ClipSlot kWonderWozzlePieceBound[] = {
    {"kBirdStandClip", &WonderWozzlePiece::kBirdStandClip}, {"kBirdWalkClip", &WonderWozzlePiece::kBirdWalkClip},
    {"kBirdRunClip", &WonderWozzlePiece::kBirdRunClip},     {"kBirdFlyClip", &WonderWozzlePiece::kBirdFlyClip},
    {"kMainClip", &WonderWozzlePiece::kMainClip},
};
}  // namespace
const PieceClipSet WonderWozzlePiece::kClipSet = {
    kWonderWozzlePieceBound, std::size(kWonderWozzlePieceBound), nullptr, 0, nullptr, 0};

int WonderWozzlePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, 0);
  m_CurrentClip = u32(kBirdWalkClip);
  return 0;
}

// WorkingTitlePiece
i32 WorkingTitlePiece::kMainClip = -1;
i32 WorkingTitlePiece::kTitleClip = -1;
i32 WorkingTitlePiece::kEndClip = -1;
namespace {
const ClipSlot kWorkingTitlePieceBound[] = {
    {"kMainClip", &WorkingTitlePiece::kMainClip},
    {"kTitleClip", &WorkingTitlePiece::kTitleClip},
    {"kEndClip", &WorkingTitlePiece::kEndClip},
};
const char* const kWorkingTitlePieceLang[] = {"kLangPressClip"};
}  // namespace
const PieceClipSet WorkingTitlePiece::kClipSet = {kWorkingTitlePieceBound,
                                                  std::size(kWorkingTitlePieceBound),
                                                  kWorkingTitlePieceLang,
                                                  std::size(kWorkingTitlePieceLang),
                                                  nullptr,
                                                  0};

int WorkingTitlePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// ZapFXPiece
i32 ZapFXPiece::kZapGrowClip = -1;
namespace {
const ClipSlot kZapFXPieceBound[] = {
    {"kZapGrowClip", &ZapFXPiece::kZapGrowClip},
};
}  // namespace
const PieceClipSet ZapFXPiece::kClipSet = {kZapFXPieceBound, std::size(kZapFXPieceBound), nullptr, 0, nullptr, 0};

int ZapFXPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
