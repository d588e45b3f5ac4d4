// Paths through the block grid for computer players and creatures: a breadth-first goal search and
// walk search that model a platformer's movement cell by cell (walking, jumps of limited rise and
// reach, falling, clinging to climbable walls, jet launchers, lava hops, extra jumps, floaters and
// teleporters), a depth-first search for a spot beside a paintable block, and a flood for flyers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Core/Log.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

constexpr u32 kUnvisited = 0xFFFFFFFFu;

bool IsTeleporterBlock(u32 id) { return id >= 63 && id <= 70; }

// A teleporter's exit cell (the neighbour on its open side) and the move that leaves through it.
void TeleportExitOf(u32 id, i32 column, i32 row, i32* exitColumn, i32* exitRow, u32* move) {
  *exitColumn = column;
  *exitRow = row;
  if (id <= 64) {
    --*exitRow;
    *move = kMoveUp;
  } else if (id <= 66) {
    ++*exitRow;
    *move = kMoveDown;
  } else if (id <= 68) {
    --*exitColumn;
    *move = kMoveLeft;
  } else {
    ++*exitColumn;
    *move = kMoveRight;
  }
}

// The cost of a search state, 2.0 x depth + 1.6 x jump + 1.4 x airSide + (lavaHop, or 4.0 without a
// hop), counted in tenths so that equal costs compare equal.
u32 StateCost(u32 depth, u32 jump, u32 airSide, u32 lavaHop) {
  return 20 * depth + 16 * jump + 14 * airSide + (lavaHop ? 10 * lavaHop : 40);
}

}  // namespace

// One search in progress: its run parameters and the map's records and pool.
struct MapPathSearch {
  enum Kind { kGoal, kWalk, kPaint };

  MapNode& map;
  Kind kind;
  i32 width = 0, height = 0;
  u32 maxDepth = 0, minDepth = 0, capacity = 0;
  i32 goalColumn = -1, goalRow = -1;
  u32 facing = 0;
  u8 pickupFlags = 0, goalBlockFlags = 0;
  bool big = false;
  u32 wall = 0;  // the mover's wall preference: every node of a search keeps the first one's
  PathNode* out = nullptr;
  u32 count = 0, current = 0, poolSize = 0;
  i32 found = -1;
  i32 startCell = -1;
  u32 best = kUnvisited, length = 0, resultFlags = 0;
  // Paint search.
  i32 team = -1;
  u32 endSides = 0;

  // The map's records and pool, read through these for the length of the search.
  PathCellRecord* cells = nullptr;
  PathSearchNode* nodes = nullptr;
  u32* pruned = nullptr;

  // What the search asks of a cell (MapNode::PathCellInfo's bits), for the search's own mover.
  static constexpr u16 kInfoOpen = 0x02;         // open for the path but to a move down
  static constexpr u16 kInfoNoEntryDown = 0x04;  // 20 or 23: closed to a move down
  static constexpr u16 kInfoGround = 0x08;       // ProbeCell of the cell below
  static constexpr u16 kInfoJet = 0x10;
  static constexpr u16 kInfoLava = 0x20;
  static constexpr u16 kInfoTeleporter = 0x40;
  static constexpr u16 kInfoWallLeft = 0x100;   // the left neighbour is a wall climbed from the right (57, 58)
  static constexpr u16 kInfoWallRight = 0x200;  // the right neighbour one climbed from the left (59, 60)
  static constexpr u32 kInfoGoalBlockShift = 10;  // 3 bits: crown, team 0's, team 1's stable below
  static constexpr u32 kInfoPickupShift = 13;     // 3 bits: pickup 138, 139, 140 in the cell
  const u16* info = nullptr;
  bool floaterMarks = false;  // whether any avoid entry marks a floater
  // Beside each cell's record, for the acceptance test: the cost of its recorded visit (kUnvisited
  // while none; 0 for a closed cell, which no cost is below) and the depth up to which it is closed
  // (4 for a cell closed to the first moves, else 0: no node has depth 0).
  u32 recordCost[MapNode::kMaxCells];
  u8 closedUpTo[MapNode::kMaxCells];

  // Every teleporter's exit, in cell order, gathered when a branch first takes one.
  struct TeleportExit {
    i32 teleporter;
    i32 column, row;
    u32 move;
  };
  TeleportExit exits[MapNode::kMaxCells];
  i32 exitCount = -1;  // not gathered yet

  MapPathSearch(MapNode& m, Kind k) : map(m), kind(k), width(i32(m.GetWidth())), height(i32(m.GetHeight())) {}

  // The grid's block ids, row by row.
  const u8* grid = nullptr;

  u16 Info(i32 column, i32 row) const { return info[Index(column, row)]; }
  // What the cell tests ask of a block id, gathered from the block table once: of the cell itself
  // (its Info bits for a move down and a teleporter, and whether it is open for the path with beams
  // closed), of the cell below it for a small and for a big mover (ground, jet and lava as
  // MapNode::ProbeCell tells them, and whether it holds upward spikes), and of the cell above it
  // (the table's open flag).
  static constexpr u8 kIdPathOpen = 0x80;  // in Here
  static constexpr u8 kIdUpSpikes = 0x80;  // in Below
  struct IdTables {
    u8 here[256], belowSmall[256], belowBig[256], open[256];
  };
  static const IdTables& Tables() {
    static const IdTables tables = [] {
      IdTables t{};
      for (u32 id = 0; id < 256; ++id) {
        const BlockInfo& b = BlockInfoOrEmpty(id);
        const bool jet = id == 14 || id == 15, lava = id == 22, spikes = id == 47 || id == 48;
        u8 here = 0;
        if (id == 20 || id == 23) here |= kInfoNoEntryDown;
        if (IsTeleporterBlock(id)) here |= kInfoTeleporter;
        if (b.open && !IsLaserBeamBlock(id)) here |= kIdPathOpen;
        t.here[id] = here;
        u8 small = spikes ? kIdUpSpikes : 0, big = 0;
        if (b.ground) {
          small |= u8((jet ? kInfoJet : 0) | (lava ? kInfoLava : 0) | (spikes ? 0 : kInfoGround));
          big |= u8((jet ? kInfoJet : 0) | (lava ? kInfoLava : 0) | kInfoGround);
        }
        if (IsWaterBlock(id)) big = kInfoGround;
        t.belowSmall[id] = small;
        t.belowBig[id] = big;
        t.open[id] = b.open ? 1 : 0;
      }
      return t;
    }();
    return tables;
  }

