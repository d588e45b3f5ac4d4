/*
 * Runs the screen curtain as a state machine whose state is stored nowhere but in the main clip's
 * frame. The close-type methods and Open read that frame, choose a target and go through Enter,
 * which plays the sound, switches the frame and rewinds the clips listed for the state in kStates.
 * The done and covering queries read the same frame and the same table, so a transition and its
 * queries cannot disagree about which clip counts. Load must come first, as it binds the ids and
 * sets the open state. The sound players are shared by all curtains.
 */
#include "Pieces/Effects/CurtainsPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

i32 CurtainsPiece::kMainClip = -1;
i32 CurtainsPiece::kOpenAnimClip = -1;
i32 CurtainsPiece::kJailOpen1Clip = -1;
i32 CurtainsPiece::kCurtainFastOpenClip = -1;
i32 CurtainsPiece::kJailOpen2Clip = -1;
i32 CurtainsPiece::kOpenAnim2Clip = -1;
i32 CurtainsPiece::kWhiteFadeOutClip = -1;
i32 CurtainsPiece::kBlackFadeOutClip = -1;
i32 CurtainsPiece::kCloseAnimClip = -1;
i32 CurtainsPiece::kJailClose1Clip = -1;
i32 CurtainsPiece::kCurtainFastCloseClip = -1;
i32 CurtainsPiece::kJailClose2Clip = -1;
i32 CurtainsPiece::kCloseAnim2Clip = -1;
i32 CurtainsPiece::kWhiteFadeInClip = -1;
i32 CurtainsPiece::kBlackFadeInClip = -1;
i32 CurtainsPiece::kBlackCurtainClip = -1;
i32 CurtainsPiece::kSecretOffClip = -1;
i32 CurtainsPiece::kSecretOnClip = -1;

namespace {
const ClipSlot kCurtainsPieceBound[] = {
    {"kMainClip", &CurtainsPiece::kMainClip},
    {"kOpenAnimClip", &CurtainsPiece::kOpenAnimClip},
    {"kJailOpen1Clip", &CurtainsPiece::kJailOpen1Clip},
    {"kCurtainFastOpenClip", &CurtainsPiece::kCurtainFastOpenClip},
    {"kJailOpen2Clip", &CurtainsPiece::kJailOpen2Clip},
    {"kOpenAnim2Clip", &CurtainsPiece::kOpenAnim2Clip},
    {"kWhiteFadeOutClip", &CurtainsPiece::kWhiteFadeOutClip},
    {"kBlackFadeOutClip", &CurtainsPiece::kBlackFadeOutClip},
    {"kCloseAnimClip", &CurtainsPiece::kCloseAnimClip},
    {"kJailClose1Clip", &CurtainsPiece::kJailClose1Clip},
    {"kCurtainFastCloseClip", &CurtainsPiece::kCurtainFastCloseClip},
    {"kJailClose2Clip", &CurtainsPiece::kJailClose2Clip},
    {"kCloseAnim2Clip", &CurtainsPiece::kCloseAnim2Clip},
    {"kWhiteFadeInClip", &CurtainsPiece::kWhiteFadeInClip},
    {"kBlackFadeInClip", &CurtainsPiece::kBlackFadeInClip},
    {"kBlackCurtainClip", &CurtainsPiece::kBlackCurtainClip},
    {"kSecretOffClip", &CurtainsPiece::kSecretOffClip},
    {"kSecretOnClip", &CurtainsPiece::kSecretOnClip},
};

// Per state: the clip that animates it (the one the done queries test), the jail variant that runs
// with it (null for none) and whether it covers the screen.
struct StateClips {
  // Both fields point to the id variables instead of holding their values, because the table is
  // set up while the ids are still -1. Following the pointer at the time of use gives the id bound
  // by Load.
  const i32* first;
  const i32* second;
  bool covers;
};
// Rows are indexed by State and must keep the order of the enum. The covers flag cannot be worked
// out from the number: 1, 3 and 5 cover, but so do 6, 8, 10 and 11. A new state needs its own row,
// since a row left out would be filled with null pointers and Enter follows the first one without
// a test.
const StateClips kStates[CurtainsPiece::kStateCount] = {
    {&CurtainsPiece::kOpenAnimClip, &CurtainsPiece::kJailOpen1Clip, false},
    {&CurtainsPiece::kCloseAnimClip, &CurtainsPiece::kJailClose1Clip, true},
    {&CurtainsPiece::kCurtainFastOpenClip, &CurtainsPiece::kJailOpen2Clip, false},
    {&CurtainsPiece::kCurtainFastCloseClip, &CurtainsPiece::kJailClose2Clip, true},
    {&CurtainsPiece::kOpenAnim2Clip, nullptr, false},
    {&CurtainsPiece::kCloseAnim2Clip, nullptr, true},
    {&CurtainsPiece::kWhiteFadeInClip, nullptr, true},
    {&CurtainsPiece::kWhiteFadeOutClip, nullptr, false},
    {&CurtainsPiece::kBlackFadeInClip, nullptr, true},
    {&CurtainsPiece::kBlackFadeOutClip, nullptr, false},
    {&CurtainsPiece::kBlackCurtainClip, nullptr, true},
    {&CurtainsPiece::kSecretOnClip, nullptr, true},
    {&CurtainsPiece::kSecretOffClip, nullptr, false},
};

// Tells Enter to skip the sound; it is not passed on to a player.
constexpr i32 kNoSound = -1;

// The player until the start-up names one: the transitions stay silent.
i32 PlayNoSound(i32) { return -1; }
CurtainsPiece::SoundPlayer g_DefaultSoundPlayer = &PlayNoSound;
// Kept apart from the default so that clearing the replacement brings the default back without
// anyone having to remember it.
CurtainsPiece::SoundPlayer g_SoundPlayer = nullptr;  // null: the default player

}  // namespace

