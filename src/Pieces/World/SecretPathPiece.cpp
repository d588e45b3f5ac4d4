/*
 * Fades a block out and back in, and draws it from a front and a cube animation shared by the
 * whole class. Trigger sets the state, Step advances the fade, and the draw methods turn the
 * current step into an alpha value through DrawAnim and FadeColour. The current pair of pointers
 * is drawn; the default pair is what Rebind returns to. Heap ownership is tested before an
 * animation is deleted.
 */
#include "Pieces/World/SecretPathPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Core/Memory.h"
#include "Pieces/BasePiece.h"
#include "Pieces/FlashObject.h"

i32 SecretPathPiece::kFrontCubeTypeClip = -1;
i32 SecretPathPiece::kCubeTypeClip = -1;
FlashObject* SecretPathPiece::s_Front = nullptr;
FlashObject* SecretPathPiece::s_Cube = nullptr;
FlashObject* SecretPathPiece::s_DefaultFront = nullptr;
FlashObject* SecretPathPiece::s_DefaultCube = nullptr;

namespace {
const ClipSlot kFrontBound[] = {{"kFrontCubeTypeClip", &SecretPathPiece::kFrontCubeTypeClip}};
const ClipSlot kCubeBound[] = {{"kCubeTypeClip", &SecretPathPiece::kCubeTypeClip}};

// True when the block belongs to the calling thread's heap, the only heap it may be freed to.
bool IsOwnBlock(const void* block) {
  // A thread without a slot gets no arena, so it owns nothing and callers skip the delete.
  i32 slot = CurrentThreadSlot();
  HeapArena* arena = slot >= 0 ? ThreadArena(u32(slot)) : nullptr;
  return block && arena && arena->Contains(block);
}

// The clip ids are class-wide and an override's Load can overwrite them, so they must be bound
// again when the animations change back. An animation that is not loaded leaves its id as it was.
void Rebind(FlashObject* front, FlashObject* cube) {
  if (front && front->IsLoaded()) BindPieceClips(*front, SecretPathPiece::kClipSet, nullptr);
  if (cube && cube->IsLoaded()) BindPieceClips(*cube, SecretPathPiece::kCubeClipSet, nullptr);
}
}  // namespace

namespace {
// The placement of the positioned draws: the identity with the translation each draw overwrites.
// Main-thread drawing state.
Matrix SecretPathMatrix;
}  // namespace

const PieceClipSet SecretPathPiece::kClipSet = {kFrontBound, std::size(kFrontBound), nullptr, 0, nullptr, 0};
const PieceClipSet SecretPathPiece::kCubeClipSet = {kCubeBound, std::size(kCubeBound), nullptr, 0, nullptr, 0};

int SecretPathPiece::Load(PlatformRenderer* owner, const char* fileName) {
  FlashObject* front = new FlashObject(owner, BasePiece::kFlashSprite, 0);
  FlashObject* cube = new FlashObject(owner, BasePiece::kFlashSprite, 0);
  bool frontLoaded = front && front->Load(fileName);
  if (frontLoaded) BindPieceClips(*front, kClipSet, fileName);
  if (cube && cube->Load(kCubeFile)) BindPieceClips(*cube, kCubeClipSet, kCubeFile);

  // The animations of a default load are kept to go back to after an override; a later default
  // load on the same thread replaces them.
  bool isDefault = !s_DefaultFront || IsOwnBlock(s_DefaultFront);
  if (isDefault) {
    // After a default load both pairs hold the same pointers. The comparison leaves a shared
    // object to the default deletes below, so it is freed once.
    if (s_Front != s_DefaultFront && IsOwnBlock(s_Front)) delete s_Front;
    if (s_Cube != s_DefaultCube && IsOwnBlock(s_Cube)) delete s_Cube;
    if (IsOwnBlock(s_DefaultFront)) delete s_DefaultFront;
    if (IsOwnBlock(s_DefaultCube)) delete s_DefaultCube;
    s_DefaultFront = front;
    s_DefaultCube = cube;
  } else {
    if (s_Front != s_DefaultFront && IsOwnBlock(s_Front)) delete s_Front;
    if (s_Cube != s_DefaultCube && IsOwnBlock(s_Cube)) delete s_Cube;
  }
  s_Front = front;
  s_Cube = cube;
  return frontLoaded ? 0 : 1;
}

