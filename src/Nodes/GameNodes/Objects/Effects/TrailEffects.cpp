/*
 * Places, moves and draws the short clips that moving things leave behind. Each constructor
 * creates its piece, sets up its look and place, and calls Join last, when the node is complete.
 * IsEndingClipDone names the clip whose end finishes the node; classes without an Update or Render
 * of their own leave that work to ClipEffectNode. JetThrusterNode goes another way: its Update
 * hands the map an entry, the map calls Render back with a depth, and the destructor withdraws the
 * entry.
 */
#include "Nodes/GameNodes/Objects/Effects/TrailEffects.h"

#include <numbers>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/ObjectLink.h"

namespace {
constexpr i32 kSfxWaterSplash = 111;  // "sfx_dropitem_inwater01" and its variants
constexpr f32 kPi = std::numbers::pi_v<f32>;

// A rotation by `angle` about the screen axis, translated to the world point.
Matrix Turned(f32 angle, f32 wx, f32 wy) {
  Matrix m;
  m.SetRotationAxis(Vector4(0, 0, 1), angle);
  m.m[3][0] = wx;
  m.m[3][1] = wy;
  return m;
}
}  // namespace

// ---- BulletTrailNode, FireTrailNode, TarTrailNode ----

BulletTrailNode::BulletTrailNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateBulletTrailPiece)) {
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kShotTrail;
  Join();
}
// Here and in the classes below m_Piece is used without a test, so a caller must rule out null
// first, as the Update methods in this code do.
bool BulletTrailNode::IsEndingClipDone() const { return m_Piece->IsPinkTrailDone(); }

FireTrailNode::FireTrailNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateFireTrailPiece)) {
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kTrail;
  Join();
}
bool FireTrailNode::IsEndingClipDone() const { return m_Piece->IsFireTrailDone(); }

TarTrailNode::TarTrailNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateTarTrailPiece)) {
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kTrail;
  Join();
}
bool TarTrailNode::IsEndingClipDone() const { return m_Piece->IsSplashDone(); }

// ---- LavaTrailNode ----

LavaTrailNode::LavaTrailNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateLavaTrailPiece)) {
  m_Mirror = m_Context.game && m_Context.game->RandBool() != 0;
  // The scatter is applied to the cell position, before Render converts it to world units.
  m_X += Uniform(-0.2f, 0.2f);
  m_Y += Uniform(-0.2f, 0.2f);
  m_Angle = Uniform(0, 2 * kPi);
  m_Depth = fxdepth::kBehindMap;
  m_PassZeroOnly = true;
  Join();
}
int LavaTrailNode::Render(int pass, f32 value) {
  (void)value;
  f32 wx = 0, wy = 0;
  // Replacing the base's Render to apply the angle means repeating the checks for pass, piece and
  // view here.
  if (pass != 0 || !m_Piece || !ToWorld(m_X, m_Y, &wx, &wy) || !InView(wx, wy)) return 0;
  m_Piece->Draw(Turned(m_Angle, wx, wy), View(), m_Mirror, m_Depth, kWhite, 0, 0);
  return 0;
}
bool LavaTrailNode::IsEndingClipDone() const { return m_Piece->IsAshAnimDone(); }

// ---- MissileTrailNode ----

MissileTrailNode::MissileTrailNode(const ObjectContext& context, f32 x, f32 y, f32 dx, f32 dy)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateMissileTrailPiece)) {
  // Map rows grow downward and world y upward: this turns the piece's x axis against the flight.
  m_Placement.m[0][0] = -dx;
  m_Placement.m[0][1] = dy;
  // The second row is the first turned a quarter, so a unit direction gives a pure rotation and a
  // longer one would also enlarge the piece. Flight to the right (1, 0) gives rows (-1, 0) and (0,
  // -1); flight down the map (0, 1) gives (0, 1) and (-1, 0).
  m_Placement.m[1][0] = -dy;
  m_Placement.m[1][1] = -dx;
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kShotTrail;
  Join();
}
int MissileTrailNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  f32 wx = 0, wy = 0;
  if (!m_Piece || !ToWorld(m_X, m_Y, &wx, &wy) || !InView(wx, wy)) return 0;
  // Only the translation is renewed at each draw; the rotation from the constructor stays.
  m_Placement.m[3][0] = wx;
  m_Placement.m[3][1] = wy;
  m_Piece->Draw(m_Placement, View(), m_Mirror, m_Depth, kWhite, 0, 0);
  return 0;
}
bool MissileTrailNode::IsEndingClipDone() const { return m_Piece->IsThrustFXDone(); }

// ---- WaterSplashNode ----

WaterSplashNode::WaterSplashNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y - 0.6f, CreatePiece(&AssetFactory::CreateWaterSplashPiece)) {
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kTrail;
  m_Colour = m_Context.map ? m_Context.map->GetColor2() : kWhite;
  // The sound uses the point passed in, not m_Y, which is already raised by 0.6.
  PlaySound(x, y, kSfxWaterSplash);
  Join();
}
bool WaterSplashNode::IsEndingClipDone() const { return m_Piece->IsSplashDone(); }

// ---- AcidBubbleFXNode ----

AcidBubbleFXNode::AcidBubbleFXNode(const ObjectContext& context, f32 x, f32 y, f32 vx, f32 vy)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateAcidBubbleFXPiece)), m_VelX(vx), m_VelY(vy) {
  Join();
}
int AcidBubbleFXNode::Update(f32 dt) {
  if (!g_GameFrozen) {
    // The move comes before the damping, so the first step covers the full velocity. The steps add
    // up to at most velocity / 0.15: a start of 0.3 drifts 2 cells in all.
    m_X += m_VelX;
    m_Y += m_VelY;
    m_VelX *= 0.85f;
    m_VelY *= 0.85f;
  }
  return ClipEffectNode::Update(dt);
}
bool AcidBubbleFXNode::IsEndingClipDone() const { return m_Piece->IsSplashDone(); }

