/*
 * Poses the level's moving devices by turning directions, switches and frame numbers into frames
 * of named clips. Clip ids are class-wide and filled on loading, while the current pose lives in
 * each piece's own animation. Some pieces simply show the frame they are given; the catapult,
 * spike and toaster also have queries that read the animation back. For the catapult the shown
 * state decides which of its queries looks at a clip at all.
 */
#include "Pieces/World/MechanismPieces.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"
#include "Pieces/PieceOps.h"

// BridgePiece
i32 BridgePiece::kMainClip = -1;
i32 BridgePiece::kHologramClip = -1;

namespace {
const ClipSlot kBridgePieceBound[] = {
    {"kMainClip", &BridgePiece::kMainClip},
    {"kHologramClip", &BridgePiece::kHologramClip},
};
}  // namespace

const PieceClipSet BridgePiece::kClipSet = {kBridgePieceBound, std::size(kBridgePieceBound), nullptr, 0, nullptr, 0};

int BridgePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void BridgePiece::SetMainFrame(u32 frame) {
  SetPieceClipFrame(*this, kMainClip, frame);
}

void BridgePiece::SetHologramFrame(u32 frame) {
  SetPieceClipFrame(*this, kHologramClip, frame);
}

// CatapultPiece
i32 CatapultPiece::kMainClip = -1;
i32 CatapultPiece::kStatesClip = -1;
i32 CatapultPiece::kActivatedClip = -1;
i32 CatapultPiece::kLaunchClip = -1;

namespace {
const ClipSlot kCatapultPieceBound[] = {
    {"kMainClip", &CatapultPiece::kMainClip},
    {"kStatesClip", &CatapultPiece::kStatesClip},
    {"kActivatedClip", &CatapultPiece::kActivatedClip},
    {"kLaunchClip", &CatapultPiece::kLaunchClip},
};
}  // namespace

const PieceClipSet CatapultPiece::kClipSet = {
    kCatapultPieceBound, std::size(kCatapultPieceBound), nullptr, 0, nullptr, 0};

int CatapultPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// The value is a choice, not a frame number: 1 shows frame 0, and anything else, 0 included, shows
// frame 1.
void CatapultPiece::SetMainFrame(u32 value) {
  if (FlashObject* anim = LiveAnim(*this)) anim->SetClipFrame(kMainClip, value == 1 ? 0 : 1);
}

// Frame 0 of the states clip is idle, 1 activated and 2 launch; the queries below rely on these
// numbers. The launch clip is rewound and stopped here, while the activated clip is left alone
// because StartActivated rewinds it anyway.
void CatapultPiece::ShowIdle() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kStatesClip, 0);
  RewindClip(*anim, kLaunchClip);
  StopClip(*anim, kLaunchClip);
}

void CatapultPiece::StartActivated() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The state is what IsActivatedDone tests first, so without this frame it would answer true
  // while the clip still played.
  anim->SetClipFrame(kStatesClip, 1);
  RewindAndPlayOnce(*anim, kActivatedClip);
}

// Works like StartActivated with state 2, and restarts the launch from its beginning even when one
// is already running.
void CatapultPiece::StartLaunch() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kStatesClip, 2);
  RewindAndPlayOnce(*anim, kLaunchClip);
}

bool CatapultPiece::IsActivatedDone() const {
  const FlashObject* anim = LiveAnim(*this);
  // Outside the activated state the answer is true, so a wait for the activation also ends when
  // the catapult has gone idle or on to its launch.
  if (!anim || !ClipShows(*anim, kStatesClip, 1)) return true;
  return ClipDone(*anim, kActivatedClip);
}

// True for launch frames 0 to 4, and also when no launch is shown. A true answer therefore does
// not prove that a launch is running.
bool CatapultPiece::IsLaunchBeforeFrame5() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kStatesClip, 2)) return true;
  return anim->GetClipFrame(kLaunchClip) < 5;
}

// Also true in the idle and activated states, so it means that no launch is under way rather than
// that one has taken place.
bool CatapultPiece::IsLaunchDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim || !ClipShows(*anim, kStatesClip, 2)) return true;
  return ClipDone(*anim, kLaunchClip);
}

