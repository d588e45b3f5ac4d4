/*
 * Steers a mover along a path of map cells, turning the current node and the mover's position into
 * left, right, grab and jump requests. The request methods gather avoid cells, let the map search
 * fill m_Path and rewind the cursor; FollowStep then works through the nodes, handing floater
 * nodes to RideFloater. The avoid list ties both halves together: a mover that stays too long on
 * one node marks its cell, and the next search receives that mark. Lasting marks end at
 * m_AvoidCount, and cells for a single request lie behind them up to m_AvoidTotal. While
 * m_Airborne is set, steering waits for the ground.
 */
#include "Nodes/GameNodes/AI/PathFollower.h"

#include <cmath>

#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameObjNode.h"
#include "Nodes/GameNodes/Map/MapData.h"

namespace {

// A node with one of these flags gets no look-ahead to the next node's column.
constexpr u32 kNotPlainWalk = kPathOnGround | kPathTeleportDown | kPathTeleportUp;  // 0x62
constexpr u32 kClimbBits = kPathWallLeft | kPathWallRight;

}  // namespace

PathFollower::PathFollower() {
  m_AvoidCount = 0;
  m_AvoidTotal = 0;
  m_RequestCount = 0;
  Reset();
}

// Drops the path but keeps the avoid list and the request count, so a cell marked just before a
// reset still counts in the next search.
void PathFollower::Reset() {
  m_NodeCount = 0;
  m_CurNode = 0;
  m_FramesOnNode = 0;
  m_SearchResult = 0;
  m_WallJumps = 0;
  m_Airborne = 0;
  m_FailedRequests = 0;
  m_Floater = nullptr;
  m_FloaterState = kFloaterNone;
}

// ---- the avoid list ------------------------------------------------------------------------------

void PathFollower::AgeAvoidList() {
  // Compacts in place: kept never passes i, so no unread cell is overwritten. A cell of weight 1
  // goes at the first ageing, one of weight 3 at the third.
  u32 kept = 0;
  for (u32 i = 0; i < m_AvoidCount; ++i) {
    PathAvoidCell cell = m_Avoid[i];
    if (cell.weight > 0) --cell.weight;
    if (cell.weight == 0) continue;
    m_Avoid[kept++] = cell;
  }
  m_AvoidCount = kept;
  m_AvoidTotal = m_AvoidCount;
}

void PathFollower::AddAvoidCell(i32 column, i32 row, MapNode* map) {
  // In king mode the cell directly above a crown block is never marked, so searches can still lead
  // there.
  if (map && map->GetGameMode() == kGameModeKing && map->IsCrownBlock(column, row + 1)) return;
  for (u32 i = 0; i < m_AvoidCount; ++i) {
    if (m_Avoid[i].column == u16(column) && m_Avoid[i].row == u16(row)) {
      // Getting stuck again in the same cell raises its weight, which makes the mark outlive more
      // ageings.
      ++m_Avoid[i].weight;
      m_AvoidTotal = m_AvoidCount;
      return;
    }
  }
  const PathAvoidCell fresh{u16(column), u16(row), kAvoidStuckMark, 1};
  if (m_AvoidCount < kMaxAvoid) {
    m_Avoid[m_AvoidCount++] = fresh;
  } else {
    // A full list gives the new cell every place held by the least-marked cells.
    u32 least = m_Avoid[0].weight;
    for (u32 i = 1; i < m_AvoidCount; ++i)
      if (m_Avoid[i].weight < least) least = m_Avoid[i].weight;
    for (u32 i = 0; i < m_AvoidCount; ++i)
      if (m_Avoid[i].weight == least) m_Avoid[i] = fresh;
  }
  m_AvoidTotal = m_AvoidCount;
}

// Adds a cell for the coming search only: it lies behind the lasting marks, and FinishRequest cuts
// it off again. One place always stays free, so a call on a nearly full list does nothing.
void PathFollower::AddTempAvoidCell(i32 column, i32 row, u32 flags) {
  if (m_AvoidTotal >= kMaxAvoid - 1) return;
  m_Avoid[m_AvoidTotal++] = PathAvoidCell{u16(column), u16(row), flags, 0};
}

