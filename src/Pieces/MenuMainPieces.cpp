/*
 * Gives five menu pieces the tables that connect clip names in their animation assets to static
 * ids in code, and the Load methods that use them. The path is the same for each class: a table
 * pairs names with the addresses of the ids, kClipSet wraps that table with its length, and Load
 * hands the set to LoadPieceClips together with the piece. The ids are static, so all instances of
 * a class share them, and they stay at -1 until something binds them. Code that addresses a clip
 * through an id therefore depends on a Load having bound it first.
 */
#include "Pieces/MenuMainPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"

// MainMenuPiece
i32 MainMenuPiece::kMainClip = -1;
i32 MainMenuPiece::kHandBounce = -1;
i32 MainMenuPiece::kMainMenuClip = -1;
i32 MainMenuPiece::kPauseMenu2Clip = -1;
i32 MainMenuPiece::kPauseMenu1Clip = -1;
i32 MainMenuPiece::kOnlineMenuClip = -1;
i32 MainMenuPiece::kOnlineMenuClip2 = -1;
namespace {
// Each row holds the address of an id, not its value, which is what lets one generic loader write
// into the statics of any class. The string is the lookup key and has to match the asset's
// spelling, while the C++ name beside it can change freely. A new clip needs three edits: the
// declaration in the class, the definition starting at -1, and a row here.
const ClipSlot kMainMenuPieceBound[] = {
    {"kMainClip", &MainMenuPiece::kMainClip},
    {"kHandBounce", &MainMenuPiece::kHandBounce},
    {"kMainMenuClip", &MainMenuPiece::kMainMenuClip},
    {"kPauseMenu2Clip", &MainMenuPiece::kPauseMenu2Clip},
    {"kPauseMenu1Clip", &MainMenuPiece::kPauseMenu1Clip},
    {"kOnlineMenuClip", &MainMenuPiece::kOnlineMenuClip},
    {"kOnlineMenuClip2", &MainMenuPiece::kOnlineMenuClip2},
};
}  // namespace
// std::size takes the length from the table, so a new row is counted without a second edit; here
// it gives 7. The table must stay defined above this line, because its size has to be known. The
// two null and 0 pairs are further lists this class leaves empty.
const PieceClipSet MainMenuPiece::kClipSet = {
    kMainMenuPieceBound, std::size(kMainMenuPieceBound), nullptr, 0, nullptr, 0};

// Any nonzero result of the loader becomes 1, so callers can rely on exactly two values.
int MainMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuBlueprintPiece
i32 MenuBlueprintPiece::kRightHandActionsClip = -1;
i32 MenuBlueprintPiece::kLeftHandActionsClip = -1;
i32 MenuBlueprintPiece::kDifficultyUpClip = -1;
i32 MenuBlueprintPiece::kDifficultyDownClip = -1;
i32 MenuBlueprintPiece::kHandBothUpClip = -1;
i32 MenuBlueprintPiece::kHandBothDownClip = -1;
i32 MenuBlueprintPiece::kSparklesClip = -1;
i32 MenuBlueprintPiece::kNormalOnOffClip = -1;
i32 MenuBlueprintPiece::kNormal2OnOffClip = -1;
i32 MenuBlueprintPiece::kInsaneOnOffClip = -1;
i32 MenuBlueprintPiece::kFireOnOffClip = -1;
i32 MenuBlueprintPiece::kNotesClip = -1;
i32 MenuBlueprintPiece::kBounceClip = -1;
i32 MenuBlueprintPiece::kHandModeUpClip = -1;
i32 MenuBlueprintPiece::kHandModeDownClip = -1;
i32 MenuBlueprintPiece::kModePageClip = -1;
i32 MenuBlueprintPiece::kLiveUpClip = -1;
i32 MenuBlueprintPiece::kLiveDownClip = -1;
i32 MenuBlueprintPiece::kHostParamUpClip = -1;
i32 MenuBlueprintPiece::kHostParamDownClip = -1;
i32 MenuBlueprintPiece::kHostParamsClip = -1;
i32 MenuBlueprintPiece::kStoryUpClip = -1;
i32 MenuBlueprintPiece::kStoryDownClip = -1;
i32 MenuBlueprintPiece::kStoryPageClip = -1;
i32 MenuBlueprintPiece::kModeSelectionClip = -1;
namespace {
// 25 rows. Most transitions come as an Up and a Down clip with separate ids, because each
// direction is an animation of its own and not one clip played backwards. Swapping the two
// addresses of such a pair would still compile, and the menu would then play the wrong direction.
const ClipSlot kMenuBlueprintPieceBound[] = {
    {"kRightHandActionsClip", &MenuBlueprintPiece::kRightHandActionsClip},
    {"kLeftHandActionsClip", &MenuBlueprintPiece::kLeftHandActionsClip},
    {"kDifficultyUpClip", &MenuBlueprintPiece::kDifficultyUpClip},
    {"kDifficultyDownClip", &MenuBlueprintPiece::kDifficultyDownClip},
    {"kHandBothUpClip", &MenuBlueprintPiece::kHandBothUpClip},
    {"kHandBothDownClip", &MenuBlueprintPiece::kHandBothDownClip},
    {"kSparklesClip", &MenuBlueprintPiece::kSparklesClip},
    {"kNormalOnOffClip", &MenuBlueprintPiece::kNormalOnOffClip},
    {"kNormal2OnOffClip", &MenuBlueprintPiece::kNormal2OnOffClip},
    {"kInsaneOnOffClip", &MenuBlueprintPiece::kInsaneOnOffClip},
    {"kFireOnOffClip", &MenuBlueprintPiece::kFireOnOffClip},
    {"kNotesClip", &MenuBlueprintPiece::kNotesClip},
    {"kBounceClip", &MenuBlueprintPiece::kBounceClip},
    {"kHandModeUpClip", &MenuBlueprintPiece::kHandModeUpClip},
    {"kHandModeDownClip", &MenuBlueprintPiece::kHandModeDownClip},
    {"kModePageClip", &MenuBlueprintPiece::kModePageClip},
    {"kLiveUpClip", &MenuBlueprintPiece::kLiveUpClip},
    {"kLiveDownClip", &MenuBlueprintPiece::kLiveDownClip},
    {"kHostParamUpClip", &MenuBlueprintPiece::kHostParamUpClip},
    {"kHostParamDownClip", &MenuBlueprintPiece::kHostParamDownClip},
    {"kHostParamsClip", &MenuBlueprintPiece::kHostParamsClip},
    {"kStoryUpClip", &MenuBlueprintPiece::kStoryUpClip},
    {"kStoryDownClip", &MenuBlueprintPiece::kStoryDownClip},
    {"kStoryPageClip", &MenuBlueprintPiece::kStoryPageClip},
    {"kModeSelectionClip", &MenuBlueprintPiece::kModeSelectionClip},
};
// These eight entries are bare names with no id address beside them, so no static of the class
// receives a clip id for them. Code that needs one of these clips has to find it in some other way
// than through a class id.
const char* const kMenuBlueprintPieceLang[] = {"kLangStoryClip",      "kLangArenaClip",
                                               "kLangFeaturesClip",   "kLangFeatureOnClip",
                                               "kLangFeatureOffClip", "kLangCommunityPlayhouseClip",
                                               "kLangNormalClip",     "kLangInsaneClip"};
}  // namespace
// The only set in this file that fills the second pair, with the kLang names; the third pair stays
// empty. Pointer and length sit next to each other and must come from the same table.
const PieceClipSet MenuBlueprintPiece::kClipSet = {kMenuBlueprintPieceBound,
                                                   std::size(kMenuBlueprintPieceBound),
                                                   kMenuBlueprintPieceLang,
                                                   std::size(kMenuBlueprintPieceLang),
                                                   nullptr,
                                                   0};

