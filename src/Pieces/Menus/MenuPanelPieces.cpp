/*
 * Binds and drives the small menu panels, each a class over one animation template. The pattern
 * repeats: clip ids start at -1, a table pairs asset names with them, and Load fills them for
 * every instance of the class at once. What a panel shows lives in its clips' current frames, so
 * the setters set frames and the queries read them back. Without a live animation the setters do
 * nothing and the done queries answer true, so waiting menus are not held up. Some classes only
 * bind their ids, which are public for other code to use.
 */
#include "Pieces/Menus/MenuPanelPieces.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// MenuBkgrdPiece
i32 MenuBkgrdPiece::kPaperOpenClip = -1;
i32 MenuBkgrdPiece::kPaperCloseClip = -1;
i32 MenuBkgrdPiece::kMainClip = -1;
i32 MenuBkgrdPiece::kPaperStatesClip = -1;

namespace {
// Pairs each clip's name in the asset with the id that receives it, so a clip renamed in the asset
// must be renamed here too. The entries stand in binding order.
const ClipSlot kMenuBkgrdPieceBound[] = {
    {"kPaperOpenClip", &MenuBkgrdPiece::kPaperOpenClip},
    {"kPaperCloseClip", &MenuBkgrdPiece::kPaperCloseClip},
    {"kMainClip", &MenuBkgrdPiece::kMainClip},
    {"kPaperStatesClip", &MenuBkgrdPiece::kPaperStatesClip},
};
}  // namespace

// The first empty pair is where CampaignMenuPiece and WorkingTitlePiece pass their language clips;
// this panel has none.
const PieceClipSet MenuBkgrdPiece::kClipSet = {
    kMenuBkgrdPieceBound, std::size(kMenuBkgrdPieceBound), nullptr, 0, nullptr, 0};

int MenuBkgrdPiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Turns any nonzero result into 1, the one failure value that callers of Load are promised.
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
// This class only binds the ids; unlike SignInMenuPiece it has no method that bounces the hand, so
// that is left to whoever uses the public id.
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

// MenuSearchingPiece
i32 MenuSearchingPiece::kMainClip = -1;

namespace {
const ClipSlot kMenuSearchingPieceBound[] = {
    {"kMainClip", &MenuSearchingPiece::kMainClip},
};
}  // namespace

const PieceClipSet MenuSearchingPiece::kClipSet = {
    kMenuSearchingPieceBound, std::size(kMenuSearchingPieceBound), nullptr, 0, nullptr, 0};

int MenuSearchingPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// All bits set in every channel, which leaves the colours of the clips untinted.
constexpr u32 kWhite = 0xFFFFFFFF;

const Matrix kSearchingMatrix = menuclip::Scaling(3, 3);
}  // namespace

void MenuSearchingPiece::SetMainFrame(u32 n) {
  if (FlashObject* a = menuclip::Anim(*this)) menuclip::Set(*a, kMainClip, n);
}

// Has no animation check of its own and hands back the base result as it comes. The BasePiece
// qualifier is needed: this one-argument Draw hides the base overload, so a plain call would not
// compile.
int MenuSearchingPiece::Draw(f32 depth) {
  return BasePiece::Draw(kSearchingMatrix, g_ScreenCamera, false, depth, kWhite, 0, 0);
}

namespace {
// The sign-in panel drawn at twice its size; built at start-up, never changed.
const Matrix& SignInMatrix() {
  // Being local to the function, the matrix is made on the first call and reused from then on, so
  // it does not depend on the order in which files are initialised.
  static const Matrix matrix = ScaledPlacement(2.0f, 2.0f);
  return matrix;
}
}  // namespace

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

