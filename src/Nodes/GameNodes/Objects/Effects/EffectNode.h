// The frame every short-lived visual effect of a level shares: an ObjectNode that is not networked,
// joins the game node's update and render lists, keeps a map position and its creation context,
// deletes itself when the level is cleared (events 0 and 1) and leaves the lists when it goes. The
// clip effects own one piece and end when its ending clip reaches its last frame. MakeEffect is how
// the game makes one: an effect that could not join the lists is not kept.
#pragma once
#include <utility>

#include "Core/Memory.h"
#include "Core/Types.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/ObjectNode.h"
#include "Pieces/AssetFactory.h"

class CameraView;

// While set, the level is not in play (GameNode.h).
extern u8 g_GameFrozen;

// The draw depths of effects (smaller is nearer the viewer).
namespace fxdepth {
constexpr f32 kFront = -740000.0f;        // most effects
constexpr f32 kTrail = -730000.0f;        // fire, tar and ice trails, splashes
constexpr f32 kShotTrail = -720000.0f;    // bullet and missile trails
constexpr f32 kAcidBurst = -700000.0f;    // the acid debris burst
constexpr f32 kRefusal = 880000.0f;       // behind the map's pieces from here on
constexpr f32 kBehindMap = 895000.0f;     // zaps, the door unlock, ash
constexpr f32 kPrisonerExit = 900000.0f;  // the freed prisoner entering the door
constexpr f32 kFarBehind = 920000.0f;     // gold trail, soul sparkle, half the auras
}  // namespace fxdepth

constexpr u32 kWhite = 0xFFFFFFFFu;

class EffectNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = 6;
  static constexpr i32 kRenderPriority = 2;

  ~EffectNode() override;
  // Level teardown (0) and delete (1) end the effect; every event answers 0.
  int OnEvent(int id, u64 param) override;

  f32 GetX() const { return m_X; }
  f32 GetY() const { return m_Y; }
  // Whether the effect is in the list it steps in; an effect that is not would never end.
  virtual bool IsListed() const;

 protected:
  EffectNode(const ObjectContext& context, f32 x, f32 y);
  // Joins the game node's lists at update priority 6 (render priority 6: not drawn by the game).
  void Join(i32 renderPriority = kRenderPriority);
  // Ends the effect: callers return at once.
  void Finish() { delete this; }

  // Map cells to world units; false without a map.
  bool ToWorld(f32 x, f32 y, f32* wx, f32* wy) const;
  // The box of half size 0.1 around a world point touches the camera's view.
  bool InView(f32 wx, f32 wy) const;
  // The map's draw depth of a map point: cells are 16384 apart, higher rows and columns further
  // right nearer the viewer.
  f32 MapDepthAt(f32 x, f32 y) const;
  // The colour untinted level objects draw with.
  u32 MapTint() const;
  CameraView* View() const;
  void PlaySound(f32 x, f32 y, i32 soundId) const;

  // The program's shared generator: U[a, b] and a random bit.
  static f32 Uniform(f32 a, f32 b);
  static bool RandomBit();

  ObjectContext m_Context;
  f32 m_X, m_Y;
};

// An effect that owns one piece of its own (made by the asset factory's creator) and, in the standard
// step, ends when the piece's ending clip has come to its last frame.
template <class Piece>
class ClipEffectNode : public EffectNode {
 public:
  ~ClipEffectNode() override { delete m_Piece; }
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  Piece* GetPiece() const { return m_Piece; }
  bool IsMirrored() const { return m_Mirror; }
  f32 GetDepth() const { return m_Depth; }
  u32 GetColour() const { return m_Colour; }

 protected:
  ClipEffectNode(const ObjectContext& context, f32 x, f32 y, Piece* piece)
      : EffectNode(context, x, y), m_Piece(piece) {}
  // The ending clip stands at its last frame (true without an animation).
  virtual bool IsEndingClipDone() const = 0;
  // The standard draw at the map position, or at the world point (wx, wy).
  void DrawAtWorld(f32 wx, f32 wy) const;

  Piece* m_Piece;
  bool m_Mirror = false;
  f32 m_Depth = fxdepth::kFront;
  u32 m_Colour = kWhite;
  u32 m_ColourMode = 0;
  bool m_AdvanceFirst = false;  // the piece moves on before the ending clip is tested
  bool m_RunsFrozen = false;    // the step carries on while the game is frozen
  bool m_PassZeroOnly = false;  // drawn only in the game's own pass
};

template <class Piece>
int ClipEffectNode<Piece>::Update(f32 dt) {
  if (g_GameFrozen && !m_RunsFrozen) return 0;
  if (m_AdvanceFirst && m_Piece) m_Piece->Update(dt);
  if (!m_Piece || IsEndingClipDone()) {
    Finish();
    return 0;
  }
  if (!m_AdvanceFirst) m_Piece->Update(dt);
  return 0;
}

template <class Piece>
int ClipEffectNode<Piece>::Render(int pass, f32 value) {
  (void)value;
  if (m_PassZeroOnly && pass != 0) return 0;
  f32 wx = 0, wy = 0;
  if (!ToWorld(m_X, m_Y, &wx, &wy)) return 0;
  DrawAtWorld(wx, wy);
  return 0;
}

template <class Piece>
void ClipEffectNode<Piece>::DrawAtWorld(f32 wx, f32 wy) const {
  if (!m_Piece || !InView(wx, wy)) return;
  m_Piece->DrawAt(wx, wy, View(), m_Mirror, m_Depth, m_Colour, m_ColourMode, 0);
}

// The asset factory's own copy of a piece, null without a factory (or when it has not loaded).
template <class Piece>
Piece* CreatePiece(Piece* (AssetFactory::*create)() const) {
  return g_AssetFactory ? (g_AssetFactory->*create)() : nullptr;
}

// Makes an effect under its memory tag. Null when there was no memory, or when the effect could not
// join its lists (no game): it is deleted at once, since nothing would step it to its end.
template <class Effect, class... Args>
Effect* MakeEffect(MemTag tag, Args&&... args) {
  PushMemTag(tag, 0);
  auto* effect = new Effect(std::forward<Args>(args)...);
  PopMemTag(0);
  if (effect && !effect->IsListed()) {
    delete effect;
    return nullptr;
  }
  return effect;
}