  // MapNode::IsOpenForPath (a move other than down, beams closed) and MapNode::ProbeCell of the cell
  // below, for a cell inside the grid, read straight from the grid; then what WallClimbFlags reads
  // beside it, what the end test reads below it (for a node on ground) and in it.
  u16 WorkOutInfo(i32 column, i32 row, bool bigMover) const {
    const IdTables& t = Tables();
    const u32 at = Index(column, row);
    const u8 id = grid[at];
    const u8 here = t.here[id];
    u16 v = here & (kInfoNoEntryDown | kInfoTeleporter);
    // Both tests need a column inside the border and a cell below inside the grid.
    if (u32(column - 1) < u32(width - 2) && row + 1 < height) {
      const u8 belowId = grid[at + u32(width)];
      const u8 below = bigMover ? t.belowBig[belowId] : t.belowSmall[belowId];
      v |= below & (kInfoGround | kInfoJet | kInfoLava);
      if (row >= 1 && (here & kIdPathOpen) &&
          (bigMover ? t.open[grid[at - u32(width)]] != 0 : !(t.belowSmall[belowId] & kIdUpSpikes)))
        v |= kInfoOpen;
    }
    const u8 left = map.GetBlock(column - 1, row), right = map.GetBlock(column + 1, row);
    if (left == 57 || left == 58) v |= kInfoWallLeft;
    if (right == 59 || right == 60) v |= kInfoWallRight;
    const u8 below = map.GetBlock(column, row + 1);
    const u32 goalBlocks = (IsCrownBlockId(below) ? 1u : 0u) | (below == 194 ? 2u : 0u) | (below == 195 ? 4u : 0u);
    const u32 pickups = (id == 138 ? 1u : 0u) | (id == 139 ? 2u : 0u) | (id == 140 ? 4u : 0u);
    return u16(v | goalBlocks << kInfoGoalBlockShift | pickups << kInfoPickupShift);
  }
  // MapNode::WallClimbFlags from a cell's bits.
  static u32 WallCling(u16 v, u32 preference) {
    const u32 leftFlag = (v & kInfoWallLeft) ? kPathWallLeft : 0, rightFlag = (v & kInfoWallRight) ? kPathWallRight : 0;
    if (preference == 0 || (preference & 8) != 0) return leftFlag ? leftFlag : rightFlag;
    return rightFlag ? rightFlag : leftFlag;
  }
  // The map's bits for the search's mover, worked out again only where the grid has changed since:
  // a cell's bits read the cell, its neighbours beside it and the cells above and below it.
  void UseCellInfo() {
    MapNode::PathCellInfo& c = map.m_PathCellInfo;
    const u32 total = u32(width * height);
    const u32 which = big ? 1 : 0;
    const auto changedCells = [&] {
      u32 changed = 0;
      for (u32 at = 0; at < total; ++at) changed += c.grid[at] != grid[at] ? 1 : 0;
      return changed;
    };
    if (c.width != u32(width) || c.height != u32(height) ||
        (std::memcmp(c.grid, grid, total) != 0 && changedCells() > total / 16)) {
      // Another grid (a level built or loaded): all of it is worked out again when a search needs it.
      c.width = u32(width), c.height = u32(height);
      std::memcpy(c.grid, grid, total);
      c.valid = 0;
    } else if (std::memcmp(c.grid, grid, total) != 0) {
      for (i32 at = 0; at < i32(total); ++at) {
        if (c.grid[at] == grid[at]) continue;
        c.grid[at] = grid[at];
        const i32 column = at % width, row = at / width;
        const auto redo = [&](i32 cc, i32 rr) {
          if (!Inside(cc, rr)) return;
          for (u32 size = 0; size < 2; ++size)
            if (c.valid & (1u << size)) c.bits[size][Index(cc, rr)] = WorkOutInfo(cc, rr, size != 0);
        };
        redo(column, row);
        redo(column - 1, row);
        redo(column + 1, row);
        redo(column, row - 1);
        redo(column, row + 1);
      }
    }
    if (!(c.valid & (1u << which))) {
      for (i32 row = 0; row < height; ++row)
        for (i32 column = 0; column < width; ++column) c.bits[which][Index(column, row)] = WorkOutInfo(column, row, big);
      c.valid |= u8(1u << which);
    }
    info = c.bits[which];
  }
  // IsOpenForPath for the search's own mover.
  bool Open(i32 column, i32 row, u32 move) const {
    const u16 v = Info(column, row);
    return (v & kInfoOpen) && !(move == kMoveDown && (v & kInfoNoEntryDown));
  }

  bool Inside(i32 column, i32 row) const { return column >= 0 && row >= 0 && column < width && row < height; }
  u32 Index(i32 column, i32 row) const { return u32(row * width + column); }
  PathCellRecord& Record(i32 column, i32 row) { return cells[Index(column, row)]; }

  // False when the level build made no records for this grid (none built yet, the grid resized
  // since, or no memory): the search then finds nothing.
  bool Reset(u32 avoidCount, const PathAvoidCell* avoid) {
    count = current = 0;
    found = -1;
    best = kUnvisited;
    length = 0;
    const u32 total = u32(width * height);
    if (!map.m_PathCells || total == 0 || total > map.m_PathCellCount || total > MapNode::kMaxCells) return false;
    cells = map.m_PathCells;
    nodes = map.m_PathNodes;
    grid = &map.m_Record.m_MapData[kMapHeaderSize];
    pruned = map.m_PathCellPruned;
    poolSize = total * MapNode::kPathNodesPerCell;
    for (u32 i = 0; i < total; ++i) {
      cells[i].depth = kUnvisited;
      cells[i].mark = 0;
    }
    std::memset(recordCost, 0xFF, total * sizeof recordCost[0]);
    std::memset(closedUpTo, 0, total * sizeof closedUpTo[0]);
    std::memset(pruned, 0, total * sizeof pruned[0]);
    nearMarks = false;
    floaterMarks = false;
    for (u32 i = 0; avoid && i < avoidCount; ++i)
      if (Inside(avoid[i].column, avoid[i].row)) {
        Record(avoid[i].column, avoid[i].row).mark = avoid[i].mark;
        floaterMarks |= avoid[i].mark == kPathMarkFloater;
      }
    // A later entry for a cell replaces an earlier one: what counts is the mark the record kept.
    for (u32 i = 0; avoid && i < avoidCount; ++i) {
      if (!Inside(avoid[i].column, avoid[i].row)) continue;
      const u32 cell = Index(avoid[i].column, avoid[i].row);
      const u32 mark = cells[cell].mark;
      recordCost[cell] = mark == kPathMarkClosed ? 0 : kUnvisited;
      closedUpTo[cell] = mark == kPathMarkClosedNear ? 4 : 0;
      nearMarks |= mark == kPathMarkClosedNear;
    }
    UseCellInfo();
    return true;
  }
  void Visit(u32 cell, u32 depth, u8 jump, u8 airSide, u8 lavaHop, u32 move, i32 parent, u32 cost) {
    PathCellRecord& r = cells[cell];
    r.depth = depth, r.jump = jump, r.airSide = airSide, r.lavaHop = lavaHop, r.move = move, r.parent = parent;
    recordCost[cell] = cost;
  }