void SecretPathPiece::Rebind(const SecretPathPiece&) {
  if (s_Front != s_DefaultFront && IsOwnBlock(s_Front)) delete s_Front;
  if (s_Cube != s_DefaultCube && IsOwnBlock(s_Cube)) delete s_Cube;
  s_Front = s_DefaultFront;
  s_Cube = s_DefaultCube;
  ::Rebind(s_Front, s_Cube);
}

void SecretPathPiece::ReleaseClassAnimations() {
  for (FlashObject** anim : {&s_Front, &s_Cube, &s_DefaultFront, &s_DefaultCube}) {
    if (!*anim || !IsOwnBlock(*anim)) continue;
    FlashObject* doomed = *anim;
    // Clear every alias before the delete: after a default load s_Front equals s_DefaultFront, and
    // the later pass then finds null instead of a freed object.
    for (FlashObject** other : {&s_Front, &s_Cube, &s_DefaultFront, &s_DefaultCube})
      if (*other == doomed) *other = nullptr;
    delete doomed;
  }
}

void SecretPathPiece::SetCubeType(u32 type) {
  if (s_Front) s_Front->SetClipFrame(kFrontCubeTypeClip, type);
  if (s_Cube) s_Cube->SetClipFrame(kCubeTypeClip, type);
}

bool SecretPathPiece::Trigger() {
  m_Cycles = 0;
  switch (m_State) {
    case 0:
      m_Step = 0;
      m_State = 1;
      return true;
    case 2: m_State = 1; return false;
    default: return false;
  }
}

// A full run from idle takes 32 calls: 13 to reach step 13, five that raise m_Cycles to 5, a sixth
// that moves to step 12, 12 down to step 0 and one more to idle.
int SecretPathPiece::Step(u32) {
  if (m_State == 1) {
    if (m_Step < kHiddenStep) {
      ++m_Step;
    } else if (++m_Cycles > kHiddenCycles) {
      m_State = 2;
      m_Step = kHiddenStep - 1;
    }
  } else if (m_State == 2) {
    // At step 0 the state stays 2 until the next call, so a Trigger in between returns false and
    // fades out again.
    if (m_Step > 0)
      --m_Step;
    else
      m_State = 0;
  }
  return 0;
}

u32 SecretPathPiece::FadeColour(u32 colour) const {
  // Step 13 has no table entry, so it is clamped to 12. At step 5 the entry is 160 (0xA0), and
  // 0x112233FF becomes 0x112233A0; the caller's own alpha is dropped.
  const u32 step = m_Step < kHiddenStep ? m_Step : kHiddenStep - 1;
  return (colour & 0xFFFFFF00u) | kFadeTable[step];
}

int SecretPathPiece::DrawAnim(FlashObject* anim, const Matrix& world, CameraView* view, bool mirror, f32 depth,
                              u32 colour) const {
  // A null view also returns 1, before it would be dereferenced.
  if (m_Step >= kHiddenStep || !anim || !view) return 1;
  return int(anim->Draw(world, *view->GetViewTransform(), mirror, depth, FadeColour(colour), 0, 0, 1));
}

int SecretPathPiece::DrawFrontAt(f32 x, f32 y, CameraView* view, bool mirror, f32 depth, u32 colour) const {
  SecretPathMatrix.m[3][0] = x;
  SecretPathMatrix.m[3][1] = y;
  return DrawAnim(s_Front, SecretPathMatrix, view, mirror, depth, colour);
}

int SecretPathPiece::DrawCubeAt(f32 x, f32 y, CameraView* view, bool, f32 depth, u32 colour) const {
  SecretPathMatrix.m[3][0] = x;
  SecretPathMatrix.m[3][1] = y;
  return DrawAnim(s_Cube, SecretPathMatrix, view, false, depth, colour);
}

int SecretPathPiece::DrawFront(const Matrix& world, CameraView* view, bool mirror, f32 depth, u32 colour) const {
  return DrawAnim(s_Front, world, view, mirror, depth, colour);
}

int SecretPathPiece::DrawCube(const Matrix& world, CameraView* view, bool, f32 depth, u32 colour) const {
  return DrawAnim(s_Cube, world, view, false, depth, colour);
}
