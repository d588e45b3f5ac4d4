// A player's soul in the soul mode (type 33). Released by the host when a player dies, it floats
// through the level in straight lines, bouncing off blocks, by turns slow and fast, turning now and
// then. From 30 steps on a player of the other team, or its owner, may grab it; it tells its owner
// who took it and disappears soon after. The host owns and moves it; copies follow the records.
#pragma once
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class LivePlayerNode;
class SoulPiece;

// The soul's state record, 24 bytes little-endian.
struct SoulStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  f32 m_X = 0;
  f32 m_Y = 0;  // the bottom of the box
  u32 m_Owner = 0xFFFFFFFFu;  // the owner; once taken, the taker (none when it went without one)
  u8 m_LevelX = 0;  // speed levels 0..255
  u8 m_LevelY = 0;
  u8 m_Age = 0;  // steps, up to 120
  u8 m_Flags = 0;
};
static_assert(sizeof(SoulStateMsg) == 24);

class SoulNode : public GameObjNode {
 public:
  static constexpr u8 kRight = 0x01;
  static constexpr u8 kPhaseMask = 0x06;
  // Phases in bits 1-2: 2 fast, 0 slow, 4 taken.
  static constexpr u8 kSlow = 0x00, kFast = 0x02, kTaken = 0x04;
  static constexpr u32 kNone = 0xFFFFFFFFu;
  static constexpr u32 kGrabAge = 30;

  SoulNode(const ObjectContext& context, LivePlayerNode* owner, f32 x, f32 y);
  SoulNode(const ObjectContext& context, const u8* record, u32 size);
  ~SoulNode() override;
  SoulNode(const SoulNode&) = delete;
  SoulNode& operator=(const SoulNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kSoulNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.5, y - 0.9 .. y; class 4 (soul) from 30 steps on while not taken.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  // One step of travel toward a speed level (255 fast, 50 slow).
  void Move(u32 targetLevel);

  u32 OwnerId() const { return m_OwnerId; }
  bool IsTaken() const { return Phase() == 4; }
  bool IsFast() const { return Phase() == 2; }
  u32 Phase() const { return m_Net.Rec().m_Flags & kPhaseMask; }
  u32 Team() const { return (m_Net.Rec().m_Flags >> 3) & 7; }
  u32 RemoveTime() const { return m_RemoveTime; }
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const SoulStateMsg& Record() const { return m_Net.Rec(); }

 protected:
  void SetPhase(u32 phase) { m_Net.Rec().m_Flags = u8((m_Net.Rec().m_Flags & ~kPhaseMask) | (phase & kPhaseMask)); }
  void Take(u32 takerId);
  void TurnBy(f32 angle);

  ObjectLink<SoulStateMsg> m_Net;
  SoulPiece* m_Piece = nullptr;
  u32 m_OwnerId = kNone;
  u32 m_RemoveTime = 0;
  u32 m_TurnAge = 0;
  u32 m_PhaseTime = 120;
  f32 m_DirX = 0, m_DirY = -1;
};