void PathFollower::CollectMovingHazards(i32 column, i32 row) {
  GameNode* game = GetGame();
  if (!game || m_AvoidTotal >= kMaxAvoid) return;
  // The window is in map cells around the start. For column 20, row 10 it spans x 13 to 27 and y 6
  // to 12, and a bullet, missile or sawblade must lie wholly inside it to count. Side floaters
  // skip this test.
  const f32 left = f32(column - 7), right = f32(column + 7), top = f32(row - 4), bottom = f32(row + 2);
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (m_AvoidTotal < kMaxAvoid && game->NextObject(&cursor, &object, kAnyObjectType) == 0) {
    const u8 type = object->GetType();
    if (type == kBulletNodeType || type == kMissileNodeType || type == kAISawbladeNodeType) {
      f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
      object->GetBounds(&x0, &x1, &y0, &y1, true);
      if (x0 < left || x1 > right || y0 < top || y1 > bottom) continue;
    } else if (type != kSideFloaterNodeType) {
      continue;
    }
    // The loop condition guarantees room for at least one cell here, and the last argument limits
    // the write to the places left.
    m_AvoidTotal += HazardCellsOnPath(object, &m_Avoid[m_AvoidTotal], kMaxAvoid - m_AvoidTotal);
  }
}

// ---- requests ------------------------------------------------------------------------------------

void PathFollower::PrepareRequest(i32 column, i32 row, bool counts) {
  if (counts) {
    // At most one ageing happens per request: the regular one, or an early one after five
    // failures, which frees marked cells that may be closing off every route.
    if (++m_RequestCount >= kAgeEveryRequests) {
      AgeAvoidList();
      m_RequestCount = 0;
    } else if (m_FailedRequests > 4) {
      AgeAvoidList();
      m_FailedRequests = 0;
    }
  }
  // This has to follow the ageing, which sets m_AvoidTotal back to the lasting marks and would
  // discard the hazard cells.
  CollectMovingHazards(column, row);
}

void PathFollower::FinishRequest(bool found) {
  // Without a path m_Path[0] is stale, so the flag is left as it was.
  if (found) m_Airborne = (m_Path[0].flags & kPathOnGround) ? 1 : 0;
  m_CurNode = 0;
  m_FramesOnNode = 0;
  m_WallJumps = 0;
  m_AvoidTotal = m_AvoidCount;
}

void PathFollower::RequestPath(i32 startColumn, i32 startRow, u32 maxNodes, i32 goalColumn, i32 goalRow, u32 w0,
                               u32 w1, u32 w2, u32 w3, u32 w4, u32 w5, u32 w6, u32 w7, u32 w8, u32 w9, u32 w10) {
  PrepareRequest(startColumn, startRow, true);
  MapNode* map = GetMap();
  // The search writes straight into m_Path, so the caller's limit is cut to its capacity.
  if (maxNodes > kMaxNodes) maxNodes = kMaxNodes;
  m_NodeCount = map ? map->FindPath(startColumn, startRow, maxNodes, m_Path, m_AvoidTotal, m_Avoid, goalColumn, goalRow,
                                    u8(w0), u8(w1), w2, u8(w3), u8(w4), u8(w5), u8(w6), u8(w7), u8(w8), u8(w9), u8(w10))
                    : 0;
  if (m_NodeCount == 0) ++m_FailedRequests;
  FinishRequest(m_NodeCount != 0);
}

void PathFollower::RequestSearch(i32 startColumn, i32 startRow, u32 maxNodes, u32 word1, u8 flag, u32 word2) {
  PrepareRequest(startColumn, startRow, true);
  MapNode* map = GetMap();
  if (maxNodes > kMaxNodes) maxNodes = kMaxNodes;
  m_SearchResult = 0;
  m_NodeCount = map ? map->FindPaintSpot(startColumn, startRow, maxNodes, m_Path, m_AvoidTotal, m_Avoid, i32(word1),
                                         &m_SearchResult, flag, u8(word2))
                    : 0;
  // Failure is judged by the search result and not by the node count, so a search that gives a
  // result without any nodes does not bring the early ageing closer.
  if (m_SearchResult == 0) ++m_FailedRequests;
  // FinishRequest leaves this flag alone when there is no path, so it is cleared here.
  if (m_NodeCount == 0) m_Airborne = 0;
  FinishRequest(m_NodeCount != 0);
}

