#include "Nodes/GameNodes/AI/BadGuyNode.h"

#include <cmath>

#include "Core/Platform/PlatformInputMgr.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapData.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

bool IsDangerCeiling(u8 block) { return block == 53 || block == 54; }
bool IsTeleporterLanding(u8 block) { return block == 14 || block == 15; }

}  // namespace

BadGuyNode::BadGuyNode(const ObjectContext& context, u32 controllerSlot)
    : LivePlayerNode(context, controllerSlot), PathFollower() {
  ResetAI();
  if (context.map) m_SeenLevel = context.map->GetLevelId();
  if (IsRegistered()) ChooseGoal();
  GetPosition(&m_StartX, &m_StartY);
}

BadGuyNode::~BadGuyNode() {
  if (IsLocal() && Context().game) Context().game->FreeBotSlot(i32(ControllerSlot()));
}

void BadGuyNode::ResetAI() {
  for (u8& latch : m_Latch) latch = 0;
  m_PrevA = 0;
  m_RightLockOut = m_LeftLockOut = 0;
  m_AfterPathSteps = 0;
  m_EventByte = 0;
  m_StateMsg.m_Life &= u8(~psm::kOutOfPlay);
  PathFollower::Reset();
  m_AvoidCount = m_AvoidTotal = 0;
  m_WasActive = 0;
  m_Goal = kGoalChoose;
  m_Threat = kThreatNone;
  m_Failures = 0;
  m_Raw29CoolDown = m_BCoolDown = 0;
  m_ThreatCountdown = 0;
  m_PadReplay = 0;
  m_HorseWait = 0;
  m_StableFailures = 0;
  m_TargetPlayer = m_TargetCoin = m_TargetHorse = kNoId;
}

void BadGuyNode::Respawn() {
  ResetAI();
  m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | 31);
  MapNode* map = GetMap();
  const u32 mode = map ? map->GetGameMode() : 0;
  switch (mode) {
    case kGameModeStory:
    case kGameModeChallenge:
      SetPositionIfLocal(m_StartX, m_StartY);
      ResetForRespawn();
      break;
    case kGameModeColour:
    case kGameModeHorse:
    case kGameModeBall:
      if (!SetToTeamStart()) SetToRandomMapSafe(false, 0);
      break;
    default:
      SetToRandomMapSafe(false, 0);
      break;
  }
}

// ---- the frame -----------------------------------------------------------------------------------

int BadGuyNode::Update(f32 dt) {
  MapNode* map = GetMap();
  GameNode* game = GetGame();
  if (map) {
    const i32 level = map->GetLevelId();
    if (level == GameNode::kLobbyLevel || level == GameNode::kStoreLevel) {
      // A special level freezes the bot once it is in.
      if (level == m_SeenLevel) return 0;
      // Its last body frame there; the section mark (which the game reads as parked) is written
      // after it, since the body's own frame rewrites that field as the level changes.
      ResetAI();
      m_SeenLevel = level;
      const int result = LivePlayerNode::Update(dt);
      m_StateMsg.m_Finish = u8((m_StateMsg.m_Finish & ~psm::kFinishedMask) | psm::Pack5(level));
      return result;
    }
    if (level != m_SeenLevel) {
      ResetAI();
      m_SeenLevel = level;
    }
  }

  if (IsLocal() && !g_GameFrozen && game) {
    if (m_PadReplay != 0) {
      --m_PadReplay;
      FeedVirtualPad();
      return LivePlayerNode::Update(dt);
    }
    ClearPadLatches();
    if (CanBeHit() && GetState() != PS_KnockedOut) {
      m_WasActive = 1;
      if (m_Raw29CoolDown) --m_Raw29CoolDown;
      if (m_BCoolDown) --m_BCoolDown;
      if (m_ThreatCountdown) --m_ThreatCountdown;
      RunGoal();
      if (m_LeftLockOut) {
        --m_LeftLockOut;
        m_Latch[kLeft] = 0;
      } else if (m_Latch[kRight]) {
        m_LeftLockOut = kLockOutFrames;
      }
      if (m_RightLockOut) {
        --m_RightLockOut;
        m_Latch[kRight] = 0;
      } else if (m_Latch[kLeft]) {
        m_RightLockOut = kLockOutFrames;
      }
      if (m_EventByte) {
        Jump();
        m_EventByte = 0;
      }
      FeedVirtualPad();
    } else if (m_WasActive) {
      // The first frame out of action marks the bot's own cell and forgets the goal.
      AddAvoidCell(i32(m_CurX), i32(m_CurY - 0.1f), map);
      m_WasActive = 0;
      m_Failures = 0;
      m_Goal = kGoalChoose;
      m_Threat = kThreatNone;
    }
  }
  return LivePlayerNode::Update(dt);
}

