/*
 * Runs the store scene by setting frames on the clips of one animation. Load binds the clip ids by
 * name and puts the clips in their resting frames; after that, callers ask for hands, weapons,
 * wheel turns and speech, and Update moves the two hands on. The state of a hand is the current
 * frame of its actions clip, and a clip standing at its last frame means that its movement is
 * over. Hand requests are the exception: they are kept in the object and have to be made again
 * before each update.
 */
#include "Pieces/Backdrops/BackdropStorePiece.h"

#include <iterator>

#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

namespace {
const char* const kStoreLang[] = {"kLangWeaponToolsClip"};
}  // namespace

// These ids are static, so all store backdrops share them. They hold -1 until a load binds them
// through kStoreBound.
i32 BackdropStorePiece::kCatLoopClip = -1;
i32 BackdropStorePiece::kBulbLoop = -1;
i32 BackdropStorePiece::kSneakyLoop1Clip = -1;
i32 BackdropStorePiece::kSneakyLoop2Clip = -1;
i32 BackdropStorePiece::kReadLoopClip = -1;
i32 BackdropStorePiece::kHandRetract1Clip = -1;
i32 BackdropStorePiece::kHandRetract2Clip = -1;
i32 BackdropStorePiece::kHandExtend1Clip = -1;
i32 BackdropStorePiece::kHandExtend2Clip = -1;
i32 BackdropStorePiece::kYarnReceive1Clip = -1;
i32 BackdropStorePiece::kYarnReceive2Clip = -1;
i32 BackdropStorePiece::kHandActions1Clip = -1;
i32 BackdropStorePiece::kHandActions2Clip = -1;
i32 BackdropStorePiece::kWeaponChoiceClip = -1;
i32 BackdropStorePiece::kWeaponChoice2Clip = -1;
i32 BackdropStorePiece::kRumble1Clip = -1;
i32 BackdropStorePiece::kRumble2Clip = -1;
i32 BackdropStorePiece::kRumble3Clip = -1;
i32 BackdropStorePiece::kRumble4Clip = -1;
i32 BackdropStorePiece::kWheelTurnSphereClip = -1;
i32 BackdropStorePiece::kWheelTurnTriClip = -1;
i32 BackdropStorePiece::kWheelTurnSquareClip = -1;
i32 BackdropStorePiece::kWheelTurnCylinderClip = -1;
i32 BackdropStorePiece::kTalkStatesClip = -1;
i32 BackdropStorePiece::kTalkStates2Clip = -1;
i32 BackdropStorePiece::kTalkStates3Clip = -1;
i32 BackdropStorePiece::kSpeechAppearClip = -1;
i32 BackdropStorePiece::kSpeechAppear2Clip = -1;
i32 BackdropStorePiece::kSpeechAppear3Clip = -1;
i32 BackdropStorePiece::kSpeechDisappearClip = -1;
i32 BackdropStorePiece::kSpeechDisappear2Clip = -1;
i32 BackdropStorePiece::kSpeechDisappear3Clip = -1;

namespace {
// Each entry pairs a clip name in the animation with the address that receives its id. A new clip
// needs an entry here as well as its member and definition, or its id stays -1.
const ClipSlot kStoreBound[] = {
    {"kCatLoopClip", &BackdropStorePiece::kCatLoopClip},
    {"kBulbLoop", &BackdropStorePiece::kBulbLoop},
    {"kSneakyLoop1Clip", &BackdropStorePiece::kSneakyLoop1Clip},
    {"kSneakyLoop2Clip", &BackdropStorePiece::kSneakyLoop2Clip},
    {"kReadLoopClip", &BackdropStorePiece::kReadLoopClip},
    {"kHandRetract1Clip", &BackdropStorePiece::kHandRetract1Clip},
    {"kHandRetract2Clip", &BackdropStorePiece::kHandRetract2Clip},
    {"kHandExtend1Clip", &BackdropStorePiece::kHandExtend1Clip},
    {"kHandExtend2Clip", &BackdropStorePiece::kHandExtend2Clip},
    {"kYarnReceive1Clip", &BackdropStorePiece::kYarnReceive1Clip},
    {"kYarnReceive2Clip", &BackdropStorePiece::kYarnReceive2Clip},
    {"kHandActions1Clip", &BackdropStorePiece::kHandActions1Clip},
    {"kHandActions2Clip", &BackdropStorePiece::kHandActions2Clip},
    {"kWeaponChoiceClip", &BackdropStorePiece::kWeaponChoiceClip},
    {"kWeaponChoice2Clip", &BackdropStorePiece::kWeaponChoice2Clip},
    {"kRumble1Clip", &BackdropStorePiece::kRumble1Clip},
    {"kRumble2Clip", &BackdropStorePiece::kRumble2Clip},
    {"kRumble3Clip", &BackdropStorePiece::kRumble3Clip},
    {"kRumble4Clip", &BackdropStorePiece::kRumble4Clip},
    {"kWheelTurnSphereClip", &BackdropStorePiece::kWheelTurnSphereClip},
    {"kWheelTurnTriClip", &BackdropStorePiece::kWheelTurnTriClip},
    {"kWheelTurnSquareClip", &BackdropStorePiece::kWheelTurnSquareClip},
    {"kWheelTurnCylinderClip", &BackdropStorePiece::kWheelTurnCylinderClip},
    {"kTalkStatesClip", &BackdropStorePiece::kTalkStatesClip},
    {"kTalkStates2Clip", &BackdropStorePiece::kTalkStates2Clip},
    {"kTalkStates3Clip", &BackdropStorePiece::kTalkStates3Clip},
    {"kSpeechAppearClip", &BackdropStorePiece::kSpeechAppearClip},
    {"kSpeechAppear2Clip", &BackdropStorePiece::kSpeechAppear2Clip},
    {"kSpeechAppear3Clip", &BackdropStorePiece::kSpeechAppear3Clip},
    {"kSpeechDisappearClip", &BackdropStorePiece::kSpeechDisappearClip},
    {"kSpeechDisappear2Clip", &BackdropStorePiece::kSpeechDisappear2Clip},
    {"kSpeechDisappear3Clip", &BackdropStorePiece::kSpeechDisappear3Clip},
};
}  // namespace