int SignInMenuPiece::Draw(f32 depth) {
  if (!LiveAnim(*this)) return 1;
  return BasePiece::Draw(SignInMatrix(), g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

void SignInMenuPiece::ShowMain(u32 frame) { ShowAndBounce(kMainClip, frame); }
void SignInMenuPiece::ShowSignIn(u32 frame) { ShowAndBounce(kSignInClip, frame); }
void SignInMenuPiece::ShowSignIn2(u32 frame) { ShowAndBounce(kSignIn2Clip, frame); }

// Shared by the three Show methods, which differ only in the clip they pass. The frame is not
// compared with the present one, so showing the same entry again still restarts the hand, and a
// bounce that is under way begins anew.
void SignInMenuPiece::ShowAndBounce(i32 clip, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(clip, frame);
  RewindAndPlayOnce(*anim, kHandBounce);
}

// GiftShopPopupPiece
i32 GiftShopPopupPiece::kMainClip = -1;
i32 GiftShopPopupPiece::kTutorialOnClip = -1;
i32 GiftShopPopupPiece::kTutorialOffClip = -1;
i32 GiftShopPopupPiece::kStatesClip = -1;

namespace {
const ClipSlot kGiftShopPopupPieceBound[] = {
    {"kMainClip", &GiftShopPopupPiece::kMainClip},
    {"kTutorialOnClip", &GiftShopPopupPiece::kTutorialOnClip},
    {"kTutorialOffClip", &GiftShopPopupPiece::kTutorialOffClip},
    {"kStatesClip", &GiftShopPopupPiece::kStatesClip},
};
}  // namespace

const PieceClipSet GiftShopPopupPiece::kClipSet = {
    kGiftShopPopupPieceBound, std::size(kGiftShopPopupPieceBound), nullptr, 0, nullptr, 0};

int GiftShopPopupPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The scaled matrices of the screen-space panels.
const Matrix kScale2 = ScaledPlacement(2.0f, 2.0f);
}  // namespace

int GiftShopPopupPiece::Draw(f32 depth) {
  return BasePiece::Draw(kScale2, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

// Rewinding the main clip brings back frame 0, the tutorial-on side. Right after this call
// IsTutorialOnDone follows its clip, while IsTutorialOffDone is true at once because frame 1 is
// not shown. Both tutorial clips are rewound so that neither still counts as done from an earlier
// showing.
void GiftShopPopupPiece::SetState(u32 state) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  RewindClip(*anim, kMainClip);
  RewindClip(*anim, kTutorialOnClip);
  RewindClip(*anim, kTutorialOffClip);
  anim->SetClipFrame(kStatesClip, state);
}

// Moves the popup to its tutorial-off side: from here IsTutorialOffDone follows its clip and
// IsTutorialOnDone is true whatever its clip is doing.
void GiftShopPopupPiece::SetMainFrameTo1() {
  SetPieceClipFrame(*this, kMainClip, 1);
}

bool GiftShopPopupPiece::IsTutorialOnDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // True here means there is nothing to wait for, not that the clip has played: with the main clip
  // on frame 1 the tutorial-on clip is not even asked.
  if (!anim || !ClipShows(*anim, kMainClip, 0)) return true;
  return ClipDone(*anim, kTutorialOnClip);
}

bool GiftShopPopupPiece::IsTutorialOffDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kMainClip, 1)) return true;
  return ClipDone(*anim, kTutorialOffClip);
}

// CampaignMenuPiece
i32 CampaignMenuPiece::kSlideInClip = -1;
i32 CampaignMenuPiece::kChaptersClip = -1;

namespace {
const ClipSlot kCampaignMenuPieceBound[] = {
    {"kSlideInClip", &CampaignMenuPiece::kSlideInClip},
    {"kChaptersClip", &CampaignMenuPiece::kChaptersClip},
};
// These clips are listed by name alone, with no id to receive them, so the methods below cannot
// address them.
const char* const kCampaignMenuPieceLang[] = {"kLangChapter1Clip", "kLangChapter2Clip", "kLangChapter3Clip",
                                              "kLangChapter4Clip", "kLangChapter5Clip", "kLangChapter6Clip",
                                              "kLangChapter7Clip", "kLangChapter8Clip"};
}  // namespace

const PieceClipSet CampaignMenuPiece::kClipSet = {kCampaignMenuPieceBound,
                                                  std::size(kCampaignMenuPieceBound),
                                                  kCampaignMenuPieceLang,
                                                  std::size(kCampaignMenuPieceLang),
                                                  nullptr,
                                                  0};

int CampaignMenuPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void CampaignMenuPiece::SlideIn(u32 chapter) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The arguments start the clip and keep it from looping. Nothing is rewound, so a slide-in that
  // is part way through goes on from that frame.
  anim->SetClipPlaying(kSlideInClip, true, false);
  anim->SetClipFrame(kChaptersClip, chapter);
}

// Frames count from 0, so a clip of 30 frames gives 30 at its start and still 1 on its last frame,
// 29. IsSlideInDone is the way to learn that it has ended.
u32 CampaignMenuPiece::GetSlideInFramesLeft() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->GetClipFrameCount(kSlideInClip) - anim->GetClipFrame(kSlideInClip) : 0;
}