// ConveyorPiece
i32 ConveyorPiece::kMainClip = -1;
i32 ConveyorPiece::kRightLoopClip = -1;
i32 ConveyorPiece::kLeftLoopClip = -1;
i32 ConveyorPiece::kBounceLoopClip = -1;
i32 ConveyorPiece::kWheelLoopClip = -1;

namespace {
const ClipSlot kConveyorPieceBound[] = {
    {"kMainClip", &ConveyorPiece::kMainClip},           {"kRightLoopClip", &ConveyorPiece::kRightLoopClip},
    {"kLeftLoopClip", &ConveyorPiece::kLeftLoopClip},   {"kBounceLoopClip", &ConveyorPiece::kBounceLoopClip},
    {"kWheelLoopClip", &ConveyorPiece::kWheelLoopClip},
};
}  // namespace

const PieceClipSet ConveyorPiece::kClipSet = {
    kConveyorPieceBound, std::size(kConveyorPieceBound), nullptr, 0, nullptr, 0};

int ConveyorPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Directions 4 and 8 pick the left or right belt and set its loop to the frame as given. Any other
// direction leaves the belt as it was, but the bounce and wheel clips still follow the frame.
void ConveyorPiece::SetDirection(u32 dir, u32 frame) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  if (dir == 4) {
    anim->SetClipFrame(kMainClip, 1);
    anim->SetClipFrame(kLeftLoopClip, frame);
  } else if (dir == 8) {
    anim->SetClipFrame(kMainClip, 0);
    anim->SetClipFrame(kRightLoopClip, frame);
  }
  // These clips can be shorter than the belt loop, so the frame is wrapped to each one's own
  // length: with 8 frames, frame 19 shows 19 % 8 = 3. The count is tested first because a
  // remainder by 0 is undefined.
  if (const u32 n = anim->GetClipFrameCount(kBounceLoopClip)) anim->SetClipFrame(kBounceLoopClip, frame % n);
  if (const u32 n = anim->GetClipFrameCount(kWheelLoopClip)) anim->SetClipFrame(kWheelLoopClip, frame % n);
}

// FanPiece
i32 FanPiece::kMainClip = -1;
i32 FanPiece::kOnOffClip = -1;
i32 FanPiece::kLeftOnOffClip = -1;
i32 FanPiece::kRightLoopClip = -1;
i32 FanPiece::kLeftLoopClip = -1;
i32 FanPiece::kTopOnOffClip = -1;
i32 FanPiece::kUpLoopClip = -1;
i32 FanPiece::kBottomOnOffClip = -1;
i32 FanPiece::kDownLoopClip = -1;
i32 FanPiece::kLightLoopClip = -1;
i32 FanPiece::kSwooshClip = -1;

namespace {
const ClipSlot kFanPieceBound[] = {
    {"kMainClip", &FanPiece::kMainClip},           {"kOnOffClip", &FanPiece::kOnOffClip},
    {"kLeftOnOffClip", &FanPiece::kLeftOnOffClip}, {"kRightLoopClip", &FanPiece::kRightLoopClip},
    {"kLeftLoopClip", &FanPiece::kLeftLoopClip},   {"kTopOnOffClip", &FanPiece::kTopOnOffClip},
    {"kUpLoopClip", &FanPiece::kUpLoopClip},       {"kBottomOnOffClip", &FanPiece::kBottomOnOffClip},
    {"kDownLoopClip", &FanPiece::kDownLoopClip},   {"kLightLoopClip", &FanPiece::kLightLoopClip},
    {"kSwooshClip", &FanPiece::kSwooshClip},
};
}  // namespace

const PieceClipSet FanPiece::kClipSet = {kFanPieceBound, std::size(kFanPieceBound), nullptr, 0, nullptr, 0};

int FanPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

