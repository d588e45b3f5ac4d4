/*
 * Moves effects whose paths are computed step by step instead of being played from a clip.
 * Constructors choose a start and a velocity and join the game's lists; each Update then advances
 * the position and deletes the node when its end condition holds, so nothing may use the node
 * after Finish. Rows grow downwards, so a negative vertical velocity rises. Feathers and the
 * prisoner move a fixed amount per step, whereas the popup scales its motion by dt.
 */
#include "Nodes/GameNodes/Objects/Effects/MovingEffects.h"

#include <cstdio>

#include "Core/CameraView.h"
#include "Core/Random.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"

namespace {
// Feathers stop at solid faces and land on one-way platforms.
constexpr u32 kFeatherSweep = kSweepStopAtSolids | kSweepLandOnOneWay;

// Without a map the bottom is 0, so a feather at any positive row ends in its first full step.
f32 MapBottom(const MapNode* map) {
  FloatRect cells;
  return map ? map->GetBoundsRect(&cells, false).bottom : 0;
}
}  // namespace

// ---- FeatherNode ----

FeatherNode::FeatherNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y - 0.5f, CreatePiece(&AssetFactory::CreateFeatherPiece)) {
  m_VelY = -0.04f;
  m_VelX = Uniform(0.01f, 0.02f);
  if (RandomBit()) m_VelX = -m_VelX;
  m_Life = SharedRandom.NextU32() % 100 + 180;
  m_Colour = MapTint();
  Join();
}

int FeatherNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  // Testing for zero before the decrement keeps the unsigned life from wrapping round.
  if (m_Life == 0 || !m_Piece) {
    Finish();
    return 0;
  }
  --m_Life;
  m_Piece->Update(dt);
  // On average one step in 75 reverses the drift. After landing the test stops before the
  // generator is called.
  if (!m_Landed && SharedRandom.NextU32() % 75 == 0) m_VelX = -m_VelX;
  // From -0.04 the speed climbs by 0.003 a step and settles near 0.032, since the last addition
  // starts just below 0.03.
  if (m_VelY < 0.03f) m_VelY += 0.003f;
  MapNode* map = m_Context.map;

  const bool down = m_VelY > 0;
  const f32 edgeY = down ? m_Y + 0.05f : m_Y - 0.05f;
  f32 toY = edgeY + m_VelY;
  if (map && map->SweepVertical(m_X - 0.1f, m_X + 0.1f, edgeY, &toY, down ? 1 : 0, nullptr, kFeatherSweep, -1)) {
    m_Landed = true;
    // The next step's gravity presses a landed feather down again, so the sweep hits once more and
    // the 0.9 friction repeats until the slide dies out.
    m_VelY = 0;
    m_VelX *= 0.9f;
  }
  // Across, at the height the feather had before it fell this step.
  const bool right = m_VelX > 0;
  const f32 edgeX = right ? m_X + 0.1f : m_X - 0.1f;
  f32 toX = edgeX + m_VelX;
  if (map && map->SweepHorizontal(m_Y - 0.05f, m_Y + 0.05f, edgeX, &toX, right ? 1 : 0, nullptr, kFeatherSweep, -1))
    m_VelX *= -0.7f;
  else
    m_VelX *= 0.999f;
  // Both directions were saved before the hits changed the velocities, so each edge is converted
  // back with the offset it was built from. The position is written only now because the sideways
  // sweep needs the old row.
  m_Y = down ? toY - 0.05f : toY + 0.05f;
  m_X = right ? toX - 0.1f : toX + 0.1f;

  if (m_Y > MapBottom(map) || IsEndingClipDone()) Finish();
  return 0;
}
bool FeatherNode::IsEndingClipDone() const { return m_Piece->IsFeatherDone(); }

// ---- DuckFeatherFXNode ----

DuckFeatherFXNode::DuckFeatherFXNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateDuckFeatherPiece)) {
  m_X += Uniform(-0.25f, 0.25f);
  m_Y += Uniform(-0.75f, -0.25f);
  m_VelY = -0.04f;
  m_VelX = Uniform(0.01f, 0.02f);
  if (RandomBit()) m_VelX = -m_VelX;
  m_Colour = MapTint();
  Join();
}

int DuckFeatherFXNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  // The null test must come first, as the clip test dereferences the piece.
  if (!m_Piece || IsEndingClipDone()) {
    Finish();
    return 0;
  }
  m_Piece->Update(dt);
  if (SharedRandom.NextU32() % 75 == 0) m_VelX = -m_VelX;
  if (m_VelY < 0.03f) m_VelY += 0.003f;
  m_X += m_VelX;
  m_Y += m_VelY;
  if (m_Y > MapBottom(m_Context.map)) Finish();
  return 0;
}
bool DuckFeatherFXNode::IsEndingClipDone() const { return m_Piece->IsDuckFeatherDone(); }

// ---- PlusOneFXNode ----

PlusOneFXNode::PlusOneFXNode(const ObjectContext& context, f32 x, f32 y, u32 colour, i32 value)
    : ClipEffectNode(context, x, y - 0.3f, CreatePiece(&AssetFactory::CreatePlusOneFXPiece)) {
  m_VelX = Uniform(-0.5f, 0.5f);
  m_VelY = Uniform(-2.0f, -1.0f);
  m_Colour = colour;
  if (m_Piece) m_Piece->SetValue(value);
  Join();
}

u32 PlusOneFXNode::FadeAlpha(f32 age) {
  static constexpr u8 kFade[13] = {255, 255, 255, 255, 255, 255, 224, 192, 160, 128, 96, 64, 32};
  const f32 tenths = age * 10;
  // Age 0.75 gives 7.5 tenths, index 7 and alpha 192. Both ends are clamped, so an age past the
  // table stays at 32.
  const u32 index = tenths <= 0 ? 0 : tenths >= 12 ? 12 : u32(tenths);
  return kFade[index];
}

int PlusOneFXNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  if (m_Piece) m_Piece->Update(dt);
  m_Age += dt;
  // Velocity is constant here: at -1 to -2 cells per second the popup climbs roughly 1.3 to 2.6
  // cells in its life.
  m_X += m_VelX * dt;
  m_Y += m_VelY * dt;
  if (m_Age > kLife) Finish();
  return 0;
}

int PlusOneFXNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  f32 wx = 0, wy = 0;
  if (!m_Piece || !ToWorld(m_X, m_Y, &wx, &wy) || !InView(wx, wy)) return 0;
  const u32 colour = (m_Colour & 0xFFFFFF00u) | FadeAlpha(m_Age);
  m_Piece->DrawAt(wx, wy, View(), false, m_Depth, colour, 0, 0);
  return 0;
}

// ---- YellowGemFlyInNode ----

YellowGemFlyInNode::YellowGemFlyInNode(const ObjectContext& context, u32 column, u32 row)
    : ClipEffectNode(context, 0, 0, CreatePiece(&AssetFactory::CreateGemPiece)),
      m_TargetX(f32(column)),
      m_TargetY(f32(row)) {
  f32 left, right, top, bottom, cx, cy;
  ViewInCells(&left, &right, &top, &bottom, &cx, &cy);
  // In from the side away from the target.
  m_X = m_TargetX > cx ? left - 1 : right + 1;
  m_Y = m_TargetY > cy ? top - 1 : bottom + 1;
  m_VelX = (cx - m_X) * 0.01f;
  m_VelY = (cy - m_Y) * 0.01f;
  if (m_Piece) m_Piece->SetGemTypeFrame(3);
  // The number runs from 1 to 6, and is 1 without a game.
  const i32 quip = (m_Context.game ? m_Context.game->RandInt(0, 5) : 0) + 1;
  char name[24];
  std::snprintf(name, sizeof(name), "quipGOLDHAT_%02d", quip);
  PlayNamedQuip(name, 2);
  m_RunsFrozen = true;
  Join();
}

void YellowGemFlyInNode::ViewInCells(f32* left, f32* right, f32* top, f32* bottom, f32* cx, f32* cy) const {
  const MapNode* map = m_Context.map;
  const CameraView* view = View();
  // With the view collapsed onto the target, the constructor places the gem one cell right of and
  // one below it.
  if (!map || !view) {
    *left = *right = *cx = m_TargetX;
    *top = *bottom = *cy = m_TargetY;
    return;
  }
  const f32* rect = view->GetViewRect();
  *left = map->WorldToMapX(rect[0]);
  *right = map->WorldToMapX(rect[1]);
  *top = map->WorldToMapY(rect[2]);
  *bottom = map->WorldToMapY(rect[3]);
  *cx = (*left + *right) / 2;
  *cy = (*top + *bottom) / 2;
}

