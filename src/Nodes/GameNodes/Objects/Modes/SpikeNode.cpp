/*
 * Runs a trap cell that slashes at whatever meets its bladed face and can be claimed by a player
 * in one game mode. The owner plays the slash on its piece and copies the frame into the record; a
 * copy shows the frame from received records. Touches arrive as events, are tested against the
 * face and may change the state that picks the colour. With a map, each update also lists the trap
 * for drawing, so the destructor must take that entry out first.
 */
#include "Nodes/GameNodes/Objects/Modes/SpikeNode.h"

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/World/CubePieces.h"
#include "Pieces/World/MechanismPieces.h"

namespace {
constexpr i32 kSoundStabbed = 120;
constexpr u32 kSendInterval = 3;
constexpr f32 kDepthBelow = 32768.0f;  // the trap's piece behind its cube for the lower and left blades
}  // namespace

// Direction stays 0 here, and with 0 the trap neither strikes nor draws, so SetDirection must
// follow. When StartOwner fails there is no piece and no registration.
SpikeNode::SpikeNode(const ObjectContext& context, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, kSpikeNodeType)) return;
  SpikeStateMsg& r = m_Net.Rec();
  r.m_Column = u8(i32(x));
  r.m_Row = u8(i32(y));
  if (context.map) m_CellIndex = context.map->CellIndex(r.m_Column, r.m_Row);
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateSpikePiece() : nullptr;
  if (m_Piece) m_Piece->StopSlasher();
  m_Net.Register(this, 6, 6);
}

SpikeNode::SpikeNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, kSpikeNodeType, record, size)) return;
  const SpikeStateMsg& r = m_Net.Rec();
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateSpikePiece() : nullptr;
  if (m_Piece) {
    if (r.m_SlashFrame) m_Piece->SetSlasherFrame(r.m_SlashFrame);
    m_Piece->SetMainFrame(r.m_Direction & 0x1F);
  }
  if (context.map) m_CellIndex = context.map->CellIndex(r.m_Column, r.m_Row);
  m_Net.Register(this, 6, 6);
}

SpikeNode::~SpikeNode() {
  UnlistMapEntry(m_Net.Context(), &m_Entry);
  m_Net.Release(this);
  delete m_Piece;
}

u32 SpikeNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const f32 c = m_Net.Rec().m_Column, r = m_Net.Rec().m_Row;
  projectile::BoxToUnits(m_Net.Context(), c, c + 1, r, r + 1, mapUnits, x0, x1, y0, y1);
  return 0;
}

void SpikeNode::SetDirection(u32 direction) {
  if (m_Piece) m_Piece->SetMainFrame(direction);
  SpikeStateMsg& r = m_Net.Rec();
  r.m_Direction = (r.m_Direction & ~0x1Fu) | (direction & 0x1F);
}

void SpikeNode::SetNeutralState(u32 state) {
  SpikeStateMsg& r = m_Net.Rec();
  // Also writes the claimed states 2 and 3. Bits above the low three survive: 0x13 with a new
  // state of 1 becomes 0x11.
  r.m_State = (r.m_State & ~7u) | (state & 7);
}

// Tests the box against the face that Direction() names, with y growing downward. The side blades
// ignore top and take the body as the 0.7 above bottom.
bool SpikeNode::IsStruck(f32 x0, f32 x1, f32 top, f32 bottom) {
  const f32 c = m_Net.Rec().m_Column, r = m_Net.Rec().m_Row;
  bool struck = false;
  switch (Direction()) {
    case 1: struck = x1 > c + 0.15f && x0 < c + 0.85f && bottom <= r; break;
    case 2: struck = x1 > c + 0.15f && x0 < c + 0.85f && top >= r + 1; break;
    // For column 10 the right edge must lie above 9.8 and at most at 10, a strip 0.2 wide beside
    // the face. Case 8 mirrors it, from 11 to just under 11.2.
    case 4: struck = bottom > r + 0.15f && bottom - 0.7f < r + 1 && c - 0.2f < x1 && x1 <= c; break;
    case 8: struck = bottom > r + 0.15f && bottom - 0.7f < r + 1 && c + 1 <= x0 && x0 < c + 1.2f; break;
    default: return false;
  }
  if (!struck) return false;
  if (!m_Net.IsOwner()) return true;
  if (m_Piece) {
    const u32 frame = m_Net.Rec().m_SlashFrame;
    // A slash under way is not restarted in its first half: with 12 frames, 1 to 5 run on and from
    // 6 a new one may start.
    const bool halfway = frame != 0 && frame >= m_Piece->GetSlasherFrameCount() / 2;
    if ((frame == 0 || halfway) && m_Piece->Slash()) projectile::PlaySound(m_Net.Context(), c, r, kSoundStabbed);
  }
  MarkChanged();
  return true;
}

// State 2 gives team 0 and state 3 gives team 1. The neutral state is then restored, so a second
// call returns false until the next claim.
bool SpikeNode::TakeScoreHolder(u32* team, u32* holderId) {
  const u32 state = State();
  if (state != 2 && state != 3) return false;
  *team = state - 2;
  *holderId = m_HolderId;
  SetNeutralState(m_NeutralState);
  return true;
}

