// A boulder of the level (type 7): it falls and rolls, is nudged by players, rides conveyors and
// platforms, is picked up, carried, dropped and thrown, launched by catapults, passes teleporters,
// settles in water and crushes what it falls on. The machine that built it from the level simulates
// it and sends its record; copies follow and replay its sounds and effects. It draws the shared rock
// picture through the map's piece list.
#pragma once
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/ObjectLink.h"

// The rock's state record, 20 bytes little-endian.
struct RockStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_Flags = 0;  // low byte, bits below
  u32 m_Carrier = 0xFFFFFFFFu;
};
static_assert(sizeof(RockStateMsg) == 20);

class RollingRockNode : public GameObjNode {
 public:
  static constexpr u32 kInWater = 0x01, kTeleported = 0x02, kCarried = 0x04, kThrown = 0x08, kDropped = 0x10,
                       kPushedLeft = 0x20, kPushedRight = 0x40, kByFloater = 0x80;
  static constexpr u32 kNone = 0xFFFFFFFFu;
  static constexpr u32 kThrownFrames = 20;

  // At a cell: x the column, y the row.
  RollingRockNode(const ObjectContext& context, f32 x, f32 y);
  RollingRockNode(const ObjectContext& context, const u8* record, u32 size);
  ~RollingRockNode() override;
  RollingRockNode(const RollingRockNode&) = delete;
  RollingRockNode& operator=(const RollingRockNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kRollingRockNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.4, y - 0.99 .. y; class 3, or 0 while carried.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // The conveyor or floater push a player standing on the rock takes as its own.
  bool GetConveyorPush(int* event, u32* direction) const;
  bool IsFalling() const { return m_Falling; }
  u32 Flags() const { return m_Net.Rec().m_Flags & 0xFF; }
  u32 Carrier() const { return m_Net.Rec().m_Carrier; }
  f32 DriveX() const { return m_VX; }
  f32 VY() const { return m_VY; }
  f32 PushCounter() const { return m_PushCounter; }
  f32 CatapultDrive() const { return m_Drive; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const RockStateMsg& Record() const { return m_Net.Rec(); }
  void Physics(f32 dt);

 protected:
  void Set(u32 bits) { m_Net.Rec().m_Flags |= bits; }
  void Clear(u32 bits) { m_Net.Rec().m_Flags &= ~bits; }
  bool Has(u32 bits) const { return (m_Net.Rec().m_Flags & bits) != 0; }
  GameObjNode* OwnSweep(f32 edge, f32* target, bool down);
  void TakeTeleport();
  void SendIfDue();

  ObjectLink<RockStateMsg> m_Net;
  MapPieceEntry m_Entry;
  bool m_Slide = false;
  f32 m_X = 0, m_Y = 0;
  f32 m_VY = 0;  // upward positive
  f32 m_VX = 0;  // the drive, -3 .. 3
  f32 m_PushCounter = 0;
  f32 m_Drive = 0;
  i32 m_TeleportCell = -1;
  u32 m_ThrownRecently = 0;
  u32 m_LastThrower = kNone;
  bool m_Falling = true;
};