bool BadGuyNode::AllowTeleport(u32 column, u32 row, int event) {
  if (m_Goal < kGoalFollow || m_Goal > kGoalDeliver) return true;
  if (m_CurNode < 1 || m_CurNode >= m_NodeCount) return true;
  const PathNode& prev = m_Path[m_CurNode - 1];
  i32 c = i32(column), r = i32(row);
  u32 flag = 0;
  switch (event) {
    case EV_TELEPORT_DOWN: r -= 1, flag = kPathTeleportDown; break;
    case EV_TELEPORT_UP: r += 1, flag = kPathTeleportUp; break;
    case EV_TELEPORT_LEFT: c -= 1, flag = kPathTeleportRight; break;
    case EV_TELEPORT_RIGHT: c += 1, flag = kPathTeleportLeft; break;
    default: return true;
  }
  if (i32(prev.column) != c || i32(prev.row) != r) return true;
  return (m_Path[m_CurNode].flags & flag) != 0;
}

// ---- the pad -------------------------------------------------------------------------------------

void BadGuyNode::ClearPadLatches() {
  m_PrevA = m_Latch[kA];
  for (u8& latch : m_Latch) latch = 0;
}

void BadGuyNode::FeedVirtualPad() {
  m_Pad = PadState{};
  static constexpr u16 kBits[kLatches] = {kPadDpadLeft, kPadDpadRight, kPadA, kPadB, kPadY, kPadX, kPadDpadDown, 0,
                                          kPadDpadUp, 0};
  for (u32 i = 0; i < kLatches; ++i)
    if (m_Latch[i]) m_Pad.buttons = u16(m_Pad.buttons | kBits[i]);
  if (m_Latch[kTrigger]) m_Pad.rightTrigger = 255;
  if (!g_InputMgr) return;
  const u32 slot = ControllerSlot();
  g_InputMgr->FeedPadState(slot, &m_Pad);
  if (m_Latch[kRaw29]) g_InputMgr->FeedRawInput(slot, kRawInput29, 1.0f);
}

// ---- jumping -------------------------------------------------------------------------------------

bool BadGuyNode::BlockAboveForJump() const {
  MapNode* map = Context().map;
  if (!map) return false;
  const i32 c = i32(m_CurX), r = i32(m_CurY) - 3;
  if (IsDangerCeiling(map->GetBlock(c, r))) return true;
  const bool right = IsFacingRight();
  const bool movingThatWay = right ? m_VelX > 0.03f : m_VelX < -0.03f;
  return movingThatWay && IsDangerCeiling(map->GetBlock(c + (right ? 1 : -1), r));
}

void BadGuyNode::Jump() {
  if (IsMounted()) {
    if (m_AirTime != 3) {
      m_AirTime = 3;
      m_VelY = -0.15f;
    }
    return;
  }
  const u32 state = GetState();
  if (state == PS_ClimbAnim2 || state == PS_ClimbAnim3 || state == PS_ClimbStop2 || state == PS_ClimbStop3) {
    m_Latch[kUp] = 1;
    return;
  }
  if (m_AirTime == 0) {
    if (m_PrevA) return;
    if (!BlockAboveForJump()) m_Latch[kA] = 1;
  } else if (m_AirTime == 1) {
    if (m_PrevA) return;
    if (m_VelY >= -0.02f || (m_VelY >= -0.07f && BlockAboveForJump())) m_Latch[kA] = 1;
  }
}

// ---- the follower's callbacks --------------------------------------------------------------------

void BadGuyNode::RequestJump(i32 column, i32 row, u32 steer) {
  if (IsRiding()) return;
  if (IsOnGround()) {
    const f32 frac = m_CurX - std::floor(m_CurX);
    if (steer == 5 && frac > 0.5f) return;
    if (steer == 9 && frac < 0.5f) return;
  }
  MapNode* map = GetMap();
  if (map && IsTeleporterLanding(map->GetBlock(column, row + 1))) return;
  if (m_NodeCount != 0) {
    const PathNode& prev = m_Path[m_CurNode > 0 ? m_CurNode - 1 : 0];
    if (prev.flags & kPathLavaHop) return;
  }
  Jump();
}

