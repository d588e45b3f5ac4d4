/*
 * Builds the short effects that play one clip at a map position and then end. Each constructor has
 * the asset factory make the piece that holds the art, sets the fields in which the effect differs
 * from the ClipEffectNode defaults, and calls Join last, once position, colour and depth are
 * final. Later IsEndingClipDone asks that piece whether its clip has run out. Constructors test
 * the piece before setting it up, while the IsEndingClipDone methods use it untested and so need
 * one to exist.
 */
#include "Nodes/GameNodes/Objects/Effects/ClipEffects.h"

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {
constexpr i32 kSfxGemThrow = 26;      // "store_heads_general_activate"
constexpr i32 kSfxHorseCapture = 73;  // "block_horse_explosion"
constexpr i32 kSfxTeleport = 124;     // "sfx_teleporter_enter"
}  // namespace

// ---- SmackFXNode ----

SmackFXNode::SmackFXNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateSmackFXPiece)) {
  Join();
}
bool SmackFXNode::IsEndingClipDone() const { return m_Piece->IsArrayDone(); }

// ---- HitHeadFXNode ----

HitHeadFXNode::HitHeadFXNode(const ObjectContext& context, f32 x, f32 y, u32 frame)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateHitHeadFXPiece)) {
  if (m_Piece) m_Piece->SetMainFrame(frame);
  Join();
}
bool HitHeadFXNode::IsEndingClipDone() const { return m_Piece->IsStarDone(); }

// ---- ZapFXNode ----

ZapFXNode::ZapFXNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateZapFXPiece)) {
  m_Depth = fxdepth::kBehindMap;
  m_PassZeroOnly = true;
  Join();
}
bool ZapFXNode::IsEndingClipDone() const { return m_Piece->IsZapGrowDone(); }

// ---- NoSignFXNode ----

NoSignFXNode::NoSignFXNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateNoSignFXPiece)) {
  m_Depth = fxdepth::kRefusal;
  Join();
}
bool NoSignFXNode::IsEndingClipDone() const { return m_Piece->IsNoSignDone(); }

// ---- IceBreakNode ----

IceBreakNode::IceBreakNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateIceBreakPiece)) {
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kTrail;
  m_Colour = MapTint();
  Join();
}
bool IceBreakNode::IsEndingClipDone() const { return m_Piece->IsIceBreakDone(); }

// ---- GemFlashFXNode ----

GemFlashFXNode::GemFlashFXNode(const ObjectContext& context, f32 x, f32 y, u32 gemKind)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateGemFlashFXPiece)) {
  if (m_Piece) m_Piece->ShowGemYarn2(gemKind);
  m_AdvanceFirst = true;
  Join();
}
bool GemFlashFXNode::IsEndingClipDone() const { return m_Piece->IsGemFxDone(); }

// ---- GemThrowFXNode ----

GemThrowFXNode::GemThrowFXNode(const ObjectContext& context, f32 x, f32 y, bool facingRight)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateGemThrowFXPiece)) {
  // Facing right leaves the art unflipped, so facing left is what sets the mirror.
  m_Mirror = !facingRight;
  m_AdvanceFirst = true;
  PlaySound(x, y, kSfxGemThrow);
  Join();
}
bool GemThrowFXNode::IsEndingClipDone() const { return m_Piece->IsGemThrownDone(); }

// ---- HorseCaptureFXNode ----

HorseCaptureFXNode::HorseCaptureFXNode(const ObjectContext& context, f32 x, f32 y, u32 colour)
    : ClipEffectNode(context, x, y - 0.3f, CreatePiece(&AssetFactory::CreateHorseCaptureFXPiece)) {
  m_Colour = colour;
  // Map y grows downward, so taking 0.3 away raises the point: y = 5 becomes 4.7. The parameter is
  // still the unraised y, so the sound repeats the subtraction to match the art.
  PlaySound(x, y - 0.3f, kSfxHorseCapture);
  Join();
}
bool HorseCaptureFXNode::IsEndingClipDone() const { return m_Piece->IsHorseCaptureDone(); }

// ---- TeleportFXNode ----

u32 TeleportFXNode::DirectionOfBlock(u32 block) {
  // Each pair of ids shares one code, and each code is a single bit. The 0 for other blocks makes
  // the constructor skip SetDirection.
  switch (block) {
    case 63:
    case 64: return 1;
    case 65:
    case 66: return 2;
    case 67:
    case 68: return 4;
    case 69:
    case 70: return 8;
    default: return 0;
  }
}

