#include "Nodes/GameNodes/AI/GemCatNode.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Player/PlayerPiece.h"

using namespace creature;
using namespace fighter;

namespace {
constexpr u32 kEnemyHeads = 6;
}  // namespace

GemCatNode::GemCatNode(const ObjectContext& context, i32 column, i32 row, u32 gemKind) : AIFighterNode(kGemCatNodeType) {
  if (!InitOwner(context, column, row, 0.97f)) return;
  m_GemKind = gemKind & 0x0F;
  const u32 faces = PlayerPiece::GetEnemyFaceCount();
  m_Face = context.game && faces > 0 ? u32(context.game->RandInt(0, i32(faces) - 1)) & kWireFaceMask : 0;
  m_Cat = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
  if (m_Cat) {
    m_Cat->SetWingMode1(false);
    m_Cat->SetPlayerState(kIdle);
    m_Cat->SetHead(kEnemyHeads, m_Face);
    m_Cat->SetBackpackGemFrame(m_GemKind);
    m_Cat->SetWingFlagC(1);
  }
  Register();
}

GemCatNode::GemCatNode(const ObjectContext& context, const u8* record, u32 size) : AIFighterNode(kGemCatNodeType) {
  if (!InitCopy(context, record, size)) return;
  m_Cat = g_AssetFactory ? g_AssetFactory->CreatePlayerPiece() : nullptr;
  if (m_Cat) {
    m_Cat->SetWingMode1(false);
    m_Cat->SetPlayerState(GetState());
    m_Cat->SetHead(kEnemyHeads, m_Face);
    m_Cat->SetBackpackGemFrame(m_GemKind);
    m_Cat->SetWingFlagC(m_GemReleased ? 0 : 1);
  }
  Register();
}

GemCatNode::~GemCatNode() { delete m_Cat; }

// ---- the record's own layout ----

void GemCatNode::ToWire(FighterStateMsg* r) const {
  const u8 f = r->m_Flags;
  r->m_Flags = u8((m_Face & kWireFaceMask) | (f & kFacingRight ? kWireFacingRight : 0) |
                  (f & kStateChanged ? kWireStateChanged : 0));
  r->m_Reserved[0] = u8((f & kBurning ? kWireBurning : 0) | (f & kTarred ? kWireTarred : 0) |
                        (f & kBitten ? kWireBitten : 0) | (f & kSawDeath ? kWireSawDeath : 0) |
                        (f & kLavaBurn ? kWireLavaBurn : 0) | (m_GemReleased ? kWireGemReleased : 0));
  r->m_Reserved[1] = u8(m_GemKind & 0x0F);
}

void GemCatNode::FromWire(FighterStateMsg* r) {
  const u8 a = r->m_Flags, b = r->m_Reserved[0];
  m_Face = a & kWireFaceMask;
  m_GemKind = r->m_Reserved[1] & 0x0F;
  const bool released = (b & kWireGemReleased) != 0;
  if (released && !m_GemReleased && m_Cat) m_Cat->SetWingFlagC(0);
  m_GemReleased = released ? 1 : 0;
  r->m_Flags = u8((a & kWireFacingRight ? kFacingRight : 0) | (a & kWireStateChanged ? kStateChanged : 0) |
                  (b & kWireBurning ? kBurning : 0) | (b & kWireTarred ? kTarred : 0) | (b & kWireBitten ? kBitten : 0) |
                  (b & kWireSawDeath ? kSawDeath : 0) | (b & kWireLavaBurn ? kLavaBurn : 0));
  r->m_Reserved[0] = r->m_Reserved[1] = 0;
}

// ---- the piece ----

void GemCatNode::PieceShow(u32 state) {
  if (m_Cat) m_Cat->SetPlayerState(state);
}
bool GemCatNode::PieceDone() const { return m_Cat->IsCurrentClipDone(); }
u32 GemCatNode::PieceFrame() const { return m_Cat->GetCurrentClipFrame(); }
void GemCatNode::PieceUpdate(f32 dt) {
  if (m_Cat) m_Cat->Update(dt);
}
BasePiece* GemCatNode::PieceBase() const { return m_Cat; }

u32 GemCatNode::BodyTint(u32 tint) const {
  const u32 r = ((tint >> 24) & 0xFF) * 105 / 256, g = ((tint >> 16) & 0xFF) * 165 / 256,
            b = ((tint >> 8) & 0xFF) * 245 / 256;
  return (r << 24) | (g << 16) | (b << 8) | (tint & 0xFF);
}

// ---- the frame ----

int GemCatNode::Update(f32 dt) {
  // A defeated cat drops its gem: asked every frame, also once its body has vanished, until the
  // map finds a place.
  const ObjectContext& ctx = Ctx();
  if (IsOwner() && !m_GemReleased && IsDead() && ctx.map) {
    if (ctx.map->FindGemReleasePlace(X(), f32(i32(Y() - 0.5f)), m_GemKind, FacingRightFlag())) {
      m_GemReleased = 1;
      if (m_Cat) m_Cat->SetWingFlagC(0);
      MarkChanged();
    }
  }
  return AIFighterNode::Update(dt);
}

bool GemCatNode::FindTarget() {
  if (HitsTaken() > 2 || IsDead()) return false;
  f32 px = 0, py = 0;
  LivePlayerNode* best = NearestTarget(&px, &py);
  if (!best) return false;
  const f32 d2 = (X() - px) * (X() - px) + (Y() - py) * (Y() - py);
  if (d2 >= kFleeDistance2 || m_FleeCount <= 2) {
    // Flight: a short walk away from the player.
    ++m_FleeCount;
    RequestWalkPath(px <= X() ? 8 : 4, 2, 6);
    return NodeCount() != 0;
  }
  m_FleeCount = 0;
  return Approach(best, px, py, X() - px < 0 ? 2 : 1);
}

u32 GemCatNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const u32 answer = AIFighterNode::GetBounds(x0, x1, y0, y1, mapUnits);
  if (!IsDead()) return answer;
  return GetState() == kDrowning && ClipFrame() <= 50 ? 1 : 0;
}

int GemCatNode::OnEvent(int id, u64 param) {
  switch (id) {
    case EV_PLAYER_STRIKE_A:
    case EV_PLAYER_STRIKE_B: return 0;  // the players' strikes do not reach the cat
    case EV_WATER:
      // No fire-out: a burning cat drowns like any other.
      if (IsOwner() && (Flags() & kBurning)) FlagsRef() &= u8(~kBurning);
      return AIFighterNode::OnEvent(id, param);
    default: return AIFighterNode::OnEvent(id, param);
  }
}
