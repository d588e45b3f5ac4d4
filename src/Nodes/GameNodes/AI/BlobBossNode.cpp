/*
 * Runs the boss as a phase machine on its owner and as a follower of records elsewhere, with
 * drifting trail blobs as separate short-lived nodes. On the owner, Update picks the nearest
 * hittable player, StartFlood stores a path and FollowPath steers along it until the path ends,
 * the target is lost or a hit interrupts it. Phase, face and damage live in the record itself, so
 * the owner sends its own working state; position is kept apart and packed just before sending.
 * ProcessMsg overwrites that state on copies, whose Update then animates, trails and strikes from
 * it.
 */
#include "Nodes/GameNodes/AI/BlobBossNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/CreaturePieces.h"

using namespace creature;

namespace {

constexpr i32 kUpdatePriority = 6, kRenderPriority = 3;
constexpr u32 kSendInterval = 4;
constexpr u32 kCategory = 16;
constexpr f32 kPi = 3.14159265f;
// Eight directions in a ring, clockwise on screen because y grows downward: index 0 is up, 2
// right, 4 down, 6 left. Trail uses an entry both as the offset from the boss and as the blob's
// starting speed.
constexpr f32 kTrailX[8] = {0, 0.6f, 1, 0.6f, 0, -0.6f, -1, -0.6f};
constexpr f32 kTrailY[8] = {-1, -0.6f, 0, 0.6f, 1, 0.6f, 0, -0.6f};

// One depth offset shared by every trail blob: the blobs drawn in one frame lie at successive depths.
f32 g_BlobDepthOffset = 0;

BlobPiece* MakeBody() { return g_AssetFactory ? g_AssetFactory->CreateBlobPiece() : nullptr; }

}  // namespace

// ---- the trail ----

BlobBossFXNode::BlobBossFXNode(const ObjectContext& context, f32 x, f32 y, f32 vx, f32 vy, bool mirrored)
    : m_Context(context), m_X(x), m_Y(y), m_VX(vx), m_VY(vy), m_Mirrored(mirrored ? 1 : 0) {
  m_Piece = MakeBody();
  if (m_Piece) m_Piece->SetMainFrameTo2();
}

BlobBossFXNode::~BlobBossFXNode() {
  delete m_Piece;
  if (m_Context.game) m_Context.game->RemoveNode(this);
}

int BlobBossFXNode::Update(f32 dt) {
  // Each blob's update resets the shared depth, and the blobs drawn afterwards count up from it:
  // the first gets -645500, the second -646000.
  g_BlobDepthOffset = 0;
  if (g_GameFrozen) return 0;
  ++m_Frames;
  // Without an animation a blob lasts as long as its clip would.
  const bool done = m_Piece ? m_Piece->IsBlobTrailDone() : m_Frames >= 24;
  if (done) {
    delete this;
    return 0;
  }
  // Steps are per frame and not scaled by dt. As the speed loses 2 percent a frame, a blob started
  // at speed 1 drifts about 0.29 cells in 24 frames.
  m_X += 0.015f * m_VX;
  m_VX *= 0.98f;
  m_Y += 0.015f * m_VY;
  m_VY *= 0.98f;
  if (m_Piece) m_Piece->Update(dt);
  return 0;
}

int BlobBossFXNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  if (!m_Piece || !m_Context.map || !m_Context.camera) return 0;
  const f32 sx = m_Context.map->MapToWorldX(m_X), sy = m_Context.map->MapToWorldY(m_Y);
  if (!m_Context.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return 0;
  g_BlobDepthOffset += 500;
  m_Piece->DrawAt(sx, sy, m_Context.camera, m_Mirrored != 0, -645000.0f - g_BlobDepthOffset, 0xFFFFFFFFu, 0, 0);
  return 0;
}

int BlobBossFXNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

// ---- the boss ----