void BadGuyNode::PressLeft() {
  m_Latch[kLeft] = 1;
  if (ContactLeft()) {
    const u32 who = PlayerInTheWay(4);
    if (who == 1 && GetHoldKind() != 4)
      m_Goal = kGoalAttack;
    else
      Jump();
  }
  if (m_EventFlag && !BlockAboveForJump()) Jump();
}

void BadGuyNode::PressRight() {
  m_Latch[kRight] = 1;
  if (ContactRight()) {
    const u32 who = PlayerInTheWay(8);
    if (who == 1 && GetHoldKind() != 4)
      m_Goal = kGoalAttack;
    else
      Jump();
  }
  if (m_EventFlag && !BlockAboveForJump()) Jump();
}

void BadGuyNode::OnPathFinished() {
  if (m_TargetPlayer == kNoId && m_TargetCoin == kNoId)
    m_AfterPathSteps = (GetHoldKind() == 4 && m_PathGoal == kGoalBallShot) ? 30 : SearchResultStep();
  else
    m_AfterPathSteps = 30;
}

u32 BadGuyNode::PlayerInTheWay(u32 direction) {
  GameNode* game = GetGame();
  if (!game) return 0;
  const f32 y0 = m_CurY - 0.25f, y1 = m_CurY + 0.25f;
  const f32 x0 = direction == 4 ? m_CurX - 1.0f : m_CurX + 0.25f;
  const f32 x1 = direction == 4 ? m_CurX - 0.25f : m_CurX + 1.0f;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = dynamic_cast<LivePlayerNode*>(object);
    if (!other || other == this || !other->CanBeHit()) continue;
    f32 ox = 0, oy = 0;
    other->GetPosition(&ox, &oy);
    if (ox > x0 && ox < x1 && oy > y0 && oy < y1) return other->GetTeam() != GetTeam() ? 1 : 2;
  }
  return 0;
}

// ---- requests ------------------------------------------------------------------------------------

void BadGuyNode::MoverWords(u32* jumpKind, u32* jumpStage, u32* climbSide) const {
  const bool slow = m_VelY < 0.05f;
  switch (m_AirTime) {
    case 0: *jumpKind = 0, *jumpStage = 0; break;
    case 1: *jumpKind = slow ? 1 : 2, *jumpStage = 1; break;
    case 2: *jumpKind = slow ? 2 : 3, *jumpStage = slow ? 2 : 3; break;
    default: *jumpKind = 3, *jumpStage = 3; break;
  }
  switch (GetState()) {
    case PS_ClimbAnim2: case PS_ClimbAnim5: case PS_ClimbStop2: case PS_ClimbStop5: *climbSide = 16; break;
    case PS_ClimbAnim3: case PS_ClimbAnim6: case PS_ClimbStop3: case PS_ClimbStop6: *climbSide = 8; break;
    default: *climbSide = 0; break;
  }
}

u32 BadGuyNode::AbilityBits() const {
  const u8 air = m_StateMsg.m_Air;
  if (air & psm::kWhirlyMask) return 0;
  const bool wings = (air & psm::kWings) != 0;
  const u32 jet = u32(m_StateMsg.m_Effects) >> 6;
  const bool jetPack = GetState() == PS_JetPackLoop;
  u32 bits = 0;
  if (!((wings && HoverCounter() >= 6) || m_StateMsg.m_Effects >= 64 || jetPack)) bits |= 1;
  if (jet < 2 && !wings) bits |= 2;
  if (!wings && jet == 0 && !jetPack) bits |= 4;
  return bits;
}

bool BadGuyNode::PathToPoint(f32 x, f32 y, u32 maxNodes, u32 flag) {
  MapNode* map = GetMap();
  if (!map) return false;
  u32 limit = m_Failures < 2 ? 32 : m_Failures < 8 ? 64 : m_Failures < 16 ? 128 : 256;
  if (limit > maxNodes) limit = maxNodes;
  i32 gc = i32(x), gr = i32(y - 0.3f);
  const i32 w = i32(map->GetWidth()), h = i32(map->GetHeight());
  gc = gc < 1 ? 1 : gc > w - 2 ? w - 2 : gc;
  gr = gr < 1 ? 1 : gr > h - 2 ? h - 2 : gr;
  u32 kind = 0, stage = 0, climb = 0;
  MoverWords(&kind, &stage, &climb);
  ++m_PathRequests;
  RequestPath(i32(m_CurX), i32(m_CurY - 0.3f), limit, gc, gr, kind, stage, climb, IsRiding() ? 1 : 0, FlungBit(),
              IsMounted() ? 1 : 0, AbilityBits(), HoverCounter(), u32(m_StateMsg.m_Effects) >> 6, SpecialWord(), flag);
  if (m_NodeCount != 0) return true;
  ++m_Failures;
  return false;
}