  // ---- the breadth-first searches ----

  // A new state for a cell is taken when the cell is open to it and it costs strictly less than the
  // recorded visit (any state does for an unvisited cell).
  [[gnu::always_inline]] bool IsNodeBetter(u32 cell, u32 depth, u32 cost) const {
    return (!nearMarks || depth > closedUpTo[cell]) && cost < recordCost[cell];
  }
  bool nearMarks = false;  // whether any cell is closed to the first moves

  // Writes a node into the next pool slot: three words, each built whole.
  [[gnu::always_inline]] void Append(u32 cell, i32 column, i32 row, u32 cost, u32 depth, i32 parent, u64 state) {
    PathSearchNode& node = nodes[count++];
    const u64 place = u64(cell) | u64(u32(column)) << 16 | u64(u32(row)) << 24 | u64(cost) << 32;
    const u32 lineage = u32(depth & 0xFFFF) | u32(parent) << 16;
    std::memcpy(&node.cell, &place, 8);
    std::memcpy(&node.depth, &lineage, 4);
    std::memcpy(&node.teleport, &state, 8);
  }
  // The last word of a node: its branch's teleporter and the mover's state.
  static u64 NodeState(i32 teleport, u32 move, u8 jump, u8 airSide, u8 jet, u8 lavaHop, u8 extraJumps) {
    return u64(u16(teleport)) | u64(move & 0xFF) << 16 | u64(jump) << 24 | u64(airSide) << 32 | u64(jet) << 40 |
           u64(lavaHop) << 48 | u64(extraJumps) << 56;
  }

  // Appends a node if it is taken.
  void Push(i32 column, i32 row, u32 move, u32 depth, i32 teleport, i32 parent, u8 jump, u8 airSide, u8 jet,
            u8 lavaHop, u8 extraJumps) {
    if (found >= 0) return;
    if (count >= poolSize) {
      LogError("Ran out of path search blocks!\n");
      return;
    }
    if (!Inside(column, row)) return;
    const u32 cell = Index(column, row);
    const u32 cost = StateCost(depth, jump, airSide, lavaHop);
    if (!IsNodeBetter(cell, depth, cost)) return;
    Append(cell, column, row, cost, depth, parent, NodeState(teleport, move, jump, airSide, jet, lavaHop, extraJumps));
  }

  // A better visit of a cell supersedes what its earlier visit queued next door: the nodes still
  // waiting at the four neighbours die, that is every node there after the one being expanded (the
  // expansion counter already points past it, so it is not the bound: the node right after the
  // expanded one is waiting too). Waiting nodes have not been expanded, so they have no descendants
  // yet. Nodes are expanded in pool order, so a cell's mark of the pool's count at the prune tells
  // its node at index j, when j comes to be expanded, that it was waiting then: j < the mark.
  void PruneAround(i32 column, i32 row) {
    if (column > 0) pruned[Index(column - 1, row)] = count;
    if (column + 1 < width) pruned[Index(column + 1, row)] = count;
    if (row > 0) pruned[Index(column, row - 1)] = count;
    if (row + 1 < height) pruned[Index(column, row + 1)] = count;
  }

  // The first nodes: depth 1, no parent, free to take a teleporter, the mover's state.
  struct FirstState {
    u8 jump = 0, airSide = 0, jet = 0, lavaHop = 0, extraJumps = 0;
  };
  void PushFirst(i32 column, i32 row, u32 move, const FirstState& n) {
    switch (move) {
      case kMoveLeft: --column; break;
      case kMoveRight: ++column; break;
      case kMoveDown: ++row; break;
      case kMoveUp: --row; break;
      default: return;
    }
    Push(column, row, move, 1, -2, -1, n.jump, n.airSide, n.jet, n.lavaHop, n.extraJumps);
  }

  // What a node's expansion works out about its cell (steps 4 to 6).
  struct Moves {
    bool risingOnJet = false, onGround = false, onFloater = false, onLava = false, inLavaHop = false;
    u32 wallFlag = 0;
    bool up = false, side = false;
    u8 jump = 0, airSide = 0, jet = 0, lavaHop = 0, extraJumps = 0;
    u32 flags = 0;
  };

  // `v` is the cell's Info.
  [[gnu::always_inline]] Moves Assess(i32 column, i32 row, u16 v, u32 move, u32 wall, u8 jump, u8 airSide, u8 jet,
                                      u8 lavaHop, u8 extraJumps, bool floaters, bool extraJumpsAllowed,
                                      bool sideOnLava, bool bigMover) {
    Moves m;
    m.jump = jump, m.airSide = airSide, m.jet = jet, m.lavaHop = lavaHop, m.extraJumps = extraJumps;
    // Ground state.
    if (m.jet >= 14) {
      m.jet = 0;
      m.jump = 1;
    } else if (m.jet >= 1) {
      m.risingOnJet = true;
      m.jump = 0;
      m.airSide = 0;
    } else {
      const bool jetBelow = (v & kInfoJet) != 0, lavaBelow = (v & kInfoLava) != 0;
      const bool ground = (v & kInfoGround) != 0;
      if (jetBelow) {
        // Standing on a jet launcher: the jet carries the node up from here.
        m.jet = 1;
        m.risingOnJet = true;
        m.jump = 0;
        m.airSide = 0;
      } else if (ground) {
        m.onGround = true;
        m.onLava = lavaBelow;
        m.jump = 0;
        m.airSide = 0;
        m.lavaHop = lavaBelow ? 1 : 0;
      } else if (floaters && floaterMarks && Inside(column, row + 1) && Record(column, row + 1).mark == kPathMarkFloater) {
        m.onFloater = true;
        m.jump = 0;
        m.airSide = 0;
      } else if (move != kMoveDown && (wall != 0 || m.jump + m.airSide > 2)) {
        const u32 cling = WallCling(v, wall);
        if (cling) {
          m.jump = 0;
          m.airSide = 0;
          m.wallFlag = cling;
        }
      }
    }
    m.inLavaHop = m.lavaHop >= 1;
    m.flags = (m.risingOnJet ? kPathOnJet : (m.onGround ? kPathOnGround : 0)) | (m.inLavaHop ? kPathLavaHop : 0) |
              (m.onFloater ? kPathOnFloater : 0) | m.wallFlag;

    // Which moves are allowed.
    if (m.lavaHop >= 1) {
      const u8 before = m.lavaHop;
      if (before < 6) {
        m.up = true;
        if (!m.onLava) ++m.lavaHop;
      } else {
        m.lavaHop = 0;  // the hop ends at 6
      }
      m.jump = 1;
      const bool passedFive = before >= 6 || m.lavaHop > 5;
      m.side = (passedFive && m.airSide == 0) || (sideOnLava && m.onLava);
    } else if (m.risingOnJet) {
      m.up = m.side = true;
      m.jump = 0;
      m.airSide = 0;
    } else if (bigMover) {
      m.up = m.jump == 0;
      m.side = m.airSide == 0;
    } else {
      if (extraJumpsAllowed && m.jump == 1 && m.extraJumps > 0) {
        --m.extraJumps;
        m.jump = 0;
        m.airSide = 0;
        m.up = true;
      } else {
        m.up = ((m.jump == 0 || m.jump == 2) && m.airSide < 3) || (m.jump == 1 && m.airSide < 4);
      }
      m.side = (m.airSide <= 2 && m.jump < 4) || (m.airSide == 3 && (m.jump == 1 || m.jump == 2)) ||
               (m.airSide == 4 && m.jump == 1);
    }
    return m;
  }