bool PathFollower::RequestPathTo(i32 startColumn, i32 startRow, u32 maxNodes, u32 direction, u32 goalKind, u32 w0,
                                 u32 w1, u32 w2, u32 w3, u32 w4, u32 w5, u32 w6, u32 w7, u32 w8) {
  // These requests neither age the avoid list nor count as failures; the caller learns the outcome
  // from the return value.
  PrepareRequest(startColumn, startRow, false);
  MapNode* map = GetMap();
  if (maxNodes > kMaxNodes) maxNodes = kMaxNodes;
  m_NodeCount = map ? map->FindWalkPath(startColumn, startRow, maxNodes, m_Path, m_AvoidTotal, m_Avoid, direction,
                                        goalKind, u8(w0), u8(w1), w2, u8(w3), u8(w4), u8(w5), u8(w6), u8(w7), u8(w8))
                    : 0;
  FinishRequest(m_NodeCount != 0);
  return m_NodeCount != 0;
}

// ---- following -----------------------------------------------------------------------------------

bool PathFollower::IsPassableLeft(MapNode* map, i32 column, i32 row) {
  // Blocks 22 and 71 stop movement both ways, 49 and 50 only to the left; the twin below has 51
  // and 52 for the right.
  const u8 block = map->GetBlock(column, row);
  return !(block == 22 || block == 49 || block == 50 || block == 71);
}

bool PathFollower::IsPassableRight(MapNode* map, i32 column, i32 row) {
  const u8 block = map->GetBlock(column, row);
  return !(block == 22 || block == 51 || block == 52 || block == 71);
}