bool BadGuyNode::SearchGoalNear() {
  const u32 limit = m_Failures < 2 ? 64 : m_Failures < 8 ? 128 : 256;
  ++m_PathRequests;
  RequestSearch(i32(m_CurX), i32(m_CurY - 0.3f), limit, GetTeam(), IsRiding() ? 1 : 0, FlungBit());
  if (m_SearchResult == 0) {
    ++m_Failures;
    return false;
  }
  if (m_NodeCount == 0) m_AfterPathSteps = SearchResultStep();
  return true;
}

bool BadGuyNode::PathAway(u32 direction, u32 goalKind, u32 maxNodes) {
  u32 kind = 0, stage = 0, climb = 0;
  MoverWords(&kind, &stage, &climb);
  ++m_PathRequests;
  if (!RequestPathTo(i32(m_CurX), i32(m_CurY - 0.3f), maxNodes, direction, goalKind, kind, stage, climb,
                     IsRiding() ? 1 : 0, FlungBit(), IsMounted() ? 1 : 0, HoverCounter(),
                     u32(m_StateMsg.m_Effects) >> 6, SpecialWord()))
    return false;
  m_Goal = kGoalEscape;
  return true;
}

u32 BadGuyNode::SearchResultStep() {
  const u32 r = m_SearchResult;
  const bool side = (r & (8 | 16)) != 0;
  if (r & 8) {
    if (m_VelY > 0.05f) m_VelY = 0.05f;
    m_Latch[kLeft] = 1;
  } else if (r & 16) {
    if (m_VelY > 0.05f) m_VelY = 0.05f;
    m_Latch[kRight] = 1;
  }
  if (r & 2) {
    Jump();
    return 15;
  }
  return side ? 25 : 0;
}

// ---- following -----------------------------------------------------------------------------------

bool BadGuyNode::IsClassCell(i32 column, i32 row) const {
  MapNode* map = Context().map;
  return map && map->IsCrownBlock(column, row);
}

bool BadGuyNode::StandsOnClassBlock() const { return IsClassCell(i32(m_CurX), i32(m_CurY + 0.5f)); }

void BadGuyNode::FollowPath() {
  MapNode* map = GetMap();
  if (!map || m_NodeCount == 0) return;
  if (IsOnBoatBit()) {
    // Off the boat: jump towards the path, mark the cell and let the pad run for a while.
    if (m_CurX < f32(m_Path[m_CurNode].column))
      m_Latch[kRight] = 1;
    else
      m_Latch[kLeft] = 1;
    m_Latch[kA] = 1;
    AddAvoidCell(i32(m_CurX), i32(m_CurY), map);
    PathFollower::Reset();
    ++m_Failures;
    m_Goal = kGoalChoose;
    m_PadReplay = 20;
    return;
  }
  PathMoverStatus s;
  s.x = m_CurX;
  s.y = m_CurY;
  s.map = map;
  s.riding = IsRiding() ? 1 : 0;
  s.mounted = IsMounted() ? 1 : 0;
  switch (m_FloaterState) {
    case kFloaterBoard: s.stuckLimit = 500; break;
    case kFloaterRide: s.stuckLimit = 200; break;
    case kFloaterGetOff: s.stuckLimit = 300; break;
    default: s.stuckLimit = s.riding ? 180 : 80; break;
  }
  s.wallLeft = m_PadFlags[0];
  s.wallRight = m_PadFlags[1];
  s.onGround = m_PadFlags[3];
  FollowStep(s);
  ++m_FollowFrames;

  // King games: a bot about to drop onto a player holding the crown steps aside instead.
  GameNode* game = GetGame();
  if (m_Steer != kSteerDrop || !IsOnGround() || m_Latch[kLeft] || m_Latch[kRight] ||
      map->GetGameMode() != kGameModeKing || !game || m_NodeCount == 0)
    return;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kLivePlayerNodeType) == 0) {
    auto* other = dynamic_cast<LivePlayerNode*>(object);
    if (!other || other == this || !other->CanBeHit() || !other->IsOnSpecialGround()) continue;
    f32 ox = 0, oy = 0;
    other->GetPosition(&ox, &oy);
    const f32 below = oy - m_CurY;
    if (!(below > 0.8f && below < 1.1f)) continue;
    const f32 d = m_CurX - ox;
    PathNode& cur = m_Path[m_CurNode];
    if (d > -0.9f && d <= 0) {
      if (cur.column > 0) --cur.column;
      m_Latch[kLeft] = 1;
    } else if (d > 0 && d < 0.9f) {
      ++cur.column;
      m_Latch[kRight] = 1;
    }
    break;
  }
}

