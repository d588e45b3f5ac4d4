// The secret-path block: fades out when triggered, stays hidden a while and fades back in. Its two
// animations (the front, and the cube from "Cube") belong to the class; each object holds only its
// fade state, so the factory's template and copies are plain values.
#pragma once
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Types.h"
#include "Pieces/PieceClips.h"

class CameraView;
class FlashObject;
class PlatformRenderer;

class SecretPathPiece : public HeapObject {
 public:
  static i32 kFrontCubeTypeClip, kCubeTypeClip;
  // The front animation's names; the cube's come from CubePiece's asset.
  static const PieceClipSet kClipSet;
  static const PieceClipSet kCubeClipSet;
  static constexpr const char* kCubeFile = "Cube";

  // Makes the class's two animations and loads them (the front from fileName, the cube from
  // "Cube"), binding each one's clip when it loaded. 0 when the front loaded, else 1.
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Goes back to the animations of the default load (after an override replaced them) and binds
  // the class-wide ids from them.
  static void Rebind(const SecretPathPiece& defaultTemplate);

  // Frees the class's animations that belong to the calling thread's heap; the asset loader calls it
  // at the end of its unload pass, after every template has gone.
  static void ReleaseClassAnimations();

  static FlashObject* GetFront() { return s_Front; }
  static FlashObject* GetCube() { return s_Cube; }

  // The fade: a value per step (255 at step 0 down to 48 at step 12) that replaces the low byte
  // (alpha) of the draw colour; step 13 is hidden.
  static constexpr u32 kHiddenStep = 13;
  static constexpr u8 kFadeTable[13] = {255, 224, 208, 192, 176, 160, 144, 128, 112, 96, 80, 64, 48};
  // Further Step calls the block stays hidden at step 13 before it fades back in.
  static constexpr u32 kHiddenCycles = 5;

  // Shows the cube type on both class-wide animations (each only when it exists).
  static void SetCubeType(u32 type);

  // Starts fading out: true from idle (from step 0); while fading in it turns back to fading out
  // from the current step and returns false; while fading out only the hidden count restarts.
  bool Trigger();
  // One frame of the fade; always 0.
  int Step(u32 unused);

  // Draw the front (mirrored when asked) or the cube (never mirrored) at (x, y) in world units, or
  // with the caller's world matrix, with the colour's alpha byte taken from the fade. 1 while
  // hidden or when that animation is missing; otherwise the draw's result.
  int DrawFrontAt(f32 x, f32 y, CameraView* view, bool mirror, f32 depth, u32 colour) const;
  int DrawCubeAt(f32 x, f32 y, CameraView* view, bool mirror, f32 depth, u32 colour) const;
  int DrawFront(const Matrix& world, CameraView* view, bool mirror, f32 depth, u32 colour) const;
  int DrawCube(const Matrix& world, CameraView* view, bool mirror, f32 depth, u32 colour) const;

  // The colour a draw at the current step uses.
  u32 FadeColour(u32 colour) const;

  // 0 idle, 1 fading out, 2 fading in.
  u32 m_State = 0;
  // 0 to 13; 13 means hidden.
  u32 m_Step = 0;
  u32 m_Cycles = 0;

 private:
  int DrawAnim(FlashObject* anim, const Matrix& world, CameraView* view, bool mirror, f32 depth, u32 colour) const;

  static FlashObject* s_Front;
  static FlashObject* s_Cube;
  static FlashObject* s_DefaultFront;
  static FlashObject* s_DefaultCube;
};