void PathFollower::FollowStep(const PathMoverStatus& s) {
  if (m_NodeCount == 0 || !s.map) return;
  if (m_NodeCount > kMaxNodes || m_CurNode >= m_NodeCount) {
    // A path its owner left inconsistent is dropped rather than read past its end.
    Reset();
    return;
  }
  MapNode* map = s.map;
  const f32 x = s.x, y = s.y;
  // Near a cell edge the mover counts as being in both columns: x 5.05 gives colL 4 and colR 5,
  // while x 5.5 gives 5 for both.
  const i32 colL = i32(x - 0.1f), colR = i32(x + 0.1f);
  const f32 rowY = s.mounted ? y + 0.5f : y - 0.3f;
  const i32 row = i32(rowY);
  i32 lo = 0, hi = 0;
  bool toStuckCheck = false;

  // Each pass either breaks out or moves on by one node, so the loop ends at the last node at the
  // latest.
  for (;;) {
    ++m_FramesOnNode;
    m_Steer = 0;
    if (m_WallJumps != 0 && !s.wallLeft && !s.wallRight) m_WallJumps = 0;
    const bool climb = (m_Path[m_CurNode].flags & kClimbBits) != 0;

    // Reach scan: the furthest node the mover stands on becomes the origin.
    if (!m_Airborne) {
      // With nodes in columns 4, 5 and 6 of one row and x at 5.05, the first two match and the
      // third becomes current. The last node is never passed here; it ends through the empty
      // steering test below.
      for (u32 i = m_CurNode; i + 1 < m_NodeCount; ++i) {
        const PathNode& n = m_Path[i];
        if (i32(n.row) != row || (i32(n.column) != colL && i32(n.column) != colR)) continue;
        // Rows grow downwards. While climbing, a cell with open space above it counts only once
        // the mover is in its upper half: in row 7, y 7.4 passes and y 7.9 does not.
        if (climb && map->IsPassable(n.column, i32(n.row) - 1, false) && y - f32(row) >= 0.5f) continue;
        const u32 f = m_Path[m_CurNode].flags;
        if ((f & kPathOnGround) && !s.onGround && !(f & kPathLavaHop))
          m_Airborne = 1;
        else
          m_Airborne = ((f & kPathOnJet) && !s.riding) ? 1 : 0;
        m_CurNode = i + 1;
        m_FramesOnNode = 0;
      }
    }
    if (m_Airborne && s.onGround) m_Airborne = 0;

    const PathNode& cur = m_Path[m_CurNode];
    // Floater nodes have their own stages, but the stuck check still applies to them.
    if (cur.flags & kPathOnFloater) {
      RideFloater(s);
      toStuckCheck = true;
      break;
    }
    if (m_Airborne) {
      toStuckCheck = true;
      break;
    }

    const bool hasNext = m_CurNode + 1 < m_NodeCount;
    // Columns lo to hi need no steering. With the node in column 6 and the next in 5 the range is
    // 5 to 6, so a mover already crossing over is not pulled back.
    lo = hi = cur.column;
    bool rise = false;
    if (hasNext && !s.riding && !(cur.flags & kNotPlainWalk)) {
      const PathNode& next = m_Path[m_CurNode + 1];
      if (next.column < cur.column) lo = i32(cur.column) - 1;
      if (next.column > cur.column) hi = i32(cur.column) + 1;
      rise = next.row < cur.row && map->IsPassable(i32(x), next.row, false);
    }
    bool fallOn = false;
    // In the air and not yet below the node, a lower node among the next two means the fall is
    // wanted, so no jump is asked for.
    if (!s.onGround && !(i32(cur.row) < row)) {
      for (u32 k = 1; k <= 2 && m_CurNode + k < m_NodeCount; ++k)
        if (m_Path[m_CurNode + k].row > cur.row) fallOn = true;
    }

    if (climb) {
      m_Steer |= kSteerJump;
    } else if ((!rise && row <= i32(cur.row)) || fallOn) {
      if (row < i32(cur.row)) m_Steer |= kSteerDrop;
    } else {
      m_Steer |= kSteerJump;
    }

    const u32 f = cur.flags;
    // More than 1.6 rows below a rising node the mover stays off the wall: for row 5 and rowY 6.8
    // the gap is 1.8, so neither press nor grab is made yet.
    const bool keepOffWall = !climb && rise && rowY - f32(cur.row) > 1.6f;
    if (f & kPathWallLeft) {
      if (!keepOffWall) {
        m_Steer |= kSteerLeft;
        HoldGrab(4);
      }
    } else if (f & kPathWallRight) {
      if (!keepOffWall) {
        m_Steer |= kSteerRight;
        HoldGrab(8);
      }
    } else if (f & kPathTeleportRight) {
      m_Steer |= kSteerRight;
    } else if (f & kPathTeleportLeft) {
      m_Steer |= kSteerLeft;
    } else if (hi < colR) {
      m_Steer |= kSteerLeft;
    } else if (colL < lo) {
      m_Steer |= kSteerRight;
    }

    if (m_Steer != 0) break;
    if (m_CurNode + 1 >= m_NodeCount) {
      // The hook runs while the path is still intact. A path requested inside it would be wiped by
      // the Reset that follows.
      OnPathFinished();
      Reset();
      break;
    }
    m_Airborne = (cur.flags & kPathOnGround) ? 1 : 0;
    m_FramesOnNode = 0;
    ++m_CurNode;
  }

  if (!toStuckCheck) {
    const bool hasNext = m_CurNode + 1 < m_NodeCount;
    // A bare jump or drop gains a direction here, so the mover leans towards the next column
    // unless a block bars that side.
    if (!(m_Steer & (kSteerLeft | kSteerRight)) && hasNext && !s.riding && !(m_Path[m_CurNode].flags & kNotPlainWalk)) {
      const PathNode& cur = m_Path[m_CurNode];
      const PathNode& next = m_Path[m_CurNode + 1];
      if (next.column < cur.column && x > f32(next.column) - 0.5f && IsPassableLeft(map, colL - 1, row))
        m_Steer |= kSteerLeft;
      else if (next.column > cur.column && x < f32(next.column) + 0.5f && IsPassableRight(map, colR + 1, row))
        m_Steer |= kSteerRight;
    }
    if (!(m_Steer & (kSteerLeft | kSteerRight))) {
      // Otherwise it is nudged towards the middle of its cell: x 5.2 presses right, x 5.8 left,
      // and 5.3 to 5.7 is left alone.
      const f32 frac = x - std::floor(x);
      if (frac < 0.3f)
        m_Steer |= kSteerRight;
      else if (frac > 0.7f)
        m_Steer |= kSteerLeft;
    }

    // A wall-jump is worth trying only towards a next node that is not lower.
    auto nextNotBelow = [&] { return m_CurNode + 1 < m_NodeCount && i32(m_Path[m_CurNode + 1].row) <= row; };
    // Jump and drop are never set together. A drop without a direction needs no press and falls to
    // the default.
    switch (m_Steer) {
      case kSteerJump:
        if (!m_Airborne) RequestJump(colL, row, 1);
        break;
      case kSteerLeft:
        PressLeft();
        if (s.wallLeft && s.onGround) {
          // Counts steps spent pushing against the wall, even those without a jump request, and
          // starts over once neither wall is touched. At the limit the path is dropped without
          // marking the cell.
          if (m_WallJumps < kMaxWallJumps) {
            if (nextNotBelow() && !m_Airborne) RequestJump(lo, row, 4);
            ++m_WallJumps;
          } else {
            Reset();
          }
        }
        break;
      case kSteerLeft | kSteerJump:
        PressLeft();
        if (!m_Airborne) RequestJump(lo, row, 5);
        break;
      case kSteerLeft | kSteerDrop:
        PressLeft();
        break;
      case kSteerRight:
        PressRight();
        if (s.wallRight && s.onGround) {
          if (m_WallJumps < kMaxWallJumps) {
            if (nextNotBelow() && !m_Airborne) RequestJump(hi, row, 8);
            ++m_WallJumps;
          } else {
            Reset();
          }
        }
        break;
      case kSteerRight | kSteerJump:
        PressRight();
        if (!m_Airborne) RequestJump(hi, row, 9);
        break;
      case kSteerRight | kSteerDrop:
        PressRight();
        break;
      default:
        break;
    }
  }

  // The node count is tested first because the steps above may have reset the path. Marking before
  // the Reset matters, since the current node is lost afterwards.
  if (m_NodeCount != 0 && m_FramesOnNode > s.stuckLimit) {
    const PathNode& cur = m_Path[m_CurNode];
    AddAvoidCell(cur.column, cur.row, map);
    Reset();
  }
}