void BadGuyNode::GoToGoal() {
  m_PathGoal = m_Goal;
  m_Goal = kGoalFollow;
  m_Failures = 0;
  m_FollowFrames = 0;
  m_ThreatCountdown = kThreatCheckFrames;
  FollowPath();
}

bool BadGuyNode::RepeatRequest() {
  const u32 goal = m_PathGoal;
  switch (goal) {
    case kGoalHoldGround: case kGoalGold: case kGoalSafe: case kGoalChase: case kGoalApproach:
    case kGoalEnemySoul: case kGoalOwnSoul: case kGoalClassBlock: case kGoalBall: case kGoalCarryAway:
    case kGoalExit: case kGoalBallLaunch: case kGoalBallShot:
      if (RunGoalRequest(goal)) {
        m_Goal = goal;
        GoToGoal();
        return true;
      }
      break;
    default:
      break;
  }
  ChooseGoal();
  return false;
}

void BadGuyNode::FollowPathToGoal() {
  MapNode* map = GetMap();
  if (map && map->GetGameMode() == kGameModeHorse && IsMounted()) m_Latch[kA] = 1;
  if (m_NodeCount != 0) {
    if (m_ThreatCountdown == 0 && CheckIncomingProjectiles()) {
      // Hanging saws are escaped; projectiles and floor saws make the bot plan its path again.
      if (m_Threat >= kThreatHangingSawLeft) {
        if (EscapeThreat()) return;
      } else {
        m_Threat = kThreatNone;
        RepeatRequest();
        return;
      }
    } else if (IsOnGround() && m_CurNode > 2 && m_FollowFrames > 45) {
      RepeatRequest();
      return;
    }
    FollowPath();
    return;
  }
  if (m_AfterPathSteps == 0) {
    ChooseGoal();
    return;
  }
  if (m_TargetPlayer != kNoId)
    StepTowardPlayer();
  else if (m_TargetCoin != kNoId)
    StepTowardCoin();
  else if (m_PathGoal == kGoalBallShot) {
    if (!BallShotTest()) m_AfterPathSteps = 0;
    else --m_AfterPathSteps;
  } else {
    SearchResultStep();
    --m_AfterPathSteps;
  }
}

void BadGuyNode::PressToward(f32 dx, f32 deadZone) {
  if (dx > deadZone)
    m_Latch[kRight] = 1;
  else if (dx < -deadZone)
    m_Latch[kLeft] = 1;
}

void BadGuyNode::StepTowardPlayer() {
  LivePlayerNode* target = Target();
  if (!target) {
    m_TargetPlayer = kNoId;
    m_AfterPathSteps = 0;
    return;
  }
  f32 tx = 0, ty = 0;
  target->GetPosition(&tx, &ty);
  PressToward(tx - m_CurX, 0.1f);
  if (ty < m_CurY - 0.5f) Jump();
  --m_AfterPathSteps;
}

void BadGuyNode::StepTowardCoin() {
  GameNode* game = GetGame();
  GameObjNode* coin = game ? game->FindObjectById(m_TargetCoin) : nullptr;
  if (!coin || !IsCollectable(coin)) {
    m_AfterPathSteps = 0;
    return;
  }
  f32 cx = 0, cy = 0;
  ObjectFeet(coin, &cx, &cy);
  if (cy < m_CurY - 0.5f) Jump();
  PressToward(cx - m_CurX, 0.1f);
  --m_AfterPathSteps;
}

LivePlayerNode* BadGuyNode::Target() const {
  GameNode* game = Context().game;
  if (!game || m_TargetPlayer == kNoId) return nullptr;
  return AsPlayer(game->FindObjectById(m_TargetPlayer));
}
