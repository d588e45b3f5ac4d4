/*
 * Drives a level sign through one main clip whose frame tells which sign is up: 0 and 1 for an
 * act, 2 and 3 for the finale, 4 and 5 for the encore. SetAct picks the even frame and StartOut
 * moves to the odd one. The start and done methods switch on that frame to choose their clips, so
 * SetAct has to come first. The clip ids are static and shared by every instance, while the frames
 * live in each piece's animation.
 */
#include "Pieces/Hud/ActNameSignPiece.h"

#include <iterator>

#include "Pieces/FlashObject.h"
#include "Pieces/PieceClipOps.h"

i32 ActNameSignPiece::kMainClip = -1;
i32 ActNameSignPiece::kActNumClip = -1;
i32 ActNameSignPiece::kSceneNumClip = -1;
i32 ActNameSignPiece::kNameDownClip = -1;
i32 ActNameSignPiece::kActDownClip = -1;
i32 ActNameSignPiece::kSceneDownClip = -1;
i32 ActNameSignPiece::kNameUpClip = -1;
i32 ActNameSignPiece::kActUpClip = -1;
i32 ActNameSignPiece::kSceneUpClip = -1;
i32 ActNameSignPiece::kFinaleDownClip = -1;
i32 ActNameSignPiece::kFinaleUpClip = -1;
i32 ActNameSignPiece::kEncoreDownClip = -1;
i32 ActNameSignPiece::kEncoreUpClip = -1;

namespace {
// Holds the addresses of the ids, not their values, so that binding can write what it finds in the
// asset into the statics.
const ClipSlot kActNameSignPieceBound[] = {
    {"kMainClip", &ActNameSignPiece::kMainClip},         {"kActNumClip", &ActNameSignPiece::kActNumClip},
    {"kSceneNumClip", &ActNameSignPiece::kSceneNumClip}, {"kNameDownClip", &ActNameSignPiece::kNameDownClip},
    {"kActDownClip", &ActNameSignPiece::kActDownClip},   {"kSceneDownClip", &ActNameSignPiece::kSceneDownClip},
    {"kNameUpClip", &ActNameSignPiece::kNameUpClip},     {"kActUpClip", &ActNameSignPiece::kActUpClip},
    {"kSceneUpClip", &ActNameSignPiece::kSceneUpClip},   {"kFinaleDownClip", &ActNameSignPiece::kFinaleDownClip},
    {"kFinaleUpClip", &ActNameSignPiece::kFinaleUpClip}, {"kEncoreDownClip", &ActNameSignPiece::kEncoreDownClip},
    {"kEncoreUpClip", &ActNameSignPiece::kEncoreUpClip},
};
}  // namespace

const PieceClipSet ActNameSignPiece::kClipSet = {
    kActNameSignPieceBound, std::size(kActNameSignPieceBound), nullptr, 0, nullptr, 0};

int ActNameSignPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
// The sign of each act/scene index: main frame, act number (-1 leaves it) and scene number.
struct ActSign {
  u32 main;
  i32 act;
  u32 scene;
};
// Index 5 gives main frame 0, act frame 1 and scene frame 2; index 10 gives main frame 2 and scene
// frame 1. Main values must stay even, because the odd frame after each stands for the same sign
// leaving.
constexpr ActSign kActSigns[] = {
    {0, 0, 0}, {0, 0, 1}, {0, 0, 2},  {0, 1, 0},  {0, 1, 1},  {0, 1, 2},  {0, 2, 0},
    {0, 2, 1}, {0, 2, 2}, {2, -1, 0}, {2, -1, 1}, {4, -1, 0}, {4, -1, 1}, {4, -1, 2},
};
}  // namespace

void ActNameSignPiece::SetAct(u32 index) {
  FlashObject* anim = LiveAnim(*this);
  if (!anim || index >= std::size(kActSigns)) return;
  const ActSign& sign = kActSigns[index];
  anim->SetClipFrame(kMainClip, sign.main);
  // Finale and encore rows carry -1, so the act number clip keeps its earlier frame; without the
  // test the cast would ask for frame 4294967295.
  if (sign.act >= 0) anim->SetClipFrame(kActNumClip, u32(sign.act));
  anim->SetClipFrame(kSceneNumClip, sign.scene);
}

void ActNameSignPiece::StartIn() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  // The main frame is read but not changed, so after StartOut an odd frame still selects the same
  // sign's falling clips.
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      PlayClipOnce(*anim, kNameDownClip);
      PlayClipOnce(*anim, kActDownClip);
      PlayClipOnce(*anim, kSceneDownClip);
      break;
    case 2:
    case 3:
      PlayClipOnce(*anim, kFinaleDownClip);
      break;
    case 4:
    case 5:
      PlayClipOnce(*anim, kEncoreDownClip);
      break;
    default:
      break;
  }
}

void ActNameSignPiece::StartOut() {
  FlashObject* anim = LiveAnim(*this);
  if (!anim) return;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      // Stays within the pair 0 and 1, so IsOutDone and a repeated call still reach the act case.
      anim->SetClipFrame(kMainClip, 1);
      PlayClipOnce(*anim, kNameUpClip);
      PlayClipOnce(*anim, kActUpClip);
      PlayClipOnce(*anim, kSceneUpClip);
      break;
    case 2:
    case 3:
      anim->SetClipFrame(kMainClip, 3);
      PlayClipOnce(*anim, kFinaleUpClip);
      break;
    case 4:
    case 5:
      anim->SetClipFrame(kMainClip, 5);
      PlayClipOnce(*anim, kEncoreUpClip);
      break;
    default:
      break;
  }
}

bool ActNameSignPiece::IsInDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      // Of the three clips StartIn plays for an act, this one alone decides the answer.
      return ClipDone(*anim, kActDownClip);
    case 2:
    case 3:
      return ClipDone(*anim, kFinaleDownClip);
    case 4:
    case 5:
      return ClipDone(*anim, kEncoreDownClip);
    default:
      return true;
  }
}

bool ActNameSignPiece::IsOutDone() const {
  const FlashObject* anim = LiveAnim(*this);
  if (!anim) return true;
  switch (anim->GetClipFrame(kMainClip)) {
    case 0:
    case 1:
      return ClipDone(*anim, kActUpClip);
    case 2:
    case 3:
      return ClipDone(*anim, kFinaleUpClip);
    case 4:
    case 5:
      return ClipDone(*anim, kEncoreUpClip);
    default:
      return true;
  }
}
