// The horse (type 29): each stable block places one, of the block's team. A player mounts it by
// touching it and rides it; riding the other team's horse earns a point every 110 steps after the
// first 120, and riding it onto a stable of the rider's team captures it (25 points); it reappears
// above its home stable 30 steps later. A horse without a rider wanders between marker cells and,
// outside the horse mode, runs to a player calling for help. Level object of the machine that spawned
// the level; copies follow its records. Drawn through the map's sorted piece list.
#pragma once
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Objects/ObjectLink.h"

class HorsePiece;
class LivePlayerNode;

// The horse's state record, 20 bytes little-endian.
struct HorseStateMsg {
  NetMsgHeader m_Header;
  u32 m_NetId = 0;
  i16 m_X = 0;  // x * 256, truncated toward zero
  i16 m_Y = 0;
  u32 m_Rider = 0xFFFFFFFFu;
  u8 m_MountCount = 0;  // steps since the rider mounted, up to 255
  u8 m_State = 0;
  u8 m_Teams = 0x22;  // bits 0-3 the rider's team, bits 4-7 the home team; 2 for none
  u8 m_Flags = 0;
};
static_assert(sizeof(HorseStateMsg) == 20);

class HorseNode : public GameObjNode {
 public:
  enum State : u8 { kStanding = 0, kWalking = 1, kRunningToCaller = 2, kRidden = 3, kCaptured = 4, kReturning = 5 };
  static constexpr u8 kFacingRight = 0x01, kInWater = 0x02, kMoving = 0x04, kTeleported = 0x08, kTarred = 0x10,
                      kStealPoint = 0x20;
  static constexpr u32 kNone = 0xFFFFFFFFu;
  static constexpr u8 kFirstPoint = 120, kPointAgain = 10;  // mountCount: first point at 120, then back to 10

  // At a cell: x the column, y the row (the cell above the stable).
  HorseNode(const ObjectContext& context, f32 x, f32 y);
  HorseNode(const ObjectContext& context, const u8* record, u32 size);
  ~HorseNode() override;
  HorseNode(const HorseNode&) = delete;
  HorseNode& operator=(const HorseNode&) = delete;

  int Update(f32 dt) override;
  int Render(int pass, f32 value) override;
  int OnEvent(int id, u64 param) override;
  u8 GetType() override { return kHorseNodeType; }
  u32* GetNetId(u32* out) override {
    *out = m_Net.NetId();
    return out;
  }
  void ProcessMsg(const u8* record, u32 size) override;
  // x +- 0.4, y - 0.75 .. y; class 1 while riderless and neither captured nor returning.
  u32 GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) override;

  bool IsRideable() const { return State() != kCaptured && State() != kReturning; }
  bool HasRider() const { return m_Net.Rec().m_Rider != kNone; }
  u32 RiderId() const { return m_Net.Rec().m_Rider; }
  u32 GetRiderTeam() const { return HasRider() ? m_Net.Rec().m_Teams & 0x0F : 0; }
  u32 HomeTeam() const { return m_Net.Rec().m_Teams >> 4; }
  u32 State() const { return m_Net.Rec().m_State; }
  u8 Flags() const { return m_Net.Rec().m_Flags; }
  bool IsFacingRight() const { return (Flags() & kFacingRight) != 0; }
  u32 MountCount() const { return m_Net.Rec().m_MountCount; }
  void GetPosition(f32* x, f32* y) const {
    *x = m_X;
    *y = m_Y - 0.375f;
  }
  bool IsNearStable() const;
  bool IsRegistered() const { return m_Net.IsRegistered(); }
  bool IsOwner() const { return m_Net.IsOwner(); }
  const HorseStateMsg& Record() const { return m_Net.Rec(); }

  // The rider's riding states: the horse under the rider, its clip, and the rider getting off.
  void SetPosition(f32 x, f32 y) {
    m_X = x + 0.5f;
    m_Y = y + 1.0f;
  }
  void SetRiderAnim(u32 anim, u32 frame);
  void ReleaseRider(LivePlayerNode* player, bool jump);
  void SetHomeTeam(u32 team);

  void Move();
  void TakeTeleport();
  bool CheckForCaller();

 protected:
  void Set(u8 bits) { m_Net.Rec().m_Flags = u8(m_Net.Rec().m_Flags | bits); }
  void Clear(u8 bits) { m_Net.Rec().m_Flags = u8(m_Net.Rec().m_Flags & ~bits); }
  void SetState(u8 state) { m_Net.Rec().m_State = state; }
  void Face(bool right) { right ? Set(kFacingRight) : Clear(kFacingRight); }
  void ShowIdle();
  void ShowRun();
  void Stop();
  void ClearRider();
  void StepStanding();
  void StepWalking();
  void StepRunning();
  void StepRidden();
  void StepReturning();
  void StepShared();
  void SendIfDue();

  ObjectLink<HorseStateMsg> m_Net;
  HorsePiece* m_Piece = nullptr;
  MapPieceEntry m_Entry;
  f32 m_X = 0, m_Y = 0;
  f32 m_VX = 0, m_VY = 0;
  u32 m_StateTimer = 0;
  u8 m_DrawnThisFrame = 0;
  u32 m_GallopTimer = 0;
  u32 m_Jumping = 0;
  u32 m_BlockedRightCount = 0, m_BlockedLeftCount = 0;
  u8 m_BlockedLeft = 0, m_BlockedRight = 0, m_OnGround = 0;
  GameObjNode* m_Struck = nullptr;
  u32 m_CallerId = kNone;
  u32 m_CapturedTime = 0;
  u32 m_WaterSoundCount = 0;
  i32 m_TeleportCell = -1;
  u32 m_TarTimer = 0;
  f32 m_Push = 0;
};