BlobBossNode::BlobBossNode(const ObjectContext& context, i32 column, i32 row) {
  if (!m_Link.StartOwner(context, kBlobBossNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  m_X = f32(column) + 0.5f;
  m_Y = f32(row) + 0.5f;
  m_DeathCountdown = 12;
  m_Body = MakeBody();
  if (m_Body) {
    m_Body->SetFace(0);
    m_Body->SetFaceStatesFrame(0);
  }
  m_Link.Register(this, kUpdatePriority, kRenderPriority);
}

BlobBossNode::BlobBossNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kBlobBossNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  if (m_Record.m_Damage > kMaxDamage) m_Record.m_Damage = kMaxDamage;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_DeathCountdown = 30;
  m_Body = MakeBody();
  if (m_Body) {
    m_Body->SetFace(Face());
    m_Body->SetFaceStatesFrame(0);
  }
  m_Link.Register(this, kUpdatePriority, kRenderPriority);
}

BlobBossNode::~BlobBossNode() {
  m_Link.Release(this);
  delete m_Body;
}

// Only the owner counts damage; a copy takes the total from a record. The sum is capped before the
// cast, so 248 plus 10 stores 250 and not 258 wrapped to 2.
void BlobBossNode::AddDamage(u32 n) {
  if (!m_Link.IsOwner()) return;
  m_Record.m_Damage = u8(std::min<u32>(kMaxDamage, m_Record.m_Damage + n));
  // Five frames of hurt per point: 50 after a bullet, 5 after an electric tile. A new hit replaces
  // the count instead of adding to it.
  m_HurtCountdown = 5 * n;
  if (Phase() != kHurt) {
    SetPhase(kHurt);
    if (m_Body) m_Body->SetFaceStatesFrame(1);
  }
}

bool BlobBossNode::StartFlood(i32 column, i32 row, u32 capacity) {
  MapNode* map = m_Link.Context().map;
  if (!map) return false;
  const i32 width = i32(map->GetWidth()), height = i32(map->GetHeight());
  // The flood does not end on the map's border.
  if (column < 1 || row < 1 || column > width - 2 || row > height - 2) return false;
  const u32 n = map->FindFlyPath(i32(m_X), i32(m_Y), capacity, m_Path, column, row);
  // Only lengths from 1 to 99 count as a path. At most 32 nodes are kept, so a distant player is
  // chased in legs, with a new choice at the end of each.
  if (n < 1 || n > 99) return false;
  m_NodeCount = std::min(n, kPathKept);
  m_CurrentNode = 0;
  m_FramesOnNode = 0;
  return true;
}

int BlobBossNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  // Comes before the freeze test, so the bar is fed on frozen frames too.
  if (ctx.game) ctx.game->AddBossBar(kMaxDamage - std::min<u32>(kMaxDamage, m_Record.m_Damage), kMaxDamage);
  if (g_GameFrozen) return 0;
  if (!m_Link.IsOwner() && Phase() == kDying) {
    if (m_DeathCountdown > 0 && --m_DeathCountdown == 0) {
      delete this;
      return 0;
    }
  }
  if (m_Link.IsOwner()) {
    bool changed = true;
    switch (Phase()) {
      case kStart: SetPhase(kChoose); break;
      // With no hittable player the phase stays kChoose and the search repeats next frame. Squared
      // distances are enough, since only their order matters.
      case kChoose: {
        LivePlayerNode* best = nullptr;
        f32 bestD = 0, px = 0, py = 0;
        u32 cursor = 0;
        GameObjNode* object = nullptr;
        while (ctx.game && ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
          LivePlayerNode* p = AsPlayer(object);
          if (!p || !p->CanBeHit()) continue;
          f32 x, y;
          p->GetPosition(&x, &y);
          const f32 d = (x - m_X) * (x - m_X) + (y - m_Y) * (y - m_Y);
          if (!best || d < bestD) {
            best = p;
            bestD = d;
            px = x;
            py = y;
          }
        }
        if (best) {
          m_Target = best->NetId();
          const i32 gc = i32(px), gr = i32(py);
          if (gc != 0 && gr != 0) {
            if (StartFlood(gc, gr, kPathCapacity)) {
              SetPhase(kFloat);
            } else {
              // Clearing the target marks the coming float as a wander: kFloat with kNoId follows
              // its path without watching a player.
              m_Target = kNoId;
              SetPhase(kWander);
            }
          }
        }
        SetFace(0);
        break;
      }
      // Tries a cell a few columns and rows away, each to a random side, with a short flood limit
      // of 15. A failed try leaves the phase alone, so the next frame draws another cell.
      case kWander:
        if (ctx.game) {
          i32 dc = ctx.game->RandInt(2, 6);
          if (ctx.game->RandBool()) dc = -dc;
          i32 dr = ctx.game->RandInt(2, 6);
          if (ctx.game->RandBool()) dr = -dr;
          if (StartFlood(i32(m_X) + dc, i32(m_Y) + dr, 15)) SetPhase(kFloat);
        }
        break;
      case kFloat:
        if (m_Target == kNoId) {
          FollowPath();
        } else {
          LivePlayerNode* p = ctx.game ? AsPlayer(ctx.game->FindObjectById(m_Target)) : nullptr;
          if (!p) {
            SetPhase(kChoose);
            m_Target = kNoId;
            changed = false;
          } else if (!p->CanBeHit()) {
            m_Target = kNoId;
            SetPhase(kWander);
          } else {
            // The path stays as planned while the player moves; only the face tracks him.
            FollowPath();
            f32 px, py;
            p->GetPosition(&px, &py);
            FaceTarget(px, py);
          }
        }
        break;
      case kHurt:
        if (m_Record.m_Damage >= kMaxDamage) {
          SetPhase(kDying);
          m_DeathCountdown = 12;
          if (ctx.game) ctx.game->SetPlayersLevelId();
        } else if (m_HurtCountdown == 0) {
          SetPhase(kChoose);
          if (m_Body) m_Body->SetFaceStatesFrame(0);
          SetFace(0);
          m_Target = kNoId;
        } else {
          --m_HurtCountdown;
          // The boss is held for most of the hurt time and resumes its path for the last ten
          // frames. A one-point hit starts the count at 5, so there it moves from the first frame.
          if (m_HurtCountdown < 10) FollowPath();
        }
        break;
      case kDying:
        changed = false;
        if (m_DeathCountdown > 0 && --m_DeathCountdown == 0) {
          delete this;
          return 0;
        }
        break;
      default: break;
    }
    if (changed) MarkChanged();
    if (ShouldSendUpdate(kSendInterval)) {
      // Between sends the record's coordinates are old; m_X and m_Y are the ones to read.
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Link.Send(&m_Record, sizeof m_Record);
    }
  }
  if (m_Body) {
    m_Body->SetFace(Face());
    m_Body->Update(dt);
  }
  if (Phase() == kFloat) Trail();
  if (Phase() != kHurt) StrikePlayers();
  return 0;
}

