// One instance of an animation asset: the renderer it draws with and an own FlashObject, cloned from
// the asset's template so that it shares the loaded images, keys and names and keeps its own clip
// states. Every piece class places a BasePiece first and adds its own fields after it.
//
// The piece pattern: a class's Load(owner, fileName) calls Init(owner, FlashSprite, 0), loads the
// animation and then binds each clip name it uses, in a fixed order, to a class-wide i32 clip id
// (FlashObject::FindClip, -1 when the asset lacks the name). Its operations act on those ids
// through GetAnim() and check first that the piece has an animation at all. Copies are made with
// the copy constructor (BasePiece part cloned, the class's own fields by value).
#pragma once
#include "Core/Math.h"
#include "Core/Memory.h"
#include "Core/Platform/ShaderIds.h"
#include "Core/Types.h"

class CameraView;
class FlashObject;
class PlatformRenderer;

class BasePiece : public HeapObject {
 public:
  static constexpr u32 kFlashSprite = kShaderFlashSprite;

  BasePiece() = default;
  // The same owner and a clone of the template's animation (none when the template has none).
  BasePiece(const BasePiece& copy);
  BasePiece& operator=(const BasePiece&) = delete;
  ~BasePiece();

  // Stores the owner and replaces any animation by a new empty one. 0, or 1 when it cannot be made.
  [[nodiscard]] int Init(PlatformRenderer* owner, u32 shader, u32 vertexCount);
  // The load of every piece class that binds no clips: Init(owner, kFlashSprite, 0) and the animation's load.
  // 0 ok, 1 failed.
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);
  // Advances the animation by the frame's time: 0, or 1 without a loaded animation.
  int Update(f32 dt);
  // Draws with the whole world matrix through the view's transform. mirror flips left to right;
  // depth is the first image quad's depth; colour 0xFFFFFFFF draws untinted; colourMode 1 multiplies
  // the keys' colours by colour; layer 0 draws the ordinary clips. 1 without a loaded animation.
  int Draw(const Matrix& world, CameraView* view, bool mirror, f32 depth, u32 colour, u32 colourMode, u32 layer);
  // Draws with only a translation to (x, y) in world units.
  int DrawAt(f32 x, f32 y, CameraView* view, bool mirror, f32 depth, u32 colour, u32 colourMode, u32 layer);

  // Name lookups on every call, for occasional changes; nothing without an animation.
  void SetClipPlayingByName(const char* name, bool loop);
  void SetClipFrameByName(const char* name, u32 frame);
  // Shows the button prompts of a controller type on every button clip the asset has.
  void SetPadIcons(u32 controllerType);

  FlashObject* GetAnim() const { return m_Anim; }
  PlatformRenderer* GetOwner() const { return m_Owner; }

 protected:
  PlatformRenderer* m_Owner = nullptr;
  FlashObject* m_Anim = nullptr;  // null: the piece has no animation
};

// The frame SetPadIcons shows for a controller type: 2 -> 0, 3 -> 1, 4 (keyboard) -> 3, others 0.
u32 PadIconFrame(u32 controllerType);