// The set passed here carries both lists, so the bound clips and the kLang names go to the loader
// in a single call.
int MenuBlueprintPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuBkgrdPiece
i32 MenuBkgrdPiece::kPaperOpenClip = -1;
i32 MenuBkgrdPiece::kPaperCloseClip = -1;
i32 MenuBkgrdPiece::kMainClip = -1;
i32 MenuBkgrdPiece::kPaperStatesClip = -1;
namespace {
// Opening and closing the paper are two clips, with a third id for its states, so code that
// changes the paper has to choose the right one of the three.
const ClipSlot kMenuBkgrdPieceBound[] = {
    {"kPaperOpenClip", &MenuBkgrdPiece::kPaperOpenClip},
    {"kPaperCloseClip", &MenuBkgrdPiece::kPaperCloseClip},
    {"kMainClip", &MenuBkgrdPiece::kMainClip},
    {"kPaperStatesClip", &MenuBkgrdPiece::kPaperStatesClip},
};
}  // namespace
const PieceClipSet MenuBkgrdPiece::kClipSet = {
    kMenuBkgrdPieceBound, std::size(kMenuBkgrdPieceBound), nullptr, 0, nullptr, 0};

int MenuBkgrdPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuCampaignArenaPiece
i32 MenuCampaignArenaPiece::kMainClip = -1;
i32 MenuCampaignArenaPiece::kSlideInClip = -1;
i32 MenuCampaignArenaPiece::kLeftSelectClip = -1;
i32 MenuCampaignArenaPiece::kRightSelectClip = -1;
i32 MenuCampaignArenaPiece::kSlideOutClip = -1;
namespace {
// Ids such as kMainClip also exist in other pieces, but each class has its own static. The class
// qualifier in the address column matters: naming another class here would compile and overwrite
// that class's id.
const ClipSlot kMenuCampaignArenaPieceBound[] = {
    {"kMainClip", &MenuCampaignArenaPiece::kMainClip},
    {"kSlideInClip", &MenuCampaignArenaPiece::kSlideInClip},
    {"kLeftSelectClip", &MenuCampaignArenaPiece::kLeftSelectClip},
    {"kRightSelectClip", &MenuCampaignArenaPiece::kRightSelectClip},
    {"kSlideOutClip", &MenuCampaignArenaPiece::kSlideOutClip},
};
}  // namespace
const PieceClipSet MenuCampaignArenaPiece::kClipSet = {
    kMenuCampaignArenaPieceBound, std::size(kMenuCampaignArenaPieceBound), nullptr, 0, nullptr, 0};

int MenuCampaignArenaPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// MenuMultiPiece
i32 MenuMultiPiece::kMainClip = -1;
i32 MenuMultiPiece::kContinueClip = -1;
i32 MenuMultiPiece::kHandBounce = -1;
i32 MenuMultiPiece::kMenuMultiClip = -1;
namespace {
// kHandBounce is bound under the same string as in MainMenuPiece but into a separate id, since a
// clip's id may differ from one asset to another.
const ClipSlot kMenuMultiPieceBound[] = {
    {"kMainClip", &MenuMultiPiece::kMainClip},
    {"kContinueClip", &MenuMultiPiece::kContinueClip},
    {"kHandBounce", &MenuMultiPiece::kHandBounce},
    {"kMenuMultiClip", &MenuMultiPiece::kMenuMultiClip},
};
}  // namespace
const PieceClipSet MenuMultiPiece::kClipSet = {
    kMenuMultiPieceBound, std::size(kMenuMultiPieceBound), nullptr, 0, nullptr, 0};

int MenuMultiPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}
