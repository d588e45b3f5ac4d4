/*
 * Runs a toast that waits in its toaster, pops out when a player can be reached, hunts that
 * player, and goes back into the toaster after dying instead of being deleted. On the owner,
 * StepOwner picks or follows a goal, calls Move, then lets StateStep act on the new contacts, so
 * decisions use the contacts of the previous Move. A copy takes position, state and flags from
 * records in ProcessMsg and only plays clips, runs strikes and extrapolates while burnt. SetState
 * flags each change so copies restart the clip. Toasts share a player through m_Role and m_Target,
 * reading and writing each other's fields directly.
 */
#include "Nodes/GameNodes/AI/AISandwichNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Nodes/GameNodes/AI/AIFighterNode.h"
#include "Nodes/GameNodes/AI/GemCatNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Creatures/AISandwichPiece.h"
#include "Pieces/World/MechanismPieces.h"

using namespace creature;

namespace {

constexpr i32 kUpdatePriority = 3, kRenderPriority = 6;
constexpr u32 kSendInterval = 2;
constexpr u32 kObjectMask = 3;
// m_X is the middle of the body and m_Y its feet, with y growing downward, so the body spans x +-
// 0.45 and y - 0.95 to y.
constexpr f32 kHalfWidth = 0.45f, kHeight = 0.95f;
// Whole values of m_BurnFlashTimer, which counts down from 21, at which Update lets a lava drip
// fall.
constexpr u32 kLavaTrailFrames[] = {1, 4, 6, 7, 9, 10, 13, 15, 18, 20};

// The objects that keep a toast in its toaster when they stand over it.
bool BlocksSpawn(u32 type) {
  switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 26: case 28: case 29: case 35: case 36: case 38:
    case 42: return true;
    default: return false;
  }
}

// A facing flag and a position read from a player or a character built on the fighter.
bool AttackerOf(GameObjNode* object, bool* facingRight, f32* x) {
  // On false the outputs are left untouched, so callers preset them; OnEvent starts with facing
  // left and the toast's own x.
  if (!object) return false;
  if (LivePlayerNode* player = AsPlayer(object)) {
    f32 y;
    player->GetPosition(x, &y);
    *facingRight = player->IsFacingRight();
    return true;
  }
  if (WithFighterBody(object, [&](auto& body) {
        f32 y;
        body.GetPosition(x, &y);
        *facingRight = body.GetFacingFlag() != 0;
      }))
    return true;
  return false;
}

}  // namespace

// ---- the toaster ----

ToasterRenderNode::ToasterRenderNode(const ObjectContext& context, u32 column, u32 row)
    : m_Context(context), m_Column(column), m_Row(row) {
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateToasterPiece() : nullptr;
  if (m_Piece) m_Piece->SetMainFrameTo0();
}

ToasterRenderNode::~ToasterRenderNode() { delete m_Piece; }

int ToasterRenderNode::Update(f32 dt) {
  if (m_Piece) m_Piece->Update(dt);
  return 0;
}

int ToasterRenderNode::Render(int pass, f32 value) {
  if (pass != 2 || !m_Piece || !m_Context.map || !m_Context.camera) return 0;
  // The toaster stands in its cell: drawn at the cell's bottom middle, as the toast is at its feet.
  const f32 sx = m_Context.map->MapToWorldX(f32(m_Column) + 0.5f), sy = m_Context.map->MapToWorldY(f32(m_Row) + 1.0f);
  if (!m_Context.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return 0;
  m_Piece->DrawAt(sx, sy, m_Context.camera, false, value, m_Context.map->GetTintValue(), 0, 0);
  return 0;
}

// ---- construction ----

AISandwichNode::AISandwichNode(const ObjectContext& context, i32 column, i32 row) {
  // If the link cannot start, the node stays unregistered with no toaster and no piece, which is
  // why later code tests both for null.
  if (!m_Link.StartOwner(context, kAISandwichNodeType, &m_Record.m_Head, sizeof m_Record)) return;
  m_Record.m_ToasterColumn = u8(column);
  m_Record.m_ToasterRow = u8(row);
  m_X = f32(column) + 0.5f;
  // The feet start on the top edge of the toaster's cell, while the toaster itself is drawn at the
  // bottom edge, row + 1.
  m_Y = f32(row);
  m_VY = 0.05f;
  m_Record.m_State = kInToaster;
  m_Record.m_Flags = kStateChanged;
  if (context.game && context.game->RandBool()) Set(kFacingRight);
  m_Toaster = new ToasterRenderNode(context, u32(column), u32(row));
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateAISandwichPiece() : nullptr;
  if (m_Piece) m_Piece->SetActionState(kInToaster, 0);
  m_Link.Register(this, kUpdatePriority, kRenderPriority);
}

AISandwichNode::AISandwichNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Link.StartCopy(context, kAISandwichNodeType, &m_Record.m_Head, sizeof m_Record, record, size)) return;
  m_LastSequence = m_Record.m_Head.m_Header.m_Sequence;
  m_X = UnpackCoord(m_Record.m_X);
  m_Y = UnpackCoord(m_Record.m_Y);
  m_VY = 0.05f;
  m_Toaster = new ToasterRenderNode(context, m_Record.m_ToasterColumn, m_Record.m_ToasterRow);
  // A copy created in the middle of a pop must start the pop itself, because ProcessMsg shows it
  // only when the flag goes from clear to set.
  if (Has(kPopping) && m_Toaster->Piece()) m_Toaster->Piece()->ShowPop();
  m_Piece = g_AssetFactory ? g_AssetFactory->CreateAISandwichPiece() : nullptr;
  if (m_Piece) m_Piece->SetActionState(m_Record.m_State, 0);
  m_Link.Register(this, kUpdatePriority, kRenderPriority);
}

AISandwichNode::~AISandwichNode() {
  // The map's list entry was inserted with this node in it, so it is taken out before the link,
  // the piece and the toaster go.
  RemoveRenderEntry(m_Link.Context(), &m_Entry);
  m_Link.Release(this);
  delete m_Piece;
  delete m_Toaster;
}

// Entering the state it is already in also counts as a change: the clip and m_StateFrames start
// again, and kStateChanged stays set until the owner has sent it, so copies restart the clip too.
void AISandwichNode::SetState(u32 state) {
  m_Record.m_State = u8(state);
  Set(kStateChanged);
  m_StateFrames = 0;
  if (m_Piece) m_Piece->SetActionState(state, 0);
}