  // The children of a node in the order its last move asks for.
  template <typename PushFn>
  [[gnu::always_inline]] void Children(u32 move, const Moves& m, PushFn&& push) {
    ChildrenIn(kind != kWalk, facing == 8, move, m, push);
  }
  template <typename PushFn>
  [[gnu::always_inline]] void ChildrenIn(bool goalOrder, bool facingRight, u32 move, const Moves& m, PushFn&& push) {
    if (!m.up && !m.side) {
      push(kMoveDown);
      return;
    }
    switch (move) {
      case kMoveLeft:
      case kMoveRight:
        if (goalOrder && m.jump < m.airSide) {
          if (m.up) push(kMoveUp);
          if (m.side) push(move);
        } else {
          if (m.side) push(move);
          if (m.up) push(kMoveUp);
        }
        if (!m.onGround) push(kMoveDown);
        break;
      case kMoveDown:
        push(kMoveDown);
        if (m.side) {
          if (goalOrder) {
            push(kMoveRight);
            push(kMoveLeft);
          } else {
            push(facingRight ? kMoveLeft : kMoveRight);
          }
        }
        break;
      case kMoveUp: {
        const bool carried = m.risingOnJet || m.wallFlag != 0;
        if (carried && m.up) push(kMoveUp);
        if (m.side) {
          if (goalOrder) {
            push(kMoveLeft);
            push(kMoveRight);
          } else {
            push(facingRight ? kMoveRight : kMoveLeft);
          }
        }
        if (!carried && m.up) push(kMoveUp);
        break;
      }
      default: break;
    }
  }

  // The state a child takes for a move.
  [[gnu::always_inline]] void ChildState(const Moves& m, u32 move, u8* jump, u8* airSide, u8* jet) const {
    *jump = m.jump;
    *airSide = m.airSide;
    *jet = 0;
    if (move == kMoveUp) {
      if (m.risingOnJet || m.wallFlag) *jump = 0;
      else if (!m.inLavaHop) *jump = u8(m.jump + 1);
      *jet = m.risingOnJet ? u8(m.jet + 1) : 0;
    } else if (move == kMoveLeft || move == kMoveRight) {
      *airSide = u8(m.airSide + 1);
    }
  }

  // The common case of an expansion, worked out ahead: a mover with no jet, lava hop or extra jump
  // to spend, standing on plain ground, clinging to a wall or in the air, with a jump and sideways
  // count below 8. Its moves then follow from the child order, its size, that case, its last move,
  // its jump and its sideways count alone; the table holds, for each, the cell's flags and the
  // children in order, as Assess, ChildrenIn and ChildState give them.
  enum FastCase : u32 { kFastAir, kFastGround, kFastClingLeft, kFastClingRight, kFastCases };
  struct FastMoves {
    u8 count, flags;
    u8 move[3], jump[3], airSide[3];
  };
  static constexpr u32 kFastOrders = 3;  // the goal search's, the walk search's facing right, facing otherwise
  static constexpr u32 FastIndex(u32 order, bool bigMover, u32 fastCase, u32 move, u32 jump, u32 airSide) {
    return ((((order * 2 + (bigMover ? 1 : 0)) * kFastCases + fastCase) * 4 + (move - 1)) * 8 + jump) * 8 + airSide;
  }
  static constexpr u32 kFastEntries = kFastOrders * 2 * kFastCases * 4 * 8 * 8;
  const FastMoves* FastTable() {
    static const std::vector<FastMoves> table = [this] {
      std::vector<FastMoves> t(kFastEntries);
      for (u32 order = 0; order < kFastOrders; ++order)
        for (u32 b = 0; b < 2; ++b)
          for (u32 fastCase = 0; fastCase < kFastCases; ++fastCase)
            for (u32 move = 1; move <= 4; ++move)
              for (u32 jump = 0; jump < 8; ++jump)
                for (u32 airSide = 0; airSide < 8; ++airSide) {
                  // A cell whose bits lead Assess to the case (a cling case is only taken where
                  // Assess would test the wall, and a wall preference makes it test).
                  const u16 v = fastCase == kFastGround      ? kInfoGround
                                : fastCase == kFastClingLeft  ? kInfoWallLeft
                                : fastCase == kFastClingRight ? kInfoWallRight
                                                              : 0;
                  const u32 wall = fastCase == kFastClingLeft ? 8 : fastCase == kFastClingRight ? 16 : 0;
                  const bool goal = order == 0;
                  const Moves m = Assess(0, 0, v, move, wall, u8(jump), u8(airSide), 0, 0, 0, false, goal, goal, b != 0);
                  FastMoves& f = t[FastIndex(order, b != 0, fastCase, move, jump, airSide)];
                  f = FastMoves{};
                  f.flags = u8(m.flags);
                  ChildrenIn(goal, order == 1, move, m, [&](u32 next) {
                    u8 cj = 0, ca = 0, cjet = 0;
                    ChildState(m, next, &cj, &ca, &cjet);
                    f.move[f.count] = u8(next), f.jump[f.count] = cj, f.airSide[f.count] = ca;
                    ++f.count;
                  });
                }
      return t;
    }();
    return table.data();
  }
  const FastMoves* fastMoves = nullptr;  // this search's part of the table (its order and mover size)

