// The gold mode's two fixtures. The gold floater (type 30) places itself near the level's start, then
// drifts through the open parts of the level, by turns floating freely (bouncing off walls) and
// following a searched path to a spot nearby; a player coming close makes it spit two coins. Its
// first placement makes the gold safe (type 32, GoldSafeNode.h), which settles near it and drifts the
// same way. The machine that made an object moves it and sends its record; copies show the records.
#pragma once
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class GoldFloaterPiece;

// The state record of the floater and of the safe, 20 bytes little-endian.
struct GoldFloaterStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  f32 m_X = 0;  // the centre column
  f32 m_Y = 0;  // the bottom edge
  u8 m_Flags = 0;
  u8 m_Unused[3] = {};
};
static_assert(sizeof(GoldFloaterStateMsg) == 20);

// Flag bits of both records.
namespace goldfloat {
constexpr u8 kFacingRight = 0x01;
constexpr u8 kStateMask = 0x0E;  // bits 1-3
constexpr u8 kStateShift = 1;
constexpr u8 kSpitRequested = 0x10;  // the floater's: a spit began since the last record sent
constexpr f32 kBoxHeight = 1.7f;     // the box both move with: x +- 0.4 by y - 1.7 .. y
constexpr f32 kHalfWidth = 0.4f;
constexpr f32 kDepth = -845000.0f;
}  // namespace goldfloat

// The free float both objects share: two speed levels that recover toward a target a step, a
// direction of motion, and the time since the last turn (all times in 60ths of a second).
struct GoldDrift {
  f32 stepTimer = 0;
  f32 heading = 0;
  f32 direction[4] = {};  // x and y used
  f32 levelX = 0, levelY = 0;

  // One step of each level toward the target (not scaled by the frame time).
  void RecoverLevels(f32 target);
  // The direction of a heading in radians: 0 straight up, pi/2 toward +x (y grows downward).
  void Aim(f32 angle);
  // Moves the box through the map (levels toward 0.035, the sweeps bouncing it off what they meet).
  // The facing bit flips on a sideways bounce.
  void Move(const ObjectContext& context, GameObjNode* mover, f32* x, f32* y, u8* flags, f32 dt);
  // Once the last turn is more than 30 frames ago, a turn one step in 64: a new heading 0.25 to
  // pi - 0.25 from straight up, to the facing side, and half the vertical level.
  void MaybeTurn(GameNode* game, u8 flags, f32 dt);
};

class GoldFloaterNode : public GameObjNode {
 public:
  enum State : u8 { kPlacing = 0, kFloating = 1, kChoosingPath = 2, kFollowingPath = 3 };
  static constexpr u32 kPathCapacity = 32;

  // The level's floater: it places itself (near the start) as soon as it can.
  explicit GoldFloaterNode(const ObjectContext& context);
  GoldFloaterNode(const ObjectContext& context, const u8* record, u32 size);
  ~GoldFloaterNode() override;
  GoldFloaterNode(const GoldFloaterNode&) = delete;
  GoldFloaterNode& operator=(const GoldFloaterNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kGoldFloaterNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.4 by y - 1.7 .. y; category 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  void GetPosition(f32* x, f32* y) const {
    *x = m_Net.Rec().m_X;
    *y = m_Net.Rec().m_Y;
  }
  // Placed: floating, choosing a path or following one.
  bool IsActive() const { return GetState() != kPlacing; }
  State GetState() const { return State((m_Net.Rec().m_Flags & goldfloat::kStateMask) >> goldfloat::kStateShift); }
  bool IsFacingRight() const { return (m_Net.Rec().m_Flags & goldfloat::kFacingRight) != 0; }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const GoldFloaterStateMsg& Record() const { return m_Net.Rec(); }
  const GoldDrift& Drift() const { return m_Drift; }
  f32 Wait() const { return m_Wait; }
  u32 PathCount() const { return m_PathCount; }
  u32 PathIndex() const { return m_PathIndex; }
  const PathNode& PathCell(u32 i) const { return m_Path[i < kPathCapacity ? i : 0]; }
  GoldFloaterPiece* Piece() const { return m_Piece; }

  // A destination cell near (column, row), never the cell itself nor a neighbour of it: inside the
  // border, the cell above it open, and reached by a flying path of 1 to 31 cells (kept as the path).
  // The point is the cell's bottom centre, 0.1 above its lower edge. False when every try failed.
  bool FindDestination(i32 column, i32 row, f32* x, f32* y, u32 tries);
  // One step of the path: steer toward the current cell, move on when inside it; back to floating
  // at the path's end or after 100 frames on one cell.
  void FollowPath(f32 dt);
  // The spit when a player that can be hit is close, and the coins of the spit's two moments.
  void UpdateCoinDrops();

 protected:
  void SetState(State state) {
    GoldFloaterStateMsg& r = m_Net.Rec();
    r.m_Flags = u8((r.m_Flags & ~goldfloat::kStateMask) | (u8(state) << goldfloat::kStateShift));
  }
  void SetFlag(u8 bit, bool on) {
    GoldFloaterStateMsg& r = m_Net.Rec();
    r.m_Flags = on ? u8(r.m_Flags | bit) : u8(r.m_Flags & ~bit);
  }
  // Ten tries a step at a cell anywhere within half the map of the start.
  bool Place();
  // Floating after the first placement; makes the safe.
  void StartFloating();
  void ChoosePath();
  void SpitCoin(f32 x, f32 y, u32 direction);

  ObjectLink<GoldFloaterStateMsg> m_Net;
  GoldFloaterPiece* m_Piece = nullptr;
  GoldDrift m_Drift;
  f32 m_Wait = 0;  // free floating left before a path is sought, in 60ths of a second
  PathNode m_Path[kPathCapacity] = {};
  u32 m_PathCount = 0;
  u32 m_PathIndex = 0;
  GameObjNode* m_MadeSafe = nullptr;  // only while the constructor runs
};

namespace goldfloat {
// The cell tests both objects use for a spot: inside the border (0 < column < width - 1, 1 <= row <
// height - 1), the cell above open, and a flying path from (fromColumn, fromRow) of 1 to 31 cells,
// written to path (room for 32). The path length, 0 when the spot is refused.
u32 SpotPath(MapNode* map, i32 fromColumn, i32 fromRow, i32 column, i32 row, PathNode* path);
// A record of the class whose position is a number (a peer's record is checked before it is shown).
bool HasFinitePosition(const GoldFloaterStateMsg& record);
}  // namespace goldfloat
