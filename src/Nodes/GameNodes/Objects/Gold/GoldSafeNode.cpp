/*
 * Finds the safe a spot near the active floater, then lets it drift while it offers each player
 * the chance to hand in gold. On the owning machine Update tries a few cells a step until
 * FindSafeSpot succeeds; from then on each step moves the record's position, may turn, and pays
 * out from the place just reached. A copy only animates its piece, and ProcessMsg replaces its
 * whole record. Position, facing and state live in that record, which Render and GetBounds read.
 */
#include "Nodes/GameNodes/Objects/Gold/GoldSafeNode.h"

#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/GoldPieces.h"

namespace {

using namespace goldfloat;

constexpr f32 kPi = 3.14159265f;
constexpr f32 kHeight = 0.9f;
constexpr u32 kSpotTries = 4;
constexpr i32 kUpdatePriority = 6, kRenderPriority = 2;

GoldSafePiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateGoldSafePiece() : nullptr; }

}  // namespace

GoldSafeNode::GoldSafeNode(const ObjectContext& context) {
  if (!m_Net.StartOwner(context, kGoldSafeNodeType)) return;
  GoldSafeStateMsg& r = m_Net.Rec();
  // This assigns the whole flag byte, so SetState has to come after it. The facing drawn here
  // later picks the side StartFloating aims to.
  r.m_Flags = context.game->RandBool() != 0 ? kFacingRight : 0;
  SetState(kSettling);
  m_Piece = MakePiece();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

GoldSafeNode::GoldSafeNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kGoldSafeNodeType, record, size)) return;
  // Returning before Register leaves a refused copy unregistered and without a piece; deleting the
  // null piece later does nothing.
  if (!HasFinitePosition(m_Net.Rec())) {
    RecordLog(context.game).Error("A gold safe's record with no position was refused\n");
    return;
  }
  m_Piece = MakePiece();
  m_Net.Register(this, kUpdatePriority, kRenderPriority);
}

GoldSafeNode::~GoldSafeNode() {
  m_Net.Release(this);
  delete m_Piece;
}

bool GoldSafeNode::FindSafeSpot(f32* x, f32* y, u32 tries) {
  const ObjectContext& ctx = m_Net.Context();
  GameNode* game = ctx.game;
  MapNode* map = ctx.map;
  if (!game || !map) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  if (game->NextObject(&cursor, &object, kGoldFloaterNodeType) != 0) return false;
  auto* floater = dynamic_cast<GoldFloaterNode*>(object);
  if (!floater || !floater->IsActive()) return false;
  f32 fx = 0, fy = 0;
  floater->GetPosition(&fx, &fy);
  const i32 column = i32(fx), row = i32(fy);
  PathNode path[GoldFloaterNode::kPathCapacity];
  for (u32 t = 0; t < tries; ++t) {
    i32 dx = 0, dy = 0;
    // Offsets inside the 5 by 5 block around the floater are drawn again without using up a try.
    // Remainders 15 and 3 give dx 5 and dy -5, so a floater in cell (20, 12) leads to cell (25, 7)
    // and the point (25.5, 7.9).
    do {
      dx = i32(game->Rand() % 21) - 10;
      dy = i32(game->Rand() % 17) - 8;
    } while (dx >= -2 && dx <= 2 && dy >= -2 && dy <= 2);
    const i32 cx = column + dx, cy = row + dy;
    if (!SpotPath(map, column, row, cx, cy, path)) continue;
    *x = f32(cx) + 0.5f;
    *y = f32(cy) + 0.9f;
    return true;
  }
  return false;
}

void GoldSafeNode::StartFloating() {
  SetState(kFloating);
  // The heading starts between sideways and one radian above it; the negative angle mirrors it for
  // a safe facing left.
  const f32 angle = kPi / 2 - m_Net.Context().game->RandFloat01();
  m_Drift.Aim(IsFacingRight() ? angle : -angle);
  m_Drift.stepTimer = 0;
}

void GoldSafeNode::PayOut(f32 dt) {
  GameNode* game = m_Net.Context().game;
  const GoldSafeStateMsg& r = m_Net.Rec();
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0)
    if (LivePlayerNode* player = projectile::AsPlayer(object)) player->GiveGold(r.m_X, r.m_Y, dt, m_Net.NetId());
}

int GoldSafeNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  if (!m_Net.IsOwner()) {
    if (m_Piece) m_Piece->Update(dt);
    return 0;
  }
  const ObjectContext& ctx = m_Net.Context();
  GoldSafeStateMsg& r = m_Net.Rec();
  if (!ctx.game) return 0;
  switch (GetState()) {
    case kSettling: {
      f32 x = 0, y = 0;
      if (FindSafeSpot(&x, &y, kSpotTries)) {
        r.m_X = x;
        r.m_Y = y;
        StartFloating();
      }
      break;
    }
    case kFloating:
      MarkChanged();
      // The sweeps move the floater's 1.7-high box, not the safe's own bounds.
      m_Drift.Move(ctx, this, &r.m_X, &r.m_Y, &r.m_Flags, dt);
      // The flags are read after Move, so a bounce in this step already decides the side of a new
      // heading.
      m_Drift.MaybeTurn(ctx.game, r.m_Flags, dt);
      PayOut(dt);
      break;
    default:
      break;
  }
  if (m_Piece) m_Piece->Update(dt);
  m_Net.SendIfDue(this, 2);
  return 0;
}

int GoldSafeNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

void GoldSafeNode::ProcessMsg(const u8* data, u32 size) {
  GoldSafeStateMsg r;
  // The record goes into a local first, so a refused one leaves the shown state as it was.
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  if (!HasFinitePosition(r)) return;
  m_Net.Rec() = r;
}

u32 GoldSafeNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const GoldSafeStateMsg& r = m_Net.Rec();
  projectile::BoxToUnits(m_Net.Context(), r.m_X - kHalfWidth, r.m_X + kHalfWidth, r.m_Y - kHeight, r.m_Y, mapUnits, x0,
                         x1, y0, y1);
  return 0;
}

int GoldSafeNode::Render(int pass, f32 value) {
  (void)value;
  // A settling safe has no spot yet, so its record's position must not be drawn.
  if (pass != 0 || GetState() != kFloating) return 0;
  const GoldSafeStateMsg& r = m_Net.Rec();
  projectile::DrawPieceAt(m_Net.Context(), m_Piece, r.m_X, r.m_Y, false, kDepth, 0xFFFFFFFFu);
  return 0;
}