// ---- side floaters -------------------------------------------------------------------------------

void PathFollower::FindNearestFloater(f32 x) {
  m_Floater = nullptr;
  GameNode* game = GetGame();
  if (!game) return;
  const PathNode& cur = m_Path[m_CurNode];
  // The node is the cell the mover will stand in, so the floater is expected one row below it.
  const i32 floaterRow = i32(cur.row) + 1;
  const bool hasPrev = m_CurNode > 0;
  const bool goingLeft = hasPrev && cur.column < m_Path[m_CurNode - 1].column;
  const bool goingRight = hasPrev && cur.column > m_Path[m_CurNode - 1].column;
  f32 best = 10000.0f;
  u32 cursor = 0;
  GameObjNode* object = nullptr;
  while (game->NextObject(&cursor, &object, kSideFloaterNodeType) == 0) {
    if (!IsRideableFloater(object) || !FloaterIsAtRow(object, floaterRow)) continue;
    const f32 off = FloaterOffsetX(object, x);
    if (off == 0.0f) continue;
    f32 d;
    // A positive offset means the floater is to the mover's left, so only floaters lying in the
    // direction of travel are considered.
    if (goingLeft) {
      if (!(off > 0)) continue;
      d = off;
    } else if (goingRight) {
      if (!(off < 0)) continue;
      d = -off;
    } else {
      d = std::fabs(off);
    }
    if (d < best) {
      best = d;
      m_Floater = object;
      m_FloaterId = object->NetId();
    }
  }
}