const PieceClipSet CurtainsPiece::kClipSet = {
    kCurtainsPieceBound, std::size(kCurtainsPieceBound), nullptr, 0, nullptr, 0};

int CurtainsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = GetAnim();
  anim->SetClipFrame(kMainClip, kOpened);
  // With both opening clips at their ends, a freshly loaded curtain stands open instead of playing
  // its opening, and IsOpenDone can answer true at once.
  SetClipToLastFrame(anim, kOpenAnimClip);
  SetClipToLastFrame(anim, kJailOpen1Clip);
  return 0;
}

// Null is turned into the silent player here, so PlaySound can call the default without testing
// it.
void CurtainsPiece::SetDefaultSoundPlayer(SoundPlayer player) { g_DefaultSoundPlayer = player ? player : &PlayNoSound; }

void CurtainsPiece::SetSoundPlayer(SoundPlayer player) { g_SoundPlayer = player; }

i32 CurtainsPiece::PlaySound(i32 soundId) { return (g_SoundPlayer ? g_SoundPlayer : g_DefaultSoundPlayer)(soundId); }

// The range test comes first and keeps a frame number of 13 or more from reading past the table.
bool CurtainsPiece::StateCovers(u32 state) { return state < kStateCount && kStates[state].covers; }

u32 CurtainsPiece::GetState() const {
  FlashObject* anim = LiveAnim(*this);
  // The fallback reads as open, so without an animation a close-type method still goes on to
  // Enter, which returns before playing anything.
  return anim ? anim->GetClipFrame(kMainClip) : kOpened;
}

// Expects a state below kStateCount, because it indexes the table directly; the callers pass enum
// constants. The animation is tested before the sound, so a curtain that cannot move also stays
// silent.
void CurtainsPiece::Enter(u32 state, i32 sound) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  if (sound != kNoSound) PlaySound(sound);
  anim->SetClipFrame(kMainClip, state);
  anim->SetClipFrame(*kStates[state].first, 0);
  // Only the first four states have a jail variant; the others hold null here.
  if (kStates[state].second) anim->SetClipFrame(*kStates[state].second, 0);
}

void CurtainsPiece::Close() {
  // Only the exact target state is skipped. A second Close does nothing, but Close from
  // kClosedFast enters kClosed, plays the sound again and restarts the closing clips.
  if (GetState() != kClosed) Enter(kClosed, kCurtainSound);
}

void CurtainsPiece::CloseFast() {
  if (GetState() != kClosedFast) Enter(kClosedFast, kCurtainSound);
}

void CurtainsPiece::Close2() {
  if (GetState() != kClosed2) Enter(kClosed2, kNoSound);
}

void CurtainsPiece::FadeToWhite() {
  if (GetState() != kWhite) Enter(kWhite, kNoSound);
}

void CurtainsPiece::FadeToBlack() {
  // The one transition with the whoosh; the way back out of black in Open is silent.
  if (GetState() != kBlack) Enter(kBlack, kWhooshSound);
}

void CurtainsPiece::ShowBlackCurtain() {
  if (GetState() != kBlackCurtain) Enter(kBlackCurtain, kNoSound);
}

void CurtainsPiece::ShowSecret() {
  if (GetState() != kSecretShown) Enter(kSecretShown, kNoSound);
}

void CurtainsPiece::Open() {
  // Each covering state has a fixed way out, for example kWhite (6) to kOutOfWhite (7). A new
  // covering state needs a case here, or Open would leave the screen covered.
  switch (GetState()) {
    case kClosed: Enter(kOpened, kCurtainSound); break;
    case kClosedFast:
    case kBlackCurtain: Enter(kOpenedFast, kCurtainSound); break;
    case kClosed2: Enter(kOpened2, kNoSound); break;
    case kWhite: Enter(kOutOfWhite, kNoSound); break;
    case kBlack: Enter(kOutOfBlack, kNoSound); break;
    case kSecretShown: Enter(kSecretHidden, kNoSound); break;
    default: break;  // already uncovering
  }
}

bool CurtainsPiece::IsOpenDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  const u32 state = anim->GetClipFrame(kMainClip);
  // The tests run in this order for a reason: the range check protects the table, and the covers
  // check keeps a finished closing clip from being taken for a finished opening.
  return state < kStateCount && !kStates[state].covers && anim->IsClipAtLastFrame(*kStates[state].first);
}

bool CurtainsPiece::IsCloseDone() const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return false;
  const u32 state = anim->GetClipFrame(kMainClip);
  // Answered before the table is consulted, because the general test below would wait for
  // kBlackCurtainClip to reach its last frame.
  if (state == kBlackCurtain) return true;
  return StateCovers(state) && anim->IsClipAtLastFrame(*kStates[state].first);
}

bool CurtainsPiece::IsCovering() const { return LiveAnim(*this) && StateCovers(GetState()); }