// Makes at most one movement step per call. The loop repeats only when the current node's centre
// is already reached, to take up the next node in the same frame. m_CurrentNode must stay below
// m_NodeCount on every way through, because m_Path is read with it.
void BlobBossNode::FollowPath() {
  MapNode* map = m_Link.Context().map;
  if (!map || m_NodeCount == 0) return;
  for (int guard = 0; guard < int(kPathKept) + 1; ++guard) {
    ++m_FramesOnNode;
    const i32 column = i32(m_X), row = i32(m_Y);
    // Searches forward from the current node, so a boss that lands on a later cell of the path
    // skips the nodes between.
    for (u32 i = m_CurrentNode; i < m_NodeCount; ++i) {
      if (m_Path[i].column == column && m_Path[i].row == row) {
        if (i + 1 >= m_NodeCount) {
          SetPhase(kChoose);
          m_Target = kNoId;
          m_CurrentNode = m_NodeCount - 1;
        } else {
          m_CurrentNode = i + 1;
        }
        m_FramesOnNode = 0;
        break;
      }
    }
    const PathNode& node = m_Path[m_CurrentNode];
    const f32 c = f32(node.column), r = f32(node.row);
    // Steers for the middle of the cell with a dead band: for column 7, x above 7.55 pulls left
    // and below 7.45 pulls right. Inside the band that axis loses 15 percent of its speed a frame.
    // From rest the 0.07 limit takes seven frames.
    const i32 sy = m_Y > r + 0.55f ? -1 : m_Y < r + 0.45f ? 1 : 0;
    const i32 sx = m_X > c + 0.55f ? -1 : m_X < c + 0.45f ? 1 : 0;
    if (sx != 0 || sy != 0) {
      if (sy != 0) m_VY = std::clamp(m_VY + 0.01f * f32(sy), -0.07f, 0.07f);
      else m_VY *= 0.85f;
      if (sx != 0) m_VX = std::clamp(m_VX + 0.01f * f32(sx), -0.07f, 0.07f);
      else m_VX *= 0.85f;
      f32 fx = 0, fy = 0;
      // Added after the clamp, so wind can carry the boss past its own speed limit.
      map->GetWindForce(m_X, m_Y, 5, &fx, &fy, 1.0f);
      m_VX += 1.2f * fx;
      m_VY += 1.2f * fy;
      if (m_VY != 0) {
        const bool down = m_VY > 0;
        // The leading edge is swept over a span of 0.43, slightly inside the 0.45 half size, so a
        // wall flush with the side is not taken for floor or ceiling.
        const f32 from = down ? m_Y + 0.45f : m_Y - 0.45f;
        f32 to = from + m_VY;
        map->SweepVertical(m_X - 0.43f, m_X + 0.43f, from, &to, down, this, 49, -1);
        const f32 y = down ? to - 0.45f : to + 0.45f;
        if (down ? y >= m_Y : y <= m_Y) m_Y = y;
      }
      if (m_VX != 0) {
        const bool right = m_VX > 0;
        const f32 from = right ? m_X + 0.45f : m_X - 0.45f;
        f32 to = from + m_VX;
        map->SweepHorizontal(m_Y - 0.43f, m_Y + 0.43f, from, &to, right, this, 17, -1);
        m_X = right ? to - 0.45f : to + 0.45f;
      }
      // After 120 frames without reaching the next node the path is given up and a new one is
      // chosen.
      if (m_FramesOnNode > 120) {
        SetPhase(kChoose);
        m_Target = kNoId;
      }
      return;
    }
    // Centred in the node's cell: on to the next node at once.
    if (m_CurrentNode + 1 >= m_NodeCount) {
      SetPhase(kChoose);
      m_Target = kNoId;
      return;
    }
    ++m_CurrentNode;
    m_FramesOnNode = 0;
  }
}

