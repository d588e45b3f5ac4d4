// The effects that move by rules of their own: feathers that fall (and land on blocks, or drift
// through everything), the score popup that rises and fades, the collected yellow gem flying in from
// outside the view, and the freed prisoner walking off to the store's door. Positions are map cells.
#pragma once
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"
#include "Pieces/Creatures/DuckPieces.h"
#include "Pieces/Effects/FXPieces.h"
#include "Pieces/Objects/GemPieces.h"
#include "Pieces/Player/PlayerPiece.h"

// A feather shaken loose: it rises a little, then falls swinging from side to side, lands on blocks
// and slides to a stop; it ends after its life of 180 to 279 steps, off the map's bottom, or with
// its clip.
class FeatherNode : public ClipEffectNode<FeatherPiece> {
 public:
  FeatherNode(const ObjectContext& context, f32 x, f32 y);
  int Update(f32 dt) override;
  bool HasLanded() const { return m_Landed; }
  u32 GetLife() const { return m_Life; }
  f32 GetVelX() const { return m_VelX; }
  f32 GetVelY() const { return m_VelY; }

 protected:
  bool IsEndingClipDone() const override;

 private:
  f32 m_VelX, m_VelY;
  u32 m_Life;
  bool m_Landed = false;
};

// A duck's feather drifting down through everything until its clip ends or it leaves the map.
class DuckFeatherFXNode : public ClipEffectNode<DuckFeatherPiece> {
 public:
  DuckFeatherFXNode(const ObjectContext& context, f32 x, f32 y);
  int Update(f32 dt) override;

 protected:
  bool IsEndingClipDone() const override;

 private:
  f32 m_VelX, m_VelY;
};

// A score popup: the sign and the number of a value, rising from 0.3 cells above the scorer in a
// colour, fading over its last 0.7 s and gone after 1.3 s.
class PlusOneFXNode : public ClipEffectNode<PlusOneFXPiece> {
 public:
  static constexpr f32 kLife = 1.3f;

  PlusOneFXNode(const ObjectContext& context, f32 x, f32 y, u32 colour, i32 value);
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // The popup's alpha at an age: full for the first 0.6 s, then 32 less every tenth of a second.
  static u32 FadeAlpha(f32 age);
  f32 GetAge() const { return m_Age; }

 protected:
  bool IsEndingClipDone() const override { return false; }

 private:
  f32 m_Age = 0;
  f32 m_VelX, m_VelY;  // cells per second
};

// The golden gem that has appeared at a cell: it flies in from outside the view, on the side away
// from its target, to the target for 3 s, trailing sparkles, then settles on it and ends at 3.06 s.
// It flies on while the game is frozen.
class YellowGemFlyInNode : public ClipEffectNode<GemPiece> {
 public:
  static constexpr f32 kFlightTime = 3.0f;
  static constexpr f32 kLife = 3.06f;

  YellowGemFlyInNode(const ObjectContext& context, u32 column, u32 row);
  int Update(f32 dt) override;
  f32 GetTime() const { return m_Time; }

 protected:
  bool IsEndingClipDone() const override { return false; }

 private:
  // The view in map cells: left, right, top (the smaller row), bottom and the centre.
  void ViewInCells(f32* left, f32* right, f32* top, f32* bottom, f32* cx, f32* cy) const;

  f32 m_TargetX, m_TargetY;
  f32 m_VelX = 0, m_VelY = 0;
  f32 m_Time = 0;
};

// A prisoner the store's wheel set free: the figure of a slot (0 to 3, also its head shape) pops
// out, then walks to the door between columns 21 and 22 and disappears. It walks on while frozen.
class FreedPrisonerNode : public ClipEffectNode<PlayerPiece> {
 public:
  static constexpr u32 kSlots = 4;

  FreedPrisonerNode(const ObjectContext& context, u32 slot, u32 face, u32 colour);
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  u32 GetPhase() const { return m_Phase; }
  bool IsWalkingRight() const { return m_WalkingRight; }
  f32 DrawDepth() const;

 protected:
  bool IsEndingClipDone() const override { return false; }

 private:
  u32 m_Phase = 0;  // 0 popping out, 1 walking to the door, 2 entering it
  bool m_WalkingRight = true;
};