const PieceClipSet BackdropStorePiece::kClipSet = {
    kStoreBound, std::size(kStoreBound), kStoreLang, std::size(kStoreLang), nullptr, 0};

int BackdropStorePiece::Load(PlatformRenderer* owner, const char* fileName) {
  // Cleared ahead of the load, so no old request survives even when the load fails.
  m_HandRequest[0] = m_HandRequest[1] = 0;
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  FlashObject* anim = LiveAnim(*this);
  // Frame 2 is kHandIn, the state in which StepHand waits for a request.
  anim->SetClipFrame(kHandActions1Clip, 2);
  anim->SetClipFrame(kHandActions2Clip, 2);
  // The last frame stands for a finished movement. With the retract clips there, the first request
  // can bring a hand out at once; with the wheels there, TurnWheel accepts the first turn.
  for (i32 clip : {kHandRetract1Clip, kHandRetract2Clip, kRumble1Clip, kRumble2Clip, kRumble3Clip, kRumble4Clip,
                   kWheelTurnSphereClip, kWheelTurnTriClip, kWheelTurnSquareClip, kWheelTurnCylinderClip,
                   kTalkStatesClip, kTalkStates2Clip, kTalkStates3Clip})
    SetClipToLastFrame(anim, clip);
  return 0;
}

namespace {
// The clips of one hand: hand 1 has the clips with 1 in their names (its weapon clip is
// "kWeaponChoiceClip"), hand 2 those with 2.
struct StoreHandClips {
  // Pointers to the ids, not the ids themselves: the table is set up before any load, when a
  // copied id would still be -1.
  i32* actions;
  i32* retract;
  i32* extend;
  i32* yarn;
  i32* weapon;
};
const StoreHandClips kStoreHands[2] = {
    {&BackdropStorePiece::kHandActions1Clip, &BackdropStorePiece::kHandRetract1Clip,
     &BackdropStorePiece::kHandExtend1Clip, &BackdropStorePiece::kYarnReceive1Clip,
     &BackdropStorePiece::kWeaponChoiceClip},
    {&BackdropStorePiece::kHandActions2Clip, &BackdropStorePiece::kHandRetract2Clip,
     &BackdropStorePiece::kHandExtend2Clip, &BackdropStorePiece::kYarnReceive2Clip,
     &BackdropStorePiece::kWeaponChoice2Clip},
};
constexpr u32 kWheelShapes = 4;
// The shape number indexes both this table and kRumbleClips, so the two must keep the same order:
// shape 2 turns the square wheel and starts rumble 3.
i32* const kWheelClips[kWheelShapes] = {
    &BackdropStorePiece::kWheelTurnSphereClip, &BackdropStorePiece::kWheelTurnTriClip,
    &BackdropStorePiece::kWheelTurnSquareClip, &BackdropStorePiece::kWheelTurnCylinderClip};
i32* const kRumbleClips[kWheelShapes] = {&BackdropStorePiece::kRumble1Clip, &BackdropStorePiece::kRumble2Clip,
                                         &BackdropStorePiece::kRumble3Clip, &BackdropStorePiece::kRumble4Clip};
constexpr u32 kSpeakers = 3;
// The three speech tables share the speaker number as their index.
i32* const kTalkClips[kSpeakers] = {&BackdropStorePiece::kTalkStatesClip, &BackdropStorePiece::kTalkStates2Clip,
                                    &BackdropStorePiece::kTalkStates3Clip};
i32* const kAppearClips[kSpeakers] = {&BackdropStorePiece::kSpeechAppearClip, &BackdropStorePiece::kSpeechAppear2Clip,
                                      &BackdropStorePiece::kSpeechAppear3Clip};
i32* const kDisappearClips[kSpeakers] = {&BackdropStorePiece::kSpeechDisappearClip,
                                         &BackdropStorePiece::kSpeechDisappear2Clip,
                                         &BackdropStorePiece::kSpeechDisappear3Clip};
}  // namespace

