// The turret (type 9): a mechanism fixed to one map cell whose looping firing animation fires a
// bullet to its left at frame 25 and one to its right at frame 75. It sends its record once after
// creation and after each shot; its copies play the shot's sound and follow the frame.
#pragma once
#include "Nodes/GameNodes/Objects/Mechanisms/MechanismCommon.h"

class TurretPiece;

struct TurretRecord {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  u8 m_Column = 0;
  u8 m_Row = 0;
  u8 m_Frame = 0;  // bits 0-6 the firing clip's frame, bit 7 fired since the last send
  u8 m_Unused = 0;
};
static_assert(sizeof(TurretRecord) == 12);

class TurretNode : public GameObjNode {
 public:
  static constexpr u8 kFired = 0x80;
  static constexpr u32 kLeftShotFrame = 25, kRightShotFrame = 75, kLoopFrames = 102;
  static constexpr i32 kSoundShot = 121;

  TurretNode(const ObjectContext& context, f32 x, f32 y);
  TurretNode(const ObjectContext& context, const u8* record, u32 size);
  ~TurretNode() override;
  TurretNode(const TurretNode&) = delete;
  TurretNode& operator=(const TurretNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kTurretNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Record.m_NetId;
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // The cell's box; class 0.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const TurretRecord& Record() const { return m_Record; }
  // The shot decision of one owner frame at the firing clip's frame: 25 fires left and 75 right
  // unless the latch is set; every other frame clears the latch. A frame the clip holds therefore
  // fires on every other game frame.
  void ShotStep(u32 frame);
  void Fire(bool toLeft);

 private:
  mechanism::RecordLink m_Net;
  mechanism::MapEntry m_Entry;
  TurretRecord m_Record;
  TurretPiece* m_Piece = nullptr;
  bool m_Latch = false;
  bool m_ForceSend = false;
};