bool AISandwichNode::ClipDone() const {
  // Without a piece, m_StateFrames stands in for the animation, so states still end after
  // kStandInClipFrames updates.
  if (m_Piece) return m_Piece->IsCurrentClipDone();
  return m_StateFrames >= kStandInClipFrames;
}

u32 AISandwichNode::ClipFrame() const {
  if (m_Piece) return m_Piece->GetCurrentClipFrame();
  return std::min(m_StateFrames, kStandInClipFrames - 1);
}

// Drops the claim on a player and the path together but leaves the state alone; a caller that
// wants a new goal calls ChooseTarget afterwards.
void AISandwichNode::ResetTarget() {
  m_Target = kNoId;
  m_TargetHold = 0;
  m_Role = 0;
  m_NodeCount = 0;
}

// ---- the frame ----

int AISandwichNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  const u32 state = GetState();
  // While frozen no timer, move or strike runs; the entry is still inserted and the toaster still
  // animates. The owner sends only while the level clock is negative.
  if (g_GameFrozen) {
    if (m_Link.IsOwner() && ctx.game && ctx.game->GetLevelClock() < 0 && ShouldSendUpdate(kSendInterval))
      m_Link.Send(&m_Record, sizeof m_Record);
    InsertEntry();
    if (m_Toaster) m_Toaster->Update(dt);
    return 0;
  }
  ++m_StateFrames;
  if (Has(kBurnt)) {
    // An aura is made at 0 and the count set to 6, then six updates count it down, so a burnt
    // toast makes one every seventh update.
    if (m_AuraCountdown == 0) {
      MakeFlameAura(ctx, m_X, m_Y);
      m_AuraCountdown = 6;
    } else {
      --m_AuraCountdown;
    }
  }
  // A copy decides nothing about movement or targets. It does run the strikes, so that hits are
  // also worked out on this machine.
  if (!m_Link.IsOwner()) {
    if (state != kInToaster) {
      if (Has(kBurnt) && !IsDying()) ExtrapolateMove(dt);
      if (m_Piece) m_Piece->Update(dt);
      if (state == kAttack) AttackStrike();
      else if (state == kSmash) SmashStrike();
      if (m_BurnFlashTimer > 0) m_BurnFlashTimer -= dt * 60.0f;
    }
  } else if (state == kInToaster) {
    ToasterPhase();
  } else if (IsDying()) {
    if (m_Piece) m_Piece->Update(dt);
    // When the death clip ends the same node is reused: it goes back inside and loses its burn,
    // tar and pop flags, so ToasterPhase can pop it out again.
    if (ClipDone()) {
      SetState(kInToaster);
      Clear(kPopping | kBurnt | kOnTar | kBurnFlash);
      if (m_Piece) m_Piece->SetToastFaceFrame(0);
    }
    MarkChanged();
    if (ShouldSendUpdate(kSendInterval)) {
      m_Record.m_X = PackCoord(m_X);
      m_Record.m_Y = PackCoord(m_Y);
      m_Link.Send(&m_Record, sizeof m_Record);
      Clear(kStateChanged);
    }
  } else {
    StepOwner(dt);
  }
  // The state is read again here because the branches above may have changed it, for example from
  // kInToaster to kSpawn.
  if (GetState() != kInToaster) {
    if (Has(kBurnFlash)) {
      const u32 t = u32(m_BurnFlashTimer);
      for (u32 frame : kLavaTrailFrames)
        if (t == frame) MakeLavaDrip(ctx, m_X, m_Y);
    } else if (Has(kOnTar)) {
      if (m_TarCountdown == 0) {
        MakeTarDrip(ctx, m_X, m_Y);
        m_TarCountdown = ctx.game ? u32(ctx.game->RandInt(10, 20)) : 10;
      } else {
        --m_TarCountdown;
      }
    }
    if (GetState() == kRun) {
      const u32 frame = ClipFrame();
      // Tests for crossing frames 5 and 15 rather than landing on them, so a clip going from 4 to
      // 6 still gives one step sound. m_LastRunFrame must be reset on entering kRun, or the first
      // step could be lost.
      if ((m_LastRunFrame < 5 && frame >= 5) || (m_LastRunFrame < 15 && frame >= 15)) PlaySound(ctx, m_X, m_Y, kSoundStep);
      m_LastRunFrame = frame;
    }
  } else if (m_Link.IsOwner() && ShouldSendUpdate(kSendInterval)) {
    m_Link.Send(&m_Record, sizeof m_Record);
    Clear(kStateChanged);
  }
  InsertEntry();
  if (m_Toaster) m_Toaster->Update(dt);
  return 0;
}

// The toast's entry in the map's list: at the toast when it is out, at its toaster while inside (its
// Render draws the toaster in both cases).
void AISandwichNode::InsertEntry() {
  const ObjectContext& ctx = m_Link.Context();
  if (GetState() != kInToaster) {
    InsertRenderEntry(ctx, &m_Entry, this, m_X, m_Y, m_Y - 1.0f);
  } else {
    const f32 tx = f32(m_Record.m_ToasterColumn) + 0.5f, ty = f32(m_Record.m_ToasterRow) + 1.0f;
    InsertRenderEntry(ctx, &m_Entry, this, tx, ty, ty - 1.0f);
  }
}

// Works in two stages. With a free spot and a reachable player it starts the pop and sets
// kPopping; once the pop is done the toast comes out.
void AISandwichNode::ToasterPhase() {
  ToasterPiece* piece = m_Toaster ? m_Toaster->Piece() : nullptr;
  if (!Has(kPopping)) {
    if (SpawnSpotFree() && PlayerReachable()) {
      if (piece) piece->ShowPop();
      Set(kPopping);
      PlaySound(m_Link.Context(), m_X, m_Y, kSoundPop);
      MarkChanged();
    }
    return;
  }
  if (piece && !piece->IsPopDone()) return;
  // The spot is tested again because something may have moved over the toaster during the pop. If
  // so, the toast stays inside, kPopping is cleared and the first stage starts over.
  if (SpawnSpotFree()) {
    SetState(kSpawn);
    m_X = f32(m_Record.m_ToasterColumn) + 0.5f;
    m_Y = f32(m_Record.m_ToasterRow) - 0.01f;
    m_VX = 0;
    m_VY = 0;
  }
  Clear(kPopping);
  if (piece) piece->SetMainFrameTo0();
  MarkChanged();
}

