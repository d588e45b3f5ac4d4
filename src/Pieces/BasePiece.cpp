/*
 * Owns one animation per piece and forwards loading, time, clip changes and drawing to it. Init or
 * Load has to run first: until then the clip setters do nothing, and Update and the draws return
 * 1. A copy skips loading by cloning the animation of a piece that has one.
 */
#include "Pieces/BasePiece.h"

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"

namespace {

const char* const kPadIconClips[] = {
    "kXButtonShowClip",  "kAButtonShowClip",  "kBButtonShowClip",  "kYButtonShowClip",    "kLBButtonShowClip",
    "kRBButtonShowClip", "kLTButtonShowClip", "kRTButtonShowClip", "kRSLeftRightDirClip", "kLeftRightDirClip",
    "kUpDownDirClip",    "kFourDirClip",      "kUpAndXShowClip",
};

}  // namespace

// Each piece owns its clone, so the destructors of copy and template delete different objects.
BasePiece::BasePiece(const BasePiece& copy) : m_Owner(copy.m_Owner) {
  if (copy.m_Anim) m_Anim = new FlashObject(*copy.m_Anim);
}

BasePiece::~BasePiece() { delete m_Anim; }

int BasePiece::Init(PlatformRenderer* owner, u32 shader, u32 vertexCount) {
  m_Owner = owner;
  // The old animation goes first, so a piece can be initialised or loaded again without leaking
  // it.
  delete m_Anim;
  m_Anim = new FlashObject(owner, shader, vertexCount);
  return m_Anim ? 0 : 1;
}

int BasePiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (Init(owner, kFlashSprite, 0) != 0) return 1;
  // After a failed load the new animation stays in m_Anim, so a non-null GetAnim() alone does not
  // prove that loading succeeded.
  return m_Anim->Load(fileName) ? 0 : 1;
}

int BasePiece::Update(f32 dt) { return m_Anim ? int(m_Anim->Advance(dt)) : 1; }

void BasePiece::SetClipPlayingByName(const char* name, bool loop) {
  if (m_Anim) m_Anim->SetClipPlaying(m_Anim->FindClip(name), true, loop);
}

void BasePiece::SetClipFrameByName(const char* name, u32 frame) {
  if (m_Anim) m_Anim->SetClipFrame(m_Anim->FindClip(name), frame);
}

u32 PadIconFrame(u32 controllerType) {
  switch (controllerType) {
    case 3: return 1;
    case 4: return 3;
    default: return 0;
  }
}

void BasePiece::SetPadIcons(u32 controllerType) {
  if (!m_Anim) return;
  const u32 frame = PadIconFrame(controllerType);
  for (const char* clip : kPadIconClips) m_Anim->SetClipFrame(m_Anim->FindClip(clip), frame);
}

int BasePiece::Draw(const Matrix& world, CameraView* view, bool mirror, f32 depth, u32 colour, u32 colourMode,
                    u32 layer) {
  if (!m_Anim || !view) return 1;
  return int(m_Anim->Draw(world, *view->GetViewTransform(), mirror, depth, colour, colourMode, layer, 1));
}

int BasePiece::DrawAt(f32 x, f32 y, CameraView* view, bool mirror, f32 depth, u32 colour, u32 colourMode, u32 layer) {
  // One matrix for every piece: only its translation is ever set, and drawing is main-thread work.
  static Matrix s_Placement;
  if (!m_Anim || !view) return 1;
  // Both coordinates are overwritten on every call, so nothing of the last piece's position
  // remains in the shared matrix.
  s_Placement.m[3][0] = x;
  s_Placement.m[3][1] = y;
  return int(m_Anim->Draw(s_Placement, *view->GetViewTransform(), mirror, depth, colour, colourMode, layer, 2));
}
