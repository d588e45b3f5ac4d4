// The store door guards (type 40): two idle figures beside a store door. The one on the door's
// right greets a player who comes close with one of three two-line texts in a speech bubble for 4
// seconds, and can greet again 10 seconds later; the one on the left only idles.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class StoreDoorGuardPiece;

struct StoreDoorGuardRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  u16 m_Column = 0;
  u16 m_Row = 0;
  i8 m_Text = -1;  // greeting text 0..2, -1 for a guard that never greets
  u8 m_Speaking = 0;  // bit 0
  u8 m_Unused[2] = {};
};
static_assert(sizeof(StoreDoorGuardRecord) == 16);

class StoreDoorGuardNode : public GameObjNode {
 public:
  static constexpr u8 kDoorBlock = 113;
  static constexpr u32 kTextCount = 3;
  static constexpr f32 kGreetAgain = 10.0f, kSpeakTime = 4.0f;
  static constexpr f32 kReachX = 1.5f, kReachY = 0.4f;

  // The string table rows of a greeting's two lines; false for an index outside the table (such as
  // one a peer's record names).
  static bool GreetingLines(i32 index, u32* line1, u32* line2);

  StoreDoorGuardNode(const ObjectContext& context, f32 x, f32 y);
  StoreDoorGuardNode(const ObjectContext& context, const u8* record, u32 size);
  ~StoreDoorGuardNode() override;
  StoreDoorGuardNode(const StoreDoorGuardNode&) = delete;
  StoreDoorGuardNode& operator=(const StoreDoorGuardNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kStoreDoorGuardNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // No box: class 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const StoreDoorGuardRecord& Record() const { return m_Record; }
  bool IsSpeaking() const { return (m_Record.m_Speaking & 1) != 0; }
  bool IsRightGuard() const { return m_Mirror; }
  f32 Timer() const { return m_Timer; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y;
  }

 private:
  void Setup();
  void LookForPlayer();

  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  StoreDoorGuardRecord m_Record;
  StoreDoorGuardPiece* m_Piece = nullptr;
  f32 m_X = 0, m_Y = 0;
  f32 m_DepthBias = 0;
  bool m_Mirror = false;
  f32 m_Timer = kGreetAgain;
};