TeleportFXNode::TeleportFXNode(const ObjectContext& context, u32 cellIndex)
    : ClipEffectNode(context, 0, 0, CreatePiece(&AssetFactory::CreateTeleportFXPiece)) {
  // Without a map these stay 0: the effect then sits at cell (0, 0), and block 0 has no direction.
  u32 column = 0, row = 0;
  u32 block = 0;
  if (MapNode* map = m_Context.map) {
    map->IndexToCell(cellIndex, &column, &row);
    block = map->GetBlock(i32(column), i32(row));
  }
  // The base was given 0, 0 because the cell is worked out only in this body, so the position must
  // be stored before PlaySound reads it and before Join.
  m_X = f32(column);
  m_Y = f32(row);
  const u32 direction = DirectionOfBlock(block);
  if (m_Piece && direction) m_Piece->SetDirection(direction);
  PlaySound(m_X, m_Y, kSfxTeleport);
  Join();
}
bool TeleportFXNode::IsEndingClipDone() const { return m_Piece->IsTeleportDone(); }

// ---- UnlockDoorFXNode ----

UnlockDoorFXNode::UnlockDoorFXNode(const ObjectContext& context, u32 column, u32 row)
    : ClipEffectNode(context, f32(column), f32(row), CreatePiece(&AssetFactory::CreateUnlockDoorFXPiece)) {
  m_Depth = fxdepth::kBehindMap;
  m_RunsFrozen = true;
  Join();
}
bool UnlockDoorFXNode::IsEndingClipDone() const { return m_Piece->IsUnlockDone(); }

// ---- ColorpuffFXNode ----

ColorpuffFXNode::ColorpuffFXNode(const ObjectContext& context, u32 cellIndex, u32 direction, u32 team)
    : ClipEffectNode(context, 0, 0, CreatePiece(&AssetFactory::CreateColorpuffFXPiece)) {
  // A missing map counts as width 0, which skips the division below and leaves the position at 0,
  // 0. With width 40, cell 85 gives column 5 (85 % 40) and row 2 (85 / 40).
  const u32 width = m_Context.map ? m_Context.map->GetWidth() : 0;
  if (width) {
    m_X = f32(cellIndex % width);
    m_Y = f32(cellIndex / width);
  }
  // Without a game node there is no team colour to ask for, so white is used.
  m_Colour = m_Context.game ? m_Context.game->GetTeamColor(team) : kWhite;
  if (m_Piece) m_Piece->SetDirection(direction);
  m_PassZeroOnly = true;
  Join();
}
int ColorpuffFXNode::OnEvent(int id, u64 param) {
  // The base does the event's work, such as the deletion on 0 and 1; only its answer is replaced.
  EffectNode::OnEvent(id, param);
  return 1;
}
bool ColorpuffFXNode::IsEndingClipDone() const { return m_Piece->IsColorPuffDone(); }

// ---- SparklesFXNode ----

SparklesFXNode::SparklesFXNode(const ObjectContext& context, f32 x, f32 y, bool allCollected)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateSparklePiece)) {
  if (m_Piece) m_Piece->SetMainFrame(allCollected ? 1 : 0);
  m_AdvanceFirst = true;
  Join();
}
int SparklesFXNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  f32 wx = 0, wy = 0;
  // Without a piece, a view or a world position nothing is drawn, and the caller gets the same 0
  // as after a draw.
  if (!m_Piece || !View() || !ToWorld(m_X, m_Y, &wx, &wy)) return 0;
  m_Piece->DrawAt(wx, wy, View(), false, m_Depth, kWhite, 0, 0);
  return 0;
}
bool SparklesFXNode::IsEndingClipDone() const { return m_Piece->IsDone(); }

// ---- AurasNode ----

AurasNode::AurasNode(const ObjectContext& context, f32 x, f32 y, u32 kind, u32 colour)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateAurasPiece)) {
  // The offsets are not centred: x = 10 lands between 9.8 and 10.3, and y = 5 between 4.6 and 5.1,
  // which leans upward because map y grows downward.
  m_X += Uniform(-0.2f, 0.3f);
  m_Y += Uniform(-0.4f, 0.1f);
  m_Mirror = RandomBit();
  m_Depth = RandomBit() ? fxdepth::kFront : fxdepth::kFarBehind;
  m_Colour = colour;
  m_ColourMode = 1;
  m_AdvanceFirst = true;
  m_RunsFrozen = true;
  if (m_Piece) m_Piece->SetAura(kind);
  Join();
}
bool AurasNode::IsEndingClipDone() const { return m_Piece->IsAuraDone(); }