bool AISandwichNode::SpawnSpotFree() const {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || !ctx.game) return false;
  const i32 column = m_Record.m_ToasterColumn, row = m_Record.m_ToasterRow;
  if (!ctx.map->IsPassable(column, row - 1, false)) return false;
  // A box a little smaller than the cell above the toaster: for column 5, row 8 it is x 5.2 to 5.8
  // and y 7.1 to 7.9. The comparisons are strict, so an object that only touches its edge does not
  // block.
  const f32 x0 = f32(column) + 0.2f, x1 = f32(column) + 0.8f, y0 = f32(row) - 0.9f, y1 = f32(row) - 0.1f;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    if (object == this || !BlocksSpawn(object->GetType())) continue;
    f32 bx0, bx1, by0, by1;
    // Objects whose GetBounds result has neither of the low two bits set are passed over, which
    // includes toasts that are inside or dying.
    if (!(object->GetBounds(&bx0, &bx1, &by0, &by1, true) & 3)) continue;
    if (bx0 < x1 && bx1 > x0 && by0 < y1 && by1 > y0) return false;
  }
  return true;
}

bool AISandwichNode::PlayerReachable() const {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || !ctx.game) return false;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit() || player->IsBot()) continue;
    f32 px, py;
    player->GetPosition(&px, &py);
    // The path runs from the cell above the toaster to the cell half a unit above the player's
    // feet; the feet themselves may lie on the border with the cell below.
    if (ctx.map->IsPathClear(m_Record.m_ToasterColumn, m_Record.m_ToasterRow - 1, i32(px), i32(py - 0.5f), 6)) return true;
  }
  return false;
}

void AISandwichNode::StepOwner(f32 dt) {
  const f32 f = dt * 60.0f;
  // Cleared on every step, so the tar flag lasts only while EV_TILE_13_Y keeps arriving.
  Clear(kOnTar);
  if (m_OnGround) m_Jumps = 0;
  if (m_AttackTimer > 0) m_AttackTimer -= f;
  if (m_BurntTimer > 0) m_BurntTimer -= f;
  if (m_TurnCooldown > 0) m_TurnCooldown -= f;
  if (m_BurnFlashTimer > 0) {
    m_BurnFlashTimer -= f;
    if (m_BurnFlashTimer <= 0) Clear(kBurnFlash);
  }
  // m_InPosition still holds the last step's answer. A toast that was not in place has its timer
  // set to 5, so after arriving it waits about five frames at 60 a second before it can attack
  // alone. ApproachTarget sets the flag again when it is in place.
  if (!m_InPosition) m_AttackTimer = 5;
  m_InPosition = 0;
  // A burnt toast goes on hunting until m_BurntTimer runs out. After that it makes no more
  // decisions and burns out once it is on the ground, so one in the air falls first.
  if (!Has(kBurnt) || m_BurntTimer > 0) {
    if (m_TargetHold <= 0) {
      if (m_NodeCount > 0) PathStep();
    } else {
      // While the hold runs the toast works beside its player and ignores any path. When it ends,
      // the claim is dropped and a target chosen anew, so no toast keeps a side without choosing
      // again.
      m_TargetHold -= f;
      if (m_TargetHold > 0) {
        ApproachTarget();
      } else {
        ResetTarget();
        if (!ChooseTarget()) SetState(kWait);
      }
    }
  } else if (m_OnGround && !IsDying()) {
    SetState(kBurntOut);
    ResetTarget();
  }
  // Tested again because the branch above may just have set kBurntOut.
  if (!IsDying()) Move(dt);
  // Must follow Move: the cases read m_OnGround and the wall flags that Move has just rebuilt.
  StateStep();
  if (m_Piece) m_Piece->Update(dt);
  MarkChanged();
  if (ShouldSendUpdate(kSendInterval)) {
    m_Record.m_X = PackCoord(m_X);
    m_Record.m_Y = PackCoord(m_Y);
    m_Link.Send(&m_Record, sizeof m_Record);
    Clear(kStateChanged);
  }
}

void AISandwichNode::ChooseOrWait() {
  if (!ChooseTarget()) SetState(kWait);
}

void AISandwichNode::StateStep() {
  switch (GetState()) {
    case kWait:
      m_VX = 0;
      // When no target is found, ChooseOrWait enters kWait again and restarts its clip, so failed
      // searches come one clip apart instead of on every step.
      if (!m_OnGround) SetState(kAir);
      else if (ClipDone() && m_TargetHold <= 0) ChooseOrWait();
      break;
    case kRun:
      if (!m_OnGround) SetState(kAir);
      else if (m_NodeCount == 0 && m_TargetHold <= 0) ChooseOrWait();
      break;
    case kAir:
      if (m_OnGround) {
        // A path that is still open goes on after landing; without one the toast chooses again,
        // unless it is still holding a place beside a player.
        if (m_NodeCount > 0) {
          SetState(kRun);
          m_LastRunFrame = 0;
        } else if (m_TargetHold <= 0) {
          ChooseOrWait();
        } else {
          SetState(kWait);
        }
      }
      break;
    case kTurn:
      if (ClipDone()) {
        if (!m_OnGround) SetState(kAir);
        else {
          SetState(kRun);
          m_LastRunFrame = 0;
        }
      }
      break;
    case kAttack:
      AttackStrike();
      if (ClipDone()) {
        LandOrWait();
        ResetTarget();
        ChooseTarget();
      }
      break;
    case kKnocked:
      if (!ClipDone()) {
        // Slides to a stop: each step keeps 92 percent of the speed, so 0.1 falls to about 0.043
        // after ten steps, and from clip frame 15 on it stands still.
        if (ClipFrame() < 15) m_VX *= 0.92f;
        else m_VX = 0;
      } else {
        LandOrWait();
        ChooseTarget();
      }
      break;
    case kFlung:
      m_VX *= 0.98f;
      // Both conditions are needed, so a toast thrown off a ledge stays flung, and ignores further
      // melee hits, until it lands.
      if (ClipDone() && m_OnGround) {
        m_VX = 0;
        SetState(kWait);
        ChooseTarget();
      }
      break;
    case kSmash:
      SmashStrike();
      if (ClipDone()) {
        LandOrWait();
        ResetTarget();
        ChooseTarget();
      }
      break;
    case kClimbRight:
    case kClimbLeft: {
      const bool right = GetState() == kClimbRight;
      // The wall flag comes from this step's Move, so the toast lets go as soon as it no longer
      // touches the wall on that side.
      if (!(right ? m_WallRight : m_WallLeft)) {
        SetState(kAir);
        break;
      }
      if (m_NodeCount == 0) {
        if (m_TargetHold <= 0) ChooseTarget();
        else SetState(kWait);
        break;
      }
      const u32 climbFlag = right ? kPathWallRight : kPathWallLeft;
      // The current path node no longer asks for this wall, so the toast hops off, but only with
      // its feet in the top 0.3 of a cell: at y 7.2 it hops, at 7.6 it keeps climbing. The listed
      // blocks beside it keep it climbing as well.
      if (m_CurNode < m_NodeCount && !(m_Path[m_CurNode].flags & climbFlag)) {
        const MapNode* map = m_Link.Context().map;
        const u8 b = map ? map->GetBlock(i32(m_X) + (right ? 1 : -1), i32(m_Y) - 1) : 0;
        const bool climbBlock = right ? (b == 59 || b == 60) : (b == 57 || b == 58);
        if (!climbBlock && m_Y - std::floor(m_Y) < 0.3f) {
          SetState(kAir);
          m_VY = -0.18f;
        }
      }
      break;
    }
    case kSpawn:
      m_VX = m_VY = 0;
      m_TargetHold = 0;
      if (ClipDone()) {
        LandOrWait();
        ChooseTarget();
      }
      break;
    default: break;
  }
}