  // The end test; true also when the node, at the end or not, pushes nothing.
  template <bool kGoalSearch>
  [[gnu::always_inline]] bool EndOrLast(const PathSearchNode& n, u32 cell, i32 column, i32 row, u16 v, bool onGround) {
    bool end = false;
    u32 result = 1;
    if constexpr (kGoalSearch) {
      end = column == goalColumn && row == goalRow;
      if (!end && onGround && (goalBlockFlags & (v >> kInfoGoalBlockShift))) end = true;
      if (const u32 pickup = pickupFlags & (v >> kInfoPickupShift) & 7) {
        // The last pickup asked for that the cell holds gives the result (a cell holds one).
        end = true;
        result = (pickup & 4) ? 0x80 : (pickup & 2) ? 0x40 : 0x20;
      }
    } else {
      end = n.depth >= maxDepth || (n.depth >= minDepth && onGround);
    }
    if (end) {
      // A path must fit the caller's array of maxDepth records, and a path back to the start cell
      // could not be written back (the walk back stops at the start): neither is taken.
      if (n.depth < best && n.depth <= capacity && i32(cell) != startCell) {
        found = i32(cell);
        length = best = n.depth;
        resultFlags = result;
      }
      return true;
    }
    if (kGoalSearch && n.depth >= maxDepth) return true;
    // Once a goal is found nothing more is pushed; the nodes already queued are still expanded.
    return found >= 0;
  }

  // A child of the node at `index` by `move`, if it is taken. `place` is the node's cell, column
  // and row as its first word holds them. The node's cell is open for the path, so it lies inside
  // the border and every neighbour inside the grid.
  [[gnu::always_inline]] void PushChild(u32 index, u32 place, u32 move, u32 depth, u8 jump, u8 airSide, u8 jet,
                                        u8 lavaHop, u64 shared) {
    if (count >= poolSize) {
      LogError("Ran out of path search blocks!\n");
      return;
    }
    // The neighbour's cell, column and row in one addition (each stays in its field).
    const u32 to = place + placeStep[move];
    const u32 at = to & 0xFFFF;
    const u32 cost = StateCost(depth, jump, airSide, lavaHop);
    if (!IsNodeBetter(at, depth, cost)) return;
    PathSearchNode& node = nodes[count++];
    const u64 first = u64(to) | u64(cost) << 32;
    const u32 lineage = u32(depth & 0xFFFF) | index << 16;
    const u64 state = shared | u64(move) << 16 | u64(jump) << 24 | u64(airSide) << 32 | u64(jet) << 40;
    std::memcpy(&node.cell, &first, 8);
    std::memcpy(&node.depth, &lineage, 4);
    std::memcpy(&node.teleport, &state, 8);
  }
  u32 placeStep[5] = {};  // by move: what a move adds to a node's first word

  // The rest of a common-case expansion: the end test, then the children the table lists.
  template <bool kGoalSearch>
  [[gnu::always_inline]] void ExpandFrom(u32 index, const PathSearchNode& n, u32 place, u32 cell, i32 column, i32 row,
                                         u16 v, bool onGround, i32 childTeleport, const FastMoves& f) {
    if (EndOrLast<kGoalSearch>(n, cell, column, row, v, onGround)) return;
    const u32 depth = n.depth + 1u;
    const u64 shared = NodeState(childTeleport, 0, 0, 0, 0, 0, n.extraJumps);
    for (u32 k = 0; k < f.count; ++k) PushChild(index, place, f.move[k], depth, f.jump[k], f.airSide[k], 0, 0, shared);
  }

  template <Kind K, bool Big>
  [[gnu::always_inline]] void Expand(u32 index) {
    constexpr bool kGoalSearch = K == kGoal;
    // Children are appended after the node, so it stays as it is while it is expanded.
    const PathSearchNode& n = nodes[index];
    u32 place;
    std::memcpy(&place, &n.cell, 4);
    const i32 column = i32((place >> 16) & 0xFF), row = i32(place >> 24);
    const u32 cell = place & 0xFFFF;
    PathCellRecord& record = cells[cell];
    const bool revisit = recordCost[cell] != kUnvisited;
    const u16 v = info[cell];

    // A teleporter entered through its open side spreads the branch to every other teleporter's exit.
    if (n.teleport == -2 && (v & kInfoTeleporter)) [[unlikely]] {
      const u32 flag = map.TeleportMoveFlag(column, row, n.move);
      if (flag) {
        Visit(cell, n.depth, n.jump, n.airSide, n.lavaHop, n.move, -2, n.cost);
        record.flags = flag;
        if (revisit) PruneAround(column, row);
        if (exitCount < 0) GatherTeleportExits();
        for (i32 k = 0; k < exitCount; ++k) {
          const TeleportExit& e = exits[k];
          if (e.teleporter == i32(cell)) continue;
          Push(e.column, e.row, e.move, n.depth + 1u, i32(cell), i32(index), 0, 0, 0, 0, n.extraJumps);
        }
        return;
      }
    }

    if (!(v & kInfoOpen) || (n.move == kMoveDown && (v & kInfoNoEntryDown))) return;
    Visit(cell, n.depth, n.jump, n.airSide, n.lavaHop, n.move, n.teleport, n.cost);
    if (revisit) PruneAround(column, row);
    // A branch takes at most one teleporter.
    const i32 childTeleport = n.teleport != -2 ? -1 : -2;

    // No jet, lava hop or extra jumps, a jump and sideways count below 8, a move 1 to 4: read from
    // the node's last word at once.
    u64 state;
    std::memcpy(&state, &n.teleport, 8);
    if ((state >> 40) == 0 && ((state >> 24) & 0xF8F8) == 0 && ((state >> 16) & 0xFF) - 1 < 4 &&
        !(v & (kInfoJet | kInfoLava))) {
      u32 fastCase = kFastAir;
      bool fast = true;
      if (v & kInfoGround) {
        fastCase = kFastGround;
      } else if (kGoalSearch && floaterMarks && Inside(column, row + 1) && Record(column, row + 1).mark == kPathMarkFloater) {
        fast = false;
      } else if (n.move != kMoveDown && (wall != 0 || n.jump + n.airSide > 2)) {
        const u32 cling = WallCling(v, wall);
        fastCase = cling == kPathWallLeft ? kFastClingLeft : cling == kPathWallRight ? kFastClingRight : kFastAir;
      }
      if (fast) {
        const FastMoves& f = fastMoves[FastIndex(0, false, fastCase, n.move, n.jump, n.airSide)];
        record.flags = f.flags;
        ExpandFrom<kGoalSearch>(index, n, place, cell, column, row, v, fastCase == kFastGround, childTeleport, f);
        return;
      }
    }

    const Moves m = Assess(column, row, v, n.move, wall, n.jump, n.airSide, n.jet, n.lavaHop, n.extraJumps,
                           kGoalSearch, kGoalSearch, kGoalSearch, Big);
    record.flags = m.flags;

    if (EndOrLast<kGoalSearch>(n, cell, column, row, v, m.onGround)) return;

    const u32 depth = n.depth + 1u;
    // What every child shares: its branch's teleporter, lava hop and extra jumps.
    const u64 shared = NodeState(childTeleport, 0, 0, 0, 0, m.lavaHop, m.extraJumps);
    ChildrenIn(kGoalSearch, facing == 8, n.move, m, [&](u32 move) __attribute__((always_inline)) {
      u8 jump = 0, airSide = 0, jet = 0;
      ChildState(m, move, &jump, &airSide, &jet);
      PushChild(index, place, move, depth, jump, airSide, jet, m.lavaHop, shared);
    });
  }

