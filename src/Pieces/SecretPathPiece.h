// The secret-path block: fades out when triggered, stays hidden a while and fades back in. Its two
// animations (the front, and the cube from "Cube") belong to the class; each object holds only its
// fade state, so the factory's template and copies are plain values.
#pragma once
#include "Core/Memory.h"
#include "Core/Types.h"
#include "Pieces/PieceClips.h"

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
  int Load(PlatformRenderer* owner, const char* fileName);
  // Goes back to the animations of the default load (after an override replaced them) and binds
  // the class-wide ids from them.
  static void Rebind(const SecretPathPiece& defaultTemplate);

  // Frees the class's animations that belong to the calling thread's heap; the asset loader calls it
  // at the end of its unload pass, after every template has gone.
  static void ReleaseClassAnimations();

  static FlashObject* GetFront() { return s_Front; }
  static FlashObject* GetCube() { return s_Cube; }

  // 0 idle, 1 fading out, 2 fading in.
  u32 m_State = 0;
  // 0 to 13; 13 means hidden.
  u32 m_Step = 0;
  u32 m_Cycles = 0;

 private:
  static FlashObject* s_Front;
  static FlashObject* s_Cube;
  static FlashObject* s_DefaultFront;
  static FlashObject* s_DefaultCube;
};