// ---- moving ----

void AISandwichNode::Burn(GameObjNode* blocker, u32 direction) {
  // Only a burnt toast burns what it runs into. The direction is that of the movement: 1 up, 2
  // down, 4 left, 8 right.
  if (!blocker || !Has(kBurnt)) return;
  if (LivePlayerNode* player = AsPlayer(blocker)) player->TakeHit(kNoId, kNoId, direction);
  else blocker->OnEvent(EV_HIT_FIRE, direction);
}

// Moves vertically first, then horizontally, each time against the map and then the objects, and
// rebuilds all contact flags. Meeting a saw blade ends the move early.
void AISandwichNode::Move(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  MapNode* map = ctx.map;
  GameNode* game = ctx.game;
  if (!map || !game) return;
  const f32 k = dt * 60.0f;
  // Zeroed before the vertical part and read in the horizontal part, so only a conveyor or
  // platform event that arrives in between carries the toast.
  m_CarriedVX = 0;
  m_WallLeft = m_WallRight = m_HitCeiling = m_OnGround = 0;
  m_LavaTouched = 0;
  f32 fx = 0, fy = 0;
  map->GetWindForce(m_X, m_Y - 0.475f, 4, &fx, &fy, 1.0f);
  fx *= k;
  fy *= k;
  // Vertical.
  const f32 d = (m_VY + fy) * k;
  const bool down = d >= 0;
  // The leading edge is swept: the feet going down, the head going up. Rising 0.18 from y 5 sweeps
  // the head from 4.05 to 3.87, and adding the height back gives y 4.82.
  const f32 edge = down ? m_Y : m_Y - kHeight;
  f32 target = edge + d;
  // The sweep is 0.4 to each side where the body is 0.45, so a wall the toast leans against is not
  // taken for a floor. The horizontal sweep leaves out a strip at head and feet in the same way.
  const bool mapHit = map->SweepVertical(m_X - 0.4f, m_X + 0.4f, edge, &target, down, this, 121, -1) != 0;
  m_FloorObject = nullptr;
  // The map sweep has already shortened target, so an object counts only if it is met before the
  // map stops the toast. With no distance left there is nothing to sweep.
  if (target != edge) m_FloorObject = game->SweepObjectsVertical(m_X - 0.4f, m_X + 0.4f, edge, &target, down, this, kObjectMask);
  m_FloorObjectId = m_FloorObject ? m_FloorObject->NetId() : kNoId;
  // What it met is asked before it is burned: the burn may take it away.
  const bool onSaw = m_FloorObject && m_FloorObject->GetType() == kAISawbladeNodeType;
  if (!mapHit && !m_FloorObject) {
    // Gravity adds 0.01 per sixtieth of a second and stops adding once the speed has reached 0.15.
    if (m_VY < 0.15f) m_VY += 0.01f * k;
  } else {
    (down ? m_OnGround : m_HitCeiling) = 1;
    // EV_LAVA_TILE only sets m_LavaTouched; the bounce happens here, away from the surface, at
    // almost twice the speed of a jump.
    if (m_LavaTouched) {
      m_VY = down ? -0.35f : 0.35f;
      SetState(kAir);
      m_BurnFlashTimer = 21;
      Set(kBurnFlash);
      PlaySound(ctx, m_X, m_Y, kSoundLava);
    } else {
      // Not zero: the small downward speed makes the next sweep reach into the floor again,
      // without which m_OnGround would be lost.
      m_VY = 0.05f;
    }
    Burn(m_FloorObject, down ? 2 : 1);
  }
  m_Y = down ? target : target + kHeight;
  // Cleared between the two halves so that lava under the feet is not also taken for a lava wall.
  m_LavaTouched = 0;
  if (onSaw) {
    // The saw is looked up again by its id, because the burn above may have removed it; BlowApart
    // accepts null.
    BlowApart(game->FindObjectById(m_FloorObjectId));
    return;
  }
  // Horizontal.
  const f32 dx = (fx + m_VX + m_CarriedVX) * k;
  if (dx != 0) {
    const bool right = dx > 0;
    const f32 hEdge = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    f32 hTarget = hEdge + dx;
    const bool hMap = map->SweepHorizontal(m_Y - 0.93f, m_Y - 0.02f, hEdge, &hTarget, right, this, 81, -1) != 0;
    GameObjNode* hit = nullptr;
    if (hTarget != hEdge) hit = game->SweepObjectsHorizontal(m_Y - 0.93f, m_Y - 0.02f, hEdge, &hTarget, right, this, kObjectMask);
    m_X = right ? hTarget - kHalfWidth : hTarget + kHalfWidth;
    if (hMap || hit) {
      (right ? m_WallRight : m_WallLeft) = 1;
      if (m_LavaTouched) {
        m_VX = right ? -0.35f : 0.35f;
        Set(kBurnFlash);
        m_BurnFlashTimer = 21;
        PlaySound(ctx, m_X, m_Y, kSoundLava);
      }
      const bool saw = hit && hit->GetType() == kAISawbladeNodeType;
      const u32 hitId = hit ? hit->NetId() : kNoId;
      Burn(hit, right ? 8 : 4);
      if (saw) {
        BlowApart(game->FindObjectById(hitId));
        return;
      }
    }
  }
  map->ApplyBlockContact(m_X, m_Y - 0.475f, this);
}

