/*
 * Implements the life cycle and the helpers shared by level effects. Join puts a node in the
 * game's lists, IsListed reports whether that worked, and the destructor takes it out again.
 * Without a game, map or camera the helpers here give a neutral result or do nothing.
 */
#include "Nodes/GameNodes/Objects/Effects/EffectNode.h"

#include "Core/Random.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/PositionalSound.h"

EffectNode::EffectNode(const ObjectContext& context, f32 x, f32 y) : m_Context(context), m_X(x), m_Y(y) {}

EffectNode::~EffectNode() {
  if (m_Context.game) m_Context.game->RemoveNode(this);
}

int EffectNode::OnEvent(int id, u64 param) {
  (void)param;
  // Finish deletes the node, so only the constant return may follow.
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) Finish();
  return 0;
}

bool EffectNode::IsListed() const { return m_Context.game && m_Context.game->ObjectUpdateList().Contains(this); }

void EffectNode::Join(i32 renderPriority) {
  if (m_Context.game) m_Context.game->AddNode(this, kUpdatePriority, renderPriority);
}

bool EffectNode::ToWorld(f32 x, f32 y, f32* wx, f32* wy) const {
  if (!m_Context.map) return false;
  *wx = m_Context.map->MapToWorldX(x);
  *wy = m_Context.map->MapToWorldY(y);
  return true;
}

bool EffectNode::InView(f32 wx, f32 wy) const {
  return m_Context.camera && m_Context.camera->IsBoxInView(wx, wy, 0.1f, 0.1f);
}

f32 EffectNode::MapDepthAt(f32 x, f32 y) const {
  const f32 height = m_Context.map ? f32(m_Context.map->GetHeight()) : 0;
  // With height 20, x 3 and y 5 the factor is 18, giving 875000 - 294912 = 580088; one column
  // further right is 16384 less, hence nearer.
  return 875000.0f - (height - y + x) * 16384.0f;
}

// The map draws its level untinted, so untinted objects draw in white.
u32 EffectNode::MapTint() const { return kWhite; }

CameraView* EffectNode::View() const { return m_Context.camera; }

void EffectNode::PlaySound(f32 x, f32 y, i32 soundId) const {
  PlayPositionalSfx(x, y, soundId, m_Context.camera, m_Context.map, false);
}

f32 EffectNode::Uniform(f32 a, f32 b) { return SharedRandom.RandomFloat(a, b); }
bool EffectNode::RandomBit() { return (SharedRandom.NextU32() & 1) != 0; }