  void GatherTeleportExits() {
    exitCount = 0;
    const i32 total = width * height;
    for (i32 i = 0; i < total; ++i) {
      const u8 id = map.GetBlockAtIndex(i);
      if (!IsTeleporterBlock(id)) continue;
      TeleportExit& e = exits[exitCount++];
      e.teleporter = i;
      TeleportExitOf(id, i % width, i / width, &e.column, &e.row, &e.move);
    }
  }

  void Run() {
    if (kind == kGoal) big ? RunAs<kGoal, true>() : RunAs<kGoal, false>();
    else big ? RunAs<kWalk, true>() : RunAs<kWalk, false>();
  }
  template <Kind K, bool Big>
  void RunAs() {
    fastMoves = FastTable() + FastIndex(K == kGoal ? 0 : facing == 8 ? 1 : 2, Big, 0, 1, 0, 0);
    placeStep[kMoveLeft] = u32(-1) - (1u << 16);
    placeStep[kMoveRight] = 1u + (1u << 16);
    placeStep[kMoveDown] = u32(width) + (1u << 24);
    placeStep[kMoveUp] = u32(-width) - (1u << 24);
    while (current < count) {
      const u32 index = current++;
      // Skipped unexpanded: a node pruned while it waited, or one a better visit of its cell has
      // superseded since it was pushed.
      const PathSearchNode& n = nodes[index];
      const u32 cell = n.cell;
      if (pruned[cell] > index || !IsNodeBetter(cell, n.depth, n.cost)) continue;
      Expand<K, Big>(index);
    }
  }

  // The found path, written backwards from its last record; the start cell is not written.
  void WriteBack(i32 startColumn, i32 startRow) {
    const i32 start = Inside(startColumn, startRow) ? i32(Index(startColumn, startRow)) : -1;
    const i32 total = width * height;
    i32 cell = found;
    for (i32 i = i32(length) - 1; i >= 0 && cell != start; --i) {
      if (cell < 0 || cell >= total) break;
      const PathCellRecord& r = map.m_PathCells[cell];
      if (u32(i) < capacity) {
        out[i].column = u16(cell % width);
        out[i].row = u16(cell / width);
        out[i].flags = r.flags;
      }
      if (r.parent >= 0) cell = r.parent;
      else if (r.move == kMoveLeft) cell += 1;
      else if (r.move == kMoveRight) cell -= 1;
      else if (r.move == kMoveDown) cell -= width;
      else if (r.move == kMoveUp) cell += width;
      else break;
    }
  }

  // A climb followed by two sideways steps turns one cell earlier.
  void Smooth() {
    for (u32 i = 0; i + 5 < length; ++i) {
      const PathNode* p = out + i;
      bool climb = true;
      for (u32 k = 1; k <= 3 && climb; ++k)
        climb = p[k].column == p[0].column && p[k].row + 1 == p[k - 1].row && p[k].flags == 0;
      if (!climb) continue;
      const i32 d = i32(p[4].column) - i32(p[3].column);
      if ((d != 1 && d != -1) || i32(p[5].column) - i32(p[4].column) != d) continue;
      if (p[4].row != p[3].row || p[5].row != p[3].row || p[4].flags != 0 || p[5].flags != 0) continue;
      const i32 c = p[4].column, r = p[2].row;
      if (!map.IsOpenForPath(c, r, d > 0 ? kMoveRight : kMoveLeft, big, false)) continue;
      out[i + 3].column = u16(c);
      out[i + 3].row = u16(r);
    }
  }

  // ---- the paint-spot search ----

  // Sides of the cell that face a block the team can paint: 2 above, 4 below, 8 left, 16 right.
  u32 PaintableNeighbours(i32 column, i32 row) const {
    const auto paintable = [&](i32 c, i32 r) {
      const u8 id = map.GetBlock(c, r);
      if (id == kBlockPlain0 || id == kBlockPlain1) return true;
      if ((id != 223 && id != 224) || i32(id) == 223 + team) return false;
      const MapNode::ColourCell* paint = map.GetColourCell(map.CellIndex(c, r));
      return !paint || paint->timer < MapNode::kPaintDone;
    };
    u32 sides = 0;
    if (paintable(column, row - 1)) sides |= 2;
    if (paintable(column, row + 1)) sides |= 4;
    if (paintable(column - 1, row)) sides |= 8;
    if (paintable(column + 1, row)) sides |= 16;
    return sides;
  }

  bool PaintStep(i32 column, i32 row, u32 move, u32 depth, u8 jump, u8 airSide, u8 jet, u8 lavaHop) {
    if (!Inside(column, row)) return false;
    PathCellRecord& record = Record(column, row);
    if (record.mark == kPathMarkClosed || (record.mark == kPathMarkClosedNear && depth <= 4)) return false;
    if (!map.IsOpenForPath(column, row, move, false, false)) return false;
    // A cell is entered again only with a smaller state: depth, then jump, then lava hop.
    if (record.depth != kUnvisited) {
      const bool smaller = depth != record.depth  ? depth < record.depth
                           : jump != record.jump  ? jump < record.jump
                                                  : lavaHop < record.lavaHop;
      if (!smaller) return false;
    }
    record.depth = depth, record.jump = jump, record.airSide = airSide, record.lavaHop = lavaHop, record.move = move;
    const Moves m = Assess(column, row, Info(column, row), move, 0, jump, airSide, jet, lavaHop, 0, false, false, true, false);
    const u32 flags = (m.risingOnJet ? kPathOnJet : (m.onGround ? kPathOnGround : 0)) | (m.inLavaHop ? kPathLavaHop : 0);
    record.flags = flags;
    const auto write = [&]() {
      if (depth >= 1 && depth <= capacity) {
        out[depth - 1].column = u16(column);
        out[depth - 1].row = u16(row);
        out[depth - 1].flags = flags;
      }
    };

    const u32 sides = PaintableNeighbours(column, row);
    if (sides) {
      GameNode* game = map.m_Context.game;
      if (depth < best) {
        best = depth;
      } else if (!(depth == best && game && game->RandBool() == 1)) {
        return false;
      }
      endSides = sides;
      maxDepth = best - 1;
      write();
      return true;
    }
    if (depth >= maxDepth) return false;
    bool success = false;
    Children(move, m, [&](u32 next) {
      u8 cj = 0, ca = 0, cjet = 0;
      ChildState(m, next, &cj, &ca, &cjet);
      i32 c = column, r = row;
      if (next == kMoveLeft) --c;
      else if (next == kMoveRight) ++c;
      else if (next == kMoveDown) ++r;
      else --r;
      if (PaintStep(c, r, next, depth + 1, cj, ca, cjet, m.lavaHop)) success = true;
    });
    if (success) write();
    return success;
  }