// ---- JetThrusterNode ----

JetThrusterNode::JetThrusterNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateJetSmokePiece)) {
  m_Mirror = RandomBit();
  // Without a render priority the game's list does not draw the puff, which leaves drawing to the
  // map entry made in Update.
  Join(GameNode::kNoRenderPriority);
}
// The map's list links to m_Entry inside this object, so the entry has to be unlinked before its
// memory goes.
JetThrusterNode::~JetThrusterNode() { UnlistMapEntry(m_Context, &m_Entry); }

int JetThrusterNode::Update(f32 dt) {
  if (m_Piece) m_Piece->Update(dt);
  // A finished puff returns before the insertion below, so it hands the map no new entry.
  if (!m_Piece || IsEndingClipDone()) {
    Finish();
    return 0;
  }
  if (!m_Context.map) return 0;
  m_Entry.next = nullptr;
  m_Entry.column = i32(m_X);
  // The added 1.1 files the puff at least one row lower: y 4.5 goes into row 5. The depth below
  // still comes from the unshifted position.
  m_Entry.row = i32(m_Y + 1.1f);
  m_Entry.depth = MapDepthAt(m_X, m_Y);
  m_Entry.thisPiece = this;
  m_Context.map->InsertRenderPiece(&m_Entry);
  return 0;
}
int JetThrusterNode::Render(int pass, f32 value) {
  (void)pass;
  f32 wx = 0, wy = 0;
  if (!m_Piece || !ToWorld(m_X, m_Y, &wx, &wy) || !InView(wx, wy)) return 0;
  // value is the entry's depth, and the added offset moves the smoke behind it.
  m_Piece->DrawAt(wx, wy, View(), m_Mirror, value + kDepthBehindEntry, kWhite, 0, 0);
  return 0;
}
bool JetThrusterNode::IsEndingClipDone() const { return m_Piece->IsSmokeDone(); }

// ---- GoldTrailNode ----

GoldTrailNode::GoldTrailNode(const ObjectContext& context, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateGoldTrailPiece)) {
  const f32 mx = x + Uniform(-0.25f, 0.25f);
  const f32 my = y + Uniform(-0.2f, 0.2f) - 0.9f;
  // The result of ToWorld is not tested here, so the zeros give the point a defined value
  // beforehand.
  m_WorldX = m_WorldY = 0;
  ToWorld(mx, my, &m_WorldX, &m_WorldY);
  // The drift is in world units per step, because Update adds it to the world point and not to the
  // cell.
  m_VelX = Uniform(-0.003f, 0.003f);
  m_VelY = Uniform(-0.003f, 0.003f);
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kFarBehind;
  Join();
}
int GoldTrailNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  // The end is tested before the clip advances, so the step that completes the clip still moves
  // the glint.
  if (!m_Piece || IsEndingClipDone()) {
    Finish();
    return 0;
  }
  m_Piece->Update(dt);
  m_WorldX += m_VelX;
  m_WorldY += m_VelY;
  return 0;
}
int GoldTrailNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  DrawAtWorld(m_WorldX, m_WorldY);
  return 0;
}
bool GoldTrailNode::IsEndingClipDone() const { return m_Piece->IsGoldFallDone(); }

// ---- SoulSparkleNode ----

SoulSparkleNode::SoulSparkleNode(const ObjectContext& context, u32 colour, f32 x, f32 y)
    : ClipEffectNode(context, x, y, CreatePiece(&AssetFactory::CreateSoulSparklePiece)) {
  // The low byte is the alpha, and the caller's own is replaced: 0x11223344 becomes 0x112233C0.
  m_Colour = (colour & 0xFFFFFF00u) | 192u;
  const f32 mx = x + Uniform(-0.15f, 0.15f);
  const f32 my = y + Uniform(-0.1f, 0.1f) - 0.7f;
  f32 wx = 0, wy = 0;
  ToWorld(mx, my, &wx, &wy);
  const f32 scale = Uniform(0.8f, 1.0f);
  const f32 angle = Uniform(-1.0f, 1.0f);
  Matrix rotation, scaling;
  rotation.SetRotationAxis(Vector4(0, 0, 1), angle);
  scaling.SetScaling(scale, scale, 1);
  // The product is written to m_Placement, so the translation has to be set after this call.
  rotation.Multiply(m_Placement, scaling);
  m_Placement.m[3][0] = wx;
  m_Placement.m[3][1] = wy;
  m_Mirror = RandomBit();
  m_Depth = fxdepth::kFarBehind;
  Join();
}
int SoulSparkleNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  if (m_Piece) m_Piece->Update(dt);
  // The fade goes from 192 to 1 in 191 steps and stops there. Counting down past 0 would borrow
  // from the colour bytes above.
  if ((m_Colour & 0xFF) > 1) --m_Colour;
  if (!m_Piece || IsEndingClipDone()) Finish();
  return 0;
}
int SoulSparkleNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  // The translation kept in m_Placement serves as the position, so m_X and m_Y play no part in
  // drawing.
  if (!m_Piece || !InView(m_Placement.m[3][0], m_Placement.m[3][1])) return 0;
  m_Piece->Draw(m_Placement, View(), m_Mirror, m_Depth, m_Colour, 0, 0);
  return 0;
}
bool SoulSparkleNode::IsEndingClipDone() const { return m_Piece->IsCloudRiseDone(); }