int YellowGemFlyInNode::Update(f32 dt) {
  if (!m_Piece) {
    Finish();
    return 0;
  }
  m_Time += dt;
  if (m_Time < kFlightTime) {
    f32 left, right, top, bottom, cx, cy;
    // The view is read again each step, so the pull towards its centre follows a moving camera.
    ViewInCells(&left, &right, &top, &bottom, &cx, &cy);
    m_VelX = (cx - m_X) * 0.01f;
    m_VelY = (cy - m_Y) * 0.01f;
    // The pull shifts from the view's centre to the target as s grows. Halfway, s is 0.5 and k is
    // 0.05, so the step adds half the centre velocity and 2.5% of the remaining distance; near the
    // end that share approaches 20%.
    const f32 s = m_Time / kFlightTime, k = 0.2f * s * s;
    m_X += m_VelX * (1 - s) + s * k * (m_TargetX - m_X);
    m_Y += m_VelY * (1 - s) + s * k * (m_TargetY - m_Y);
    MakeEffect<AurasNode>(MemTag::AuraNode, m_Context, m_X, m_Y + 1, 11u, kWhite);
  } else {
    // Halving the remaining distance each step closes the gap without a visible jump: 1 cell, then
    // 0.5, then 0.25.
    m_X = (m_X + m_TargetX) / 2;
    m_Y = (m_Y + m_TargetY) / 2;
  }
  if (m_Time >= kLife) Finish();
  return 0;
}

// ---- FreedPrisonerNode ----

namespace {
// Even slots start left of the door and walk right; odd slots start right of it and walk left.
constexpr f32 kPrisonerStartX[FreedPrisonerNode::kSlots] = {7.41f, 30.43f, 13.58f, 37.42f};
constexpr f32 kPrisonerY = 16.9f;
constexpr f32 kPrisonerStep = 0.06f;
constexpr f32 kDoorRight = 22.0f, kDoorLeft = 21.0f;
constexpr u32 kStateWalk = 1;
constexpr u32 kStateGumBall = 110;  // popping out of the capsule
constexpr i32 kPrisonerRenderPriority = 1;
}  // namespace

FreedPrisonerNode::FreedPrisonerNode(const ObjectContext& context, u32 slot, u32 face, u32 colour)
    : ClipEffectNode(context, 0, kPrisonerY, slot < kSlots ? CreatePiece(&AssetFactory::CreatePlayerPiece) : nullptr) {
  if (slot < kSlots) {
    m_X = kPrisonerStartX[slot];
    m_WalkingRight = slot % 2 == 0;
  }
  if (m_Piece) {
    m_Piece->SetHead(slot, face);
    m_Piece->SetPlayerState(kStateGumBall);
  }
  m_Colour = colour;
  m_RunsFrozen = true;
  Join(kPrisonerRenderPriority);
}

int FreedPrisonerNode::Update(f32 dt) {
  if (!m_Piece) {
    Finish();
    return 0;
  }
  if (m_Phase == 0) {
    if (m_Piece->IsCurrentClipDone()) {
      m_Piece->SetPlayerState(kStateWalk);
      m_Phase = 1;
    }
  } else if (m_Phase == 1) {
    if (m_WalkingRight) {
      if (m_X >= kDoorRight) {
        // A prisoner coming from the left turns round at column 22, so both groups cover the last
        // cell leftwards, in about 17 steps.
        m_WalkingRight = false;
        m_Phase = 2;
      } else {
        m_X += kPrisonerStep;
      }
    } else {
      if (m_X < kDoorRight) m_Phase = 2;
      m_X -= kPrisonerStep;
    }
  } else {
    if (m_X < kDoorLeft) {
      Finish();
      return 0;
    }
    m_X -= kPrisonerStep;
  }
  m_Piece->Update(dt);
  return 0;
}

// While walking, the extra 1000 puts the figure just behind the map depth of its own cell, well
// within the 16384 between cells. In the last phase it drops behind the map's pieces, so the door
// can cover it.
f32 FreedPrisonerNode::DrawDepth() const { return m_Phase == 2 ? fxdepth::kPrisonerExit : MapDepthAt(m_X, m_Y) + 1000; }

int FreedPrisonerNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  f32 wx = 0, wy = 0;
  if (!m_Piece || !ToWorld(m_X, m_Y, &wx, &wy) || !InView(wx, wy)) return 0;
  m_Piece->DrawAt(wx, wy, View(), !m_WalkingRight, DrawDepth(), m_Colour, 0, 0);
  return 0;
}