// Carries a copy on at its last known speed for at most three updates after each record, so a lost
// connection does not let it drift away. Update calls it only for a burnt toast, so that it burns
// what it meets on this machine.
void AISandwichNode::ExtrapolateMove(f32 dt) {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.map || !ctx.game || m_Extrapolated >= 3) return;
  const f32 k = dt * 60.0f;
  const f32 d = m_VY * k;
  if (d != 0) {
    const bool down = d > 0;
    const f32 edge = down ? m_Y : m_Y - kHeight;
    f32 target = edge + d;
    ctx.map->SweepVertical(m_X - 0.4f, m_X + 0.4f, edge, &target, down, this, 105, -1);
    GameObjNode* hit = nullptr;
    if (target != edge) hit = ctx.game->SweepObjectsVertical(m_X - 0.4f, m_X + 0.4f, edge, &target, down, this, kObjectMask);
    Burn(hit, down ? 2 : 1);
    m_Y = down ? target : target + kHeight;
  }
  const f32 dx = m_VX * k;
  if (dx != 0) {
    const bool right = dx > 0;
    const f32 edge = right ? m_X + kHalfWidth : m_X - kHalfWidth;
    f32 target = edge + dx;
    ctx.map->SweepHorizontal(m_Y - 0.93f, m_Y - 0.02f, edge, &target, right, this, 65, -1);
    GameObjNode* hit = nullptr;
    if (target != edge) hit = ctx.game->SweepObjectsHorizontal(m_Y - 0.93f, m_Y - 0.02f, edge, &target, right, this, kObjectMask);
    Burn(hit, right ? 8 : 4);
    m_X = right ? target - kHalfWidth : target + kHalfWidth;
  }
  ++m_Extrapolated;
}

// ---- strikes and deaths ----

bool AISandwichNode::StrikeBox(f32 px, f32 py) const {
  // The box lies in front of the toast: at x 10 facing right it spans 10.2 to 11.1, facing left
  // 8.9 to 9.8. The player's feet must lie between 0.6 above and 0.2 below the toast's.
  const f32 x0 = FacingRight() ? m_X + 0.2f : m_X - 1.1f, x1 = FacingRight() ? m_X + 1.1f : m_X - 0.2f;
  return px >= x0 && px <= x1 && py >= m_Y - 0.6f && py <= m_Y + 0.2f;
}

void AISandwichNode::AttackStrike() {
  // Strikes once per attack, on the first update at or after clip frame 3. m_StrikeArmed is set
  // when the attack starts and cleared below even if nobody was hit.
  if (!m_StrikeArmed || ClipFrame() < 3) return;
  if (GameNode* game = m_Link.Context().game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
      LivePlayerNode* player = AsPlayer(object);
      f32 px, py;
      player->GetPosition(&px, &py);
      if (!StrikeBox(px, py)) continue;
      if (Has(kBurnt)) player->TakeHit(kNoId, kNoId, FacingRight() ? 4 : 8);
      else player->OnEvent(EV_69, 0);
    }
  }
  m_StrikeArmed = 0;
  m_VX = 0;
}

void AISandwichNode::SmashStrike() {
  // There is no armed flag here: the target gets EV_70 on each call during clip frames 0 to 3
  // while it is in the box.
  if (ClipFrame() > 3) return;
  GameNode* game = m_Link.Context().game;
  LivePlayerNode* target = m_Target == kNoId || !game ? nullptr : AsPlayer(game->FindObjectById(m_Target));
  if (!target) return;
  f32 px, py;
  target->GetPosition(&px, &py);
  if (StrikeBox(px, py)) target->OnEvent(EV_70, EventParam(this));
}

void AISandwichNode::BlowApart(GameObjNode* saw) {
  // Only starts the death. Update waits for the clip to end and then puts the toast back in its
  // toaster.
  SetState(kBlownApart);
  Clear(kBurnt | kOnTar | kBurnFlash);
  if (m_Piece) m_Piece->SetToastFaceFrame(0);
  if (saw) MakeSawDebris(m_Link.Context(), m_X, m_Y, 1, kPlainDebris, saw);
  else MakeDebris(m_Link.Context(), m_X, m_Y, 3, kPlainDebris);
  ResetTarget();
}

// ---- decisions ----

u32 AISandwichNode::ChooseRole(u32 targetId, f32 dx) const {
  // Role 1 is the place to the right of the player and role 2 the one to the left, one toast on
  // each. With the toast at 12 and the player at 10, dx is 2 and it gets role 1, or role 2 if 1 is
  // taken; 0 means both are taken.
  GameNode* game = m_Link.Context().game;
  bool taken1 = false, taken2 = false;
  if (game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAISandwichNodeType) == 0) {
      auto* other = dynamic_cast<AISandwichNode*>(object);
      if (!other || other == this || other->m_Target != targetId) continue;
      if (other->m_Role == 1) taken1 = true;
      if (other->m_Role == 2) taken2 = true;
    }
  }
  if (taken1 && taken2) return 0;
  if (dx > 0) return taken1 ? 2 : 1;
  return taken2 ? 1 : 2;
}

// Returns true either when it has claimed a side at once or when it has only asked for a path;
// false means no reachable player or no free side.
bool AISandwichNode::ChooseTarget() {
  const ObjectContext& ctx = m_Link.Context();
  if (!ctx.game || !ctx.map) return false;
  LivePlayerNode* best = nullptr;
  f32 bestD = 0, bx = 0, by = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (ctx.game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    LivePlayerNode* player = AsPlayer(object);
    if (!player || !player->CanBeHit() || player->IsBot()) continue;
    f32 px, py;
    player->GetPosition(&px, &py);
    const f32 d = (m_X - px) * (m_X - px) + (m_Y - py) * (m_Y - py);
    // The distance is compared first, so the path test runs only for players nearer than the best
    // one so far.
    if ((!best || d < bestD) && ctx.map->IsPathClear(i32(m_X), i32(m_Y - 0.5f), i32(px), i32(py - 0.5f), 18)) {
      best = player;
      bestD = d;
      bx = px;
      by = py;
    }
  }
  if (!best) return false;
  const u32 role = ChooseRole(best->NetId(), m_X - bx);
  if (role == 0) return false;
  // After 3, 6, 9 and so on failed requests it tries the other side of the player once, in case
  // the usual side cannot be reached.
  const bool flip = m_FailedRequests >= 3 && m_FailedRequests % 3 == 0;
  const bool right = (role == 1) != flip;
  const f32 sx = right ? bx + 0.75f : bx - 0.75f;
  // Close enough to the spot on both axes: the side is claimed for 40 frames and ApproachTarget
  // takes over. Farther away only a path is requested and no side is claimed, so others may still
  // take it.
  if (std::fabs(sx - m_X) < 1.2f && std::fabs(by - m_Y) < 1.2f) {
    m_Role = role;
    m_TargetHold = 40;
    m_Target = best->NetId();
    return true;
  }
  // A plain walker's search, from the cell the toast stands in (the row above its feet) to the one
  // beside the player.
  RequestPath(i32(m_X), i32(std::floor(m_Y - 0.05f)), kPathLimit, i32(sx), i32(std::floor(by - 0.05f)), 0, 0, 0, 0,
              0, 0, 0, 0, 0, 0, 0);
  return true;
}