int SpikeNode::OnEvent(int id, u64 param) {
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) {
    delete this;
    return 1;
  }
  if (id != EV_SPIKE_TOUCH) return 1;
  GameObjNode* toucher = EventObject<GameObjNode>(param);
  if (!toucher) return 1;
  const u32 type = toucher->GetType();
  f32 x0 = 0, x1 = 0, top = 0, bottom = 0;
  if (LivePlayerNode* player = projectile::AsPlayer(toucher)) {
    player->GetBodyBox(&x0, &x1, &top, &bottom);
    if (!IsStruck(x0, x1, top, bottom)) return 1;
    MapNode* map = m_Net.Context().map;
    if (map && map->GetGameMode() == kGameModeColour) {
      // Saved only from a neutral state: when a claimed trap changes hands, 2 or 3 must not
      // replace the colour to go back to.
      if (State() < 2) m_NeutralState = State();
      SetNeutralState(player->GetTeam() ? 3 : 2);
      m_HolderId = player->NetId();
    }
    return 0;
  }
  if (type >= kAIFighterNodeType && type <= kGemCatNodeType) {
    toucher->GetBounds(&x0, &x1, &top, &bottom, true);
    return IsStruck(x0, x1, top, bottom) ? 0 : 1;
  }
  return 1;
}

int SpikeNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  if (g_GameFrozen) {
    GameNode* game = ctx.game;
    // While frozen the slash stands still, and the owner sends only once the level clock has
    // passed the end time.
    if (m_Net.IsOwner() && game && game->GetLevelEndTime() - game->GetLevelClock() < 0) m_Net.SendIfDue(this, kSendInterval);
  } else {
    SpikeStateMsg& r = m_Net.Rec();
    if (m_Net.IsOwner()) {
      if (m_Piece) {
        m_Piece->Update(dt);
        if (m_Piece->IsSlasherDone()) m_Piece->StopSlasher();
        const u8 frame = u8(m_Piece->GetSlasherFrame());
        if (frame != r.m_SlashFrame) MarkChanged();
        r.m_SlashFrame = frame;
      }
      m_Net.SendIfDue(this, kSendInterval);
    } else if (m_Piece) {
      m_Piece->SetSlasherFrame(r.m_SlashFrame);
    }
  }
  if (map) {
    // The map's list points at this member, so it is refilled and listed on every update, frozen
    // or not.
    m_Entry.column = m_Net.Rec().m_Column;
    m_Entry.row = m_Net.Rec().m_Row;
    m_Entry.depth = map->GetDepthAt(f32(m_Entry.column), f32(m_Entry.row));
    m_Entry.thisPiece = this;
    map->InsertRenderPiece(&m_Entry);
  }
  return 0;
}

void SpikeNode::ProcessMsg(const u8* data, u32 size) {
  SpikeStateMsg r;
  if (m_Net.IsOwner() || !m_Net.TakeRecord(data, size, &r)) return;
  // Compared before the record is replaced. Going from 0 to 3 starts a slash and 8 to 2 restarts
  // one, so both sound; 3 to 6 is the same slash and 8 to 0 its end.
  const u8 old = m_Net.Rec().m_SlashFrame;
  if (r.m_SlashFrame != 0 && (old == 0 || old > r.m_SlashFrame))
    projectile::PlaySound(m_Net.Context(), f32(r.m_Column), f32(r.m_Row), kSoundStabbed);
  m_Net.Rec() = r;
}

int SpikeNode::Render(int pass, f32 value) {
  (void)value;
  if (pass != 2) return 1;
  const ObjectContext& ctx = m_Net.Context();
  MapNode* map = ctx.map;
  GameCameraNode* view = ctx.camera;
  if (!map || !view || !m_Piece) return 1;
  const f32 c = m_Net.Rec().m_Column, r = m_Net.Rec().m_Row;
  const f32 wx = map->MapToWorldX(c), wy = map->MapToWorldY(r);
  if (!view->IsBoxInView(wx, wy, 0.15f, 0.1f)) return 1;
  u32 colour = 0xFFFFFFFFu;
  switch (State()) {
    case 0: colour = map->GetColor0(); break;
    case 1: colour = map->GetColor1(); break;
    case 2: colour = ctx.game ? ctx.game->GetTeamColor(0) : colour; break;
    case 3: colour = ctx.game ? ctx.game->GetTeamColor(1) : colour; break;
    default: break;
  }
  colour = map->ScaleColor(colour);
  const f32 d = map->GetDepthAt(c, r);
  CubePiece* cube = g_AssetFactory ? g_AssetFactory->GetCubePiece() : nullptr;
  switch (Direction()) {
    // Up and right blades are drawn at the cell's depth with the cube 100 behind. Down and left
    // turn this round, so the cube covers the blade where they overlap.
    case 1:
    case 8:
      if (cube) cube->DrawAt(wx, wy, view, false, d + 100, colour, 0, 0);
      m_Piece->DrawAt(wx, wy, view, false, d, colour, 0, 0);
      return 0;
    case 2:
    case 4:
      m_Piece->DrawAt(wx, wy, view, false, d + kDepthBelow, colour, 0, 0);
      if (cube) cube->DrawAt(wx, wy, view, false, d, colour, 0, 0);
      return 0;
    default: return 1;
  }
}