  // ---- the flying search ----

  bool FlyStep(i32 column, i32 row, u32 move, u32 depth) {
    if (!Inside(column, row)) return false;
    PathCellRecord& record = Record(column, row);
    if (record.mark == kPathMarkClosed || !(depth < record.depth)) return false;
    if (!map.IsOpenForPath(column, row, move, false, true)) return false;
    record.depth = depth;
    const auto write = [&]() {
      if (depth >= 1 && depth <= capacity) {
        out[depth - 1].column = u16(column);
        out[depth - 1].row = u16(row);
      }
    };
    if (column == goalColumn && row == goalRow) {
      if (depth >= best) return false;
      best = length = depth;
      maxDepth = depth - 1;
      write();
      return true;
    }
    if (depth >= maxDepth) return false;
    bool success = false;
    if (FlyStep(column, row + 1, kMoveDown, depth + 1)) success = true;
    if (FlyStep(column, row - 1, kMoveUp, depth + 1)) success = true;
    if (FlyStep(column - 1, row, kMoveLeft, depth + 1)) success = true;
    if (FlyStep(column + 1, row, kMoveRight, depth + 1)) success = true;
    if (success) write();
    return success;
  }
};

// ---- cell tests ----

bool MapNode::IsOpenForPath(i32 column, i32 row, u32 move, bool big, bool beamsOpen) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (column < 1 || column > width - 2 || row < 1 || row > height - 2) return false;
  const u8 id = GetBlock(column, row);
  const bool open = IsLaserBeamBlock(id) ? beamsOpen : BlockInfoOrEmpty(id).open != 0;
  if (!open) return false;
  if ((id == 20 || id == 23) && move == kMoveDown) return false;
  const u8 below = GetBlock(column, row + 1);
  if (!big) return below != 47 && below != 48;
  return BlockInfoOrEmpty(GetBlock(column, row - 1)).open != 0;
}

u32 MapNode::WallClimbFlags(i32 column, i32 row, u32 preference) const {
  const u8 left = GetBlock(column - 1, row), right = GetBlock(column + 1, row);
  const u32 leftFlag = (left == 57 || left == 58) ? kPathWallLeft : 0;
  const u32 rightFlag = (right == 59 || right == 60) ? kPathWallRight : 0;
  const bool leftFirst = preference == 0 || (preference & 8) != 0;
  if (leftFirst) return leftFlag ? leftFlag : rightFlag;
  return rightFlag ? rightFlag : leftFlag;
}

u32 MapNode::TeleportMoveFlag(i32 column, i32 row, u32 move) const {
  const u8 id = GetBlock(column, row);
  if ((id == 63 || id == 64) && move == kMoveDown) return kPathTeleportDown;
  if ((id == 65 || id == 66) && move == kMoveUp) return kPathTeleportUp;
  if ((id == 67 || id == 68) && move == kMoveRight) return kPathTeleportRight;
  if ((id == 69 || id == 70) && move == kMoveLeft) return kPathTeleportLeft;
  return 0;
}

bool MapNode::IsPathClear(i32 column, i32 row, i32 column2, i32 row2, u32 depth) const {
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  // Every monotone route reaches a cell with the same depth left, so a cell that failed once fails
  // again; remembering it keeps the walk linear instead of doubling per step.
  bool failed[kMaxCells] = {};
  const auto clear = [&](const auto& self, i32 c, i32 r, u32 d) -> bool {
    if (c == column2 && r == row2) return true;
    if (d == 0) return false;
    if (c < 0 || r < 0 || c >= width || r >= height) return false;
    const u32 cell = u32(r * width + c);
    if (failed[cell]) return false;
    const u8 id = GetBlock(c, r);
    bool ok = false;
    if (IsPassableBlock(id, false) || id == 20 || id == 23) {
      if (c != column2 && self(self, c + (column2 > c ? 1 : -1), r, d - 1)) ok = true;
      else if (r != row2 && self(self, c, r + (row2 > r ? 1 : -1), d - 1)) ok = true;
    }
    if (!ok) failed[cell] = true;
    return ok;
  };
  return clear(clear, column, row, depth);
}

bool MapNode::IsCellClosed(i32 column, i32 row) const {
  if (column < 0 || row < 0 || u32(column) >= GetWidth() || u32(row) >= GetHeight()) return false;
  if (!m_PathCells || CellIndex(column, row) >= m_PathCellCount) return false;
  return m_PathCells[CellIndex(column, row)].mark == kPathMarkFloater;
}

bool MapNode::GetCellSearchInfo(i32 cell, u32* depth, u32* flags) const {
  if (cell < 0 || u32(cell) >= CellCount() || !m_PathCells || u32(cell) >= m_PathCellCount) return false;
  if (depth) *depth = m_PathCells[cell].depth;
  if (flags) *flags = m_PathCells[cell].flags;
  return true;
}

// ---- the searches ----

