// The jet launcher (type 27): a one-cell platform on a jet engine. While active (ridden, or while
// its laser switch is on) it flies straight up at 0.04 cells a frame for at most 300 frames of flight,
// carrying up to two players; otherwise it falls back to its rest height, hitting what it lands on.
// Copies play its height back through a small jitter buffer of the owner's records.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class JetFlamePiece;

struct JetLaunchRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  f32 m_Y = 0;
  u8 m_Column = 0;
  u8 m_Flags = 0;  // bit 0 colour variant, bit 1 thrusting, bit 2 a fall hit the copies replay
  u8 m_SendGap = 0;  // frames since the owner's previous send, 1..255
  u8 m_Unused = 0;
  u32 m_Riders[2] = {mechanism::kNoId, mechanism::kNoId};
};
static_assert(sizeof(JetLaunchRecord) == 24);

class JetLaunchNode : public GameObjNode {
 public:
  static constexpr u8 kColourVariant = 0x01, kThrusting = 0x02, kFallHit = 0x04;
  static constexpr f32 kRise = 0.04f, kSeat = 0.22f;
  static constexpr f32 kFlightLimit = 300, kFuelOut = 310, kBumpFrames = 40;
  static constexpr f32 kRiderCheck = 1.5f;
  static constexpr u32 kHistory = 9;
  static constexpr i32 kSoundStart = 117, kSoundRising = 118, kSoundSputter = 119;

  // switchNumber: -1 driven by its riders, 0 or 1 by that laser switch.
  JetLaunchNode(const ObjectContext& context, f32 x, f32 y, i32 switchNumber);
  JetLaunchNode(const ObjectContext& context, const u8* record, u32 size);
  ~JetLaunchNode() override;
  JetLaunchNode(const JetLaunchNode&) = delete;
  JetLaunchNode& operator=(const JetLaunchNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kJetLaunchNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // The cell's width by y - 0.22 to y + 0.44 at its shown height; solid body and platform (3).
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // A player riding (called every frame by the rider): true when it has a seat, with the seat's y.
  // Only the owner seats a new rider; a third is refused.
  bool AddRider(u32 playerId, f32* seatY);
  void ForgetRider(u32 playerId);
  f32 GetSeatY() const { return Height() - kSeat; }
  void SetColourVariant(bool on);

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const JetLaunchRecord& Record() const { return m_Record; }
  // The height it is shown at: its own on the owner, the jitter buffer's pick on a copy.
  f32 Height() const { return m_Net.IsOwner() ? m_Y : m_History[m_Current].height; }
  f32 RestHeight() const { return m_Rest; }
  i32 SwitchNumber() const { return m_Switch; }
  f32 FlightTimer() const { return m_Flight; }
  bool IsOutOfFuel() const { return m_OutOfFuel; }
  bool IsThrusting() const { return (m_Record.m_Flags & kThrusting) != 0; }
  u32 Current() const { return m_Current; }
  u32 WriteIndex() const { return m_Write; }
  u32 ReadIndex() const { return m_Read; }

  // The read side of the jitter buffer: which history entry a copy shows this frame.
  u32 Pick();
  // Whether an object overhead stops a rise to the target top.
  bool IsBlockedOverhead(f32 x0, f32 x1, f32 target) const;

 private:
  struct Entry {
    u32 stamp = 0;
    f32 height = 0;
  };
  void OwnerStep(f32 dt);
  bool IsActive() const;
  void Exhaust();
  void EngineSound();
  // The riders' head room for a lift of 0.08: false when one has none; vanished riders lose their seat.
  bool RidersHaveHeadroom();
  void SendStep();

  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  JetLaunchRecord m_Record;
  JetFlamePiece* m_Flame = nullptr;
  f32 m_Y = 0, m_Rest = 0;
  i32 m_Switch = -1;
  f32 m_RiseSpeed = 0, m_Flight = 0, m_Bump = 0;
  bool m_OutOfFuel = false;
  f32 m_RiderTimers[2] = {};
  u32 m_PuffCountdown = 0, m_SoundCountdown = 0;
  u32 m_SinceSend = 0;
  Entry m_History[kHistory];
  u32 m_Write = 0, m_Read = 0, m_Starve = 0, m_Lag = 0, m_Current = 0;
};
