/*
 * Simulates and draws bursts of up to fifteen pieces that fly, bounce and fade as one effect. Each
 * public constructor fills the particle array and its count before joining the game's lists; from
 * then on Update moves the pieces and Render draws them. One shared age drives both the fade and
 * the end of the burst, so no piece has a lifetime of its own. Positions stay in map cells until
 * Render converts them to world units.
 */
#include "Nodes/GameNodes/Objects/Effects/DebrisBursts.h"

#include <numbers>

#include "Core/Random.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Pieces/Effects/FXPieces.h"

namespace {
constexpr f32 kPi = std::numbers::pi_v<f32>;
constexpr i32 kSfxSawKill = 74;  // "block_sawblade_kill"
constexpr i32 kBurstRenderPriority = 1;
constexpr f32 kHalfSize = 0.11f;  // from a particle's centre to the edge its sweeps move
}  // namespace

DebrisBurstNode::DebrisBurstNode(const ObjectContext& context, f32 x, f32 y, u32 colour, f32 depth)
    : EffectNode(context, x, y), m_Colour(colour), m_Depth(depth) {}

f32 DebrisBurstNode::RandFloat(f32 a, f32 b) const {
  // Without a game the draw falls back to the program's shared generator, so construction still
  // works.
  return m_Context.game ? m_Context.game->RandFloat(a, b) : SharedRandom.RandomFloat(a, b);
}

u32 DebrisBurstNode::RandInt(i32 a, i32 b) const {
  return u32(m_Context.game ? m_Context.game->RandInt(a, b) : SharedRandom.RandomInt(u32(a), u32(b)));
}

void DebrisBurstNode::Turn(Particle* p) const {
  p->spin = RandFloat(-0.6f, 0.6f);
  p->angle = RandFloat(-kPi, kPi);
}

u32 DebrisBurstNode::FadeAlpha(f32 age) {
  if (age < kFadeStart) return 255;
  // At age 1.6 this is 0.1 / 0.2 * 255, about 127. The clamp below keeps ages past kLife from
  // converting a negative float to unsigned.
  const f32 alpha = (kLife - age) / (kLife - kFadeStart) * 255;
  return alpha <= 0 ? 0 : alpha >= 255 ? 255 : u32(alpha);
}

int DebrisBurstNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  // Age advances by dt, while the motion below is per step and not scaled by it, so the step rate
  // decides how far pieces travel in a burst's life.
  m_Age += dt;
  if (m_Age > kLife) {
    // This deletes the node, so no member may be touched after it.
    Finish();
    return 0;
  }
  MapNode* map = m_Context.map;
  for (u32 i = 0; i < m_Count; ++i) {
    Particle& p = m_Particles[i];
    if (p.resting) continue;
    p.angle += p.spin;
    p.spin *= 0.975f;
    p.vy += 0.004f;

    // The direction is kept because a bounce flips the sign of vy before the edge is turned back
    // into a centre.
    const bool down = p.vy > 0;
    f32 toY = down ? p.y + p.vy + kHalfSize : p.y + p.vy - kHalfSize;
    // The band is 0.1 either side, just inside the 0.11 reach, so a piece flush against a wall
    // does not have its vertical band touching that wall.
    if (map && map->SweepVertical(p.x - 0.1f, p.x + 0.1f, p.y, &toY, down ? 1 : 0, nullptr, kSweepStopAtSolids, -1)) {
      if (down && p.vy < 0.01f) {
        // Too slow to bounce: it lies where it landed for the rest of the burst.
        p.resting = true;
        p.vy = 0;
        p.spin = 0;
      } else {
        // Each bounce keeps half the speed: landing at 0.016 gives -0.008, and the next landing is
        // slow enough to rest.
        p.vy *= -0.5f;
        p.vx *= 0.9f;
      }
    }
    p.y = down ? toY - kHalfSize : toY + kHalfSize;

    // Sideways motion is swept at the height just reached, so the vertical result must be stored
    // first.
    const bool right = p.vx > 0;
    f32 toX = right ? p.x + p.vx + kHalfSize : p.x + p.vx - kHalfSize;
    if (map && map->SweepHorizontal(p.y - 0.1f, p.y + 0.1f, p.x, &toX, right ? 1 : 0, nullptr, kSweepStopAtSolids, -1))
      p.vx *= -0.7f;
    else
      p.vx *= 0.98f;
    p.x = right ? toX - kHalfSize : toX + kHalfSize;
  }
  return 0;
}

int DebrisBurstNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  ShrapnelFXPiece* piece = g_AssetFactory ? g_AssetFactory->GetShrapnelFXPiece() : nullptr;
  if (!piece || !m_Context.map || !View()) return 0;
  // The low byte of the colour is its alpha; the fade replaces it and leaves the other three bytes
  // alone.
  const u32 colour = (m_Colour & 0xFFFFFF00u) | FadeAlpha(m_Age);
  for (u32 i = 0; i < m_Count; ++i) {
    const Particle& p = m_Particles[i];
    f32 wx = 0, wy = 0;
    ToWorld(p.x, p.y, &wx, &wy);
    if (!InView(wx, wy)) continue;
    // The shared template: its frame is set right before each particle is drawn.
    piece->SetMainFrame(p.frame);
    Matrix placement;
    placement.SetRotationAxis(Vector4(0, 0, 1), p.angle);
    placement.m[3][0] = wx;
    placement.m[3][1] = wy;
    piece->Draw(placement, View(), false, m_Depth, colour, 0, 0);
  }
  return 0;
}

// ---- ShrapnelFXNode ----

ShrapnelFXNode::ShrapnelFXNode(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour)
    : DebrisBurstNode(context, x, y, colour, fxdepth::kFront) {
  m_Count = kBurstCount;
  u32 fours = 0;
  for (u32 i = 0; i < m_Count; ++i) {
    Particle& p = m_Particles[i];
    switch (kind) {
      case 0:
        // Once two pieces have frame 4 the upper bound drops to 3, so a third cannot be drawn.
        p.frame = RandInt(0, fours < 2 ? 4 : 3);
        if (p.frame == 4) ++fours;
        break;
      case 2: p.frame = RandInt(10, 15); break;
      case 3: p.frame = RandInt(16, 20); break;
      default: p.frame = RandInt(5, 9); break;
    }
    p.vx = RandFloat(-0.13f, 0.13f);
    p.vy = RandFloat(-0.15f, -0.03f);
    p.resting = false;
    // Pieces start three steps along their own velocity, already spread out: vx 0.1 puts one 0.3
    // cells to the right.
    p.x = x + 3 * p.vx;
    p.y = y + 3 * p.vy - 0.8f;
    Turn(&p);
  }
  Join(kBurstRenderPriority);
}

ShrapnelFXNode::ShrapnelFXNode(const ObjectContext& context, f32 x, f32 y, f32 dx, f32 dy, u32 colour)
    : DebrisBurstNode(context, x, y, colour, fxdepth::kAcidBurst) {
  m_Count = kAcidCount;
  for (u32 i = 0; i < m_Count; ++i) {
    Particle& p = m_Particles[i];
    p.frame = RandInt(21, 24);
    p.vx = RandFloat(-0.04f, 0.04f) + dx;
    p.vy = RandFloat(-0.06f, 0.02f) + dy;
    p.resting = false;
    p.x = x + 3 * p.vx;
    p.y = y + 3 * p.vy - 0.8f;
    Turn(&p);
  }
  Join(kBurstRenderPriority);
}

// ---- SawShrapnelFXNode ----

SawShrapnelFXNode::SawShrapnelFXNode(const ObjectContext& context, u32 kind, u32 colour, GameObjNode* saw)
    : DebrisBurstNode(context, 0, 0, colour, fxdepth::kFront) {
  if (saw) {
    f32 left = 0, right = 0, top = 0, bottom = 0;
    saw->GetBounds(&left, &right, &top, &bottom, true);
    // With edges at 3 and 6 this gives 4, a third of the way across.
    m_X = (2 * left + right) / 3;
    m_Y = bottom;
    PlaySound(m_X, m_Y, kSfxSawKill);
    m_Count = kBurstCount;
  } else {
    // Update ends a burst only when its age exceeds kLife, so any positive dt in an unfrozen step
    // finishes this one.
    m_Age = kLife;
  }
  for (u32 i = 0; i < m_Count; ++i) {
    Particle& p = m_Particles[i];
    switch (kind) {
      case 1: p.frame = RandInt(16, 20); break;
      case 2: p.frame = RandInt(10, 15); break;
      default: p.frame = RandInt(5, 9); break;
    }
    p.vx = RandFloat(-0.22f, -0.15f);
    p.vy = RandFloat(-0.19f, -0.13f);
    p.resting = false;
    p.x = m_X + 3 * p.vx;
    p.y = m_Y + 3 * p.vy;
    Turn(&p);
  }
  Join(kRenderPriority);
}