// The path step: one frame of the follower with the contacts of the last move.
void AISandwichNode::PathStep() {
  PathMoverStatus status;
  status.x = m_X;
  status.y = m_Y;
  status.map = m_Link.Context().map;
  status.stuckLimit = kStuckFrames;
  status.wallLeft = m_WallLeft;
  status.wallRight = m_WallRight;
  status.onGround = m_OnGround;
  FollowStep(status);
}

// Steers to a spot 0.8 beside the target and gives up when that spot is more than 1.8 away
// sideways or 1.5 in height. Once in place it turns to the player and strikes, alone or with a
// partner.
void AISandwichNode::ApproachTarget() {
  GameNode* game = m_Link.Context().game;
  LivePlayerNode* target = m_Target == kNoId || !game ? nullptr : AsPlayer(game->FindObjectById(m_Target));
  if (!target || !target->CanBeHit()) {
    ResetTarget();
    return;
  }
  f32 tx, ty;
  target->GetPosition(&tx, &ty);
  const f32 gx = m_Role == 1 ? tx + 0.8f : tx - 0.8f;
  const f32 dx = m_X - gx, dy = m_Y - ty;
  if (std::fabs(dx) > 1.8f || std::fabs(dy) > 1.5f) {
    ResetTarget();
    return;
  }
  bool in = true;
  // Within 0.1 of the spot counts as there. With the player at 10 and role 1 the spot is 10.8, so
  // a toast at 11 presses left and one at 10.85 does not.
  if (dx > 0.1f) {
    PressLeft();
    in = false;
  } else if (dx < -0.1f) {
    PressRight();
    in = false;
  }
  if (dy > 0.9f) {
    RequestJump(i32(m_X), i32(m_Y), 1);
    in = false;
  } else if (dy < -0.2f && m_OnGround) {
    in = false;
    // The toast stands above the player's level and right over its spot, so it cannot get down
    // there and tries the other side.
    if (std::fabs(dx) < 0.1f) {
      const u32 other = m_Role == 1 ? 2 : 1;
      // The object it stood on at its last move, if it is still there.
      auto* below = m_FloorObjectId == kNoId ? nullptr : dynamic_cast<AISandwichNode*>(game->FindObjectById(m_FloorObjectId));
      // If it does not stand on another toast, it changes sides only when no other toast holds the
      // far one.
      if (!below) {
        bool held = false;
        u32 cursor = 0;
        GameObjNode* object = nullptr;
        while (game->NextObject(&cursor, &object, kAISandwichNodeType) == 0) {
          auto* t = dynamic_cast<AISandwichNode*>(object);
          if (t && t != this && t->RoleFor(m_Target) == other) held = true;
        }
        if (!held) m_Role = other;
      } else if (below->RoleFor(m_Target) == other) {
        // It stands on the toast that holds the other side, so the two swap: the lower one takes
        // over this place and the upper one goes across.
        below->m_Role = m_Role;
        below->m_Target = m_Target;
        m_Role = other;
      }
    }
  }
  if (!in) return;
  m_InPosition = 1;
  const u32 s = GetState();
  // The left toast must face right and the right one left, toward the player between them.
  const bool facingAway = (m_Role == 2 && !FacingRight()) || (m_Role == 1 && FacingRight());
  if (facingAway) {
    if (s == kTurn) return;
    if (m_TurnCooldown <= 0) {
      Face(m_Role == 2);
      SetState(kTurn);
      m_TurnCooldown = 80;
      m_VX = 0;
      return;
    }
  } else {
    const bool attacking = s == kAttack || s == kSmash || (s == kTurn && ClipFrame() < 6);
    if (attacking) return;
    AISandwichNode* partner = nullptr;
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (game->NextObject(&cursor, &object, kAISandwichNodeType) == 0) {
      auto* t = dynamic_cast<AISandwichNode*>(object);
      if (t && t != this && t->m_Target == m_Target && t->m_Role == (m_Role == 1 ? 2u : 1u)) partner = t;
    }
    // Two toasts in place smash together, and whichever runs first starts both without looking at
    // m_AttackTimer. If the partner is already striking, this one waits.
    if (partner && partner->m_InPosition) {
      const u32 ps = partner->GetState();
      if (ps != kAttack && ps != kSmash) {
        SetState(kSmash);
        m_AttackTimer = 100;
        partner->SetState(kSmash);
        partner->m_AttackTimer = 100;
      }
      return;
    }
    // With a partner that is not yet in place it holds back; a lone attack needs no partner at all
    // and an expired timer.
    if (!partner && m_AttackTimer <= 0) {
      SetState(kAttack);
      m_AttackTimer = 100;
      m_StrikeArmed = 1;
    }
    return;
  }
  // Reached only when facing away while the turn cooldown still runs: it stands until it may turn.
  if (m_OnGround && s != kWait) SetState(kWait);
  m_VX = 0;
}

void AISandwichNode::PressLeft() {
  const u32 s = GetState();
  // A turn, knock or fling must play out, so steering is ignored until then.
  if (s == kTurn || s == kKnocked || s == kFlung) return;
  if (FacingRight()) {
    // It turns before it walks. The cooldown of 80 keeps it from flipping back and forth; until it
    // has run out, a toast on the ground stands and waits.
    if (m_TurnCooldown <= 0) {
      Face(false);
      SetState(kTurn);
      m_TurnCooldown = 80;
      m_VX = 0;
    } else if (m_OnGround) {
      SetState(kWait);
      m_VX = 0;
    }
    return;
  }
  // 0.06 per sixtieth of a second is 3.6 cells a second.
  m_VX = -0.06f;
  if (!m_OnGround) {
    if (s != kAir && s != kClimbLeft) SetState(kAir);
  } else if (s != kRun) {
    SetState(kRun);
    m_LastRunFrame = 0;
  }
}

void AISandwichNode::PressRight() {
  const u32 s = GetState();
  if (s == kTurn || s == kKnocked || s == kFlung) return;
  if (!FacingRight()) {
    if (m_TurnCooldown <= 0) {
      Face(true);
      SetState(kTurn);
      m_TurnCooldown = 80;
      m_VX = 0;
    } else if (m_OnGround) {
      SetState(kWait);
      m_VX = 0;
    }
    return;
  }
  m_VX = 0.06f;
  if (!m_OnGround) {
    // The climb state is kept, since pressing toward the wall is what holds the toast against it.
    if (s != kAir && s != kClimbRight) SetState(kAir);
  } else if (s != kRun) {
    SetState(kRun);
    m_LastRunFrame = 0;
  }
}