// Splits the circle into eight sectors of 45 degrees. The face is a sum of 1 up, 2 down, 4 left
// and 8 right: a player 3 cells right and 3 below gives an angle of 0.785, between e and 3e, so
// 10. Left needs two tests because atan2 jumps from pi to -pi there.
void BlobBossNode::FaceTarget(f32 px, f32 py) {
  const f32 a = std::atan2(py - m_Y, px - m_X), e = kPi / 8;
  u32 face;
  if (a >= -e && a <= e) face = 8;
  else if (a > e && a <= 3 * e) face = 10;
  else if (a > 3 * e && a <= 5 * e) face = 2;
  else if (a > 5 * e && a <= 7 * e) face = 6;
  else if (a > 7 * e || a < -7 * e) face = 4;
  else if (a >= -7 * e && a < -5 * e) face = 5;
  else if (a >= -5 * e && a < -3 * e) face = 1;
  else face = 9;
  SetFace(face);
}

void BlobBossNode::Trail() {
  const ObjectContext& ctx = m_Link.Context();
  ++m_TrailCounter;
  const f32 s = std::fabs(m_VX) + std::fabs(m_VY);
  // Faster means denser: 0.07 on both axes sums to 0.14 and leaves a blob every frame, 0.07 on one
  // axis only every eighth.
  const u32 every = s > 0.12f ? 1 : s > 0.08f ? 4 : s > 0.05f ? 8 : 16;
  if (m_TrailCounter % every != 0 || !ctx.game) return;
  const u32 d = m_TrailDirection;
  auto* blob = new BlobBossFXNode(ctx, m_X + 0.7f * kTrailX[d], m_Y + 0.7f * kTrailY[d], kTrailX[d] + m_VX,
                                  kTrailY[d] + m_VY, ctx.game->RandBool() != 0);
  ctx.game->AddNode(blob, 6, 1);
  Tell(Cue::Effect, m_X, m_Y, 35);
  // Steps of 5 around a ring of 8 visit 0, 5, 2, 7, 4, 1, 6, 3, so successive blobs leave on
  // nearly opposite sides and no direction is left out.
  m_TrailDirection = (d + 5) % 8;
}

