#include "Autopilot.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <vector>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjTypes.h"
#include "Nodes/GameNodes/Map/BlockTable.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"

namespace {

constexpr u32 kLockOutFrames = 5;   // after pressing one way, the other way waits this long
constexpr u32 kStuckFrames = 80;    // frames on one node of the path before it is dropped
constexpr u32 kReplanFrames = 45;   // a path followed this long is planned again from the ground
constexpr u32 kAirbornePlan = 20;   // frames off the ground (swimming, sliding) before planning there
constexpr u32 kStallFrames = 16;    // frames walking on the ground without getting on before it jumps
constexpr u32 kDismountFrames = 60; // the longest hop off a horse the arrow is held through

bool IsHolder(u8 block) { return block >= 29 && block <= 32; }
bool IsLooseGem(u8 block) { return block == 129 || block == 131 || block == 132; }
bool IsExit(u8 block) { return (block >= 3 && block <= 6) || block == 111; }
bool IsDangerCeiling(u8 block) { return block == 53 || block == 54; }
bool IsTeleporterLanding(u8 block) { return block == 14 || block == 15; }
constexpr u32 kUnvisited = 0xFFFFFFFFu;  // a cell's search depth when no search reached it
constexpr u32 kStuckPlanless = 1200;      // frames on the ground without a way before a stepping stone

// What the screen shows a person of the body: standing, touching a wall, the jump phase. The player
// keeps these to itself; this reads them without changing anything.
struct BodyView : LivePlayerNode {
  static bool OnGround(const LivePlayerNode& p) { return (p.*(&BodyView::IsOnGround))(); }
  static bool WallLeft(const LivePlayerNode& p) { return (p.*(&BodyView::ContactLeft))(); }
  static bool WallRight(const LivePlayerNode& p) { return (p.*(&BodyView::ContactRight))(); }
  static u32 AirTime(const LivePlayerNode& p) { return p.*(&BodyView::m_AirTime); }
};

}  // namespace

void Autopilot::Restart() {
  PathFollower::Reset();
  m_AvoidCount = m_AvoidTotal = m_RequestCount = 0;
  m_Keys = m_Previous = PilotKeys{};
  m_LeftLockOut = m_RightLockOut = 0;
  m_Goal = m_Target = Goal{};
  m_FramesOnGoal = m_FramesFollowing = m_FramesAirborne = m_FramesStalled = 0;
  m_WeaponCoolDown = m_FramesPlanless = m_DismountFrames = 0;
  m_Mounted = false;
  m_Dropped.clear();
  m_Station = Goal{};
  m_AimText.clear();
}

bool Autopilot::Observe(GameNode* game, LivePlayerNode* player) {
  m_Game = game;
  m_Player = player;
  m_Map = game ? game->GetMap() : nullptr;
  if (!player || !m_Map || !m_Map->IsLoaded()) return false;
  player->GetPosition(&m_X, &m_Y);
  player->GetVelocity(&m_VelX, &m_VelY);
  m_OnGround = BodyView::OnGround(*player);
  m_WallLeft = BodyView::WallLeft(*player);
  m_WallRight = BodyView::WallRight(*player);
  m_AirTime = BodyView::AirTime(*player);
  m_FramesAirborne = m_OnGround ? 0 : m_FramesAirborne + 1;
  return true;
}

bool Autopilot::IsAt(Goal goal) const {
  // Near the middle of the cell: an exit takes a player whose middle is over it.
  const f32 across = m_X - f32(goal.column);
  return m_OnGround && across > 0.25f && across < 0.75f && i32(m_Y - 0.3f) == goal.row && std::fabs(m_VelX) < 0.05f;
}