void AISandwichNode::RequestJump(i32 column, i32 row, u32 steer) {
  const f32 frac = m_X - std::floor(m_X);
  // On the ground, steer 5 waits for the left half of the cell and steer 9 for the right half: at
  // x 6.7 a jump with 5 is refused, at 6.3 it is allowed.
  if (m_OnGround && ((steer == 5 && frac > 0.5f) || (steer == 9 && frac < 0.5f))) return;
  const MapNode* map = m_Link.Context().map;
  const u8 below = map ? map->GetBlock(column, row + 1) : 0;
  if (below == 14 || below == 15) return;
  const u32 prev = m_CurNode == 0 ? 0 : m_CurNode - 1;
  if (m_NodeCount > 0 && (m_Path[prev].flags & kPathLavaHop)) return;
  const u32 s = GetState();
  if (s == kClimbRight || s == kClimbLeft) {
    // On a wall a jump request means climbing, so the speed is set to a slow rise and no jump is
    // used up.
    m_VY = -0.04f;
    return;
  }
  // The second jump has to wait until the toast has stopped rising. The count goes back to zero on
  // the ground or when it grabs a wall.
  if (m_VY < 0 || m_Jumps >= 2) return;
  ++m_Jumps;
  // At 60 frames a second without wind, gravity takes 0.01 off each frame, so the rise is 0.18 +
  // 0.17 + ... + 0.01, or 1.71 cells.
  m_VY = -0.18f;
}

void AISandwichNode::HoldGrab(u32 direction) {
  // The grab needs the wall contact of the last Move on that same side; otherwise the call does
  // nothing.
  if (direction == 4 && m_WallLeft) {
    Face(false);
    if (GetState() != kClimbLeft) SetState(kClimbLeft);
    m_Jumps = 0;
  } else if (direction == 8 && m_WallRight) {
    Face(true);
    if (GetState() != kClimbRight) SetState(kClimbRight);
    m_Jumps = 0;
  }
}

// ---- reactions ----

void AISandwichNode::ForcePush(f32 x, f32 y) {
  if (!m_Link.IsOwner() || IsDying() || GetState() == kInToaster) return;
  const f32 dx = x - m_X, dy = y - (m_Y - 0.95f), d = dx * dx + dy * dy;
  if (!(d < 8.0f)) return;
  // The push weakens with squared distance and points away from the burst. With dx 1 and dy 0, d
  // is 1, k is 7/8 * -0.3 = -0.2625, and the toast flies left at that speed.
  const f32 k = (8 - d) / 8 * -0.3f;
  SetState(kFlung);
  m_VX = k * dx;
  m_VY = k * dy;
  ResetTarget();
}

void AISandwichNode::ApplyBlast(f32 x, f32 y) {
  if (!m_Link.IsOwner() || IsDying() || GetState() == kInToaster) return;
  const f32 dx = x - m_X, dy = y - (m_Y - 0.95f), d = dx * dx + dy * dy;
  // d is a squared distance, so this is a radius of about 1.58 cells, measured from the top of the
  // toast.
  if (d < 2.5f) {
    BlowApart(nullptr);
  } else if (d < 8.0f && (GetState() == kKnocked || GetState() == kFlung)) {
    const bool right = x >= m_X;
    Face(right);
    m_VX = right ? -0.09f : 0.09f;
    SetState(kKnocked);
    ResetTarget();
  }
}

int AISandwichNode::OnEvent(int id, u64 param) {
  const bool owner = m_Link.IsOwner();
  const u32 s = GetState();
  // A toast inside its toaster counts as dying here, so hits pass it by. Melee and knock events
  // return 1 when they have no effect for this reason or because it is already down.
  const bool dying = IsDying() || s == kInToaster;
  const bool down = s == kKnocked || s == kFlung;
  GameObjNode* source = EventObject<GameObjNode>(param);
  const ObjectContext& ctx = m_Link.Context();
  switch (id) {
    case EV_LEVEL_CLEAR:
    // The node is gone after this, so the caller must not touch it again.
    case EV_DELETE: delete this; return 0;
    case EV_PICKUP_GEM:
    case EV_PICKUP_5:
    case EV_PICKUP_6:
    case EV_GOAL: return 1;
    case EV_BULLET_HIT:
    case EV_MISSILE_HIT:
      if (!dying) BlowApart(nullptr);
      return 0;
    case EV_LAVA_TILE: m_LavaTouched = 1; return 0;
    case EV_WATER:
      if (!dying) {
        SetState(kDrowning);
        Clear(kBurnt | kOnTar | kBurnFlash);
        MakeSplash(ctx, m_X, m_Y);
        ResetTarget();
      }
      return 0;
    case EV_CONVEYOR:
    case EV_ON_PLATFORM:
      // Clamped, so several belts under the toast in one move carry it no faster than a single
      // one, 0.03.
      if (param == 4) m_CarriedVX = std::max(-0.03f, m_CarriedVX - 0.03f);
      else if (param == 8) m_CarriedVX = std::min(0.03f, m_CarriedVX + 0.03f);
      return 0;
    case EV_KNOCK: {
      if (dying || down) return 1;
      if (owner) {
        bool facing = false;
        f32 ax = m_X;
        AttackerOf(source, &facing, &ax);
        // It flies away from the attacker. When no attacker can be read, ax is still the toast's
        // own x and it flies left.
        m_VX = ax >= m_X ? -0.14f : 0.14f;
        m_VY = -0.17f;
        SetState(kFlung);
        ResetTarget();
      }
      return 0;
    }
    case EV_43:
    case EV_44:
      if (dying || down) return 1;
      if (owner) {
        Face(id == EV_44);
        m_VX = id == EV_43 ? 0.09f : -0.09f;
        SetState(kKnocked);
        ResetTarget();
      }
      return 0;
    case EV_TILE_50:
    case EV_HIT_FIRE:
    case EV_BURN:
    case EV_HIT_ACID:
      // Burning again does not restart the timer. 150 frames is 2.5 seconds, after which StepOwner
      // lets it burn out; copies learn of it through the kBurnt flag.
      if (owner && !Has(kBurnt) && !dying) {
        Set(kBurnt);
        if (m_Piece) m_Piece->SetToastFaceFrame(1);
        m_BurntTimer = 150;
        ResetTarget();
        m_TargetHold = 50;
      }
      return 0;
    case EV_MELEE_1:
    case EV_MELEE_3: {
      if (dying || down) return 1;
      if (owner) {
        bool facing = false;
        f32 ax = m_X;
        AttackerOf(source, &facing, &ax);
        // It turns to face against the attacker's direction and is pushed the way the attacker
        // faces.
        Face(!facing);
        m_VX = facing ? 0.1f : -0.1f;
        m_VY = -0.07f;
        SetState(kKnocked);
        ResetTarget();
      }
      PlaySound(ctx, m_X, m_Y, kSoundHit);
      return 0;
    }
    case EV_MELEE_2:
    case EV_MELEE_5: {
      if (dying || down) return 1;
      if (owner) {
        bool facing = false;
        f32 ax = m_X;
        AttackerOf(source, &facing, &ax);
        // Here the attacker's position decides the direction, not its facing as in the melee hits
        // above.
        m_VX = ax >= m_X ? -0.14f : 0.14f;
        m_VY = -0.22f;
        SetState(kFlung);
        ResetTarget();
      }
      return 0;
    }
    case EV_MELEE_4: {
      if (dying || down) return 1;
      if (owner) {
        bool facing = false;
        f32 ax = m_X;
        AttackerOf(source, &facing, &ax);
        Face(facing);
        m_VX = facing ? 0.05f : -0.05f;
        m_VY = 0.15f;
        SetState(kKnocked);
        ResetTarget();
      }
      PlaySound(ctx, m_X, m_Y, kSoundHit);
      return 0;
    }
    case EV_HIT_FRISBEE:
    case EV_HIT_GRENADE:
    case EV_HIT_BOOMERANG:
    case EV_HIT_DODGEBALL:
    case EV_HIT_ICEBALL:
    case EV_HIT_BALL:
    case EV_HIT_DART:
    case EV_HIT_PAPERPLANE:
      if (!owner) return 0;
      if (dying || down) return 1;
      Face(param != 8);
      m_VX = param == 8 ? 0.05f : -0.05f;
      if (param == 8) Face(false);
      SetState(kKnocked);
      ResetTarget();
      return 0;
    case EV_TILE_13_Y:
      // A toast standing still on tar is not marked, so it leaves no drips.
      if (owner && m_VX != 0) {
        Set(kOnTar);
        Clear(kBurnFlash);
      }
      return 0;
    case EV_SAW:
      if (owner && !dying) BlowApart(source);
      return 0;
    default: return 0;
  }
}

