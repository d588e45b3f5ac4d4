// Bursts of debris: the remains of a character blown up, burnt or dissolved (ShrapnelFXNode), and
// what a saw blade throws off when it cuts one (SawShrapnelFXNode). Each particle spins, falls,
// bounces off the level's blocks and comes to rest; the whole burst fades over its last 0.2 s and
// ends at 1.7 s. The particles own no piece: every one is drawn with the shared shrapnel template,
// its frame set just before. All random numbers come from the game's generator.
#pragma once
#include "Core/Math.h"
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"

class GameObjNode;

class DebrisBurstNode : public EffectNode {
 public:
  static constexpr u32 kMaxParticles = 15;
  static constexpr f32 kLife = 1.7f;
  static constexpr f32 kFadeStart = 1.5f;

  struct Particle {
    u32 frame;   // the frame of the template's main clip
    f32 x, y;    // map cells
    f32 vx, vy;  // cells per step
    f32 spin;    // radians per step
    f32 angle;   // radians
    bool resting;
  };

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  // The burst's alpha at an age: 255 until 1.5 s, then down to 0 at 1.7 s.
  static u32 FadeAlpha(f32 age);

  f32 GetAge() const { return m_Age; }
  u32 GetCount() const { return m_Count; }
  const Particle& GetParticle(u32 i) const { return m_Particles[i < kMaxParticles ? i : 0]; }
  u32 GetColour() const { return m_Colour; }
  f32 GetDepth() const { return m_Depth; }

 protected:
  DebrisBurstNode(const ObjectContext& context, f32 x, f32 y, u32 colour, f32 depth);
  // The game's generator: RandFloat(a, b) and RandInt(a, b), both ends included.
  f32 RandFloat(f32 a, f32 b) const;
  u32 RandInt(i32 a, i32 b) const;
  // Spin and angle of a new particle.
  void Turn(Particle* p) const;

  f32 m_Age = 0;
  u32 m_Count = 0;
  Particle m_Particles[kMaxParticles] = {};
  u32 m_Colour;
  f32 m_Depth;
};

class ShrapnelFXNode : public DebrisBurstNode {
 public:
  static constexpr u32 kBurstCount = 10;
  static constexpr u32 kAcidCount = 7;

  // Ten pieces of a kind: 0 bits with at most two of frame 4, 1, 2 or 3 (other kinds show kind 1).
  ShrapnelFXNode(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour);
  // Seven drops of acid debris pushed by (dx, dy) cells per step, in front of most effects.
  ShrapnelFXNode(const ObjectContext& context, f32 x, f32 y, f32 dx, f32 dy, u32 colour);
};

class SawShrapnelFXNode : public DebrisBurstNode {
 public:
  static constexpr u32 kBurstCount = 15;

  // Fifteen pieces of a kind (0, 1 or 2; others show kind 0) flying up and to the left from the saw's
  // lower edge, a third of its width from its left side (sound 74). Without a saw there is nothing
  // to throw: the burst holds no pieces and ends at its first step.
  SawShrapnelFXNode(const ObjectContext& context, u32 kind, u32 colour, GameObjNode* saw);
};