void PathFollower::RideFloater(const PathMoverStatus& s) {
  // A floater that left the level is looked for again.
  GameNode* game = GetGame();
  // The old pointer is only compared, not followed, until the lookup by id returns the same
  // object.
  if (m_Floater && (!game || game->FindObjectById(m_FloaterId) != m_Floater)) m_Floater = nullptr;
  if (!m_Floater) {
    FindNearestFloater(s.x);
    // A new floater starts again at the approach. With none found nothing is pressed, and the
    // stuck check in FollowStep ends the wait.
    m_FloaterState = m_Floater ? kFloaterApproach : kFloaterNone;
  }
  GameObjNode* floater = m_Floater;
  const PathNode& cur = m_Path[m_CurNode];
  switch (m_FloaterState) {
    case kFloaterApproach: {
      if (m_CurNode > 0 && m_Path[m_CurNode - 1].column != cur.column) {
        const PathNode& prev = m_Path[m_CurNode - 1];
        // Walks to the middle of the previous node's column and waits there: from column 8 to 9 it
        // presses right until x reaches 8.5.
        const f32 stop = f32(prev.column) + 0.5f;
        const bool goingLeft = cur.column < prev.column;
        if (goingLeft && s.x > stop) {
          PressLeft();
        } else if (!goingLeft && s.x < stop) {
          PressRight();
        } else {
          m_FloaterState = kFloaterBoard;
          // Clearing the count at each change of stage gives every stage the full stuck limit.
          m_FramesOnNode = 0;
        }
      } else if (s.onGround) {
        m_FloaterState = kFloaterBoard;
        m_FramesOnNode = 0;
      } else {
        bool onJet = false, onLava = false;
        if (!s.map->ProbeCell(i32(s.x), i32(s.y) + 1, &onJet, &onLava, false, false)) {
          m_FloaterState = kFloaterRide;
          m_FramesOnNode = 0;
        }
      }
      break;
    }
    case kFloaterBoard: {
      if (!floater) break;
      const f32 off = FloaterOffsetX(floater, s.x);
      const u32 push = FloaterPushDirection(floater);
      if (off >= 0) {
        // A floater pushing towards the mover is boarded from up to 4 cells away, any other from
        // 2. At offset 3 the mover sets off for push 8 and otherwise waits.
        const f32 reach = push == 8 ? 4.0f : 2.0f;
        if (off < reach) {
          PressLeft();
          m_FloaterState = kFloaterRide;
          m_FramesOnNode = 0;
        }
      } else {
        const f32 reach = push == 4 ? 4.0f : 2.0f;
        if (off > -reach) {
          PressRight();
          m_FloaterState = kFloaterRide;
          m_FramesOnNode = 0;
        }
      }
      break;
    }
    case kFloaterRide: {
      if (!floater) break;
      const f32 off = FloaterOffsetX(floater, s.x);
      const f32 top = FloaterTopOffset(floater, s.y);
      // Boarding is complete only when the mover is on the ground, within 0.2 of the floater
      // sideways and within 0.1 of its top.
      if (s.onGround && off > -0.2f && off < 0.2f && top > -0.1f && top < 0.1f) {
        m_FloaterState = kFloaterGetOff;
        m_FramesOnNode = 0;
        break;
      }
      u32 kind = 1;
      if (off > 0.2f) {
        PressLeft();
        kind = 5;
      } else if (off < -0.2f) {
        PressRight();
        kind = 9;
      }
      if (top > 0) RequestJump(i32(s.x), i32(s.y), kind);
      break;
    }
    case kFloaterGetOff:
      // Nothing is pressed in this stage. If more nodes follow, the reach scan in FollowStep moves
      // on once the mover is in this node's cell.
      if (m_CurNode + 1 == m_NodeCount && i32(s.x) == i32(cur.column)) {
        OnPathFinished();
        Reset();
      }
      break;
    default:
      break;
  }
}