void CampaignMenuPiece::SkipSlideIn(u32 n) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Unsigned on purpose: an n beyond the frame count gives a huge target, which the clip holds at
  // its last frame (or wraps when it loops), as callers expect.
  const u32 target = anim->GetClipFrameCount(kSlideInClip) - n;
  // The comparison keeps the jump forward only. With 30 frames and n = 5 the target is 25: a clip
  // at frame 10 jumps to 25, one at 27 stays. When n is 0 the target is 30, just past the last
  // frame.
  if (target > anim->GetClipFrame(kSlideInClip)) anim->SetClipFrame(kSlideInClip, target);
}

// The last argument is the answer without animation.
bool CampaignMenuPiece::IsSlideInDone() const { return PieceClipDone(*this, kSlideInClip, true); }

// DaisyWheelPiece
i32 DaisyWheelPiece::kMainClip = -1;
i32 DaisyWheelPiece::kSelectionClip = -1;
i32 DaisyWheelPiece::kDescButtonClip = -1;
i32 DaisyWheelPiece::kFileNameButtonClip = -1;

namespace {
const ClipSlot kDaisyWheelPieceBound[] = {
    {"kMainClip", &DaisyWheelPiece::kMainClip},
    {"kSelectionClip", &DaisyWheelPiece::kSelectionClip},
    {"kDescButtonClip", &DaisyWheelPiece::kDescButtonClip},
    {"kFileNameButtonClip", &DaisyWheelPiece::kFileNameButtonClip},
};
}  // namespace

const PieceClipSet DaisyWheelPiece::kClipSet = {
    kDaisyWheelPieceBound, std::size(kDaisyWheelPieceBound), nullptr, 0, nullptr, 0};

int DaisyWheelPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The three clips take the same index, so they must be set together; otherwise a button would show
// a different entry from the selection.
void DaisyWheelPiece::SetSelection(u32 index) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kSelectionClip, index);
  anim->SetClipFrame(kFileNameButtonClip, index);
  anim->SetClipFrame(kDescButtonClip, index);
}

// PreviewImageBkgrdPiece
i32 PreviewImageBkgrdPiece::kMainClip = -1;

namespace {
const ClipSlot kPreviewImageBkgrdPieceBound[] = {
    {"kMainClip", &PreviewImageBkgrdPiece::kMainClip},
};
}  // namespace

const PieceClipSet PreviewImageBkgrdPiece::kClipSet = {
    kPreviewImageBkgrdPieceBound, std::size(kPreviewImageBkgrdPieceBound), nullptr, 0, nullptr, 0};

int PreviewImageBkgrdPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void PreviewImageBkgrdPiece::SetMainFrame(u32 n) {
  // The values 0 to 3 share frame 0, 4 gives 1 and 5 gives 2. The test also keeps the unsigned
  // subtraction from wrapping: 2 - 3 would ask for frame 4294967295.
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMainClip, n < 4 ? 0 : n - 3);
}

// PlayersInChallengePiece
i32 PlayersInChallengePiece::kPlayerNumberClip = -1;

namespace {
const ClipSlot kPlayersInChallengePieceBound[] = {
    {"kPlayerNumberClip", &PlayersInChallengePiece::kPlayerNumberClip},
};
}  // namespace

const PieceClipSet PlayersInChallengePiece::kClipSet = {
    kPlayersInChallengePieceBound, std::size(kPlayersInChallengePieceBound), nullptr, 0, nullptr, 0};

int PlayersInChallengePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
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
// A list of one, kept as an array so that std::size and the language pair of kClipSet work as they
// do for the story menu.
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

// True without animation as well, so a title screen that waits for it can go on.
bool WorkingTitlePiece::IsTitleDone() const { return PieceClipDone(*this, kTitleClip, true); }
void WorkingTitlePiece::SetMainFrameTo1() { SetPieceClipFrame(*this, kMainClip, 1); }

// ThankYouPiece
i32 ThankYouPiece::kMainClip = -1;
i32 ThankYouPiece::kSelectItemClip = -1;
i32 ThankYouPiece::kThumbsUpClip = -1;
i32 ThankYouPiece::kRatingClip = -1;
i32 ThankYouPiece::kHandStarClip = -1;

namespace {
// Load is the only method of this class, so its clips are reached through the public ids.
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
