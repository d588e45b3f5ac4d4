// The boat (type 8): stands on the level like a block, is pushed and pulled over land, floats and
// drifts in water, and carries up to three players, who steer it from their seats. A boat in water
// that takes a third rider, or a mounted player, sinks: its riders are let go, and 300 frames after
// the sinking began it floats again where it went down. The machine that built it from the level
// simulates it and sends its record; copies follow. Seats hold the riders' ids, looked up each step,
// so a rider that left the game is simply no longer found. Drawn through the map's piece list.
#pragma once
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class BoatPiece;
class LivePlayerNode;

// The boat's state record, 20 bytes little-endian.
struct BoatStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_Sinker = 0xFFFFFFFFu;  // the player who made it sink
  u32 m_Flags = 0;             // bit 0 in water, bit 1 moving in water, bit 2 teleported, bits 3-7 sink phase
};
static_assert(sizeof(BoatStateMsg) == 20);

class BoatNode : public GameObjNode {
 public:
  static constexpr u32 kInWater = 0x01, kMovingInWater = 0x02, kTeleported = 0x04;
  static constexpr u32 kPhaseShift = 3, kPhaseMask = 0xF8;
  static constexpr u32 kUnder = 31;  // the sink phase under water
  static constexpr u32 kSeats = 3;
  static constexpr u32 kNone = 0xFFFFFFFFu;
  // AddRider's answers.
  enum Answer : u32 { kNotSeated = 0, kAlreadySeated = 1, kThrownRight = 2, kThrownLeft = 3, kSeated = 4 };
  static constexpr f32 kSeatX[kSeats] = {-0.032f, 0.032f, 0.0f};
  static constexpr f32 kSeatY = -0.062f;

  // At a cell: x the column, y the row.
  BoatNode(const ObjectContext& context, f32 x, f32 y);
  BoatNode(const ObjectContext& context, const u8* record, u32 size);
  ~BoatNode() override;
  BoatNode(const BoatNode&) = delete;
  BoatNode& operator=(const BoatNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kBoatNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x -+ 0.45 (0.55 in water), y - 0.5 (1.0 with a rider) .. y; class 3 while afloat.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  u32 AddRider(LivePlayerNode* player, bool mounted);
  // 1 while sinking (the player keeps its seat), else the player's seats are cleared and 0.
  u32 RemoveRider(LivePlayerNode* player);
  i32 FindSeat(LivePlayerNode* player) const;
  bool HasRiders() const;
  // 0 with the seat's point and index when the player is seated, else 1.
  u32 GetSeatPosition(LivePlayerNode* player, f32* x, f32* y, u32* seat) const;
  void Steer(i32 dir);
  f32 ApplyPush(f32 push, f32 px);
  void StartSinking();

  u32 Phase() const { return (m_Net.Rec().m_Flags & kPhaseMask) >> kPhaseShift; }
  bool InWater() const { return (m_Net.Rec().m_Flags & kInWater) != 0; }
  u32 Flags() const { return m_Net.Rec().m_Flags; }
  u32 SeatId(u32 seat) const { return seat < kSeats ? m_Seats[seat] : kNone; }
  f32 Speed() const { return m_Speed; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const BoatStateMsg& Record() const { return m_Net.Rec(); }
  void Physics(f32 dt);
  void TakeTeleport();

 protected:
  void SetPhase(u32 phase) {
    u32& f = m_Net.Rec().m_Flags;
    f = (f & ~kPhaseMask) | ((phase << kPhaseShift) & kPhaseMask);
  }
  void Sink(u32 sinkerId);
  LivePlayerNode* Rider(u32 seat) const;
  void CopyCrushStep();

  ObjectLink<BoatStateMsg> m_Net;
  BoatPiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  f32 m_X = 0, m_Y = 0;
  f32 m_VZ = 0;
  f32 m_Speed = 0;
  i32 m_PushCounter = 0;
  f32 m_SinkTimer = 0;
  u32 m_Seats[kSeats] = {kNone, kNone, kNone};
  u32 m_PaddleCounter = 0;
  i32 m_TeleportCell = -1;
  bool m_Slide = false;
};