// Flags and state are compared with the old record to find what has just begun, so m_Record must
// be replaced last.
void AISandwichNode::ProcessMsg(const u8* data, u32 size) {
  if (m_Link.IsOwner()) return;
  if (!m_Link.Accept(data, size, 0, sizeof m_Record, true, &m_LastSequence)) return;
  SandwichRecord r;
  std::memcpy(&r, data, sizeof r);
  const ObjectContext& ctx = m_Link.Context();
  const f32 oldX = m_X, oldY = m_Y;
  m_X = UnpackCoord(r.m_X);
  m_Y = UnpackCoord(r.m_Y);
  if (GetState() != kInToaster && r.m_State != kInToaster) {
    // Records are meant to come two updates apart, so half the distance is the speed per frame:
    // from 10 to 10.12 gives 0.06. ExtrapolateMove uses it.
    m_VX = (m_X - oldX) * 0.5f;
    m_VY = (m_Y - oldY) * 0.5f;
  } else {
    // Going into or out of the toaster is a jump in position, which would otherwise be taken for a
    // great speed.
    m_VX = m_VY = 0;
  }
  m_Extrapolated = 0;
  if ((r.m_Flags & kBurnt) && !Has(kBurnt)) {
    if (m_Piece) m_Piece->SetToastFaceFrame(1);
    m_BurntTimer = 150;
  }
  if ((r.m_Flags & kBurnFlash) && !Has(kBurnFlash)) {
    m_BurnFlashTimer = 21;
    PlaySound(ctx, m_X, m_Y, kSoundLava);
  }
  if ((r.m_Flags & kPopping) && !Has(kPopping)) {
    if (m_Toaster && m_Toaster->Piece()) m_Toaster->Piece()->ShowPop();
    PlaySound(ctx, m_X, m_Y, kSoundPop);
  }
  // The flag restarts the clip even when the state number is the same, as with two smashes in a
  // row.
  if (r.m_Flags & kStateChanged) {
    if (r.m_State != GetState()) m_StateFrames = 0;
    if (m_Piece) m_Piece->SetActionState(r.m_State, 0);
    switch (r.m_State) {
      case kRun: m_LastRunFrame = 0; break;
      // Arms the strike on the copy, where AttackStrike runs from Update.
      case kAttack: m_StrikeArmed = 1; break;
      case kBlownApart: MakeSawDebris(ctx, m_X, m_Y, 1, kPlainDebris, nullptr); break;
      case kDrowning: MakeSplash(ctx, m_X, m_Y); break;
      default: break;
    }
  }
  m_Record = r;
}

int AISandwichNode::Render(int pass, f32 value) {
  if (pass != 2) return 0;
  const ObjectContext& ctx = m_Link.Context();
  // The toaster is drawn with its toast's entry while the toast is inside.
  if (m_Toaster) m_Toaster->Render(pass, value);
  if (GetState() == kInToaster || !m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 sx = ctx.map->MapToWorldX(m_X), sy = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(sx, sy, 0.1f, 0.1f)) return 0;
  u32 tint = ctx.map->GetTintValue();
  // Halves the upper three bytes and keeps the lowest, so 0xFFFFFFFF becomes 0x7F7F7FFF and a
  // burnt toast is drawn darker.
  if (Has(kBurnt)) tint = (((tint >> 24) & 0xFF) / 2 << 24) | (((tint >> 16) & 0xFF) / 2 << 16) | (((tint >> 8) & 0xFF) / 2 << 8) | (tint & 0xFF);
  m_Piece->DrawAt(sx, sy, ctx.camera, !FacingRight(), value, tint, 0, 0);
  return 0;
}

u32 AISandwichNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  BoxToUnits(m_Link.Context(), m_X - kHalfWidth, m_X + kHalfWidth, m_Y - kHeight, m_Y, mapUnits, x0, x1, y0, y1);
  const u32 s = GetState();
  // The box is filled in either way; 0 tells the caller that a toast inside its toaster or dying
  // is no solid body.
  return s == kInToaster || s == kBurntOut || s == kBlownApart || s == kDrowning ? 0 : 1;
}