u32 Autopilot::Plan(Goal goal) {
  // The jump phase as the search takes it: none on the ground, rising or falling in the air.
  u32 kind = 0, stage = 0;
  const bool slow = m_VelY < 0.05f;
  switch (m_OnGround ? 0 : m_AirTime) {
    case 0: break;
    case 1: kind = slow ? 1 : 2, stage = 1; break;
    case 2: kind = slow ? 2 : 3, stage = slow ? 2 : 3; break;
    default: kind = 3, stage = 3; break;
  }
  // A secret exit is not stood on on the way: the level is played to its own exit.
  // (The follower drops such cells when its avoid list ages before a search, so it is kept from
  // ageing while they are there; the patience for a goal clears the list instead.)
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  bool kept = false;  // cells kept closed for this search, which ageing would drop
  for (i32 r = 1; r < height; ++r)
    for (i32 c = 0; c < width; ++c)
      if (m_Map->GetBlock(c, r) == 26) {
        AddTempAvoidCell(c, r - 1, kPathMarkClosed);
        kept = true;
      }
  // The cells the creatures stand in are jumped over, not walked into (a head is no floor to plan on).
  if (m_Game) {
    u32 cursor = 0;
    GameObjNode* object = nullptr;
    while (m_Game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
      const u8 type = object->GetType();
      if (type != kAIFighterNodeType && type != kPDAGuyNodeType && type != kGemCatNodeType &&
          type != kAISandwichNodeType && type != kMissileRobotNodeType && type != kAIDucklingNodeType)
        continue;
      f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      if (object->GetBounds(&x0, &x1, &y0, &y1, true) == 0) continue;
      AddTempAvoidCell(i32((x0 + x1) * 0.5f), i32(y1 - 0.5f), kPathMarkClosed);
      kept = true;
    }
  }
  if (kept) m_RequestCount = m_FailedRequests = 0;
  // The search starts from the cell the body is in; when the search takes that cell as closed (an
  // emptied gem holder or a door the body stands in) the open cell beside it, or the one above.
  i32 column = i32(m_X), row = i32(m_Y - 0.3f);
  const i32 side = m_X - std::floor(m_X) < 0.5f ? -1 : 1;
  const std::pair<i32, i32> starts[] = {{column, row}, {column + side, row}, {column - side, row}, {column, row - 1}};
  for (const auto& [c, r] : starts) {
    if (m_Map->IsOpenForPath(c, r, kMoveNone, false, false)) {
      column = c;
      row = r;
      break;
    }
  }
  ++m_Plans;
  RequestPath(column, row, kMaxNodes, goal.column, goal.row, kind, stage, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  m_FramesFollowing = 0;
  return m_NodeCount;
}

PilotKeys Autopilot::Steer(Goal goal) {
  if (!(goal == m_Goal)) {
    m_Goal = goal;
    m_FramesOnGoal = 0;
    PathFollower::Reset();
  }
  ++m_FramesOnGoal;
  m_Keys = PilotKeys{};
  const bool settled = m_OnGround || m_FramesAirborne > kAirbornePlan;
  // A cell the search takes as closed (a door) is reached from the open cell beside it.
  Goal planned = goal;
  if (!m_Map->IsOpenForPath(goal.column, goal.row, kMoveNone, false, false)) {
    for (const Goal& n : {Goal{goal.column - 1, goal.row}, Goal{goal.column + 1, goal.row}})
      if (m_Map->IsOpenForPath(n.column, n.row, kMoveNone, false, false)) {
        planned = n;
        break;
      }
  }
  if (settled && !IsAt(planned) &&
      (m_NodeCount == 0 || (m_OnGround && m_CurNode > 2 && m_FramesFollowing > kReplanFrames)))
    Plan(planned);
  if (m_NodeCount != 0) {
    PathMoverStatus s;
    s.x = m_X;
    s.y = m_Y;
    s.map = m_Map;
    s.stuckLimit = kStuckFrames;
    s.wallLeft = m_WallLeft ? 1 : 0;
    s.wallRight = m_WallRight ? 1 : 0;
    s.onGround = m_OnGround ? 1 : 0;
    FollowStep(s);
    ++m_FramesFollowing;
  } else if (settled && !IsAt(goal)) {
    // No way is known from here (a search that failed), or the way ends a little off the goal's
    // middle: step towards the goal and look again.
    if (f32(goal.column) + 0.5f < m_X - 0.2f) PressLeft();
    else if (f32(goal.column) + 0.5f > m_X + 0.2f) PressRight();

  }
  // Walking without moving (against a conveyor, into a step the search took for a slope): a person
  // jumps, the arrow still held.
  if (!m_OnGround || !(m_Keys.left || m_Keys.right) || std::fabs(m_X - m_StallX) > 0.3f) {
    m_StallX = m_X;
    m_FramesStalled = 0;
  } else if (++m_FramesStalled > kStallFrames) {
    Jump();
    m_FramesStalled = 0;
  }
  // A person does not flick from one arrow to the other within a few frames.
  if (m_LeftLockOut) {
    --m_LeftLockOut;
    m_Keys.left = false;
  } else if (m_Keys.right) {
    m_LeftLockOut = kLockOutFrames;
  }
  if (m_RightLockOut) {
    --m_RightLockOut;
    m_Keys.right = false;
  } else if (m_Keys.left) {
    m_RightLockOut = kLockOutFrames;
  }
  m_Previous = m_Keys;
  return m_Keys;
}

PilotKeys Autopilot::WalkTo(GameNode* game, LivePlayerNode* player, i32 column, i32 row, bool* arrived) {
  if (arrived) *arrived = false;
  if (!Observe(game, player)) return {};
  char text[48];
  std::snprintf(text, sizeof text, "cell %d,%d", int(column), int(row));
  m_AimText = text;
  m_Target = Goal{};
  if (IsAt({column, row})) {
    if (arrived) *arrived = true;
    PathFollower::Reset();
    m_Previous = PilotKeys{};
    return {};
  }
  return Steer({column, row});
}

PilotKeys Autopilot::PlayToExit(GameNode* game, LivePlayerNode* player) {
  if (!Observe(game, player)) return {};
  m_FramesPlanless = m_NodeCount != 0 || !m_OnGround ? 0 : m_FramesPlanless + 1;
  // A horse met on the way is got off again (the jump): a level is played on foot. A person jumps
  // off to the side the way goes on, and holds that arrow through the hop: a hop straight up lands
  // on the horse's back again, which mounts it again.
  if (player->IsOnHorse()) {
    if (!m_Mounted) {
      // The side is taken from the way followed when the horse was met (the next cell of it off the
      // horse's column), else from the goal, else from the facing.
      m_Mounted = true;
      const i32 here = i32(m_X);
      i32 toward = -1;
      for (u32 i = m_CurNode; i < m_NodeCount && toward < 0; ++i)
        if (i32(m_Path[i].column) != here) toward = i32(m_Path[i].column);
      if (toward < 0) toward = m_Goal.column >= 0 ? m_Goal.column : m_Target.column;
      m_DismountLeft = toward >= 0 ? f32(toward) + 0.5f < m_X : !player->IsFacingRight();
    }
    m_Keys = PilotKeys{};
    m_Keys.jump = !m_Previous.jump;
    if (m_Keys.jump) {
      m_DismountFrames = kDismountFrames;
      m_Keys.left = m_DismountLeft;
      m_Keys.right = !m_DismountLeft;
    }
    m_Previous = m_Keys;
    PathFollower::Reset();
    return m_Keys;
  }
  m_Mounted = false;
  if (m_DismountFrames > 0) {
    --m_DismountFrames;
    if (m_OnGround && m_DismountFrames < kDismountFrames - 2) {
      m_DismountFrames = 0;
    } else {
      m_Keys = PilotKeys{};
      m_Keys.left = m_DismountLeft;
      m_Keys.right = !m_DismountLeft;
      m_Previous = m_Keys;
      return m_Keys;
    }
  }
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  const u8 aimed = m_Target.column >= 0 ? m_Map->GetBlock(m_Target.column, m_Target.row) : 0;
  const bool aimGone = m_Target.column >= 0 && !IsHolder(aimed) && !IsLooseGem(aimed);
  if (m_FramesOnGoal > kGoalPatience && m_Target.column >= 0 && IsLooseGem(aimed)) {
    // A loose gem out of this player's reach is left; a person would go on.
    m_Dropped.insert({m_Target.column, m_Target.row});
    ++m_GivenUp;
    m_Goal = m_Target = Goal{};
  } else if (m_FramesOnGoal > kGoalPatience) {
    // Long on one goal: forget the cells learned to avoid and look at the whole level again.
    m_AvoidCount = m_AvoidTotal = 0;
    m_FramesOnGoal = 0;
    m_Goal = Goal{};
  }
  const bool settled = m_OnGround || m_FramesAirborne > kAirbornePlan;
  const bool touching = m_Target.column >= 0 && IsAt(m_Goal);
  if (m_Goal.column < 0 || aimGone || (m_NodeCount == 0 && settled && !touching)) {
    // The nearest pickup by the length of the way to a cell it is touched from; with the gem
    // holders all taken, an exit. A pickup the search takes as solid is touched from beside it,
    // from below or from above.
    struct Choice {
      Goal target, approach;
      std::string text;
    };
    std::vector<Choice> pickups, exits;
    bool holders = false;
    for (i32 r = 0; r < height; ++r) {
      for (i32 c = 0; c < width; ++c) {
        const u8 block = m_Map->GetBlock(c, r);
        char text[32];
        if (IsHolder(block) || (IsLooseGem(block) && !m_Dropped.count({c, r}))) {
          holders |= IsHolder(block);
          std::snprintf(text, sizeof text, "%s %d,%d", IsHolder(block) ? "holder" : "gem", int(c), int(r));
          if (m_Map->IsOpenForPath(c, r, kMoveNone, false, false)) {
            pickups.push_back({{c, r}, {c, r}, text});
            continue;
          }
          for (const Goal& n : {Goal{c - 1, r}, Goal{c + 1, r}, Goal{c, r + 1}, Goal{c, r - 1}})
            if (m_Map->IsOpenForPath(n.column, n.row, kMoveNone, false, false)) pickups.push_back({{c, r}, n, text});
        } else if (IsExit(block) && r > 0) {
          std::snprintf(text, sizeof text, "exit %d,%d", int(c), int(r - 1));
          exits.push_back({{-1, -1}, {c, r - 1}, text});
        }
      }
    }
    std::vector<Choice>& choices = pickups.empty() ? exits : pickups;
    // Only loose gems left: the exit is a choice too, so a far gem is not walked to last.
    if (!holders && !pickups.empty()) choices.insert(choices.end(), exits.begin(), exits.end());
    const Choice* best = nullptr;
    u32 bestLength = 0;
    for (const Choice& choice : choices) {
      // Already standing where it is touched from: no way to plan, the shortest of all.
      const u32 length = IsAt(choice.approach) ? 1 : settled ? Plan(choice.approach) : 0;
      if (length != 0 && (!best || length < bestLength)) {
        best = &choice;
        bestLength = length;
      }
    }
    if (best) {
      if (!(best->approach == m_Goal)) m_FramesOnGoal = 0;
      m_Goal = best->approach;
      m_Target = best->target;
      m_AimText = best->text;
      if (!IsAt(m_Goal)) Plan(m_Goal);
    } else if (!choices.empty() && m_OnGround && m_FramesPlanless > kStuckPlanless) {
      // Long without a way to any of them (the search loses its way over more floors than one, or
      // past a jump right after another): a stepping stone the search reaches from here and from
      // which it reaches one of them.
      m_FramesPlanless = 0;
      Goal stone;
      for (const Choice& choice : choices) {
        if (!SteppingStone(choice.approach, &stone)) continue;
        m_Goal = stone;
        m_Target = Goal{};
        m_AimText = "on the way to " + choice.text;
        m_FramesOnGoal = 0;
        Plan(m_Goal);
        break;
      }
    } else if (!choices.empty() && m_Goal.column < 0) {
      m_Goal = choices.front().approach;
      m_Target = choices.front().target;
      m_AimText = choices.front().text;
    }
  }
  if (m_Goal.column < 0) return {};
  if (m_Target.column >= 0 && m_NodeCount == 0 && IsAt(m_Goal)) {
    ++m_FramesOnGoal;
    m_Keys = PilotKeys{};
    Touch();
  } else {
    Steer(m_Goal);
  }
  ShootMissiles();
  m_Previous = m_Keys;
  return m_Keys;
}

// ---- the boss halls -----------------------------------------------------------------------------

namespace {
constexpr f32 kBossClose = 3.5f;    // the boss this near (cells): run
constexpr f32 kStationAway = 7.0f;  // a floor run to lies this far from the boss at least
constexpr u8 kLaserDown = 36;       // a laser in a roof, firing down
constexpr u8 kTurret = 143;
constexpr u8 kFireBeam = 1, kFireShots = 2;  // what crosses a cell of the fire map

// The kinds of a beam's cell that zap whoever touches them: the full beam and its fading (each
// direction's third and fourth kind); the warming and the flash before them do not.
bool IsDeadlyBeam(u8 block) { return IsLaserBeamBlock(block) && (block - 207) % 4 >= 2; }
}  // namespace

bool Autopilot::BeamAhead(bool right) const {
  const i32 column = i32(m_X + (right ? 0.75f : -0.75f));
  for (i32 row = i32(m_Y - 1.6f); row <= i32(m_Y - 0.05f); ++row)
    if (IsDeadlyBeam(m_Map->GetBlock(column, row))) return true;
  return false;
}

void Autopilot::MapFire() {
  // The cells the hall's fire crosses: each roof laser's beam down to what stops it, and the arc of
  // each turret's shots either way (they leave at a twentieth of a cell a frame, rising a little,
  // and fall under their weight until they meet a solid block).
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  m_Fire.assign(size_t(width * height), 0);
  const auto solid = [&](i32 c, i32 r) {
    return c < 0 || r < 0 || c >= width || r >= height || BlockInfoOrEmpty(m_Map->GetBlock(c, r)).solid;
  };
  for (i32 r = 0; r < height; ++r)
    for (i32 c = 0; c < width; ++c) {
      const u8 block = m_Map->GetBlock(c, r);
      if (block == kLaserDown) {
        for (i32 down = r + 1; down < height; ++down) {
          const u8 b = m_Map->GetBlock(c, down);
          if (b != 0 && !IsLaserBeamBlock(b)) break;
          m_Fire[size_t(down * width + c)] = kFireBeam;
        }
      } else if (block == kTurret) {
        for (const f32 dir : {-1.0f, 1.0f}) {
          f32 x = dir > 0 ? f32(c) + 1.2f : f32(c) - 0.2f, y = f32(r) + 0.2f, dy = -0.2f;
          for (u32 step = 0; step < 2000 && !solid(i32(std::floor(x)), i32(std::floor(y))); ++step) {
            m_Fire[size_t(i32(y) * width + i32(x))] = kFireShots;
            x += dir * 0.05f;
            y += dy * 0.05f;
            dy += 0.01f;
          }
        }
      }
    }
  m_FireMap = m_Map;
}

bool Autopilot::ChooseStation(f32 bx, f32 by, Goal* station) {
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  if (m_FireMap != m_Map || m_Fire.size() != size_t(width * height)) MapFire();
  const auto fire = [&](i32 c, i32 r) {
    return c >= 0 && r >= 0 && c < width && r < height ? m_Fire[size_t(r * width + c)] : u8(0);
  };
  // A beam that shows (warming up or lit) in a column of the fire map: it will hold the boss.
  const auto showing = [&](i32 c, i32 r) {
    for (i32 up = r; up >= 0 && fire(c, up) == kFireBeam; --up)
      if (IsLaserBeamBlock(m_Map->GetBlock(c, up))) return true;
    return false;
  };
  struct Candidate {
    f32 score;
    Goal cell;
  };
  std::vector<Candidate> candidates;
  const f32 side = m_X < bx ? -1.0f : 1.0f;
  for (i32 r = 1; r < height - 1; ++r)
    for (i32 c = 1; c < width - 1; ++c) {
      // A floor out of the fire, with no turret's shots beside it either (a knock would throw the
      // player into them).
      if (!m_Map->CanStandAt(c, r) || fire(c, r) || fire(c, r - 1) || fire(c - 1, r) == kFireShots ||
          fire(c + 1, r) == kFireShots)
        continue;
      // Not by a wall, where the boss would knock the player against it again and again.
      if (!m_Map->IsOpenForPath(c - 1, r, kMoveNone, false, true) || !m_Map->IsOpenForPath(c + 1, r, kMoveNone, false, true) ||
          !m_Map->IsOpenForPath(c - 2, r, kMoveNone, false, true) || !m_Map->IsOpenForPath(c + 2, r, kMoveNone, false, true))
        continue;
      const f32 sx = f32(c) + 0.5f, sy = f32(r) + 0.5f;
      const f32 away = std::hypot(sx - bx, sy - by);
      // Right behind a beam from the boss, one that shows: the boss is held at it while it fires.
      const i32 toward = bx < sx ? -1 : 1;
      const bool behindBeam = fire(c + toward, r) == kFireBeam && showing(c + toward, r) && away > 2.5f;
      if (away < kStationAway && !behindBeam) continue;
      // The fire the boss floats through on its way there: the cells of beams and shots on the line.
      std::set<i32> beams, shots;
      for (f32 t = 0; t <= 1.0f; t += 0.5f / away) {
        const i32 cx = i32(bx + (sx - bx) * t), cy = i32(by + (sy - by) * t);
        if (fire(cx, cy) == kFireBeam) beams.insert(cx);
        if (fire(cx, cy) == kFireShots) shots.insert(cy * width + cx);
      }
      // On the player's own side of the boss the way there does not pass it.
      const bool ownSide = (sx - bx) * side > 0;
      const f32 run = std::fabs(sx - m_X) + std::fabs(sy - m_Y);
      const f32 score = (ownSide ? 0.0f : -8.0f) + 4.0f * f32(std::min<size_t>(beams.size(), 3)) +
                        2.0f * f32(std::min<size_t>(shots.size(), 3)) + (behindBeam ? 20.0f : 0.0f) - run;
      candidates.push_back({score, {c, r}});
    }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  for (size_t i = 0; i < candidates.size() && i < 8; ++i)
    if (Plan(candidates[i].cell) != 0) {
      *station = candidates[i].cell;
      return true;
    }
  return false;
}

bool Autopilot::LitBeamBetween(f32 bx, f32 by) const {
  const f32 px = m_X, py = m_Y - 0.5f;
  const f32 length = std::hypot(bx - px, by - py);
  for (f32 t = 0; t <= 1.0f; t += length > 0.25f ? 0.25f / length : 1.0f)
    if (IsLaserBeamBlock(m_Map->GetBlock(i32(px + (bx - px) * t), i32(py + (by - py) * t)))) return true;
  return false;
}

PilotKeys Autopilot::FightBoss(GameNode* game, LivePlayerNode* player) {
  if (!Observe(game, player)) return {};
  GameObjNode* boss = nullptr;
  f32 bx = 0, by = 0;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (!boss && game->NextObject(&cursor, &object, kBlobBossNodeType) == 0) {
    f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (object->GetBounds(&x0, &x1, &y0, &y1, true) == 0) continue;
    boss = object;
    bx = (x0 + x1) * 0.5f;
    by = (y0 + y1) * 0.5f;
  }
  m_Keys = PilotKeys{};
  if (!boss) {
    m_Previous = m_Keys;
    return m_Keys;
  }
  // The boss near and no beam showing between: run. Held behind a beam, the player stays.
  const f32 close = std::hypot(bx - m_X, by - (m_Y - 0.5f));
  const bool threatened = close < kBossClose && !LitBeamBetween(bx, by);
  const bool settled = m_OnGround || m_FramesAirborne > kAirbornePlan;
  const bool idle = m_Station.column >= 0 && IsAt(m_Station) && m_FramesOnGoal % 30 == 0 && !LitBeamBetween(bx, by);
  if (settled && (m_Station.column < 0 || threatened || m_FramesOnGoal > kGoalPatience || idle)) {
    Goal next;
    if (ChooseStation(bx, by, &next)) {
      if (!(next == m_Station)) m_FramesOnGoal = 0;
      m_Station = next;
      char text[48];
      std::snprintf(text, sizeof text, "away from the boss to %d,%d", int(next.column), int(next.row));
      m_AimText = text;
    }
  }
  ++m_FramesOnGoal;
  if (m_Station.column >= 0 && !IsAt(m_Station)) Steer(m_Station);
  // Pinned against a wall by the boss: a person jumps out over it, the arrow held away from the wall.
  const bool walled = m_WallLeft || m_WallRight || m_X < 2.0f || m_X > f32(m_Map->GetWidth()) - 2.0f;
  if (close < 1.8f && walled && m_OnGround) {
    const bool right = m_WallLeft || m_X < 2.0f;
    m_Keys.left = !right;
    m_Keys.right = right;
    m_Keys.jump = !m_Previous.jump;
  }
  // A lit beam ahead at the body's height: wait on this side until it has gone out.
  if (m_OnGround && m_Keys.right && BeamAhead(true)) m_Keys.right = false;
  if (m_OnGround && m_Keys.left && BeamAhead(false)) m_Keys.left = false;
  ShootMissiles();
  m_Previous = m_Keys;
  return m_Keys;
}

void Autopilot::ShootMissiles() {
  if (m_WeaponCoolDown > 0) {
    --m_WeaponCoolDown;
    return;
  }
  if (!m_Game || !m_Player || !m_OnGround) return;
  const bool facingRight = m_Player->IsFacingRight();
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (m_Game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    // The missiles in flight.
    const u8 type = object->GetType();
    if (type != kMissileNodeType) continue;
    f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (object->GetBounds(&x0, &x1, &y0, &y1, true) == 0) continue;  // a missile that stopped
    const f32 ahead = facingRight ? (x0 + x1) * 0.5f - m_X : m_X - (x0 + x1) * 0.5f;
    if (ahead < 0.5f || ahead > 6.0f || y1 < m_Y - 1.6f || y0 > m_Y) continue;
    m_Keys.weapon = true;
    m_WeaponCoolDown = 30;
    return;
  }
}

bool Autopilot::SteppingStone(Goal goal, Goal* stone) {
  // A search with a closed cell for its goal visits everything it reaches from here.
  const i32 width = i32(m_Map->GetWidth()), height = i32(m_Map->GetHeight());
  i32 closed = -1;
  for (i32 cell = width + 1; cell < width * (height - 1) && closed < 0; ++cell)
    if (!m_Map->IsOpenForPath(cell % width, cell / width, kMoveNone, false, false)) closed = cell;
  if (closed < 0) return false;
  RequestPath(i32(m_X), i32(m_Y - 0.3f), kMaxNodes, closed % width, closed / width, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  std::vector<std::pair<i32, Goal>> stands;  // by the square of the distance to the goal
  for (i32 cell = 0; cell < width * height; ++cell) {
    u32 depth = kUnvisited, flags = 0;
    if (!m_Map->GetCellSearchInfo(cell, &depth, &flags) || depth == kUnvisited || depth < 3 || !(flags & kPathOnGround))
      continue;
    const i32 dc = cell % width - goal.column, dr = cell / width - goal.row;
    stands.push_back({dc * dc + dr * dr, {cell % width, cell / width}});
  }
  std::sort(stands.begin(), stands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<PathNode> out(kMaxNodes);
  bool found = false;
  for (size_t i = 0; i < stands.size() && i < 60 && !found; ++i) {
    const Goal& g = stands[i].second;
    if (m_Map->FindPath(g.column, g.row, kMaxNodes, out.data(), 0, nullptr, goal.column, goal.row, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 0) != 0) {
      *stone = g;
      found = true;
    }
  }
  PathFollower::Reset();
  return found;
}

void Autopilot::Touch() {
  if (m_Target.column < i32(m_X)) m_Keys.left = true;
  else if (m_Target.column > i32(m_X)) m_Keys.right = true;
  // Under it a jump reaches it; on it, a jump lands on it again.
  else Jump();
}

// ---- the follower's callbacks --------------------------------------------------------------------

void Autopilot::Jump() {
  if (m_Previous.jump) return;  // the key must come up before it jumps again
  const i32 c = i32(m_X), r = i32(m_Y) - 3;
  const bool dangerAbove = m_Map && IsDangerCeiling(m_Map->GetBlock(c, r));
  if (m_AirTime == 0 || m_OnGround) {
    if (!dangerAbove) m_Keys.jump = true;
  } else if (m_AirTime == 1) {
    // The second jump near the top of the first.
    if (m_VelY >= -0.02f || (m_VelY >= -0.07f && dangerAbove)) m_Keys.jump = true;
  }
}

void Autopilot::RequestJump(i32 column, i32 row, u32 steer) {
  if (m_OnGround) {
    const f32 frac = m_X - std::floor(m_X);
    if (steer == 5 && frac > 0.5f) return;
    if (steer == 9 && frac < 0.5f) return;
  }
  if (m_Map && IsTeleporterLanding(m_Map->GetBlock(column, row + 1))) return;
  if (m_NodeCount != 0 && (m_Path[m_CurNode > 0 ? m_CurNode - 1 : 0].flags & kPathLavaHop)) return;
  Jump();
}

void Autopilot::PressLeft() {
  m_Keys.left = true;
  if (m_WallLeft) Jump();
}

void Autopilot::PressRight() {
  m_Keys.right = true;
  if (m_WallRight) Jump();
}