// Looks the direction up in a table and sets only that side's clips. A direction that is not in
// the table changes nothing, the main clip included.
void FanPiece::SetDirection(u32 dir, u8 on, u32 frame) {
  struct Direction {
    u32 dir, mainFrame;
    i32 *onOff, *loop;
  };
  // The table is set up once and holds addresses of the ids, so the values are read at each call.
  // Copied values could be those from before the load.
  static const Direction kDirections[] = {
      {kUp, 1, &kTopOnOffClip, &kUpLoopClip},
      {kDown, 2, &kBottomOnOffClip, &kDownLoopClip},
      {kLeft, 3, &kLeftOnOffClip, &kLeftLoopClip},
      {kRight, 0, &kOnOffClip, &kRightLoopClip},
  };
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  for (const Direction& d : kDirections) {
    if (d.dir != dir) continue;
    anim->SetClipFrame(kMainClip, d.mainFrame);
    // The main clip has already turned to the side by now, so a fan that is off still faces the
    // right way. Its loop, light and swoosh clips keep the frames they had.
    if (!on) {
      anim->SetClipFrame(*d.onOff, 0);
      return;
    }
    anim->SetClipFrame(*d.onOff, 1);
    anim->SetClipFrame(*d.loop, frame);
    // The light and swoosh clips are shared by all four directions and take the same frame as the
    // side's loop, which keeps them in step.
    anim->SetClipFrame(kLightLoopClip, frame);
    anim->SetClipFrame(kSwooshClip, frame);
    return;
  }
}

// MonkeyBarPiece
i32 MonkeyBarPiece::kMainClip = -1;
i32 MonkeyBarPiece::kMonkeyShineClip = -1;

namespace {
const ClipSlot kMonkeyBarPieceBound[] = {
    {"kMainClip", &MonkeyBarPiece::kMainClip},
    {"kMonkeyShineClip", &MonkeyBarPiece::kMonkeyShineClip},
};
}  // namespace

const PieceClipSet MonkeyBarPiece::kClipSet = {
    kMonkeyBarPieceBound, std::size(kMonkeyBarPieceBound), nullptr, 0, nullptr, 0};

int MonkeyBarPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

void MonkeyBarPiece::ShowMonkeyShine(u32 main, u32 shine) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, main);
  anim->SetClipFrame(kMonkeyShineClip, shine);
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

void SideFloaterPiece::SetMainFrame(u32 frame) { SetPieceClipFrame(*this, kMainClip, frame); }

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

// Direction 1 and unknown values show frame 0; 2, 4 and 8 show 2, 3 and 1. The laser block numbers
// its frames differently, so the two mappings cannot be shared.
void SpikePiece::SetMainFrame(u32 direction) {
  u32 frame = 0;
  switch (direction) {
    case 2: frame = 2; break;
    case 4: frame = 3; break;
    case 8: frame = 1; break;
    default: break;
  }
  SetPieceClipFrame(*this, kMainClip, frame);
}

// True only when this call started a slash, so a caller can tie one effect to each slash. A
// running slash is not restarted.
bool SpikePiece::Slash() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || anim->IsClipPlaying(kSlasherClip)) return false;
  RewindAndPlayOnce(*anim, kSlasherClip);
  return true;
}

void SpikePiece::StopSlasher() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // Playing is stopped first, then the clip goes to its first frame, so the slasher rests there
  // and does not run on from it.
  anim->SetClipPlaying(kSlasherClip, false, false);
  anim->SetClipFrame(kSlasherClip, 0);
}

bool SpikePiece::IsSlasherDone() const { return PieceClipDone(*this, kSlasherClip, true); }

// Gives 0 without an animation, so a caller that divides by the count has to test it first.
u32 SpikePiece::GetSlasherFrameCount() const {
  FlashObject* anim = LiveAnim(*this);
  return anim ? anim->GetClipFrameCount(kSlasherClip) : 0;
}

u32 SpikePiece::GetSlasherFrame() const { return PieceClipFrame(*this, kSlasherClip); }
// Only the frame is set, with no play or stop call, so a caller can place the slasher by hand.
void SpikePiece::SetSlasherFrame(u32 frame) { SetPieceClipFrame(*this, kSlasherClip, frame); }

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

void ToasterPiece::SetMainFrameTo0() { SetPieceClipFrame(*this, kMainClip, 0); }

// Main frame 1 is the popping state. The pop clip is put back to frame 0 so that a second pop does
// not begin where the last one ended.
void ToasterPiece::ShowPop() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  anim->SetClipFrame(kMainClip, 1);
  anim->SetClipFrame(kPopClip, 0);
}

// Looks only at the pop clip and not at the main frame, so the answer does not tell whether the
// popping state is shown.
bool ToasterPiece::IsPopDone() const { return PieceClipDone(*this, kPopClip, true); }