void BlobBossNode::StrikePlayers() {
  GameNode* game = m_Link.Context().game;
  if (!game) return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* p = AsPlayer(object);
    if (!p || !p->CanBeHit()) continue;
    f32 x, y;
    p->GetPosition(&x, &y);
    // Squared distance below 2 means about 1.41 cells from centre to centre.
    if ((x - m_X) * (x - m_X) + (y - m_Y) * (y - m_Y) < 2.0f) p->OnEvent(EV_51, EventParam(this));
  }
}

int BlobBossNode::OnEvent(int id, u64 param) {
  (void)param;
  switch (id) {
    case EV_LEVEL_CLEAR:
    case EV_DELETE: delete this; return 0;
    case EV_BULLET_HIT:
    case EV_MISSILE_HIT:
    case EV_HIT_FIRE: AddDamage(10); return 0;
    case EV_TILE_50: AddDamage(1); return 0;
    default: return 0;
  }
}

void BlobBossNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Link.IsOwner()) return;
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  BlobBossRecord r;
  std::memcpy(&r, data, sizeof r);
  if (r.m_Damage > kMaxDamage) r.m_Damage = kMaxDamage;
  // Compared with the old record, which is replaced further down, so repeated dying records do not
  // restart the countdown.
  if ((r.m_PhaseFace & 0x0F) == kDying && Phase() != kDying) {
    m_DeathCountdown = 30;
    if (Phase() == kHurt && m_Body) m_Body->SetFaceStatesFrame(0);
  }
  m_Record = r;
  const f32 oldX = m_X, oldY = m_Y;
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  // On a copy the speed does not move the boss; it only sets the density and drift of the trail.
  m_VX = (m_X - oldX) / 3;
  m_VY = (m_Y - oldY) / 3;
}

int BlobBossNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  const ObjectContext& ctx = m_Link.Context();
  const u32 phase = Phase();
  if (phase < kChoose || phase > kHurt || !m_Body || !ctx.map || !ctx.camera) return 0;
  m_Body->DrawAt(ctx.map->MapToWorldX(m_X), ctx.map->MapToWorldY(m_Y), ctx.camera, false, -845000.0f, 0xFFFFFFFFu, 0, 0);
  return 0;
}

u32 BlobBossNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Link.Context(), m_X - 0.45f, m_X + 0.45f, m_Y - 0.45f, m_Y + 0.45f, mapUnits, x0, x1, y0, y1);
  const u32 phase = Phase();
  // The box is filled in either way; category 0 takes the boss out of play before its first choice
  // and while it dies.
  return phase >= kChoose && phase <= kHurt ? kCategory : 0;
}