u32 MapNode::FindPath(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, u32 avoidCount,
                      const PathAvoidCell* avoid, i32 goalColumn, i32 goalRow, u8 jump, u8 airSide, u32 wall,
                      u8 launched, u8 lavaHop, u8 big, u8 pickupFlags, u8 extraJumps, u8 carry1, u8 carry2,
                      u8 goalBlockFlags) {
  (void)carry1, (void)carry2;
  const i32 width = i32(GetWidth()), height = i32(GetHeight());
  if (!out || maxDepth == 0 || goalColumn < 1 || goalColumn > width - 2 || goalRow < 1 || goalRow > height - 2)
    return 0;
  MapPathSearch s(*this, MapPathSearch::kGoal);
  s.maxDepth = s.capacity = maxDepth;
  s.out = out;
  s.goalColumn = goalColumn;
  s.goalRow = goalRow;
  s.big = big != 0;
  s.pickupFlags = pickupFlags;
  s.goalBlockFlags = goalBlockFlags;
  if (!s.Reset(avoidCount, avoid)) return 0;
  if (s.Inside(startColumn, startRow)) s.startCell = i32(s.Index(startColumn, startRow));

  s.wall = wall;
  MapPathSearch::FirstState base;
  base.jump = jump;
  base.airSide = airSide;
  base.lavaHop = lavaHop;
  base.extraJumps = extraJumps;
  const i32 dx = startColumn - goalColumn, dy = startRow - goalRow;
  const auto push = [&](u32 move) {
    MapPathSearch::FirstState n = base;
    if (move == kMoveUp) n.jump = u8(jump + 1);
    else if (move == kMoveLeft || move == kMoveRight) n.airSide = u8(airSide + 1);
    s.PushFirst(startColumn, startRow, move, n);
  };
  if (launched) {
    MapPathSearch::FirstState up = base;
    up.jump = u8(jump + 1);
    up.jet = 1;
    s.PushFirst(startColumn, startRow, kMoveUp, up);
    const u32 towards = dx < 0 ? kMoveRight : kMoveLeft;
    push(towards);
    push(towards == kMoveRight ? kMoveLeft : kMoveRight);
  } else {
    // The first steps lean towards the goal.
    u32 order[4];
    if (dy >= 0 && dx < 0) {
      if (-dx >= dy) order[0] = kMoveRight, order[1] = kMoveUp, order[2] = kMoveDown, order[3] = kMoveLeft;
      else order[0] = kMoveUp, order[1] = kMoveRight, order[2] = kMoveLeft, order[3] = kMoveDown;
    } else if (dy >= 0) {
      if (dy > dx) order[0] = kMoveUp, order[1] = kMoveLeft, order[2] = kMoveRight, order[3] = kMoveDown;
      else order[0] = kMoveLeft, order[1] = kMoveUp, order[2] = kMoveDown, order[3] = kMoveRight;
    } else if (dx >= 0) {
      if (dx < -dy) order[0] = kMoveDown, order[1] = kMoveLeft, order[2] = kMoveRight, order[3] = kMoveUp;
      else order[0] = kMoveLeft, order[1] = kMoveDown, order[2] = kMoveUp, order[3] = kMoveRight;
    } else {
      if (-dx > -dy) order[0] = kMoveRight, order[1] = kMoveDown, order[2] = kMoveUp, order[3] = kMoveLeft;
      else order[0] = kMoveDown, order[1] = kMoveRight, order[2] = kMoveLeft, order[3] = kMoveUp;
    }
    for (u32 move : order) push(move);
  }
  s.Run();
  if (s.found < 0) return 0;
  s.WriteBack(startColumn, startRow);
  s.Smooth();
  return s.length;
}

u32 MapNode::FindWalkPath(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, u32 avoidCount,
                          const PathAvoidCell* avoid, u32 facing, u32 minDepth, u8 jump, u8 airSide, u32 wall,
                          u8 launched, u8 lavaHop, u8 big, u8 extraJumps, u8 carry1, u8 carry2) {
  (void)carry1, (void)carry2;
  if (!out || maxDepth == 0 || CellCount() == 0) return 0;
  MapPathSearch s(*this, MapPathSearch::kWalk);
  s.maxDepth = s.capacity = maxDepth;
  s.minDepth = minDepth;
  s.out = out;
  s.facing = facing;
  s.big = big != 0;
  if (!s.Reset(avoidCount, avoid)) return 0;
  if (s.Inside(startColumn, startRow)) s.startCell = i32(s.Index(startColumn, startRow));

  s.wall = wall;
  MapPathSearch::FirstState base;
  base.jump = jump;
  base.airSide = airSide;
  base.lavaHop = lavaHop;
  base.extraJumps = extraJumps;
  const auto push = [&](u32 move, u8 j, u8 a, u8 jet) {
    MapPathSearch::FirstState n = base;
    n.jump = j;
    n.airSide = a;
    n.jet = jet;
    s.PushFirst(startColumn, startRow, move, n);
  };
  if (launched) {
    push(kMoveUp, 1, 0, 1);
    if (facing == 8) push(kMoveRight, 0, 0, 0);
    else if (facing == 4) push(kMoveLeft, 0, 0, 0);
  } else {
    const u8 up = u8(jump + 1), side = u8(airSide + 1);
    switch (facing) {
      case 1: push(kMoveUp, up, airSide, 0); break;
      case 2: push(kMoveDown, up, airSide, 0); break;
      case 4:
        push(kMoveLeft, jump, side, 0);
        push(kMoveUp, up, airSide, 0);
        push(kMoveDown, jump, airSide, 0);
        break;
      case 8:
        push(kMoveRight, jump, side, 0);
        push(kMoveUp, up, airSide, 0);
        push(kMoveDown, jump, airSide, 0);
        break;
      default: break;
    }
  }
  s.Run();
  if (s.found < 0) return 0;
  s.WriteBack(startColumn, startRow);
  return s.length;
}

u32 MapNode::FindPaintSpot(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, u32 avoidCount,
                           const PathAvoidCell* avoid, i32 team, u32* sides, u8 launched, u8 lavaHop) {
  if (sides) *sides = 0;
  if (!out || maxDepth == 0 || CellCount() == 0) return 0;
  MapPathSearch s(*this, MapPathSearch::kPaint);
  s.maxDepth = s.capacity = maxDepth;
  s.out = out;
  s.team = team;
  if (!s.Reset(avoidCount, avoid)) return 0;
  if (s.PaintableNeighbours(startColumn, startRow)) return 0;
  if (launched) {
    s.PaintStep(startColumn, startRow - 1, kMoveUp, 1, 1, 0, 1, lavaHop);
    s.PaintStep(startColumn - 1, startRow, kMoveLeft, 1, 0, 1, 0, lavaHop);
    s.PaintStep(startColumn + 1, startRow, kMoveRight, 1, 0, 1, 0, lavaHop);
  } else {
    s.PaintStep(startColumn - 1, startRow, kMoveLeft, 1, 0, 1, 0, lavaHop);
    s.PaintStep(startColumn + 1, startRow, kMoveRight, 1, 0, 1, 0, lavaHop);
    s.PaintStep(startColumn, startRow + 1, kMoveDown, 1, 0, 0, 0, lavaHop);
    s.PaintStep(startColumn, startRow - 1, kMoveUp, 1, 1, 0, 0, lavaHop);
  }
  if (s.best == kUnvisited) return 0;
  if (sides) *sides = s.endSides;
  return s.best;
}

u32 MapNode::FindFlyPath(i32 startColumn, i32 startRow, u32 maxDepth, PathNode* out, i32 goalColumn, i32 goalRow) {
  if (!out || maxDepth == 0 || CellCount() == 0) return 0;
  MapPathSearch s(*this, MapPathSearch::kWalk);
  s.maxDepth = s.capacity = maxDepth;
  s.out = out;
  s.goalColumn = goalColumn;
  s.goalRow = goalRow;
  if (!s.Reset(0, nullptr)) return 0;
  s.FlyStep(startColumn, startRow - 1, kMoveUp, 1);
  s.FlyStep(startColumn, startRow + 1, kMoveDown, 1);
  s.FlyStep(startColumn - 1, startRow, kMoveLeft, 1);
  s.FlyStep(startColumn + 1, startRow, kMoveRight, 1);
  return s.best == kUnvisited ? 0 : s.best;
}