// Asking twice before an update is the same as asking once, as this sets a flag and does not
// count.
void BackdropStorePiece::RequestHand(u32 hand) { m_HandRequest[hand == 0 ? 0 : 1] = 1; }

void BackdropStorePiece::ShowWeaponChoice(u32 hand, u32 weapon) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  const StoreHandClips& clips = kStoreHands[hand == 0 ? 0 : 1];
  anim->SetClipFrame(*clips.actions, kHandReceiving);
  // The yarn clip has to restart here. StepHand leaves the receiving state when this clip is at
  // its last frame, so an old finished clip would end the state on the next update.
  anim->SetClipFrame(*clips.yarn, 0);
  anim->SetClipFrame(*clips.weapon, weapon);
}

bool BackdropStorePiece::TurnWheel(u32 shape) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || shape >= kWheelShapes) return false;
  const i32 wheel = *kWheelClips[shape];
  // A wheel in motion is left alone, so a second call during a turn neither restarts it nor
  // repeats the rumble.
  if (!anim->IsClipAtLastFrame(wheel)) return false;
  anim->SetClipFrame(wheel, 0);
  anim->SetClipPlaying(wheel, true, false);
  anim->SetClipFrame(*kRumbleClips[shape], 0);
  return true;
}

// A result of 0 can also be a real frame, that of a wheel just started, so it does not prove that
// the shape was refused.
u32 BackdropStorePiece::GetWheelTurnFrame(u32 shape) const {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || shape >= kWheelShapes) return 0;
  return anim->GetClipFrame(*kWheelClips[shape]);
}

void BackdropStorePiece::ShowSpeech(u32 speaker) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || speaker >= kSpeakers) return;
  anim->SetClipFrame(*kTalkClips[speaker], 0);
  anim->SetClipFrame(*kAppearClips[speaker], 0);
}

void BackdropStorePiece::HideSpeech(u32 speaker) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || speaker >= kSpeakers) return;
  anim->SetClipFrame(*kTalkClips[speaker], 1);
  anim->SetClipFrame(*kDisappearClips[speaker], 0);
}

// Needs a live animation and a hand of 0 or 1, which Update provides. A steady request takes a
// hand from in to extending and then to out; when the request stops, the hand goes back in.
void BackdropStorePiece::StepHand(u32 hand) {
  FlashObject* anim = LiveAnim(*this);
  const StoreHandClips& clips = kStoreHands[hand];
  const bool requested = m_HandRequest[hand] != 0;
  // Restarting the retract clip makes the kHandIn case wait until the hand is fully back before it
  // can extend again.
  auto goIn = [&] {
    anim->SetClipFrame(*clips.actions, kHandIn);
    anim->SetClipFrame(*clips.retract, 0);
  };
  switch (anim->GetClipFrame(*clips.actions)) {
    case kHandOut:
      if (!requested) goIn();
      break;
    case kHandReceiving:
      // Requests have no effect until the yarn clip ends; then the request of that same update
      // decides between staying out and going in.
      if (!anim->IsClipAtLastFrame(*clips.yarn)) break;
      if (requested)
        anim->SetClipFrame(*clips.actions, kHandOut);
      else
        goIn();
      break;
    case kHandIn:
      if (requested && anim->IsClipAtLastFrame(*clips.retract)) {
        anim->SetClipFrame(*clips.actions, kHandExtending);
        anim->SetClipFrame(*clips.extend, 0);
      }
      break;
    case kHandExtending:
      // A hand that has begun to extend finishes the movement even if its request stops, and goes
      // in only afterwards.
      if (!anim->IsClipAtLastFrame(*clips.extend)) break;
      if (requested)
        anim->SetClipFrame(*clips.actions, kHandOut);
      else
        goIn();
      break;
    // Any other frame of the actions clip is left as it is.
    default:
      break;
  }
}

int BackdropStorePiece::Update(f32 dt) {
  if (LiveAnim(*this)) {
    StepHand(0);
    StepHand(1);
  }
  // This stands outside the test above, so requests made while there is no animation do not wait
  // for a later one.
  m_HandRequest[0] = m_HandRequest[1] = 0;
  return BasePiece::Update(dt);
}
